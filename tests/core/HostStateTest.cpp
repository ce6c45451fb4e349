/*
 * Tests the processor's host state save and restore, and the functions that read and clean
 * parameter values from a state tree. A saved block holds a four-byte tag, a little-endian length,
 * single-line XML and a trailing zero byte. Restoring it must bring back parameter values, editor
 * skin and preset display state, even in a second instance. The fixture first moves the processor
 * away from its defaults, so a restore that is skipped or partial shows up when snapshots are
 * compared. Damaged blocks are built from the default state's XML with small tree and text
 * helpers, and each restore is judged by the two log lines it writes.
 */
#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "BrevantoHostState.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace presettest;

namespace
{
    // A default state's XML as a value tree, for building damaged variants.
    juce::ValueTree defaultStateTree()
    {
        // Built but never prepared or changed, so its saved text holds the edition's default
        // state.
        BrevantoAudioProcessor reference { brevanto::brevantoX2Edition() };
        // The dereference below assumes the saved text always parses.
        auto xml = juce::parseXML (stateXmlText (reference));
        return juce::ValueTree::fromXml (*xml);
    }

    juce::String toText (const juce::ValueTree& tree)
    {
        // Single-line output, like the saved format that SavedBlockLayout checks, so the text
        // replacements in the table find an element's attributes on one line.
        return tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    }

    juce::ValueTree withValue (juce::ValueTree tree, const char* id, const juce::var& value)
    {
        // ValueTree copies share their data, so without this copy every edit would also change the
        // caller's tree, which several table cases reuse as their base.
        tree = tree.createCopy();
        auto child = tree.getChildWithProperty ("id", id);
        // Reports a misspelt identifier by name instead of silently building an unchanged state.
        EXPECT_TRUE (child.isValid()) << id;
        child.setProperty ("value", value, nullptr);
        return tree;
    }

    juce::ValueTree without (juce::ValueTree tree, std::initializer_list<const char*> ids)
    {
        // Copied for the same reason as in withValue: the caller's base tree must stay intact.
        tree = tree.createCopy();
        for (const char* id : ids)
        {
            auto child = tree.getChildWithProperty ("id", id);
            EXPECT_TRUE (child.isValid()) << id;
            tree.removeChild (child, nullptr);
        }
        return tree;
    }

    struct HostStateFixture : ::testing::Test
    {
        void SetUp() override
        {
            processor.prepareToPlay (48000.0, 64);
            // A sound and display state unlike the defaults, so that a
            // skipped restore that changes anything shows.
            processor.applyFactoryPreset (9);
            processor.setParameterFromPreset ("send_voices_to_main", 0.0f);
            processor.setParameterFromPreset ("m2_voice3_mute", 1.0f);
            processor.setParameterFromPreset ("voice5_env_decay", 1000.0f);
            processor.setParameterFromPreset ("m1_voice1_lfo_rate", 7.0f);
            // A fresh processor saves the dark skin, so a skipped restore leaves Light here and a
            // real one replaces it.
            processor.setEditorSkin (BrevantoSkin::Light);
            // Clears the transition request before any check, so a request seen after a restore
            // was raised by that restore.
            takeTransition();
        }

        void takeTransition()
        {
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 16);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            brevanto::diagnostics::flushRealtimeMarkers();
            // In a void helper, a failed ASSERT only returns from the helper; the calling test
            // carries on and records the failure.
            ASSERT_FALSE (processor.isPresetTransitionRequested());
        }

        // Restores the bytes and returns the log lines it wrote.
        std::vector<juce::String> restore (const void* data, int size)
        {
            // Flushed before the log is cleared, so markers queued by earlier audio work cannot
            // show up among this restore's lines.
            brevanto::diagnostics::flushRealtimeMarkers();
            clearLog();
            processor.setStateInformation (data, size);
            // Each restore is expected to write exactly a start line and an outcome line.
            return logMessages();
        }

        std::vector<juce::String> restore (const juce::MemoryBlock& block)
        {
            // The host call takes an int size, hence the cast.
            return restore (block.getData(), static_cast<int> (block.getSize()));
        }

        BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    };
} // namespace

