/*
 * Checks the cowbell voice. configure maps the six clamped arguments to a base frequency, a ratio
 * for the second oscillator and three pulse widths. trigger, given a usable level, raises the
 * envelopes and draws per-note variations from a random state that reset keeps. The tests inspect
 * these values through getters and check the rendered sound: they find its dominant frequency with
 * a Goertzel search and check restrikes, invalid levels, reset, clamping and bounded output.
 */
#include "CowbellVoice.h"
#include "GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace brevanto::zentradrums;
using namespace generator_test;

namespace
{
using Args = SixArguments;

// A full-level trigger, in the form the support helpers take as a strike callback.
void strike (BrevantoCowbellVoice& v)
{
    v.trigger (1.0f);
}

// Power of x at one frequency (Goertzel).
double powerAt (const float* x, int n, double hz)
{
    // The Goertzel recurrence with coefficient 2cos(w) leaves the squared magnitude at hz in the
    // last two states. Its resolution is about 48000 / n Hz.
    const double c = 2.0 * std::cos (2.0 * M_PI * hz / 48000.0);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

double strongestFrequency (const float* x, int n, double lo, double hi)
{
    double best = -1.0, bestHz = lo;
    // First a coarse 4 Hz scan, then a 0.5 Hz scan within ±4 Hz of the coarse peak. best carries
    // over between the scans, so the refined answer only replaces a stronger value.
    for (double hz = lo; hz <= hi; hz += 4.0)
    {
        const double p = powerAt (x, n, hz);
        if (p > best)
        {
            best = p;
            bestHz = hz;
        }
    }
    for (double hz = bestHz - 4.0; hz <= bestHz + 4.0; hz += 0.5)
    {
        const double p = powerAt (x, n, hz);
        if (p > best)
        {
            best = p;
            bestHz = hz;
        }
    }
    return bestHz;
}
} // namespace

TEST (CowbellVoice, FrequencyRangeAndSecondRatio)
{
    struct Case { float f, b, base, ratio; };
    // The base frequency runs from 335 Hz at f = 0 to 980 Hz at f = 1, following 335 + 645 ×
    // f^1.12. The ratio equals 1.315 + 0.405 × b at both ends, but it sits 0.05 higher at b = 0.25
    // and 0.05 lower at b = 0.75.
    const Case cases[] = {
        { 0.0f, 0.0f, 335.0f, 1.315f },
        { 1.0f, 1.0f, 980.0f, 1.72f },
        { 0.5f, 0.25f, 335.0f + 645.0f * std::pow (0.5f, 1.12f), 1.315f + 0.405f * 0.25f + 0.05f },
        { 0.0f, 0.75f, 335.0f, 1.315f + 0.405f * 0.75f - 0.05f },
    };
    for (const auto& c : cases)
    {
        BrevantoCowbellVoice v;
        configure (v, { c.f, c.b, 0.5f, 0.5f, 0.5f, 0.5f });
        EXPECT_NEAR (v.getBaseFrequency(), c.base, 1.0e-3f) << "f " << c.f;
        EXPECT_NEAR (v.getSecondRatio(), c.ratio, 1.0e-6f) << "b " << c.b;
        // The oscillators advance in cycles per sample.
        EXPECT_NEAR (v.getOscillatorIncrement (0), c.base / 48000.0f, 1.0e-7f);
        EXPECT_NEAR (v.getOscillatorIncrement (1), c.ratio * c.base / 48000.0f, 1.0e-6f);
    }
}

TEST (CowbellVoice, LongTailSoundsAtTheLowestMode)
{
    // After the strike and the core have died away, the long ring of the
    // lowest mode (0.64 of the base frequency) dominates.
    for (float f : { 0.0f, 0.5f, 1.0f })
    {
        BrevantoCowbellVoice v;
        configure (v, { f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f });
        v.trigger (1.0f);
        // The analysis skips 0.3 s and then reads 0.25 s, giving roughly 4 Hz bins. At f = 0 the
        // target is 0.64 × 335 = 214.4 Hz, with a tolerance of about 3.2 Hz.
        const int skip = 14400, n = 12000;
        const auto x = render (v, skip + n);
        ASSERT_TRUE (v.isActive());
        const double expected = 0.64 * v.getBaseFrequency();
        const double found = strongestFrequency (x.data() + skip, n, 100.0, 4000.0);
        EXPECT_NEAR (found, expected, 0.015 * expected) << "f " << f;
    }
}

TEST (CowbellVoice, PulseWidthsStayInRange)
{
    BrevantoCowbellVoice v;
    struct Case { float b, widths[3]; };
    // At both ends each oscillator's width is 0.035 below the one before, and going from b = 0 to
    // b = 1 raises all three by 0.09.
    for (const Case c : { Case { 0.0f, { 0.44f, 0.405f, 0.37f } }, Case { 1.0f, { 0.53f, 0.495f, 0.46f } } })
    {
        configure (v, { 0.5f, c.b, 0.5f, 0.5f, 0.5f, 0.5f });
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR (v.getOscillatorPulseWidth (k), c.widths[k], 1.0e-6f) << "b " << c.b << " k " << k;
    }
    // A sweep of 21 steps checks that every width stays within 0.32 to 0.62 between the two ends
    // too.
    for (int i = 0; i <= 20; ++i)
    {
        const float b = static_cast<float> (i) / 20.0f;
        configure (v, { 0.5f, b, 0.5f, 0.5f, 0.5f, 0.5f });
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_GE (v.getOscillatorPulseWidth (k), 0.32f) << "b " << b << " k " << k;
            EXPECT_LE (v.getOscillatorPulseWidth (k), 0.62f) << "b " << b << " k " << k;
        }
    }
}

