#include "PanelTestSupport.h"

#include "BrevantoParameters.h"
#include "BrevantoX2Edition.h"

using namespace editortest;

namespace
{
    // A voice panel on a parent that carries the skin's look and feel, as in
    // the window, at the window's panel size.
    struct RenderedPanel
    {
        RenderedPanel (BrevantoAudioProcessor& processor, BrevantoSkin skin,
                       const BrevantoPanelStyle& style = kBrevantoPanelStyle, int width = 552, int height = 194)
            : host (skin), panel (makePanel (processor, module1VoiceIds (0), "Voice 1 - Bass (C1 / MIDI 36)", style))
        {
            host.setSize (width, height);
            host.addAndMakeVisible (*panel);
            panel->setBounds (0, 0, width, height);
            panel->applySkinColours (brevantoPaletteFor (*panel));
            applyBrevantoControlModel (*panel, 0, BrevantoParameters::AnalogExpert);
        }

        juce::Image draw() { return render (host, background()); }
        juce::Colour background() const { return palette()[0]; }
        const BrevantoPalette& palette() const { return host.lookAndFeel.palette; }

        SkinnedHost host;
        std::unique_ptr<BrevantoDrumPanel> panel;
    };

    // The light card's radial shading at a point.
    juce::Colour lightCardShade (const BrevantoPalette& p, float x, float y)
    {
        const juce::Point<float> centre (2.0f, 40.0f), edge (550.0f, 192.0f);
        const auto t = juce::jlimit (0.0f, 1.0f, centre.getDistanceFrom ({ x, y }) / centre.getDistanceFrom (edge));
        return p[4].withAlpha (0.55f).interpolatedWith (p[3].withAlpha (0.0f), t);
    }

    struct SkinCase
    {
        BrevantoSkin skin;
        const char* name;
    };
    const SkinCase kSkins[] = { { BrevantoSkin::Dark, "dark" }, { BrevantoSkin::Light, "light" } };
} // namespace

TEST (PanelRender, CardHeaderAndLinesInEachSkin)
{
    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    for (const auto& s : kSkins)
    {
        RenderedPanel r (processor, s.skin);
        const auto image = r.draw();
        keepImage (image, juce::String ("panel-") + s.name);
        const auto& p = r.palette();
        const auto bg = r.background();

        if (p.isLight)
        {
            // Opaque header band; below it the shaded card.
            EXPECT_TRUE (coloursClose (image.getPixelAt (10, 20), p[5])) << s.name;
            EXPECT_TRUE (coloursClose (image.getPixelAt (540, 186), composite ({ bg, p[3], lightCardShade (p, 540, 186) }))) << s.name;
            EXPECT_TRUE (coloursClose (image.getPixelAt (30, 120), composite ({ bg, p[3], lightCardShade (p, 30, 120) }), 4)) << s.name;
            // Outside the 2-pixel card margin the window shows through.
            EXPECT_TRUE (coloursClose (image.getPixelAt (276, 0), bg)) << s.name;
            // Header lines: accent at y 40, shadow at y 41, from x 12 to 286.
            EXPECT_TRUE (coloursClose (image.getPixelAt (100, 40),
                                       composite ({ bg, p[3], lightCardShade (p, 100, 40), p[12].withAlpha (0.55f) }), 4)) << s.name;
            EXPECT_TRUE (coloursClose (image.getPixelAt (100, 41),
                                       composite ({ bg, p[3], lightCardShade (p, 100, 41), juce::Colours::black.withAlpha (0.28f) }), 4)) << s.name;
            EXPECT_TRUE (coloursClose (image.getPixelAt (292, 40), composite ({ bg, p[3], lightCardShade (p, 292, 40) }), 4)) << s.name;
        }
        else
        {
            // Translucent header band; the body is left to the window's bay.
            EXPECT_TRUE (coloursClose (image.getPixelAt (10, 20), composite ({ bg, p[5].withAlpha (0.88f) }))) << s.name;
            EXPECT_TRUE (coloursClose (image.getPixelAt (540, 186), bg)) << s.name;
            EXPECT_TRUE (coloursClose (image.getPixelAt (30, 120), bg)) << s.name;
            // Separator under the header from x 6 to 546, header lines over it up to 286.
            EXPECT_TRUE (coloursClose (image.getPixelAt (400, 38), composite ({ bg, p[6].withAlpha (0.24f) }))) << s.name;
            EXPECT_TRUE (coloursClose (image.getPixelAt (100, 38),
                                       composite ({ bg, p[6].withAlpha (0.24f), p[14].withAlpha (0.14f), p[6].withAlpha (0.3f) }))) << s.name;
            EXPECT_TRUE (coloursClose (image.getPixelAt (100, 39), composite ({ bg, juce::Colours::black.withAlpha (0.18f) }))) << s.name;
            EXPECT_TRUE (coloursClose (image.getPixelAt (3, 38), bg)) << s.name;
        }
    }
}

