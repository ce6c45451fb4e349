#include "AnalogDrumVoice.h"
#include "GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace brevanto::zentradrums;
using namespace generator_test;

namespace
{

using Inputs = SixArguments;

struct Variant
{
    int kind;
    bool expert;
    const char* name;
};

constexpr Variant kVariants[] = {
    { 0, false, "kick" },  { 0, true, "kick expert" },
    { 1, false, "snare" }, { 1, true, "snare expert" },
    { 2, false, "hat" },   { 2, true, "hat expert" },
};

const Inputs kMid { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } };

// A voice as the owning voice leaves it: kind and variant chosen, configured, reset.
BrevantoAnalogDrumVoice makeVoice (const Variant& v, const Inputs& in = kMid)
{
    BrevantoAnalogDrumVoice voice;
    voice.setKindAndExpert (v.kind, v.expert);
    configure (voice, in);
    voice.reset();
    return voice;
}

std::vector<float> renderNote (const Variant& v, const Inputs& in, float level, int samples)
{
    auto voice = makeVoice (v, in);
    voice.trigger (level);
    return render (voice, samples);
}

std::uint32_t lcgStep (std::uint32_t s) { return s * 1664525u + 1013904223u; }

//==============================================================================
// Edge cases

void configureClampsAndStoresInputs()
{
    BrevantoAnalogDrumVoice voice;
    voice.configure (kNaN, -1.0f, 2.0f, kInf, 0.5f, 0.5f);
    EXPECT_EQ (voice.getInputs(), (Inputs { { 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f } }));

    voice.configure (-kInf, 0.25f, 1.0f, 0.0f, 1.5f, -0.1f);
    EXPECT_EQ (voice.getInputs(), (Inputs { { 0.0f, 0.25f, 1.0f, 0.0f, 1.0f, 0.0f } }));

    // The derived sound uses the clamped values too.
    for (const auto& v : kVariants)
    {
        SCOPED_TRACE (v.name);
        EXPECT_EQ (renderNote (v, { { 3, 3, 3, 3, 3, 3 } }, 1.0f, 2000), renderNote (v, { { 1, 1, 1, 1, 1, 1 } }, 1.0f, 2000));
        EXPECT_EQ (renderNote (v, { { kNaN, -2, kInf, -kInf, kNaN, -1 } }, 1.0f, 2000),
                   renderNote (v, { { 0, 0, 0, 0, 0, 0 } }, 1.0f, 2000));
    }
}

void onePoleCoefficientEnds()
{
    const auto coeff = [] (double hz) { return 1.0 - std::exp (-2.0 * 3.14159265358979323846 * hz / 48000.0); };
    const struct
    {
        float hz;
        double expected;
    } rows[] = {
        { 1.0f, coeff (5.0) },         // below 5 Hz: the 5 Hz value, about 0.000654
        { -300.0f, coeff (5.0) },
        { kNaN, coeff (5.0) },
        { 5.0f, coeff (5.0) },
        { 1000.0f, coeff (1000.0) },
        { 18000.0f, coeff (18000.0) },
        { 30000.0f, coeff (18000.0) }, // above 18 kHz: the 18 kHz value, about 0.905
        { kInf, coeff (18000.0) },
    };
    EXPECT_NEAR (coeff (5.0), 0.000654, 1e-6);
    EXPECT_NEAR (coeff (18000.0), 0.905, 1e-3);
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.hz);
        EXPECT_NEAR (BrevantoAnalogDrumVoice::onePoleCoefficient (r.hz), r.expected, 1e-6 + 1e-5 * r.expected);
    }
}

