/*
 * Tests the legacy cymbal voice through its public accessors and static helpers: the bell and ping
 * terms, base and mode frequencies, argument clamping, strike handling, reset and the random
 * sequence, output limits, and the metal output stage and noise functions. Most tests configure a
 * voice with six arguments in 0..1, strike it with trigger(), render samples with the shared
 * helpers, and then compare accessor values or whole sample runs bit for bit. Twin voices that get
 * the same strikes serve as references, so any hidden state that a call changes shows up as
 * differing output.
 */
#include "LegacyCymbalVoice.h"
#include "GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace brevanto::zentradrums;
using namespace generator_test;

namespace
{
using Args = SixArguments;

// Strikes at full level. It is passed as the Strike callback to renderRoll and
// expectArgumentsStoredClamped.
void strike (BrevantoLegacyCymbalVoice& v)
{
    v.trigger (1.0f);
}

// Copies every envelope level into an array, so a test can compare all of them before and after a
// call in one step.
std::array<float, BrevantoLegacyCymbalVoice::numEnvelopes> envelopes (const BrevantoLegacyCymbalVoice& v)
{
    std::array<float, BrevantoLegacyCymbalVoice::numEnvelopes> e {};
    for (int i = 0; i < BrevantoLegacyCymbalVoice::numEnvelopes; ++i)
        e[static_cast<size_t> (i)] = v.getEnvelope (i);
    return e;
}
} // namespace

TEST (LegacyCymbalVoice, BellPeaksAtTheMiddleOfTheSecondKnobAndFallsBackToPing)
{
    BrevantoLegacyCymbalVoice v;

    // Bell term around b = 0.52 (ping is small or 0 there): largest at 0.52,
    // shaped below 0.68, a plain fall-off above.
    struct BellCase { float b, bell; };
    // Expected bell values for b near 0.52, with every other argument at 0. The value at 0.52 is
    // the largest, and the sweep at the end of this test checks that no b in 0..1 goes above it.
    for (const BellCase c : { BellCase { 0.52f, 0.818752f }, BellCase { 0.4f, 0.343620f }, BellCase { 0.6f, 0.705717f },
                              BellCase { 0.75f, 0.264f } })
    {
        // Only b is set here. With ping small or zero at these settings, getBell() shows the bell
        // term almost alone.
        configure (v, { 0.0f, c.b, 0.0f, 0.0f, 0.0f, 0.0f });
        EXPECT_NEAR (v.getBell(), c.bell, 2.0e-6f) << "b " << c.b;
    }

    // 0.3125 or more away from 0.52 the bell term is gone and bell = 0.42 ping.
    struct Case { float f, b, t; };
    // Each b here lies at least 0.3125 from 0.52: 0.2 is 0.32 below it, and 0.84 is 0.32 above it.
    // So getBell() must equal 0.42 times getPing() whatever f and t are.
    for (const Case c : { Case { 0.0f, 0.0f, 0.0f }, Case { 0.5f, 0.2f, 1.0f }, Case { 0.0f, 0.84f, 0.0f },
                          Case { 1.0f, 0.9f, 0.5f }, Case { 1.0f, 1.0f, 1.0f } })
    {
        configure (v, { c.f, c.b, c.t, 0.5f, 0.5f, 0.5f });
        EXPECT_FLOAT_EQ (v.getBell(), 0.42f * v.getPing()) << "f " << c.f << " b " << c.b << " t " << c.t;
    }
    configure (v, { 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f });
    // If ping were near zero, the equality above would hold trivially as 0 = 0.
    EXPECT_GT (v.getPing(), 0.5f); // the fallback above is not vacuous

    // Nowhere is the bell larger than at 0.52.
    for (float f : { 0.0f, 1.0f })
        for (float t : { 0.0f, 1.0f })
            for (int i = 0; i <= 200; ++i)
            {
                // Sweeps b from 0 to 1 in steps of 0.005 at each of the four corners of f and t.
                configure (v, { f, static_cast<float> (i) / 200.0f, t, 0.5f, 0.5f, 0.5f });
                EXPECT_LE (v.getBell(), 0.818752f + 2.0e-6f) << "b " << i / 200.0;
            }
}

