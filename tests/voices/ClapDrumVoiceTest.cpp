/*
 * Checks the clap voice through its public hooks. configure stores six arguments; trigger builds a
 * schedule of bursts from them, with a time and gain for each; each process call fires any burst
 * that is due and advances the sound. The tests cover the burst count and timing against the
 * second argument, how trigger treats odd velocities and retriggers, when the clap stops, what
 * reset clears, argument clamping, the band-pass filter, and bounded output under fast rolls. The
 * shared helpers (configure, render, runUntilStopped, renderRoll, energy) come from the generator
 * test support.
 */
#include "ClapDrumVoice.h"
#include "GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace brevanto::zentradrums;
using namespace generator_test;
using Clap = BrevantoClapDrumVoice;

namespace
{
using Args = SixArguments;

// Every argument defaults to 0.5, so a test that varies one argument keeps the others at the
// middle of their range.
Clap makeClap (const Args& a = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f })
{
    Clap c;
    configure (c, a);
    return c;
}

// Only the second argument varies; the bursts' count, spacing and jitter follow it.
Clap makeClapWithSnappy (float b)
{
    return makeClap ({ 0.5f, b, 0.5f, 0.5f, 0.5f, 0.5f });
}

// Sample index (counted from the trigger's own sample) at which each burst fires.
std::vector<int> firingSamples (Clap& c, int maxSamples)
{
    std::vector<int> fired;
    int seen = 0;
    for (int i = 0; i < maxSamples; ++i)
    {
        c.process();
        // A while loop, not an if, so that two bursts firing in one call are each recorded with
        // the same index rather than merged.
        while (seen < c.getFiredPulses())
        {
            fired.push_back (i);
            ++seen;
        }
    }
    return fired;
}
} // namespace

//==============================================================================
TEST (ClapSchedule, BurstCountFollowsSnappy)
{
    struct Case { float b; int count; };
    // The count is 4 up to 0.62, 5 just above that up to 0.86, and 6 above. NaN and negative
    // values act like 0, and 9 acts like 1.
    const Case cases[] = {
        { 0.0f, 4 }, { 0.62f, 4 }, { 0.6201f, 5 }, { 0.86f, 5 }, { 0.8601f, 6 }, { 1.0f, 6 },
        { kNaN, 4 }, { -1.0f, 4 }, { 9.0f, 6 },
    };
    for (const auto& c : cases)
    {
        Clap clap = makeClapWithSnappy (c.b);
        clap.trigger (1.0f);
        EXPECT_EQ (clap.getPulseCount(), c.count) << "b=" << c.b;
        // 6000 samples covers every burst. At b = 1 the last one falls near 1.41 × 61 ms × 48 ≈
        // 4129 samples, plus at most about 115 samples of jitter.
        const auto fired = firingSamples (clap, 6000);
        EXPECT_EQ (static_cast<int> (fired.size()), c.count) << "b=" << c.b;
    }
}

TEST (ClapSchedule, ZeroSnappyHasNoJitter)
{
    // With no jitter each time is 0.86 × the base time in ms × 48, rounded to the nearest sample:
    // 10 ms gives 412.8, so 413, and 61 ms gives 2518.08, so 2518. All six times are scheduled
    // even though only four bursts play.
    const int expected[] = { 0, 413, 826, 1280, 1858, 2518 };
    Clap clap = makeClapWithSnappy (0.0f);
    for (int round = 0; round < 3; ++round) // the noise draws differ, the times do not
    {
        clap.trigger (1.0f);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (clap.getPulseTime (i), expected[i]) << "burst " << i;
        // With a count of 4 at b = 0, only the first four scheduled times fire; the fifth and
        // sixth never do.
        EXPECT_EQ (firingSamples (clap, 3000), (std::vector<int> { 0, 413, 826, 1280 }));
    }
}

TEST (ClapSchedule, BurstsStartAtTheTriggerAndStayApartWithinTheJitter)
{
    const float baseMs[] = { 0.0f, 10.0f, 20.0f, 31.0f, 45.0f, 61.0f };
    for (float b : { 0.3f, 0.7f, 1.0f })
    {
        Clap clap = makeClapWithSnappy (b);
        // The expected spread of the schedule: at b = 1 it is 1.41, and the jitter is at most 2.4
        // ms, which is 115.2 samples.
        const float scale = 0.86f + 0.55f * b;
        const double jitterSamples = 2.4 * b * 48.0;
        bool sawDifferentTimes = false;
        int previousSecond = -1;
        for (int round = 0; round < 200; ++round)
        {
            clap.trigger (1.0f);
            EXPECT_EQ (clap.getPulseTime (0), 0);
            for (int i = 1; i < 6; ++i)
            {
                // Strictly increasing times show that jitter never reorders bursts or makes two
                // coincide.
                ASSERT_GT (clap.getPulseTime (i), clap.getPulseTime (i - 1));
                // The extra sample allows for rounding the scaled time to a whole sample.
                EXPECT_LE (std::fabs (clap.getPulseTime (i) - scale * baseMs[i] * 48.0f), jitterSamples + 1.0)
                    << "b=" << b << " burst " << i;
            }
            // Over 200 triggers the second burst must move at least once, so jitter is drawn
            // afresh on each trigger.
            sawDifferentTimes = sawDifferentTimes || (previousSecond >= 0 && previousSecond != clap.getPulseTime (1));
            previousSecond = clap.getPulseTime (1);
        }
        EXPECT_TRUE (sawDifferentTimes) << "b=" << b;
    }
}

