/*
 * Tests the drum voice: it stays silent until triggered, checks its velocity and arguments,
 * switches kinds, resets, follows a fixed noise sequence, ends on time, limits its pitch and never
 * exceeds a peak per kind. Each case builds voices through makeVoice or note and compares rendered
 * sample vectors, mostly for exact equality, so any change to the voice's arithmetic or to the
 * order of its noise draws shows up here. The noise tests repeat the voice's xorshift steps
 * locally and check the voice's noise state after each sample.
 */
#include "DigitalPlusDrumVoice.h"
#include "GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace brevanto::zentradrums;
using namespace generator_test;

namespace
{
using Voice = BrevantoDigitalPlusDrumVoice;

// The six values passed in order to configure; tests that vary one position keep the other five
// fixed, so the position is what matters.
struct Args
{
    float f, b, t, d, x, y;
};

// Kind 0 is labelled kick, 1 snare and anything else hat; it only labels failure messages.
const char* kindName (int kind)
{
    return kind == 0 ? "kick" : (kind == 1 ? "snare" : "hat");
}

// A new voice for every call, so each note starts from the seeded noise state that
// NoNoiseDrawsWithoutSnappy checks.
Voice makeVoice (int kind, bool expert, const Args& a)
{
    Voice v;
    v.setKind (kind, expert);
    v.configure (a.f, a.b, a.t, a.d, a.x, a.y);
    return v;
}

// A note of the given length from a fresh voice.
std::vector<float> note (int kind, bool expert, const Args& a, int samples, float level = 1.0f)
{
    // Two calls with equal arguments must give equal vectors, because several tests compare notes
    // with exact equality.
    Voice v = makeVoice (kind, expert, a);
    v.trigger (level);
    return render (v, samples);
}

// All arguments at the middle, for tests where the exact sound does not matter.
const Args kMid { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
} // namespace

TEST (DigitalPlusDrumVoice, SilentUntilTriggered)
{
    // Kinds 0 to 2 cover kick, snare and hat, with the expert flag off.
    for (int kind = 0; kind < 3; ++kind)
    {
        Voice v = makeVoice (kind, false, kMid);
        EXPECT_FALSE (v.isActive());
        for (float s : render (v, 256))
            ASSERT_EQ (s, 0.0f) << kindName (kind);
    }
}

TEST (DigitalPlusDrumVoice, InvalidVelocityLeavesTheGeneratorSilent)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        // Zero of either sign, negatives, NaN and both infinities are all refused, so positive
        // infinity is not treated like the 7.5 that the next test clamps to 1.
        for (const float level : { 0.0f, -0.0f, -0.5f, -kInf, kNaN, kInf })
        {
            SCOPED_TRACE (std::string (kindName (kind)) + " level " + std::to_string (level));

            Voice fresh = makeVoice (kind, true, kMid);
            fresh.trigger (level);
            EXPECT_FALSE (fresh.isActive());
            for (float s : render (fresh, 256))
                ASSERT_EQ (s, 0.0f);

            // The same trigger on a ringing note silences it at once.
            Voice ringing = makeVoice (kind, true, kMid);
            ringing.trigger (1.0f);
            // 200 samples leave the note sounding, so the silencing comes from the bad trigger and
            // not from the note ending.
            render (ringing, 200);
            ringing.trigger (level);
            EXPECT_FALSE (ringing.isActive());
            EXPECT_EQ (ringing.process(), 0.0f);
        }
    }
}

TEST (DigitalPlusDrumVoice, VelocityAboveOneCountsAsOneAndScalesTheNote)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (kindName (kind));
        // A level of 7.5 must give exactly the same samples as 1.0, so levels above one are
        // clamped before they scale anything.
        EXPECT_EQ (note (kind, false, kMid, 4000, 1.0f), note (kind, false, kMid, 4000, 7.5f));

        // A softer note is quieter.
        const float loud = peak (note (kind, false, kMid, 4000, 1.0f));
        const float soft = peak (note (kind, false, kMid, 4000, 0.25f));
        EXPECT_GT (soft, 0.0f);
        // Only demands that a quarter level be clearly quieter, without fixing the shape of the
        // velocity curve.
        EXPECT_LT (soft, 0.6f * loud);
    }
}

