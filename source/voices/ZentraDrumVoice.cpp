#include "ZentraDrumVoice.h"

#include "ZentraTables.h"

#include <cmath>

namespace brevanto::zentradrums
{

namespace
{
    enum class Family
    {
        FixedPoint,
        Analog,
        DigitalPlus,
        Tom,
        Wood,
        Clap,
        Ride,
        Cowbell,
        Cymbal,
        None
    };

    Family familyOf (ZentraDrumVoiceType t) noexcept
    {
        const int v = static_cast<int> (t);
        if (v >= 0 && v <= 3)
            return Family::FixedPoint;
        if (v >= 4 && v <= 9)
            return Family::Analog;
        if (v >= 10 && v <= 15)
            return Family::DigitalPlus;
        if (v >= 16 && v <= 18)
            return Family::Tom;
        if (v >= 19 && v <= 23)
            return Family::Wood;
        switch (v)
        {
            case Clap: return Family::Clap;
            case Ride: return Family::Ride;
            case Cowbell: return Family::Cowbell;
            case LegacyCymbal: return Family::Cymbal;
            default: return Family::None;
        }
    }

    // Analog types 4..9: kind 0 kick, 1 snare, 2 hat; the odd types are expert.
    int analogKind (ZentraDrumVoiceType t) noexcept { return (static_cast<int> (t) - 4) / 2; }
    bool analogExpert (ZentraDrumVoiceType t) noexcept { return ((672 >> static_cast<int> (t)) & 1) != 0; }

    // Digital-plus types 10..15: 10/13 kick, 11/14 snare, 12/15 hat; 13..15 expert.
    int digitalPlusKind (ZentraDrumVoiceType t) noexcept { return (static_cast<int> (t) - 10) % 3; }
    bool digitalPlusExpert (ZentraDrumVoiceType t) noexcept { return static_cast<int> (t) >= 13; }

    int tomKind (ZentraDrumVoiceType t) noexcept { return static_cast<int> (t) - 16; }
    int woodKind (ZentraDrumVoiceType t) noexcept { return static_cast<int> (t) - 19; }

    constexpr float kWordScale = 1.0f / 65535.0f;
    constexpr float kFullVelocity = 0.999999f;

    float word (const ZentraDrumPatch& p, int i) noexcept
    {
        return static_cast<float> (p.words[static_cast<size_t> (i)]) * kWordScale;
    }