TEST (LegacyCymbalVoice, BaseFrequencyAndModeTuning)
{
    struct Case { Args args; float base; };
    // Worked case: f = 1 with b and t at 0 gives 265 + 665 + 0.55 x 0.35 x 360 = 999.3 Hz. With b
    // and t at 1, the last term reaches the full 360 Hz.
    const Case cases[] = {
        { { 0, 0, 0, 0, 0, 0 }, 265.0f },
        { { 1, 0, 0, 0, 0, 0 }, 265.0f + 665.0f + 0.55f * 0.35f * 360.0f },
        { { 1, 1, 1, 0, 0, 0 }, 265.0f + 665.0f + 360.0f },
        { { 0.62f, 1, 1, 1, 1, 1 }, 265.0f + 665.0f * std::pow (0.62f, 1.18f) }, // sF is 0 at the edge
    };
    for (const auto& c : cases)
    {
        BrevantoLegacyCymbalVoice v;
        configure (v, c.args);
        EXPECT_NEAR (v.getBaseFrequency(), c.base, 1.0e-3f) << "f " << c.args[0];
    }

    // All arguments 0, no strike yet: mode i sits at 265 (1 + 0.93 (ratio_i - 1)) Hz.
    const float ratios[8] = { 1.0f, 1.347f, 1.814f, 2.392f, 3.173f, 4.091f, 5.367f, 7.021f };
    BrevantoLegacyCymbalVoice v;
    configure (v, { 0, 0, 0, 0, 0, 0 });
    // For example, mode 1 with ratio 1.347 sits at 265 x (1 + 0.93 x 0.347) ≈ 350.5 Hz.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (v.getMode (i).frequency, 265.0f * (1.0f + 0.93f * (ratios[i] - 1.0f)), 2.0e-3f) << "mode " << i;

    // The cluster runs in cycles per sample: the first oscillator of that
    // setting is 2.071 x 0.82 x 265 Hz.
    EXPECT_NEAR (v.getClusterIncrement (0), 2.071f * 0.82f * 265.0f / 48000.0f, 1.0e-7f);
}

TEST (LegacyCymbalVoice, ConfigureClampsEveryArgument)
{
    // Runs the shared three-case check. The stored arguments must become the clamped values, and
    // the struck sound must match, bit for bit, a voice configured with those values.
    expectArgumentsStoredClamped<BrevantoLegacyCymbalVoice> (strike);
}

TEST (LegacyCymbalVoice, InvalidStrikeLevelChangesNothing)
{
    // Zero, negative and non-finite levels all count as invalid. -0.0f is included because it
    // compares equal to 0.
    for (float level : { 0.0f, -0.0f, -0.5f, kNaN, kInf, -kInf })
    {
        BrevantoLegacyCymbalVoice idle;
        // The random state must not advance either. If it did, the next real strike would draw
        // different variations.
        const auto seed = idle.getRandomState();
        idle.trigger (level);
        EXPECT_FALSE (idle.isActive()) << level;
        EXPECT_EQ (idle.getRandomState(), seed) << level;
        EXPECT_EQ (idle.process(), 0.0f);

        // While ringing: bit-identical to a cymbal that never saw the strike.
        BrevantoLegacyCymbalVoice a, b;
        // a and b ring identically for 300 samples. The invalid strike goes only to a, so any
        // change it made would show in the 3000 samples that follow.
        a.trigger (1.0f);
        b.trigger (1.0f);
        render (a, 300);
        render (b, 300);
        a.trigger (level);
        EXPECT_TRUE (sameBits (render (a, 3000), render (b, 3000))) << level;
    }
}

TEST (LegacyCymbalVoice, RestrikeNeverLowersAnEnvelope)
{
    struct Case { int delay; float level; };
    // Delays run from an immediate restrike to almost a second, with soft and full levels. This
    // covers a loud voice hit softly and a nearly faded one hit hard.
    const Case cases[] = { { 1, 0.01f }, { 1, 1.0f }, { 200, 0.2f }, { 5000, 0.05f }, { 5000, 1.0f }, { 40000, 0.5f } };
    bool anyRaised = false;
    for (const auto& c : cases)
    {
        BrevantoLegacyCymbalVoice v;
        configure (v, { 0.4f, 0.6f, 0.7f, 0.5f, 0.3f, 0.6f });
        v.trigger (1.0f);
        render (v, c.delay);
        const auto before = envelopes (v);
        v.trigger (c.level);
        const auto after = envelopes (v);
        for (size_t i = 0; i < before.size(); ++i)
        {
            EXPECT_GE (after[i], before[i]) << "envelope " << i << " delay " << c.delay << " level " << c.level;
            anyRaised = anyRaised || after[i] > before[i];
        }
        EXPECT_TRUE (v.isActive());
    }
    // Guards against a trigger that changes nothing, which would otherwise pass the per-envelope
    // check.
    EXPECT_TRUE (anyRaised);
}