void phaseAdvanceCapsAtHighFrequency()
{
    const struct
    {
        float phase, hz, expected;
    } rows[] = {
        { 0.0f, 4800.0f, 0.1f },
        { 0.0f, 21601.0f, 0.45f },  // above 21.6 kHz every step is 0.45
        { 0.0f, 96000.0f, 0.45f },
        { 0.9f, 30000.0f, 0.35f },  // wraps once
        { 0.75f, 12000.0f, 0.0f },  // landing exactly on 1 wraps to 0
    };
    for (const auto& r : rows)
    {
        float p = r.phase;
        BrevantoAnalogDrumVoice::advancePhase (p, r.hz);
        EXPECT_NEAR (p, r.expected, 1e-6f) << "phase " << r.phase << " at " << r.hz << " Hz";
        EXPECT_TRUE (p >= 0.0f && p < 1.0f);
    }
}

void saturatorShape()
{
    using V = BrevantoAnalogDrumVoice;
    EXPECT_FLOAT_EQ (V::saturate (0.25f), 0.5f / 1.5f);
    EXPECT_FLOAT_EQ (V::saturate (-0.25f), -0.5f / 1.5f);
    EXPECT_FLOAT_EQ (V::saturate (1.0f), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (V::saturate (1.0001f), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (V::saturate (-50.0f), -2.0f / 3.0f);
    EXPECT_EQ (V::saturate (kNaN), 0.0f);
    EXPECT_EQ (V::saturate (kInf), 0.0f);
}

// The hat's noise is a sample-and-hold clocked at its own rate: the noise state
// moves exactly once per clock tick, so counting its changes over one second
// gives the clock rate in Hz.
void hatClockRateFollowsSnappy()
{
    const struct
    {
        bool expert;
        float snappy;
        int expectedHz;
    } rows[] = {
        { false, 0.0f, 16900 }, // a new noise value on about every third sample
        { false, 1.0f, 11900 },
        { true, 0.0f, 23200 },
        { true, 1.0f, 15100 },
    };
    for (const auto& r : rows)
    {
        auto voice = makeVoice ({ 2, r.expert, "" }, { { 0.5f, 0.5f, r.snappy, 0.5f, 0.5f, 0.5f } });
        voice.trigger (1.0f);
        int ticks = 0;
        for (int i = 0; i < kRate; ++i)
        {
            const auto before = voice.getNoiseState();
            voice.process();
            if (voice.getNoiseState() != before)
            {
                EXPECT_EQ (voice.getNoiseState(), lcgStep (before)) << "one draw per tick";
                ++ticks;
            }
        }
        EXPECT_NEAR (ticks, r.expectedHz, 2) << (r.expert ? "expert" : "plain") << " snappy " << r.snappy;
    }
}

// Kick and snare draw one noise value per sample whatever their settings, so
// the sequence never depends on how much noise is heard.
void kickAndSnareDrawNoiseEverySample()
{
    for (const auto& v : kVariants)
    {
        if (v.kind == 2)
            continue;
        SCOPED_TRACE (v.name);
        for (float snappy : { 0.0f, 1.0f })
        {
            auto voice = makeVoice (v, { { 0.5f, 0.5f, snappy, 0.5f, 0.0f, 0.5f } });
            std::uint32_t expected = voice.getNoiseState();
            voice.trigger (1.0f);
            for (int i = 0; i < 100; ++i)
            {
                voice.process();
                expected = lcgStep (expected);
            }
            EXPECT_EQ (voice.getNoiseState(), expected);
        }
    }
}

void resetSeedsNoisePerKindAndVariant()
{
    EXPECT_EQ (BrevantoAnalogDrumVoice().getNoiseState(), 0x42727674u);

    const std::uint32_t seeds[] = { 0x52604FD9u, 0xD78B85B2u, 0xD6F5B0BFu, 0x531E7AD4u, 0x277B920Bu, 0xA2905860u };
    for (size_t i = 0; i < 6; ++i)
    {
        const auto& v = kVariants[i];
        SCOPED_TRACE (v.name);
        // Arrive from a different variant so the change itself resets.
        BrevantoAnalogDrumVoice voice;
        voice.setKindAndExpert ((v.kind + 1) % 3, ! v.expert);
        voice.configure (0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
        voice.trigger (1.0f);
        render (voice, 50);
        voice.setKindAndExpert (v.kind, v.expert);
        EXPECT_EQ (voice.getNoiseState(), seeds[i]);

        render (voice, 50);
        voice.reset();
        EXPECT_EQ (voice.getNoiseState(), seeds[i]);
    }
}

void triggerLevelIsClampedAndLeavesNoiseAlone()
{
    for (const auto& v : kVariants)
    {
        SCOPED_TRACE (v.name);
        EXPECT_EQ (renderNote (v, kMid, 7.0f, 3000), renderNote (v, kMid, 1.0f, 3000));

        auto voice = makeVoice (v);
        render (voice, 37);
        const auto state = voice.getNoiseState();
        voice.trigger (0.8f);
        EXPECT_TRUE (voice.isActive());
        EXPECT_EQ (voice.getNoiseState(), state);
    }
}

// A silent trigger (0, negative, NaN, infinite) never starts a note; on a fresh
// voice nothing is heard, and over a sounding note only the filter tails of the
// previous note decay away, down to exact zero.
void silentTriggerLeavesOnlyTheDecay()
{
    for (const auto& v : kVariants)
    {
        SCOPED_TRACE (v.name);
        for (float level : { 0.0f, -0.5f, kNaN, kInf, -kInf })
        {
            const auto out = renderNote (v, kMid, level, 2000);
            for (float s : out)
                ASSERT_EQ (s, 0.0f) << "level " << level;
        }

        auto voice = makeVoice (v);
        voice.trigger (1.0f);
        render (voice, 1200);
        voice.trigger (0.0f);
        EXPECT_FALSE (voice.isActive());
        const auto tail = render (voice, kRate / 10);
        float previous = std::fabs (tail.front());
        for (float s : tail)
        {
            ASSERT_LE (std::fabs (s), previous);
            previous = std::fabs (s);
        }
        EXPECT_EQ (tail.back(), 0.0f) << "no subnormal residue";
        if (v.kind != 1)
        {
            EXPECT_NE (tail.front(), 0.0f) << "the filter tail carries on";
        }
    }
}

void unchangedKindAndVariantKeepsTheNote()
{
    for (const auto& v : kVariants)
    {
        SCOPED_TRACE (v.name);
        auto voice = makeVoice (v);
        auto reference = makeVoice (v);
        voice.trigger (1.0f);
        reference.trigger (1.0f);
        EXPECT_EQ (render (voice, 1000), render (reference, 1000));

        voice.setKindAndExpert (v.kind, v.expert);
        EXPECT_TRUE (voice.isActive());
        EXPECT_EQ (render (voice, 1000), render (reference, 1000));
    }
}

// Any change of kind or variant silences the sounding note at once and
// re-derives the new kind's settings from the stored inputs.
void changedKindOrVariantSilencesAndRederives()
{
    const Inputs in { { 0.8f, 0.3f, 0.6f, 0.4f, 0.7f, 0.2f } };
    for (const auto& from : kVariants)
        for (const auto& to : kVariants)
        {
            if (from.kind == to.kind && from.expert == to.expert)
                continue;
            SCOPED_TRACE (std::string (from.name) + " -> " + to.name);
            auto silenced = makeVoice (from, in);
            auto retriggered = makeVoice (from, in);
            for (auto* voice : { &silenced, &retriggered })
            {
                voice->trigger (1.0f);
                render (*voice, 500);
                voice->setKindAndExpert (to.kind, to.expert);
                EXPECT_EQ (voice->getKind(), to.kind);
                EXPECT_EQ (voice->isExpert(), to.expert);
                EXPECT_FALSE (voice->isActive());
                EXPECT_EQ (voice->getInputs(), in);
            }
            for (float s : render (silenced, 500))
                ASSERT_EQ (s, 0.0f);

            retriggered.trigger (1.0f);
            EXPECT_EQ (render (retriggered, 2000), renderNote (to, in, 1.0f, 2000));
        }

    BrevantoAnalogDrumVoice voice;
    voice.setKindAndExpert (7, false);
    EXPECT_EQ (voice.getKind(), 2);
    voice.setKindAndExpert (-3, false);
    EXPECT_EQ (voice.getKind(), 0);
}

// The plain variants read four inputs; the expert ones read all six.
void plainIgnoresLastTwoInputs()
{
    const Inputs low { { 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f } };
    const Inputs high { { 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f } };
    for (const auto& v : kVariants)
    {
        SCOPED_TRACE (v.name);
        const bool same = renderNote (v, low, 1.0f, 4000) == renderNote (v, high, 1.0f, 4000);
        EXPECT_EQ (same, ! v.expert);
    }
}

// With snappy at 0 the expert snare has neither noise nor snap: its note is the
// five modes alone, so the history of the noise generator cannot change it.
// The plain snare keeps part of its noise at snappy 0.
void expertSnareWithoutSnappyIsPureTone()
{
    const Inputs in { { 0.4f, 0.7f, 0.0f, 0.6f, 0.9f, 0.5f } };
    for (bool expert : { true, false })
    {
        const Variant v { 1, expert, "" };
        auto fresh = makeVoice (v, in);
        auto aged = makeVoice (v, in);
        render (aged, 777);
        fresh.trigger (1.0f);
        aged.trigger (1.0f);
        const auto a = render (fresh, 3000);
        const auto b = render (aged, 3000);
        if (expert)
            EXPECT_EQ (a, b);
        else
            EXPECT_NE (a, b);
    }
}

// Snare and hat stop once their envelopes have died, after which every sample
// is exactly 0.
void snareAndHatStopAndFallSilent()
{
    const Inputs shortNote { { 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f } };
    for (const auto& v : kVariants)
    {
        if (v.kind == 0)
            continue;
        SCOPED_TRACE (v.name);
        auto voice = makeVoice (v, shortNote);
        voice.trigger (1.0f);
        int stoppedAt = -1;
        for (int i = 0; i < 2 * kRate && stoppedAt < 0; ++i)
        {
            voice.process();
            if (! voice.isActive())
                stoppedAt = i;
        }
        ASSERT_GT (stoppedAt, 1000);
        for (float s : render (voice, 2000))
            ASSERT_EQ (s, 0.0f);
    }
}

// The kick's stop test also waits for its noise low-pass, which keeps running
// on fresh noise, so the note stays flagged active; its output still dies out
// to exact zero once the envelopes have gone.
void kickTailEndsInSilence()
{
    const Inputs shortNote { { 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f } };
    for (bool expert : { false, true })
    {
        SCOPED_TRACE (expert ? "expert" : "plain");
        auto voice = makeVoice ({ 0, expert, "" }, shortNote);
        voice.trigger (1.0f);
        const auto out = render (voice, 7 * kRate / 2);
        EXPECT_GT (std::fabs (out[1000]), 0.01f);
        for (size_t i = out.size() - 2000; i < out.size(); ++i)
            ASSERT_EQ (out[i], 0.0f);
        EXPECT_TRUE (voice.isActive());
    }
}

void outputFiniteAndWithinRange()
{
    const Inputs sets[] = {
        { { 0, 0, 0, 0, 0, 0 } },
        { { 1, 1, 1, 1, 1, 1 } },
        { { 1, 0, 1, 0, 1, 0 } },
        { { 0, 1, 0, 1, 0, 1 } },
        { { 0.5f, 1, 1, 1, 1, 1 } },
    };
    for (const auto& v : kVariants)
        for (const auto& in : sets)
        {
            SCOPED_TRACE (v.name);
            auto voice = makeVoice (v, in);
            float loudest = 0.0f;
            ASSERT_NO_FATAL_FAILURE (renderRoll (voice, kRate / 2, 3000, kRate / 2, 1.0f,
                                                 [] (BrevantoAnalogDrumVoice& g) { g.trigger (1.0f); }, &loudest));
            EXPECT_GT (loudest, 0.05f) << "the note is heard";
        }
}

struct EdgeCase
{
    const char* name;
    void (*check)();
};

const EdgeCase kEdgeCases[] = {
    { "ConfigureClampsAndStoresInputs", configureClampsAndStoresInputs },
    { "OnePoleCoefficientEnds", onePoleCoefficientEnds },
    { "PhaseAdvanceCapsAtHighFrequency", phaseAdvanceCapsAtHighFrequency },
    { "SaturatorShape", saturatorShape },
    { "HatClockRateFollowsSnappy", hatClockRateFollowsSnappy },
    { "KickAndSnareDrawNoiseEverySample", kickAndSnareDrawNoiseEverySample },
    { "ResetSeedsNoisePerKindAndVariant", resetSeedsNoisePerKindAndVariant },
    { "TriggerLevelIsClampedAndLeavesNoiseAlone", triggerLevelIsClampedAndLeavesNoiseAlone },
    { "SilentTriggerLeavesOnlyTheDecay", silentTriggerLeavesOnlyTheDecay },
    { "UnchangedKindAndVariantKeepsTheNote", unchangedKindAndVariantKeepsTheNote },
    { "ChangedKindOrVariantSilencesAndRederives", changedKindOrVariantSilencesAndRederives },
    { "PlainIgnoresLastTwoInputs", plainIgnoresLastTwoInputs },
    { "ExpertSnareWithoutSnappyIsPureTone", expertSnareWithoutSnappyIsPureTone },
    { "SnareAndHatStopAndFallSilent", snareAndHatStopAndFallSilent },
    { "KickTailEndsInSilence", kickTailEndsInSilence },
    { "OutputFiniteAndWithinRange", outputFiniteAndWithinRange },
};

void PrintTo (const EdgeCase& c, std::ostream* os) { *os << c.name; }

class AnalogDrumVoiceEdgeCase : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P (AnalogDrumVoiceEdgeCase, Holds)
{
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P (AnalogDrumVoice, AnalogDrumVoiceEdgeCase, ::testing::ValuesIn (kEdgeCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Kick pitch: once the pitch envelope has died the kick rings at its base
// frequency. Measured from the spacing of rising zero crossings (linearly
// interpolated) over one second of a long tail.

struct PitchCase
{
    bool expert;
    float frequency;
    double expectedHz;
    const char* name;
};

void PrintTo (const PitchCase& c, std::ostream* os) { *os << c.name; }

class AnalogKickPitch : public ::testing::TestWithParam<PitchCase>
{
};

TEST_P (AnalogKickPitch, TailRingsAtBaseFrequency)
{
    const auto& c = GetParam();
    // Longest decay, least sweep; drive off.
    const Inputs in = c.expert ? Inputs { { c.frequency, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f } }
                               : Inputs { { c.frequency, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f } };
    const auto out = renderNote ({ 0, c.expert, "" }, in, 1.0f, 3 * kRate / 2);

    // Rising zero crossings from sample kRate / 2 - 1 to the end.
    int crossings = 0;
    const double hz = crossingFrequency (out, kRate / 2 - 1, out.size(), &crossings);
    ASSERT_GE (crossings, 20);
    EXPECT_NEAR (hz, c.expectedHz, c.expectedHz * 0.005);
}

INSTANTIATE_TEST_SUITE_P (AnalogDrumVoice, AnalogKickPitch,
                          ::testing::Values (PitchCase { false, 0.0f, 36.0, "PlainLowest" },
                                             PitchCase { false, 0.5f, 52.5, "PlainMiddle" },
                                             PitchCase { false, 1.0f, 102.0, "PlainHighest" },
                                             PitchCase { true, 0.0f, 31.0, "ExpertLowest" },
                                             PitchCase { true, 0.5f, 55.0, "ExpertMiddle" },
                                             PitchCase { true, 1.0f, 127.0, "ExpertHighest" }),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
