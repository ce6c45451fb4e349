// What the single-module processor does of its own, in-process: which
// parameters re-read the patches, its log lines, the level it publishes, its
// preset files (and those of the other edition) and its host state.

#include "BrevantoAudioProcessor.h"
#include "BrevantoDiagnostics.h"
#include "BrevantoSingleModuleEdition.h"
#include "BrevantoX2Edition.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace presettest;

namespace
{
    // The identifiers whose change makes the voices' patches be read again.
    const char* const kPatchIds[] = {
        "brevanto_voice1_frequency", "brevanto_voice1_punch", "brevanto_voice1_tone", "brevanto_voice1_decay",
        "brevanto_voice1_analog_attack", "brevanto_voice1_analog_drive", "brevanto_voice1_digitalplus_click",
        "brevanto_voice1_digitalplus_feedback", "brevanto_voice2_frequency", "brevanto_voice2_tone",
        "brevanto_voice2_snappy", "brevanto_voice2_decay", "brevanto_voice2_analog_modes", "brevanto_voice2_analog_snap",
        "brevanto_voice2_digitalplus_snap", "brevanto_voice2_digitalplus_resonance", "brevanto_voice3_frequency",
        "brevanto_voice3_tone", "brevanto_voice3_snappy", "brevanto_voice3_decay", "brevanto_voice3_analog_spread",
        "brevanto_voice3_analog_drive", "brevanto_voice3_digitalplus_spread", "brevanto_voice3_digitalplus_grit",
        "brevanto_voice1_algorithm", "brevanto_voice2_algorithm", "brevanto_voice3_algorithm",
    };

    // The identifiers a preset file stores, in their order.
    std::vector<std::string> storedOrder()
    {
        // The list holds 36 named identifiers, then 13 modulation identifiers without the product
        // prefix for each of the three voices. That gives 36 + 3 × 13 = 75 entries, the count and
        // order the preset-format test checks.
        std::vector<std::string> ids {
            "brevanto_voice1_frequency", "brevanto_voice1_punch", "brevanto_voice1_tone", "brevanto_voice1_decay",
            "brevanto_voice1_volume", "brevanto_voice1_mute", "brevanto_voice1_algorithm", "brevanto_voice1_analog_attack",
            "brevanto_voice1_analog_drive",
            "brevanto_voice2_frequency", "brevanto_voice2_tone", "brevanto_voice2_snappy", "brevanto_voice2_decay",
            "brevanto_voice2_volume", "brevanto_voice2_mute", "brevanto_voice2_algorithm", "brevanto_voice2_analog_modes",
            "brevanto_voice2_analog_snap",
            "brevanto_voice3_frequency", "brevanto_voice3_tone", "brevanto_voice3_snappy", "brevanto_voice3_decay",
            "brevanto_voice3_volume", "brevanto_voice3_mute", "brevanto_voice3_algorithm", "brevanto_voice3_analog_spread",
            "brevanto_voice3_analog_drive",
            "brevanto_global_output_gain", "brevanto_global_velocity_sensitivity",
            "brevanto_voice1_digitalplus_click", "brevanto_voice1_digitalplus_feedback", "brevanto_voice2_digitalplus_snap",
            "brevanto_voice2_digitalplus_resonance", "brevanto_voice3_digitalplus_spread", "brevanto_voice3_digitalplus_grit",
            "brevanto_global_velocity_sensitivity_enabled",
        };
        for (int v = 1; v <= 3; ++v)
        {
            const std::string p = "voice" + std::to_string (v) + "_";
            // Suffixes are appended voice by voice, so all thirteen of voice 1's come before voice
            // 2's, which is the order a saved file is expected to list them.
            for (const char* suffix : { "lfo_enable", "lfo_rate", "lfo_depth", "lfo_shape", "lfo_sync", "lfo_division",
                                        "lfo_destination", "lfo_reset", "mod_type", "env_attack", "env_decay", "env_depth",
                                        "env_destination" })
                ids.push_back (p + suffix);
        }
        return ids;
    }

