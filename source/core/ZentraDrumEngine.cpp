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
            resamplePosition = 1.0;
            for (int i = 0; i < chunk; ++i)
            {
                fireDueTriggers (internalClock);
                float s[kNumVoices];
                for (int k = 0; k < kNumVoices; ++k)
                {
                    short unused = 0;
                    voices[(size_t) k].processInternalSample (unused);
                    s[k] = voices[(size_t) k].output();
                }
                mixHostSample (main, buses, first + done + i, s[0], s[1], s[2]);
                internalClock += 1.0;
            }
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

        for (int n = 0; n < need; ++n)
        {
            fireDueTriggers (internalClock + n);
            for (int k = 0; k < kNumVoices; ++k)
            {
                short unused = 0;
                voices[(size_t) k].processInternalSample (unused);
                internalBuffers[(size_t) k][(size_t) n] = voices[(size_t) k].output();
            }
        }

        for (int k = 0; k < kNumVoices; ++k)
            resample (k, need, h);

        internalClock += need;
        resamplePosition = p;

        for (int i = 0; i < h; ++i)
            mixHostSample (main, buses, first + done + i,
                           hostBuffers[0][(size_t) i], hostBuffers[1][(size_t) i], hostBuffers[2][(size_t) i]);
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

void ZentraDrumEngine::mixHostSample (juce::AudioBuffer<float>& main,
                                      juce::AudioBuffer<float>* const* buses,
                                      int index, float s0, float s1, float s2) noexcept
{
    float s[kNumVoices] = { s0, s1, s2 };
    float y[kNumVoices];

    for (int k = 0; k < kNumVoices; ++k)
    {
        float x = std::isfinite (s[k]) ? s[k] : 0.0f;
        x *= volumeRamps[(size_t) k].getNextValue();

        const float target = muted[(size_t) k] ? 0.0f : 1.0f;
        float& fade = muteFade[(size_t) k];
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

        // With voice buses each voice goes to its own bus at half level and
        // its level is taken there; summed to the main bus, at full level.
        y[k] = mixRule == MixRule::VoiceBusesAndMain ? x * 0.5f : x;
        voiceLevel[(size_t) k] = std::max (voiceLevel[(size_t) k], std::abs (y[k]));
    }

    // The voices' samples are finite here and a voice never commits one
    // outside -1..1, so the mix stays finite without a check of its own.
    const float m = (y[0] + y[1] + y[2]) * 0.5f;

    if (mixRule == MixRule::SumToMain)
    {
        main.getWritePointer (0)[index] = m;
        if (main.getNumChannels() > 1)
            main.getWritePointer (1)[index] = m;
        return;
    }

    main.getWritePointer (0)[index] += m;
    if (main.getNumChannels() > 1)
        main.getWritePointer (1)[index] += m;

    for (int k = 0; k < kNumVoices; ++k)
    {
        auto* bus = buses[k];
        if (bus == nullptr || index < 0 || index >= bus->getNumSamples() || bus->getNumChannels() < 1)
            continue;
        bus->getWritePointer (0)[index] += y[k];
        if (bus->getNumChannels() != 1)
            bus->getWritePointer (1)[index] += y[k];
    }
}

} // namespace brevanto::zentradrums
