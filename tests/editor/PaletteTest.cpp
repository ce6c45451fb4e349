/*
 * Pins every palette entry of the dark and light skins to a table of ARGB values, and checks that
 * derived entries follow their sources through JUCE's brighter and withAlpha. Any skin value other
 * than Dark must give the light palette. brevantoPaletteFor must find a component's palette
 * through its look and feel, or through its parent's, and fall back to a shared dark palette
 * otherwise. The look and feel must write its JUCE colour ids from the palette, and
 * configureButton must set a button's colours from the palette passed to it.
 */
#include "EditorTestSupport.h"

#include "BrevantoLookAndFeel.h"
#include "BrevantoPalette.h"

using namespace editortest;

namespace
{
    // One palette index with its expected dark and light ARGB values; the table lists indices 0 to
    // 56 in order.
    struct Entry
    {
        int index;
        juce::uint32 dark;
        juce::uint32 light;
    };

    // Every colour of both skins as ARGB.
    const Entry kExpected[] = {
        { 0, 0xFF0A0806, 0xFF202523 }, { 1, 0xFF0A0806, 0xFF252927 }, { 2, 0xFF0A0806, 0xFF1F2422 }, { 3, 0xFF141210, 0xFFD8D6CA },
        { 4, 0xFF1C1A14, 0xFFD3D0C4 }, { 5, 0xFF141210, 0xFF202422 }, { 6, 0xFFD43800, 0xFFE84A00 }, { 7, 0xFF141210, 0xFF181D1B },
        { 8, 0xFFE8E0C8, 0xFF222222 }, { 9, 0xFFC8A060, 0xFF303530 }, { 10, 0xFFE8E0C8, 0xFFF0EADC }, { 11, 0xFFE8E0C8, 0xFFF0EADC },
        { 12, 0xFFE84A00, 0xFFE84A00 }, { 13, 0xFFD43800, 0xFFD43800 }, { 14, 0xFFF5C800, 0xFFF5C800 }, { 15, 0xFF8B1A00, 0xFF8B1A00 },
        { 16, 0xFFF5EDD8, 0xFFE8DFC8 }, { 17, 0xFFD8BF8A, 0xFFD8D2BD }, { 18, 0xFF9B6B35, 0xFFB8A888 }, { 19, 0xFF17120D, 0xFF151816 },
        { 20, 0xFFE84A00, 0xFFE84A00 }, { 21, 0xFF7A4010, 0xFF30332E }, { 22, 0xFFD85000, 0xFFF05A24 }, { 23, 0xFF10100D, 0xFF151715 },
        { 24, 0xFFC8A060, 0xFF60645E }, { 25, 0xFFF5C800, 0x59E84A00 }, { 26, 0xFF0B0B09, 0xFF0D0F0D }, { 27, 0xFFE8E0C8, 0xFFE8E0C8 },
        { 28, 0xFF203438, 0xFF293536 }, { 29, 0xFF121715, 0xFF2B3738 }, { 30, 0xFFD43800, 0xFFD43800 }, { 31, 0xFFE84A00, 0xFFE84A00 },
        { 32, 0xFFF5EDD8, 0xFFE8D8B6 }, { 33, 0xFFE8E0C8, 0xFFD8C6A0 }, { 34, 0xFFC8A060, 0xFFC8A060 }, { 35, 0xFF7A4010, 0xFF7A4010 },
        { 36, 0xFF1F1D1B, 0xFF1A1F1D }, { 37, 0xFFE8E0C8, 0xFFF0EADC }, { 38, 0x80D43800, 0x8CD43800 }, { 39, 0xEB1C1A14, 0xF2202422 },
        { 40, 0xFFC8A060, 0xFFC8A060 }, { 41, 0xFF1C1A14, 0xFF252927 }, { 42, 0xFF141210, 0xFF202523 }, { 43, 0xFF8B1A00, 0xFF8B1A00 },
        { 44, 0xFF252321, 0xFF262B29 }, { 45, 0xFF141210, 0xFF141816 }, { 46, 0xFFD43800, 0xB2D43800 }, { 47, 0xFFE84A00, 0xD9E84A00 },
        { 48, 0xFFE8E0C8, 0xFFF0EADC }, { 49, 0xFFF5CD17, 0xEBE84A00 }, { 50, 0x33E84A00, 0xE630332E }, { 51, 0xFFE84A00, 0xFFE84A00 },
        { 52, 0xFFE84A00, 0x00000000 }, { 53, 0xFFF5C800, 0x00000000 }, { 54, 0xFFE84A00, 0x00000000 }, { 55, 0xFF8B1A00, 0x00000000 },
        { 56, 0xFF7A4010, 0x00000000 },
    };

    // Pads to eight uppercase digits, so toHexString of zero, "0", becomes "00000000", and a
    // mismatch shows as two readable hex strings.
    juce::String hex (juce::Colour c) { return juce::String::toHexString ((int) c.getARGB()).paddedLeft ('0', 8).toUpperCase(); }
} // namespace