    // Renders one block of n samples on all output channels, with each listed note as a
    // full-velocity note-on at sample 0 on MIDI channel 1. With no notes it just lets the
    // processor run, which takes pending flags such as the patch-dirty one.
    juce::AudioBuffer<float> block (BrevantoAudioProcessor& processor, int n, std::initializer_list<int> notes = {})
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), n);
        juce::MidiBuffer midi;
        for (int note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
        processor.processBlock (buffer, midi);
        return buffer;
    }

    // Each test gets a fresh single-module processor and an emptied user preset folder, deleted
    // again afterwards so saved files never carry over between tests.
    struct SingleModule : ::testing::Test
    {
        void SetUp() override
        {
            folder = processor.getUserPresetDirectory();
            folder.deleteRecursively();
            // Every test starts prepared at 48 kHz with 64-sample blocks;
            // PublishedLevelIsTakenBeforeTheHalving prepares again with 512.
            processor.prepareToPlay (48000.0, 64);
        }

        void TearDown() override { folder.deleteRecursively(); }

        // Returns the name actually stored, which can differ from the request after cleaning or
        // numbering. A failure is recorded without stopping the test.
        juce::String save (const juce::String& requested)
        {
            juce::String name, error;
            EXPECT_TRUE (processor.saveUserPreset (requested, name, error)) << error;
            return name;
        }

        // Creates the folder on demand, because SetUp deleted it, then writes the text as the
        // file's whole content.
        juce::File writeFile (const juce::String& fileName, const juce::String& text)
        {
            folder.createDirectory();
            auto f = folder.getChildFile (fileName);
            EXPECT_TRUE (f.replaceWithText (text));
            return f;
        }

        BrevantoAudioProcessor processor { brevanto::brevantoSingleModuleEdition() };
        juce::File folder;
    };
} // namespace

TEST_F (SingleModule, OnlyItsSoundAndAlgorithmParametersMarkPatchesDirty)
{
    // The size check catches a duplicate slipped into kPatchIds, since a set of 27 needs 27
    // distinct identifiers.
    const std::set<juce::String> patchIds (std::begin (kPatchIds), std::end (kPatchIds));
    ASSERT_EQ (patchIds.size(), 27u);
    int dirty = 0;
    for (auto* p : processor.getParameters())
    {
        const auto id = idOf (p);
        block (processor, 16); // takes the flag
        ASSERT_FALSE (processor.arePatchesDirty());
        // Moves each parameter to whichever end lies farther from its default. A default of 0.3
        // goes to 1.0, and a default of 0.5 or more goes to 0.0.
        p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
        EXPECT_EQ (processor.arePatchesDirty(), patchIds.count (id) > 0) << id;
        dirty += processor.arePatchesDirty() ? 1 : 0;
    }
    // Exactly 27 dirty changes, and only for identifiers in the set, means every listed identifier
    // exists as a parameter and raised the flag.
    EXPECT_EQ (dirty, 27);
}

TEST_F (SingleModule, LogLinesNameTheProduct)
{
    // Emptied first, so only the lines from constructing and destroying the inner processor are
    // matched, not the fixture's own.
    clearLog();
    {
        // The braces end its lifetime here, so its destructor lines are logged before logMessages
        // reads them.
        BrevantoAudioProcessor other { brevanto::brevantoSingleModuleEdition() };
    }
    const auto lines = logMessages();
    const std::vector<juce::String> expected { "parameter creation start", "parameter creation end",
                                               "processor constructor start product=Brevanto",
                                               "processor constructor end product=Brevanto",
                                               "processor destructor start", "processor destructor end" };
    // Matches expected as an ordered subsequence. The index advances only on the next wanted line,
    // so other log lines may sit between them, but all six must appear in this order.
    size_t at = 0;
    for (const auto& line : lines)
        if (at < expected.size() && line == expected[at])
            ++at;
    // On failure the whole log is printed, one line each, to show where the sequence broke off.
    EXPECT_EQ (at, expected.size()) << juce::StringArray (lines.data(), (int) lines.size()).joinIntoString ("\n");
}

