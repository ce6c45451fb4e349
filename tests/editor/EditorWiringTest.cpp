// How the window is wired to the processor: every identifier a panel binds
// exists, and creating the window falls back as it should.

#include "BrevantoAudioProcessor.h"
#include "BrevantoSingleModuleEdition.h"
#include "BrevantoX2Edition.h"
#include "BrevantoEditorFactory.h"
#include "BrevantoEditorVoices.h"
#include "../core/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

using namespace brevanto::editor;

// For each edition, every panel binds 24 ids: 8 knobs, volume, mute, algorithm and 13 modulation
// parameters. All of them must exist as parameters and be unique across the edition, giving 6 × 24
// = 144 for the two-module edition and 3 × 24 = 72 for the single-module one.
TEST (EditorVoicePanels, EveryIdentifierIsAParameterAndNoneIsShared)
{
    for (const auto* edition : { &brevanto::brevantoX2Edition(), &brevanto::brevantoSingleModuleEdition() })
    {
        SCOPED_TRACE (edition->productName);
        // The processor is built without an editor factory. It is only used to look up parameters.
        BrevantoAudioProcessor processor { *edition };
        std::set<std::string> seen;
        const auto panels = voicePanels (*edition);
        // There is one panel per voice, so the 24-per-voice total below follows from the panel
        // count.
        ASSERT_EQ ((int) panels.size(), edition->numVoices());
        for (const auto& panel : panels)
        {
            std::vector<std::string> ids (panel.knobs.begin(), panel.knobs.end());
            ids.insert (ids.end(), { panel.volume, panel.mute, panel.algorithm });
            ids.insert (ids.end(), panel.modulation.begin(), panel.modulation.end());
            for (const auto& id : ids)
            {
                EXPECT_NE (processor.apvts.getParameter (id), nullptr) << panel.title << ": " << id;
                // Knob slots of one voice never repeat; across voices nothing is shared.
                EXPECT_TRUE (seen.insert (id).second) << id;
            }
        }
        // 8 knobs, volume, mute, algorithm and 13 modulation parameters per voice,
        // which is every parameter but the globals.
        EXPECT_EQ (seen.size(), (size_t) edition->numVoices() * 24u);
    }
}

TEST (EditorVoicePanels, NoteNames)
{
    struct Case { int note; const char* name; };
    // MIDI 60 is C3, so the octave is note / 12 − 2 and black keys are written as sharps: 0 gives
    // C-2, 35 gives B0, and 127 gives 10 − 2 = 8 with remainder 7, so G8.
    const Case cases[] = { { 36, "C1" }, { 35, "B0" }, { 38, "D1" }, { 39, "D#1" }, { 42, "F#1" }, { 46, "A#1" },
                           { 0, "C-2" }, { 60, "C3" }, { 127, "G8" } };
    for (const auto& c : cases)
        EXPECT_EQ (noteName (c.note), c.name) << c.note;
}

TEST (EditorVoicePanels, SingleModulePanels)
{
    const auto panels = voicePanels (brevanto::brevantoSingleModuleEdition());
    ASSERT_EQ (panels.size(), 3u);
    // A title gives the voice number, its role, and its note as a name and a MIDI number.
    EXPECT_EQ (panels[0].title, "Voice 1 - Bass (C1 / MIDI 36)");
    EXPECT_EQ (panels[1].title, "Voice 2 - Snare/Hat (D1 / MIDI 38)");
    EXPECT_EQ (panels[2].title, "Voice 3 - Snare/Hat (F#1 / MIDI 42)");

    // The knob slot order is fixed per voice and differs between voices: slot 1 is punch, modes or
    // spread.
    const std::array<const char*, 8> voice1Knobs { "brevanto_voice1_frequency", "brevanto_voice1_punch",
                                                   "brevanto_voice1_analog_attack", "brevanto_voice1_tone",
                                                   "brevanto_voice1_analog_drive", "brevanto_voice1_decay",
                                                   "brevanto_voice1_digitalplus_click", "brevanto_voice1_digitalplus_feedback" };
    const std::array<const char*, 8> voice2Knobs { "brevanto_voice2_frequency", "brevanto_voice2_analog_modes",
                                                   "brevanto_voice2_snappy", "brevanto_voice2_tone",
                                                   "brevanto_voice2_analog_snap", "brevanto_voice2_decay",
                                                   "brevanto_voice2_digitalplus_snap", "brevanto_voice2_digitalplus_resonance" };
    const std::array<const char*, 8> voice3Knobs { "brevanto_voice3_frequency", "brevanto_voice3_analog_spread",
                                                   "brevanto_voice3_snappy", "brevanto_voice3_tone",
                                                   "brevanto_voice3_analog_drive", "brevanto_voice3_decay",
                                                   "brevanto_voice3_digitalplus_spread", "brevanto_voice3_digitalplus_grit" };
    // These are pointers to each voice's array, so the nested loop can index a voice and then a
    // slot.
    const std::array<const std::array<const char*, 8>*, 3> knobs { &voice1Knobs, &voice2Knobs, &voice3Knobs };
    for (size_t v = 0; v < 3; ++v)
        for (size_t k = 0; k < 8; ++k)
            EXPECT_EQ (panels[v].knobs[k], (*knobs[v])[k]) << "voice " << v + 1 << " slot " << k;

    const auto& v2 = panels[1];
    EXPECT_EQ (v2.volume, "brevanto_voice2_volume");
    EXPECT_EQ (v2.mute, "brevanto_voice2_mute");
    EXPECT_EQ (v2.algorithm, "brevanto_voice2_algorithm");
    // The modulation order is the mod type, then eight LFO parameters ending with reset, then four
    // envelope parameters.
    const std::array<const char*, 13> modulation { "voice2_mod_type", "voice2_lfo_enable", "voice2_lfo_rate",
                                                   "voice2_lfo_depth", "voice2_lfo_shape", "voice2_lfo_sync",
                                                   "voice2_lfo_division", "voice2_lfo_destination", "voice2_lfo_reset",
                                                   "voice2_env_attack", "voice2_env_decay", "voice2_env_depth",
                                                   "voice2_env_destination" };
    for (size_t k = 0; k < modulation.size(); ++k)
        EXPECT_EQ (v2.modulation[k], modulation[k]) << k;
}

