/*
 * Checks the embedded resource table built into this program: each entry's identifier, original
 * file name and bytes against the committed files under BREVANTO_RESOURCES_DIR, and that lookup
 * selects by a 31 × h + byte name hash. It also checks the artwork itself: SVGs hold only plain
 * filled paths, PNGs keep a transparent margin, and loadSvgDrawable writes one diagnostics log
 * line per load, naming the cause when it fails. BREVANTO_SINGLE_MODULE_RESOURCES picks which set
 * is expected and which names must be missing. AssetLogFixture clears the log file around each
 * logging test, so each test reads only the lines it caused.
 */
#include "EditorTestSupport.h"

#include "BinaryData.h"
#include "BrevantoAssets.h"
#include "BrevantoDiagnostics.h"

using namespace editortest;
namespace diagnostics = brevanto::diagnostics;

namespace
{
    // name is the BinaryData identifier, fileName the original file's name, and folder the
    // subfolder under the resources directory where that file is committed.
    struct Resource
    {
        const char* name;
        const char* fileName;
        const char* folder;
    };

    // The embedded set of the plug-in this program links, in table order.
#if BREVANTO_SINGLE_MODULE_RESOURCES
    const Resource kResources[] = {
        { "logodelvanne_svg", "logodelvanne.svg", "images" },
        { "logodelvanne_header_png", "logodelvanne_header.png", "images" },
        { "brevanto_mark_png", "brevanto_mark.png", "images" },
        { "brevanto_mark_final_outlined_2_svg", "brevanto_mark_final_outlined (2).svg", "images" },
        { "BarlowRegular_ttf", "Barlow-Regular.ttf", "fonts" },
        { "BarlowBold_ttf", "Barlow-Bold.ttf", "fonts" },
        { "BarlowCondensedBold_ttf", "BarlowCondensed-Bold.ttf", "fonts" },
    };
    // The other plug-in's product logo is not embedded here.
    const char* const kAbsent[] = { "brevanto_x2_merged_svg", "brevanto_x2_transparent_png" };
#else
    // The order must match BinaryData::namedResourceList entry by entry, because the first test
    // compares the two by position.
    const Resource kResources[] = {
        { "logodelvanne_svg", "logodelvanne.svg", "images" },
        { "logodelvanne_header_png", "logodelvanne_header.png", "images" },
        { "brevanto_mark_png", "brevanto_mark.png", "images" },
        { "brevanto_x2_merged_svg", "brevanto_x2_merged.svg", "images" },
        { "brevanto_x2_transparent_png", "brevanto_x2_transparent.png", "images" },
        { "BarlowRegular_ttf", "Barlow-Regular.ttf", "fonts" },
        { "BarlowBold_ttf", "Barlow-Bold.ttf", "fonts" },
        { "BarlowCondensedBold_ttf", "BarlowCondensed-Bold.ttf", "fonts" },
    };
    // Identifiers that must not be embedded in this set; lookup must give nullptr for each.
    const char* const kAbsent[] = { "brevanto_mark_final_outlined_2_svg" };
#endif

    // The embedded bytes of a resource, found by its name.
    struct Embedded
    {
        const char* data = nullptr;
        int size = 0;
    };

    // getNamedResource returns the data pointer and writes the byte count into the int it is
    // given.
    Embedded embedded (const Resource& r)
    {
        Embedded e;
        e.data = BinaryData::getNamedResource (r.name, e.size);
        return e;
    }

    // The same hash the lookup uses: start at 0, then h = 31 × h + byte for each UTF-8 byte, in
    // unsigned 32-bit arithmetic so that overflow wraps. For example "ab" gives 31 × 97 + 98 =
    // 3105.
    juce::uint32 nameHash (const juce::String& name)
    {
        juce::uint32 h = 0;
        for (auto* p = name.toRawUTF8(); *p != 0; ++p)
            h = 31 * h + (juce::uint32) (unsigned char) *p;
        return h;
    }

    // Another name with the same hash: raising the first byte by one and
    // lowering the second by 31 leaves 31 * a + b unchanged.
    juce::String collidingName (const juce::String& name)
    {
        // Needs a name of at least two bytes. For example "lo" (108, 111) becomes "mP" (109, 80),
        // and 31 × 108 + 111 = 31 × 109 + 80 = 3459. The later bytes are unchanged, so the whole
        // hash stays equal.
        auto bytes = name.toStdString();
        bytes[0] = (char) (bytes[0] + 1);
        bytes[1] = (char) (bytes[1] - 31);
        return juce::String (bytes);
    }

    // Reads the whole log file; a missing file reads as an empty string.
    juce::String logText() { return diagnostics::getLogFile().loadFileAsString(); }

    struct AssetLogFixture : ::testing::Test
    {
        // Deleting the file before and after each test keeps one test's log lines out of the next.
        void SetUp() override { diagnostics::getLogFile().deleteFile(); }
        void TearDown() override { diagnostics::getLogFile().deleteFile(); }
    };