// The single output takes each voice at half its level and publishes the
// level before that halving; the two-module main bus takes a quarter and
// publishes the voice bus's half.
TEST_F (SingleModule, PublishedLevelIsTakenBeforeTheHalving)
{
    BrevantoAudioProcessor twoModule { brevanto::brevantoX2Edition() };
    for (int note : { 36, 38, 42 })
    {
        SCOPED_TRACE (note);
        // One after the other: preparing seeds the noise the processors share.
        processor.prepareToPlay (48000.0, 512);
        const auto one = block (processor, 512, { note });
        twoModule.prepareToPlay (48000.0, 512);
        const auto two = block (twoModule, 512, { note });
        // Notes 36, 38 and 42 select published snapshot slots 0, 1 and 2.
        const size_t voice = (size_t) (note == 36 ? 0 : note == 38 ? 1 : 2);
        const float level = processor.voiceLevelSnapshot[voice].load();
        // A level near zero would let the equalities below pass trivially, so the note must have
        // sounded.
        ASSERT_GT (level, 1.0e-3f);
        // Exact equality holds because the factors are powers of two. For example, a level of 0.8
        // gives a two-module snapshot and a single output peak of 0.4, and a two-module main bus
        // peak of 0.2.
        EXPECT_EQ (level, 2.0f * twoModule.voiceLevelSnapshot[voice].load());
        EXPECT_EQ (one.getMagnitude (0, 0, 512), level * 0.5f);
        EXPECT_EQ (two.getMagnitude (0, 0, 512), level * 0.25f);
    }
}

TEST_F (SingleModule, PresetFilesOfItsOwnFormatAndFolder)
{
    // The folder path is asserted exactly, under the user application-data directory, in a vendor
    // folder and then a product folder.
    EXPECT_EQ (folder, juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                           .getChildFile ("DelvanneDSP").getChildFile ("Brevanto").getChildFile ("Presets"));

    // Distinct values make a mix-up between two identifiers show up as a wrong attribute value.
    setDistinctValues (processor);
    const auto name = save ("Kit");
    // The single-module edition writes its own extension, not the two-module one.
    const auto file = folder.getChildFile ("Kit.brevantopreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (name, "Kit");

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "BrevantoPreset");
    const auto order = storedOrder();
    // 75 parameter attributes, plus version and name at positions 0 and 1, give 77.
    ASSERT_EQ (order.size(), 75u);
    ASSERT_EQ (xml->getNumAttributes(), 77);
    EXPECT_EQ (xml->getAttributeName (0), "version");
    EXPECT_EQ (xml->getAttributeName (1), "name");
    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ (xml->getAttributeName ((int) i + 2), juce::String (order[i])) << i;
        // Values are read back as double and compared as float, so the file must hold each raw
        // value precisely enough to round-trip.
        EXPECT_EQ ((float) xml->getDoubleAttribute (order[i]), raw (processor, order[i])) << order[i];
    }

    // A factory name gets " User", and the next one a number.
    EXPECT_EQ (save ("Deep"), "Deep User");
    // A second save of the same factory name is numbered from 2 instead of overwriting "Deep
    // User". "club kit" gets the suffix as well, so letter case does not prevent a factory-name
    // match.
    EXPECT_EQ (save ("Deep"), "Deep User 2");
    EXPECT_EQ (save ("club kit"), "club kit User");
    EXPECT_TRUE (folder.getChildFile ("Deep User.brevantopreset").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Deep User 2.brevantopreset").existsAsFile());
}

TEST_F (SingleModule, MissingIdentifiersOfAFile)
{
    // Each before value is set first, then the sparse file is loaded and after is what must
    // remain. Equal pairs are identifiers that are kept; different pairs are identifiers reset to
    // a fixed value.
    struct Setting
    {
        const char* id;
        float before;
        float after;
    };
    const Setting settings[] = {
        { "brevanto_voice1_volume", 0.4f, 0.4f },     // kept
        { "brevanto_voice2_algorithm", 9.0f, 9.0f },
        { "brevanto_voice3_analog_drive", 0.9f, 0.9f },
        { "brevanto_global_output_gain", 1.4f, 1.4f },
        { "brevanto_voice3_mute", 1.0f, 0.0f },       // a fixed value
        { "brevanto_global_velocity_sensitivity", 0.6f, 0.0f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f, 0.0f },
        { "brevanto_voice2_digitalplus_resonance", 0.1f, 0.5f },
        { "voice3_lfo_rate", 9.0f, 1.0f },
        { "voice1_lfo_division", 5.0f, 2.0f },
        { "voice2_lfo_enable", 1.0f, 0.0f },
        { "voice2_env_decay", 900.0f, 250.0f },
        { "voice1_env_destination", 4.0f, 1.0f },
        { "brevanto_voice1_tone", 0.9f, 0.25f },      // given by the file
    };
    for (const auto& s : settings)
        processor.setParameterFromPreset (s.id, s.before);

    // Only voice1_tone is present, so every other identifier counts as missing.
    const auto file = writeFile ("Sparse.brevantopreset", "<BrevantoPreset version=\"1\" name=\"Sparse\" brevanto_voice1_tone=\"0.25\"/>");
    juce::String error;
    ASSERT_TRUE (processor.loadUserPreset (file, error)) << error;
    for (const auto& s : settings)
        EXPECT_EQ (raw (processor, s.id), stored (parameter (processor, s.id), s.after)) << s.id;
    EXPECT_EQ (processor.getCurrentPresetKind(), "user");
    // Here the file name and the name attribute agree. The two-module test with name="x" shows the
    // displayed name comes from the file name.
    EXPECT_EQ (processor.getCurrentPresetName(), "Sparse");
    // A successful load asks for a crossfade to the new sound.
    EXPECT_TRUE (processor.isPresetTransitionRequested());
}

