// The voice frame: commit, crossfade, velocity, DC blocker, watchdog, shared
// noise order and the isolation of the generators from each other.

#include "ZentraDrumVoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace brevanto::zentradrums;
using namespace zentra_test;

//==============================================================================
TEST (ZentraDrumVoiceFrame, ConstructionState)
{
    ZentraDrumVoice v (TomMid);
    EXPECT_EQ (v.getType(), TomMid);
    EXPECT_EQ (v.getStoredPatch(), ZentraDrumPatch {});
    EXPECT_EQ (v.getStoredPatch().words[0], 32768);
    EXPECT_FALSE (v.getStoredPatch().halfMode);
    EXPECT_FALSE (v.hasStoredPatch());
    EXPECT_EQ (v.output(), 0.0f);
    EXPECT_EQ (v.getVelocity(), 1.0f);
    EXPECT_EQ (v.getCrossfadeCounter(), 0);
    EXPECT_FALSE (v.isTriggerPending());

    const auto patch = makePatch (1, 2, 3, 4, 5, 6, true);
    v.applyPatch (patch);
    EXPECT_TRUE (v.hasStoredPatch());
    EXPECT_EQ (v.getStoredPatch(), patch);
    v.reset();
    EXPECT_EQ (v.getStoredPatch(), patch) << "reset keeps the stored patch";
    EXPECT_TRUE (v.hasStoredPatch());

    // setType stores the type only.
    v.setType (Clap);
    EXPECT_EQ (v.getType(), Clap);
    EXPECT_EQ (v.getStoredPatch(), patch);
}

TEST (ZentraDrumVoiceFrame, TriggerStoresVelocityAtMostOne)
{
    ZentraDrumVoice v (ClassicBassDrum);
    v.trigger (1.5f);
    EXPECT_TRUE (v.isTriggerPending());
    EXPECT_EQ (v.getVelocity(), 1.0f);
    v.trigger (0.3f);  // a second trigger before the next sample only changes the level
    EXPECT_EQ (v.getVelocity(), 0.3f);
    step (v);
    EXPECT_FALSE (v.isTriggerPending());
    EXPECT_TRUE (v.isTriggeredSinceReset());
    EXPECT_EQ (v.getVelocity(), 0.3f);
    v.reset();
    EXPECT_EQ (v.getVelocity(), 1.0f);
    EXPECT_FALSE (v.isTriggeredSinceReset());
}

//==============================================================================
struct CommitCase
{
    float in;
    float expected;
    short expectedOut;
};

TEST (ZentraDrumVoiceFrame, CommitSanitisesAndConverts)
{
    const float inf = std::numeric_limits<float>::infinity();
    const CommitCase cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0 },
        { inf, 0.0f, 0 },
        { -inf, 0.0f, 0 },
        { 3.0f, 1.0f, 32767 },
        { -7.0f, -1.0f, -32767 },
        { 1.0f, 1.0f, 32767 },
        { 0.5f, 0.5f, 16384 },     // 16383.5 rounds away from zero
        { -0.5f, -0.5f, -16384 },
        { 1.0e-6f, 1.0e-6f, 0 },
    };
    for (const auto& c : cases)
    {
        ZentraDrumVoice v (Ride);
        short out = 123;
        v.commitRenderedSample (c.in, out);
        EXPECT_EQ (v.output(), c.expected) << c.in;
        EXPECT_EQ (out, c.expectedOut) << c.in;
    }
}

//==============================================================================
// A type change while a sample is sounding: the first committed sample is the
// held one, then a linear blend towards the new generator, which is heard
// alone after 128 samples.
struct CrossfadeCase
{
    int from;
    int to;
    float held;
};