TEST (Palette, EveryEntryOfBothSkins)
{
    const auto dark = makeBrevantoPalette (BrevantoSkin::Dark);
    const auto light = makeBrevantoPalette (BrevantoSkin::Light);
    // The table must have exactly numColours rows, so a palette that grows or shrinks without an
    // update to the table fails here first.
    ASSERT_EQ (std::size (kExpected), (size_t) BrevantoPalette::numColours);

    EXPECT_FALSE (dark.isLight);
    EXPECT_TRUE (light.isLight);
    for (const auto& e : kExpected)
    {
        // Each index is checked for both skins, with the skin and the index named in any failure.
        EXPECT_EQ (hex (dark[e.index]), hex (juce::Colour (e.dark))) << "dark index " << e.index;
        EXPECT_EQ (hex (light[e.index]), hex (juce::Colour (e.light))) << "light index " << e.index;
    }
}

TEST (Palette, DerivedEntriesFollowTheirSources)
{
    // The derived entries come from other entries with JUCE's brighter and
    // withAlpha; a change of a source entry must carry over.
    struct Rule
    {
        BrevantoSkin skin;
        int index, source;
        // A brighten value of 0 skips brighter altogether (the test is > 0), and a negative alpha
        // leaves the alpha of the source as it is.
        float brighten, alpha;   // alpha < 0: keep
    };
    // A rule is checked only for the skin it names; a source here may itself be derived, as dark
    // 36 comes from 3 and light 44 from 36.
    const Rule rules[] = {
        { BrevantoSkin::Dark, 36, 3, 0.05f, -1.0f },  { BrevantoSkin::Dark, 38, 13, 0.0f, 0.5f },
        { BrevantoSkin::Dark, 39, 4, 0.0f, 0.92f },   { BrevantoSkin::Dark, 49, 14, 0.1f, -1.0f },
        { BrevantoSkin::Dark, 50, 12, 0.0f, 0.2f },   { BrevantoSkin::Light, 25, 12, 0.0f, 0.35f },
        { BrevantoSkin::Light, 38, 13, 0.0f, 0.55f }, { BrevantoSkin::Light, 39, 5, 0.0f, 0.95f },
        { BrevantoSkin::Light, 44, 36, 0.06f, -1.0f }, { BrevantoSkin::Light, 46, 13, 0.0f, 0.7f },
        { BrevantoSkin::Light, 47, 12, 0.0f, 0.85f }, { BrevantoSkin::Light, 49, 12, 0.0f, 0.92f },
        { BrevantoSkin::Light, 50, 21, 0.0f, 0.9f },
    };
    for (const auto& r : rules)
    {
        const auto p = makeBrevantoPalette (r.skin);
        // brighter runs first and withAlpha last, so the alpha set by a rule replaces whatever
        // alpha brighter left.
        auto expected = r.brighten > 0.0f ? p[r.source].brighter (r.brighten) : p[r.source];
        if (r.alpha >= 0.0f)
            expected = expected.withAlpha (r.alpha);
        EXPECT_EQ (hex (p[r.index]), hex (expected)) << "index " << r.index;
    }

    // withAlpha rounds half to even: 0.5 gives 0x80, 0.9 gives 0xE6.
    EXPECT_EQ (juce::Colour (0xFFD43800).withAlpha (0.5f).getAlpha(), 0x80);
    // Trace: light rule 50 takes p[21] = 0xFF30332E with alpha 0.9, and 0.9 × 255 = 229.5 rounds
    // to 0xE6, giving the table's 0xE630332E.
    EXPECT_EQ (juce::Colour (0xFF30332E).withAlpha (0.9f).getAlpha(), 0xE6);
}

TEST (Palette, AnySkinValueOtherThanDarkIsLight)
{
    // 7 is not a named skin value; only entry 0 is compared against the light palette.
    const auto odd = makeBrevantoPalette (static_cast<BrevantoSkin> (7));
    EXPECT_TRUE (odd.isLight);
    EXPECT_EQ (odd[0], makeBrevantoPalette (BrevantoSkin::Light)[0]);
}

