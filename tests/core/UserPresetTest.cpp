/*
 * Tests the two-module edition's user presets end to end: how saved files are named and numbered,
 * their XML layout, loading with missing or foreign identifiers, refused files, and saves that
 * must appear whole or not at all. UserPresetFixture gives each test a fresh two-module processor
 * and an emptied preset folder. Its helpers save, write raw files, list the folder including
 * hidden entries, and take a pending crossfade. Crash and full-disk cases run the test binary
 * again through spawnSelf. The parent starts a UserPresetChild test with environment variables
 * set, the child skips when they are absent, and the parent then inspects the folder.
 */
#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "BrevantoUserPresets.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cwctype>
#include <regex>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace presettest;

namespace
{
    struct UserPresetFixture : ::testing::Test
    {
        void SetUp() override
        {
            folder = processor.getUserPresetDirectory();
            folder.deleteRecursively();
            processor.prepareToPlay (48000.0, 64);
            // Later checks of isPresetTransitionRequested rely on every test starting without a
            // pending request.
            ASSERT_FALSE (processor.isPresetTransitionRequested());
        }

        void TearDown() override { folder.deleteRecursively(); }

        // A 16-sample block lets the processor take a pending preset transition, so later checks
        // see only requests made after it.
        void takeTransition()
        {
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 16);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            ASSERT_FALSE (processor.isPresetTransitionRequested());
        }

        // Unlike the single-module helper, it also insists that the error stays empty on success.
        juce::String save (const juce::String& requested)
        {
            juce::String name, error;
            EXPECT_TRUE (processor.saveUserPreset (requested, name, error)) << error;
            EXPECT_TRUE (error.isEmpty()) << error;
            return name;
        }

        juce::File fileFor (const juce::String& name) const { return folder.getChildFile (name + ".brevantox2preset"); }

        juce::File writeFile (const juce::String& fileName, const juce::String& text)
        {
            folder.createDirectory();
            auto f = folder.getChildFile (fileName);
            EXPECT_TRUE (f.replaceWithText (text));
            return f;
        }

        juce::StringArray filesInFolder() const
        {
            // Hidden entries included: a left-over temporary file would start with a dot.
            juce::StringArray names;
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
                names.add (entry.getFile().getFileName());
            // Sorted with letter case counting. "Kit 2.brevantox2preset" comes before
            // "Kit.brevantox2preset" because a space sorts below a dot.
            names.sort (false);
            return names;
        }

        BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
        juce::File folder;
    };

    // The name given to an empty or blank request: a date and a time to the second, with dashes
    // instead of colons.
    const char* const kTimeNamePattern = "User Preset [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}-[0-9]{2}";
} // namespace

TEST_F (UserPresetFixture, PresetFolderLocation)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("DelvanneDSP/BrevantoX2/Presets");
    EXPECT_EQ (folder, expected);
    EXPECT_FALSE (folder.exists()) << "asking for the folder does not create it";
}

TEST_F (UserPresetFixture, NamesAreCleanedAndStayInsideTheFolder)
{
    // Builds the expected character with the same iswalnum check, so the expectation follows the
    // current locale: the letter is kept if it counts as alphanumeric and becomes "_" otherwise.
    const auto keep = [] (juce::juce_wchar c) { return std::iswalnum ((wint_t) c) ? juce::String::charToString (c) : juce::String ("_"); };

    struct Case
    {
        juce::String requested;
        juce::String stored; // a regular expression when it starts with "User Preset "
    };
    // The ends are trimmed, letters, digits, spaces, "-" and "_" survive, and every other
    // character becomes one "_". For example, "../../escape" turns its six punctuation characters
    // into six underscores. Requests equal to a factory name, in any letter case, get " User".
    const std::vector<Case> cases {
        { "  My Kit!  ", "My Kit_" },
        { "toms", "toms User" },
        { "Digital+", "Digital_" },
        { "CLASSIC 808 SWEET SPOT", "CLASSIC 808 SWEET SPOT User" },
        { "jak2", "jak2 User" },
        { "Classic Advanced View ", "Classic Advanced View User" },
        { "../../escape", "______escape" },
        { "/etc/passwd", "_etc_passwd" },
        { "..", "__" },
        { ".", "_" },
        { "a\\b:c*?\"<>|", "a_b_c______" },
        { "tab\there", "tab_here" },
        { "line\r\nbreak", "line__break" },
        { "  -_-  ", "-_-" },
        { "x.brevantox2preset", "x_brevantox2preset" },
        { "~/$(rm -rf x)", "____rm -rf x_" },
        { "Caf" + juce::String::charToString (0xe9), "Caf" + keep (0xe9) },
        { "", kTimeNamePattern },
        { "   \t ", kTimeNamePattern },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("requested \"" + c.requested + "\"");
        // Emptied for every case, so no earlier file forces a number and the folder holds exactly
        // the one new file.
        folder.deleteRecursively();
        const auto name = save (c.requested);

        if (c.stored.startsWith ("User Preset "))
            EXPECT_TRUE (std::regex_match (name.toStdString(), std::regex (c.stored.toStdString()))) << name;
        else
            EXPECT_EQ (name, c.stored);

        // Whatever was requested, the stored name has no path separator or line break, so the file
        // cannot land outside the folder.
        EXPECT_FALSE (name.containsAnyOf ("/\\\r\n\t"));
        ASSERT_TRUE (fileFor (name).existsAsFile());
        EXPECT_EQ (fileFor (name).getParentDirectory(), folder);
        EXPECT_EQ (filesInFolder(), juce::StringArray (name + ".brevantox2preset"));
        EXPECT_EQ (processor.getCurrentPresetName(), name);
    }

    // Called directly, a blank name becomes plain "User Preset"; the date and time are added only
    // when saving.
    EXPECT_EQ (brevanto::cleanUserPresetName ("   "), "User Preset");
    EXPECT_EQ (brevanto::cleanUserPresetName (" a b "), "a b");
}