TEST (ZentraDrumVoiceFrame, CrossfadeAcrossTypeChangeIsExact)
{
    // Targets that draw nothing from the shared noise, so a reference voice
    // renders exactly what the new generator renders.
    const CrossfadeCase cases[] = {
        { DigitalBassDrum, ClassicBassDrum, 0.8f },
        { ClassicSnareDrum, DigitalBassDrum, -0.6f },
        { ClassicBassDrum, AnalogKick, 0.8f },
        { AnalogKick, DigitalPlusSnareExpert, 1.0f },
        { Clap, TomLow, -1.0f },
        { TomLow, WoodRimshot, 0.8f },
        { WoodRimshot, Clap, 0.25f },
        { LegacyCymbal, Ride, 0.8f },
        { Ride, Cowbell, -0.3f },
        { Cowbell, LegacyCymbal, 0.8f },
    };
    const auto patch = makePatch (30000, 40000, 20000, 20000, 10000, 60000);

    for (const auto& c : cases)
    {
        ZentraDrumVoice v = makeVoice (c.from, patch);
        v.trigger (1.0f);
        render (v, 100);
        short out = 0;
        v.commitRenderedSample (c.held, out);
        ASSERT_EQ (v.output(), c.held);

        changeType (v, typeAt (c.to), patch);
        EXPECT_EQ (v.getType(), c.to);
        v.trigger (1.0f);

        ZentraDrumVoice ref = makeVoice (c.to, patch);
        ref.trigger (1.0f);

        for (int i = 0; i < 200; ++i)
        {
            short got = 0;
            short refOut = 0;
            v.processInternalSample (got);
            ref.processInternalSample (refOut);
            const float r = ref.output();
            float expected = r;
            if (i < 128)
            {
                const float w = static_cast<float> (128 - i) / 128.0f;
                expected = r * (1.0f - w) + w * c.held;
            }
            ASSERT_EQ (v.output(), expected) << c.from << "->" << c.to << " sample " << i;
            ASSERT_EQ (got, static_cast<short> (std::lroundf (expected * 32767.0f))) << i;
            if (i == 0)
            {
                ASSERT_EQ (v.output(), c.held);
            }
        }
        EXPECT_EQ (v.getCrossfadeCounter(), 0);
    }
}

TEST (ZentraDrumVoiceFrame, CrossfadeWithoutResetKeepsTheNoteRunning)
{
    // A preset transition fades from the current output without a reset.
    const auto patch = uniformPatch (32768);
    ZentraDrumVoice v = makeVoice (ClassicBassDrum, patch);
    ZentraDrumVoice ref = makeVoice (ClassicBassDrum, patch);
    v.trigger (1.0f);
    ref.trigger (1.0f);
    for (int i = 0; i < 50; ++i)
    {
        step (v);
        step (ref);
    }
    const float held = v.output();
    v.startCrossfade (held);
    EXPECT_EQ (v.getCrossfadeCounter(), 128);
    EXPECT_EQ (step (v), held);
    step (ref);
    for (int i = 1; i < 128; ++i)
    {
        step (v);
        step (ref);
    }
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ (step (v), step (ref));
}

TEST (ZentraDrumVoiceFrame, CrossfadeHoldsOnlyFiniteSamplesWithinRange)
{
    ZentraDrumVoice v (ClassicBassDrum);
    v.startCrossfade (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (v.getCrossfadeHeld(), 0.0f);
    v.startCrossfade (5.0f);
    EXPECT_EQ (v.getCrossfadeHeld(), 1.0f);
    EXPECT_EQ (step (v), 1.0f);
}

//==============================================================================
TEST (ZentraDrumVoiceFrame, FixedPointVelocityScalesThe16BitSample)
{
    const auto patch = makePatch (40000, 50000, 30000, 45000);
    ZentraDrumVoice full = makeVoice (ClassicBassDrum, patch);
    ZentraDrumVoice half = makeVoice (ClassicBassDrum, patch);
    ZentraDrumVoice almost = makeVoice (ClassicBassDrum, patch);
    full.trigger (1.0f);
    half.trigger (0.5f);
    almost.trigger (0.9999995f);

    int nonZero = 0;
    for (int i = 0; i < 4000; ++i)
    {
        step (full);
        step (half);
        step (almost);
        const short s = full.getLastFixedPointSample();
        nonZero += s != 0 ? 1 : 0;
        ASSERT_EQ (half.getLastFixedPointSample(), static_cast<short> (std::lroundf (static_cast<float> (s) * 0.5f))) << i;
        ASSERT_EQ (almost.getLastFixedPointSample(), s) << i;
        ASSERT_EQ (almost.output(), full.output()) << i;
    }
    EXPECT_GT (nonZero, 1000);
}

TEST (ZentraDrumVoiceFrame, FixedPointSampleIsConvertedAndDcBlocked)
{
    ZentraDrumVoice v = makeVoice (DigitalBassDrum, makePatch (20000, 40000, 20000, 20000));
    v.trigger (1.0f);
    float x1 = 0.0f;
    float y1 = 0.0f;
    for (int i = 0; i < 3000; ++i)
    {
        const float got = step (v);
        const float x = static_cast<float> (v.getLastFixedPointSample()) / 32768.0f;
        float y = (x - x1) + 0.999542f * y1;
        x1 = x;
        if (std::fabs (y) < 1.0e-20f)
            y = 0.0f;
        y1 = y;
        ASSERT_EQ (got, y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y)) << i;
    }
}