TEST (CowbellVoice, ConfigureClampsEveryArgument)
{
    expectArgumentsStoredClamped<BrevantoCowbellVoice> (strike);
}

TEST (CowbellVoice, InvalidStrikeLevelLeavesARingingCowbellUntouched)
{
    for (float level : { 0.0f, -0.0f, -1.0f, kNaN, kInf, -kInf })
    {
        BrevantoCowbellVoice idle;
        idle.trigger (level);
        EXPECT_FALSE (idle.isActive()) << level;
        // The random state stays at its seed, so a rejected level draws no variations.
        EXPECT_EQ (idle.getRandomState(), BrevantoCowbellVoice::kSeed);

        BrevantoCowbellVoice a, b;
        a.trigger (1.0f);
        b.trigger (1.0f);
        render (a, 400);
        render (b, 400);
        a.trigger (level);
        // sameBits compares bit for bit, so even a tiny change from the rejected strike would
        // fail.
        EXPECT_TRUE (sameBits (render (a, 3000), render (b, 3000))) << level;
    }
}

TEST (CowbellVoice, RestrikeNeverLowersAnEnvelope)
{
    for (float level : { 0.02f, 0.5f, 1.0f })
    {
        BrevantoCowbellVoice v;
        v.trigger (1.0f);
        render (v, 50);
        float before[BrevantoCowbellVoice::numEnvelopes];
        for (int i = 0; i < BrevantoCowbellVoice::numEnvelopes; ++i)
            before[i] = v.getEnvelope (i);
        // Even a quiet 0.02 restrike must leave each envelope at least where it was.
        v.trigger (level);
        for (int i = 0; i < BrevantoCowbellVoice::numEnvelopes; ++i)
            EXPECT_GE (v.getEnvelope (i), before[i]) << "envelope " << i << " level " << level;
    }
}

TEST (CowbellVoice, ResetClearsTheNoteButContinuesTheRandomSequence)
{
    // A twin that plays the same note but is never reset, and a fresh one.
    BrevantoCowbellVoice fresh, twin;
    fresh.trigger (1.0f);
    twin.trigger (1.0f);
    render (twin, 500);
    // The twin's second trigger draws the second set of variations, which is where v's random
    // sequence stands after its reset.
    twin.trigger (1.0f);

    BrevantoCowbellVoice v;
    v.trigger (1.0f);
    render (v, 500);
    const auto stateBeforeReset = v.getRandomState();
    v.reset();
    EXPECT_FALSE (v.isActive());
    for (int i = 0; i < BrevantoCowbellVoice::numEnvelopes; ++i)
        EXPECT_EQ (v.getEnvelope (i), 0.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (v.getMode (i).y1, 0.0f);
    EXPECT_EQ (v.getVariations().spread, 0.0f);
    // reset clears the sound and the variations but keeps the random state where it was.
    EXPECT_EQ (v.getRandomState(), stateBeforeReset);

    v.trigger (1.0f);
    // A reset cowbell does not repeat the first note's variations; it matches the twin's second
    // draw instead.
    EXPECT_NE (v.getVariations().spread, fresh.getVariations().spread);
    EXPECT_EQ (v.getVariations().spread, twin.getVariations().spread);
    EXPECT_EQ (v.getVariations().decay, twin.getVariations().decay);
}

TEST (CowbellVoice, OutputStaysWithinLimitsAndStops)
{
    const Args cases[] = {
        { 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1, 1 }, { 0.5f, 0.42f, 1, 0.5f, 1, 1 }, { 1, 0.8f, 0, 0, 1, 0 },
    };
    for (const auto& args : cases)
    {
        BrevantoCowbellVoice v;
        configure (v, args);
        float loudest = 0.0f;
        ASSERT_NO_FATAL_FAILURE (renderRoll (v, 48000, 71, 24000, 0.98f, strike, &loudest));
        // A set of arguments that gives a near-silent roll fails here, not only one that
        // overshoots.
        EXPECT_GT (loudest, 0.05f) << "silent for argument set starting " << args[0];
    }

    BrevantoCowbellVoice v;
    configure (v, { 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f });
    // With these settings one strike must end within a second, after which output is exactly 0.
    v.trigger (1.0f);
    runUntilStopped (v, 48000);
    EXPECT_FALSE (v.isActive());
    EXPECT_EQ (v.process(), 0.0f);
}