TEST_F (UserPresetFixture, SameNameIsNumberedAndNeverOverwrites)
{
    EXPECT_EQ (save ("My Kit!"), "My Kit_");
    // Kept to prove that later saves of the same name never rewrite the first file, even after a
    // parameter changes.
    const auto first = fileFor ("My Kit_").loadFileAsString();
    processor.setParameterFromPreset ("m1_voice1_tone", 0.123f);
    EXPECT_EQ (save ("  My Kit! "), "My Kit_ 2");
    EXPECT_EQ (save ("My Kit!"), "My Kit_ 3");
    EXPECT_EQ (fileFor ("My Kit_").loadFileAsString(), first);

    // A gap is filled; a folder of that name counts as taken.
    fileFor ("My Kit_ 2").deleteFile();
    fileFor ("My Kit_ 4").createDirectory();
    // "My Kit_ 3" exists and "My Kit_ 4" is a folder, so after the gap at 2 is refilled, the next
    // free number is 5.
    EXPECT_EQ (save ("My Kit!"), "My Kit_ 2");
    EXPECT_EQ (save ("My Kit!"), "My Kit_ 5");

    EXPECT_EQ (save ("toms"), "toms User");
    // "TOMS User" is a different file name from "toms User", so it takes no number; the third save
    // does.
    EXPECT_EQ (save ("TOMS"), "TOMS User");
    EXPECT_EQ (save ("toms"), "toms User 2");
}

TEST_F (UserPresetFixture, ConcurrentSavesOfOneNameGetDistinctFiles)
{
    constexpr int numSavers = 6;
    std::vector<std::unique_ptr<BrevantoAudioProcessor>> savers;
    for (int i = 0; i < numSavers; ++i)
    {
        savers.push_back (std::make_unique<BrevantoAudioProcessor> (brevanto::brevantoX2Edition()));
        // Each saver holds a different tone, from 0.0 to 0.5 in steps of 0.1, so each file can be
        // matched to the thread that wrote it.
        savers.back()->setParameterFromPreset ("m1_voice1_tone", 0.1f * (float) i);
    }
    // Created up front, so the threads race on naming and not on creating the folder.
    folder.createDirectory();

    std::vector<juce::String> names (numSavers);
    std::vector<std::thread> threads;
    for (int i = 0; i < numSavers; ++i)
        threads.emplace_back ([&, i] {
            juce::String error;
            // Each thread writes only its own slot of names, so the vector needs no lock.
            savers[(size_t) i]->saveUserPreset ("Same", names[(size_t) i], error);
        });
    for (auto& t : threads)
        t.join();

    std::set<juce::String> distinct (names.begin(), names.end());
    // Six distinct names from six savers all asking for "Same" means no two of them took the same
    // file.
    EXPECT_EQ (distinct.size(), (size_t) numSavers);
    for (int i = 0; i < numSavers; ++i)
    {
        auto xml = juce::parseXML (fileFor (names[(size_t) i]));
        ASSERT_NE (xml, nullptr) << names[(size_t) i];
        EXPECT_EQ (xml->getStringAttribute ("name"), names[(size_t) i]);
        EXPECT_EQ ((float) xml->getDoubleAttribute ("m1_voice1_tone"), 0.1f * (float) i);
    }
    // Exactly six entries means no temporary file was left beside the presets.
    EXPECT_EQ (filesInFolder().size(), numSavers);
}