TEST_F (HostStateFixture, RoundTripThroughASecondInstance)
{
    setDistinctValues (processor);
    // Leading and trailing spaces; the restored name is expected trimmed to "My Sound".
    processor.setCurrentUserPresetDisplayState ("  My Sound ");
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    BrevantoAudioProcessor second { brevanto::brevantoX2Edition() };
    // A different rate and block size than the fixture, so the restore must not depend on how the
    // saving instance was prepared.
    second.prepareToPlay (44100.0, 128);
    // The flag starts clear, so the request checked after the restore comes from
    // setStateInformation.
    ASSERT_FALSE (second.isPresetTransitionRequested());
    second.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_EQ (snapshot (second), snapshot (processor));
    EXPECT_EQ (second.getEditorSkin(), BrevantoSkin::Light);
    EXPECT_EQ (second.getCurrentPresetKind(), "user");
    EXPECT_EQ (second.getCurrentFactoryPresetIndex(), -1);
    EXPECT_EQ (second.getCurrentPresetName(), "My Sound");
    EXPECT_TRUE (second.isPresetTransitionRequested());

    // And back: the restored instance saves the same text.
    EXPECT_EQ (stateXmlText (second), stateXmlText (processor));
}

TEST_F (HostStateFixture, FactoryDisplayStateAndDarkSkinRoundTrip)
{
    // Index 8 and Dark both differ from the fixture's preset 9 and Light skin, so each must come
    // from the block.
    processor.applyFactoryPreset (8);
    processor.setEditorSkin (BrevantoSkin::Dark);
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    BrevantoAudioProcessor second { brevanto::brevantoX2Edition() };
    // Set to Light first, so Dark afterwards can only come from the restored block.
    second.setEditorSkin (BrevantoSkin::Light);
    second.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (snapshot (second), snapshot (processor));
    EXPECT_EQ (second.getEditorSkin(), BrevantoSkin::Dark);
    EXPECT_EQ (second.getCurrentPresetKind(), "factory");
    EXPECT_EQ (second.getCurrentFactoryPresetIndex(), 8);
    EXPECT_EQ (second.getCurrentPresetName(), "Tribal");
}

TEST_F (HostStateFixture, SavedBlockLayout)
{
    BrevantoAudioProcessor fresh { brevanto::brevantoX2Edition() };
    juce::MemoryBlock block;
    block.fillWith (0x55);
    // The block starts at 100000 bytes; the length check below passes only if saving replaces the
    // old size instead of appending to it.
    block.setSize (100000);
    fresh.getStateInformation (block);

    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    const auto size = block.getSize();
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The length is little-endian in bytes 4 to 7; the top byte is cast to unsigned first, so
    // shifting a byte of 0x80 or more by 24 cannot overflow a signed int.
    const juce::uint32 length = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | ((juce::uint32) bytes[7] << 24);
    // The length counts only the text: the block size minus the 4-byte tag, the 4-byte length and
    // the final zero, so a 5009-byte block holds 5000.
    EXPECT_EQ (length, size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    // The text runs from byte 8 up to, but not including, the trailing zero.
    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes) + 8),
                             juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes) + size - 1));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.substring (0, 80);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_EQ (text.length(), (int) length) << "no zero byte inside the text";

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "BrevantoX2State");
    // Asserted first, so the indexed lookups below never read past the attribute list.
    ASSERT_GE (xml->getNumAttributes(), 4);
    // The root's attributes must appear in this fixed order, not only be present.
    EXPECT_EQ (xml->getAttributeName (0), "editorSkin");
    EXPECT_EQ (xml->getAttributeName (1), "currentPresetKind");
    EXPECT_EQ (xml->getAttributeName (2), "currentPresetName");
    EXPECT_EQ (xml->getAttributeName (3), "currentFactoryPresetIndex");
    EXPECT_EQ (xml->getStringAttribute ("editorSkin"), "dark");
    EXPECT_EQ (xml->getStringAttribute ("currentPresetKind"), "factory");
    EXPECT_EQ (xml->getStringAttribute ("currentPresetName"), "Classic Advanced View");
    EXPECT_EQ (xml->getStringAttribute ("currentFactoryPresetIndex"), "0");

    int params = 0;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_TRUE (child->hasAttribute ("id") && child->hasAttribute ("value"));
        ++params;
    }
    // Every root child must be a PARAM element, and a fresh state holds exactly this many.
    EXPECT_EQ (params, 148);
}

namespace
{
    // Appends one byte per value, namely the int's first byte in memory, which is its low byte on
    // a little-endian machine.
    juce::MemoryBlock bytesOf (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;
        for (int v : values)
            block.append (&v, 1);
        return block;
    }

    juce::MemoryBlock withLengthField (juce::MemoryBlock block, juce::uint32 length)
    {
        // Writes the four bytes of the length at offset 4 in the machine's byte order; on
        // little-endian machines this matches the field read in SavedBlockLayout.
        block.copyFrom (&length, 4, 4);
        return block;
    }