    short toShort (long v) noexcept
    {
        return static_cast<short> (v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
    }
} // namespace

//==============================================================================
ZentraDrumVoice::ZentraDrumVoice (ZentraDrumVoiceType t) noexcept
    : type (t)
{
    // Build the fixed-point tables here, never on the audio thread.
    (void) zentra::tables();
    reset();
}

//==============================================================================
void ZentraDrumVoice::resetFixedPointGenerator() noexcept
{
    switch (type)
    {
        case ClassicBassDrum:
            bassDrum.reset();
            break;
        case ClassicSnareDrum:
            snareDrum.reset();
            hiHat.reset();
            hiHatMode = false;
            break;
        case DigitalBassDrum:
        case DigitalSnareDrum:
            fmDrum.reset();
            break;
        default:
            break;
    }
}

void ZentraDrumVoice::applyFixedPointPatch (const ZentraDrumPatch& patch) noexcept
{
    switch (type)
    {
        case ClassicBassDrum:
            bassDrum.applyPatch (patch.words, patch.halfMode);
            break;
        case ClassicSnareDrum:
            snareDrum.applyPatch (patch.words, patch.halfMode, hiHatMode);
            break;
        case DigitalBassDrum:
            fmDrum.applyPatch (patch.words, patch.halfMode, zentra::bd_map);
            break;
        case DigitalSnareDrum:
            fmDrum.applyPatch (patch.words, patch.halfMode, zentra::sd_map);
            break;
        default:
            break;
    }
}

void ZentraDrumVoice::triggerFixedPoint() noexcept
{
    switch (type)
    {
        case ClassicBassDrum:
            bassDrum.trigger();
            break;
        case ClassicSnareDrum:
            if (hiHatMode)
                hiHat.trigger();
            else
                snareDrum.trigger();
            break;
        case DigitalBassDrum:
        case DigitalSnareDrum:
            fmDrum.trigger();
            break;
        default:
            break;
    }
}

template <typename Noise>
std::int16_t ZentraDrumVoice::renderFixedPoint (Noise& noise) noexcept
{
    switch (type)
    {
        case ClassicBassDrum: return bassDrum.render();
        case ClassicSnareDrum: return hiHatMode ? hiHat.render() : snareDrum.render (noise);
        case DigitalBassDrum:
        case DigitalSnareDrum: return fmDrum.render (noise);
        default: return 0;
    }
}

bool ZentraDrumVoice::fixedPointSteady (std::int16_t& sample) noexcept
{
    switch (type)
    {
        case ClassicBassDrum: return steadyBassDrum.isSteady (bassDrum, sample);
        case ClassicSnareDrum:
            return hiHatMode ? steadyHiHat.isSteady (hiHat, sample) : steadySnareDrum.isSteady (snareDrum, sample);
        case DigitalBassDrum:
        case DigitalSnareDrum: return fmDrum.isSteady (sample);
        default: return false;
    }
}

template <typename Noise>
void ZentraDrumVoice::passFixedPointSteady (int n, Noise& noise) noexcept
{
    switch (type)
    {
        case ClassicSnareDrum:
            if (hiHatMode)
                hiHat.passSteady (n);
            else
                snareDrum.passSteady (n, noise);
            break;
        case DigitalBassDrum:
        case DigitalSnareDrum:
            fmDrum.passSteady (n, noise);
            break;
        default:
            break; // the bass drum has nothing running
    }
}

//==============================================================================
void ZentraDrumVoice::reset() noexcept
{
    switch (familyOf (type))
    {
        case Family::FixedPoint:
            resetFixedPointGenerator();
            break;
        case Family::Analog:
            analog.setKindAndExpert (analogKind (type), analogExpert (type));
            analog.reset();
            break;
        case Family::DigitalPlus:
            digitalPlus.setKind (digitalPlusKind (type), digitalPlusExpert (type));
            digitalPlus.reset();
            break;
        case Family::Tom:
            tom.setKind (tomKind (type));
            tom.reset();
            break;
        case Family::Wood:
            wood.setKind (woodKind (type));
            wood.reset();
            break;
        case Family::Clap:
            clap.reset();
            break;
        case Family::Ride:
            ride.reset();
            break;
        case Family::Cowbell:
            cowbell.reset();
            break;
        case Family::Cymbal:
            cymbal.reset();
            break;
        case Family::None:
            break;
    }

    velocity = 1.0f;
    committedOutput = 0.0f;
    crossfadeHeld = 0.0f;
    crossfadeCounter = 0;
    dcX1 = 0.0f;
    dcY1 = 0.0f;
    triggerPending = false;
    watchdogLastSample = 0;
    watchdogRepeatCount = 0;
    samplesSinceTrigger = 0;
    triggeredSinceReset = false;
    lastFixedSample = 0;
}

void ZentraDrumVoice::applyPatch (const ZentraDrumPatch& patch) noexcept
{
    storedPatch = patch;
    hasPatch = true;

    const float a0 = word (patch, 0), a1 = word (patch, 1), a2 = word (patch, 2);
    const float a3 = word (patch, 3), a4 = word (patch, 4), a5 = word (patch, 5);

    switch (familyOf (type))
    {
        case Family::FixedPoint:
            applyFixedPointPatch (patch);
            break;
        case Family::Analog:
            analog.setKindAndExpert (analogKind (type), analogExpert (type));
            analog.configure (a0, a1, a2, a3, a4, a5);
            break;
        case Family::DigitalPlus:
            digitalPlus.setKind (digitalPlusKind (type), digitalPlusExpert (type));
            digitalPlus.configure (a0, a1, a2, a3, a4, a5);
            break;
        case Family::Tom:
            tom.setKind (tomKind (type));
            tom.configure (a0, a1, a2, a3);
            break;
        case Family::Wood:
            wood.setKind (woodKind (type));
            wood.configure (a0, a1, a2, a3, a4, a5);
            break;
        case Family::Clap:
            clap.configure (a0, a1, a2, a3, a4, a5);
            break;
        case Family::Ride:
            ride.configure (a0, a1, a2, a3, a4, a5);
            break;
        case Family::Cowbell:
            cowbell.configure (a0, a1, a2, a3, a4, a5);
            break;
        case Family::Cymbal:
            cymbal.configure (a0, a1, a2, a3, a4, a5);
            break;
        case Family::None:
            break;
    }
}

void ZentraDrumVoice::processInternalSample (short& out) noexcept
{
    out = toSixteenBit (processInternalSample());
}

inline std::int16_t ZentraDrumVoice::withVelocity (std::int16_t sample) const noexcept
{
    return scaledByVelocity (sample, velocity);
}

inline std::int16_t ZentraDrumVoice::scaledByVelocity (std::int16_t sample, float v) noexcept
{
    long s = sample;
    if (v < kFullVelocity)
    {
        const float scaled = static_cast<float> (s) * v;
        if (std::isnan (scaled))
            s = 0;
        else if (scaled >= 32767.0f)
            s = 32767;
        else if (scaled <= -32768.0f)
            s = -32768;
        else
            s = std::lroundf (scaled);
    }
    return toShort (s);
}

template <typename Noise>
float ZentraDrumVoice::processFixedPointSample (Noise& noise) noexcept
{
    // 1. Consume a pending trigger.
    if (triggerPending)
    {
        watchdogLastSample = 0;
        watchdogRepeatCount = 0;
        samplesSinceTrigger = 0;
        triggeredSinceReset = true;
        triggerFixedPoint();
        triggerPending = false;
    }

    // 2.-3. Render, velocity, DC blocker.
    lastFixedSample = withVelocity (renderFixedPoint (noise));

    // 4. Commit, 5. watchdog.
    commit (dcBlock (static_cast<float> (lastFixedSample) / 32768.0f));
    runWatchdog (lastFixedSample);
    return committedOutput;
}

float ZentraDrumVoice::processInternalSample() noexcept
{
    const Family family = familyOf (type);
    if (family == Family::FixedPoint)
    {
        zentra::SharedNoise noise;
        return processFixedPointSample (noise);
    }

    const float v = velocity;

    // 1. Consume a pending trigger.
    if (triggerPending)
    {
        switch (family)
        {
            case Family::FixedPoint:
                break;
            case Family::Analog:
                analog.trigger (v);
                break;
            case Family::DigitalPlus:
                digitalPlus.trigger (v);
                break;
            case Family::Tom:
                tom.trigger (v);
                break;
            case Family::Wood:
                wood.trigger (v > 0.0f ? 1.0f : 0.0f);
                break;
            case Family::Clap:
                if (std::isfinite (v) && v > 0.0f)
                    clap.trigger (v < 1.0f ? v : 1.0f);
                break;
            case Family::Ride:
                if (v > 0.0f)
                    ride.trigger();
                break;
            case Family::Cowbell:
                if (v > 0.0f)
                    cowbell.trigger (1.0f);
                break;
            case Family::Cymbal:
                cymbal.trigger (v > 0.0f ? 1.0f : 0.0f);
                break;
            case Family::None:
                break;
        }
        triggerPending = false;
    }

    // 2.-3. Render and post-step.
    float x = 0.0f;
    switch (family)
    {
        case Family::FixedPoint:
            break;
        case Family::Analog:
            x = dcBlock (analog.process());
            break;
        case Family::DigitalPlus:
            x = dcBlock (digitalPlus.process());
            break;
        case Family::Tom:
            x = dcBlock (tom.isActive() ? tom.process() : 0.0f);
            break;
        case Family::Wood:
            x = wood.process();
            if (v < kFullVelocity)
                x *= v;
            break;
        case Family::Clap:
            x = clap.process();
            break;
        case Family::Ride:
            x = ride.process();
            if (v < kFullVelocity)
                x *= v;
            break;
        case Family::Cowbell:
            x = cowbell.isActive() ? cowbell.process() : 0.0f;
            if (v < kFullVelocity)
                x *= v;
            break;
        case Family::Cymbal:
            x = cymbal.isActive() ? cymbal.process() : 0.0f;
            if (v < kFullVelocity)
                x *= v;
            break;
        case Family::None:
            break;
    }

    // 4. Commit.
    commit (x);
    return committedOutput;
}

bool ZentraDrumVoice::renderInternalSamples (float* out, int n) noexcept
{
    zentra::SharedNoise noise;
    return renderRun (out, n, noise);
}

bool ZentraDrumVoice::renderInternalSamples (float* out, int n, zentra::NoiseLane& noise) noexcept
{
    return renderRun (out, n, noise);
}

template <typename Noise>
bool ZentraDrumVoice::renderRun (float* out, int n, Noise& noise) noexcept
{
    if (n <= 0)
        return true;

    switch (familyOf (type))
    {
        case Family::FixedPoint: return renderFixedPointRun (out, n, noise);
        case Family::DigitalPlus: return renderDcBlocked (digitalPlus, out, n);
        case Family::Tom: return renderDcBlocked (tom, out, n);
        default: break;
    }

    for (int i = 0; i < n; ++i)
        out[i] = processInternalSample();
    return false;
}

template <typename Noise>
bool ZentraDrumVoice::renderFixedPointRun (float* out, int n, Noise& noise) noexcept
{
    // A generator that gives the same sample every time, with the DC blocker
    // settled on it (so it commits zeros) and no crossfade, needs no
    // rendering: only its running parts (oscillators, noise filter, shared
    // noise) move on, in one go, and the watchdog counts the run. Unless the
    // watchdog could fire within the run: then sample by sample.
    std::int16_t steady = 0;
    if (! triggerPending && crossfadeCounter == 0 && ! watchdogMayFireWithin (n) && fixedPointSteady (steady))
    {
        const std::int16_t s = withVelocity (steady);
        const float x = static_cast<float> (s) / 32768.0f;
        if (dcX1 == x && dcY1 == 0.0f)
        {
            passFixedPointSteady (n, noise);
            for (int i = 0; i < n; ++i)
                out[i] = 0.0f;
            lastFixedSample = s;
            dcX1 = x;
            dcY1 = 0.0f;
            committedOutput = 0.0f;
            countSteadyRun (s, n);
            return true;
        }
    }

    // The generator renders the run, then the frame goes over its samples:
    // the same steps in the same order for every sample, as nothing of the
    // frame reaches back into the generator unless the watchdog fires.
    int i = 0;
    if (triggerPending)
        out[i++] = processFixedPointSample (noise);
    if (watchdogMayFireWithin (n - i))
    {
        for (; i < n; ++i)
            out[i] = processFixedPointSample (noise);
        return false;
    }

    std::int16_t raw[dsp::kMaxSlice];
    while (i < n)
    {
        const int m = n - i < dsp::kMaxSlice ? n - i : dsp::kMaxSlice;
        renderFixedPointRaw (raw, m, noise);
        if (crossfadeCounter == 0)
        {
            commitRunWithoutCrossfade (raw, out + i, m);
            i += m;
            continue;
        }
        for (int j = 0; j < m; ++j)
        {
            const std::int16_t s = withVelocity (raw[j]);
            lastFixedSample = s;
            commit (dcBlock (static_cast<float> (s) / 32768.0f));
            countWatchdog (s); // cannot fire within the run
            out[i + j] = committedOutput;
        }
        i += m;
    }
    return false;
}

template <typename Noise>
void ZentraDrumVoice::renderFixedPointRaw (std::int16_t* out, int n, Noise& noise) noexcept
{
    switch (type)
    {
        case ClassicBassDrum:
            bassDrum.renderRun (out, n);
            break;
        case ClassicSnareDrum:
            if (hiHatMode)
                hiHat.renderRun (out, n);
            else
                snareDrum.renderRun (out, n, noise);
            break;
        case DigitalBassDrum:
        case DigitalSnareDrum:
            fmDrum.renderRun (out, n, noise);
            break;
        default:
            for (int i = 0; i < n; ++i)
                out[i] = 0;
            break;
    }
}

// The frame over a run of rendered samples while no crossfade runs (and none
// can start: the watchdog cannot fire within the run), with the state in
// locals: velocity, DC blocker and commit per sample as commit (dcBlock (..))
// does them, then the watchdog over the run as countWatchdog counts it sample
// by sample. The velocity-scaled samples are left in raw.
void ZentraDrumVoice::commitRunWithoutCrossfade (std::int16_t* raw, float* out, int n) noexcept
{
    const float v = velocity;
    float x1 = dcX1, y1 = dcY1;
    for (int j = 0; j < n; ++j)
    {
        const std::int16_t s = scaledByVelocity (raw[j], v);
        raw[j] = s;
        out[j] = sanitised (dcBlockStep (static_cast<float> (s) / 32768.0f, x1, y1));
    }
    dcX1 = x1;
    dcY1 = y1;
    lastFixedSample = raw[n - 1];
    committedOutput = out[n - 1];

    // No trigger is pending and no crossfade runs throughout.
    const int arming = armWatchdogOver (n);
    std::int32_t repeats = watchdogRepeatCount;
    std::int16_t last = watchdogLastSample;
    for (int j = arming; j < n; ++j)
    {
        const std::int16_t s = raw[j];
        if (s == 0)
        {
            repeats = 0;
            last = 0;
        }
        else if (s != last)
        {
            last = s;
            repeats = 1;
        }
        else
        {
            ++repeats; // stays below the limit within the run
        }
    }
    watchdogRepeatCount = repeats;
    watchdogLastSample = last;
}

// The watchdog's start over a run of n samples with no trigger pending and no
// crossfade: without a trigger since the last reset it holds no count (and
// all n samples are taken); otherwise the samples until it is armed are
// counted towards arming it, each clearing the count. Returns how many of the
// n samples it took; it counts the rest sample by sample.
int ZentraDrumVoice::armWatchdogOver (int n) noexcept
{
    if (! triggeredSinceReset)
    {
        watchdogRepeatCount = 0;
        return n;
    }

    const std::int32_t toArm = kWatchdogArmSamples - samplesSinceTrigger;
    const int arming = n < toArm ? n : (toArm > 0 ? toArm : 0);
    samplesSinceTrigger += arming;
    watchdogRepeatCount = arming > 0 ? 0 : watchdogRepeatCount;
    return arming;
}

// The watchdog over n samples that are all s (no trigger pending, no
// crossfade, and too few to fire it): until it is armed it counts them; once
// armed a zero clears it, and a run of the same non-zero sample is counted.
void ZentraDrumVoice::countSteadyRun (std::int16_t s, int n) noexcept
{
    const int armed = n - armWatchdogOver (n);
    if (armed == 0)
        return;

    if (s == 0)
    {
        watchdogRepeatCount = 0;
        watchdogLastSample = 0;
    }
    else if (s != watchdogLastSample)
    {
        watchdogLastSample = s;
        watchdogRepeatCount = armed;
    }
    else
    {
        watchdogRepeatCount += armed;
    }
}

// A float generator that takes the velocity as its trigger level and renders
// whole runs, followed by the DC blocker.
template <typename Generator>
bool ZentraDrumVoice::renderDcBlocked (Generator& generator, float* out, int n) noexcept
{
    if (triggerPending)
    {
        generator.trigger (velocity);
        triggerPending = false;
    }

    // A silent generator with a settled DC blocker and no crossfade renders zeros.
    if (! generator.isActive() && dcX1 == 0.0f && dcY1 == 0.0f && crossfadeCounter == 0)
    {
        for (int i = 0; i < n; ++i)
            out[i] = 0.0f;
        dcX1 = 0.0f;
        dcY1 = 0.0f;
        committedOutput = 0.0f;
        return true;
    }

    generator.processBlock (out, n);

    // The blocker's running values stay in locals for the run, off the
    // stores of each sample (which could otherwise be read back).
    float x1 = dcX1, y1 = dcY1;
    for (int i = 0; i < n; ++i)
    {
        commit (dcBlockStep (out[i], x1, y1));
        out[i] = committedOutput;
    }
    dcX1 = x1;
    dcY1 = y1;
    return false;
}

short ZentraDrumVoice::toSixteenBit (float committed) noexcept
{
    return toShort (std::lroundf (committed * 32767.0f));
}

void ZentraDrumVoice::commitRenderedSample (float x, short& out) noexcept
{
    commitRenderedSample (x);
    out = toSixteenBit (committedOutput);
}

void ZentraDrumVoice::commitRenderedSample (float x) noexcept
{
    commit (x);
}

void ZentraDrumVoice::runWatchdog (short s) noexcept
{
    if (countWatchdog (s))
        fireWatchdog();
}

// Re-initialises the frozen generator and fades from the last sample.
void ZentraDrumVoice::fireWatchdog() noexcept
{
    resetFixedPointGenerator();
    if (hasPatch)
        applyPatch (storedPatch);
    watchdogRepeatCount = 0;
    samplesSinceTrigger = 0;
    watchdogLastSample = 0;
    triggeredSinceReset = false;
    dcX1 = 0.0f;
    dcY1 = 0.0f;
    crossfadeHeld = committedOutput;
    crossfadeCounter = kCrossfadeLength;
}

//==============================================================================
void ZentraDrumVoice::trigger (float level) noexcept
{
    triggerPending = true;
    // Keeps a NaN level as it is, so each family can reject it its own way.
    velocity = level > 1.0f ? 1.0f : level;
    watchdogLastSample = 0;
    watchdogRepeatCount = 0;
    samplesSinceTrigger = 0;
    triggeredSinceReset = false;
}

void ZentraDrumVoice::startCrossfade (float heldSample) noexcept
{
    if (! std::isfinite (heldSample))
        heldSample = 0.0f;
    crossfadeHeld = heldSample < -1.0f ? -1.0f : (heldSample > 1.0f ? 1.0f : heldSample);
    crossfadeCounter = kCrossfadeLength;
}

//==============================================================================
bool SharedNoiseRun::begin (const ZentraDrumVoice* const* voices, int count, int n) noexcept
{
    count = count < kMaxVoices ? count : kMaxVoices;
    std::uint32_t drawing = 0;
    bool draws[kMaxVoices];
    for (int k = 0; k < count; ++k)
    {
        if (voices[k]->watchdogMayFireWithin (n))
            return false;
        draws[k] = voices[k]->noiseDrawsPerSample() != 0;
        drawing += draws[k] ? 1u : 0u;
    }

    if (drawing == 0)
        return true;

    const auto start = zentra::Random::reserve (drawing * static_cast<std::uint32_t> (n));
    std::uint32_t rank = 0;
    for (int k = 0; k < count; ++k)
        if (draws[k])
            lanes[static_cast<size_t> (k)] = zentra::NoiseLane (start, rank++, drawing);
    return true;
}

} // namespace brevanto::zentradrums
