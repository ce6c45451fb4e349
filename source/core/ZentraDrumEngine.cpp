#include "ZentraDrumEngine.h"

#include <algorithm>
#include <cmath>

namespace brevanto::zentradrums
{

ZentraDrumEngine::ZentraDrumEngine()
    : voices { { ZentraDrumVoice (ClassicBassDrum), ZentraDrumVoice (ClassicSnareDrum), ZentraDrumVoice (ClassicSnareDrum) } }
{
    for (auto& ramp : volumeRamps)
        ramp.setCurrentAndTargetValue (1.0f);
}

void ZentraDrumEngine::prepare (double sampleRate, int blockSize)
{
    maxBlockSize = std::clamp (blockSize, 1, kMaxSizingBlock);

    if (std::isfinite (sampleRate) && sampleRate > 0.0)
    {
        // Below 1 Hz a single host sample would span more than a second of
        // internal samples; such rates are treated as 1 Hz.
        hostSampleRate = std::max (sampleRate, 1.0);
        internalStep = kInternalRate / hostSampleRate;
        const double fadeSamples = 0.006 * hostSampleRate;
        muteFadeStep = fadeSamples > 1.0 ? static_cast<float> (1.0 / fadeSamples) : 1.0f;
    }
    else
    {
        hostSampleRate = kInternalRate;
        internalStep = 1.0;
        muteFadeStep = 1.0f / 288.0f;
    }

    // Buffers are sized from a rate limited to 8..768 kHz; an even lower rate
    // renders its slices in more, shorter chunks, and the buffers always hold
    // at least what one host sample needs.
    const double sizingStep = std::clamp (internalStep, 1.0, kInternalRate / kMinSizingRate);
    const auto capacity = static_cast<size_t> (std::max (std::ceil (maxBlockSize * sizingStep),
                                                         std::ceil (internalStep))) + 8;
    for (int k = 0; k < kNumVoices; ++k)
    {
        internalBuffers[(size_t) k].assign (capacity, 0.0f);
        hostBuffers[(size_t) k].assign (static_cast<size_t> (maxBlockSize), 0.0f);
        resamplers[(size_t) k] = ResamplerState {};
    }

    const double rampRate = std::min (hostSampleRate, kMaxSizingRate);
    const int rampSteps = static_cast<int> (std::floor (0.007 * rampRate));
    for (auto& ramp : volumeRamps)
        ramp.reset (rampSteps);

    for (auto& voice : voices)
        voice.reset();

    muted.fill (false);
    muteResetDone.fill (false);
    resamplePosition = 1.0;
    internalClock = 0.0;
    blockStartClock = 0.0;
    patchDirty.fill (true);
    muteFade.fill (1.0f);
    voiceLevel.fill (0.0f);
    triggerQueueSize = 0;
    currentBlockLength = 0;
    triggerCount.fill (0);
    prepared = true;
}

void ZentraDrumEngine::beginBlock (int numSamples) noexcept
{
    currentBlockLength = std::max (0, numSamples);
    blockStartClock = internalClock;
    voiceLevel.fill (0.0f);
}

void ZentraDrumEngine::setVoiceType (int slot, ZentraDrumVoiceType type) noexcept
{
    if (slot < 0 || slot >= kNumVoices)
        return;

    auto& voice = voices[(size_t) slot];
    if (voice.getType() == type)
        return;

    voice.setType (type);
    const float held = voice.output();
    voice.reset();
    voice.startCrossfade (held);
    patchDirty[(size_t) slot] = true;
}

void ZentraDrumEngine::scheduleTrigger (int voice, float velocity, int offset) noexcept
{
    if (triggerQueueSize >= (std::uint64_t) kQueueCapacity)
        return;
    if (voice < 0 || voice >= kNumVoices)
        return;

    if (offset < 0)
        offset = 0;
    else
        offset = std::min (offset, std::max (currentBlockLength, 1) - 1);

    float v = velocity;
    if (! (v >= 0.0f))
        v = 0.0f; // negative and NaN
    else if (v > 1.0f)
        v = 1.0f;

    float gain = 1.0f;
    if (velocitySensitivityEnabled)
    {
        const float s = velocitySensitivity;
        gain = std::clamp ((1.0f - s) + s * std::sqrt (v), 0.0f, 1.0f);
    }

    auto& entry = triggerQueue[(size_t) triggerQueueSize++];
    entry.voice = voice;
    entry.velocity = v;
    entry.gain = gain;
    entry.time = internalStep * offset + blockStartClock;
    entry.fired = false;
    ++triggerCount[(size_t) voice];
}

void ZentraDrumEngine::fireDueTriggers (double clock) noexcept
{
    for (std::uint64_t i = 0; i < triggerQueueSize; ++i)
    {
        auto& entry = triggerQueue[(size_t) i];
        if (! entry.fired && entry.time <= clock + 1.0e-6)
        {
            voices[(size_t) entry.voice].trigger (std::clamp (entry.gain, 0.0f, 1.0f));
            entry.fired = true;
        }
    }
}

void ZentraDrumEngine::resample (int voice, int need, int numHostSamples) noexcept
{
    auto& rs = resamplers[(size_t) voice];
    const float* in = internalBuffers[(size_t) voice].data();
    float* out = hostBuffers[(size_t) voice].data();
    int pushed = 0;

    for (int i = 0; i < numHostSamples; ++i)
    {
        while (rs.position >= 1.0)
        {
            rs.position -= 1.0;
            rs.history[(size_t) rs.writeIndex] = pushed < need ? in[pushed++] : 0.0f;
            rs.writeIndex = (rs.writeIndex + 1) % 5;
        }

        const float t = static_cast<float> (rs.position);
        const float x0 = rs.history[(size_t) rs.writeIndex];
        const float x1 = rs.history[(size_t) ((rs.writeIndex + 1) % 5)];
        const float x2 = rs.history[(size_t) ((rs.writeIndex + 2) % 5)];
        const float x3 = rs.history[(size_t) ((rs.writeIndex + 3) % 5)];
        const float x4 = rs.history[(size_t) ((rs.writeIndex + 4) % 5)];

        out[i] = interpolate (x0, x1, x2, x3, x4, t);

        rs.position += internalStep;
    }
}

void ZentraDrumEngine::renderVoice (int k, int need, zentra::NoiseLane& noise) noexcept
{
    auto& voice = voices[(size_t) k];
    float* out = internalBuffers[(size_t) k].data();
    const double clock = internalClock;
    const auto dueAt = [clock] (const QueuedTrigger& e, int n) { return e.time <= (clock + n) + 1.0e-6; };

    int pos = 0;
    for (;;)
    {
        // This voice's triggers due at pos fire before its sample there, in
        // the order they were scheduled; the next one due splits the run.
        int next = need;
        for (std::uint64_t i = 0; i < triggerQueueSize; ++i)
        {
            auto& entry = triggerQueue[(size_t) i];
            if (entry.fired || entry.voice != k)
                continue;
            if (dueAt (entry, pos))
            {
                voice.trigger (std::clamp (entry.gain, 0.0f, 1.0f));
                entry.fired = true;
                continue;
            }
            // The first sample at which it falls due (the test decides).
            const double estimate = std::ceil (entry.time - 1.0e-6 - clock);
            int n = estimate > static_cast<double> (need) ? need : std::max (pos + 1, static_cast<int> (estimate));
            while (n > pos + 1 && dueAt (entry, n - 1))
                --n;
            while (n < need && ! dueAt (entry, n))
                ++n;
            next = std::min (next, n);
        }

        voice.renderInternalSamples (out + pos, next - pos, noise);
        if (next >= need)
            return;
        pos = next;
    }
}

void ZentraDrumEngine::renderInternal (int need) noexcept
{
    // Each voice across the whole run, one after another; the shared noise
    // of the run is handed out so that every voice draws what it would draw
    // sample by sample. Where a voice's watchdog could change what it draws,
    // the voices go sample by sample.
    const ZentraDrumVoice* group[kNumVoices] = { &voices[0], &voices[1], &voices[2] };
    SharedNoiseRun noise;
    if (noise.begin (group, kNumVoices, need))
    {
        for (int k = 0; k < kNumVoices; ++k)
            renderVoice (k, need, noise.lane (k));
        return;
    }

    for (int n = 0; n < need; ++n)
    {
        fireDueTriggers (internalClock + n);
        for (int k = 0; k < kNumVoices; ++k)
            internalBuffers[(size_t) k][(size_t) n] = voices[(size_t) k].processInternalSample();
    }
}

void ZentraDrumEngine::processRange (juce::AudioBuffer<float>& main, int start, int count,
                                     juce::AudioBuffer<float>* bus0,
                                     juce::AudioBuffer<float>* bus1,
                                     juce::AudioBuffer<float>* bus2) noexcept
{
    if (! prepared || main.getNumChannels() <= 0)
        return;

    const int total = main.getNumSamples();
    const int first = start < 0 ? 0 : std::min (start, total);
    const int len = std::min (count, total - first);
    if (len <= 0)
        return;

    juce::AudioBuffer<float>* const buses[kNumVoices] = { bus0, bus1, bus2 };

    for (int k = 0; k < kNumVoices; ++k)
    {
        if (patchDirty[(size_t) k])
        {
            voices[(size_t) k].applyPatch (patches[(size_t) k]);
            patchDirty[(size_t) k] = false;
        }
    }

    const bool direct = std::abs (internalStep - 1.0) < 1.0e-12;
    int done = 0;
    while (done < len)
    {
        const int chunk = std::min (len - done, (int) maxBlockSize);

        if (direct)
        {
            // One internal sample per host sample, no conversion.
            resamplePosition = 1.0;
            renderInternal (chunk);
            internalClock += chunk;
            const float* samples[kNumVoices] = { internalBuffers[0].data(), internalBuffers[1].data(),
                                                 internalBuffers[2].data() };
            mixHostSamples (main, buses, first + done, samples, chunk);
            done += chunk;
            continue;
        }

        int h = std::min (chunk, static_cast<int> (hostBuffers[0].size()));
        if (h <= 0)
            break;

        const auto capacity = static_cast<int> (internalBuffers[0].size());
        // Internal samples needed for a number of host samples; stops counting
        // once the buffers are exceeded.
        const auto countNeeded = [this, capacity] (int hostSamples, double& p) {
            p = resamplePosition;
            int need = 0;
            for (int i = 0; i < hostSamples; ++i)
            {
                while (p >= 1.0)
                {
                    p -= 1.0;
                    if (++need > capacity)
                        return need;
                }
                p += internalStep;
            }
            return need;
        };

        double p = 0.0;
        int need = countNeeded (h, p);
        if (need > capacity)
        {
            // The largest chunk whose internal samples fit the buffers.
            int lo = 0, hi = h;
            while (hi - lo > 1)
            {
                const int mid = lo + (hi - lo) / 2;
                if (countNeeded (mid, p) <= capacity)
                    lo = mid;
                else
                    hi = mid;
            }
            h = lo;
            if (h <= 0)
                break;
            need = countNeeded (h, p);
        }

        renderInternal (need);
        for (int k = 0; k < kNumVoices; ++k)
            resample (k, need, h);

        internalClock += need;
        resamplePosition = p;

        const float* samples[kNumVoices] = { hostBuffers[0].data(), hostBuffers[1].data(), hostBuffers[2].data() };
        mixHostSamples (main, buses, first + done, samples, h);
        done += h;
    }

    for (int k = 0; k < kNumVoices; ++k)
    {
        if (muted[(size_t) k] && muteFade[(size_t) k] <= 0.0f && ! muteResetDone[(size_t) k])
        {
            voices[(size_t) k].reset();
            patchDirty[(size_t) k] = true;
            muteResetDone[(size_t) k] = true;
        }
    }

    std::uint64_t kept = 0;
    for (std::uint64_t i = 0; i < triggerQueueSize; ++i)
        if (! triggerQueue[(size_t) i].fired)
            triggerQueue[(size_t) kept++] = triggerQueue[(size_t) i];
    triggerQueueSize = kept;
}

void ZentraDrumEngine::mixVoice (int k, const float* samples, float* mixed, int count) noexcept
{
    auto& ramp = volumeRamps[(size_t) k];
    float& fade = muteFade[(size_t) k];
    float& level = voiceLevel[(size_t) k];
    // With voice buses each voice goes to its own bus at half level and its
    // level is taken there; summed to the main bus, at full level.
    const bool halve = mixRule == MixRule::VoiceBusesAndMain;

    if (! muted[(size_t) k] && fade == 1.0f && ! ramp.isSmoothing())
    {
        // Settled: a fade of 1 stays 1 and leaves the sample alone, and the
        // ramp gives its target every sample.
        const float gain = ramp.getTargetValue();
        for (int i = 0; i < count; ++i)
        {
            float x = std::isfinite (samples[i]) ? samples[i] : 0.0f;
            x *= gain;
            const float y = halve ? x * 0.5f : x;
            mixed[i] = y;
            level = std::max (level, std::abs (y));
        }
        return;
    }

    const float target = muted[(size_t) k] ? 0.0f : 1.0f;
    for (int i = 0; i < count; ++i)
    {
        float x = std::isfinite (samples[i]) ? samples[i] : 0.0f;
        x *= ramp.getNextValue();

        if (fade < target)
            fade = std::min (fade + muteFadeStep, target);
        else if (fade > target)
            fade = std::max (fade - muteFadeStep, target);

        if (fade < 1.0e-6f)
        {
            fade = 0.0f;
            x = 0.0f;
        }
        else if (fade > 0.99999899f)
        {
            fade = 1.0f;
        }
        else
        {
            x *= fade;
        }

        const float y = halve ? x * 0.5f : x;
        mixed[i] = y;
        level = std::max (level, std::abs (y));
    }
}

void ZentraDrumEngine::mixHostSamples (juce::AudioBuffer<float>& main,
                                       juce::AudioBuffer<float>* const* buses,
                                       int first, const float* const* voiceSamples, int count) noexcept
{
    const int mainChannels = main.getNumChannels();
    if (mainChannels <= 0)
        return;
    float* const main0 = main.getWritePointer (0);
    float* const main1 = mainChannels > 1 ? main.getWritePointer (1) : nullptr;

    for (int done = 0; done < count;)
    {
        const int n = std::min (count - done, static_cast<int> (mixedScratch[0].size()));
        const int index = first + done;

        for (int k = 0; k < kNumVoices; ++k)
            mixVoice (k, voiceSamples[k] + done, mixedScratch[(size_t) k].data(), n);

        const float* y0 = mixedScratch[0].data();
        const float* y1 = mixedScratch[1].data();
        const float* y2 = mixedScratch[2].data();

        // The voices' samples are finite here and a voice never commits one
        // outside -1..1, so the mix stays finite without a check of its own.
        if (mixRule == MixRule::SumToMain)
        {
            for (int i = 0; i < n; ++i)
            {
                const float m = (y0[i] + y1[i] + y2[i]) * 0.5f;
                main0[index + i] = m;
                if (main1 != nullptr)
                    main1[index + i] = m;
            }
            done += n;
            continue;
        }

        for (int i = 0; i < n; ++i)
        {
            const float m = (y0[i] + y1[i] + y2[i]) * 0.5f;
            main0[index + i] += m;
            if (main1 != nullptr)
                main1[index + i] += m;
        }

        for (int k = 0; buses != nullptr && k < kNumVoices; ++k)
        {
            auto* bus = buses[k];
            if (bus == nullptr || bus->getNumChannels() < 1)
                continue;
            // Only the part of the range that lies within the bus.
            const int from = std::max (index, 0);
            const int to = std::min (index + n, bus->getNumSamples());
            const float* y = mixedScratch[(size_t) k].data();
            float* const bus0 = bus->getWritePointer (0);
            float* const bus1 = bus->getNumChannels() != 1 ? bus->getWritePointer (1) : nullptr;
            for (int i = from; i < to; ++i)
            {
                bus0[i] += y[i - index];
                if (bus1 != nullptr)
                    bus1[i] += y[i - index];
            }
        }
        done += n;
    }
}

void ZentraDrumEngine::mixHostSample (juce::AudioBuffer<float>& main,
                                      juce::AudioBuffer<float>* const* buses,
                                      int index, float s0, float s1, float s2) noexcept
{
    const float s[kNumVoices] = { s0, s1, s2 };
    const float* samples[kNumVoices] = { &s[0], &s[1], &s[2] };
    mixHostSamples (main, buses, index, samples, 1);
}

} // namespace brevanto::zentradrums