TEST_F (UserPresetFixture, SavedFileFormat)
{
    setDistinctValues (processor);
    // Taking the transition first lets the next check show that saving itself asks for none.
    takeTransition();
    const auto name = save ("Format");
    EXPECT_FALSE (processor.isPresetTransitionRequested()) << "saving does not change the sound";
    EXPECT_EQ (processor.getCurrentPresetKind(), "user");
    EXPECT_EQ (processor.getCurrentFactoryPresetIndex(), -1);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (fileFor (name).loadFileAsData (bytes));
    const auto text = bytes.toString();
    // The file starts with the XML declaration, a blank line and the root, with CR LF line ends.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<BrevantoX2Preset ")) << text.substring (0, 60);
    // Removing every CR LF pair must leave no lone CR or LF.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line ends in CR LF";
    EXPECT_TRUE (text.trimEnd().endsWith ("/>"));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "BrevantoX2Preset");
    // Every value is an attribute of the root; there are no child elements.
    EXPECT_EQ (xml->getNumChildElements(), 0);
    ASSERT_EQ (xml->getNumAttributes(), 150);
    EXPECT_EQ (xml->getAttributeName (0), "version");
    EXPECT_EQ (xml->getAttributeValue (0), "1");
    EXPECT_EQ (xml->getAttributeName (1), "name");
    EXPECT_EQ (xml->getAttributeValue (1), "Format");

    std::vector<juce::String> expectedOrder;
    std::set<juce::String> seen;
    // The edition's stored list may name an identifier more than once. The set keeps each at its
    // first place, giving 148 unique identifiers and, with version and name, 150 attributes.
    const brevanto::EditionParameters parameters (processor.getEdition());
    for (const auto* info : parameters.stored())
        if (seen.insert (info->id).second)
            expectedOrder.push_back (info->id);
    ASSERT_EQ (expectedOrder.size(), 148u);
    for (int i = 0; i < 148; ++i)
    {
        const auto id = expectedOrder[(size_t) i];
        EXPECT_EQ (xml->getAttributeName (i + 2), id);
        EXPECT_EQ ((float) xml->getDoubleAttribute (id), raw (processor, id)) << id;
    }
    // The same index from both ends means the global gain is written only once.
    EXPECT_EQ (text.indexOf ("brevantox2_global_output_gain"), text.lastIndexOf ("brevantox2_global_output_gain"));
}

TEST_F (UserPresetFixture, LoadRestoresEverythingSaved)
{
    setDistinctValues (processor);
    const auto saved = snapshot (processor);
    const auto name = save ("Round Trip");

    // Switching to factory preset 5 and taking its transition moves the values away from the saved
    // ones, so the load must restore them all.
    processor.applyFactoryPreset (5);
    takeTransition();

    juce::String error;
    ASSERT_TRUE (processor.loadUserPreset (fileFor (name), error)) << error;
    EXPECT_EQ (snapshot (processor), saved);
    EXPECT_EQ (processor.getCurrentPresetKind(), "user");
    EXPECT_EQ (processor.getCurrentFactoryPresetIndex(), -1);
    EXPECT_EQ (processor.getCurrentPresetName(), "Round Trip");
    // Loading asks for a crossfade and marks the patches to be read again.
    EXPECT_TRUE (processor.isPresetTransitionRequested());
    EXPECT_TRUE (processor.arePatchesDirty());
}