TEST (DigitalPlusDrumVoice, ConfigureClampsEveryArgument)
{
    struct Case
    {
        float given, equivalent;
    };
    // NaN and both infinities must act like 0, while finite values are limited to 0 to 1, for
    // example -3 to 0 and 7 to 1.
    const Case cases[] = { { kNaN, 0.0f }, { kInf, 0.0f }, { -kInf, 0.0f }, { -3.0f, 0.0f }, { 7.0f, 1.0f } };

    for (int kind = 0; kind < 3; ++kind)
    {
        for (int index = 0; index < 6; ++index)
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::string (kindName (kind)) + " argument " + std::to_string (index) + " = "
                              + std::to_string (c.given));
                // Distinct base values mean that an argument read from the wrong position would
                // change the note.
                float given[6] = { 0.3f, 0.6f, 0.7f, 0.2f, 0.8f, 0.1f };
                float equivalent[6] = { 0.3f, 0.6f, 0.7f, 0.2f, 0.8f, 0.1f };
                given[index] = c.given;
                equivalent[index] = c.equivalent;

                Voice a, b;
                // Expert mode, so all six arguments affect the sound and a bad clamp on the last
                // two would show.
                a.setKind (kind, true);
                b.setKind (kind, true);
                a.configure (given[0], given[1], given[2], given[3], given[4], given[5]);
                b.configure (equivalent[0], equivalent[1], equivalent[2], equivalent[3], equivalent[4], equivalent[5]);
                a.trigger (1.0f);
                b.trigger (1.0f);
                ASSERT_EQ (render (a, 1500), render (b, 1500));
            }
        }
    }
}

TEST (DigitalPlusDrumVoice, PlainKindsIgnoreArgumentsFourAndFiveExpertKindsDoNot)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (kindName (kind));
        // The three sets differ only in the fifth or sixth argument, from 0 to 1.
        const Args low { 0.4f, 0.7f, 0.6f, 0.3f, 0.0f, 0.0f };
        const Args highX { 0.4f, 0.7f, 0.6f, 0.3f, 1.0f, 0.0f };
        const Args highY { 0.4f, 0.7f, 0.6f, 0.3f, 0.0f, 1.0f };

        const auto plain = note (kind, false, low, 6000);
        // Outside expert mode the last two arguments leave every sample unchanged.
        EXPECT_EQ (plain, note (kind, false, highX, 6000));
        EXPECT_EQ (plain, note (kind, false, highY, 6000));

        const auto expert = note (kind, true, low, 6000);
        // In expert mode each of them must move some sample by more than 1e-3.
        EXPECT_GT (maxAbsDifference (expert, note (kind, true, highX, 6000)), 1.0e-3f);
        EXPECT_GT (maxAbsDifference (expert, note (kind, true, highY, 6000)), 1.0e-3f);
    }
}

TEST (DigitalPlusDrumVoice, ExpertAtMidExtraArgumentsSoundsLikePlain)
{
    // Every expert factor is 1 when both extra arguments are 0.5.
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (kindName (kind));
        const Args a { 0.35f, 0.8f, 0.45f, 0.6f, 0.5f, 0.5f };
        // The tolerance of 1e-5 allows float rounding from multiplying by factors equal to 1, so
        // exact equality is not required.
        EXPECT_LT (maxAbsDifference (note (kind, false, a, 8000), note (kind, true, a, 8000)), 1.0e-5f);
    }
}