    juce::File resourceFile (const Resource& r)
    {
        return juce::File (BREVANTO_RESOURCES_DIR).getChildFile (r.folder).getChildFile (r.fileName);
    }
} // namespace

TEST (ResourceTable, NamesFilesAndBytesInTableOrder)
{
    // An assertion rather than an expectation, so the loop below never indexes past kResources
    // when the counts differ.
    ASSERT_EQ (BinaryData::namedResourceListSize, (int) std::size (kResources));
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto& r = kResources[i];
        EXPECT_STREQ (BinaryData::namedResourceList[i], r.name) << i;
        EXPECT_STREQ (BinaryData::originalFilenames[i], r.fileName) << i;
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (r.name), r.fileName);

        // The embedded bytes are the committed file's, followed by a zero.
        const auto e = embedded (r);
        ASSERT_NE (e.data, nullptr) << r.name;
        juce::MemoryBlock onDisk;
        // Fails with the full path when the committed file is missing.
        ASSERT_TRUE (resourceFile (r).loadFileAsData (onDisk)) << resourceFile (r).getFullPathName();
        ASSERT_EQ ((size_t) e.size, onDisk.getSize()) << r.name;
        EXPECT_EQ (std::memcmp (onDisk.getData(), e.data, onDisk.getSize()), 0) << r.name;
        // Reads one byte past the size: the data must end with a zero, so text resources can be
        // read as C strings.
        EXPECT_EQ (e.data[e.size], 0) << r.name;
    }

    for (const char* name : kAbsent)
    {
        int size = 1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
    }
}

TEST (ResourceTable, LookupIsByNameHash)
{
    // Names outside the table give nothing.
    for (const char* unknown : { "", "SomeFont_ttf", "brevanto_x2_merged", "BinaryData", "logodelvanne_svg " })
    {
        // size starts non-zero, so the check that it becomes 0 shows the lookup reset it.
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (unknown, size), nullptr) << unknown;
        EXPECT_EQ (size, 0) << unknown;
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (unknown), nullptr) << unknown;
    }
    int size = 5;
    // A null name also gives nullptr and a size of 0.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    // The set's final size equals the table's only if no two names share a hash, so the hash-only
    // lookup finds the right entry for every real name.
    std::set<juce::uint32> hashes;
    for (const auto& r : kResources)
    {
        hashes.insert (nameHash (r.name));

        // The lookup selects by the 31 x h + byte hash alone: a different
        // name with the same hash finds the same resource, while the file
        // name lookup compares whole names and finds nothing.
        const auto alias = collidingName (r.name);
        ASSERT_NE (alias, juce::String (r.name));
        // Both asserted first, so the lookups below really test a different name with the same
        // hash.
        ASSERT_EQ (nameHash (alias), nameHash (r.name));
        int aliasSize = 0;
        // The alias returns the very same pointer and size as the real name.
        EXPECT_EQ (BinaryData::getNamedResource (alias.toRawUTF8(), aliasSize), embedded (r).data) << alias;
        EXPECT_EQ (aliasSize, embedded (r).size);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (alias.toRawUTF8()), nullptr) << alias;
    }
    EXPECT_EQ (hashes.size(), std::size (kResources));
}

TEST (ResourceTable, SvgArtworkIsPlainFilledPaths)
{
    // JUCE's SVG reader handles plain paths; text, masks, filters, styles and
    // references would silently draw wrong or nothing.
    for (const auto& r : kResources)
    {
        if (! juce::String (r.fileName).endsWith (".svg"))
            continue;

        const auto e = embedded (r);
        // The text is built from the exact byte count, so it does not rely on the trailing zero.
        const auto xml = juce::parseXML (juce::String (e.data, (size_t) e.size));
        ASSERT_NE (xml, nullptr) << r.name;
        EXPECT_TRUE (xml->hasTagName ("svg"));
        EXPECT_TRUE (xml->hasAttribute ("viewBox"));
        int paths = 0;
        for (auto* element : xml->getChildIterator())
        {
            EXPECT_TRUE (element->hasTagName ("path")) << r.name << ": " << element->getTagName();
            for (int a = 0; a < element->getNumAttributes(); ++a)
            {
                const auto attribute = element->getAttributeName (a);
                // Any other attribute, such as style, transform or id, fails the test.
                EXPECT_TRUE (attribute == "d" || attribute == "fill" || attribute == "fill-rule") << r.name << ": " << attribute;
            }
            EXPECT_TRUE (element->getStringAttribute ("fill").startsWith ("#")) << r.name;
            EXPECT_EQ (element->getNumChildElements(), 0);
            ++paths;
        }
        // At least two paths per SVG.
        EXPECT_GE (paths, 2) << r.name;
    }
}

