// Per-voice modulation: destination mapping, LFO rate, shapes, sample and
// hold, glide, the envelope, and patch restore when modulation stops.

#include "BrevantoAudioProcessor.h"
#include "BrevantoModulation.h"
#include "BrevantoParameters.h"
#include "BrevantoX2Edition.h"
#include "DrumModule.h"
#include "BrevantoSingleModuleEdition.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace brevanto::zentradrums;
using brevanto::DrumAlgorithm;
using brevanto::VoiceRole;

namespace
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();

    // A host play head reporting a fixed position, with or without a tempo.
    struct TestPlayHead : juce::AudioPlayHead
    {
        bool hasPosition = true;
        std::optional<double> bpm;

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};
            PositionInfo info;
            if (bpm.has_value())
                info.setBpm (*bpm);
            return info;
        }
    };

    // Expected word for a start word offset by scale * x.
    std::uint16_t expectedWord (std::uint16_t word, float scale, float x)
    {
        const float u = juce::jlimit (0.0f, 1.0f, static_cast<float> (word) / 65535.0f + scale * x);
        return static_cast<std::uint16_t> (std::lroundf (u * 65535.0f));
    }

    // The sample-and-hold sequence written out independently: 32-bit
    // xorshift (13, 17, 5), low 24 bits mapped to -1..1.
    struct HeldSequence
    {
        std::uint32_t state = 0x424c464fu;
        float next()
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return static_cast<float> (state & 0xFFFFFFu) / 16777215.0f * 2.0f - 1.0f;
        }
    };

    // A drum module of its own, bound to a processor's parameters, whose
    // modulation is driven slice by slice and whose patches are inspected.
    struct ModulationFixture : OwnFrameFixture
    {
        explicit ModulationFixture (const brevanto::EditionDescription& e = brevanto::brevantoX2Edition())
            : OwnFrameFixture (e)
        {
        }

        brevanto::DrumModule module { edition, 0, table };
        juce::AudioBuffer<float> scratch { 2, 512 };

        void SetUp() override
        {
            processor.prepareToPlay (48000.0, 512);
            module.prepare (48000.0, 512);
            module.syncPatches (frame);
        }

        void set (const char* id, float raw) { setRawParameter (processor, id, raw); }

        float raw (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

        const char* id (int voice, VoiceRole role) { return parameters.voice (0, voice, role)->id.c_str(); }

        // An enabled LFO on one voice of the module.
        void enableLfo (int voice, int destination, float depth, int shape, float rate = 1.0f)
        {
            set (id (voice, VoiceRole::Function), 0.0f);
            set (id (voice, VoiceRole::LfoEnable), 1.0f);
            set (id (voice, VoiceRole::LfoDestination), static_cast<float> (destination));
            set (id (voice, VoiceRole::LfoDepth), depth);
            set (id (voice, VoiceRole::LfoShape), static_cast<float> (shape));
            set (id (voice, VoiceRole::LfoRate), rate);
        }

        void useEnvelope (int voice, int destination, float depth, float attackMs, float decayMs)
        {
            set (id (voice, VoiceRole::Function), 1.0f);
            set (id (voice, VoiceRole::EnvelopeDestination), static_cast<float> (destination));
            set (id (voice, VoiceRole::EnvelopeDepth), depth);
            set (id (voice, VoiceRole::EnvelopeAttack), attackMs);
            set (id (voice, VoiceRole::EnvelopeDecay), decayMs);
        }

        void setAlgorithm (int voice, DrumAlgorithm algorithm) { setAlgorithm (voice, static_cast<int> (algorithm)); }

        void setAlgorithm (int voice, int algorithm)
        {
            set (id (voice, VoiceRole::Algorithm), static_cast<float> (algorithm));
            module.syncPatches (fresh());
        }

        void runSlice (int numSamples = 64, double bpm = 120.0) { module.updateModulation (fresh(), bpm, numSamples); }

        ZentraDrumPatch unmodulated (int voice) { return module.unmodulatedPatch (fresh(), voice); }

        const ZentraDrumPatch& patch (int voice) { return module.getEngine().patches[(size_t) voice]; }
        BrevantoVoiceLfo& lfo (int voice) { return module.lfo (voice); }
        BrevantoVoiceEnvelope& envelope (int voice) { return module.envelope (voice); }
        bool moduleActive() const { return module.isModulationActive(); }

        // Square at phase 0 gives x = depth in the first slice. Voice by
        // voice, so the other voices hold other algorithms meanwhile; the
        // stored algorithm is read through the edition's order.
        void expectEachDestinationMovesItsWord()
        {
            for (int voice = 0; voice < 3; ++voice)
                for (int algorithm = 0; algorithm < 16; ++algorithm)
                {
                    setAlgorithm (voice, algorithm);
                    const auto named = edition.algorithmOrder[(size_t) algorithm];
                    for (int destination = 1; destination <= 5; ++destination)
                    {
                        enableLfo (voice, destination, -0.25f, lfoShapeSquare);
                        lfo (voice).phase = 0.0;
                        lfo (voice).active = false;
                        module.syncPatches (fresh());
                        module.getEngine().patchDirty[(size_t) voice] = false;
                        module.setModulationActive (false);

                        runSlice();

                        const auto base = unmodulated (voice);
                        const auto target = modulationTargetFor (named, voice, destination);
                        const auto& got = patch (voice);
                        EXPECT_EQ (got.halfMode, base.halfMode);
                        for (int w = 0; w < 6; ++w)
                        {
                            const auto expected = (w == target.word) ? expectedWord (base.words[(size_t) w], target.scale, -0.25f)
                                                                     : base.words[(size_t) w];
                            EXPECT_EQ (got.words[(size_t) w], expected)
                                << "algorithm " << algorithm << " voice " << voice << " destination " << destination << " word " << w;
                        }
                        // A voice left unmodulated is not marked for re-application here.
                        EXPECT_EQ (module.getEngine().patchDirty[(size_t) voice], target.exists())
                            << "algorithm " << algorithm << " voice " << voice << " destination " << destination;
                    }
                    set (id (voice, VoiceRole::LfoEnable), 0.0f);
                }
        }

        // One block of n samples for the module, as the processor runs it:
        // note-ons (velocity 1), the patches read again, then slices of
        // modulation and rendering.
        void processBlock (int n, std::initializer_list<int> notes = {})
        {
            module.beginBlock (n);
            for (int note : notes)
                module.noteOn (note, 1.0f, 0, fresh());
            module.syncPatches (fresh());
            scratch.clear();
            for (int start = 0; start < n; start += 64)
            {
                const int len = std::min (64, n - start);
                runSlice (len);
                module.render (scratch, start, len, {});
            }
        }

        // One block of the processor itself.
        void processorBlock (int n, std::initializer_list<int> notes = {})
        {
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), n);
            juce::MidiBuffer midi;
            for (int note : notes)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
            processor.processBlock (buffer, midi);
        }
    };

    struct SingleModuleModulation : ModulationFixture
    {
        SingleModuleModulation() : ModulationFixture (brevanto::brevantoSingleModuleEdition()) {}
    };
} // namespace

