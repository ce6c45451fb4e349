/*
 * Tests the tom voice for its three kinds: 0 low, 1 mid and 2 high. Each tom is built by makeTom,
 * which calls setKind before a four-argument configure. stroke() renders one triggered note from a
 * fresh tom, and most tests compare a tom taken through some sequence of calls against such a
 * stroke with exact vector equality, so any leftover state makes them fail. Further tests check
 * velocity handling, clamping, kind changes, reset, the decay and increment helpers, the stopping
 * time, the tail and attack pitch found from zero crossings, and the peak level per kind.
 */
#include "TomDrumVoice.h"
#include "GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace brevanto::zentradrums;
using namespace generator_test;

namespace
{
using Tom = BrevantoTomDrumVoice;

struct Args
{
    float f, b, t, d;
};

// Trace label for a kind. Any value other than 0 or 1 reads as high.
const char* kindName (int kind)
{
    return kind == 0 ? "low" : (kind == 1 ? "mid" : "high");
}

// setKind comes before configure, the order that every reference stroke uses.
Tom makeTom (int kind, const Args& a)
{
    Tom tom;
    tom.setKind (kind);
    tom.configure (a.f, a.b, a.t, a.d);
    return tom;
}

// Renders one note from a freshly built tom, the reference most tests compare against.
std::vector<float> stroke (int kind, const Args& a, int samples, float velocity = 1.0f)
{
    Tom tom = makeTom (kind, a);
    tom.trigger (velocity);
    return render (tom, samples);
}

const Args kMid { 0.5f, 0.5f, 0.5f, 0.5f };
} // namespace

TEST (TomDrumVoice, SilentAndStillUntilTriggered)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        Tom tom = makeTom (kind, kMid);
        EXPECT_FALSE (tom.isActive());
        for (float s : render (tom, 256))
            ASSERT_EQ (s, 0.0f) << kindName (kind);
        EXPECT_FALSE (tom.isActive());

        // Idle calls change nothing: a stroke afterwards equals a stroke from a fresh tom.
        tom.trigger (1.0f);
        // Equality with a fresh stroke shows the 256 idle process() calls left no state behind.
        EXPECT_EQ (render (tom, 2000), stroke (kind, kMid, 2000));
    }
}

TEST (TomDrumVoice, ZeroNegativeOrNonFiniteVelocityCutsTheTomOff)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        // Zero, negative and non-finite velocities must leave both an idle and a ringing tom
        // inactive and silent.
        for (const float velocity : { 0.0f, -0.0f, -0.3f, -kInf, kNaN, kInf })
        {
            SCOPED_TRACE (std::string (kindName (kind)) + " velocity " + std::to_string (velocity));

            Tom fresh = makeTom (kind, kMid);
            fresh.trigger (velocity);
            EXPECT_FALSE (fresh.isActive());
            EXPECT_EQ (fresh.process(), 0.0f);

            Tom ringing = makeTom (kind, kMid);
            ringing.trigger (1.0f);
            EXPECT_GT (peak (render (ringing, 500)), 0.05f);
            ringing.trigger (velocity);
            EXPECT_FALSE (ringing.isActive());
            EXPECT_EQ (ringing.process(), 0.0f);

            // The next real stroke starts from a cleared low-pass, as from a fresh tom.
            ringing.trigger (1.0f);
            // The next stroke matches a fresh one exactly, so the cut also cleared the filter
            // state.
            EXPECT_EQ (render (ringing, 1000), stroke (kind, kMid, 1000));
        }
    }
}

TEST (TomDrumVoice, VelocityIsLimitedToOneAndScalesTheStroke)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (kindName (kind));
        const auto full = stroke (kind, kMid, 3000, 1.0f);
        // Velocity 4 gives the same samples as 1, so velocity is limited to 1. The stroke at 0.2
        // must stay above zero but under half the full peak.
        EXPECT_EQ (full, stroke (kind, kMid, 3000, 4.0f));
        const float soft = peak (stroke (kind, kMid, 3000, 0.2f));
        EXPECT_GT (soft, 0.0f);
        EXPECT_LT (soft, 0.5f * peak (full));
    }
}

