/*
 * Tests the wood percussion generator across its five kinds: the static helpers for knob ranges,
 * rimshot shaping, decay radius and random numbers, then the pinged resonator and DC blocker, then
 * whole strikes. makeWood sets a kind and configures six arguments, so every generator in a test
 * starts from the same fixed random state. The render, peak, energy and renderRoll helpers drive
 * and measure the output. Most checks compare whole rendered vectors for exact equality, so a
 * change in clamping or in the order of random draws shows up at once.
 */
#include "WoodPercussionVoice.h"
#include "GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace brevanto::zentradrums;
using namespace generator_test;
using Wood = BrevantoWoodPercussionVoice;

namespace
{
// The kinds each behaviour test loops over, so every test runs once per kind.
constexpr int kKinds[] = { Wood::CongaLow, Wood::CongaMid, Wood::CongaHigh, Wood::Rimshot, Wood::Clave };

using Args = SixArguments;

// Builds a generator of the kind with all six arguments at 0.5 unless others are given.
Wood makeWood (int kind, const Args& a = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f })
{
    Wood w;
    w.setKind (kind);
    configure (w, a);
    return w;
}
} // namespace

//==============================================================================
TEST (WoodHelpers, AsymmetricRangeSplitsAtHalf)
{
    struct Case { float v; float expected; };
    // Below 0.5 the value moves linearly from low to mid, above it from mid to high: 0.25 gives
    // 165 + 0.5 * 20 = 175 and 0.75 gives 185 + 0.5 * 35 = 202.5. Values outside 0..1 clamp, and
    // NaN and infinity both give the low end.
    const Case cases[] = {
        { 0.0f, 165.0f }, { 0.25f, 175.0f }, { 0.5f, 185.0f }, { 0.75f, 202.5f }, { 1.0f, 220.0f },
        { -2.0f, 165.0f }, { 3.0f, 220.0f }, { kNaN, 165.0f }, { kInf, 165.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (Wood::asymmetricRange (c.v, 165.0f, 185.0f, 220.0f), c.expected) << "v=" << c.v;
}

TEST (WoodHelpers, FrequencyKnobCoversEachKindsRange)
{
    struct Case { int kind; float lo, mid, hi; };
    // The knob at 0, 0.5 and 1 must land exactly on each kind's low, mid and high frequency, with
    // the other five arguments off centre to show they do not move target frequency 0.
    const Case cases[] = {
        { Wood::CongaLow, 165.0f, 185.0f, 220.0f },
        { Wood::CongaMid, 250.0f, 280.0f, 310.0f },
        { Wood::CongaHigh, 370.0f, 400.0f, 455.0f },
        { Wood::Rimshot, 330.0f, 455.0f, 660.0f },
        { Wood::Clave, 1120.0f, 2380.0f, 5400.0f },
    };
    for (const auto& c : cases)
    {
        const float knob[] = { 0.0f, 0.5f, 1.0f };
        const float expected[] = { c.lo, c.mid, c.hi };
        for (int i = 0; i < 3; ++i)
        {
            auto w = makeWood (c.kind, { knob[i], 0.3f, 0.7f, 0.2f, 0.9f, 0.4f });
            EXPECT_FLOAT_EQ (w.getTargetFrequency (0), expected[i]) << "kind " << c.kind << " knob " << knob[i];
        }
    }
}

TEST (WoodHelpers, RimshotShaperFoldsAtItsLimits)
{
    struct Case { float in; float expected; };
    // Inputs of magnitude 3.5 or more come back at 5.9325 with the opposite sign however large
    // they are; 1 maps to 0.78, and every non-finite input maps to 0.
    const Case cases[] = {
        { 3.5f, -5.9325f }, { 50.0f, -5.9325f }, { -3.5f, 5.9325f }, { -1.0e9f, 5.9325f },
        { 1.0f, 0.78f }, { 0.0f, 0.0f }, { kNaN, 0.0f }, { kInf, 0.0f }, { -kInf, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Wood::rimshotShape (c.in), c.expected, 1.0e-5f) << "in=" << c.in;
}

TEST (WoodHelpers, DecayToSilenceRadiusReaches140dBInItsTime)
{
    // The radius r must satisfy r^(seconds * 48000) = 1e-7, that is -140 dB, at a 48 kHz rate:
    // 0.25 s means 12000 samples.
    for (float seconds : { 0.001f, 0.01f, 0.25f, 4.0f })
    {
        const float r = Wood::decayToSilenceRadius (seconds);
        const double level = std::pow (static_cast<double> (r), static_cast<double> (seconds) * 48000.0);
        EXPECT_NEAR (level, 1.0e-7, 2.0e-8) << seconds;
    }
    // Decay times are limited to 0.001..4 s, and NaN takes the lower limit.
    EXPECT_EQ (Wood::decayToSilenceRadius (0.0f), Wood::decayToSilenceRadius (0.001f));
    EXPECT_EQ (Wood::decayToSilenceRadius (kNaN), Wood::decayToSilenceRadius (0.001f));
    EXPECT_EQ (Wood::decayToSilenceRadius (100.0f), Wood::decayToSilenceRadius (4.0f));
}

TEST (WoodHelpers, LcgStepAndBipolarValue)
{
    // The step is state * 1664525 + 1013904223 modulo 2^32, so state 0 yields the increment alone
    // and 0xFFFFFFFF acts as -1.
    EXPECT_EQ (Wood::lcgStep (0u), 1013904223u);
    EXPECT_EQ (Wood::lcgStep (1u), 1664525u + 1013904223u);
    EXPECT_EQ (Wood::lcgStep (0xFFFFFFFFu), 1013904223u - 1664525u); // wraps modulo 2^32

    // The bipolar value keeps the top 23 bits and maps them onto -1 up to just below 1, with the
    // midpoint at 0.
    EXPECT_EQ (Wood::lcgBipolar (0u), -1.0f);
    EXPECT_EQ (Wood::lcgBipolar (0x80000000u), 0.0f);
    EXPECT_EQ (Wood::lcgBipolar (0x000001FFu), -1.0f); // the low 9 bits are dropped
    EXPECT_LT (Wood::lcgBipolar (0xFFFFFFFFu), 1.0f);
    EXPECT_GT (Wood::lcgBipolar (0xFFFFFFFFu), 0.9999997f);
}

//==============================================================================
TEST (WoodResonator, RingsAtItsFrequencyAndDecaysInItsTime)
{
    Wood::PingedResonator r;
    // ping writes the two-sample state directly, so these y1 and y2 values pin the excitation the
    // resonator starts from.
    r.configure (1000.0f, 0.1f);
    r.ping (1.0f);
    EXPECT_FLOAT_EQ (r.y1, 1.0f);
    EXPECT_FLOAT_EQ (r.y2, -0.18f);

    int crossings = 0;
    float prev = 0.0f, early = 0.0f, late = 0.0f;
    // 4800 samples are 100 ms at 48 kHz; a 1 kHz tone crosses zero twice per period, giving about
    // 200 crossings. With a 0.1 s decay, the peak of the last 96 samples must have fallen to about
    // 1e-7 of the first.
    for (int i = 0; i < 4800; ++i)
    {
        const float y = r.process (1000.0f);
        if (i > 0 && (prev < 0.0f) != (y < 0.0f))
            ++crossings;
        prev = y;
        if (i < 96)
            early = std::max (early, std::fabs (y));
        if (i >= 4800 - 96)
            late = std::max (late, std::fabs (y));
    }
    EXPECT_NEAR (crossings, 200, 2); // 100 ms at 1 kHz
    EXPECT_NEAR (late / early, 1.0e-7, 5.0e-8);
}

TEST (WoodResonator, PingIsLimitedAndIgnoresNonFinite)
{
    Wood::PingedResonator r;
    r.configure (500.0f, 0.5f);
    // y1 is limited to 4, while y2 gains -0.18 times the limited ping each time: -0.72 for the
    // limited 10, then -0.54 more for 3.
    r.ping (10.0f);
    EXPECT_EQ (r.y1, 4.0f);
    EXPECT_FLOAT_EQ (r.y2, -0.72f);
    r.ping (3.0f); // the state stays limited
    EXPECT_EQ (r.y1, 4.0f);
    EXPECT_FLOAT_EQ (r.y2, -1.26f);
    // A NaN ping leaves both states untouched.
    r.ping (kNaN);
    EXPECT_EQ (r.y1, 4.0f);
    EXPECT_FLOAT_EQ (r.y2, -1.26f);

    // A second of input alternating between NaN and a huge value must never give a non-finite
    // output or one beyond the limit of 4.
    for (int i = 0; i < 48000; ++i)
    {
        const float y = r.process (i % 2 ? kNaN : 30000.0f);
        ASSERT_TRUE (std::isfinite (y));
        ASSERT_LE (std::fabs (y), 4.0f);
    }
}

TEST (WoodResonator, DcBlockerRemovesOffsetAndSurvivesBadInput)
{
    Wood::DcBlocker b;
    // With an empty state, the first sample passes straight through; after 0.1 s of a constant
    // 0.5, the output has decayed to near zero.
    EXPECT_EQ (b.process (0.5f, 0.995f), 0.5f);
    float y = 0.0f;
    for (int i = 0; i < 4800; ++i)
        y = b.process (0.5f, 0.995f);
    EXPECT_LT (std::fabs (y), 1.0e-4f); // the offset is gone (up to rounding at the input's scale)

    EXPECT_NEAR (b.process (kNaN, 0.995f), -0.5f, 1.0e-4f); // NaN counts as 0: minus the previous input
    for (int i = 0; i < 48000; ++i)
        y = b.process (0.0f, 0.995f);
    EXPECT_EQ (y, 0.0f); // decays and is flushed to exactly 0
    EXPECT_EQ (b.x1, 0.0f);
    EXPECT_EQ (b.y1, 0.0f);

    EXPECT_EQ (b.process (100.0f, 0.5f), 4.0f); // limited to +-4
    Wood::DcBlocker c;
    // A NaN coefficient counts as 0, so the first output is 1 and the second is 1 - 1 + 0 = 0.
    EXPECT_EQ (c.process (1.0f, kNaN), 1.0f);    // coefficient counts as 0
    EXPECT_EQ (c.process (1.0f, kNaN), 0.0f);
    EXPECT_EQ (c.process (1.0f, 5.0f), 0.0f);    // limited coefficient times a zero output
    c.y1 = 1.0f;
    // With y1 forced to 1, the output is 1 - 1 + 0.9999 * 1, which shows a coefficient of 5
    // limited to 0.9999.
    EXPECT_FLOAT_EQ (c.process (1.0f, 5.0f), 0.9999f); // coefficient limited to 0.9999
}

//==============================================================================
TEST (WoodStrike, RandomStateIsSeededAndAdvancesFourStepsPerStrikeOnePerSample)
{
    // Construction sets a fixed state. A live strike then advances it four LCG steps, and each
    // processed sample of a sounding generator advances it one more.
    Wood w = makeWood (Wood::CongaLow);
    EXPECT_EQ (w.getRandomState(), 0x574F4F44u); // "WOOD"

    std::uint32_t s = 0x574F4F44u;
    w.trigger (1.0f);
    for (int i = 0; i < 4; ++i)
        s = Wood::lcgStep (s);
    EXPECT_EQ (w.getRandomState(), s);

    for (int i = 0; i < 10; ++i)
    {
        w.process();
        s = Wood::lcgStep (s);
    }
    EXPECT_EQ (w.getRandomState(), s);

    w.trigger (0.0f); // a dead strike draws nothing
    w.process();      // and a silent generator does not advance
    EXPECT_EQ (w.getRandomState(), s);
}

TEST (WoodStrike, IdenticalSequencesRepeatExactly)
{
    for (int kind : kKinds)
    {
        // Both generators start from the same state, so three 700-sample hits in a row must
        // concatenate to identical vectors.
        Wood a = makeWood (kind), b = makeWood (kind);
        std::vector<float> ra, rb;
        for (Wood* w : { &a, &b })
        {
            auto& r = (w == &a) ? ra : rb;
            for (int hit = 0; hit < 3; ++hit)
            {
                w->trigger (1.0f);
                const auto part = render (*w, 700);
                r.insert (r.end(), part.begin(), part.end());
            }
        }
        EXPECT_EQ (ra, rb) << "kind " << kind;
    }
}

TEST (WoodStrike, SuccessiveStrikesDifferSlightly)
{
    for (int kind : kKinds)
    {
        // The first strike rings for two seconds until inactive. The second starts from a random
        // state that has moved on, so it must differ, while its peak stays within 25% of the
        // first.
        Wood w = makeWood (kind);
        w.trigger (1.0f);
        const auto first = render (w, 2400);
        render (w, 48000 * 2);
        ASSERT_FALSE (w.isActive()) << "kind " << kind;

        w.trigger (1.0f);
        const auto second = render (w, 2400);
        EXPECT_NE (first, second) << "kind " << kind;
        EXPECT_NEAR (peak (second) / peak (first), 1.0f, 0.25f) << "kind " << kind;
    }
}

TEST (WoodStrike, QuickSecondStrikeIsLouder)
{
    // A soft strike keeps the saturation out of the way, so the build-up of
    // the resonators is measured rather than the clipper's ceiling.
    for (int kind : kKinds)
    {
        Wood once = makeWood (kind), twice = makeWood (kind);
        once.trigger (0.02f);
        // The second generator is struck again after 4 samples, on top of its ringing resonators.
        // Its next 2400 samples must then carry more than twice the energy of the single strike.
        twice.trigger (0.02f);
        render (once, 4);
        render (twice, 4);
        twice.trigger (0.02f);
        const double single = energy (render (once, 2400));
        const double doubled = energy (render (twice, 2400));
        EXPECT_GT (doubled, single * 2.0) << "kind " << kind;
    }
}

TEST (WoodStrike, LevelHandling)
{
    struct Case { float level; bool sounds; };
    // Zero, negative and every non-finite level, positive infinity included, silence a ringing
    // generator at once, and the next 100 samples are exact zeros.
    const Case cases[] = { { 1.0f, true }, { 0.3f, true }, { 0.0f, false }, { -1.0f, false },
                           { kNaN, false }, { -kInf, false }, { kInf, false } };
    for (int kind : kKinds)
    {
        for (const auto& c : cases)
        {
            // A ringing generator is struck again with the level under test.
            Wood w = makeWood (kind);
            w.trigger (1.0f);
            render (w, 100);
            w.trigger (c.level);
            EXPECT_EQ (w.isActive(), c.sounds) << "kind " << kind << " level " << c.level;
            if (! c.sounds)
            {
                EXPECT_EQ (peak (render (w, 100)), 0.0f) << "kind " << kind << " level " << c.level;
            }
        }

        Wood full = makeWood (kind), over = makeWood (kind), soft = makeWood (kind);
        full.trigger (1.0f);
        // A level above 1 renders exactly like 1, so levels are limited to 1.
        over.trigger (7.5f);
        soft.trigger (0.02f);
        const auto fullOut = render (full, 2400);
        EXPECT_EQ (render (over, 2400), fullOut) << "kind " << kind;
        EXPECT_LT (peak (render (soft, 2400)), peak (fullOut)) << "kind " << kind;
    }
}

//==============================================================================
TEST (WoodReset, ClearsSoundButDoesNotReseed)
{
    for (int kind : kKinds)
    {
        Wood fresh = makeWood (kind);
        fresh.trigger (1.0f);
        const auto freshOut = render (fresh, 1200);

        Wood used = makeWood (kind);
        used.trigger (1.0f);
        render (used, 500);
        const auto stateBefore = used.getRandomState();
        // reset clears the sound but keeps the random state. A strike after it therefore differs
        // from a fresh strike, yet repeats exactly for the same history.
        used.reset();
        EXPECT_FALSE (used.isActive());
        EXPECT_EQ (used.getRandomState(), stateBefore);
        EXPECT_EQ (used.process(), 0.0f);

        used.trigger (1.0f);
        const auto afterReset = render (used, 1200);
        EXPECT_NE (afterReset, freshOut) << "kind " << kind;

        // The same history gives the same strike after a reset.
        Wood again = makeWood (kind);
        again.trigger (1.0f);
        render (again, 500);
        again.reset();
        again.trigger (1.0f);
        EXPECT_EQ (render (again, 1200), afterReset) << "kind " << kind;
    }
}

TEST (WoodKind, ChangeSilencesAndRederivesSameKindKeepsRinging)
{
    const Args args { 0.0f, 0.3f, 0.6f, 0.8f, 0.5f, 0.5f };
    Wood same = makeWood (Wood::CongaMid, args), reference = makeWood (Wood::CongaMid, args);
    same.trigger (1.0f);
    reference.trigger (1.0f);
    render (same, 300);
    render (reference, 300);
    // Setting the kind the generator already has keeps it ringing, matching the reference that was
    // never touched, while a different kind silences it.
    same.setKind (Wood::CongaMid);
    EXPECT_TRUE (same.isActive());
    EXPECT_EQ (render (same, 300), render (reference, 300));

    same.setKind (Wood::Clave);
    EXPECT_FALSE (same.isActive());
    EXPECT_EQ (same.process(), 0.0f);
    EXPECT_FLOAT_EQ (same.getTargetFrequency (0), 1120.0f); // stored frequency 0 re-applied to the clave

    // Out-of-range kinds are limited to the five kinds.
    Wood w;
    w.setKind (99);
    EXPECT_EQ (w.getKind(), Wood::Clave);
    w.setKind (-4);
    EXPECT_EQ (w.getKind(), Wood::CongaLow);
}

TEST (WoodConfigure, ArgumentsAreClampedAndNonFiniteCountsAsZero)
{
    struct Case { float given; float clamped; };
    // Each of the six slots is replaced in turn by a bad value while the others stay fixed. The
    // render must match exactly the one made with the value clamped to 0..1, with non-finite
    // values counted as 0.
    const Case cases[] = { { kNaN, 0.0f }, { kInf, 0.0f }, { -kInf, 0.0f }, { -0.5f, 0.0f }, { 3.0f, 1.0f } };
    for (int kind : kKinds)
    {
        for (const auto& c : cases)
        {
            for (int slot = 0; slot < 6; ++slot)
            {
                Args given { 0.4f, 0.6f, 0.3f, 0.7f, 0.2f, 0.8f }, clamped = given;
                given[static_cast<size_t> (slot)] = c.given;
                clamped[static_cast<size_t> (slot)] = c.clamped;
                Wood a = makeWood (kind, given), b = makeWood (kind, clamped);
                a.trigger (1.0f);
                b.trigger (1.0f);
                EXPECT_EQ (render (a, 256), render (b, 256)) << "kind " << kind << " slot " << slot << " value " << c.given;
            }
        }
    }
}

TEST (WoodOutput, StaysFiniteAndBoundedAndStopsByItself)
{
    // All arguments at 0, all at 1, and the two alternating patterns.
    const Args extremes[] = { { 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1, 1 }, { 1, 0, 1, 0, 1, 0 }, { 0, 1, 0, 1, 0, 1 } };
    for (int kind : kKinds)
    {
        for (const auto& a : extremes)
        {
            Wood w = makeWood (kind, a);
            // A fast roll, then the tail.
            ASSERT_NO_FATAL_FAILURE (renderRoll (w, 48000 * 3, 150, 12000, 1.0f, [] (Wood& g) { g.trigger (1.0f); }));
            // After the three-second roll and its tail, every kind at every corner setting must
            // have stopped by itself and must process to exact zero.
            EXPECT_FALSE (w.isActive()) << "kind " << kind << " args " << a[0] << "," << a[1];
            EXPECT_EQ (w.process(), 0.0f);
        }
    }
}