TEST (LegacyCymbalVoice, ResetClearsTheNoteButContinuesTheRandomSequence)
{
    // A twin that plays the same note but is never reset, and a fresh one.
    BrevantoLegacyCymbalVoice fresh, twin;
    // twin strikes again after 500 samples, at the same point in the random sequence where v
    // strikes after its reset.
    fresh.trigger (1.0f);
    twin.trigger (1.0f);
    render (twin, 500);
    twin.trigger (1.0f);

    BrevantoLegacyCymbalVoice v;
    configure (v, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f });
    v.trigger (1.0f);
    render (v, 500);
    const auto stateBeforeReset = v.getRandomState();
    // reset() must clear envelopes, mode states and variations, but keep the arguments and the
    // random state.
    v.reset();
    EXPECT_FALSE (v.isActive());
    EXPECT_EQ (v.getVariations().pitch, 0.0f);
    for (int i = 0; i < BrevantoLegacyCymbalVoice::numEnvelopes; ++i)
        EXPECT_EQ (v.getEnvelope (i), 0.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (v.getMode (i).y1, 0.0f);
    EXPECT_EQ (v.getRandomState(), stateBeforeReset);
    EXPECT_EQ (v.getArgument (3), 0.5f);

    v.trigger (1.0f);
    // The pitch differs from the first strike of a fresh voice and equals the second strike of the
    // twin, so the sequence carried on from where it stood.
    EXPECT_NE (v.getVariations().pitch, fresh.getVariations().pitch);
    EXPECT_EQ (v.getVariations().pitch, twin.getVariations().pitch);
    EXPECT_EQ (v.getVariations().tilt, twin.getVariations().tilt);
}

TEST (LegacyCymbalVoice, ConfigureWhileRingingRetunesWithoutTouchingTheNote)
{
    BrevantoLegacyCymbalVoice v;
    v.trigger (1.0f);
    render (v, 100);
    const auto env = envelopes (v);
    const float y1 = v.getMode (2).y1;
    const float hz = v.getMode (2).frequency;
    // Raising f from the default retunes the modes at once, while the envelopes and filter state
    // stay as they were.
    configure (v, { 0.9f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f });
    EXPECT_EQ (envelopes (v), env);
    EXPECT_EQ (v.getMode (2).y1, y1);
    EXPECT_GT (v.getMode (2).frequency, hz * 1.2f);
}

TEST (LegacyCymbalVoice, OutputStaysWithinLimitsAndStops)
{
    const Args cases[] = {
        { 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1, 1 }, { 0.5f, 0.52f, 1, 0.3f, 1, 1 }, { 0, 0.7f, 1, 0, 1, 0 },
    };
    for (const auto& args : cases)
    {
        BrevantoLegacyCymbalVoice v;
        configure (v, args);
        // Each case strikes every 97 samples for the first half second, and every sample must be
        // finite and within 0.98. The loudest sample must still exceed 0.05, so the limit check is
        // not passed by silence.
        float loudest = 0.0f;
        // A roll of strikes builds up the modes as far as it can.
        ASSERT_NO_FATAL_FAILURE (renderRoll (v, 48000, 97, 24000, 0.98f, strike, &loudest));
        EXPECT_GT (loudest, 0.05f) << "silent for argument set starting " << args[0];
    }

    // Short decay: the cymbal stops itself and then stays silent.
    BrevantoLegacyCymbalVoice v;
    // The last three arguments at 0 should give a short decay, and the voice must fall idle within
    // two seconds.
    configure (v, { 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f });
    v.trigger (1.0f);
    runUntilStopped (v, 96000);
    EXPECT_FALSE (v.isActive());
    EXPECT_EQ (v.process(), 0.0f);
}

