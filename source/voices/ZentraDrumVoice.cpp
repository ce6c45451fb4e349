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
    constexpr float kDcBlockerPole = 0.999542f;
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

bool ZentraDrumVoice::fixedPointQuiet() const noexcept
{
    switch (type)
    {
        case ClassicBassDrum: return bassDrum.isQuiet();
        case ClassicSnareDrum: return hiHatMode ? hiHat.isQuiet() : snareDrum.isQuiet();
        case DigitalBassDrum:
        case DigitalSnareDrum: return fmDrum.isQuiet();
        default: return false;
    }
}

template <typename Noise>
void ZentraDrumVoice::passFixedPointQuiet (int n, Noise& noise) noexcept
{
    switch (type)
    {
        case ClassicBassDrum:
            bassDrum.passQuiet (n);
            break;
        case ClassicSnareDrum:
            if (hiHatMode)
                hiHat.passQuiet (n);
            else
                snareDrum.passQuiet (n, noise);
            break;
        case DigitalBassDrum:
        case DigitalSnareDrum:
            fmDrum.passQuiet (n, noise);
            break;
        default:
            break;
    }
}

int ZentraDrumVoice::noiseDrawsPerSample() const noexcept
{
    switch (type)
    {
        case ClassicSnareDrum: return hiHatMode ? 0 : 1;
        case DigitalBassDrum:
        case DigitalSnareDrum: return fmDrum.noise != 0 ? 1 : 0;
        default: return 0;
    }
}

bool ZentraDrumVoice::watchdogMayFireWithin (int n) const noexcept
{
    // Each sample raises the count of equal samples by at most one.
    return familyOf (type) == Family::FixedPoint && watchdogRepeatCount + n >= kWatchdogRepeatLimit;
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

//==============================================================================
float ZentraDrumVoice::dcBlock (float x) noexcept
{
    float y = (x - dcX1) + kDcBlockerPole * dcY1;
    dcX1 = x;
    if (std::fabs (y) < 1.0e-20f)
        y = 0.0f;
    dcY1 = y;
    return y;
}

void ZentraDrumVoice::processInternalSample (short& out) noexcept
{
    out = toSixteenBit (processInternalSample());
}

template <typename Noise>
float ZentraDrumVoice::processFixedPointSample (Noise& noise) noexcept
{
    const float v = velocity;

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
    long s = renderFixedPoint (noise);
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
    lastFixedSample = toShort (s);

    // 4. Commit, 5. watchdog.
    commitRenderedSample (dcBlock (static_cast<float> (lastFixedSample) / 32768.0f));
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
    commitRenderedSample (x);
    return committedOutput;
}

void ZentraDrumVoice::renderInternalSamples (float* out, int n) noexcept
{
    zentra::SharedNoise noise;
    renderRun (out, n, noise);
}

void ZentraDrumVoice::renderInternalSamples (float* out, int n, zentra::NoiseLane& noise) noexcept
{
    renderRun (out, n, noise);
}

template <typename Noise>
void ZentraDrumVoice::renderRun (float* out, int n, Noise& noise) noexcept
{
    if (n <= 0)
        return;

    switch (familyOf (type))
    {
        case Family::FixedPoint:
            renderFixedPointRun (out, n, noise);
            return;
        case Family::DigitalPlus:
            renderDcBlocked (digitalPlus, out, n);
            return;
        case Family::Tom:
            renderDcBlocked (tom, out, n);
            return;
        default:
            break;
    }

    for (int i = 0; i < n; ++i)
        out[i] = processInternalSample();
}

template <typename Noise>
void ZentraDrumVoice::renderFixedPointRun (float* out, int n, Noise& noise) noexcept
{
    // A generator that stays silent, with a settled DC blocker and no
    // crossfade, commits zeros: only its running parts (oscillators, noise
    // filter, shared noise) move on, in one go.
    if (! triggerPending && crossfadeCounter == 0 && dcX1 == 0.0f && dcY1 == 0.0f && fixedPointQuiet())
    {
        passFixedPointQuiet (n, noise);
        for (int i = 0; i < n; ++i)
            out[i] = 0.0f;
        lastFixedSample = 0;
        dcX1 = 0.0f;
        dcY1 = 0.0f;
        committedOutput = 0.0f;

        // The watchdog of n zero samples: it counts them until it is armed,
        // and an armed one sees nothing repeat.
        watchdogRepeatCount = 0;
        if (triggeredSinceReset)
        {
            const std::int32_t toArm = kWatchdogArmSamples - samplesSinceTrigger;
            if (n <= toArm)
            {
                samplesSinceTrigger += n;
            }
            else
            {
                samplesSinceTrigger = kWatchdogArmSamples;
                watchdogLastSample = 0;
            }
        }
        return;
    }

    for (int i = 0; i < n; ++i)
        out[i] = processFixedPointSample (noise);
}

// A float generator that takes the velocity as its trigger level and renders
// whole runs, followed by the DC blocker.
template <typename Generator>
void ZentraDrumVoice::renderDcBlocked (Generator& generator, float* out, int n) noexcept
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
        return;
    }

    generator.processBlock (out, n);
    for (int i = 0; i < n; ++i)
    {
        commitRenderedSample (dcBlock (out[i]));
        out[i] = committedOutput;
    }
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
    if (! std::isfinite (x))
        x = 0.0f;
    else
        x = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);

    if (crossfadeCounter > 0)
    {
        const float w = static_cast<float> (crossfadeCounter) / static_cast<float> (kCrossfadeLength);
        --crossfadeCounter;
        x = x * (1.0f - w) + w * crossfadeHeld;
    }

    committedOutput = x;
}

void ZentraDrumVoice::runWatchdog (short s) noexcept
{
    if (! triggeredSinceReset || triggerPending || crossfadeCounter > 0)
    {
        watchdogRepeatCount = 0;
        return;
    }

    if (samplesSinceTrigger <= kWatchdogArmSamples - 1)
    {
        ++samplesSinceTrigger;
        watchdogRepeatCount = 0;
        return;
    }

    if (s == 0)
    {
        watchdogRepeatCount = 0;
        watchdogLastSample = 0;
        return;
    }

    if (s != watchdogLastSample)
    {
        watchdogLastSample = s;
        watchdogRepeatCount = 1;
        return;
    }

    if (++watchdogRepeatCount < kWatchdogRepeatLimit)
        return;

    // Re-initialise the frozen generator and fade from the last sample.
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
    for (int k = 0; k < count; ++k)
    {
        if (voices[k]->watchdogMayFireWithin (n))
            return false;
        drawing += static_cast<std::uint32_t> (voices[k]->noiseDrawsPerSample());
    }

    if (drawing == 0)
        return true;

    const auto start = zentra::Random::reserve (drawing * static_cast<std::uint32_t> (n));
    std::uint32_t rank = 0;
    for (int k = 0; k < count; ++k)
        if (voices[k]->noiseDrawsPerSample() != 0)
            lanes[static_cast<size_t> (k)] = zentra::NoiseLane (start, rank++, drawing);
    return true;
}

} // namespace brevanto::zentradrums