// The single-module window's panels: a framed card 2 pixels inside the panel
// in both skins, its header band and a glow of its own strength per skin, and
// the activity light at (474, 23, 8, 8) on the band.
TEST (PanelRender, FramedCardAndActivityLightInEachSkin)
{
    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    const BrevantoPanelStyle framed { 8, 8, BrevantoPanelCard::Framed };
    for (const auto& s : kSkins)
    {
        RenderedPanel r (processor, s.skin, framed, 796, 185);
        const auto image = r.draw();
        keepImage (image, juce::String ("framed-panel-") + s.name);
        const auto& p = r.palette();
        const auto bg = r.background();

        const auto shade = [&] (float x, float y) {
            const juce::Point<float> centre (2.0f, 40.0f), edge (794.0f, 183.0f);
            const auto t = juce::jlimit (0.0f, 1.0f, centre.getDistanceFrom ({ x, y }) / centre.getDistanceFrom (edge));
            return p[4].withAlpha (p.isLight ? 0.6f : 0.55f).interpolatedWith (p[3].withAlpha (0.0f), t);
        };
        const auto card = [&] (float x, float y) { return composite ({ bg, p[3], shade (x, y) }); };
        const auto header = p.isLight ? p[4].withAlpha (0.85f) : p[5];

        // The card body, in both skins.
        EXPECT_TRUE (coloursClose (image.getPixelAt (30, 120), card (30, 120), 4)) << s.name;
        EXPECT_TRUE (coloursClose (image.getPixelAt (780, 170), card (780, 170), 4)) << s.name;
        // The header band over the card.
        EXPECT_TRUE (coloursClose (image.getPixelAt (10, 20), composite ({ bg, p[3], shade (10, 20), header }), 4)) << s.name;
        // The 2-pixel margin shows the window.
        EXPECT_TRUE (coloursClose (image.getPixelAt (400, 0), bg)) << s.name;
        EXPECT_TRUE (coloursClose (image.getPixelAt (0, 100), bg)) << s.name;
        // Header lines from x 12: the shadow line at y 41.
        EXPECT_TRUE (coloursClose (image.getPixelAt (100, 41),
                                   composite ({ bg, p[3], shade (100, 41), juce::Colours::black.withAlpha (p.isLight ? 0.28f : 0.18f) }), 4))
            << s.name;

        // The light's centre over the band as it shows beside the light: unlit
        // one fill of index 50; lit the light, its glow and the light again.
        const auto band = image.getPixelAt (470, 26);
        EXPECT_TRUE (coloursClose (image.getPixelAt (477, 26), composite ({ band, p[50] }))) << s.name;
        r.panel->voiceActive = true;
        const auto lit = r.draw();
        EXPECT_TRUE (coloursClose (lit.getPixelAt (477, 26), composite ({ band, p[49], p[49].withAlpha (0.35f), p[49] }))) << s.name;
        EXPECT_TRUE (coloursClose (lit.getPixelAt (470, 26), band)) << s.name;
    }
}

// The title and the page label ("MODE", then "FUNCTION" on the modulation
// page) stand out from the header band behind them by at least the 4.5 to 1
// of readable text, in both kinds of card and both skins. The framed card's
// light band is pale, the others dark.
TEST (PanelRender, HeaderTextStandsOutFromTheBand)
{
    struct Case
    {
        const char* name;
        BrevantoSkin skin;
        BrevantoPanelStyle style;
        int width, height;
        juce::Rectangle<int> band;
    };
    const BrevantoPanelStyle framed { 8, 8, BrevantoPanelCard::Framed };
    const Case cases[] = {
        { "open dark", BrevantoSkin::Dark, kBrevantoPanelStyle, 552, 194, { 0, 0, 552, 38 } },
        { "open light", BrevantoSkin::Light, kBrevantoPanelStyle, 552, 194, { 2, 2, 548, 38 } },
        { "framed dark", BrevantoSkin::Dark, framed, 796, 185, { 2, 2, 792, 38 } },
        { "framed light", BrevantoSkin::Light, framed, 796, 185, { 2, 2, 792, 38 } },
    };

    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    for (const auto& c : cases)
    {
        RenderedPanel r (processor, c.skin, c.style, c.width, c.height);
        for (const bool modulationPage : { false, true })
        {
            r.panel->lfoOverlay.setVisible (modulationPage);
            r.panel->refreshHeaderComboForCurrentPage();
            ASSERT_EQ (r.panel->modeLabel.getText(), modulationPage ? "FUNCTION" : "MODE");
            const auto image = r.draw();
            keepImage (image, juce::String ("header-text-") + juce::String (c.name).replace (" ", "-") + (modulationPage ? "-modulation" : ""));

            const auto contrast = headerTextContrast (image, *r.panel, c.band);
            EXPECT_GE (contrast.title, 4.5) << c.name << ", modulation page " << modulationPage;
            EXPECT_GE (contrast.pageLabel, 4.5) << c.name << ", modulation page " << modulationPage;
        }
    }
}