    // Builds properly closed nesting, so nested(2) gives "<n0><n1></n1></n0>".
    juce::String nested (int levels)
    {
        juce::String open, close;
        for (int i = 0; i < levels; ++i)
        {
            open << "<n" << i << ">";
            close = "</n" + juce::String (i) + ">" + close;
        }
        return open + close;
    }

    juce::String insertBeforeRootEnd (const juce::String& text, const juce::String& content)
    {
        // Relies on the last "</" being the root's end tag, so "<R><P/></R>" with "<X/>" becomes
        // "<R><P/><X/></R>".
        const auto end = text.lastIndexOf ("</");
        return text.substring (0, end) + content + text.substring (end);
    }

    using Check = std::function<void (BrevantoAudioProcessor&)>;

    struct DamagedState
    {
        const char* name;
        std::function<juce::MemoryBlock()> make;
        // Must be one of the constants below; the test loop compares the pointer, not the text.
        const char* outcome; // the log line after "state restore start"
        Check check;         // for restored states; skipped ones must change nothing
    };

    // Only kEnd means the state was applied; each skip line names the category that stopped it.
    const char* const kEnd = "state restore end";
    const char* const kEmpty = "state restore skipped category=empty";
    const char* const kBadXml = "state restore skipped category=bad_xml";
    const char* const kWrongTag = "state restore skipped category=wrong_tag";
} // namespace

