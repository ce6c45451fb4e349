// How the window is wired to the processor: every identifier a panel binds
// exists, and creating the window falls back as it should.

#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "BrevantoEditorFactory.h"
#include "BrevantoEditorVoices.h"
#include "../core/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace brevanto::editor;

TEST (EditorVoicePanels, EveryIdentifierIsAParameterAndNoneIsShared)
{
    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    std::set<std::string> seen;
    for (const auto& panel : twoModuleVoicePanels())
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
    // 8 knobs, volume, mute, algorithm and 13 modulation parameters per voice.
    EXPECT_EQ (seen.size(), 6u * 24u);
}

TEST (EditorVoicePanels, TitlesAndTheVoiceNumberingOfEachModule)
{
    const auto& panels = twoModuleVoicePanels();
    EXPECT_EQ (panels[0].title, "Voice 1 - Bass (C1 / MIDI 36)");
    EXPECT_EQ (panels[5].title, "Voice 6 - Snare/Hat (A#1 / MIDI 46)");

    // Module 2 voice 1: module-local LFO names, numbered modulator and envelope names.
    const auto& v4 = panels[3];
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
    struct DummyEditor : juce::AudioProcessorEditor
    {
        explicit DummyEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
    };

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

        EXPECT_EQ (result.get(), made) << c.what;
        const bool isEditor = dynamic_cast<DummyEditor*> (result.get()) != nullptr;
        const bool isGeneric = dynamic_cast<juce::GenericAudioProcessorEditor*> (result.get()) != nullptr;
        EXPECT_EQ (result == nullptr, c.expected == 0) << c.what;
        EXPECT_EQ (isEditor, c.expected == 1) << c.what;
        EXPECT_EQ (isGeneric, c.expected == 2) << c.what;
        EXPECT_EQ (editorLogLines(), c.log) << c.what;
    }
}