TEST (ZentraDrumVoiceFrame, DcBlockerSettlesToExactZero)
{
    // A short FM note ends within 0.05 s; the blocker's tail is cut at 1e-20.
    ZentraDrumVoice v = makeVoice (DigitalBassDrum, makePatch (20000, 20000, 0, 32767));
    v.trigger (1.0f);
    const auto y = render (v, 144000);
    EXPECT_NE (y[100], 0.0f);
    EXPECT_EQ (y.back(), 0.0f);
}

TEST (ZentraDrumVoiceFrame, OutputScalingFamiliesScaleByVelocity)
{
    // Wood, ride, cowbell and cymbal strike at full level whatever the
    // velocity and scale their output by it.
    const int types[] = { WoodCongaLow, WoodCongaMid, WoodCongaHigh, WoodRimshot, WoodClave, Ride, Cowbell, LegacyCymbal };
    const auto patch = makePatch (30000, 40000, 50000, 20000, 40000, 30000);
    for (int t : types)
    {
        ZentraDrumVoice full = makeVoice (t, patch);
        ZentraDrumVoice half = makeVoice (t, patch);
        ZentraDrumVoice almost = makeVoice (t, patch);
        full.trigger (1.0f);
        half.trigger (0.5f);
        almost.trigger (0.9999995f);
        for (int i = 0; i < 4800; ++i)
        {
            const float f = step (full);
            ASSERT_EQ (step (half), f * 0.5f) << t << " sample " << i;
            ASSERT_EQ (step (almost), f) << t << " sample " << i;
        }
    }
}

//==============================================================================
TEST (ZentraDrumVoiceFrame, ZeroVelocityOnAFreshVoiceIsSilentForEveryType)
{
    for (int t = 0; t < brevanto::zentradrums::kNumZentraDrumVoiceTypes; ++t)
    {
        Random::seed (kProcessorSeed);
        ZentraDrumVoice v = makeVoice (t, makePatch (30000, 40000, 50000, 20000, 40000, 30000));
        v.trigger (0.0f);
        for (int i = 0; i < 2400; ++i)
            ASSERT_EQ (step (v), 0.0f) << "type " << t << " sample " << i;
    }
}

namespace
{

// Renders n samples of a note, then a trigger with velocity 0, and returns the
// samples after it.
std::vector<float> renderWithZeroRetrigger (ZentraDrumVoice& v, int before, int after)
{
    v.trigger (1.0f);
    render (v, before);
    v.trigger (0.0f);
    return render (v, after);
}

} // namespace

