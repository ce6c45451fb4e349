#pragma once

// One drum voice: owns one instance of every sound generator and runs the one
// its type selects, one 48 kHz sample per call, inside a common frame that
// consumes triggers, applies velocity, DC-blocks, declicks type changes,
// sanitises the committed sample and re-initialises a frozen fixed-point
// generator.

#include "AnalogDrumVoice.h"
#include "ClapDrumVoice.h"
#include "CowbellVoice.h"
#include "DigitalPlusDrumVoice.h"
#include "LegacyCymbalVoice.h"
#include "RideCymbalVoice.h"
#include "TomDrumVoice.h"
#include "WoodPercussionVoice.h"
#include "ZentraDrumTypes.h"
#include "ZentraFixedPointDrums.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace brevanto::zentradrums
{

class ZentraDrumVoice
{
public:
    // Length of the declick crossfade in samples.
    static constexpr int kCrossfadeLength = 128;
    // Samples after a trigger before the watchdog looks at the output (12 s).
    static constexpr std::int32_t kWatchdogArmSamples = 576000;
    // Consecutive equal non-zero samples that count as a frozen generator.
    static constexpr std::int32_t kWatchdogRepeatLimit = 32768;

    explicit ZentraDrumVoice (ZentraDrumVoiceType t = ClassicBassDrum) noexcept;

    ZentraDrumVoiceType getType() const noexcept { return type; }
    // Stores the type only; callers reset and crossfade as they need.
    void setType (ZentraDrumVoiceType t) noexcept { type = t; }

    // Resets the selected generator and the common output state; the stored
    // patch and the other generators stay as they are.
    void reset() noexcept;
    // Stores the patch and converts it into the selected generator's settings.
    void applyPatch (const ZentraDrumPatch& patch) noexcept;
    // Renders and commits one sample and returns it (as output() does).
    float processInternalSample() noexcept;
    // The same, also giving the committed sample as a 16-bit value.
    void processInternalSample (short& out) noexcept;
    // Renders and commits n samples into out, exactly as n calls of
    // processInternalSample(); a pending trigger starts with the first.
    // Returns true when the voice knew, without rendering, that every sample
    // of the run is 0 (a silent generator); false says nothing.
    bool renderInternalSamples (float* out, int n) noexcept;
    // The same with the shared noise taken from a lane reserved for the run
    // (see zentra::NoiseLane).
    bool renderInternalSamples (float* out, int n, zentra::NoiseLane& noise) noexcept;
    // Values of the shared noise this voice draws per sample with its
    // present type and patch: 0 or 1. A run keeps it unless the watchdog
    // re-initialises the generator.
    int noiseDrawsPerSample() const noexcept
    {
        if (type == ClassicSnareDrum)
            return hiHatMode ? 0 : 1;
        if (type == DigitalBassDrum || type == DigitalSnareDrum)
            return fmDrum.noise != 0 ? 1 : 0;
        return 0;
    }
    // Whether the watchdog could re-initialise the generator within the next
    // n samples (only the fixed-point generators have one; each sample raises
    // the count of equal samples by at most one).
    bool watchdogMayFireWithin (int n) const noexcept
    {
        return isFixedPointType (type) && watchdogRepeatCount + n >= kWatchdogRepeatLimit;
    }
    // Sanitises (non-finite -> 0, limit to [-1, 1]), crossfades and stores x.
    void commitRenderedSample (float x) noexcept;
    // The same, also giving the committed sample as a 16-bit value.
    void commitRenderedSample (float x, short& out) noexcept;
    // A committed sample as a 16-bit value: lroundf (x * 32767), limited.
    static short toSixteenBit (float committed) noexcept;
    // Queues a note for the next sample with the level (at most 1) as velocity.
    void trigger (float level) noexcept;
    // Starts a 128-sample crossfade from the given sample.
    void startCrossfade (float heldSample) noexcept;
    float output() const noexcept { return committedOutput; }

    const ZentraDrumPatch& getStoredPatch() const noexcept { return storedPatch; }

    //==========================================================================
    // Inspection.
    bool hasStoredPatch() const noexcept { return hasPatch; }
    bool isTriggerPending() const noexcept { return triggerPending; }
    float getVelocity() const noexcept { return velocity; }
    int getCrossfadeCounter() const noexcept { return crossfadeCounter; }
    float getCrossfadeHeld() const noexcept { return crossfadeHeld; }
    bool isHiHatMode() const noexcept { return hiHatMode; }
    // The 16-bit sample of the last fixed-point render, after velocity scaling.
    short getLastFixedPointSample() const noexcept { return lastFixedSample; }
    short getWatchdogLastSample() const noexcept { return watchdogLastSample; }
    std::int32_t getWatchdogRepeatCount() const noexcept { return watchdogRepeatCount; }
    std::int32_t getSamplesSinceTrigger() const noexcept { return samplesSinceTrigger; }
    bool isTriggeredSinceReset() const noexcept { return triggeredSinceReset; }

    const BrevantoAnalogDrumVoice& analogGenerator() const noexcept { return analog; }
    const BrevantoDigitalPlusDrumVoice& digitalPlusGenerator() const noexcept { return digitalPlus; }
    const BrevantoTomDrumVoice& tomGenerator() const noexcept { return tom; }
    const BrevantoWoodPercussionVoice& woodGenerator() const noexcept { return wood; }
    const BrevantoClapDrumVoice& clapGenerator() const noexcept { return clap; }
    const BrevantoRideCymbalVoice& rideGenerator() const noexcept { return ride; }
    const BrevantoLegacyCymbalVoice& cymbalGenerator() const noexcept { return cymbal; }
    const BrevantoCowbellVoice& cowbellGenerator() const noexcept { return cowbell; }

    // The fixed-point generator states (mutable for tests that need to force a state).
    zentra::FixedBassDrum& fixedBassDrum() noexcept { return bassDrum; }
    zentra::FixedSnareDrum& fixedSnareDrum() noexcept { return snareDrum; }
    zentra::FixedHiHat& fixedHiHat() noexcept { return hiHat; }
    zentra::FixedFmDrum& fixedFmDrum() noexcept { return fmDrum; }
    const zentra::FixedBassDrum& fixedBassDrum() const noexcept { return bassDrum; }
    const zentra::FixedSnareDrum& fixedSnareDrum() const noexcept { return snareDrum; }
    const zentra::FixedHiHat& fixedHiHat() const noexcept { return hiHat; }
    const zentra::FixedFmDrum& fixedFmDrum() const noexcept { return fmDrum; }

private:
    static bool isFixedPointType (ZentraDrumVoiceType t) noexcept
    {
        return static_cast<int> (t) >= ClassicBassDrum && static_cast<int> (t) <= DigitalSnareDrum;
    }

    void resetFixedPointGenerator() noexcept;
    void applyFixedPointPatch (const ZentraDrumPatch& patch) noexcept;
    void triggerFixedPoint() noexcept;
    template <typename Noise>
    std::int16_t renderFixedPoint (Noise& noise) noexcept;
    template <typename Noise>
    float processFixedPointSample (Noise& noise) noexcept;
    template <typename Noise>
    bool renderRun (float* out, int n, Noise& noise) noexcept;
    template <typename Noise>
    bool renderFixedPointRun (float* out, int n, Noise& noise) noexcept;
    bool fixedPointSteady (std::int16_t& sample) noexcept;
    template <typename Noise>
    void passFixedPointSteady (int n, Noise& noise) noexcept;
    void countSteadyRun (std::int16_t s, int n) noexcept;
    std::int16_t withVelocity (std::int16_t sample) const noexcept;
    static std::int16_t scaledByVelocity (std::int16_t sample, float velocity) noexcept;
    void commitRunWithoutCrossfade (std::int16_t* raw, float* out, int n) noexcept;
    int armWatchdogOver (int n) noexcept;
    void runWatchdog (short s) noexcept;
    void fireWatchdog() noexcept;

    // The output DC blocker: y = (x - previous x) + 0.999542 previous y,
    // with tiny results made exactly 0.
    float dcBlock (float x) noexcept { return dcBlockStep (x, dcX1, dcY1); }

    // One step of the DC blocker on its previous input x1 and output y1.
    static float dcBlockStep (float x, float& x1, float& y1) noexcept
    {
        float y = (x - x1) + 0.999542f * y1;
        x1 = x;
        if (std::fabs (y) < 1.0e-20f)
            y = 0.0f;
        y1 = y;
        return y;
    }

    // Non-finite to 0, limit to [-1, 1].
    static float sanitised (float x) noexcept
    {
        if (! std::isfinite (x))
            return 0.0f;
        return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
    }

    // Sanitise, crossfade, store.
    void commit (float x) noexcept
    {
        x = sanitised (x);

        if (crossfadeCounter > 0)
        {
            const float w = static_cast<float> (crossfadeCounter) / static_cast<float> (kCrossfadeLength);
            --crossfadeCounter;
            x = x * (1.0f - w) + w * crossfadeHeld;
        }

        committedOutput = x;
    }

    // The watchdog's count for one committed fixed-point sample; true when
    // the generator has now frozen long enough to be re-initialised.
    bool countWatchdog (short s) noexcept
    {
        if (! triggeredSinceReset || triggerPending || crossfadeCounter > 0)
        {
            watchdogRepeatCount = 0;
            return false;
        }
        if (samplesSinceTrigger <= kWatchdogArmSamples - 1)
        {
            ++samplesSinceTrigger;
            watchdogRepeatCount = 0;
            return false;
        }
        if (s == 0)
        {
            watchdogRepeatCount = 0;
            watchdogLastSample = 0;
            return false;
        }
        if (s != watchdogLastSample)
        {
            watchdogLastSample = s;
            watchdogRepeatCount = 1;
            return false;
        }
        return ++watchdogRepeatCount >= kWatchdogRepeatLimit;
    }

    template <typename Noise>
    void renderFixedPointRaw (std::int16_t* out, int n, Noise& noise) noexcept;
    template <typename Generator>
    bool renderDcBlocked (Generator& generator, float* out, int n) noexcept;

    // A generator's last steady answer with the generator it was given for:
    // while everything the check looks at is as it was, the answer stands
    // without working it out again.
    template <typename Generator>
    struct SteadyMemo
    {
        bool known = false;
        std::int16_t sample = 0;
        Generator checked;

        bool isSteady (const Generator& generator, std::int16_t& s) noexcept
        {
            if (known && generator.settledAs (checked))
            {
                s = sample;
                return true;
            }
            if (! generator.isSteady (s))
                return false;
            known = true;
            sample = s;
            checked = generator;
            return true;
        }
    };

    ZentraDrumVoiceType type;
    ZentraDrumPatch storedPatch;
    bool hasPatch = false;
    short watchdogLastSample = 0;
    std::int32_t watchdogRepeatCount = 0;
    std::int32_t samplesSinceTrigger = 0;
    bool triggeredSinceReset = false;

    BrevantoAnalogDrumVoice analog;
    BrevantoDigitalPlusDrumVoice digitalPlus;
    BrevantoTomDrumVoice tom;
    BrevantoWoodPercussionVoice wood;
    BrevantoClapDrumVoice clap;
    BrevantoRideCymbalVoice ride;
    BrevantoLegacyCymbalVoice cymbal;
    BrevantoCowbellVoice cowbell;
    zentra::FixedBassDrum bassDrum;
    zentra::FixedSnareDrum snareDrum;
    zentra::FixedHiHat hiHat;
    zentra::FixedFmDrum fmDrum;
    bool hiHatMode = false;
    SteadyMemo<zentra::FixedBassDrum> steadyBassDrum;
    SteadyMemo<zentra::FixedSnareDrum> steadySnareDrum;
    SteadyMemo<zentra::FixedHiHat> steadyHiHat;

    bool triggerPending = false;
    float velocity = 1.0f;
    float committedOutput = 0.0f;
    float crossfadeHeld = 0.0f;
    std::int32_t crossfadeCounter = 0;
    float dcX1 = 0.0f;
    float dcY1 = 0.0f;
    short lastFixedSample = 0;
};

//==============================================================================
// The shared noise of one run of samples over several voices that are then
// rendered one after another, each across the whole run: every voice gets the
// values it would have drawn had they all been rendered sample by sample in
// their order.
class SharedNoiseRun
{
public:
    static constexpr int kMaxVoices = 8;

    // Reserves the noise of n samples for the voices (at most kMaxVoices).
    // Returns false, reserving nothing, when a voice's watchdog could change
    // what it draws within the run; such voices are rendered sample by sample.
    bool begin (const ZentraDrumVoice* const* voices, int count, int n) noexcept;

    // The lane of the index-th voice given to begin().
    zentra::NoiseLane& lane (int index) noexcept { return lanes[static_cast<size_t> (index)]; }

private:
    std::array<zentra::NoiseLane, kMaxVoices> lanes {};
};

} // namespace brevanto::zentradrums