TEST (PanelRender, ActivityLightAndMuteInEachSkin)
{
    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    const auto& muteId = module1VoiceIds (0).mute;

    // The centre of the lit light, worked out by hand. The light is filled in
    // index 49, then its glow in index 49 at 0.35 over it, then the light once
    // more; each fill leaves a * colour + (1 - a) * what was below.
    //  - Dark: index 49 is an opaque F5CD17, which is all the centre shows.
    //  - Light: the header band below is an opaque 202422; index 49 is E84A00
    //    at alpha EB (a = 235 / 255 = 0.922), the glow's alpha 0.35 * 255 -> 89
    //    (a = 0.349). Band -> light -> glow -> light:
    //      red    32 -> 0.922 * 232 + 0.078 * 32    = 216.3
    //                -> 0.349 * 232 + 0.651 * 216.3 = 221.8
    //                -> 0.922 * 232 + 0.078 * 221.8 = 231.2
    //      green  36 -> 0.922 * 74 + 0.078 * 36     = 71.0
    //                -> 0.349 * 74 + 0.651 * 71.0   = 72.1
    //                -> 0.922 * 74 + 0.078 * 72.1   = 73.9
    //      blue   34 -> 0.078 * 34 = 2.7 -> 0.651 * 2.7 = 1.7 -> 0.078 * 1.7 = 0.1
    //    The glow straight on the band with one light over it would give
    //    (222, 72, 2): 9 levels short in red.
    const juce::Colour litCentreDark (0xFFF5CD17), litCentreLight (231, 74, 0);

    for (const auto& s : kSkins)
    {
        RenderedPanel r (processor, s.skin);
        const auto& p = r.palette();
        const auto header = p.isLight ? p[5] : composite ({ r.background(), p[5].withAlpha (0.88f) });

        // The light at (232, 21, 8, 8): unlit, then lit with its glow.
        r.panel->voiceActive = false;
        auto image = r.draw();
        EXPECT_TRUE (coloursClose (image.getPixelAt (235, 24), composite ({ header, p[50] }))) << s.name;
        EXPECT_TRUE (coloursClose (image.getPixelAt (230, 25), header)) << s.name;

        r.panel->voiceActive = true;
        image = r.draw();
        keepImage (image, juce::String ("panel-active-") + s.name);
        EXPECT_TRUE (coloursClose (image.getPixelAt (235, 24), p.isLight ? litCentreLight : litCentreDark)) << s.name;
        EXPECT_FALSE (coloursClose (image.getPixelAt (235, 24), composite ({ header, p[50] }), 20)) << s.name;

        // MUTE at (248, 16, 40, 18); a point on its body left of the text.
        const int mx = 248 + 3, my = 16 + 9;
        setRaw (processor, muteId, 0.0f);
        image = r.draw();
        const auto off = BrevantoMuteButton::coloursFor (p, false, false, false);
        EXPECT_TRUE (coloursClose (image.getPixelAt (mx, my), composite ({ header, juce::Colours::black.withAlpha (0.26f), off.base }))) << s.name;

        setRaw (processor, muteId, 1.0f);
        ASSERT_TRUE (r.panel->muteButton.getToggleState());
        image = r.draw();
        keepImage (image, juce::String ("panel-muted-") + s.name);
        const auto on = BrevantoMuteButton::coloursFor (p, true, false, false);
        EXPECT_TRUE (coloursClose (image.getPixelAt (mx, my), composite ({ header, juce::Colours::black.withAlpha (0.26f), on.base }))) << s.name;
        // The highlight line along the top shows only while muted (a 1-pixel
        // line at y 2 covers half of pixel row 2).
        EXPECT_TRUE (coloursClose (image.getPixelAt (248 + 20, 16 + 2),
                                   composite ({ header, juce::Colours::black.withAlpha (0.26f), on.base, p[14].withAlpha (0.1f) }), 4)) << s.name;
        setRaw (processor, muteId, 0.0f);
    }
}

TEST (PanelRender, ModulationPageAndBubble)
{
    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    for (const auto& s : kSkins)
    {
        RenderedPanel r (processor, s.skin);
        const auto& p = r.palette();

        // The value bubble over the first knob of the grid.
        r.panel->knobs[0]->onDragStart();
        auto image = r.draw();
        keepImage (image, juce::String ("panel-bubble-") + s.name);
        const auto bubble = brevantoValueBubbleFor (r.panel->knobs[0]->getBounds(),
                                                    (int) std::ceil (BrevantoFonts::regular (12.5f).getStringWidthFloat (r.panel->getBubbleText())),
                                                    552, 194);
        // Its body colour at the left end, clear of the text.
        EXPECT_TRUE (coloursClose (image.getPixelAt (bubble.bounds.getX() + 3, bubble.bounds.getCentreY()), p[23], 4)) << s.name;

        // The modulation page covers the knobs with its opaque box.
        r.panel->lfoOverlay.setVisible (true);
        r.panel->refreshHeaderComboForCurrentPage();
        image = r.draw();
        keepImage (image, juce::String ("panel-modulation-") + s.name);
        const auto box = (p.isLight ? p[3] : p[4]).withAlpha (1.0f);
        EXPECT_TRUE (coloursClose (image.getPixelAt (6 + 300, 46 + 125), box)) << s.name;
    }
}