TEST (EditorVoicePanels, TitlesAndTheVoiceNumberingOfEachModule)
{
    const auto panels = voicePanels (brevanto::brevantoX2Edition());
    ASSERT_EQ (panels.size(), 6u);
    EXPECT_EQ (panels[0].title, "Voice 1 - Bass (C1 / MIDI 36)");
    EXPECT_EQ (panels[1].title, "Voice 2 - Snare/Hat (D1 / MIDI 38)");
    EXPECT_EQ (panels[2].title, "Voice 3 - Snare/Hat (F#1 / MIDI 42)");
    // Module 2's voices are numbered 4 to 6 in the titles and sit on notes 35, 39 and 46.
    EXPECT_EQ (panels[3].title, "Voice 4 - Bass (B0 / MIDI 35)");
    EXPECT_EQ (panels[4].title, "Voice 5 - Snare/Hat (D#1 / MIDI 39)");
    EXPECT_EQ (panels[5].title, "Voice 6 - Snare/Hat (A#1 / MIDI 46)");

    // Module 2 voice 1: module-local LFO names, numbered modulator and envelope names.
    const auto& v4 = panels[3];
    // Knob, algorithm and LFO ids use module-local numbering (m2_voice1_). The mod type and
    // envelope ids use the window's voice number (voice4_).
    EXPECT_EQ (v4.knobs[1], "m2_voice1_punch");
    EXPECT_EQ (v4.algorithm, "m2_voice1_algorithm");
    EXPECT_EQ (v4.modulation[0], "voice4_mod_type");
    EXPECT_EQ (v4.modulation[1], "m2_voice1_lfo_enable");
    EXPECT_EQ (v4.modulation[8], "m2_voice1_lfo_reset");
    EXPECT_EQ (v4.modulation[9], "voice4_env_attack");
    EXPECT_EQ (v4.modulation[12], "voice4_env_destination");

    // Slot order differs by voice within a module.
    EXPECT_EQ (panels[1].knobs[1], "m1_voice2_analog_modes");
    EXPECT_EQ (panels[1].knobs[4], "m1_voice2_analog_snap");
    EXPECT_EQ (panels[2].knobs[1], "m1_voice3_analog_spread");
    EXPECT_EQ (panels[2].knobs[7], "m1_voice3_digitalplus_grit");
}

namespace
{
    // This is a minimal editor, so the first factory's result can be told apart from the generic
    // editor.
    struct DummyEditor : juce::AudioProcessorEditor
    {
        explicit DummyEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
    };

    // Only the createEditor lines of the shared log are kept, in the order they were written.
    std::vector<juce::String> editorLogLines()
    {
        std::vector<juce::String> lines;
        for (const auto& m : presettest::logMessages())
            if (m.startsWith ("createEditor"))
                lines.push_back (m);
        return lines;
    }
} // namespace

TEST (EditorCreation, FallsBackToTheGenericEditorThenToNothing)
{
    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    using Lines = std::vector<juce::String>;

    struct Case
    {
        const char* what;
        bool editorThrows;
        bool genericThrows;
        // When the first factory throws, the generic one is tried. When that throws too, the
        // result is null and each failure is logged.
        int expected; // 0 none, 1 editor, 2 generic
        Lines log;
    };
    const Case cases[] = {
        { "editor", false, false, 1, { "createEditor start", "createEditor end" } },
        { "generic", true, false, 2, { "createEditor start", "createEditor exception" } },
        { "none", true, true, 0, { "createEditor start", "createEditor exception", "createEditor generic fallback exception" } },
    };

    for (const auto& c : cases)
    {
        presettest::clearLog();
        // made keeps the editor a factory built. It stays null when both factories throw, so the
        // comparison below also covers the "none" case.
        juce::AudioProcessorEditor* made = nullptr;
        std::unique_ptr<juce::AudioProcessorEditor> result (brevanto::createEditorWithFallbacks (
            [&]() -> juce::AudioProcessorEditor*
            {
                if (c.editorThrows)
                    throw std::runtime_error ("editor");
                return made = new DummyEditor (processor);
            },
            [&]() -> juce::AudioProcessorEditor*
            {
                if (c.genericThrows)
                    throw 42;
                return made = new juce::GenericAudioProcessorEditor (processor);
            }));

        // The returned pointer must be the very object a factory built, not a replacement.
        EXPECT_EQ (result.get(), made) << c.what;
        const bool isEditor = dynamic_cast<DummyEditor*> (result.get()) != nullptr;
        const bool isGeneric = dynamic_cast<juce::GenericAudioProcessorEditor*> (result.get()) != nullptr;
        EXPECT_EQ (result == nullptr, c.expected == 0) << c.what;
        EXPECT_EQ (isEditor, c.expected == 1) << c.what;
        EXPECT_EQ (isGeneric, c.expected == 2) << c.what;
        EXPECT_EQ (editorLogLines(), c.log) << c.what;
    }
}