TEST (DigitalPlusDrumVoice, UnchangedSetKindKeepsTheNoteAChangeSilencesIt)
{
    struct Case
    {
        int kind;
        bool expert;
        int newKind;
        bool newExpert;
        bool keepsNote;
    };
    // Every row that keeps both kind and expert flag keeps the note; every row that changes either
    // one, even only the flag, silences it.
    const Case cases[] = {
        { 0, false, 0, false, true }, { 1, true, 1, true, true },  { 2, false, 2, false, true },
        { 0, false, 1, false, false }, { 1, false, 1, true, false }, { 2, true, 2, false, false },
        { 2, false, 0, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (kindName (c.kind)) + " -> " + kindName (c.newKind) + (c.newExpert ? " expert" : ""));
        Voice reference = makeVoice (c.kind, c.expert, kMid);
        Voice tested = makeVoice (c.kind, c.expert, kMid);
        reference.trigger (1.0f);
        tested.trigger (1.0f);
        render (reference, 300);
        render (tested, 300);

        // Both voices have rendered 300 samples, so a kept note must continue exactly where the
        // reference does.
        tested.setKind (c.newKind, c.newExpert);
        if (c.keepsNote)
        {
            EXPECT_TRUE (tested.isActive());
            EXPECT_EQ (render (tested, 2000), render (reference, 2000));
        }
        else
        {
            EXPECT_FALSE (tested.isActive());
            // The new kind and flag are stored even though the note stops.
            EXPECT_EQ (tested.getKind(), static_cast<BrevantoDigitalPlusDrumKind> (c.newKind));
            EXPECT_EQ (tested.isExpert(), c.newExpert);
            for (float s : render (tested, 100))
                ASSERT_EQ (s, 0.0f);
        }
    }
}

TEST (DigitalPlusDrumVoice, KindChangeDerivesSettingsFromTheStoredArguments)
{
    // Arguments given while another kind was selected must shape the new kind.
    const Args a { 0.9f, 0.2f, 0.8f, 0.4f, 0.1f, 0.9f };
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (kindName (kind));
        // The voice is first set to the next kind (kick to snare, snare to hat, hat to kick) and
        // configured there before switching.
        Voice v = makeVoice ((kind + 1) % 3, true, a);
        v.setKind (kind, true);
        v.trigger (1.0f);
        // Must match a voice set to the final kind from the start, so setKind recomputes settings
        // from the stored arguments and not from the previous kind's settings.
        EXPECT_EQ (render (v, 3000), note (kind, true, a, 3000));
    }
}

TEST (DigitalPlusDrumVoice, OutOfRangeKindIsClamped)
{
    Voice v;
    // 9 is above the last kind and becomes hat; -4 becomes kick.
    v.setKind (9, false);
    EXPECT_EQ (v.getKind(), BrevantoDigitalPlusDrumKind::Hat);
    v.setKind (-4, false);
    EXPECT_EQ (v.getKind(), BrevantoDigitalPlusDrumKind::Kick);
    // An out-of-range enum value is clamped the same way, and the expert flag is still stored.
    v.setKind (static_cast<BrevantoDigitalPlusDrumKind> (42), true);
    EXPECT_EQ (v.getKind(), BrevantoDigitalPlusDrumKind::Hat);
    EXPECT_TRUE (v.isExpert());
}

TEST (DigitalPlusDrumVoice, ResetSilencesAndRestartsLikeAFreshVoice)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (kindName (kind));
        const Args a { 0.6f, 1.0f, 0.7f, 0.5f, 0.3f, 0.8f };
        Voice v = makeVoice (kind, true, a);
        v.trigger (1.0f);
        render (v, 5000); // advances phases, filters and the noise state

        // Reset must stop the note but keep the kind, the expert flag and the configured
        // arguments.
        v.reset();
        EXPECT_FALSE (v.isActive());
        EXPECT_EQ (v.process(), 0.0f);
        EXPECT_EQ (v.getKind(), static_cast<BrevantoDigitalPlusDrumKind> (kind));
        EXPECT_TRUE (v.isExpert());

        v.trigger (1.0f);
        // A note after reset equals a fresh voice's note, so reset also restores the noise seed
        // and clears filters and phases.
        EXPECT_EQ (render (v, 5000), note (kind, true, a, 5000));
    }
}