TEST (ZentraDrumVoiceFrame, ZeroVelocityRetriggerPerFamily)
{
    const auto patch = makePatch (30000, 40000, 60000, 60000, 40000, 50000);

    // Fixed point: the generator restarts, the output is scaled by 0.
    for (int t : { ClassicBassDrum, ClassicSnareDrum, DigitalBassDrum, DigitalSnareDrum })
    {
        ZentraDrumVoice v = makeVoice (t, patch);
        v.trigger (1.0f);
        render (v, 500);
        v.trigger (0.0f);
        for (int i = 0; i < 500; ++i)
        {
            step (v);
            ASSERT_EQ (v.getLastFixedPointSample(), 0) << t;
        }
        EXPECT_TRUE (v.isTriggeredSinceReset());
    }

    // Output-scaled families: silence right after the trigger.
    for (int t : { WoodCongaLow, WoodClave, Ride, Cowbell, LegacyCymbal })
    {
        ZentraDrumVoice v = makeVoice (t, patch);
        for (float y : renderWithZeroRetrigger (v, 500, 500))
            ASSERT_EQ (y, 0.0f) << t;
    }

    // Cowbell and cymbal keep ringing underneath.
    for (int t : { Cowbell, LegacyCymbal })
    {
        ZentraDrumVoice v = makeVoice (t, patch);
        v.trigger (1.0f);
        render (v, 500);
        const bool ringing = t == Cowbell ? v.cowbellGenerator().isActive() : v.cymbalGenerator().isActive();
        v.trigger (0.0f);
        step (v);
        EXPECT_EQ (t == Cowbell ? v.cowbellGenerator().isActive() : v.cymbalGenerator().isActive(), ringing) << t;
    }

    // The clap ignores the trigger entirely: the tail goes on unchanged.
    {
        ZentraDrumVoice v = makeVoice (Clap, patch);
        ZentraDrumVoice ref = makeVoice (Clap, patch);
        const auto got = renderWithZeroRetrigger (v, 500, 2000);
        ref.trigger (1.0f);
        render (ref, 500);
        EXPECT_EQ (got, render (ref, 2000));
    }

    // The tom is cut off: from the second sample on only the blocker's decay remains.
    for (int t : { TomLow, TomMid, TomHigh })
    {
        ZentraDrumVoice v = makeVoice (t, patch);
        const auto y = renderWithZeroRetrigger (v, 500, 1000);
        EXPECT_FALSE (v.tomGenerator().isActive());
        for (std::size_t i = 1; i < y.size(); ++i)
        {
            float expected = 0.999542f * y[i - 1];
            if (std::fabs (expected) < 1.0e-20f)
                expected = 0.0f;
            ASSERT_EQ (y[i], expected) << t << " sample " << i;
        }
    }
}

TEST (ZentraDrumVoiceFrame, NonFiniteVelocityNeverLeaksIntoTheOutput)
{
    const float levels[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::infinity(), -0.5f };
    for (int t = 0; t < brevanto::zentradrums::kNumZentraDrumVoiceTypes; ++t)
    {
        for (float level : levels)
        {
            ZentraDrumVoice v = makeVoice (t, uniformPatch (40000));
            v.trigger (level);
            for (int i = 0; i < 1000; ++i)
            {
                const float y = step (v);
                ASSERT_TRUE (std::isfinite (y)) << t;
                ASSERT_LE (std::fabs (y), 1.0f) << t;
            }
        }
    }
}

//==============================================================================
// The watchdog re-initialises a fixed-point generator whose output froze at a
// non-zero value long after a note. The tests park the bass drum's tone filter
// at a constant value with no excitation.
class ZentraDrumVoiceWatchdog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        voice.applyPatch (patch);
        voice.trigger (0.7f);
        step (voice);  // consumes the trigger: the first counted sample
        freeze (-2);
    }

    // Silences every excitation and parks the tone filter at `level`; with a
    // zero coefficient the filter never moves again.
    void freeze (std::int32_t level)
    {
        auto& bd = voice.fixedBassDrum();
        for (auto* p : { &bd.pulseA, &bd.pulseB, &bd.pitchPulse })
        {
            p->counter = 0;
            p->state = 0;
        }
        bd.svf.lp = 0;
        bd.svf.bp = 0;
        bd.toneState = level;
        bd.toneCoefficient = 0;
    }

    void run (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            step (voice);
            ASSERT_EQ (voice.getCrossfadeCounter(), 0) << "re-initialised early, " << i << " of " << n;
        }
    }

    const ZentraDrumPatch patch = makePatch (0, 32768, 32768, 32768);
    ZentraDrumVoice voice { ClassicBassDrum };
};

