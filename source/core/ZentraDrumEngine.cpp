#include "ZentraDrumEngine.h"

#include "FloatLanes.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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
        internalBuffers[(size_t) k].assign (capacity + kResampleHistory, 0.0f);
        hostBuffers[(size_t) k].assign (static_cast<size_t> (maxBlockSize), 0.0f);
        resamplers[(size_t) k] = ResamplerState {};
    }
    resampleTaken.assign (static_cast<size_t> (maxBlockSize), 0);
    resampleAt.assign (static_cast<size_t> (maxBlockSize), 0.0f);
    for (auto& factors : resampleFactors)
        factors.assign (static_cast<size_t> (maxBlockSize), 0.0f);
    planValid = false;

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

namespace
{
    bool sameBits (double a, double b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (double)) == 0;
    }
} // namespace

void ZentraDrumEngine::planResampling (int numHostSamples) noexcept
{
    // The read positions are the same for every voice: for each host sample,
    // how many internal samples have been taken in by then and where between
    // them it is read. They follow from the starting position, the step and
    // the count alone; when the ratio of the rates repeats its pattern within
    // a slice (96 kHz against 48 kHz, say) every slice starts where the last
    // one did and the plan stands.
    double position = resamplers[0].position;
    if (planValid && plannedCount == numHostSamples && sameBits (plannedStart, position)
        && sameBits (plannedStep, internalStep))
        return;
    planValid = true;
    plannedCount = numHostSamples;
    plannedStart = position;
    plannedStep = internalStep;
    int pushed = 0;
    for (int i = 0; i < numHostSamples; ++i)
    {
        while (position >= 1.0)
        {
            position -= 1.0;
            ++pushed;
        }
        resampleTaken[(size_t) i] = pushed;
        const float t = static_cast<float> (position);
        resampleAt[(size_t) i] = t;
        resampleFactors[0][(size_t) i] = t + 2.0f;
        resampleFactors[1][(size_t) i] = t + 1.0f;
        resampleFactors[2][(size_t) i] = t - 1.0f;
        resampleFactors[3][(size_t) i] = t - 2.0f;
        position += internalStep;
    }
    resampleTotal = pushed;
    resampleEnd = position;
}

bool ZentraDrumEngine::resample (int voice, int need, int numHostSamples) noexcept
{
    auto& rs = resamplers[(size_t) voice];
    float* out = hostBuffers[(size_t) voice].data();
    const int taken = resampleTotal;
    // The last five samples taken in, oldest first, then the new ones, so
    // that the five around host sample i start at the number taken in by then.
    float* window = internalBuffers[(size_t) voice].data();
    static_assert (kResampleHistory == 5, "the interpolation reads five samples");

    // A silent voice whose last five samples are zeros converts to zeros (of
    // either sign, which only a mix onto the main output by assignment would
    // see); the history takes the new zeros in.
    if (internalSilent[(size_t) voice] && mixRule == MixRule::VoiceBusesAndMain
        && std::all_of (window, window + 5, [] (float x) { return x == 0.0f; }))
    {
        std::fill (window, window + 5, 0.0f);
        rs.position = resampleEnd;
        return true;
    }

    // Zeros past the rendered samples.
    for (int n = std::max (need, 0); n < taken; ++n)
        window[5 + n] = 0.0f;

    // Four host samples at a time, each lane computing what interpolate()
    // computes, in the same order.
    // The factors of t come from the plan.
    namespace lanes = dsp::lanes;
    const int* const takenAt = resampleTaken.data();
    const float* const at = resampleAt.data();
    const float* const plus2 = resampleFactors[0].data();
    const float* const plus1 = resampleFactors[1].data();
    const float* const minus1 = resampleFactors[2].data();
    const float* const minus2 = resampleFactors[3].data();
    const lanes::Float4 six = lanes::broadcast (6.0f), four = lanes::broadcast (4.0f), twentyFour = lanes::broadcast (24.0f);
    int i = 0;
    for (; i + 4 <= numHostSamples; i += 4)
    {
        const float* a = window + takenAt[i];
        const float* b = window + takenAt[i + 1];
        const float* c = window + takenAt[i + 2];
        const float* d = window + takenAt[i + 3];
        lanes::Float4 x0 = lanes::load (a), x1 = lanes::load (b), x2 = lanes::load (c), x3 = lanes::load (d);
        _MM_TRANSPOSE4_PS (x0, x1, x2, x3);
        const lanes::Float4 x4 = _mm_setr_ps (a[4], b[4], c[4], d[4]);
        const lanes::Float4 t = lanes::load (at + i);
        const lanes::Float4 tp2 = lanes::load (plus2 + i), tp1 = lanes::load (plus1 + i);
        const lanes::Float4 tm1 = lanes::load (minus1 + i), tm2 = lanes::load (minus2 + i);
        lanes::store (out + i, x0 * tp1 * t * tm1 * tm2 / twentyFour
                                   - x1 * tp2 * t * tm1 * tm2 / six
                                   + x2 * tp2 * tp1 * tm1 * tm2 / four
                                   - x3 * tp2 * tp1 * t * tm2 / six
                                   + x4 * tp2 * tp1 * t * tm1 / twentyFour);
    }
    for (; i < numHostSamples; ++i)
    {
        const float* x = window + resampleTaken[(size_t) i];
        out[i] = interpolate (x[0], x[1], x[2], x[3], x[4], resampleAt[(size_t) i]);
    }

    // The last five taken in become the history of the next run.
    std::memmove (window, window + taken, 5 * sizeof (float));
    rs.position = resampleEnd;
    return false;
}