// Identifiers a file lacks: switches, digital-plus and modulation parameters
// get fixed values, all others keep what they had.
TEST_F (UserPresetFixture, MissingIdentifiersAndBothValueForms)
{
    // Each before value is set first, and after is expected once the partial file is loaded. Equal
    // pairs are kept values; different pairs are fixed values.
    struct Setting
    {
        const char* id;
        float before;
        float after;
    };
    const Setting settings[] = {
        { "m1_voice1_volume", 0.3f, 0.3f },
        { "m1_voice1_algorithm", 3.0f, 3.0f },
        { "m2_voice1_frequency", 0.9f, 0.9f },
        { "brevantox2_global_output_gain", 1.5f, 1.5f },
        { "m2_voice2_mute", 1.0f, 0.0f },
        { "send_voices_to_main", 0.0f, 1.0f },
        { "brevantox2_global_velocity_sensitivity", 0.7f, 0.0f },
        { "brevantox2_global_velocity_sensitivity_enabled", 1.0f, 0.0f },
        { "m1_voice1_digitalplus_click", 0.9f, 0.5f },
        { "m2_voice3_digitalplus_grit", 0.1f, 0.5f },
        { "m1_voice1_lfo_enable", 1.0f, 0.0f },
        { "m1_voice2_lfo_rate", 7.0f, 1.0f },
        { "m2_voice3_lfo_division", 5.0f, 2.0f },
        { "m2_voice1_lfo_destination", 0.0f, 1.0f },
        { "m1_voice3_lfo_depth", 0.4f, 0.0f },
        { "voice6_env_decay", 1000.0f, 250.0f },
        { "voice2_env_destination", 3.0f, 1.0f },
        { "voice4_mod_type", 1.0f, 0.0f },
        // given by the file, in the flat and the element form
        { "m1_voice2_tone", 0.9f, 0.125f },
        { "voice1_env_attack", 20.0f, 40.0f },
    };
    for (const auto& s : settings)
        processor.setParameterFromPreset (s.id, s.before);

    // One value is a root attribute and one is a PARAM child with id and value, and both forms are
    // read. The root's name attribute is "x".
    const auto file = writeFile ("Partial.brevantox2preset",
                                 "<?xml version=\"1.0\"?>\n<BrevantoX2Preset version=\"1\" name=\"x\" m1_voice2_tone=\"0.125\">"
                                 "<PARAM id=\"voice1_env_attack\" value=\"40\"/></BrevantoX2Preset>");
    juce::String error;
    ASSERT_TRUE (processor.loadUserPreset (file, error)) << error;

    for (const auto& s : settings)
        EXPECT_EQ (raw (processor, s.id), stored (parameter (processor, s.id), s.after)) << s.id;
    // The displayed name comes from the file name, not from the name attribute.
    EXPECT_EQ (processor.getCurrentPresetName(), "Partial");
}