TEST_F (ZentraDrumVoiceWatchdog, ArmsAfter576000SamplesAndFiresOnThe32768thEqualSample)
{
    run (ZentraDrumVoice::kWatchdogArmSamples - 1);
    EXPECT_EQ (voice.getSamplesSinceTrigger(), ZentraDrumVoice::kWatchdogArmSamples);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 0);
    // -2 at velocity 0.7 gives the 16-bit sample -1.
    EXPECT_EQ (voice.getLastFixedPointSample(), -1);

    run (32767);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 32767);
    EXPECT_EQ (voice.getWatchdogLastSample(), -1);

    step (voice);
    const float held = voice.output();
    EXPECT_EQ (voice.getCrossfadeCounter(), 128);
    EXPECT_EQ (voice.getCrossfadeHeld(), held);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 0);
    EXPECT_EQ (voice.getSamplesSinceTrigger(), 0);
    EXPECT_FALSE (voice.isTriggeredSinceReset());
    EXPECT_EQ (voice.getVelocity(), 0.7f) << "velocity is left alone";
    // The generator restarts clean and takes the stored patch again.
    EXPECT_EQ (voice.fixedBassDrum().toneState, 0);
    EXPECT_EQ (voice.fixedBassDrum().frequency, 3072);
    EXPECT_EQ (voice.fixedBassDrum().toneCoefficient, 12800);

    // The next sample is the held one; the generator is silent again.
    EXPECT_EQ (step (voice), held);
    EXPECT_EQ (voice.getLastFixedPointSample(), 0);
}

TEST_F (ZentraDrumVoiceWatchdog, DifferingOrZeroSampleRestartsTheCount)
{
    run (ZentraDrumVoice::kWatchdogArmSamples - 1);
    run (20000);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 20000);

    // A different value starts a new run of equal samples.
    freeze (-4);  // 16-bit sample lroundf(-2.8) = -3
    run (1);
    EXPECT_EQ (voice.getWatchdogLastSample(), -3);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 1);
    run (10000);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 10001);

    // A zero sample clears it.
    freeze (0);
    run (1);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 0);
    EXPECT_EQ (voice.getWatchdogLastSample(), 0);

    freeze (-2);
    run (32767);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 32767);
    step (voice);
    EXPECT_EQ (voice.getCrossfadeCounter(), 128);
}

TEST_F (ZentraDrumVoiceWatchdog, NewTriggerOrCrossfadeDisarms)
{
    run (ZentraDrumVoice::kWatchdogArmSamples - 1);
    run (100);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 100);

    // A crossfade in progress holds the count at zero; the watchdog looks after
    // the commit, so the 128th crossfade sample counts again.
    voice.startCrossfade (voice.output());
    for (int i = 0; i < 127; ++i)
    {
        step (voice);
        ASSERT_EQ (voice.getWatchdogRepeatCount(), 0);
    }
    step (voice);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 1);

    // A new note starts counting the 12 s again.
    voice.trigger (0.7f);
    step (voice);
    EXPECT_EQ (voice.getSamplesSinceTrigger(), 1);
    EXPECT_EQ (voice.getWatchdogRepeatCount(), 0);
}

TEST (ZentraDrumVoiceFrame, WatchdogIgnoresVoicesNeverTriggered)
{
    ZentraDrumVoice v = makeVoice (ClassicBassDrum, uniformPatch (32768));
    v.fixedBassDrum().toneState = -2;
    for (int i = 0; i < 1000; ++i)
        step (v);
    EXPECT_EQ (v.getSamplesSinceTrigger(), 0);
    EXPECT_EQ (v.getWatchdogRepeatCount(), 0);
    EXPECT_EQ (v.getLastFixedPointSample(), -2);
}

