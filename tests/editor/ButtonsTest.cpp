/*
 * Checks how the button and overlay components choose and draw their colours for each skin and
 * state. For the mute and save buttons, the static coloursFor functions are called directly with a
 * palette and state flags, and the result is compared with palette entries after the expected
 * alpha or brightness change. The drawing tests put a component inside a SkinnedHost, render it
 * over a known background and compare chosen pixels with the layers composited over that
 * background. The hit zone is painted into a transparent image so that any drawn pixel would show
 * up as alpha.
 */
#include "EditorTestSupport.h"

#include "BrevantoButtons.h"

using namespace editortest;

namespace
{
    // Sums the three channels, so the result runs from 0 to 765. It is only used to check that one
    // colour is brighter or darker than another, not to compare exact values.
    int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }
} // namespace

TEST (MuteButton, ColoursByStateAndSkin)
{
    // Every check runs once per skin. The palette's isLight flag picks the alpha that differs
    // between skins, for example 0.88 against 0.78 for the off base.
    for (const auto skin : { BrevantoSkin::Dark, BrevantoSkin::Light })
    {
        const auto p = makeBrevantoPalette (skin);
        const bool light = p.isLight;

        // The flags are passed in the order toggled on, hover, down, as the calls below show:
        // (true, false, false) is plain on, and (true, true, true) is on, hovered and pressed.
        const auto off = BrevantoMuteButton::coloursFor (p, false, false, false);
        EXPECT_EQ (off.base, p[44].withAlpha (light ? 0.88f : 0.78f));
        EXPECT_EQ (off.outline, p[46].withAlpha (0.48f));
        EXPECT_EQ (off.text, light ? p[10].withAlpha (0.82f) : p[9].brighter (0.1f));
        EXPECT_FALSE (off.drawsTopLine);

        const auto on = BrevantoMuteButton::coloursFor (p, true, false, false);
        EXPECT_EQ (on.base, p[15].withAlpha (light ? 0.92f : 0.84f));
        EXPECT_EQ (on.outline, p[12].withAlpha (0.92f));
        EXPECT_EQ (on.text, p[10]);
        EXPECT_TRUE (on.drawsTopLine);

        // Hover brightens, pressing darkens (and wins over hover).
        const auto onHover = BrevantoMuteButton::coloursFor (p, true, true, false);
        // Hover and down are both set here. The expected base is on.base darkened, not
        // onHover.base darkened, so pressing replaces the hover change instead of adding to it.
        const auto onDown = BrevantoMuteButton::coloursFor (p, true, true, true);
        EXPECT_EQ (onHover.base, on.base.brighter (0.08f));
        EXPECT_GT (brightness (onHover.base), brightness (on.base));
        EXPECT_EQ (onDown.base, on.base.darker (0.18f));
        EXPECT_LT (brightness (onDown.base), brightness (on.base));
        EXPECT_TRUE (onHover.drawsTopLine);

        // When off, hover brightens the base just as it does when on, and also raises the outline
        // alpha from 0.48 to 0.78. The top line stays off.
        const auto offHover = BrevantoMuteButton::coloursFor (p, false, true, false);
        EXPECT_EQ (offHover.outline, p[46].withAlpha (0.78f));
        EXPECT_EQ (offHover.base, off.base.brighter (0.08f));
        EXPECT_FALSE (offHover.drawsTopLine);
    }
}