TEST_F (UserPresetFixture, SingleModuleFilesGiveOnlyTheSharedIdentifiers)
{
    processor.setParameterFromPreset ("m1_voice1_volume", 0.4f);
    processor.setParameterFromPreset ("voice5_env_decay", 700.0f);
    processor.setParameterFromPreset ("m1_voice1_lfo_enable", 1.0f);

    // A single-module file. Its prefixed volume, algorithm and LFO switch are not two-module
    // identifiers, while the unprefixed modulation and envelope identifiers are shared.
    const auto file = writeFile ("Old Kit.brevantopreset",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<BrevantoPreset version=\"1\" name=\"Old Kit\""
                                 " brevanto_voice1_volume=\"0.2\" brevanto_voice1_algorithm=\"9\" voice1_lfo_enable=\"1\""
                                 " voice1_mod_type=\"1\" voice1_env_attack=\"12\" voice2_env_decay=\"900\" voice3_env_destination=\"4\""
                                 " voice3_env_depth=\"-0.5\"/>");
    juce::String error;
    ASSERT_TRUE (processor.loadUserPreset (file, error)) << error;

    EXPECT_EQ (raw (processor, "voice1_mod_type"), 1.0f);
    EXPECT_EQ (raw (processor, "voice1_env_attack"), 12.0f);
    EXPECT_EQ (raw (processor, "voice2_env_decay"), 900.0f);
    EXPECT_EQ (raw (processor, "voice3_env_destination"), 4.0f);
    EXPECT_EQ (raw (processor, "voice3_env_depth"), -0.5f);
    // The file's prefixed volume does not reach m1_voice1_volume, which keeps 0.4.
    EXPECT_EQ (raw (processor, "m1_voice1_volume"), stored (parameter (processor, "m1_voice1_volume"), 0.4f));
    // The file's algorithm 9 and LFO switch 1 do not reach the m1 parameters, which take their
    // fixed values 1 and 0.
    EXPECT_EQ (raw (processor, "m1_voice1_algorithm"), 1.0f);
    EXPECT_EQ (raw (processor, "m1_voice1_lfo_enable"), 0.0f);
    // voice5 exists only in the two-module edition, so a single-module file never gives it, and
    // its decay resets to 250.
    EXPECT_EQ (raw (processor, "voice5_env_decay"), 250.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Old Kit");
}

TEST_F (UserPresetFixture, TextEncodingsJuceReads)
{
    const juce::String text = "<BrevantoX2Preset m1_voice1_tone=\"0.75\"/>";

    // First UTF-8 with its three-byte byte-order mark, then UTF-16 with its byte-order mark.
    // Neither text has a version or a name attribute.
    juce::MemoryOutputStream utf8Bom;
    utf8Bom.write ("\xef\xbb\xbf", 3);
    utf8Bom << text;

    juce::MemoryOutputStream utf16;
    utf16.writeText (text, true, true, nullptr);

    for (const auto* stream : { &utf8Bom, &utf16 })
    {
        folder.createDirectory();
        auto file = folder.getChildFile ("Encoded.brevantox2preset");
        ASSERT_TRUE (file.replaceWithData (stream->getData(), stream->getDataSize()));
        // Reset before each load, so a 0.75 left from the first encoding cannot pass the second.
        processor.setParameterFromPreset ("m1_voice1_tone", 0.1f);
        juce::String error;
        EXPECT_TRUE (processor.loadUserPreset (file, error)) << error;
        EXPECT_EQ (raw (processor, "m1_voice1_tone"), 0.75f);
    }
}

TEST_F (UserPresetFixture, LoadFailuresChangeNothing)
{
    const juce::String valid = "<?xml version=\"1.0\"?>\n<BrevantoX2Preset version=\"1\" m1_voice1_tone=\"0.3\"/>";
    juce::String nested;
    // Forty nested opening tags with no closing tags.
    for (int i = 0; i < 40; ++i)
        nested << "<n>";

    struct Case
    {
        const char* name;
        std::function<juce::File()> make;
        const char* error;
    };
    // Unreadable or unparsable files give kPresetErrorRead. Well-formed XML whose root is not
    // exactly BrevantoX2Preset, letter case included, gives kPresetErrorInvalid.
    const std::vector<Case> cases {
        { "missing file", [&] { return folder.getChildFile ("Nothing.brevantox2preset"); }, brevanto::kPresetErrorRead },
        { "no file at all", [&] { return juce::File(); }, brevanto::kPresetErrorRead },
        { "a folder", [&] { auto f = folder.getChildFile ("Dir.brevantox2preset"); f.createDirectory(); return f; }, brevanto::kPresetErrorRead },
        { "empty file", [&] { return writeFile ("Empty.brevantox2preset", ""); }, brevanto::kPresetErrorRead },
        { "two bytes", [&] { return writeFile ("Two.brevantox2preset", "<a"); }, brevanto::kPresetErrorRead },
        { "not XML", [&] { return writeFile ("Text.brevantox2preset", "just some words"); }, brevanto::kPresetErrorRead },
        { "truncated", [&] { return writeFile ("Cut.brevantox2preset", valid.dropLastCharacters (8)); }, brevanto::kPresetErrorRead },
        { "too deeply nested", [&] { return writeFile ("Deep.brevantox2preset", "<BrevantoX2Preset>" + nested); }, brevanto::kPresetErrorRead },
        { "document type", [&] { return writeFile ("Dtd.brevantox2preset", "<!DOCTYPE x [<!ENTITY e \"&e;\">]><BrevantoX2Preset a=\"&e;\"/>"); }, brevanto::kPresetErrorRead },
        { "unfinished character reference", [&] { return writeFile ("Ref.brevantox2preset", "<BrevantoX2Preset a=\"&#x"); }, brevanto::kPresetErrorRead },
        { "processing instruction inside", [&] { return writeFile ("Pi.brevantox2preset", "<BrevantoX2Preset><?p?>x</BrevantoX2Preset>"); }, brevanto::kPresetErrorRead },
        { "over 1 MiB", [&] { return writeFile ("Big.brevantox2preset", valid + "<!--" + juce::String::repeatedString ("x", 1024 * 1024) + "-->"); }, brevanto::kPresetErrorRead },
        { "a fifo", [&] {
              folder.createDirectory();
              auto f = folder.getChildFile ("Fifo.brevantox2preset");
              // A FIFO with no writer. Opening it for reading would wait for one, so the load must
              // turn it away as unreadable instead of hanging.
              EXPECT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0);
              return f; },
          brevanto::kPresetErrorRead },
        { "root differing in letter case", [&] { return writeFile ("Case.brevantox2preset", valid.replace ("BrevantoX2Preset", "brevantox2preset")); }, brevanto::kPresetErrorInvalid },
        { "host state root", [&] { return writeFile ("State.brevantox2preset", valid.replace ("BrevantoX2Preset", "BrevantoX2State")); }, brevanto::kPresetErrorInvalid },
        { "other root", [&] { return writeFile ("Other.brevantox2preset", "<Other/>"); }, brevanto::kPresetErrorInvalid },
    };

    // Factory preset 10, "Easy Rider", with its transition taken, is the state every failed load
    // must leave as it was.
    processor.applyFactoryPreset (10);
    takeTransition();
    const auto before = snapshot (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each file is made inside the loop, after the snapshot, so creating it cannot affect what
        // is compared.
        const auto file = c.make();
        juce::String error;
        EXPECT_FALSE (processor.loadUserPreset (file, error));
        EXPECT_EQ (error, c.error);
        EXPECT_EQ (snapshot (processor), before);
        EXPECT_EQ (processor.getCurrentPresetKind(), "factory");
        EXPECT_EQ (processor.getCurrentPresetName(), "Easy Rider");
        EXPECT_FALSE (processor.isPresetTransitionRequested());
    }
}