//==============================================================================
TEST (ZentraDrumVoiceFrame, SharedNoiseIsDrawnInVoiceOrder)
{
    // Two snare voices rendered in turn draw alternate values of the one
    // sequence: each sounds exactly like a voice that skips every other value.
    const auto patchA = makePatch (30000, 20000, 50000, 40000);
    const auto patchB = makePatch (45000, 30000, 60000, 20000);
    constexpr int n = 3000;

    Random::seed (kProcessorSeed);
    ZentraDrumVoice a = makeVoice (ClassicSnareDrum, patchA);
    ZentraDrumVoice b = makeVoice (ClassicSnareDrum, patchB);
    ZentraDrumVoice quiet = makeVoice (DigitalBassDrum, makePatch (30000, 30000, 30000, 32767));
    a.trigger (1.0f);
    b.trigger (1.0f);
    quiet.trigger (1.0f);
    std::vector<float> ya;
    std::vector<float> yb;
    std::uint32_t expectedState = kProcessorSeed;
    for (int i = 0; i < n; ++i)
    {
        ya.push_back (step (a));
        yb.push_back (step (b));
        step (quiet);  // an FM drum without noise draws nothing
        expectedState = Random::step (Random::step (expectedState));
        ASSERT_EQ (Random::getState(), expectedState);
    }

    Random::seed (kProcessorSeed);
    ZentraDrumVoice aAlone = makeVoice (ClassicSnareDrum, patchA);
    aAlone.trigger (1.0f);
    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ (step (aAlone), ya[static_cast<std::size_t> (i)]) << i;
        Random::next();
    }

    Random::seed (kProcessorSeed);
    ZentraDrumVoice bAlone = makeVoice (ClassicSnareDrum, patchB);
    bAlone.trigger (1.0f);
    for (int i = 0; i < n; ++i)
    {
        Random::next();
        ASSERT_EQ (step (bAlone), yb[static_cast<std::size_t> (i)]) << i;
    }

    // Swapping the order changes what each voice hears.
    Random::seed (kProcessorSeed);
    ZentraDrumVoice a2 = makeVoice (ClassicSnareDrum, patchA);
    ZentraDrumVoice b2 = makeVoice (ClassicSnareDrum, patchB);
    a2.trigger (1.0f);
    b2.trigger (1.0f);
    std::vector<float> ya2;
    for (int i = 0; i < n; ++i)
    {
        step (b2);
        ya2.push_back (step (a2));
    }
    EXPECT_NE (ya2, ya);
}

TEST (ZentraDrumVoiceFrame, HiHatModeSwitchStartsNoNoteAndFreezesTheSnare)
{
    Random::seed (kProcessorSeed);
    ZentraDrumVoice v = makeVoice (ClassicSnareDrum, makePatch (32768, 30000, 40000, 32768));
    v.trigger (1.0f);
    render (v, 200);
    ASSERT_FALSE (v.isHiHatMode());

    const auto snareBefore = v.fixedSnareDrum();
    v.applyPatch (makePatch (32768, 65535, 65535, 32768));
    ASSERT_TRUE (v.isHiHatMode());
    const std::uint32_t state = Random::getState();
    for (int i = 0; i < 500; ++i)
    {
        step (v);
        ASSERT_EQ (v.getLastFixedPointSample(), 0) << "no hi-hat note before a trigger";
    }
    EXPECT_EQ (Random::getState(), state) << "the hi-hat draws no noise";
    EXPECT_EQ (std::memcmp (&snareBefore.pulseA, &v.fixedSnareDrum().pulseA, sizeof (zentra::DecayPulse)), 0);
    EXPECT_EQ (v.fixedSnareDrum().bodySvf1.bp, snareBefore.bodySvf1.bp);
    EXPECT_EQ (v.fixedSnareDrum().bodyGain1, snareBefore.bodyGain1);

    v.trigger (1.0f);
    int nonZero = 0;
    for (int i = 0; i < 2000; ++i)
    {
        step (v);
        nonZero += v.getLastFixedPointSample() != 0 ? 1 : 0;
    }
    EXPECT_GT (nonZero, 500);

    // A reset returns to the snare.
    v.reset();
    EXPECT_FALSE (v.isHiHatMode());
}