TEST (DigitalPlusDrumVoice, NoNoiseDrawsWithoutSnappy)
{
    // The snare and hat draw noise only while snappy is above 1e-5 and their
    // noise envelope is audible; the kick draws once per sample whatever its
    // settings. The 0.5 rows are the control.
    struct Case
    {
        int kind;
        float snappy;
        bool noiseUntouched;
    };
    // 5e-6 lies below the 1e-5 threshold, so it counts as no snappy; the kick row shows that even
    // snappy 0 still draws.
    const Case cases[] = {
        { 1, 0.0f, true }, { 1, 5.0e-6f, true }, { 2, 0.0f, true }, { 2, 5.0e-6f, true },
        { 1, 0.5f, false }, { 2, 0.5f, false }, { 0, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        for (const bool expert : { false, true })
        {
            SCOPED_TRACE (std::string (kindName (c.kind)) + " snappy " + std::to_string (c.snappy)
                          + (expert ? " expert" : ""));
            // The last two arguments at 1 make sure expert scaling cannot push snappy back above
            // the threshold.
            Voice v = makeVoice (c.kind, expert, { 0.5f, c.snappy, 0.5f, 0.3f, 1.0f, 1.0f });
            ASSERT_EQ (v.getNoiseState(), Voice::kNoiseSeed);
            v.trigger (1.0f);
            EXPECT_GT (peak (render (v, 4000)), 0.01f) << "the tonal part still sounds";
            // An untouched state means that no draw happened at all during 4000 samples.
            EXPECT_EQ (v.getNoiseState() == Voice::kNoiseSeed, c.noiseUntouched);
        }
    }
}

TEST (DigitalPlusDrumVoice, KickDrawsExactlyOneNoiseValuePerSample)
{
    Voice v = makeVoice (0, false, kMid);
    v.trigger (1.0f);
    // The loop repeats the xorshift step with shifts 13, 17 and 5 once per processed sample.
    std::uint32_t expected = Voice::kNoiseSeed;
    for (int i = 0; i < 100; ++i)
    {
        v.process();
        expected ^= expected << 13;
        expected ^= expected >> 17;
        expected ^= expected << 5;
    }
    EXPECT_EQ (v.getNoiseState(), expected);
}

TEST (DigitalPlusDrumVoice, SnareAndHatNoiseDrawsFollowTheirClockAndBursts)
{
    // Per snare sample: one draw for the burst decision, one more for a burst
    // when the decision value is below 0.02 + 0.18 snappy^2, then one for the
    // noise. Per hat sample: a held value whenever the noise clock passes 1
    // (it starts at 1, so the first sample draws one), then the burst decision
    // and an optional burst below 0.012 + 0.2 snappy^2.
    auto step = [] (std::uint32_t& s)
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Turns the top 24 bits into a value in [-1, 1) by steps of 2^-23, the same mapping the
        // voice uses for its noise.
        return static_cast<float> (s >> 8) * 1.1920929e-7f - 1.0f;
    };

    for (const float snappy : { 1.0f, 0.6f })
    {
        for (const bool expert : { false, true })
        {
            SCOPED_TRACE ("snappy " + std::to_string (snappy) + (expert ? " expert" : ""));
            const float tone = 0.3f;

            Voice snare = makeVoice (1, expert, { 0.5f, snappy, tone, 0.5f, 0.7f, 0.2f });
            snare.trigger (1.0f);
            std::uint32_t expected = Voice::kNoiseSeed;
            int bursts = 0;
            for (int i = 0; i < 2000; ++i)
            {
                snare.process();
                // Rescales the draw to [0, 1) for the burst decision.
                const float u = 0.5f * step (expected) + 0.5f;
                // At snappy 1 the threshold is 0.2; at 0.6 it is 0.02 + 0.18 * 0.36 = 0.0848, so
                // bursts are rarer.
                if (u < 0.02f + 0.18f * (snappy * snappy))
                {
                    step (expected);
                    ++bursts;
                }
                step (expected);
                ASSERT_EQ (snare.getNoiseState(), expected) << "snare sample " << i;
            }
            EXPECT_GT (bursts, 0);

            Voice hat = makeVoice (2, expert, { 0.5f, snappy, tone, 0.5f, 0.7f, 0.2f });
            hat.trigger (1.0f);
            expected = Voice::kNoiseSeed;
            float clock = 1.0f;
            int heldDraws = 0;
            bursts = 0;
            for (int i = 0; i < 2000; ++i)
            {
                hat.process();
                // Worked example at snappy 1 and tone 0.3: 900 + 11800 * 0.45 * 0.545 is about
                // 3794 Hz, so the clock gains about 0.079 per sample and draws about 158 held
                // values in 2000 samples.
                clock += (900.0f + 11800.0f * (1.0f - 0.55f * snappy) * (0.35f + 0.65f * tone)) / 48000.0f;
                if (clock >= 1.0f)
                {
                    step (expected);
                    // Keeps only the fraction, as the voice does, so rounding drift would show as
                    // a mismatch.
                    clock -= std::floor (clock);
                    ++heldDraws;
                }
                const float u = 0.5f * step (expected) + 0.5f;
                if (u < 0.012f + 0.2f * (snappy * snappy))
                {
                    step (expected);
                    ++bursts;
                }
                ASSERT_EQ (hat.getNoiseState(), expected) << "hat sample " << i;
            }
            // The slowest clock here still passes 1 well over 20 times in 2000 samples.
            EXPECT_GT (heldDraws, 20);
            EXPECT_GT (bursts, 0);
        }
    }
}