TEST (LegacyCymbalVoice, MetalHelpers)
{
    // 60 dB over the time, limited to 1 ms..8 s.
    EXPECT_NEAR (std::pow (BrevantoLegacyCymbalVoice::decayCoefficient (0.5f), 24000.0f), 0.001f, 1.0e-5f);
    // 0.5 s is 24000 samples, and the coefficient raised to that power gives 0.001, a 60 dB fall.
    // NaN maps to the 1 ms floor, and 20 s maps to the 8 s ceiling.
    EXPECT_EQ (BrevantoLegacyCymbalVoice::decayCoefficient (kNaN), BrevantoLegacyCymbalVoice::decayCoefficient (0.001f));
    EXPECT_EQ (BrevantoLegacyCymbalVoice::decayCoefficient (20.0f), BrevantoLegacyCymbalVoice::decayCoefficient (8.0f));

    // NaN and negative cutoffs give the same coefficient as 10 Hz, and anything above 22000 Hz is
    // held there. 1000 Hz gives 1 - exp(-2π x 1000 / 48000) ≈ 0.123.
    EXPECT_EQ (BrevantoLegacyCymbalVoice::onePoleCoefficient (kNaN), BrevantoLegacyCymbalVoice::onePoleCoefficient (10.0f));
    EXPECT_EQ (BrevantoLegacyCymbalVoice::onePoleCoefficient (-5.0f), BrevantoLegacyCymbalVoice::onePoleCoefficient (10.0f));
    EXPECT_EQ (BrevantoLegacyCymbalVoice::onePoleCoefficient (1.0e6f), BrevantoLegacyCymbalVoice::onePoleCoefficient (22000.0f));
    EXPECT_NEAR (BrevantoLegacyCymbalVoice::onePoleCoefficient (1000.0f), 1.0f - std::exp (-2.0 * M_PI * 1000.0 / 48000.0), 1.0e-6);

    struct Case { float e0, e1, x, expected; };
    // In the first case, x = 0.8 lies halfway between 0.6 and 1 and smoothstep gives 0.5. Below e0
    // gives 0, above e1 gives 1, and NaN or an infinite x gives 0. With e0 = e1 = 1, x = 1 gives 0
    // while 1.1 gives 1.
    const Case cases[] = {
        { 0.6f, 1.0f, 0.8f, 0.5f }, { 0.6f, 1.0f, 0.2f, 0.0f }, { 0.6f, 1.0f, 3.0f, 1.0f },
        { 0.6f, 1.0f, kNaN, 0.0f }, { 0.0f, 1.0f, kInf, 0.0f }, { 1.0f, 1.0f, 1.0f, 0.0f }, { 1.0f, 1.0f, 1.1f, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (BrevantoLegacyCymbalVoice::smoothstep (c.e0, c.e1, c.x), c.expected, 1.0e-6f) << c.x;
}

TEST (LegacyCymbalVoice, OutputStageHoldsItsLimits)
{
    // A mix slamming between the clipper's rails drives both DC blockers
    // into their +-4 limit; the committed sample then sits at +-0.98.
    metal::DcBlocker first, second;
    float peak = 0.0f;
    for (int i = 0; i < 64; ++i)
    {
        // Alternating +100 and -100 on every sample keeps the mix at its extremes.
        const float s = metal::finishSample (i % 2 == 0 ? 100.0f : -100.0f, 4.0f, first, second);
        ASSERT_LE (std::fabs (s), 0.98f);
        peak = std::max (peak, std::fabs (s));
    }
    // Reaching exactly 0.98 shows the output is clamped hard at that value.
    EXPECT_EQ (peak, 0.98f);
    EXPECT_EQ (std::fabs (first.previousOutput), 4.0f);
    EXPECT_EQ (std::fabs (second.previousOutput), 4.0f);

    // Non-finite mixes count as silence; a constant input is blocked.
    for (float bad : { kNaN, kInf, -kInf })
        EXPECT_TRUE (std::isfinite (metal::finishSample (bad, 1.0f, first, second)));
    // 20000 samples of a constant 0.5 let both DC blockers settle until the output is below 1e-6.
    float s = 0.0f;
    for (int i = 0; i < 20000; ++i)
        s = metal::finishSample (0.5f, 0.4f, first, second);
    EXPECT_LT (std::fabs (s), 1.0e-6f);

    // rationalClip reaches 1.2072968 by 8 and holds it beyond that. It is symmetric for negative
    // input, maps 1 to 28/36, and maps NaN to 0.
    EXPECT_NEAR (metal::rationalClip (8.0f), 1.2072968f, 1.0e-6f);
    EXPECT_EQ (metal::rationalClip (9.0f), 1.2072968f);
    EXPECT_EQ (metal::rationalClip (-1.0e9f), -1.2072968f);
    EXPECT_NEAR (metal::rationalClip (1.0f), 28.0f / 36.0f, 1.0e-7f);
    EXPECT_EQ (metal::rationalClip (kNaN), 0.0f);
}

TEST (LegacyCymbalVoice, NoiseIsTheTopBitsOfTheCongruentialState)
{
    std::uint32_t s = 0;
    // As the last check shows, lcgStep multiplies by 1664525 and adds 1013904223 in unsigned
    // 32-bit arithmetic, so from 0 it gives the added constant.
    EXPECT_EQ (metal::lcgStep (s), 1013904223u);
    // lcgBipolar maps the state onto -1..1 in steps of 1/4194304. 0 gives -1, 0x80000000 gives 0,
    // and the largest state gives one step below 1.
    EXPECT_EQ (metal::lcgBipolar (0u), -1.0f);
    EXPECT_EQ (metal::lcgBipolar (0xFFFFFFFFu), 1.0f - 1.0f / 4194304.0f);
    EXPECT_EQ (metal::lcgBipolar (0x80000000u), 0.0f);
    s = BrevantoLegacyCymbalVoice::kSeed;
    metal::lcgStep (s);
    EXPECT_EQ (s, BrevantoLegacyCymbalVoice::kSeed * 1664525u + 1013904223u);
}