//==============================================================================
// Every operation on one type touches only that type's generator: the others
// keep their state and settings while another type is selected.
namespace
{

struct GeneratorBytes
{
    std::vector<unsigned char> bytes[12];
};

template <typename T>
std::vector<unsigned char> bytesOf (const T& object)
{
    const auto* p = reinterpret_cast<const unsigned char*> (&object);
    return std::vector<unsigned char> (p, p + sizeof (T));
}

// Generator groups: 0 bass, 1 snare and hi-hat, 2 FM, 3 analog, 4 digital-plus,
// 5 tom, 6 wood, 7 clap, 8 ride, 9 cowbell, 10 cymbal, 11 hi-hat mode flag.
GeneratorBytes snapshot (const ZentraDrumVoice& v)
{
    GeneratorBytes g;
    g.bytes[0] = bytesOf (v.fixedBassDrum());
    g.bytes[1] = bytesOf (v.fixedSnareDrum());
    auto hat = bytesOf (v.fixedHiHat());
    g.bytes[1].insert (g.bytes[1].end(), hat.begin(), hat.end());
    g.bytes[2] = bytesOf (v.fixedFmDrum());
    g.bytes[3] = bytesOf (v.analogGenerator());
    g.bytes[4] = bytesOf (v.digitalPlusGenerator());
    g.bytes[5] = bytesOf (v.tomGenerator());
    g.bytes[6] = bytesOf (v.woodGenerator());
    g.bytes[7] = bytesOf (v.clapGenerator());
    g.bytes[8] = bytesOf (v.rideGenerator());
    g.bytes[9] = bytesOf (v.cowbellGenerator());
    g.bytes[10] = bytesOf (v.cymbalGenerator());
    g.bytes[11] = { static_cast<unsigned char> (v.isHiHatMode() ? 1 : 0) };
    return g;
}

int groupOf (int type)
{
    if (type <= 1)
        return type;
    if (type <= 3)
        return 2;
    if (type <= 9)
        return 3;
    if (type <= 15)
        return 4;
    if (type <= 18)
        return 5;
    if (type <= 23)
        return 6;
    return type - 24 + 7;  // 24 clap, 25 ride, 26 cowbell, 27 cymbal
}

} // namespace

TEST (ZentraDrumVoiceFrame, OperationsTouchOnlyTheSelectedGenerator)
{
    const auto patchA = makePatch (20000, 40000, 60000, 30000, 50000, 10000);
    const auto patchB = makePatch (50000, 10000, 30000, 60000, 20000, 40000);

    for (int t = 0; t < brevanto::zentradrums::kNumZentraDrumVoiceTypes; ++t)
    {
        Random::seed (kProcessorSeed);
        // Bring every other generator into a sounding, configured state first.
        ZentraDrumVoice v (typeAt (t));
        for (int u = 0; u < brevanto::zentradrums::kNumZentraDrumVoiceTypes; ++u)
        {
            if (u == t)
                continue;
            changeType (v, typeAt (u), patchA);
            v.trigger (1.0f);
            render (v, 16);
        }
        const auto before = snapshot (v);

        changeType (v, typeAt (t), patchA);
        v.applyPatch (patchB);
        v.trigger (0.8f);
        render (v, 64);
        v.trigger (0.0f);
        render (v, 8);
        v.reset();
        v.applyPatch (patchA);
        render (v, 8);

        const auto after = snapshot (v);
        for (int g = 0; g < 12; ++g)
        {
            const bool own = g == groupOf (t) || (t == ClassicSnareDrum && g == 11);
            if (! own)
            {
                EXPECT_EQ (after.bytes[g], before.bytes[g]) << "type " << t << " touched group " << g;
            }
        }
    }
}