TEST (ClapSchedule, BurstsFireOnTheirScheduledSamples)
{
    for (float b : { 0.0f, 0.5f, 0.75f, 1.0f })
    {
        Clap clap = makeClapWithSnappy (b);
        clap.trigger (1.0f);
        std::vector<int> scheduled;
        for (int i = 0; i < clap.getPulseCount(); ++i)
            scheduled.push_back (clap.getPulseTime (i));
        EXPECT_EQ (firingSamples (clap, 6000), scheduled) << "b=" << b;
    }
}

//==============================================================================
TEST (ClapTrigger, UnusableVelocityLeavesTheClapAlone)
{
    // -0.0 is listed on its own because it compares equal to 0 yet has a different bit pattern.
    const float cases[] = { 0.0f, -0.0f, -0.5f, kNaN, kInf, -kInf };
    for (float v : cases)
    {
        Clap idle = makeClap();
        idle.trigger (v);
        EXPECT_FALSE (idle.isActive()) << v;
        EXPECT_EQ (idle.process(), 0.0f) << v;

        // A sounding clap carries on exactly as if nothing had happened.
        Clap sounding = makeClap(), reference = makeClap();
        sounding.trigger (1.0f);
        reference.trigger (1.0f);
        render (sounding, 700);
        render (reference, 700);
        sounding.trigger (v);
        // Matching a clap that never saw the bad trigger shows that nothing was rescheduled,
        // reseeded or rescaled.
        EXPECT_EQ (render (sounding, 3000), render (reference, 3000)) << v;
    }
}

TEST (ClapTrigger, VelocityScalesTheBurstGains)
{
    Clap full = makeClap(), half = makeClap(), over = makeClap();
    full.trigger (1.0f);
    half.trigger (0.5f);
    // A velocity of 4 gives the same output as 1, so velocity is capped at 1 before it scales the
    // gains.
    over.trigger (4.0f);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_GT (full.getPulseGain (i), 0.0f);
        EXPECT_FLOAT_EQ (half.getPulseGain (i), 0.5f * full.getPulseGain (i)) << i;
    }
    const auto fullOut = render (full, 4800);
    EXPECT_EQ (render (over, 4800), fullOut);
    EXPECT_LT (energy (render (half, 4800)), energy (fullOut));
}

TEST (ClapTrigger, RetriggerDuringTheTailRestartsTheBurstsAndKeepsSounding)
{
    Clap single = makeClap(), twice = makeClap();
    single.trigger (1.0f);
    twice.trigger (1.0f);
    render (single, 3000);
    render (twice, 3000);
    ASSERT_TRUE (twice.isActive());
    twice.trigger (1.0f);
    // A retrigger resets the fired count, and the new first burst at time 0 fires on the very next
    // process call.
    EXPECT_EQ (twice.getFiredPulses(), 0);
    twice.process();
    EXPECT_EQ (twice.getFiredPulses(), 1);

    int singleLength = 0, twiceLength = 0;
    for (int i = 0; i < 48000 * 2; ++i)
    {
        single.process();
        twice.process();
        singleLength += single.isActive() ? 1 : 0;
        twiceLength += twice.isActive() ? 1 : 0;
    }
    // The restarted bursts keep the twice-struck clap active for more than 2000 samples longer
    // than the single one.
    EXPECT_GT (twiceLength, singleLength + 2000);
}

//==============================================================================
TEST (ClapStop, NeverBeforeTheMinimumTailAfterTheLastBurst)
{
    // A vanishing velocity gives bursts that flush to nothing at once, so only
    // the minimum tail keeps the clap running.
    for (float b : { 0.0f, 0.7f, 1.0f })
    {
        Clap clap = makeClapWithSnappy (b);
        // 1e-20 is positive and finite, so the trigger is accepted, yet the bursts it makes are
        // too weak to keep the clap going.
        clap.trigger (1.0e-20f);
        const int lastBurst = clap.getPulseTime (clap.getPulseCount() - 1);
        int stoppedAt = -1;
        for (int i = 0; i < 20000 && stoppedAt < 0; ++i)
        {
            clap.process();
            if (! clap.isActive())
                stoppedAt = i;
        }
        // stoppedAt is the index of the first call after which the clap is inactive, so it must be
        // exactly the minimum tail after the last burst.
        EXPECT_EQ (stoppedAt, lastBurst + Clap::kMinimumTailSamples) << "b=" << b;
    }
}