TEST (DigitalPlusDrumVoice, KickAndHatEndByThemselvesOnTime)
{
    // Decay argument 0. Kick: amplitude time constant 80 ms, so 1 -> 1e-7 takes
    // 80 ms * ln(1e7) = 1.289 s, and the final sample is exactly 0. Hat: tone
    // time constant 12 ms from a start level of 1.175, so 0.1954 s, plus
    // the short filter tail.
    struct Case
    {
        int kind;
        double earliest, latest; // seconds
    };
    // Kick window starts at 1.289 s; the hat's upper bound leaves room for the filter tail.
    const Case cases[] = { { 0, 1.289, 1.30 }, { 2, 0.195, 0.23 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (kindName (c.kind));
        // Decay 0 gives the shortest notes, so both kinds end well inside the loop's limit.
        Voice v = makeVoice (c.kind, false, { 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f });
        v.trigger (1.0f);
        int n = 0;
        float last = 1.0f, beforeLast = 0.0f;
        // The limit of three seconds stops the loop if the voice never ends.
        while (v.isActive() && n < 3 * kRate)
        {
            beforeLast = last;
            last = v.process();
            ++n;
        }
        ASSERT_FALSE (v.isActive());
        const double seconds = n / static_cast<double> (kRate);
        EXPECT_GE (seconds, c.earliest);
        EXPECT_LE (seconds, c.latest);
        // The kick's final active sample is exactly 0 while the one before is not.
        if (c.kind == 0)
        {
            EXPECT_EQ (last, 0.0f);
            EXPECT_NE (beforeLast, 0.0f);
        }
        EXPECT_EQ (v.process(), 0.0f);
    }
}

TEST (DigitalPlusDrumVoice, SnareFallsToExactSilence)
{
    // The snare's stop rule also needs its body filter state near 0, but that
    // filter follows free-running partials, so the snare rarely stops itself;
    // once its envelopes are flushed it must still be exactly silent. Decay 0:
    // body time constant 50 ms, flushed below 1e-10 after about 1.15 s.
    Voice v = makeVoice (1, false, { 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f });
    v.trigger (1.0f);
    // Renders one and a half seconds, beyond the 1.15 s after which the envelopes are flushed.
    const auto x = render (v, kRate * 3 / 2);
    float early = 0.0f;
    for (size_t i = 0; i < kRate / 10; ++i)
        early = std::max (early, std::fabs (x[i]));
    EXPECT_GT (early, 0.1f);
    // From 1.2 s onward every sample must be exactly 0, even though the voice may still report
    // itself active.
    for (size_t i = kRate * 12 / 10; i < x.size(); ++i)
        ASSERT_EQ (x[i], 0.0f) << "sample " << i;
}

TEST (DigitalPlusDrumVoice, KickTailSitsAtItsBaseFrequency)
{
    // Base frequency 34 + 92 f^2 Hz once pitch and modulation envelopes have died.
    for (const float f : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (f);
        const auto x = note (0, false, { f, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f }, kRate * 3 / 2);
        const double expected = 34.0 + 92.0 * f * f;
        // For f 0.5 this expects 34 + 23 = 57 Hz and for f 1 it expects 126 Hz, each within 0.3
        // percent, measured between 0.4 and 1.4 seconds.
        EXPECT_NEAR (crossingFrequency (x, kRate * 4 / 10, kRate * 14 / 10), expected, 0.003 * expected);
    }
}

TEST (DigitalPlusDrumVoice, KickPitchStartsHighAndSweepsDown)
{
    // Highest base frequency (126 Hz) with the fifth argument at 1.
    const auto x = note (0, false, { 1.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5f }, kRate);
    const double start = crossingFrequency (x, 0, kRate / 50); // first 20 ms
    // The opening must be above twice the base and below the kick's 760 Hz ceiling.
    EXPECT_GT (start, 2.0 * 126.0);
    EXPECT_LT (start, 760.0);
    EXPECT_NEAR (crossingFrequency (x, kRate / 2, kRate), 126.0, 0.5);
}

TEST (DigitalPlusDrumVoice, PhaseIncrementsAreLimitedPerKind)
{
    struct Case
    {
        float (*increment) (float);
        float hz, expectedHz;
    };
    // Kick is held between 20 and 760 Hz, snare between 20 and 5000 Hz and hat between 80 and
    // 17800 Hz; NaN and negative infinity give the lower limit, positive infinity the upper.
    const Case cases[] = {
        { Voice::kickPhaseIncrement, 100.0f, 100.0f },     { Voice::kickPhaseIncrement, 5.0f, 20.0f },
        { Voice::kickPhaseIncrement, 2000.0f, 760.0f },    { Voice::kickPhaseIncrement, kInf, 760.0f },
        { Voice::kickPhaseIncrement, kNaN, 20.0f },        { Voice::kickPhaseIncrement, -kInf, 20.0f },
        { Voice::snarePartialIncrement, 300.0f, 300.0f },  { Voice::snarePartialIncrement, 10.0f, 20.0f },
        { Voice::snarePartialIncrement, 9000.0f, 5000.0f }, { Voice::snarePartialIncrement, kNaN, 20.0f },
        { Voice::hatPartialIncrement, 5000.0f, 5000.0f },  { Voice::hatPartialIncrement, 40.0f, 80.0f },
        { Voice::hatPartialIncrement, 30000.0f, 17800.0f }, { Voice::hatPartialIncrement, kNaN, 80.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.increment (c.hz), c.expectedHz / 48000.0f) << "hz " << c.hz;
}

TEST (DigitalPlusDrumVoice, OutputStaysFiniteAndWithinEachKindsCeiling)
{
    const Args extremes[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        { 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f },
        { 1.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f },
    };
    // Peak limits for kick, snare and hat, in kind order.
    const float ceilings[] = { 0.9f, 0.76f, 0.72f };
    for (int kind = 0; kind < 3; ++kind)
    {
        for (const bool expert : { false, true })
        {
            for (const auto& a : extremes)
            {
                SCOPED_TRACE (std::string (kindName (kind)) + (expert ? " expert" : ""));
                const auto x = note (kind, expert, a, kRate / 2);
                for (float s : x)
                    ASSERT_TRUE (std::isfinite (s));
                // Each extreme must still sound, with a peak above 0.01.
                EXPECT_GT (peak (x), 0.01f);
                EXPECT_LE (peak (x), ceilings[kind]);
            }
        }
    }
}

TEST (DigitalPlusDrumVoice, ParameterChangeDuringANoteKeepsTheEnvelopes)
{
    // configure mid-note changes the sound from the next sample without
    // restarting or silencing the note.
    Voice v = makeVoice (0, false, kMid);
    Voice same = makeVoice (0, false, kMid);
    v.trigger (1.0f);
    same.trigger (1.0f);
    render (v, 1000);
    render (same, 1000);
    v.configure (kMid.f, kMid.b, kMid.t, kMid.d, kMid.x, kMid.y);
    // Reconfiguring with unchanged values must leave every later sample as it was, so configure
    // does not restart envelopes or phases.
    EXPECT_EQ (render (v, 500), render (same, 500));

    // Changing the first argument mid-note keeps the voice active and changes the sound.
    v.configure (1.0f, kMid.b, kMid.t, kMid.d, kMid.x, kMid.y);
    EXPECT_TRUE (v.isActive());
    const auto changed = render (v, 500);
    EXPECT_GT (maxAbsDifference (changed, render (same, 500)), 1.0e-3f);
}