//==============================================================================
// Destination table

TEST (ModulationTargets, DestinationByAlgorithmAndSlot)
{
    struct Case { int algorithm, slot, destination, word; float scale; };
    const Case cases[] = {
        // Pitch/Tune is word 0 everywhere.
        { 0, 0, 1, 0, 0.72f }, { 7, 2, 1, 0, 0.72f }, { 15, 1, 1, 0, 0.72f },
        // Decay: word 1 in the two-word algorithms, word 5 on Analog Expert, else word 3.
        { 0, 1, 2, 1, 0.85f }, { 2, 0, 2, 1, 0.85f }, { 1, 0, 2, 3, 0.85f }, { 5, 2, 2, 5, 0.85f }, { 12, 0, 2, 3, 0.85f },
        // Tone/Color: slot-dependent on the four-word algorithms.
        { 0, 2, 3, 0, 0.74f }, { 1, 0, 3, 2, 0.74f }, { 1, 1, 3, 1, 0.74f }, { 4, 2, 3, 1, 0.74f },
        { 5, 1, 3, 3, 0.74f }, { 6, 1, 3, 2, 0.74f }, { 8, 0, 3, 2, 0.82f }, { 10, 2, 3, 2, 0.84f },
        { 12, 1, 3, 2, 0.82f }, { 13, 0, 3, 2, 0.86f }, { 14, 2, 3, 2, 0.84f }, { 15, 0, 3, 2, 0.86f },
        // Punch/Snappy: slots 2 and 3 take word 2 on 1, 3..7.
        { 2, 2, 4, 1, 0.78f }, { 3, 0, 4, 1, 0.78f }, { 3, 1, 4, 2, 0.78f }, { 6, 2, 4, 2, 0.78f },
        { 7, 1, 4, 2, 0.78f }, { 8, 2, 4, 1, 0.78f }, { 9, 1, 4, 1, 0.88f }, { 12, 2, 4, 1, 0.84f },
        { 14, 0, 4, 1, 0.86f }, { 15, 2, 4, 1, 0.88f },
        // Expert/Texture where it exists.
        { 5, 0, 5, 4, 0.76f }, { 7, 2, 5, 5, 0.88f }, { 11, 1, 5, 4, 0.92f }, { 12, 0, 5, 4, 0.90f },
        { 13, 2, 5, 4, 0.92f }, { 14, 1, 5, 4, 0.90f },
        // No such destination: Expert/Texture on 0..4, 6, 8; Off; past the list; no such slot.
        { 0, 0, 5, -1, 0.0f }, { 1, 1, 5, -1, 0.0f }, { 2, 2, 5, -1, 0.0f }, { 3, 0, 5, -1, 0.0f },
        { 4, 0, 5, -1, 0.0f }, { 6, 1, 5, -1, 0.0f }, { 8, 2, 5, -1, 0.0f },
        { 1, 0, 0, -1, 0.0f }, { 1, 0, 6, -1, 0.0f }, { 1, 3, 1, -1, 0.0f }, { 15, -1, 1, -1, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto t = modulationTargetFor (static_cast<DrumAlgorithm> (c.algorithm), c.slot, c.destination);
        EXPECT_EQ (t.word, c.word) << "algorithm " << c.algorithm << " slot " << c.slot << " destination " << c.destination;
        EXPECT_EQ (t.exists(), c.word >= 0);
        if (c.word >= 0)
        {
            EXPECT_FLOAT_EQ (t.scale, c.scale) << "algorithm " << c.algorithm << " slot " << c.slot << " destination " << c.destination;
        }
    }
}

TEST (ModulationTargets, WordOffsetIsLimitedAndNeverUndefined)
{
    struct Case { std::uint16_t word; float scale, x; std::uint16_t expected; };
    const Case cases[] = {
        { 65535, 0.72f, 0.001f, 65535 }, // already at the top
        { 65535, 0.92f, 1.0f, 65535 },
        { 32768, 0.72f, -1.0f, 0 },      // pushed below the bottom
        { 0, 0.85f, -0.5f, 0 },
        { 32768, 0.74f, 0.5f, expectedWord (32768, 0.74f, 0.5f) },
        { 1000, 0.78f, -0.01f, expectedWord (1000, 0.78f, -0.01f) },
        { 32768, 0.72f, kNaN, 0 },       // not finite: 0
        { 32768, 0.72f, kInf, 0 },
        { 32768, 0.72f, -kInf, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (modulatedWord (c.word, c.scale, c.x), c.expected) << c.word << " " << c.scale << " " << c.x;
}

TEST_F (ModulationFixture, EachDestinationMovesExactlyItsWordOnEveryAlgorithmAndSlot)
{
    expectEachDestinationMovesItsWord();
}

// The single-module edition stores the algorithms in its own order ("Clap" at
// 9, the wood algorithms at 10 to 12): the word and scale follow the
// algorithm's name, so "Expert/Texture" leaves "Toms" (8) alone and moves word
// 4 of "Clap" (9) with scale 0.9.
TEST_F (SingleModuleModulation, EachDestinationMovesExactlyItsWordOnEveryAlgorithmAndSlot)
{
    expectEachDestinationMovesItsWord();

    EXPECT_FALSE (modulationTargetFor (edition.algorithmOrder[8], 0, 5).exists());
    const auto clap = modulationTargetFor (edition.algorithmOrder[9], 0, 5);
    EXPECT_EQ (clap.word, 4);
    EXPECT_FLOAT_EQ (clap.scale, 0.90f);
}

TEST_F (ModulationFixture, SecondModuleUsesItsOwnIdentifiersAndState)
{
    set ("voice4_mod_type", 1.0f);
    set ("voice4_env_destination", 1.0f);
    set ("voice4_env_depth", 0.5f);
    set ("voice4_env_attack", 0.0f);
    processorBlock (64, { 35 });

    const auto base = ZentraDrumAdapter::patchFor (DrumAlgorithm::Toms, 0, fresh(), table.voice (1, 0));
    EXPECT_EQ (processor.getModule (1).getEngine().patches[0].words[0], expectedWord (base.words[0], 0.72f, 0.5f));
    EXPECT_EQ (processor.getModule (1).envelope (0).stage, 2);
    EXPECT_EQ (processor.getModule (0).envelope (0).stage, 0);
    EXPECT_EQ (processor.getModule (0).getEngine().patches[0], unmodulated (0));
}

//==============================================================================
// LFO rate and tempo

TEST_F (ModulationFixture, SyncedRateFollowsTheHostTempo)
{
    struct Case { bool installPlayHead; bool hasPosition; std::optional<double> bpm; int division; float expected; };
    const Case cases[] = {
        { true, true, 120.0, 0, 0.5f },   // 1/1
        { true, true, 120.0, 1, 1.0f },   // 1/2
        { true, true, 120.0, 2, 2.0f },   // 1/4
        { true, true, 120.0, 3, 4.0f },   // 1/8
        { true, true, 120.0, 4, 8.0f },   // 1/16
        { true, true, 120.0, 5, 16.0f },  // 1/32
        { true, true, 90.0, 2, 1.5f },
        { true, true, 600.0, 5, 40.0f },  // limited
        { true, true, 0.3, 0, 0.01f },    // limited
        { false, true, std::nullopt, 2, 2.0f },  // no play head: 120
        { true, false, std::nullopt, 2, 2.0f },  // no position
        { true, true, std::nullopt, 2, 2.0f },   // no tempo
        { true, true, 0.0, 2, 2.0f },
        { true, true, -90.0, 2, 2.0f },
        { true, true, std::numeric_limits<double>::quiet_NaN(), 2, 2.0f },
        { true, true, std::numeric_limits<double>::infinity(), 2, 2.0f },
    };

    TestPlayHead playHead;
    enableLfo (0, 1, 0.5f, lfoShapeSine, 7.0f);
    set (id (0, VoiceRole::LfoSync), 1.0f);

    for (const auto& c : cases)
    {
        playHead.hasPosition = c.hasPosition;
        playHead.bpm = c.bpm;
        processor.setPlayHead (c.installPlayHead ? &playHead : nullptr);
        set (id (0, VoiceRole::LfoDivision), static_cast<float> (c.division));
        processor.prepareToPlay (48000.0, 512); // the LFO starts again: it jumps straight to the target

        processorBlock (48);
        const auto& lfo = processor.getModule (0).lfo (0);
        EXPECT_FLOAT_EQ (lfo.rate, c.expected) << "division " << c.division << " bpm " << c.bpm.value_or (-1.0);
        EXPECT_NEAR (lfo.phase, 48.0 * c.expected / 48000.0, 1e-12);
    }
    processor.setPlayHead (nullptr);
}

TEST_F (ModulationFixture, FreeRateIgnoresTheTempo)
{
    TestPlayHead playHead;
    playHead.bpm = 200.0;
    processor.setPlayHead (&playHead);
    enableLfo (0, 1, 0.5f, lfoShapeSine, 3.0f);

    processorBlock (64);
    const auto& lfo = processor.getModule (0).lfo (0);
    EXPECT_NEAR (lfo.rate, raw (id (0, VoiceRole::LfoRate)), 1e-6f);
    EXPECT_NEAR (lfo.rate, 3.0f, 0.01f);
    EXPECT_NEAR (lfo.phase, 64.0 * lfo.rate / 48000.0, 1e-12);
    processor.setPlayHead (nullptr);
}

TEST (LfoRate, TargetRateOfSettings)
{
    BrevantoLfoSettings s;
    s.rate = kNaN;
    EXPECT_EQ (lfoTargetRate (s, 120.0), 1.0f);
    s.rate = 0.0f;
    EXPECT_EQ (lfoTargetRate (s, 120.0), 0.01f);
    s.rate = 100.0f;
    EXPECT_EQ (lfoTargetRate (s, 120.0), 40.0f);
    s.sync = 1.0f;
    s.division = 17; // any other division counts as 1/32
    EXPECT_EQ (lfoTargetRate (s, 120.0), 16.0f);
    s.division = -3;
    EXPECT_EQ (lfoTargetRate (s, 60.0), 8.0f);
    s.division = 0;
    EXPECT_EQ (lfoTargetRate (s, 1.0e300), 40.0f);
}

//==============================================================================
// Shapes, phase and sample-and-hold

TEST (LfoShapes, EachShapeOverOnePeriod)
{
    // Eight slices of 6000 samples at 1 Hz and 48 kHz: the phase advances
    // by exactly 1/8 per slice and x is the shape at the start of each.
    const double r2 = std::sqrt (0.5);
    struct Case { int shape; std::vector<double> expected; };
    const Case cases[] = {
        { lfoShapeSine,     { 0, r2, 1, r2, 0, -r2, -1, -r2 } },
        { lfoShapeTriangle, { -1, -0.5, 0, 0.5, 1, 0.5, 0, -0.5 } },
        { lfoShapeSawUp,    { -1, -0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75 } },
        { lfoShapeSawDown,  { 1, 0.75, 0.5, 0.25, 0, -0.25, -0.5, -0.75 } },
        { lfoShapeSquare,   { 1, 1, 1, 1, -1, -1, -1, -1 } },
        { 9,                { 0, r2, 1, r2, 0, -r2, -1, -r2 } }, // unknown shapes are sine
    };

    for (const auto& c : cases)
    {
        BrevantoVoiceLfo lfo;
        BrevantoLfoSettings s;
        s.enable = 1.0f;
        s.rate = 1.0f;
        s.depth = -0.5f; // negative depth inverts
        s.shape = c.shape;
        s.destination = modDestinationTone;

        for (int i = 0; i < 16; ++i)
        {
            float x = 99.0f;
            ASSERT_TRUE (runLfoSlice (lfo, s, 120.0, 6000, x));
            EXPECT_NEAR (x, -0.5 * c.expected[(size_t) (i % 8)], 1e-6) << "shape " << c.shape << " slice " << i;
        }
        EXPECT_NEAR (lfo.phase, 0.0, 1e-12);
    }
}

TEST (LfoShapes, ShapeValuesAtTheEdges)
{
    EXPECT_EQ (lfoShapeValue (lfoShapeSquare, 0.4999, 0.0f), 1.0f);
    EXPECT_EQ (lfoShapeValue (lfoShapeSquare, 0.5, 0.0f), -1.0f);
    EXPECT_EQ (lfoShapeValue (lfoShapeTriangle, 0.0, 0.0f), -1.0f);
    EXPECT_EQ (lfoShapeValue (lfoShapeTriangle, 0.5, 0.0f), 1.0f);
    EXPECT_EQ (lfoShapeValue (lfoShapeRandom, 0.3, -0.625f), -0.625f);
    EXPECT_EQ (lfoShapeValue (lfoShapeSine, 0.0, 0.0f), 0.0f);
    EXPECT_EQ (lfoShapeValue (-1, 0.25, 0.0f), 1.0f);
}

TEST (LfoSampleAndHold, NewValueExactlyOnEachWrap)
{
    // 0.75 Hz, 16000 samples per slice: the phase moves by 0.25 per slice
    // and wraps in slices 4, 8, 12 ...
    BrevantoVoiceLfo lfo;
    BrevantoLfoSettings s;
    s.enable = 1.0f;
    s.rate = 0.75f;
    s.depth = 1.0f;
    s.shape = lfoShapeRandom;
    s.destination = modDestinationPitch;

    HeldSequence reference;
    float held = 0.0f;
    int draws = 0;
    for (int i = 1; i <= 13; ++i)
    {
        float x = 99.0f;
        ASSERT_TRUE (runLfoSlice (lfo, s, 120.0, 16000, x));
        EXPECT_EQ (x, held) << "slice " << i << " uses the value held at its start";
        if (i % 4 == 0)
        {
            held = reference.next();
            ++draws;
        }
        EXPECT_EQ (lfo.heldValue, held) << "slice " << i;
        EXPECT_EQ (lfo.randomState, reference.state) << "slice " << i;
    }
    EXPECT_EQ (draws, 3);

    // A single slice spanning several periods still draws once.
    lfo.phase = 0.5;
    runLfoSlice (lfo, s, 120.0, 48000 * 3, held);
    EXPECT_EQ (lfo.heldValue, reference.next());
    EXPECT_EQ (lfo.randomState, reference.state);
}

TEST (LfoSampleAndHold, HeldValuesStayInRange)
{
    BrevantoVoiceLfo lfo;
    float lo = 1.0f, hi = -1.0f;
    for (int i = 0; i < 20000; ++i)
    {
        drawLfoHeldValue (lfo);
        ASSERT_GE (lfo.heldValue, -1.0f);
        ASSERT_LE (lfo.heldValue, 1.0f);
        lo = std::min (lo, lfo.heldValue);
        hi = std::max (hi, lfo.heldValue);
    }
    EXPECT_LT (lo, -0.99f);
    EXPECT_GT (hi, 0.99f);
}

TEST_F (ModulationFixture, NoteOnResetsPhaseOnlyWhenResetIsOn)
{
    enableLfo (0, 1, 0.5f, lfoShapeSine, 5.0f);
    for (int i = 0; i < 5; ++i)
        processBlock (64);
    const double runningPhase = lfo (0).phase;
    ASSERT_GT (runningPhase, 0.0);
    const auto stateBefore = lfo (0).randomState;

    // Reset off: the note leaves the LFO alone (its phase still advances by one slice).
    processBlock (64, { 36 });
    EXPECT_NEAR (lfo (0).phase, runningPhase + 64.0 * lfo (0).rate / 48000.0, 1e-9);
    EXPECT_EQ (lfo (0).randomState, stateBefore);

    // Reset on: phase back to 0 before the slice and one new held value.
    set (id (0, VoiceRole::LfoReset), 1.0f);
    processBlock (64, { 36 });
    EXPECT_NEAR (lfo (0).phase, 64.0 * lfo (0).rate / 48000.0, 1e-9);
    HeldSequence reference;
    reference.state = stateBefore;
    EXPECT_EQ (lfo (0).heldValue, reference.next());

    // Only the voice that was hit.
    const auto voice2Phase = lfo (1).phase;
    module.resetLfoPhase (fresh(), 1);
    EXPECT_EQ (lfo (1).phase, voice2Phase);
    module.resetLfoPhase (fresh(), 7); // ignored
}

TEST_F (ModulationFixture, SineStartingAtPhaseZeroModulatesFromTheSecondSlice)
{
    setAlgorithm (0, DrumAlgorithm::Toms);
    enableLfo (0, 1, 0.5f, lfoShapeSine, 2.0f);

    runSlice();
    EXPECT_EQ (patch (0), unmodulated (0));
    EXPECT_FALSE (moduleActive());

    runSlice();
    const double phase = 64.0 * static_cast<double> (lfo (0).rate) / 48000.0;
    const float x = static_cast<float> (std::sin (6.283185307179586 * phase)) * 0.5f;
    EXPECT_EQ (patch (0).words[0], expectedWord (unmodulated (0).words[0], 0.72f, x));
    EXPECT_TRUE (moduleActive());
}

//==============================================================================
// Glide

TEST_F (ModulationFixture, RateAndDepthGlideWhileRunningAndJumpWhenStarting)
{
    enableLfo (0, 2, 0.2f, lfoShapeSquare, 1.0f);
    const float rate1 = raw (id (0, VoiceRole::LfoRate));
    runSlice();
    EXPECT_EQ (lfo (0).rate, rate1);
    EXPECT_EQ (lfo (0).depth, raw (id (0, VoiceRole::LfoDepth)));

    set (id (0, VoiceRole::LfoRate), 11.0f);
    set (id (0, VoiceRole::LfoDepth), 1.0f);
    const float rate2 = raw (id (0, VoiceRole::LfoRate));
    const float depth2 = raw (id (0, VoiceRole::LfoDepth));
    float rate = rate1, depth = lfo (0).depth;
    for (int i = 0; i < 4; ++i)
    {
        runSlice();
        rate += (rate2 - rate) * 0.2f;
        depth += (depth2 - depth) * 0.2f;
        EXPECT_EQ (lfo (0).rate, rate) << i;
        EXPECT_EQ (lfo (0).depth, depth) << i;
    }
    EXPECT_NEAR (lfo (0).rate, 1.0f + 10.0f * (1.0f - std::pow (0.8f, 4.0f)), 0.02f);

    // Off for one slice: the next start jumps to the targets.
    set (id (0, VoiceRole::LfoEnable), 0.0f);
    runSlice();
    EXPECT_FALSE (lfo (0).active);
    set (id (0, VoiceRole::LfoEnable), 1.0f);
    runSlice();
    EXPECT_TRUE (lfo (0).active);
    EXPECT_EQ (lfo (0).rate, rate2);
    EXPECT_EQ (lfo (0).depth, depth2);
}

TEST (LfoGlide, StopsOnEveryDisablingCondition)
{
    struct Case { float enable, depth; int destination; };
    const Case cases[] = {
        { 0.0f, 0.5f, 1 },        // disabled
        { 0.49f, 0.5f, 1 },
        { 1.0f, 0.5f, 0 },        // destination off
        { 1.0f, 0.0000005f, 1 },  // depth within one millionth
        { 1.0f, -0.000001f, 1 },
        { 1.0f, kNaN, 1 },        // invalid depth
        { kNaN, 0.5f, 1 },
    };
    for (const auto& c : cases)
    {
        BrevantoVoiceLfo lfo;
        lfo.active = true;
        lfo.phase = 0.25;
        BrevantoLfoSettings s;
        s.enable = c.enable;
        s.depth = c.depth;
        s.destination = c.destination;
        float x = 99.0f;
        EXPECT_FALSE (runLfoSlice (lfo, s, 120.0, 64, x)) << c.enable << " " << c.depth << " " << c.destination;
        EXPECT_FALSE (lfo.active);
        EXPECT_EQ (lfo.phase, 0.25) << "a stopped LFO does not advance";
    }

    // Depth beyond +-1 counts as +-1.
    BrevantoVoiceLfo lfo;
    BrevantoLfoSettings s;
    s.enable = 1.0f;
    s.depth = -7.0f;
    s.shape = lfoShapeSquare;
    s.destination = 1;
    float x = 0.0f;
    EXPECT_TRUE (runLfoSlice (lfo, s, 120.0, 64, x));
    EXPECT_EQ (x, -1.0f);
    EXPECT_EQ (lfo.depth, -1.0f);
}

TEST_F (ModulationFixture, LfoKeepsRunningWhereTheAlgorithmHasNoSuchDestination)
{
    setAlgorithm (0, DrumAlgorithm::ClassicExpert);
    enableLfo (0, 5, 0.8f, lfoShapeSawUp, 4.0f);
    runSlice();
    runSlice();
    EXPECT_TRUE (lfo (0).active);
    EXPECT_NEAR (lfo (0).phase, 128.0 * lfo (0).rate / 48000.0, 1e-12);
    EXPECT_EQ (patch (0), unmodulated (0));
    EXPECT_FALSE (moduleActive());
}

TEST_F (ModulationFixture, ModuleFollowsEachFrameItIsHandedWhenTheySwitchTheLfo)
{
    // The module keeps which LFOs are switched off for as long as the frame's
    // values stay; frames that differ must never be taken for one another.
    setAlgorithm (0, DrumAlgorithm::ClassicExpert);
    enableLfo (0, 1, 0.8f, lfoShapeSquare);
    brevanto::ParameterFrame on;
    on.prepare (table);
    set (id (0, VoiceRole::LfoEnable), 0.0f);
    brevanto::ParameterFrame off;
    off.prepare (table);

    for (int round = 0; round < 3; ++round)
    {
        module.updateModulation (off, 120.0, 64);
        EXPECT_FALSE (lfo (0).active) << round;
        EXPECT_EQ (patch (0), module.unmodulatedPatch (off, 0)) << round;
        module.updateModulation (on, 120.0, 64);
        EXPECT_TRUE (lfo (0).active) << round;
        EXPECT_NE (patch (0), module.unmodulatedPatch (on, 0)) << round;
    }
}

//==============================================================================
// Envelope

TEST_F (ModulationFixture, EnvelopeWithoutAttackAppliesFullDepthInTheFirstSlice)
{
    setAlgorithm (0, DrumAlgorithm::ClassicExpert);
    useEnvelope (0, 3, -0.6f, 0.0f, 250.0f);

    processBlock (64, { 36 });
    EXPECT_EQ (patch (0).words[2], expectedWord (unmodulated (0).words[2], 0.74f, -0.6f));
    EXPECT_EQ (envelope (0).stage, 2);
    EXPECT_NEAR (envelope (0).level, 1.0f - 64.0f / 12000.0f, 1e-6f);
    EXPECT_TRUE (lfo (0).phase == 0.0 && ! lfo (0).active) << "the LFO is not run while the envelope is used";
}

TEST_F (ModulationFixture, EnvelopeAttackRisesStepwiseThenDecaysToIdle)
{
    // 10 ms attack at 48 kHz: 480 samples, so 64 / 480 per slice.
    setAlgorithm (0, DrumAlgorithm::Toms);
    useEnvelope (0, 1, 1.0f, 10.0f, 10.0f);

    processBlock (64, { 36 });
    EXPECT_EQ (patch (0), unmodulated (0)) << "level 0 at the start of the first slice";
    EXPECT_EQ (envelope (0).stage, 1);
    EXPECT_NEAR (envelope (0).level, 64.0f / 480.0f, 1e-5f);

    for (int slice = 2; slice <= 7; ++slice)
    {
        const float before = envelope (0).level;
        runSlice();
        EXPECT_EQ (patch (0).words[0], expectedWord (unmodulated (0).words[0], 0.72f, before)) << slice;
        EXPECT_NEAR (envelope (0).level, slice * 64.0f / 480.0f, 1e-5f) << slice;
        EXPECT_EQ (envelope (0).stage, 1);
    }

    // Slice 8 reaches the top after the remaining ~32 samples and decays for the rest.
    runSlice();
    EXPECT_EQ (envelope (0).stage, 2);
    EXPECT_NEAR (envelope (0).level, 1.0f - 32.0f / 480.0f, 1.5f / 480.0f);

    // The decay runs out and the envelope goes idle; the patch is restored once.
    for (int i = 0; i < 9 && envelope (0).stage != 0; ++i)
        runSlice();
    EXPECT_EQ (envelope (0).stage, 0);
    EXPECT_EQ (envelope (0).level, 0.0f);
    EXPECT_TRUE (moduleActive()) << "the slice that ran out still applied its level";
    runSlice();
    EXPECT_FALSE (moduleActive());
    EXPECT_EQ (patch (0), unmodulated (0));
}

TEST (EnvelopeSteps, AdvanceOverASlice)
{
    // 1 kHz makes the attack and decay lengths whole numbers of samples.
    struct Case
    {
        float attackMs, decayMs;
        int stage;
        float level;
        int numSamples;
        int expectedStage;
        float expectedLevel;
        float expectedX;
    };
    const Case cases[] = {
        { 100, 100, 1, 0.0f, 40, 1, 0.4f, 0.0f },       // part of the attack
        { 100, 100, 1, 0.0f, 150, 2, 0.5f, 0.0f },      // attack then half the decay
        { 100, 100, 1, 0.0f, 1000, 0, 0.0f, 0.0f },     // the whole shape, then idle
        { 100, 100, 1, 0.75f, 64, 2, 0.61f, 0.75f },    // 25 samples of attack, 39 of decay
        { 100, 100, 2, 0.5f, 20, 2, 0.3f, 0.5f },
        { 100, 100, 2, 1.5f, 10, 2, 1.0f, 1.0f },       // above 1: x and the level are limited
        { 100, 100, 1, -0.5f, 10, 1, 0.0f, 0.0f },      // below 0: still below 0 after the step gives 0
        { 100, 100, 1, -0.5f, 60, 1, 0.1f, 0.0f },      // below 0: one step of up to a whole attack length
        { 0, 100, 1, 0.0f, 30, 2, 0.7f, 1.0f },         // instant attack
        { kNaN, 100, 1, 0.0f, 30, 2, 0.7f, 1.0f },
        { 100, 0.5f, 2, 1.0f, 1, 0, 0.0f, 1.0f },       // decay below 1 ms counts as 1 ms
        { 100, kNaN, 2, 1.0f, 125, 2, 0.5f, 1.0f },     // decay not finite: 250 ms
        { 100, 100, 0, 0.0f, 64, 0, 0.0f, 0.0f },       // idle stays idle
        { 100, 100, 2, kNaN, 64, 0, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        BrevantoVoiceEnvelope env;
        env.sampleRate = 1000.0;
        env.stage = c.stage;
        env.level = c.level;
        BrevantoEnvelopeSettings s;
        s.attackMs = c.attackMs;
        s.decayMs = c.decayMs;
        s.depth = 1.0f;
        s.destination = modDestinationDecay;

        float x = 99.0f;
        EXPECT_TRUE (runEnvelopeSlice (env, s, c.numSamples, x));
        const auto label = ::testing::Message() << "attack " << c.attackMs << " decay " << c.decayMs << " stage "
                                                << c.stage << " level " << c.level << " n " << c.numSamples;
        EXPECT_EQ (env.stage, c.expectedStage) << label;
        EXPECT_NEAR (env.level, c.expectedLevel, 1e-5f) << label;
        EXPECT_FLOAT_EQ (x, c.expectedX) << label;
    }

    // Decays shorter than 1 ms last 1 ms: 48 samples at 48 kHz.
    BrevantoVoiceEnvelope env;
    env.stage = 2;
    env.level = 1.0f;
    BrevantoEnvelopeSettings s;
    s.decayMs = 0.5f;
    s.depth = 1.0f;
    s.destination = modDestinationDecay;
    float x = 0.0f;
    runEnvelopeSlice (env, s, 24, x);
    EXPECT_EQ (env.stage, 2);
    EXPECT_NEAR (env.level, 0.5f, 1e-5f);
}

TEST (EnvelopeSteps, DepthAndDestinationGates)
{
    BrevantoEnvelopeSettings s;
    s.attackMs = 0.0f;
    s.decayMs = 100.0f;

    const auto fresh = []
    {
        BrevantoVoiceEnvelope env;
        env.sampleRate = 1000.0;
        env.stage = 2;
        env.level = 0.5f;
        return env;
    };
    float x = 99.0f;

    // Zero depth: no value and no advance.
    auto env = fresh();
    s.depth = 0.0f;
    s.destination = 1;
    EXPECT_FALSE (runEnvelopeSlice (env, s, 64, x));
    EXPECT_EQ (env.stage, 2);
    EXPECT_EQ (env.level, 0.5f);

    // Destination off resets, with a valid or an invalid depth.
    for (float depth : { 0.7f, kNaN, 0.0f })
    {
        env = fresh();
        s.depth = depth;
        s.destination = 0;
        EXPECT_FALSE (runEnvelopeSlice (env, s, 64, x));
        EXPECT_EQ (env.stage, 0) << depth;
        EXPECT_EQ (env.level, 0.0f) << depth;
    }

    // An invalid depth with a destination: skipped, nothing touched.
    env = fresh();
    s.depth = kNaN;
    s.destination = 2;
    EXPECT_FALSE (runEnvelopeSlice (env, s, 64, x));
    EXPECT_EQ (env.stage, 2);
    EXPECT_EQ (env.level, 0.5f);

    // Depth beyond -1 counts as -1.
    env = fresh();
    s.depth = -3.0f;
    EXPECT_TRUE (runEnvelopeSlice (env, s, 10, x));
    EXPECT_EQ (x, -0.5f);
}

TEST_F (ModulationFixture, EnvelopeAndLfoOnlyRunWhileSelected)
{
    enableLfo (0, 1, 0.5f, lfoShapeSine, 5.0f);
    runSlice();
    runSlice();
    const auto lfoBefore = lfo (0);

    useEnvelope (0, 1, 0.5f, 0.0f, 1000.0f);
    processBlock (64, { 36 });
    runSlice();
    EXPECT_EQ (lfo (0).phase, lfoBefore.phase);
    EXPECT_EQ (lfo (0).active, lfoBefore.active);
    EXPECT_EQ (lfo (0).rate, lfoBefore.rate);

    // Back to the LFO: the envelope holds still (until the next note).
    set (id (0, VoiceRole::Function), 0.0f);
    const auto envBefore = envelope (0);
    runSlice();
    runSlice();
    EXPECT_EQ (envelope (0).level, envBefore.level);
    EXPECT_EQ (envelope (0).stage, envBefore.stage);
    EXPECT_GT (lfo (0).phase, lfoBefore.phase);

    // The note restarts the envelope whatever the function.
    processBlock (64, { 36 });
    EXPECT_EQ (envelope (0).stage, 1);
    EXPECT_EQ (envelope (0).level, 0.0f);
}

//==============================================================================
// Restore when modulation stops

TEST_F (ModulationFixture, PatchesAreRestoredOnceWhenNothingIsModulated)
{
    setAlgorithm (0, DrumAlgorithm::ClassicExpert);
    enableLfo (0, 3, 0.5f, lfoShapeSquare);
    runSlice();
    ASSERT_NE (patch (0), unmodulated (0));
    ASSERT_TRUE (moduleActive());

    // "Expert/Texture" does not exist on this algorithm: the first slice
    // without any modulated voice restores every patch of the module.
    set (id (0, VoiceRole::LfoDestination), 5.0f);
    for (auto& dirty : module.getEngine().patchDirty)
        dirty = false;
    runSlice();
    EXPECT_FALSE (moduleActive());
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ (patch (v), unmodulated (v)) << v;
        EXPECT_TRUE (module.getEngine().patchDirty[(size_t) v]) << v;
    }

    // Only once: a later slice does not rewrite the patches.
    ZentraDrumPatch marker;
    marker.words = { { 1, 2, 3, 4, 5, 6 } };
    module.getEngine().patches[1] = marker;
    module.getEngine().patchDirty[1] = false;
    runSlice();
    EXPECT_EQ (patch (1), marker);
    EXPECT_FALSE (module.getEngine().patchDirty[1]);
}

TEST_F (ModulationFixture, SwitchedOffVoiceKeepsItsPatchWhileAnotherIsModulated)
{
    setAlgorithm (0, DrumAlgorithm::Toms);
    setAlgorithm (1, DrumAlgorithm::Toms);
    enableLfo (0, 1, 0.5f, lfoShapeSquare);
    enableLfo (1, 2, 0.5f, lfoShapeSquare);
    runSlice();
    const auto modulatedVoice1 = patch (0);
    ASSERT_NE (modulatedVoice1, unmodulated (0));

    set (id (0, VoiceRole::LfoEnable), 0.0f);
    runSlice();
    EXPECT_EQ (patch (0), modulatedVoice1);
    EXPECT_NE (patch (1), unmodulated (1));
    EXPECT_TRUE (moduleActive());

    set (id (1, VoiceRole::LfoEnable), 0.0f);
    runSlice();
    EXPECT_EQ (patch (0), unmodulated (0));
    EXPECT_EQ (patch (1), unmodulated (1));
    EXPECT_FALSE (moduleActive());
}

TEST_F (ModulationFixture, ModulationNeverWritesTheParameters)
{
    setAlgorithm (0, DrumAlgorithm::Toms);
    enableLfo (0, 1, 1.0f, lfoShapeSawUp, 40.0f);
    const float frequency = raw ("m1_voice1_frequency");
    for (int i = 0; i < 20; ++i)
        processorBlock (256);
    EXPECT_EQ (raw ("m1_voice1_frequency"), frequency);
    EXPECT_FALSE (processor.arePatchesDirty());
}

TEST_F (ModulationFixture, InvalidRawValuesNeverReachAPatchWord)
{
    enableLfo (0, 1, 1.0f, lfoShapeSquare, 5.0f);
    // A host writing non-finite raw values directly: they read as the
    // defaults (rate 1 Hz, algorithm "Classic Expert", frequency 0.5).
    for (const char* id : { id (0, VoiceRole::LfoRate), id (0, VoiceRole::LfoShape),
                            "m1_voice1_frequency", "m1_voice1_algorithm" })
        processor.apvts.getRawParameterValue (id)->store (kNaN);

    runSlice();
    EXPECT_NEAR (lfo (0).rate, 1.0f, 1e-5f);
    const double phase = 64.0 * static_cast<double> (lfo (0).rate) / 48000.0;
    EXPECT_EQ (lfo (0).phase, phase);
    const auto base = unmodulated (0);
    EXPECT_EQ (base.words[0], 32767);
    runSlice();
    const float x = static_cast<float> (std::sin (6.283185307179586 * phase));
    EXPECT_EQ (patch (0).words[0], expectedWord (base.words[0], 0.72f, x));

    processor.apvts.getRawParameterValue (id (0, VoiceRole::LfoDepth))->store (kInf);
    runSlice();
    EXPECT_FALSE (lfo (0).active) << "depth reads as its default, 0";
}