TEST (ClapStop, LoudClapDiesAwayAndStopsByItself)
{
    const Args settings[] = { { 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1, 1 }, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } };
    for (const auto& a : settings)
    {
        Clap clap = makeClap (a);
        clap.trigger (1.0f);
        const int i = runUntilStopped (clap, 48000 * 3);
        EXPECT_FALSE (clap.isActive()) << "args " << a[0];
        // A full-velocity clap must run past the minimum tail on its own decay.
        EXPECT_GT (i, clap.getPulseTime (clap.getPulseCount() - 1) + Clap::kMinimumTailSamples);
        EXPECT_EQ (clap.process(), 0.0f);
    }
}

TEST (ClapReset, SilencesAndReseeds)
{
    Clap fresh = makeClap();
    fresh.trigger (1.0f);
    const auto freshOut = render (fresh, 2000);

    Clap used = makeClap();
    used.trigger (1.0f);
    render (used, 900); // the diffusion buffer and filters are full of sound
    used.reset();
    EXPECT_FALSE (used.isActive());
    EXPECT_EQ (used.process(), 0.0f);
    used.trigger (1.0f);
    // Same schedule, same noise, nothing left of the previous clap.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (used.getPulseTime (i), fresh.getPulseTime (i));
    EXPECT_EQ (render (used, 2000), freshOut);
}

TEST (ClapConfigure, ArgumentsAreClampedAndNonFiniteCountsAsZero)
{
    struct Case { float given; float clamped; };
    // Each bad value is placed in each of the six slots in turn, with the other slots fixed.
    // Matching output shows non-finite values act as 0 and out-of-range values are clamped into 0
    // to 1.
    const Case cases[] = { { kNaN, 0.0f }, { kInf, 0.0f }, { -kInf, 0.0f }, { -0.5f, 0.0f }, { 3.0f, 1.0f } };
    for (const auto& c : cases)
    {
        for (int slot = 0; slot < 6; ++slot)
        {
            Args given { 0.4f, 0.6f, 0.3f, 0.7f, 0.2f, 0.8f }, clamped = given;
            given[static_cast<size_t> (slot)] = c.given;
            clamped[static_cast<size_t> (slot)] = c.clamped;
            Clap a = makeClap (given), b = makeClap (clamped);
            a.trigger (1.0f);
            b.trigger (1.0f);
            EXPECT_EQ (render (a, 600), render (b, 600)) << "slot " << slot << " value " << c.given;
        }
    }
}

TEST (ClapFilter, CutoffIsLimitedWithFixedGainsAtTheEnds)
{
    struct Case { float cutoff; float gain; };
    // The 1000 Hz row shows that the gain is tan(pi × cutoff / 48000). NaN, infinities, 0 and 29.9
    // all get the same low value, and 19000.5 and above get the same high one.
    const Case cases[] = {
        { kNaN, 0.001963498f }, { kInf, 0.001963498f }, { -kInf, 0.001963498f }, { 0.0f, 0.001963498f },
        { 29.9f, 0.001963498f }, { 19000.5f, 2.945905f }, { 1.0e9f, 2.945905f },
        { 1000.0f, std::tan (3.14159265f / 48.0f) },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (Clap::filterGain (c.cutoff), c.gain) << c.cutoff;

    // The band-pass peaks at its centre with a gain of q and rejects far-away frequencies.
    auto bandGain = [] (float hz) {
        Clap::SvfState s;
        float peakOut = 0.0f;
        for (int i = 0; i < 9600; ++i)
        {
            const float y = Clap::processSvfBand (s, std::sin (6.2831853f * hz * static_cast<float> (i) / 48000.0f), 2000.0f, 2.0f);
            if (i > 4800)
                peakOut = std::max (peakOut, std::fabs (y));
        }
        return peakOut;
    };
    EXPECT_NEAR (bandGain (2000.0f), 2.0f, 0.04f);
    EXPECT_LT (bandGain (100.0f), 0.05f);
    Clap::SvfState s;
    // Non-finite input, cutoff and q give exactly 0, not NaN.
    EXPECT_EQ (Clap::processSvfBand (s, kNaN, kNaN, kNaN), 0.0f);
}

TEST (ClapOutput, StaysFiniteAndBoundedUnderRolls)
{
    const Args settings[] = { { 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1, 1 }, { 1, 0, 1, 0, 1, 0 }, { 0, 1, 0, 1, 0, 1 } };
    for (const auto& a : settings)
    {
        Clap clap = makeClap (a);
        // Repeated triggers through the callback keep the clap busy while the support helper
        // checks every sample.
        ASSERT_NO_FATAL_FAILURE (renderRoll (clap, 48000, 333, 24000, 1.0f, [] (Clap& c) { c.trigger (1.0f); }));
    }
}