TEST (ResourceTable, PngFallbacksHaveTransparentMargins)
{
    for (const auto& r : kResources)
    {
        if (! juce::String (r.fileName).endsWith (".png"))
            continue;

        const auto e = embedded (r);
        const auto image = juce::ImageFileFormat::loadFrom (e.data, (size_t) e.size);
        ASSERT_TRUE (image.isValid()) << r.name;
        ASSERT_TRUE (image.hasAlphaChannel()) << r.name;

        juce::Rectangle<int> visible;
        // Builds the bounding box of pixels with alpha above 8, so nearly transparent edge pixels
        // do not count. The first such pixel starts a 1 × 1 rectangle, and each later one is
        // joined by union.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 8)
                    visible = visible.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                : visible.getUnion ({ x, y, 1, 1 });

        // Artwork inside, with a clear border all around it.
        EXPECT_GT (visible.getWidth(), image.getWidth() / 2) << r.name;
        // Each side keeps at least 10 clear pixels; right and bottom are exclusive, so in an image
        // 200 wide the visible right edge may be at most 190.
        EXPECT_GE (visible.getX(), 10) << r.name;
        EXPECT_GE (visible.getY(), 10) << r.name;
        EXPECT_LE (visible.getRight(), image.getWidth() - 10) << r.name;
        EXPECT_LE (visible.getBottom(), image.getHeight() - 10) << r.name;
    }
}

TEST_F (AssetLogFixture, EachSvgLoadsAndIsLogged)
{
    for (const auto& r : kResources)
    {
        if (! juce::String (r.fileName).endsWith (".svg"))
            continue;

        const auto e = embedded (r);
        // The last argument is the name written into the log line.
        const auto drawable = loadSvgDrawable (e.data, e.size, r.fileName);
        ASSERT_NE (drawable, nullptr) << r.name;
        const auto bounds = drawable->getDrawableBounds();
        // The width must exceed three times the height.
        EXPECT_GT (bounds.getWidth(), 3.0f * bounds.getHeight()) << r.name;   // wide logos
        // The success line must read exactly "| asset load ok name=" followed by the file name and
        // a newline.
        EXPECT_TRUE (logText().contains (juce::String ("| asset load ok name=") + r.fileName + "\n")) << logText();

        // Drawn into the logo area, the artwork covers part of it.
        juce::Image image (juce::Image::ARGB, 210, 40, true);
        {
            // The Graphics is scoped so it is destroyed, and the drawing finished, before the
            // pixels are read.
            juce::Graphics g (image);
            drawable->drawWithin (g, { 0.0f, 0.0f, 210.0f, 40.0f }, juce::RectanglePlacement::centred, 1.0f);
        }
        int covered = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 210; ++x)
                covered += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        // Pixels more than half opaque must exceed a tenth of the area: 210 × 40 / 10 = 840.
        EXPECT_GT (covered, 210 * 40 / 10) << r.name;
    }
}

TEST_F (AssetLogFixture, SvgFailuresAreLoggedWithTheirCause)
{
    struct Case
    {
        const char* data;
        int size;
        const char* logged;
    };
    const char notXml[] = "definitely { not xml";
    const char notSvg[] = "<html><body/></html>";
    const char cutShort[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><path d=\"M0 0H10V10Z\"/></svg>";
    const char startsAtZero[] = "\0<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"></svg>";
    // A null pointer, text that is not XML, the document cut to 30 bytes (left unclosed), text
    // starting with a zero byte and a size of 0 all log "asset load failed". Only well-formed XML
    // that is not SVG logs the separate "asset svg parse failed".
    const Case cases[] = {
        { nullptr, 100, "asset load failed name=case" },
        { notXml, (int) sizeof (notXml) - 1, "asset load failed name=case" },
        { notSvg, (int) sizeof (notSvg) - 1, "asset svg parse failed name=case" },
        { cutShort, 30, "asset load failed name=case" },
        { startsAtZero, (int) sizeof (startsAtZero) - 1, "asset load failed name=case" },
        { cutShort, 0, "asset load failed name=case" },
    };

    for (const auto& c : cases)
    {
        // Cleared for each case, so both checks below see only this load's lines.
        diagnostics::getLogFile().deleteFile();
        EXPECT_EQ (loadSvgDrawable (c.data, c.size, "case"), nullptr);
        const auto log = logText();
        EXPECT_TRUE (log.contains (juce::String ("| ") + c.logged + "\n")) << log;
        // indexOf equals lastIndexOf only if "asset" appears once, since the check above requires
        // it to appear at all.
        EXPECT_EQ (log.indexOf ("asset"), log.lastIndexOf ("asset")) << "one line per load";
    }

    // The whole of the same document loads, and so does one followed by a
    // zero byte and anything at all: the text ends at the zero.
    diagnostics::getLogFile().deleteFile();
    // sizeof minus one leaves out the literal's own terminating zero.
    EXPECT_NE (loadSvgDrawable (cutShort, (int) sizeof (cutShort) - 1, "whole"), nullptr);
    EXPECT_TRUE (logText().contains ("| asset load ok name=whole\n"));
    const char trailing[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><path d=\"M0 0H10V10Z\"/></svg>\0<<< not xml";
    // Everything after the zero byte is ignored, so the trailing text does not stop the load.
    EXPECT_NE (loadSvgDrawable (trailing, (int) sizeof (trailing) - 1, "trailing"), nullptr);
    EXPECT_TRUE (logText().contains ("| asset load ok name=trailing\n"));
}