bool ZentraDrumEngine::renderVoice (int k, int need, zentra::NoiseLane& noise) noexcept
{
    auto& voice = voices[(size_t) k];
    float* out = internalRun (k);
    // No trigger queued: the voice renders the whole run.
    if (triggerQueueSize == 0)
        return voice.renderInternalSamples (out, need, noise);
    const double clock = internalClock;
    const auto dueAt = [clock] (const QueuedTrigger& e, int n) { return e.time <= (clock + n) + 1.0e-6; };

    bool silent = true;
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

        silent = voice.renderInternalSamples (out + pos, next - pos, noise) && silent;
        if (next >= need)
            return silent;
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
            internalSilent[(size_t) k] = renderVoice (k, need, noise.lane (k));
        return;
    }

    internalSilent.fill (false);
    for (int n = 0; n < need; ++n)
    {
        fireDueTriggers (internalClock + n);
        for (int k = 0; k < kNumVoices; ++k)
            internalRun (k)[n] = voices[(size_t) k].processInternalSample();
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
            const float* samples[kNumVoices] = { internalRun (0), internalRun (1), internalRun (2) };
            mixHostSamples (main, buses, first + done, samples, chunk, internalSilent.data());
            done += chunk;
            continue;
        }

        int h = std::min (chunk, static_cast<int> (hostBuffers[0].size()));
        if (h <= 0)
            break;

        const auto capacity = internalCapacity();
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

        planResampling (h);
        int need = resampleTotal;
        if (need > capacity)
        {
            // The largest chunk whose internal samples fit the buffers.
            double p = 0.0;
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
            planResampling (h);
            need = resampleTotal;
        }

        renderInternal (need);
        std::array<bool, kNumVoices> hostSilent {};
        for (int k = 0; k < kNumVoices; ++k)
            hostSilent[(size_t) k] = resample (k, need, h);

        internalClock += need;
        resamplePosition = resampleEnd;

        const float* samples[kNumVoices] = { hostBuffers[0].data(), hostBuffers[1].data(), hostBuffers[2].data() };
        mixHostSamples (main, buses, first + done, samples, h, hostSilent.data());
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