TEST_F (UserPresetFixture, FolderThatCannotBeCreated)
{
    // A file where the folder's parent should be.
    const auto blocker = folder.getParentDirectory();
    blocker.deleteRecursively();
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));

    juce::String name = "untouched", error;
    EXPECT_FALSE (processor.saveUserPreset ("Kit", name, error));
    EXPECT_EQ (error, "Could not create preset folder.");
    // The name output stays as it was when saving fails.
    EXPECT_EQ (name, "untouched");
    EXPECT_EQ (processor.getCurrentPresetName(), "Classic Advanced View");
    EXPECT_EQ (processor.getCurrentPresetKind(), "factory");

    // The blocker lies outside folder, so TearDown would not remove it.
    blocker.deleteFile();
}

TEST_F (UserPresetFixture, FileThatCannotBeWrittenLeavesNothingBehind)
{
    folder.createDirectory();
    juce::String name = "untouched", error;
    // A file name longer than any file system allows.
    EXPECT_FALSE (processor.saveUserPreset (juce::String::repeatedString ("a", 300), name, error));
    // The 300-character name contains only kept characters, so it is not shortened by cleaning.
    // The file system refuses the name, and no temporary file may remain.
    EXPECT_EQ (error, "Could not write preset file.");
    EXPECT_EQ (name, "untouched");
    EXPECT_EQ (processor.getCurrentPresetKind(), "factory");
    EXPECT_TRUE (filesInFolder().isEmpty()) << filesInFolder().joinIntoString (", ");
}

//==============================================================================
// A new preset file appears complete or not at all: for a reader in another
// thread or process, and after a save that fails or is cut off by a crash.
namespace
{
    // True for a whole preset file as saveUserPreset writes it.
    bool isCompletePreset (const juce::File& file)
    {
        // An empty or unreadable file counts as incomplete.
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes) || bytes.isEmpty())
            return false;
        const auto xml = juce::parseXML (bytes.toString());
        // A whole file has the right root, all 150 attributes, and a name attribute equal to its
        // file name, which a partial write or content made for another name would miss.
        return xml != nullptr && xml->hasTagName ("BrevantoX2Preset") && xml->getNumAttributes() == 150
               && xml->getStringAttribute ("name") == file.getFileNameWithoutExtension();
    }

    // The parent sets these when it starts a child test; without them the child tests skip.
    const char* const kSaveLimitVariable = "BREVANTO_PRESET_SAVE_LIMIT";
    const char* const kSaveForeverVariable = "BREVANTO_PRESET_SAVE_FOREVER";
} // namespace

TEST_F (UserPresetFixture, ReadersNeverSeeAPartialFile)
{
    folder.createDirectory();
    std::atomic<bool> done { false };
    std::atomic<int> looked { 0 }, partial { 0 };
    // The reader lists only files with the preset extension and checks each one it sees, again and
    // again until the saves end.
    std::thread reader ([&] {
        while (! done.load())
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.brevantox2preset"))
            {
                ++looked;
                if (! isCompletePreset (entry.getFile()))
                    ++partial;
            }
    });

    // Forty saves of "Watched" give "Watched", then "Watched 2" to "Watched 40", one file each.
    constexpr int numSaves = 40;
    for (int i = 0; i < numSaves; ++i)
        save ("Watched");
    done = true;
    reader.join();

    EXPECT_EQ (partial.load(), 0) << "of " << looked.load() << " files looked at";
    // A count above zero proves the reader ran while files existed, so zero partial files means
    // something.
    EXPECT_GT (looked.load(), 0);
    EXPECT_EQ (filesInFolder().size(), numSaves);
}