// Each edition's files in the other: the two-module edition takes the
// modulation function and envelopes the editions share; the single-module
// edition refuses two-module files.
TEST_F (SingleModule, FilesOfTheOtherEdition)
{
    // Only identifiers without the product prefix are set, plus one prefixed volume that the other
    // edition should not take.
    processor.setParameterFromPreset ("voice1_mod_type", 1.0f);
    processor.setParameterFromPreset ("voice1_env_attack", 12.0f);
    processor.setParameterFromPreset ("voice2_env_decay", 900.0f);
    processor.setParameterFromPreset ("voice3_env_depth", -0.5f);
    processor.setParameterFromPreset ("voice3_env_destination", 4.0f);
    processor.setParameterFromPreset ("brevanto_voice1_volume", 0.2f);
    save ("Shared");

    BrevantoAudioProcessor twoModule { brevanto::brevantoX2Edition() };
    // The single-module file holds a volume under another prefix, so this value must survive the
    // load.
    twoModule.setParameterFromPreset ("m1_voice1_volume", 1.3f);
    juce::String error;
    ASSERT_TRUE (twoModule.loadUserPreset (folder.getChildFile ("Shared.brevantopreset"), error)) << error;
    for (const char* id : { "voice1_mod_type", "voice1_env_attack", "voice2_env_decay", "voice3_env_depth", "voice3_env_destination" })
        EXPECT_EQ (raw (twoModule, id), raw (processor, id)) << id;
    EXPECT_EQ (raw (twoModule, "m1_voice1_volume"), stored (parameter (twoModule, "m1_voice1_volume"), 1.3f));
    EXPECT_EQ (twoModule.getCurrentPresetName(), "Shared");

    // A two-module file, saved by the other edition, is refused here.
    juce::String savedName;
    // Saved in the two-module processor's own folder, then copied under the single-module
    // extension, so only the content tells the editions apart.
    ASSERT_TRUE (twoModule.saveUserPreset ("Wide", savedName, error)) << error;
    const auto wide = twoModule.getUserPresetDirectory().getChildFile ("Wide.brevantox2preset");
    const auto copy = folder.getChildFile ("Wide.brevantopreset");
    ASSERT_TRUE (wide.copyFileTo (copy));
    // The two-module folder lies outside this fixture's TearDown, so it is removed here.
    twoModule.getUserPresetDirectory().deleteRecursively();

    const auto before = snapshot (processor);
    const auto name = processor.getCurrentPresetName();
    // Takes any pending transition, so the check below sees only what the failed load requests.
    block (processor, 16);
    EXPECT_FALSE (processor.loadUserPreset (copy, error));
    EXPECT_EQ (error, "Invalid Brevanto preset.");
    // A refused file changes no parameter value and no preset name.
    EXPECT_EQ (snapshot (processor), before);
    EXPECT_EQ (processor.getCurrentPresetName(), name);
    EXPECT_FALSE (processor.isPresetTransitionRequested());
}