TEST (Palette, ComponentsFindThePaletteOfTheirLookAndFeel)
{
    juce::Component loose;
    // A component under no BrevantoLookAndFeel gets the one shared fallback, compared here by
    // address.
    EXPECT_EQ (&brevantoPaletteFor (loose), &brevantoFallbackPalette());
    EXPECT_FALSE (brevantoPaletteFor (loose).isLight);

    // A component under a different look and feel also gets the dark one.
    juce::LookAndFeel_V4 other;
    loose.setLookAndFeel (&other);
    EXPECT_EQ (&brevantoPaletteFor (loose), &brevantoFallbackPalette());
    // other is declared after loose and so is destroyed first, which is why the pointer is cleared
    // before the scope ends.
    loose.setLookAndFeel (nullptr);

    // A child inherits the look and feel of its parent and follows a skin switch.
    SkinnedHost host (BrevantoSkin::Dark);
    juce::Component child;
    // The child is added without being made visible; the lookup goes through its parent's look and
    // feel all the same.
    host.addChildComponent (child);
    EXPECT_EQ (&brevantoPaletteFor (child), &host.lookAndFeel.palette);
    EXPECT_FALSE (brevantoPaletteFor (child).isLight);

    // The palette object is overwritten in place, so the child, which holds the same address, sees
    // the light skin, and the fallback stays dark.
    host.lookAndFeel.skin = BrevantoSkin::Light;
    host.lookAndFeel.palette = makeBrevantoPalette (BrevantoSkin::Light);
    EXPECT_TRUE (brevantoPaletteFor (child).isLight);
    EXPECT_FALSE (brevantoFallbackPalette().isLight);
}

TEST (LookAndFeelColours, WrittenFromThePaletteForEachSkin)
{
    struct Row
    {
        int colourId;
        int index;
        // A negative alpha means the palette colour is used unchanged; any other value is applied
        // with withAlpha.
        float alpha;   // < 0: as in the palette
    };
    // Each row ties one JUCE colour id to the palette index, and the alpha if any, that it must be
    // written from, for both skins.
    const Row rows[] = {
        { juce::ResizableWindow::backgroundColourId, 0, -1 },   { juce::Label::textColourId, 8, -1 },
        { juce::Label::textWhenEditingColourId, 10, -1 },       { juce::TextButton::buttonColourId, 44, -1 },
        { juce::TextButton::buttonOnColourId, 12, 0.9f },       { juce::TextButton::textColourOffId, 48, -1 },
        { juce::TextButton::textColourOnId, 10, -1 },           { juce::ComboBox::backgroundColourId, 36, -1 },
        { juce::ComboBox::textColourId, 37, -1 },               { juce::ComboBox::outlineColourId, 38, -1 },
        { juce::ComboBox::buttonColourId, 39, -1 },             { juce::ComboBox::arrowColourId, 40, -1 },
        { juce::PopupMenu::backgroundColourId, 0, -1 },         { juce::PopupMenu::textColourId, 37, -1 },
        { juce::PopupMenu::highlightedBackgroundColourId, 43, 0.65f },
        { juce::PopupMenu::highlightedTextColourId, 10, -1 },   { juce::PopupMenu::headerTextColourId, 9, -1 },
        { juce::Slider::thumbColourId, 34, -1 },                { juce::Slider::trackColourId, 12, 0.68f },
        { juce::Slider::rotarySliderFillColourId, 12, 0.72f },  { juce::Slider::rotarySliderOutlineColourId, 19, 0.85f },
        { juce::Slider::textBoxTextColourId, 27, -1 },          { juce::Slider::textBoxBackgroundColourId, 23, -1 },
        { juce::Slider::textBoxOutlineColourId, 24, 0.45f },
    };

    for (const auto skin : { BrevantoSkin::Dark, BrevantoSkin::Light })
    {
        SkinnedHost host (skin);
        const auto& p = host.lookAndFeel.palette;
        for (const auto& r : rows)
        {
            const auto expected = r.alpha < 0.0f ? p[r.index] : p[r.index].withAlpha (r.alpha);
            // The colour id is printed in hex so that a failing row can be found in the table.
            EXPECT_EQ (hex (host.lookAndFeel.findColour (r.colourId)), hex (expected))
                << "colour id 0x" << juce::String::toHexString (r.colourId) << " skin " << (int) skin;
        }
    }

    // A colour the table leaves alone keeps the base class's dark scheme.
    BrevantoLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 base;
    // TextEditor::backgroundColourId is not in the table, so it must equal what a plain
    // LookAndFeel_V4 gives.
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::backgroundColourId), base.findColour (juce::TextEditor::backgroundColourId));
}

TEST (LookAndFeelColours, NewLookAndFeelStartsDark)
{
    BrevantoLookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.skin, BrevantoSkin::Dark);
    EXPECT_FALSE (lookAndFeel.palette.isLight);
    // This is dark palette entry 0, which the table above maps to the window background.
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xFF0A0806));
}

TEST (LookAndFeelColours, ConfigureButton)
{
    for (const auto skin : { BrevantoSkin::Dark, BrevantoSkin::Light })
    {
        const auto p = makeBrevantoPalette (skin);
        juce::TextButton button;
        // Set to true first, so that the check at the end shows configureButton turns it off.
        button.setTriggeredOnMouseDown (true);
        configureButton (button, p);
        EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), p[44]);
        // The on colour keeps the RGB of p[12] and replaces the alpha with 0xE6, which is what
        // withAlpha (0.9f) gives after the rounding pinned above.
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId).getARGB(), (p[12].getARGB() & 0x00FFFFFFu) | 0xE6000000u);
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), p[48]);
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), p[10]);
        EXPECT_FALSE (button.getTriggeredOnMouseDown());
    }
}