// Another saver takes the name between the check and the moment the file is
// put in place: its file stays as it is, and this one gets the next number,
// with content made for that name.
TEST_F (UserPresetFixture, NameTakenMeanwhileIsNotOverwritten)
{
    folder.createDirectory();
    std::vector<juce::String> askedFor;
    // The callback receives the name being stored and returns the bytes to write; it is asked
    // again for each new name.
    const auto saved = brevanto::writeNewPresetFile (folder, "Kit", ".brevantox2preset", [&] (const juce::String& storedName) {
        askedFor.push_back (storedName);
        // On the first call another writer takes "Kit" before ours is put in place.
        if (askedFor.size() == 1)
        {
            EXPECT_TRUE (fileFor ("Kit").replaceWithText ("theirs"));
        }
        // The first content is longer: the one put in place must not keep its tail.
        const auto text = "ours as " + storedName + (askedFor.size() == 1 ? juce::String::repeatedString ("-", 100) : juce::String());
        return std::optional<juce::MemoryBlock> (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    });

    ASSERT_TRUE (saved.has_value());
    // The returned file is the one actually written, "Kit 2". The callback was asked twice, so the
    // content names that file.
    EXPECT_EQ (*saved, fileFor ("Kit 2"));
    EXPECT_EQ (askedFor, (std::vector<juce::String> { "Kit", "Kit 2" }));
    // The other writer's file is left untouched.
    EXPECT_EQ (fileFor ("Kit").loadFileAsString(), "theirs");
    EXPECT_EQ (fileFor ("Kit 2").loadFileAsString(), "ours as Kit 2");
    // No leftover temporary file sits beside the two.
    EXPECT_EQ (filesInFolder(), (juce::StringArray { "Kit 2.brevantox2preset", "Kit.brevantox2preset" }));
}

TEST (UserPresetChild, SaveUnderSizeLimit)
{
    // The child runs only when the parent passed a limit and useParentHome succeeds.
    const char* limit = std::getenv (kSaveLimitVariable);
    if (limit == nullptr || ! useParentHome())
        GTEST_SKIP() << "runs as a child of UserPresetFixture.FailedSavesLeaveNoTrace";

    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    // Beyond the limit a write fails instead of ending the process.
    signal (SIGXFSZ, SIG_IGN);
    // Soft and hard limits are both set to the same byte count.
    const rlimit r { (rlim_t) std::atoll (limit), (rlim_t) std::atoll (limit) };
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &r), 0);

    juce::String name = "untouched", error;
    // The limits 0, 1000 and 5000 must fail and 1000000 must succeed; 100000 only separates those
    // cases.
    const bool fits = std::atoll (limit) > 100000;
    EXPECT_EQ (processor.saveUserPreset ("Limited", name, error), fits);
    EXPECT_EQ (error, fits ? "" : "Could not write preset file.");
    // The name stays "untouched" when the save fails.
    EXPECT_EQ (name, fits ? "Limited" : "untouched");
}

TEST_F (UserPresetFixture, FailedSavesLeaveNoTrace)
{
    // A file already present must survive every failed save unchanged.
    EXPECT_EQ (save ("Existing"), "Existing");
    const auto before = filesInFolder();

    // Content that cannot be made.
    EXPECT_FALSE (brevanto::writeNewPresetFile (folder, "Kit", ".brevantox2preset", [] (const juce::String&) {
                      return std::optional<juce::MemoryBlock>();
                  }).has_value());
    EXPECT_EQ (filesInFolder(), before);

    // Writes that fail (a file size limit stands in for a full disk): none,
    // some and all but the end of the file fit.
    for (const long long limit : { 0LL, 1000LL, 5000LL })
    {
        SCOPED_TRACE (limit);
        // spawnSelf reruns this binary for the named child test with the given environment;
        // childPassed reports whether that child passed.
        ASSERT_TRUE (childPassed (spawnSelf ("UserPresetChild.SaveUnderSizeLimit",
                                             { parentHomeAssignment(), kSaveLimitVariable + std::string ("=") + std::to_string (limit) })));
        // Whether nothing, part or almost all of the file could be written, the folder holds only
        // what it held before.
        EXPECT_EQ (filesInFolder(), before);
    }

    // With room to spare the same child saves.
    ASSERT_TRUE (childPassed (spawnSelf ("UserPresetChild.SaveUnderSizeLimit", { parentHomeAssignment(), kSaveLimitVariable + std::string ("=1000000") })));
    // The child saved into the parent's folder, so its file can be checked here.
    EXPECT_TRUE (isCompletePreset (fileFor ("Limited")));
}