// The host state names its own factory presets and fills what it lacks.
TEST_F (SingleModule, HostStateDisplayAndMissingParameters)
{
    // Factory preset 20 is the one the restored processor must name "Deep".
    processor.applyFactoryPreset (20);
    processor.setParameterFromPreset ("voice2_env_decay", 700.0f);
    processor.setParameterFromPreset ("brevanto_voice3_mute", 1.0f);
    auto text = stateXmlText (processor);
    ASSERT_TRUE (text.startsWith ("<?xml")) << text.substring (0, 40);
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "BrevantoState");

    // An index past the list, found by its name; a missing envelope decay and mute.
    xml->setAttribute ("currentFactoryPresetIndex", 40);
    // Parameters sit in the state as child elements with an id attribute. next is read before
    // removal because removeChildElement with true deletes the child.
    for (auto* child = xml->getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        const auto id = child->getStringAttribute ("id");
        if (id == "voice2_env_decay" || id == "brevanto_voice3_mute")
            xml->removeChildElement (child, true);
        child = next;
    }
    const auto state = wrapState (xml->toString (juce::XmlElement::TextFormat().singleLine()));

    // The restored processor starts from values other than the fallbacks, so 250 and 0 below prove
    // the missing parameters are filled in rather than kept.
    BrevantoAudioProcessor restored { brevanto::brevantoSingleModuleEdition() };
    restored.setParameterFromPreset ("voice2_env_decay", 1500.0f);
    restored.setParameterFromPreset ("brevanto_voice3_mute", 1.0f);
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.getCurrentPresetKind(), "factory");
    // Index 40 lies past the factory list, so the preset is found again by its name "Deep" and
    // gets index 20.
    EXPECT_EQ (restored.getCurrentFactoryPresetIndex(), 20);
    EXPECT_EQ (restored.getCurrentPresetName(), "Deep");
    EXPECT_EQ (raw (restored, "voice2_env_decay"), 250.0f);
    EXPECT_EQ (raw (restored, "brevanto_voice3_mute"), 0.0f);
    EXPECT_EQ (raw (restored, "brevanto_voice2_algorithm"), 9.0f);

    // A user kind without a name becomes the first factory preset.
    xml->setAttribute ("currentPresetKind", "user");
    // A name of only spaces counts as no name.
    xml->setAttribute ("currentPresetName", "  ");
    const auto unnamed = wrapState (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    restored.setStateInformation (unnamed.getData(), (int) unnamed.getSize());
    EXPECT_EQ (restored.getCurrentPresetKind(), "factory");
    EXPECT_EQ (restored.getCurrentFactoryPresetIndex(), 0);
    // Without a usable user name, the state falls back to factory index 0.
    EXPECT_EQ (restored.getCurrentPresetName(), "Classic Advanced View");
}

// The other edition's state is refused as a whole: nothing changes but the
// crossfade it still asks for, and the log says why.
TEST_F (SingleModule, TwoModuleStateIsRefused)
{
    // A factory preset plus one block leaves a known name and index with no pending transition, so
    // any change made by the restore would show.
    processor.applyFactoryPreset (9);
    block (processor, 16);
    ASSERT_FALSE (processor.isPresetTransitionRequested());
    const auto before = snapshot (processor);

    BrevantoAudioProcessor twoModule { brevanto::brevantoX2Edition() };
    juce::MemoryBlock state;
    twoModule.getStateInformation (state);
    // The size check keeps an empty state from passing as the refused one.
    ASSERT_GT (state.getSize(), 8u);

    // Deleting the log file makes the contains check see only lines written by this restore.
    brevanto::diagnostics::getLogFile().deleteFile();
    processor.setStateInformation (state.getData(), (int) state.getSize());
    // wrong_tag is the category logged for a state whose root belongs to the other edition.
    EXPECT_TRUE (brevanto::diagnostics::getLogFile().loadFileAsString().contains ("| state restore skipped category=wrong_tag\n"));
    EXPECT_EQ (snapshot (processor), before);
    EXPECT_EQ (processor.getCurrentPresetName(), "Dark 808 Handclap");
    EXPECT_EQ (processor.getCurrentFactoryPresetIndex(), 9);
    EXPECT_TRUE (processor.isPresetTransitionRequested());
}

// Each edition description carries the plug-in code its deliverable is built
// with, so the two cannot drift apart.
TEST (EditionDescriptions, CarryTheirDeliverablesPluginCodes)
{
    EXPECT_STREQ (brevanto::brevantoX2Edition().pluginCode, BREVANTO_X2_PLUGIN_CODE);
    EXPECT_STREQ (brevanto::brevantoSingleModuleEdition().pluginCode, BREVANTO_SINGLE_PLUGIN_CODE);
}