TEST_F (HostStateFixture, DamagedStatesTable)
{
    const auto base = defaultStateTree();
    const auto baseText = toText (base);
    // A well-formed block from the default text; most damaged cases are cut or edited copies of
    // it.
    const auto valid = wrapState (baseText);

    // Keeps the first size bytes; sizes below 9 cannot even hold the tag, the length and one byte
    // of text.
    auto truncated = [valid] (std::size_t size) {
        return juce::MemoryBlock (valid.getData(), size);
    };

    // The damaged texts start from the default state, so a restore that ignores the damage must
    // yield exactly a fresh instance's values.
    auto expectDefaults = [] (BrevantoAudioProcessor& p) {
        BrevantoAudioProcessor fresh { brevanto::brevantoX2Edition() };
        EXPECT_EQ (snapshot (p), snapshot (fresh));
    };

    const std::vector<DamagedState> cases {
        { "size 1", [&] { return truncated (1); }, kBadXml, {} },
        { "size 4", [&] { return truncated (4); }, kBadXml, {} },
        { "size 8", [&] { return truncated (8); }, kBadXml, {} },
        { "header only, size 9", [&] { return withLengthField (truncated (9), 1); }, kBadXml, {} },
        { "wrong magic", [&] { auto b = valid; static_cast<char*> (b.getData())[3] = '?'; return b; }, kBadXml, {} },
        { "length 0", [&] { return withLengthField (valid, 0); }, kBadXml, {} },
        { "length negative", [&] { return withLengthField (valid, 0x80000000u); }, kBadXml, {} },
        { "length beyond the data is limited to it", [&] { return withLengthField (valid, 0x7fffffffu); }, kEnd, expectDefaults },
        { "not XML", [] { return wrapState ("this is no state"); }, kBadXml, {} },
        { "only a declaration", [] { return wrapState ("<?xml version=\"1.0\"?>"); }, kBadXml, {} },
        { "random bytes", [] { return bytesOf ({ 0x56, 0x43, 0x32, 0x21, 5, 0, 0, 0, 0xff, 0xfe, 0x80, 0x3c, 0x00 }); }, kBadXml, {} },
        { "truncated in the middle", [&] { return truncated (valid.getSize() / 2); }, kBadXml, {} },
        { "truncated, length fixed up", [&] { return withLengthField (truncated (valid.getSize() / 2), (juce::uint32) valid.getSize() / 2 - 8); }, kBadXml, {} },
        { "unclosed root", [&] { return wrapState (baseText.upToLastOccurrenceOf ("</", false, false)); }, kBadXml, {} },
        { "single-module root", [&] { return wrapState (baseText.replace ("BrevantoX2State", "BrevantoState")); }, kWrongTag, {} },
        { "other root", [] { return wrapState ("<Something a=\"1\"/>"); }, kWrongTag, {} },
        { "root differing in letter case", [&] { return wrapState (baseText.replace ("BrevantoX2State", "brevantoX2STATE")); }, kEnd, expectDefaults },
        { "document type with entities", [&] {
              // A document type declaring a self-referencing entity must fail the restore, not be
              // expanded.
              return wrapState ("<!DOCTYPE BrevantoX2State [<!ENTITY a \"&a;&a;\">]>" + baseText.fromFirstOccurrenceOf ("?>", false, false)); },
          kBadXml, {} },
        { "unfinished hexadecimal character reference", [&] { return wrapState (insertBeforeRootEnd (baseText, "<X a=\"&#x41\"/>")); }, kBadXml, {} },
        { "character reference with too many digits", [&] { return wrapState (insertBeforeRootEnd (baseText, "<X a=\"&#1234567890123;\"/>")); }, kBadXml, {} },
        { "undeclared entity", [&] { return wrapState (insertBeforeRootEnd (baseText, "&nbsp;")); }, kBadXml, {} },
        { "character references are fine", [&] { return wrapState (insertBeforeRootEnd (baseText, "<X a=\"&#x41;&#65;&amp;&LT;&quot;&#99999999999;&#0;\"/>&#x1F600;&#xDFFF;&apos;")); },
          kEnd, expectDefaults },
        { "attribute without quotes", [&] { return wrapState (insertBeforeRootEnd (baseText, "<X a=1/>")); }, kBadXml, {} },
        { "end tag of another element", [&] { return wrapState (insertBeforeRootEnd (baseText, "<X></Y>")); }, kBadXml, {} },
        { "error the parser would carry on from", [&] {
              // An attribute missing its '=' must fail the whole restore, even though thousands of
              // opening tags follow it.
              return wrapState (insertBeforeRootEnd (baseText, "<X a\"" + juce::String::repeatedString ("<n>", 5000) + "\"/>")); },
          kBadXml, {} },
        { "content after the root is not read", [&] { return wrapState (baseText + "<?junk?><!DOCTYPE &#x"); }, kEnd, expectDefaults },
        { "processing instruction inside the tree", [&] { return wrapState (insertBeforeRootEnd (baseText, "<?pi x?>text")); }, kBadXml, {} },
        { "processing instructions before the root are fine", [&] {
              // Processing instructions before the root are allowed, unlike one inside the tree,
              // which fails.
              return wrapState ("<?xml version=\"1.0\"?><?other x?>" + baseText.fromFirstOccurrenceOf ("?>", false, false)); },
          kEnd, expectDefaults },
        { "nested 40 deep", [&] { return wrapState (insertBeforeRootEnd (baseText, nested (40))); }, kBadXml, {} },
        { "nested 20 deep is fine", [&] { return wrapState (insertBeforeRootEnd (baseText, nested (20))); }, kEnd, expectDefaults },
        { "over 1 MiB", [&] {
              // A comment of 1024 * 1024 characters alone pushes the block past 1 MiB, which is
              // rejected as bad XML.
              return wrapState (insertBeforeRootEnd (baseText, "<!--" + juce::String::repeatedString ("x", 1024 * 1024) + "-->")); },
          kBadXml, {} },
        { "just under 1 MiB is fine", [&] {
              // Subtracts the 9 framing bytes measured in SavedBlockLayout and the 7 bytes of
              // "<!--" and "-->" from 1024 * 1024, so the padded block lands just at the limit.
              const int pad = 1024 * 1024 - 9 - (int) baseText.getNumBytesAsUTF8() - 7;
              return wrapState (insertBeforeRootEnd (baseText, "<!--" + juce::String::repeatedString ("x", pad) + "-->")); },
          kEnd, expectDefaults },
        { "huge attribute", [&] {
              // A 500000-character attribute on an unknown element stays under the size limit and
              // is ignored.
              return wrapState (insertBeforeRootEnd (baseText, "<X big=\"" + juce::String::repeatedString ("9", 500000) + "\"/>")); },
          kEnd, expectDefaults },
        { "character data in the tree", [&] { return wrapState (insertBeforeRootEnd (baseText, "some text<![CDATA[more]]>")); }, kEnd, expectDefaults },
        { "unknown extra content", [&] {
              // An extra root attribute, a comment, an unknown wrapper holding a PARAM, and a
              // PARAM with an unknown identifier must all leave the defaults untouched.
              return wrapState (insertBeforeRootEnd (baseText.replace ("<BrevantoX2State ", "<BrevantoX2State extra=\"1\" "),
                                                     "<!-- note --><JUNK a=\"b\"><PARAM id=\"zzz\" value=\"3\"/></JUNK><PARAM id=\"nothing\" value=\"9\"/>")); },
          kEnd, expectDefaults },
        { "values out of range and off-step", [&] {
              auto t = withValue (base, "m1_voice1_volume", 7.3);
              t = withValue (t, "m1_voice1_algorithm", 3.6);
              t = withValue (t, "m1_voice2_decay", -0.5);
              t = withValue (t, "voice1_env_attack", 12.345);
              t = withValue (t, "m2_voice1_mute", 0.7);
              return wrapState (toText (t)); },
          kEnd, [] (BrevantoAudioProcessor& p) {
              // 7.3 lands on 2.0 and -0.5 on 0.0, so values are limited to range; 3.6 gives 4 and
              // 0.7 gives 1, so stepped values take the nearest step.
              EXPECT_EQ (raw (p, "m1_voice1_volume"), 2.0f);
              EXPECT_EQ (raw (p, "m1_voice1_algorithm"), 4.0f);
              EXPECT_EQ (raw (p, "m1_voice2_decay"), 0.0f);
              // Compared with what the parameter stores for 12.3, so 12.345 must snap to the same
              // stored value.
              EXPECT_EQ (raw (p, "voice1_env_attack"), stored (parameter (p, "voice1_env_attack"), 12.3f));
              EXPECT_EQ (raw (p, "m2_voice1_mute"), 1.0f); } },
        { "values not finite or not numbers", [&] {
              auto t = withValue (base, "m1_voice1_tone", "nan");
              t = withValue (t, "m1_voice1_volume", "inf");
              t = withValue (t, "m1_voice2_volume", "-inf");
              t = withValue (t, "m1_voice3_volume", "1e99999999999");
              t = withValue (t, "m1_voice1_decay", "1e-99999999999");
              t = withValue (t, "m1_voice2_tone", "abc");
              t = withValue (t, "m1_voice3_tone", "  0.25xyz");
              return wrapState (toText (t)); },
          kEnd, [] (BrevantoAudioProcessor& p) {
              // Each entry is the value expected after reading "nan", "inf", "-inf", overflowing
              // and underflowing exponents, and text that is no number.
              EXPECT_EQ (raw (p, "m1_voice1_tone"), 0.5f);
              EXPECT_EQ (raw (p, "m1_voice1_volume"), 1.0f);
              EXPECT_EQ (raw (p, "m1_voice2_volume"), 1.0f);
              EXPECT_EQ (raw (p, "m1_voice3_volume"), 1.0f);
              EXPECT_EQ (raw (p, "m1_voice1_decay"), 0.0f);
              EXPECT_EQ (raw (p, "m1_voice2_tone"), 0.0f);
              // Leading spaces and trailing letters still read as 0.25, so the numeric prefix
              // counts.
              EXPECT_EQ (raw (p, "m1_voice3_tone"), 0.25f); } },
        { "missing parameters", [&] {
              return wrapState (toText (without (base, { "send_voices_to_main", "m2_voice3_mute", "voice5_env_decay",
                                                         "m1_voice1_lfo_rate", "m1_voice1_volume" }))); },
          kEnd, [] (BrevantoAudioProcessor& p) {
              // These four were changed in SetUp; once absent from the state they take their
              // values for a missing parameter, not the fixture's.
              EXPECT_EQ (raw (p, "send_voices_to_main"), 1.0f);
              EXPECT_EQ (raw (p, "m2_voice3_mute"), 0.0f);
              EXPECT_EQ (raw (p, "voice5_env_decay"), 250.0f);
              EXPECT_EQ (raw (p, "m1_voice1_lfo_rate"), stored (parameter (p, "m1_voice1_lfo_rate"), 1.0f));
              EXPECT_EQ (raw (p, "m1_voice1_volume"), 1.0f); } },
        { "repeated attributes: the first one counts", [&] {
              // Depends on the single-line default text writing this element's attribute exactly
              // as value="0.0".
              auto text = baseText.replace ("id=\"m1_voice1_mute\" value=\"0.0\"", "id=\"m1_voice1_mute\" value=\"1\" value=\"0\" base64:value=\"AAAA\"");
              text = text.replace ("id=\"m1_voice1_tone\" value=\"0.5\"", "id=\"m1_voice1_tone\" value=\"0.25\" value=\"0.75\"");
              return wrapState (text); },
          kEnd, [] (BrevantoAudioProcessor& p) {
              // The first of the repeated value attributes wins in both elements.
              EXPECT_EQ (raw (p, "m1_voice1_mute"), 1.0f);
              EXPECT_EQ (raw (p, "m1_voice1_tone"), 0.25f);
              // What is saved restores to the same sound.
              juce::MemoryBlock saved;
              // Saving the state restored from repeated attributes, then restoring it in a fresh
              // instance, must give the same values.
              p.getStateInformation (saved);
              BrevantoAudioProcessor second { brevanto::brevantoX2Edition() };
              second.setStateInformation (saved.getData(), (int) saved.getSize());
              EXPECT_EQ (snapshot (second), snapshot (p)); } },
        { "no parameters at all", [] { return wrapState ("<BrevantoX2State/>"); }, kEnd, expectDefaults },
        { "switches given as root attributes", [] {
              // Parameters named directly as root attributes are read too; 0.9 on a switch becomes
              // 1.
              return wrapState ("<BrevantoX2State m1_voice2_mute=\"1\" send_voices_to_main=\"0\" m2_voice3_lfo_reset=\"0.9\"/>"); },
          kEnd, [] (BrevantoAudioProcessor& p) {
              EXPECT_EQ (raw (p, "m1_voice2_mute"), 1.0f);
              EXPECT_EQ (raw (p, "send_voices_to_main"), 0.0f);
              EXPECT_EQ (raw (p, "m2_voice3_lfo_reset"), 1.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Resets the fixture state and clears the transition flag before every case.
        SetUp();
        const auto before = snapshot (processor);
        const auto nameBefore = processor.getCurrentPresetName();

        const auto block = c.make();
        const auto lines = restore (block);

        ASSERT_EQ (lines.size(), 2u);
        // The start line reports the size of the block exactly as passed in.
        EXPECT_EQ (lines[0], "state restore start bytes=" + juce::String ((int) block.getSize()));
        EXPECT_EQ (lines[1], c.outcome);
        // Even a skipped restore raises the transition request.
        EXPECT_TRUE (processor.isPresetTransitionRequested());

        // A pointer comparison, which works because every case stores one of the shared constants.
        if (c.outcome == kEnd)
        {
            if (c.check)
                c.check (processor);
        }
        else
        {
            // A skipped restore must leave the values, the preset name and the fixture's Light
            // skin unchanged.
            EXPECT_EQ (snapshot (processor), before);
            EXPECT_EQ (processor.getCurrentPresetName(), nameBefore);
            EXPECT_EQ (processor.getEditorSkin(), BrevantoSkin::Light);
        }
    }
}

TEST_F (HostStateFixture, NoDataIsSkippedAsEmpty)
{
    const auto before = snapshot (processor);
    const char byte = 'V';
    // A null pointer with and without a size, plus a real byte with a zero and a negative size;
    // all four count as empty.
    for (auto [data, size] : { std::pair<const void*, int> { nullptr, 0 }, { nullptr, 100 }, { &byte, 0 }, { &byte, -5 } })
    {
        const auto lines = restore (data, size);
        ASSERT_EQ (lines.size(), 2u);
        // The logged size is the raw argument, so the last case logs bytes=-5.
        EXPECT_EQ (lines[0], "state restore start bytes=" + juce::String (size));
        EXPECT_EQ (lines[1], kEmpty);
        EXPECT_TRUE (processor.isPresetTransitionRequested());
        // Clears the flag so the next input's check shows its own request.
        takeTransition();
    }
    // None of the four inputs may change any value.
    EXPECT_EQ (snapshot (processor), before);
}

TEST_F (HostStateFixture, StoredDisplayStateAndSkin)
{
    struct Case
    {
        // Root attributes to set on a state that starts with all four display attributes removed.
        std::map<juce::String, juce::String> properties; // root attributes; absent ones are removed
        BrevantoSkin skin;
        const char* kind;
        int index;
        const char* name;
    };
    const auto D = BrevantoSkin::Dark;
    const auto L = BrevantoSkin::Light;
    // Each case gives root attributes and the skin, preset kind, factory index and name they
    // should restore to; absent or unusable entries fall back to dark and factory preset 0.
    const std::vector<Case> cases {
        { {}, D, "factory", 0, "Classic Advanced View" },
        { { { "currentPresetKind", "factory" }, { "currentFactoryPresetIndex", "20" }, { "currentPresetName", "Tribal" } }, D, "factory", 8, "Tribal" },
        { { { "currentPresetKind", "factory" }, { "currentFactoryPresetIndex", "5" }, { "currentPresetName", "Foo" } }, D, "factory", 5, "Digital+" },
        { { { "currentPresetKind", "factory" }, { "currentFactoryPresetIndex", "-1" }, { "currentPresetName", "tribal" } }, D, "factory", 0, "Classic Advanced View" },
        { { { "currentPresetKind", "factory" }, { "currentFactoryPresetIndex", "-2147483648" }, { "currentPresetName", "Jak2" } }, D, "factory", 12, "Jak2" },
        { { { "currentPresetKind", "factory" }, { "currentFactoryPresetIndex", "99999999999999999999" }, { "currentPresetName", " Hotline " } }, D, "factory", 11, "Hotline" },
        { { { "currentPresetKind", "factory" }, { "currentFactoryPresetIndex", "abc" }, { "currentPresetName", "Jak2" } }, D, "factory", 0, "Classic Advanced View" },
        { { { "currentPresetKind", "User" }, { "currentFactoryPresetIndex", "3" }, { "currentPresetName", "Mine" } }, D, "factory", 3, "Digital Expert Kit" },
        { { { "currentPresetKind", "user" }, { "currentFactoryPresetIndex", "3" }, { "currentPresetName", "  Mine  " } }, D, "user", -1, "Mine" },
        { { { "currentPresetKind", "user" }, { "currentFactoryPresetIndex", "3" }, { "currentPresetName", "   " } }, D, "factory", 0, "Classic Advanced View" },
        { { { "currentPresetKind", "user" } }, D, "factory", 0, "Classic Advanced View" },
        { { { "editorSkin", "light" } }, L, "factory", 0, "Classic Advanced View" },
        { { { "editorSkin", "LiGhT" } }, L, "factory", 0, "Classic Advanced View" },
        { { { "editorSkin", "TRUE" } }, L, "factory", 0, "Classic Advanced View" },
        { { { "editorSkin", "1" } }, L, "factory", 0, "Classic Advanced View" },
        { { { "editorSkin", "01" } }, D, "factory", 0, "Classic Advanced View" },
        { { { "editorSkin", " light" } }, D, "factory", 0, "Classic Advanced View" },
        { { { "editorSkin", "dark" } }, D, "factory", 0, "Classic Advanced View" },
        { { { "editorSkin", "yes" } }, D, "factory", 0, "Classic Advanced View" },
    };

    auto base = defaultStateTree();
    // With the four display attributes removed, each case controls which ones the state carries.
    for (const char* p : { "editorSkin", "currentPresetKind", "currentPresetName", "currentFactoryPresetIndex" })
        base.removeProperty (p, nullptr);

    for (const auto& c : cases)
    {
        juce::String description;
        auto tree = base.createCopy();
        for (const auto& [key, value] : c.properties)
        {
            tree.setProperty (juce::Identifier (key), value, nullptr);
            description << key << "=" << value << " ";
        }
        SCOPED_TRACE (description);

        // Starts on the skin opposite the expected one, so a match can only come from the restore.
        processor.setEditorSkin (c.skin == L ? D : L);
        // A user display state to begin with, so every case must overwrite it.
        processor.setCurrentUserPresetDisplayState ("previous");
        restore (wrapState (toText (tree)));

        EXPECT_EQ (processor.getEditorSkin(), c.skin);
        EXPECT_EQ (processor.getCurrentPresetKind(), c.kind);
        EXPECT_EQ (processor.getCurrentFactoryPresetIndex(), c.index);
        EXPECT_EQ (processor.getCurrentPresetName(), c.name);
    }
}

TEST (StateTreeSearch, FindsBothFormsFirstInDocumentOrder)
{
    // Holds a root attribute, PARAM elements with id and value, one nested inside Q, one without a
    // value, and attribute-named forms.
    auto tree = juce::ValueTree::fromXml (*juce::parseXML (
        "<R a=\"1\"><P id=\"b\" value=\"2\"/><Q><P id=\"c\" value=\"3\"/><P c=\"4\"/></Q><P id=\"d\"/><P d=\"5\"/></R>"));

    struct Case
    {
        const char* id;
        bool found;
        float value;
    };
    // c is found at depth in Q before the attribute form c="4"; d skips the PARAM without a value
    // and finds d="5"; "B" shows case matters; "value" matches the first PARAM's value attribute.
    for (const auto& c : { Case { "a", true, 1.0f }, Case { "b", true, 2.0f }, Case { "c", true, 3.0f },
                           Case { "d", true, 5.0f }, Case { "B", false, 0.0f }, Case { "value", true, 2.0f },
                           Case { "", false, 0.0f } })
    {
        // A marker value, so a failed lookup must leave out unchanged.
        float out = -7.0f;
        EXPECT_EQ (brevanto::readParameterFromState (tree, c.id, out), c.found) << c.id;
        EXPECT_EQ (out, c.found ? c.value : -7.0f) << c.id;
    }
    float out = -7.0f;
    // A null identifier and an empty tree both report not found.
    EXPECT_FALSE (brevanto::readParameterFromState (tree, nullptr, out));
    EXPECT_FALSE (brevanto::readParameterFromState ({}, "a", out));
}

// A state or preset file that lacks a parameter: switches, modulation, the
// velocity amount and the digital-plus extras take their defaults, the sound
// and mixer parameters keep what they have.
TEST (StateTreeSearch, ValuesForMissingParameters)
{
    // Built from the same edition as the processor, so every listed identifier should be found.
    const brevanto::EditionParameters parameters (brevanto::brevantoX2Edition());
    struct Case
    {
        const char* id;
        std::optional<float> value;
    };
    for (const auto& c : { Case { "m1_voice1_lfo_rate", 1.0f }, Case { "m2_voice3_lfo_division", 2.0f },
                           Case { "m2_voice2_lfo_destination", 1.0f }, Case { "m1_voice3_lfo_shape", 0.0f },
                           Case { "m1_voice1_lfo_enable", 0.0f }, Case { "m1_voice2_lfo_depth", 0.0f },
                           Case { "voice6_env_decay", 250.0f }, Case { "voice1_env_destination", 1.0f },
                           Case { "voice4_env_attack", 0.0f }, Case { "voice2_mod_type", 0.0f },
                           Case { "send_voices_to_main", 1.0f }, Case { "m2_voice1_mute", 0.0f },
                           Case { "brevantox2_global_velocity_sensitivity", 0.0f },
                           Case { "brevantox2_global_velocity_sensitivity_enabled", 0.0f },
                           Case { "m1_voice2_digitalplus_snap", 0.5f },
                           Case { "m1_voice1_volume", std::nullopt }, Case { "m2_voice3_decay", std::nullopt },
                           Case { "m1_voice2_algorithm", std::nullopt }, Case { "m1_voice1_analog_drive", std::nullopt },
                           Case { "brevantox2_global_output_gain", std::nullopt } })
    {
        const auto* info = parameters.find (c.id);
        ASSERT_NE (info, nullptr) << c.id;
        // An empty optional means the parameter keeps its current value when missing, as the
        // volume, decay, algorithm, drive and output gain do.
        EXPECT_EQ (brevanto::EditionParameters::valueWhenMissing (*info), c.value) << c.id;
    }
}

// The one-walk forms used for whole states give what the per-identifier
// functions give, on a tree with both forms, repeats and nesting.
TEST (StateTreeSearch, OneWalkFormsMatchThePerIdentifierFunctions)
{
    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    // The same identifiers appear as root attributes, PARAM elements, attribute forms on other
    // elements and nested copies, some with values that are not finite or are out of range.
    const auto tree = juce::ValueTree::fromXml (*juce::parseXML (
        "<S m1_voice1_tone=\"7\" voice1_env_decay=\"-3\">"
        "<PARAM id=\"m1_voice1_tone\" value=\"0.2\"/>"
        "<PARAM id=\"m1_voice1_volume\" value=\"9\" m1_voice2_volume=\"0.333\"/>"
        "<X><PARAM id=\"m1_voice1_algorithm\" value=\"3.6\"/><Y m1_voice1_algorithm=\"2\" send_voices_to_main=\"0\"/></X>"
        "<PARAM id=\"m1_voice1_algorithm\" value=\"nan\"/>"
        "<PARAM id=\"voice4_env_decay\"/>"
        "<PARAM id=\"brevantox2_global_output_gain\" value=\"1e400\" brevantox2_global_output_gain=\"-1\"/>"
        "</S>"));

    std::vector<const char*> ids;
    // The collected pointers point into these parameter entries, so they stay valid only while
    // parameters lives, which covers the whole test.
    const brevanto::EditionParameters parameters (processor.getEdition());
    for (const auto* info : parameters.stored())
        for (const char* id : { info->id.c_str() })
            ids.push_back (id);
    ids.push_back ("not_a_parameter");
    ids.push_back ("");

    // The batch answer must hold one entry per requested identifier, unknown and empty ones
    // included.
    const auto batch = brevanto::readParametersFromState (tree, ids);
    ASSERT_EQ (batch.size(), ids.size());
    int found = 0;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        float single = 0.0f;
        const bool hit = brevanto::readParameterFromState (tree, ids[i], single);
        ASSERT_EQ (batch[i].has_value(), hit) << ids[i];
        if (hit)
        {
            // Compared as text, so a NaN read by both forms still matches, since NaN never equals
            // itself as a float.
            EXPECT_EQ (juce::String (*batch[i]), juce::String (single)) << ids[i];
            ++found;
        }
    }
    EXPECT_EQ (found, 5 + 2 * 2); // the two globals are asked for twice

    auto one = tree.createCopy();
    auto each = tree.createCopy();
    // Sanitises one copy in a single call and the other identifier by identifier; the results must
    // match, and both must differ from the source tree.
    brevanto::sanitiseParametersInStateTree (processor.apvts, one, ids);
    for (const char* id : ids)
        brevanto::sanitiseParameterInStateTree (processor.apvts, each, id);
    EXPECT_TRUE (one.isEquivalentTo (each)) << one.toXmlString() << "\n" << each.toXmlString();
    EXPECT_FALSE (one.isEquivalentTo (tree));
}
