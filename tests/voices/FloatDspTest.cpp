/*
 * Tests the scalar helpers in the dsp namespace: limiting to 0 to 1, phase wrapping, flushing tiny
 * values, the xorshift noise step, sine, soft clipping, coefficient formulas and the
 * state-variable filter. Most tests use a table of inputs with exact expected results; the
 * coefficient and filter tests compare against formulas written out in double. Non-finite inputs
 * appear in nearly every table, because the helpers must turn them into finite results.
 */
#include "FloatDsp.h"
#include "GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace brevanto::zentradrums;
using generator_test::bitsOf;
using generator_test::kInf;
using generator_test::kNaN;

namespace
{
// One input with the exact result a single-argument helper must return.
struct UnaryCase
{
    float input;
    float expected;
};
} // namespace

TEST (FloatDsp, Clamp01MapsNonFiniteToZeroAndLimits)
{
    // Non-finite values give 0, not a limit, so positive infinity gives 0 rather than 1.
    const UnaryCase cases[] = {
        { kNaN, 0.0f }, { kInf, 0.0f }, { -kInf, 0.0f }, { -0.5f, 0.0f },
        { 0.0f, 0.0f }, { 0.3f, 0.3f }, { 1.0f, 1.0f }, { 1.5f, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dsp::clamp01 (c.input), c.expected) << "input " << c.input;
}

TEST (FloatDsp, WrapKeepsTheFractionInZeroToOne)
{
    // The fraction is always taken toward negative infinity, so -0.25 gives 0.75 and -1.75 gives
    // 0.25.
    const UnaryCase cases[] = {
        { 0.0f, 0.0f },         { 0.25f, 0.25f },  { 1.25f, 0.25f }, { -0.25f, 0.75f },
        { -1.75f, 0.25f },      { 3.0f, 0.0f },    { -3.0f, 0.0f },  { 8388608.5f, 0.0f }, // 2^23 + 0.5 is 2^23
        { 16777216.0f, 0.0f },  { kNaN, 0.0f },    { kInf, 0.0f },   { -kInf, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dsp::wrap (c.input), c.expected) << "input " << c.input;

    // A tiny negative value whose exact fraction rounds up to 1 must still land in [0, 1).
    for (const float tiny : { -1.0e-9f, -1.0e-20f, -std::numeric_limits<float>::denorm_min() })
    {
        // For -1e-9, one minus a tiny amount rounds to 1.0f in float, so the result must be forced
        // back below 1.
        const float w = dsp::wrap (tiny);
        EXPECT_GE (w, 0.0f);
        EXPECT_LT (w, 1.0f);
    }
}

TEST (FloatDsp, FlushZeroesTinyAndNonFiniteValues)
{
    // 5e-11 and 1e-38 become 0 while 1e-10 and -2e-10 pass unchanged, so the cut lies between
    // those magnitudes.
    const UnaryCase cases[] = {
        { 5.0e-11f, 0.0f }, { -5.0e-11f, 0.0f }, { 1.0e-38f, 0.0f }, { kNaN, 0.0f }, { kInf, 0.0f },
        { -kInf, 0.0f },    { 1.0e-10f, 1.0e-10f }, { -2.0e-10f, -2.0e-10f }, { 0.5f, 0.5f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dsp::flush (c.input), c.expected) << "input " << c.input;
}

// The branching flush sits on the generators' sample-to-sample chains, where
// it must leave exactly the bits flush() leaves, signed zeros included.
TEST (FloatDsp, FlushByBranchGivesTheBitsOfFlush)
{
    // Both signs of zero, values around 1e-10, the smallest subnormal and the float extremes come
    // before the random patterns.
    std::vector<float> values = { 0.0f, -0.0f, 1.0e-10f, -1.0e-10f, 9.9999994e-11f, -9.9999994e-11f, 1.0e-45f,
                                  -1.0e-45f, FLT_MIN, FLT_MAX, -FLT_MAX, kInf, -kInf, kNaN, -kNaN, 0.5f, -3.0f };
    std::uint32_t s = 99u;
    for (int i = 0; i < 100000; ++i)
    {
        // A linear congruential step, so the 100000 extra patterns are the same on every run and
        // include NaNs and subnormals.
        s = s * 1664525u + 1013904223u;
        values.push_back (generator_test::floatOfBits (s));
    }
    for (const float v : values)
        ASSERT_EQ (bitsOf (dsp::flushByBranch (v)), bitsOf (dsp::flush (v))) << v << " (bits " << std::hex << bitsOf (v) << ")";

    // A tiny value and a NaN must both become +0 bits; ordinary values must stay as they were.
    dsp::SvfState state { 5.0e-11f, kNaN };
    dsp::flushSvfByBranch (state);
    EXPECT_EQ (bitsOf (state.ic1), 0u);
    EXPECT_EQ (bitsOf (state.ic2), 0u);
    state = { -0.25f, 3.0f };
    dsp::flushSvfByBranch (state);
    EXPECT_EQ (state.ic1, -0.25f);
    EXPECT_EQ (state.ic2, 3.0f);
}

TEST (FloatDsp, XorshiftIsTheUnsigned13_17_5Step)
{
    struct Case
    {
        std::uint32_t state, next;
    };
    // Worked example for state 1: 1 ^ (1 << 13) is 0x2001, the right shift by 17 adds nothing, and
    // 0x2001 ^ 0x40020 gives 0x42021; state 0 stays 0.
    const Case cases[] = {
        { 1u, 0x00042021u },
        { 0x80000000u, 0x80084000u }, // high bits shift out, right shift is logical
        { 0x4447502Bu, 0x660E864Au },
        { 0u, 0u },
    };
    for (const auto& c : cases)
    {
        std::uint32_t s = c.state;
        EXPECT_EQ (dsp::xorshift (s), c.next);
        EXPECT_EQ (s, c.next) << "the state is advanced in place";
    }
}

TEST (FloatDsp, BipolarUsesTheTop24Bits)
{
    struct Case
    {
        std::uint32_t state;
        float expected;
    };
    // The top 24 bits times 2^-23 minus 1: 0x80000000 gives 0x800000 * 2^-23 - 1 = 0, and the low
    // 8 bits never count.
    const Case cases[] = {
        { 0u, -1.0f },
        { 0xFFu, -1.0f },                      // the low 8 bits are ignored
        { 0x80000000u, 0.0f },
        { 0xFFFFFFFFu, 1.0f - 1.1920929e-7f }, // largest value stays below 1
        { 0x00000100u, -1.0f + 1.1920929e-7f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dsp::bipolar (c.state), c.expected) << std::hex << c.state;
}

TEST (FloatDsp, SineTakesPhaseInCycles)
{
    // One unit of phase is one full cycle, so 0.25 gives 1 and whole cycles added or removed
    // change nothing; NaN gives 0.
    const UnaryCase cases[] = {
        { 0.0f, 0.0f },  { 0.25f, 1.0f }, { 0.75f, -1.0f }, { 1.25f, 1.0f },
        { -0.75f, 1.0f }, { 7.75f, -1.0f }, { kNaN, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (dsp::sine (c.input), c.expected, 1.0e-6f) << "phase " << c.input;
    EXPECT_NEAR (dsp::sine (0.125f), std::sqrt (0.5f), 1.0e-6f);
}

TEST (FloatDsp, SoftClipSaturatesOutsidePlusMinusEight)
{
    // Within plus or minus 8 the result equals tanh exactly; beyond, it is a fixed 0.99999976 with
    // the input's sign, and non-finite inputs give 0.
    const UnaryCase cases[] = {
        { kNaN, 0.0f },          { kInf, 0.0f },         { -kInf, 0.0f },
        { -9.0f, -0.99999976f }, { 9.0f, 0.99999976f },  { 1.0e30f, 0.99999976f },
        { 0.0f, 0.0f },          { 0.5f, std::tanh (0.5f) }, { -2.0f, std::tanh (-2.0f) },
        { 8.0f, std::tanh (8.0f) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dsp::softClip (c.input), c.expected) << "input " << c.input;
}

TEST (FloatDsp, OnePoleCoefficientLimitsTheCutoff)
{
    // The reference is 1 - exp(-2 pi hz / 48000) computed in double.
    auto reference = [] (double hz) { return 1.0 - std::exp (-2.0 * 3.14159265358979323846 * hz / 48000.0); };
    const struct
    {
        float hz;
        double effectiveHz;
    } cases[] = {
        { 1000.0f, 1000.0 }, { 20.0f, 20.0 },     { 18000.0f, 18000.0 }, { 5.0f, 20.0 },   { -100.0f, 20.0 },
        { kNaN, 20.0 },      { -kInf, 20.0 },     { kInf, 20.0 },        { 30000.0f, 18000.0 },
    };
    // Cutoff is held between 20 and 18000 Hz; NaN and both infinities give 20, while finite 30000
    // gives 18000.
    for (const auto& c : cases)
        EXPECT_NEAR (dsp::onePoleCoefficient (c.hz), reference (c.effectiveHz), 2.0e-6) << "hz " << c.hz;
}

TEST (FloatDsp, EnvelopeCoefficientIsAnExponentialTimeConstant)
{
    const struct
    {
        float seconds;
        double effective;
    } cases[] = {
        { 0.1f, 0.1 }, { 0.0005f, 0.0005 }, { 4.0f, 4.0 }, { 0.0f, 0.0005 },
        { -1.0f, 0.0005 }, { kNaN, 0.0005 }, { 10.0f, 4.0 },
    };
    for (const auto& c : cases)
    {
        const float coefficient = dsp::envelopeCoefficient (c.seconds);
        // The coefficient is exp(-1 / (seconds * 48000)), with seconds held between 0.0005 and 4
        // and zero, negative or NaN giving 0.0005.
        EXPECT_NEAR (coefficient, std::exp (-1.0 / (c.effective * 48000.0)), 1.0e-6) << "seconds " << c.seconds;
    }

    // After one time constant of samples the level has fallen to 1/e.
    const float c = dsp::envelopeCoefficient (0.05f);
    float level = 1.0f;
    for (int i = 0; i < 2400; ++i)
        level *= c;
    EXPECT_NEAR (level, std::exp (-1.0f), 1.0e-4f);
}

namespace
{
// One filter step from a cleared state with input 1, written out in double
// from g and k.
struct SvfFirstStep
{
    double band, high, ic1, ic2;
};

// Band is g / (1 + g(g + k)) and low is g times band; both stored states are twice the matching
// output.
SvfFirstStep firstStep (double g, double k)
{
    const double bp = g / (1.0 + g * (g + k));
    const double lp = g * bp;
    return { bp, 1.0 - k * bp - lp, 2.0 * bp, 2.0 * lp };
}
} // namespace

TEST (FloatDsp, SvfFirstStepFollowsGAndKLimits)
{
    const struct
    {
        float cutoff, q;
        double g, k;
    } cases[] = {
        { 1000.0f, 2.0f, std::tan (3.14159265358979 * 1000.0 / 48000.0), 0.5 },
        { kNaN, kNaN, 0.0013089977, 2.857143 },
        { 5.0f, 0.1f, 0.0013089977, 2.857143 },
        { 30000.0f, 100.0f, 2.4142137, 0.125 },
        { kInf, -kInf, 0.0013089977, 2.857143 },
        { 18000.0f, 8.0f, 2.4142137, 0.125 },
    };
    for (const auto& c : cases)
    {
        const auto expected = firstStep (c.g, c.k);

        dsp::SvfState bandState;
        EXPECT_NEAR (dsp::processSvfBand (bandState, 1.0f, c.cutoff, c.q), expected.band, 2.0e-6)
            << "cutoff " << c.cutoff << " q " << c.q;
        EXPECT_NEAR (bandState.ic1, expected.ic1, 4.0e-6);
        EXPECT_NEAR (bandState.ic2, expected.ic2, 4.0e-6);

        dsp::SvfState highState;
        EXPECT_NEAR (dsp::processSvfHigh (highState, 1.0f, c.cutoff, c.q), expected.high, 2.0e-6)
            << "cutoff " << c.cutoff << " q " << c.q;
        // The band and high outputs share one update, so their states must match to the bit.
        EXPECT_EQ (highState.ic1, bandState.ic1);
        EXPECT_EQ (highState.ic2, bandState.ic2);
    }
}

TEST (FloatDsp, SvfTreatsNonFiniteInputAsZero)
{
    // A non-finite input must leave the same output and state as an input of 0.
    for (const float bad : { kNaN, kInf, -kInf })
    {
        dsp::SvfState a { 0.3f, -0.2f };
        dsp::SvfState b = a;
        EXPECT_EQ (dsp::processSvfBand (a, bad, 2000.0f, 1.0f), dsp::processSvfBand (b, 0.0f, 2000.0f, 1.0f));
        EXPECT_EQ (a.ic1, b.ic1);
        EXPECT_EQ (a.ic2, b.ic2);

        dsp::SvfState c { 0.3f, -0.2f };
        dsp::SvfState d = c;
        const float hc = dsp::processSvfHigh (c, bad, 2000.0f, 1.0f);
        EXPECT_TRUE (std::isfinite (hc));
        EXPECT_EQ (hc, dsp::processSvfHigh (d, 0.0f, 2000.0f, 1.0f));
        EXPECT_EQ (c.ic1, d.ic1);
    }
}

TEST (FloatDsp, SvfReturnsZeroForNonFiniteOutputButKeepsItsState)
{
    // An infinite stored state makes the output non-finite, which is returned as 0, but the state
    // is left infinite.
    dsp::SvfState band { kInf, 0.0f };
    EXPECT_EQ (dsp::processSvfBand (band, 0.5f, 1000.0f, 1.0f), 0.0f);
    EXPECT_FALSE (std::isfinite (band.ic1));

    dsp::SvfState high { 0.0f, kInf };
    EXPECT_EQ (dsp::processSvfHigh (high, 0.5f, 1000.0f, 1.0f), 0.0f);
    EXPECT_FALSE (std::isfinite (high.ic2));
}

namespace
{
// Peak of the last second of a 2-second sine at hz through the filter.
float steadyPeak (bool band, float hz, float cutoff, float q)
{
    dsp::SvfState s;
    float peak = 0.0f;
    // Two seconds at 48000 samples per second; only the second half counts, so the start-up
    // transient is skipped.
    for (int i = 0; i < 96000; ++i)
    {
        const float in = std::sin (2.0f * dsp::kPi * hz * static_cast<float> (i) / 48000.0f);
        const float out = band ? dsp::processSvfBand (s, in, cutoff, q) : dsp::processSvfHigh (s, in, cutoff, q);
        if (i >= 48000)
            peak = std::max (peak, std::fabs (out));
    }
    return peak;
}
} // namespace

TEST (FloatDsp, SvfResponsesHaveTheExpectedShape)
{
    // Band-pass: gain q at the centre, small far away; high-pass: passes above, blocks below.
    EXPECT_NEAR (steadyPeak (true, 1000.0f, 1000.0f, 2.0f), 2.0f, 0.02f);
    EXPECT_NEAR (steadyPeak (true, 1000.0f, 1000.0f, 0.5f), 0.5f, 0.01f);
    EXPECT_LT (steadyPeak (true, 50.0f, 4000.0f, 4.0f), 0.06f);
    EXPECT_NEAR (steadyPeak (false, 10000.0f, 500.0f, 0.707f), 1.0f, 0.01f);
    EXPECT_LT (steadyPeak (false, 50.0f, 2000.0f, 0.707f), 0.01f);
}