TEST (SaveButton, ColoursByStateAndSkin)
{
    const auto dark = makeBrevantoPalette (BrevantoSkin::Dark);
    const auto light = makeBrevantoPalette (BrevantoSkin::Light);

    // One row per palette and state, with the fill, outline and icon colours that coloursFor must
    // return.
    struct Case
    {
        const BrevantoPalette* p;
        bool highlighted, down;
        juce::Colour fill, outline, icon;
    };
    // The first three rows show that down gives the same colours whether highlighted or not, so
    // down wins over highlight. Between skins, only the icon colour changes in the down and
    // highlighted rows.
    const Case cases[] = {
        { &dark, false, true, dark[45], dark[47].withAlpha (0.85f), dark[14].withAlpha (0.95f) },
        { &light, false, true, light[45], light[47].withAlpha (0.85f), light[12].withAlpha (0.95f) },
        { &dark, true, true, dark[45], dark[47].withAlpha (0.85f), dark[14].withAlpha (0.95f) },
        { &dark, true, false, dark[44].brighter (0.1f), dark[47].withAlpha (0.8f), dark[48] },
        { &light, true, false, light[44].brighter (0.1f), light[47].withAlpha (0.8f), light[10] },
        { &dark, false, false, dark[44], dark[46].withAlpha (0.48f), dark[9].brighter (0.08f) },
        { &light, false, false, light[44], light[46].withAlpha (0.48f), light[10].withAlpha (0.92f) },
    };
    for (const auto& c : cases)
    {
        const auto colours = SaveIconButton::coloursFor (*c.p, c.highlighted, c.down);
        EXPECT_EQ (colours.fill, c.fill);
        EXPECT_EQ (colours.outline, c.outline);
        EXPECT_EQ (colours.icon, c.icon);
    }
}

TEST (SaveButton, DrawsTheDiskInTheIconColour)
{
    SkinnedHost host (BrevantoSkin::Dark);
    host.setSize (34, 28);
    SaveIconButton button ("Save User Preset");
    host.addAndMakeVisible (button);
    button.setBounds (0, 0, 34, 28);

    // The host is rendered over black, so each expected pixel below is its layers composited over
    // black.
    const auto image = render (host, juce::Colours::black);
    keepImage (image, "save-button");
    const auto colours = SaveIconButton::coloursFor (host.lookAndFeel.palette, false, false);

    // Inside the body, left of the disk: the fill.
    EXPECT_TRUE (coloursClose (image.getPixelAt (4, 14), composite ({ juce::Colours::black, colours.fill })));
    // The label bar at the bottom of the disk: the icon colour at 0.9.
    EXPECT_TRUE (coloursClose (image.getPixelAt (17, 18),
                               composite ({ juce::Colours::black, colours.fill, colours.icon.withAlpha (0.22f),
                                            colours.icon.withAlpha (0.9f) }), 6));
}

// The zone is painted into a cleared ARGB image. Every 3rd row and 5th column is then sampled, and
// each sample must still have alpha 0.
TEST (HitZoneButton, DrawsNothingButTakesClicks)
{
    TransparentHitZoneButton zone ("Legal Infos");
    zone.setSize (172, 34);
    juce::Image image (juce::Image::ARGB, 172, 34, true);
    {
        juce::Graphics g (image);
        zone.paintEntireComponent (g, false);
    }
    for (int y = 0; y < 34; y += 3)
        for (int x = 0; x < 172; x += 5)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;

    // The centre point (86, 17) must hit, even though nothing is drawn there.
    EXPECT_TRUE (zone.hitTest (86, 17));
    bool clicksOnItself = false, clicksOnChildren = false;
    zone.getInterceptsMouseClicks (clicksOnItself, clicksOnChildren);
    EXPECT_TRUE (clicksOnItself);
}

TEST (LfoOverlay, OpaqueBoxInThePanelColour)
{
    for (const auto skin : { BrevantoSkin::Dark, BrevantoSkin::Light })
    {
        SkinnedHost host (skin);
        host.setSize (200, 100);
        BrevantoLfoOverlayComponent overlay;
        host.addAndMakeVisible (overlay);
        overlay.setBounds (0, 0, 200, 100);

        // The background is magenta, so any pixel the overlay leaves unpainted, corners included,
        // would fail the fill comparison. The fill is forced to alpha 1 because the box is opaque.
        const auto image = render (host, juce::Colours::magenta);
        const auto& p = host.lookAndFeel.palette;
        const auto fill = (p.isLight ? p[3] : p[4]).withAlpha (1.0f);
        EXPECT_TRUE (coloursClose (image.getPixelAt (100, 50), fill));
        // The corners are filled too (no magenta shows through).
        EXPECT_TRUE (coloursClose (image.getPixelAt (0, 0), fill));
        // The outline runs along the edge.
        EXPECT_TRUE (coloursClose (image.getPixelAt (100, 0), composite ({ fill, p[6].withAlpha (0.58f) }), 8));
    }
}
