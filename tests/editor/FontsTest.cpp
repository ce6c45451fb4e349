/*
 * Checks the three embedded faces and the font rules of the look and feel. The faces must load
 * with real outlines and differ in weight and width, and each call must share one parsed face.
 * makeFont must fall back to the default sans serif when given no typeface, and
 * createTypefaceFromFontData must reject data that is not a whole font. The look and feel picks
 * fonts for labels, combo boxes, text buttons and popup menus by component name and size, and
 * popup menu rows must be at least 24 high. typefaceOf maps each Face to its accessor, and isFont
 * checks a result against that face and a height.
 */
#include "EditorTestSupport.h"

#include "BinaryData.h"
#include "BrevantoFonts.h"
#include "BrevantoLookAndFeel.h"

using namespace editortest;

namespace
{
    // The three embedded faces, so that the cases below can name a face without holding a
    // typeface.
    enum class Face { Regular, Bold, CondensedBold };

    // isFont compares the pointer returned here by identity, so this relies on each accessor
    // returning the same shared object on every call, as the end of the first test checks.
    juce::Typeface::Ptr typefaceOf (Face face)
    {
        switch (face)
        {
            case Face::Regular: return BrevantoFonts::regularTypeface();
            case Face::Bold: return BrevantoFonts::boldTypeface();
            case Face::CondensedBold: return BrevantoFonts::condensedBoldTypeface();
        }
        // Reached only for a value outside the enum; the null result then fails the ASSERT_NE in
        // the first test.
        return nullptr;
    }

    // Pixels covered by the text set in the font.
    int inkOf (const juce::Font& font, const juce::String& text)
    {
        // The image starts cleared (the true argument) and the Graphics sits in its own scope, so
        // drawing ends before the pixels are read. Only pixels with alpha above 128 count, so
        // faint anti-aliased edges add nothing.
        juce::Image image (juce::Image::ARGB, 400, 40, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText (text, 0, 0, 400, 40, juce::Justification::centredLeft, false);
        }
        int ink = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return ink;
    }

    ::testing::AssertionResult isFont (const juce::Font& font, Face face, float height)
    {
        // The comparison is by pointer, so a face with the same family name but a different style
        // still fails.
        if (font.getTypefacePtr() != typefaceOf (face))
            return ::testing::AssertionFailure() << "face " << font.getTypefaceName() << " " << font.getTypefaceStyle();
        // Heights may differ by at most 1e-4: 12.5 against 12.5 passes, while 12.0 against 12.5
        // fails with both numbers in the message.
        if (std::abs (font.getHeight() - height) > 1.0e-4f)
            return ::testing::AssertionFailure() << "height " << font.getHeight() << " expected " << height;
        return ::testing::AssertionSuccess();
    }
} // namespace

TEST (EmbeddedFonts, EachFaceLoadsWithRealGlyphs)
{
    // A face that failed to load would fall back silently; its glyphs would
    // then come from the system font or measure as nothing.
    struct Case
    {
        Face face;
        const char* family;
    };
    // Regular and Bold share the family "Barlow", so the name check cannot tell them apart; the
    // ink comparison below does.
    const Case cases[] = { { Face::Regular, "Barlow" }, { Face::Bold, "Barlow" }, { Face::CondensedBold, "Barlow Condensed" } };

    for (const auto& c : cases)
    {
        const auto typeface = typefaceOf (c.face);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), c.family);
        for (const char* text : { "A", "M", "0", "Voice 1 - Bass" })
            EXPECT_GT (typeface->getStringWidth (text), 0.0f) << c.family << " '" << text << "'";

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // "B" must map to exactly one glyph, and a non-empty outline shows that the glyph carries
        // drawing data.
        typeface->getGlyphPositions ("B", glyphs, offsets);
        ASSERT_EQ (glyphs.size(), 1);
        juce::Path outline;
        typeface->getOutlineForGlyph (glyphs[0], outline);
        EXPECT_FALSE (outline.isEmpty());
    }

    // The three are different faces: bold puts more ink on the page than
    // regular, condensed bold sets narrower than bold.
    const juce::String sample ("BREVANTO VOLUME");
    // At 24 pixels, bold must ink more than 1.2 times what regular inks, and condensed bold must
    // set under 0.9 times the width of bold.
    EXPECT_GT (inkOf (BrevantoFonts::bold (24.0f), sample), inkOf (BrevantoFonts::regular (24.0f), sample) * 1.2);
    EXPECT_LT (BrevantoFonts::condensedBold (24.0f).getStringWidthFloat (sample),
               BrevantoFonts::bold (24.0f).getStringWidthFloat (sample) * 0.9f);

    // Each call shares the one parsed face.
    EXPECT_EQ (BrevantoFonts::bold (9.0f).getTypefacePtr(), BrevantoFonts::bold (15.0f).getTypefacePtr());
}