TEST (TomDrumVoice, ConfigureClampsEveryArgument)
{
    struct Case
    {
        float given, equivalent;
    };
    // Each case replaces one of the four arguments. NaN, both infinities and -2 act as 0, and 5
    // acts as 1.
    const Case cases[] = { { kNaN, 0.0f }, { kInf, 0.0f }, { -kInf, 0.0f }, { -2.0f, 0.0f }, { 5.0f, 1.0f } };
    for (int kind = 0; kind < 3; ++kind)
    {
        for (int index = 0; index < 4; ++index)
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::string (kindName (kind)) + " argument " + std::to_string (index) + " = "
                              + std::to_string (c.given));
                // The base values all lie inside 0..1, so only the replaced argument differs
                // between the two toms.
                float given[4] = { 0.3f, 0.6f, 0.7f, 0.2f };
                float equivalent[4] = { 0.3f, 0.6f, 0.7f, 0.2f };
                given[index] = c.given;
                equivalent[index] = c.equivalent;
                EXPECT_EQ (stroke (kind, { given[0], given[1], given[2], given[3] }, 1500),
                           stroke (kind, { equivalent[0], equivalent[1], equivalent[2], equivalent[3] }, 1500));
            }
        }
    }
}

TEST (TomDrumVoice, SetKindChangesOnlyOnADifferentKind)
{
    struct Case
    {
        int kind, newKind, effectiveKind;
        bool keepsStroke;
    };
    // Setting the same kind keeps the ringing note, while a different kind stops it. 9 clamps to
    // 2, the current kind, so nothing changes. -3 clamps to 0, which is a change from mid.
    const Case cases[] = {
        { 0, 0, 0, true }, { 1, 1, 1, true }, { 2, 2, 2, true },
        { 0, 1, 1, false }, { 2, 0, 0, false },
        { 2, 9, 2, true },   // out of range: clamped to the current kind, so no change
        { 1, -3, 0, false }, // clamped to low
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (kindName (c.kind)) + " -> " + std::to_string (c.newKind));
        Tom reference = makeTom (c.kind, kMid);
        Tom tom = makeTom (c.kind, kMid);
        reference.trigger (1.0f);
        tom.trigger (1.0f);
        render (reference, 400);
        render (tom, 400);

        // Both toms have rendered the same 400 samples, so an unchanged tom must continue
        // identically to the reference.
        tom.setKind (c.newKind);
        EXPECT_EQ (tom.getKind(), c.effectiveKind);
        if (c.keepsStroke)
        {
            EXPECT_TRUE (tom.isActive());
            EXPECT_EQ (render (tom, 2000), render (reference, 2000));
        }
        else
        {
            EXPECT_FALSE (tom.isActive());
            EXPECT_EQ (tom.process(), 0.0f);
        }
    }
}

TEST (TomDrumVoice, KindChangeDerivesSettingsFromTheStoredArguments)
{
    const Args a { 0.8f, 0.3f, 0.9f, 0.6f };
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (kindName (kind));
        // (kind + 2) % 3 starts each tom on another kind; for example, kind 0 starts from 2.
        // setKind must then derive the new kind's settings from the arguments already stored by
        // configure.
        Tom tom = makeTom ((kind + 2) % 3, a);
        tom.setKind (kind);
        tom.trigger (1.0f);
        EXPECT_EQ (render (tom, 3000), stroke (kind, a, 3000));
    }
}