TEST (UserPresetChild, SaveForever)
{
    if (std::getenv (kSaveForeverVariable) == nullptr || ! useParentHome())
        GTEST_SKIP() << "runs as a child of UserPresetFixture.SavesCutOffByACrashLeaveNoTrace";

    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    // Saves without end until the parent kills the process, each call adding another numbered
    // "Crash" file.
    for (;;)
    {
        juce::String name, error;
        processor.saveUserPreset ("Crash", name, error);
    }
}

// A saving process killed at a random moment leaves complete presets only.
TEST_F (UserPresetFixture, SavesCutOffByACrashLeaveNoTrace)
{
    folder.createDirectory();
    // A fixed seed makes the kill delays the same on every run, each between 150 and 549 ms.
    juce::Random random (31);
    const auto home = std::string (std::getenv ("HOME"));
    for (int i = 0; i < 10; ++i)
    {
        // The child's own home goes inside ours, so it is removed with it.
        const auto pid = spawnSelf ("UserPresetChild.SaveForever",
                                    { parentHomeAssignment(), kSaveForeverVariable + std::string ("=1"), "TMPDIR=" + home });
        ASSERT_GT (pid, 0);
        std::this_thread::sleep_for (std::chrono::milliseconds (150 + random.nextInt (400)));
        ::kill (pid, SIGKILL);
        int status = 0;
        // The child is reaped before the next one starts, so each kill has taken effect before the
        // folder is read.
        ASSERT_EQ (::waitpid (pid, &status, 0), pid);
    }

    const auto names = filesInFolder();
    // At least one save must have finished, or the completeness checks below would pass on an
    // empty folder.
    EXPECT_GT (names.size(), 0) << "no save finished before the kills";
    for (const auto& name : names)
    {
        // Any other name would be a temporary file left behind by a killed save.
        EXPECT_TRUE (name.endsWith (".brevantox2preset")) << name;
        EXPECT_TRUE (isCompletePreset (folder.getChildFile (name))) << name;
    }
    // The number of files is recorded in the test report.
    RecordProperty ("presetFiles", names.size());
}

TEST_F (UserPresetFixture, ReadOnlyFolder)
{
    // The super-user can write to a read-only folder, so for that user the save would not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";

    folder.createDirectory();
    // Read and execute permission without write, so no file can be created in the folder.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
    juce::String name, error;
    EXPECT_FALSE (processor.saveUserPreset ("Kit", name, error));
    EXPECT_EQ (error, "Could not write preset file.");
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    // Write permission was restored just before this listing, so the listing and TearDown can
    // work; the folder must be empty.
    EXPECT_TRUE (filesInFolder().isEmpty());
}

TEST_F (UserPresetFixture, DisplayStateName)
{
    // The display state trims the given name and shows "User Preset" for a blank one, without the
    // date and time a blank save gets.
    for (auto [given, shown] : { std::pair<const char*, const char*> { "  Mine ", "Mine" }, { "", "User Preset" }, { " \t ", "User Preset" } })
    {
        processor.setCurrentUserPresetDisplayState (given);
        EXPECT_EQ (processor.getCurrentPresetKind(), "user");
        EXPECT_EQ (processor.getCurrentFactoryPresetIndex(), -1);
        EXPECT_EQ (processor.getCurrentPresetName(), shown);
    }
}

TEST_F (UserPresetFixture, RepeatedAttributeFirstOneCounts)
{
    // The same attribute appears twice, plus a base64-prefixed form; only the first plain value is
    // taken.
    const auto file = writeFile ("Twice.brevantox2preset",
                                 "<BrevantoX2Preset m1_voice1_tone=\"0.25\" m1_voice1_tone=\"0.75\" base64:m1_voice1_tone=\"AAAA\"/>");
    juce::String error;
    ASSERT_TRUE (processor.loadUserPreset (file, error)) << error;
    EXPECT_EQ (raw (processor, "m1_voice1_tone"), 0.25f);
}