TEST (EmbeddedFonts, MakeFontFallsBackToTheDefaultSansSerif)
{
    const auto font = makeFont (nullptr, 13.5f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (font.getTypefaceStyle(), "Regular");
    EXPECT_FLOAT_EQ (font.getHeight(), 13.5f);
    // The platform's default face exists and draws text.
    EXPECT_GT (font.getStringWidthFloat ("Volume"), 0.0f);

    // Given a typeface, makeFont keeps that very typeface and the exact height, here 7.25.
    EXPECT_TRUE (isFont (makeFont (BrevantoFonts::boldTypeface(), 7.25f), Face::Bold, 7.25f));
}

TEST (EmbeddedFonts, DataThatIsNoFontGivesNoTypeface)
{
    const char garbage[] = "this is not a font file at all, only some bytes";
    // sizeof counts the terminating null, so the whole array is passed.
    EXPECT_EQ (createTypefaceFromFontData (garbage, sizeof (garbage)), nullptr);
    EXPECT_EQ (createTypefaceFromFontData (nullptr, 100), nullptr);
    // Real font data with a length of zero, and then only its first 64 bytes, must both give null.
    EXPECT_EQ (createTypefaceFromFontData (BinaryData::BarlowBold_ttf, 0), nullptr);
    // A truncated font file is not a font either.
    EXPECT_EQ (createTypefaceFromFontData (BinaryData::BarlowBold_ttf, 64), nullptr);
}

TEST (FontRules, ByComponentName)
{
    struct Case
    {
        const char* name;
        Face face;
        float height;
    };

    // The name matching ignores case ("TITLE", "voiceMODE") and has an order: "title" before
    // "mode" before "param". An empty name gives Regular at 12.
    const Case labels[] = {
        { "panelTitle", Face::CondensedBold, 20.0f },
        { "TITLE", Face::CondensedBold, 20.0f },
        { "modeTitle", Face::CondensedBold, 20.0f },    // "title" wins over "mode"
        { "modeLabel", Face::Bold, 12.0f },
        { "voiceMODE", Face::Bold, 12.0f },
        { "paramLabel", Face::Bold, 12.5f },
        { "modeParam", Face::Bold, 12.0f },             // "mode" wins over "param"
        { "modulationDestinationLabel", Face::Regular, 12.0f },
        { "", Face::Regular, 12.0f },
    };
    BrevantoLookAndFeel lookAndFeel;
    for (const auto& c : labels)
    {
        juce::Label label (c.name);
        // The label's own font is set with plain setFont here, and the name still decides;
        // setOwnLabelFont below is what makes a label's font count.
        label.setFont (juce::Font (40.0f));   // the name decides, not the label's own font
        EXPECT_TRUE (isFont (lookAndFeel.getLabelFont (label), c.face, c.height)) << "label " << c.name;
    }

    // A label given a font of its own is drawn in it, whatever its name, and
    // follows the font it holds from then on.
    for (const auto& c : labels)
    {
        juce::Label label (c.name);
        // Once setOwnLabelFont has been called, a later plain setFont is followed too, whatever
        // the name.
        setOwnLabelFont (label, BrevantoFonts::bold (21.0f));
        EXPECT_TRUE (isFont (lookAndFeel.getLabelFont (label), Face::Bold, 21.0f)) << "own font, label " << c.name;
        label.setFont (BrevantoFonts::condensedBold (9.5f));
        EXPECT_TRUE (isFont (lookAndFeel.getLabelFont (label), Face::CondensedBold, 9.5f)) << "own font, label " << c.name;
    }

    // Only the exact name "voiceMode" gives 14; a different case or an empty name gives 15.5.
    const Case boxes[] = {
        { "voiceMode", Face::Bold, 14.0f },
        { "voicemode", Face::Bold, 15.5f },    // exact comparison
        { "", Face::Bold, 15.5f },
    };
    for (const auto& c : boxes)
    {
        juce::ComboBox box (c.name);
        EXPECT_TRUE (isFont (lookAndFeel.getComboBoxFont (box), c.face, c.height)) << "combo box " << c.name;
    }

    struct ButtonCase
    {
        const char* name;
        int buttonHeight;
        float height;
    };
    // The two named toggles get 10.5 and 10.0 at a button height of 30. A case-changed name counts
    // as unnamed, and an unnamed button gets 19 at a height of 30 and 12 at heights of 20 and 5.
    const ButtonCase buttons[] = {
        { "skinToggle", 30, 10.5f },
        { "velocityToggle", 30, 10.0f },
        { "skintoggle", 30, 19.0f },
        { "", 20, 12.0f },
        { "", 30, 19.0f },
        { "", 5, 12.0f },
    };
    for (const auto& c : buttons)
    {
        juce::TextButton button (c.name);
        EXPECT_TRUE (isFont (lookAndFeel.getTextButtonFont (button, c.buttonHeight), Face::Bold, c.height))
            << "button '" << c.name << "' height " << c.buttonHeight;
    }

    EXPECT_TRUE (isFont (lookAndFeel.getPopupMenuFont(), Face::Bold, 15.0f));
}

TEST (FontRules, PopupMenuRowsAreAtLeast24High)
{
    BrevantoLookAndFeel lookAndFeel;
    // Each standard height, with and without a separator, must give a row at least 24 high. A
    // non-separator row must have a width, and a standard above 24 is kept as it is: 30 gives 30.
    for (const int standard : { 0, 10, 24, 30 })
    {
        for (const bool separator : { false, true })
        {
            int width = 0, height = 0;
            lookAndFeel.getIdealPopupMenuItemSize ("Classic Advanced View", separator, standard, width, height);
            EXPECT_GE (height, 24) << standard;
            if (! separator)
            {
                EXPECT_GT (width, 0);
                if (standard > 24)
                {
                    EXPECT_EQ (height, standard);
                }
            }
        }
    }
}