TEST (TomDrumVoice, ResetSilencesAndKeepsKindAndSettings)
{
    const Args a { 0.2f, 0.9f, 0.4f, 0.7f };
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (kindName (kind));
        Tom tom = makeTom (kind, a);
        tom.trigger (1.0f);
        render (tom, 3000);
        // After reset() a new strike must sound as it would from a fresh tom with the same kind
        // and arguments.
        tom.reset();
        EXPECT_FALSE (tom.isActive());
        EXPECT_EQ (tom.process(), 0.0f);
        EXPECT_EQ (tom.getKind(), kind);
        tom.trigger (1.0f);
        EXPECT_EQ (render (tom, 3000), stroke (kind, a, 3000));
    }
}

TEST (TomDrumVoice, DecayToSilenceCoefficientFalls140DbInTheGivenTime)
{
    const struct
    {
        float seconds;
        double effective;
    } cases[] = {
        { 0.665f, 0.665 }, { 0.1f, 0.1 }, { 0.001f, 0.001 }, { 4.0f, 4.0 }, { 0.0f, 0.001 },
        { -1.0f, 0.001 },  { kNaN, 0.001 }, { kInf, 0.001 }, { 9.0f, 4.0 },
    };
    // Times are limited to 0.001..4 s, with 0, negatives, NaN and infinity taken as 0.001. The
    // coefficient raised to the sample count gives 1e-7, which is -140 dB.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        const double coefficient = Tom::decayToSilenceCoefficient (c.seconds);
        EXPECT_NEAR (coefficient, std::exp (std::log (1.0e-7) / (c.effective * 48000.0)), 2.0e-7);
        EXPECT_NEAR (std::log10 (std::pow (coefficient, c.effective * 48000.0)), -7.0, 0.01);
    }
}

TEST (TomDrumVoice, StrokeEndsWhenTheFirstPartialHasFallen140Db)
{
    // Decay 1: T = 0.665 s (low), 0.475 s (mid), 0.325 s (high). The first
    // partial starts at its amplitude (0.9, 0.76, 0.64) and the stroke stops
    // once it is below 1e-7, i.e. at T (1 + ln(amplitude) / 16.118). Decay 0
    // gives T = 0.135, 0.095 and 0.055 s.
    struct Case
    {
        int kind;
        float decay;
        double T, amplitude;
    };
    // Worked case: the low tom at decay 1 has T = 0.665 s and amplitude 0.9, which gives 0.665 x
    // (1 + ln 0.9 / 16.118) ≈ 0.6606 s. 16.118 is -ln(1e-7).
    const Case cases[] = {
        { 0, 1.0f, 0.665, 0.9 }, { 1, 1.0f, 0.475, 0.76 }, { 2, 1.0f, 0.325, 0.64 },
        { 0, 0.0f, 0.135, 0.9 }, { 2, 0.0f, 0.055, 0.64 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (kindName (c.kind)) + " decay " + std::to_string (c.decay));
        Tom tom = makeTom (c.kind, { 0.5f, 0.5f, 0.5f, c.decay });
        tom.trigger (1.0f);
        // The run is capped at two seconds, and the stroke must end by itself before then.
        const int n = runUntilStopped (tom, 2 * kRate);
        ASSERT_FALSE (tom.isActive());
        const double expected = c.T * (1.0 + std::log (c.amplitude) / 16.118095);
        EXPECT_NEAR (n / static_cast<double> (kRate), expected, 0.002);
        EXPECT_EQ (tom.process(), 0.0f);
    }
}