bool ZentraDrumEngine::mixVoice (int k, const float* samples, float* mixed, int count, bool knownSilent) noexcept
{
    namespace lanes = dsp::lanes;
    auto& ramp = volumeRamps[(size_t) k];
    float& fade = muteFade[(size_t) k];
    float& level = voiceLevel[(size_t) k];
    // With voice buses each voice goes to its own bus at half level and its
    // level is taken there; summed to the main bus, at full level.
    const bool halve = mixRule == MixRule::VoiceBusesAndMain;
    const bool settled = isSettled (k);

    // Zeros mix to zeros and leave the level as it is; a moving ramp or fade
    // still takes its steps.
    if (knownSilent && settled)
        return true;
    static constexpr float kZeros[512] = {};
    if (knownSilent)
        samples = kZeros;

    if (settled)
    {
        // Settled: a fade of 1 stays 1 and leaves the sample alone, and the
        // ramp gives its target every sample. Four samples at a time, each
        // lane as the general path below computes it.
        const lanes::Float4 gain = lanes::broadcast (ramp.getTargetValue());
        const lanes::Float4 scale = lanes::broadcast (halve ? 0.5f : 1.0f);
        lanes::Float4 peak = lanes::broadcast (0.0f), any = peak;
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            const lanes::Float4 s = lanes::load (samples + i);
            any = _mm_or_ps (any, s);
            const lanes::Float4 y = _mm_and_ps (lanes::finiteMask (s), s) * gain * scale;
            lanes::store (mixed + i, y);
            peak = _mm_max_ps (peak, lanes::magnitude (y));
        }
        alignas (16) float peaks[4];
        lanes::store (peaks, peak);
        float top = std::max (std::max (peaks[0], peaks[1]), std::max (peaks[2], peaks[3]));
        bool silent = (_mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_castps_si128 (lanes::magnitude (any)), _mm_setzero_si128()))
                       == 0xFFFF);
        for (; i < count; ++i)
        {
            const float s = samples[i];
            silent = silent && s == 0.0f;
            const float x = (std::isfinite (s) ? s : 0.0f) * ramp.getTargetValue();
            const float y = halve ? x * 0.5f : x;
            mixed[i] = y;
            top = std::max (top, std::abs (y));
        }
        level = std::max (level, top);
        return silent;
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
    return false;
}

void ZentraDrumEngine::mixHostSamples (juce::AudioBuffer<float>& main,
                                       juce::AudioBuffer<float>* const* buses,
                                       int first, const float* const* voiceSamples, int count,
                                       const bool* knownSilent) noexcept
{
    const int mainChannels = main.getNumChannels();
    if (mainChannels <= 0)
        return;

    // Three voices known to be silent and settled add nothing anywhere and
    // leave their ramps, fades and levels as they are (what mixVoice and the
    // mix below make of them); summed to the main bus, their zeros are still
    // written.
    if (knownSilent != nullptr && mixRule == MixRule::VoiceBusesAndMain)
    {
        bool quiet = true;
        for (int k = 0; k < kNumVoices; ++k)
            quiet = quiet && knownSilent[k] && isSettled (k);
        if (quiet)
            return;
    }

    float* const main0 = main.getWritePointer (0);
    float* const main1 = mainChannels > 1 ? main.getWritePointer (1) : nullptr;

    for (int done = 0; done < count;)
    {
        const int n = std::min (count - done, static_cast<int> (mixedScratch[0].size()));
        const int index = first + done;

        bool silent[kNumVoices];
        const float* y[kNumVoices];
        for (int k = 0; k < kNumVoices; ++k)
        {
            const bool known = knownSilent != nullptr && knownSilent[k];
            silent[k] = mixVoice (k, voiceSamples[k] + done, mixedScratch[(size_t) k].data(), n, known);
            // A voice known to be silent and settled left its mixed samples
            // alone: they are zeros.
            static constexpr float kZeros[512] = {};
            y[k] = known && silent[k] ? kZeros : mixedScratch[(size_t) k].data();
        }
        const float* y0 = y[0];
        const float* y1 = y[1];
        const float* y2 = y[2];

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

        // The buses start at +0 and only ever get values added, so they never
        // hold -0, and adding a zero leaves them as they are: a silent voice
        // (all its samples zeros) adds nothing anywhere.
        if (! (silent[0] && silent[1] && silent[2]))
        {
            for (int i = 0; i < n; ++i)
            {
                const float m = (y0[i] + y1[i] + y2[i]) * 0.5f;
                main0[index + i] += m;
                if (main1 != nullptr)
                    main1[index + i] += m;
            }
        }

        for (int k = 0; buses != nullptr && k < kNumVoices; ++k)
        {
            auto* bus = buses[k];
            if (bus == nullptr || bus->getNumChannels() < 1 || silent[k])
                continue;
            // Only the part of the range that lies within the bus.
            const int from = std::max (index, 0);
            const int to = std::min (index + n, bus->getNumSamples());
            const float* yk = y[k];
            float* const bus0 = bus->getWritePointer (0);
            float* const bus1 = bus->getNumChannels() != 1 ? bus->getWritePointer (1) : nullptr;
            for (int i = from; i < to; ++i)
            {
                bus0[i] += yk[i - index];
                if (bus1 != nullptr)
                    bus1[i] += yk[i - index];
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