TEST (TomDrumVoice, TailSitsAtTheBaseFrequency)
{
    // Frequency 0.5, no punch/snappy, tone 0, decay 1: once the pitch drop and
    // the upper partials have died, the first partial is left at F0.
    struct Case
    {
        int kind;
        double f0;
        double from, to; // seconds
    };
    // Expected F0 per kind at f = 0.5. The low tom gives 55 + 118 x 0.5^1.3 ≈ 102.9 Hz, measured
    // between 0.10 and 0.40 s, after the attack has gone.
    const Case cases[] = {
        { 0, 55.0 + 118.0 * std::pow (0.5, 1.3), 0.10, 0.40 },
        { 1, 92.0 + 225.0 * std::pow (0.5, 1.22), 0.08, 0.30 },
        { 2, 185.0 + 520.0 * std::pow (0.5, 1.23), 0.05, 0.20 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (kindName (c.kind));
        const auto x = stroke (c.kind, { 0.5f, 0.0f, 0.0f, 1.0f }, kRate / 2);
        // The measured frequency must lie within 0.3 percent of F0.
        const double hz = crossingFrequency (x, static_cast<size_t> (c.from * kRate), static_cast<size_t> (c.to * kRate));
        EXPECT_NEAR (hz, c.f0, 0.003 * c.f0);
    }
}

TEST (TomDrumVoice, PitchDropsAfterTheStrike)
{
    // Full punch on the low tom: the first partial starts at up to 2.32 F0.
    const auto x = stroke (0, { 1.0f, 1.0f, 0.0f, 1.0f }, kRate / 2);
    // 173 Hz is 55 + 118 at f = 1. The first 10 ms must run above 1.3 times that, and the span
    // from 0.2 to 0.4 s must have settled at it.
    const double f0 = 173.0;
    EXPECT_GT (crossingFrequency (x, 0, kRate / 100), 1.3 * f0);
    EXPECT_NEAR (crossingFrequency (x, kRate / 5, kRate * 2 / 5), f0, 0.003 * f0);
}

TEST (TomDrumVoice, PartialIncrementIsLimitedTo20To16000Hz)
{
    const struct
    {
        float hz, expectedHz;
    } cases[] = {
        { 440.0f, 440.0f }, { 20.0f, 20.0f },       { 16000.0f, 16000.0f }, { 3.0f, 20.0f },
        { -50.0f, 20.0f },  { 40000.0f, 16000.0f }, { kInf, 16000.0f },     { -kInf, 20.0f }, { kNaN, 20.0f },
    };
    // Below 20 Hz, including negatives, -inf and NaN, the result is 20 Hz, and above 16000,
    // including +inf, it is 16000. The result is that frequency divided by 48000.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (Tom::partialPhaseIncrement (c.hz), c.expectedHz / 48000.0f) << "hz " << c.hz;
}

TEST (TomDrumVoice, OutputStaysFiniteAndBelowTheOutputGain)
{
    const Args extremes[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, 1.0f, 0.0f }, { 0.0f, 1.0f, 0.0f, 1.0f },
    };
    // Peak ceilings indexed by kind: low 0.46, mid 0.43, high 0.39.
    const float gains[] = { 0.46f, 0.43f, 0.39f };
    for (int kind = 0; kind < 3; ++kind)
    {
        for (const auto& a : extremes)
        {
            SCOPED_TRACE (kindName (kind));
            const auto x = stroke (kind, a, kRate / 2);
            for (float s : x)
                ASSERT_TRUE (std::isfinite (s));
            EXPECT_GT (peak (x), 0.05f);
            EXPECT_LE (peak (x), gains[kind]);
        }
    }
}

TEST (TomDrumVoice, ConfigureDuringAStrokeKeepsItRinging)
{
    Tom tom = makeTom (1, kMid);
    Tom same = makeTom (1, kMid);
    tom.trigger (1.0f);
    same.trigger (1.0f);
    render (tom, 800);
    render (same, 800);

    // Reapplying the same arguments mid-stroke changes nothing. Raising f to 0.9 then retunes the
    // ringing note, which must differ by more than 1e-3 somewhere in 400 samples.
    tom.configure (kMid.f, kMid.b, kMid.t, kMid.d);
    EXPECT_EQ (render (tom, 400), render (same, 400));

    tom.configure (0.9f, kMid.b, kMid.t, kMid.d);
    EXPECT_TRUE (tom.isActive());
    const auto changed = render (tom, 400);
    EXPECT_GT (maxAbsDifference (changed, render (same, 400)), 1.0e-3f);
}
