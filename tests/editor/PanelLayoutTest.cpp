/*
 * Checks the pure layout functions against pixel-exact rectangles, then checks that a real drum
 * panel puts its child components where those functions say. The expected-value table holds one
 * full set of rectangles per panel size. Each size is laid out twice, as the six-position compact
 * grid and as four columns. Rectangles that must not depend on that choice are compared by one
 * shared helper. Separate tests cover the MUTE and activity-light width rule, the value bubble's
 * placement and clamping, and sizes that shrink to nothing.
 */
#include "PanelTestSupport.h"

#include "BrevantoPanelLayout.h"
#include "BrevantoParameters.h"
#include "BrevantoX2Edition.h"

using namespace editortest;
using R = juce::Rectangle<int>;

namespace
{
    // One panel size with every rectangle the layout should produce for it; the compact and column
    // fields hold the parts that differ between the two grid modes, and the rest must match in
    // both.
    struct Expected
    {
        int w, h;
        BrevantoPanelStyle style;
        R box, modeLabel;
        // Held apart from modeLabel because the panel reports it on its own (getModeLabelX); in
        // both base cases it equals modeLabel's x, 296 and 538.
        int modeLabelX;
        R title, mute;
        // Index k is the layout position, not a knob slot; the panel test maps positions to slots
        // through its own order tables.
        std::array<R, 6> compactCaptions, compactKnobs;
        std::array<R, 4> columnCaptions, columnKnobs;
        R compactVolumeLabel, compactVolumeSlider, columnVolumeLabel, columnVolumeSlider;
        // The modulation page's rectangles, which sit inside the overlay and are the same in both
        // grid modes.
        R overlay, depth, destinationLabel, destinationBox, rate, shape, enable, sync, division, reset, attack, decay;
    };

    // The panels of the two-module window, and the single-module window's
    // wider panel.
    const Expected kBaseCases[] = {
        { 552, 194, kBrevantoPanelStyle,
          { 362, 12, 168, 26 }, { 296, 6, 58, 38 }, 296, { 16, 6, 208, 38 }, { 248, 16, 40, 18 },
          { R { 9, 44, 174, 15 }, R { 189, 44, 174, 15 }, R { 369, 44, 174, 15 },
            R { 9, 96, 174, 15 }, R { 189, 96, 174, 15 }, R { 369, 96, 174, 15 } },
          { R { 67, 46, 58, 58 }, R { 247, 46, 58, 58 }, R { 427, 46, 58, 58 },
            R { 67, 98, 58, 58 }, R { 247, 98, 58, 58 }, R { 427, 98, 58, 58 } },
          { R { 9, 44, 129, 18 }, R { 144, 44, 129, 18 }, R { 279, 44, 129, 18 }, R { 414, 44, 129, 18 } },
          { R { 8, 64, 131, 76 }, R { 143, 64, 131, 76 }, R { 278, 64, 131, 76 }, R { 413, 64, 131, 76 } },
          { 6, 142, 64, 24 }, { 70, 142, 476, 24 }, { 6, 144, 64, 24 }, { 70, 144, 476, 24 },
          { 6, 46, 540, 140 }, { 460, 24, 64, 92 }, { 10, 6, 44, 26 }, { 60, 7, 386, 24 }, { 14, 41, 68, 88 },
          { 329, 38, 117, 24 }, { 94, 68, 72, 26 }, { 172, 68, 56, 26 }, { 234, 69, 98, 24 }, { 338, 68, 70, 26 },
          { 36, 41, 80, 88 }, { 178, 41, 80, 88 } },
        { 796, 185, BrevantoPanelStyle { 8, 8 },
          { 604, 14, 168, 26 }, { 538, 8, 58, 38 }, 538, { 18, 8, 448, 38 }, { 490, 18, 40, 18 },
          { R { 11, 46, 254, 15 }, R { 271, 46, 254, 15 }, R { 531, 46, 254, 15 },
            R { 11, 98, 254, 15 }, R { 271, 98, 254, 15 }, R { 531, 98, 254, 15 } },
          { R { 109, 48, 58, 58 }, R { 369, 48, 58, 58 }, R { 629, 48, 58, 58 },
            R { 109, 100, 58, 58 }, R { 369, 100, 58, 58 }, R { 629, 100, 58, 58 } },
          { R { 11, 46, 189, 18 }, R { 206, 46, 189, 18 }, R { 401, 46, 189, 18 }, R { 596, 46, 189, 18 } },
          { R { 10, 66, 191, 76 }, R { 205, 66, 191, 76 }, R { 400, 66, 191, 76 }, R { 595, 66, 191, 76 } },
          { 8, 144, 64, 24 }, { 72, 144, 716, 24 }, { 8, 146, 64, 24 }, { 72, 146, 716, 24 },
          { 8, 48, 780, 127 }, { 700, 17, 64, 92 }, { 10, 6, 44, 26 }, { 60, 7, 626, 24 }, { 14, 37, 68, 84 },
          { 536, 38, 150, 24 }, { 94, 68, 72, 26 }, { 172, 68, 56, 26 }, { 234, 69, 98, 24 }, { 338, 68, 70, 26 },
          { 36, 37, 80, 84 }, { 178, 37, 80, 84 } },
    };

    // The third panel of a two-module column is two pixels taller: only the
    // modulation page's vertical centring moves.
    std::vector<Expected> makeCases()
    {
        // Copies the base cases so the derived case can be appended without touching the constant
        // table.
        std::vector<Expected> cases (std::begin (kBaseCases), std::end (kBaseCases));
        auto taller = cases[0];
        taller.h = 196;
        // Two extra pixels of height: overlay height goes 140 -> 142, and the centred controls
        // below move down by one (depth 24 -> 25, rate/attack/decay 41 -> 42), half the extra
        // height; the destination row and the buttons stay put.
        taller.overlay = { 6, 46, 540, 142 };
        taller.depth = { 460, 25, 64, 92 };
        taller.rate = { 14, 42, 68, 88 };
        taller.attack = { 36, 42, 80, 88 };
        taller.decay = { 178, 42, 80, 88 };
        cases.push_back (taller);
        return cases;
    }

    // Built during static initialisation; kBaseCases is defined earlier in this file, so it is
    // already filled when makeCases copies it.
    const std::vector<Expected> kCases = makeCases();

    void expectSharedRects (const BrevantoPanelLayout& l, const Expected& e)
    {
        // Tags each failure with the panel size, since one loop runs every case.
        const auto where = std::to_string (e.w) + " x " + std::to_string (e.h);
        EXPECT_EQ (l.headerBox, e.box) << where;
        EXPECT_EQ (l.modeLabel, e.modeLabel) << where;
        EXPECT_EQ (l.modeLabelX, e.modeLabelX) << where;
        EXPECT_EQ (l.title, e.title) << where;
        // Every listed size is wide enough for MUTE; narrow sizes are covered by the shrink test.
        EXPECT_TRUE (l.muteVisible) << where;
        EXPECT_EQ (l.mute, e.mute) << where;
        EXPECT_EQ (l.overlay, e.overlay) << where;
        EXPECT_EQ (l.depth, e.depth) << where;
        EXPECT_EQ (l.destinationLabel, e.destinationLabel) << where;
        EXPECT_EQ (l.destinationBox, e.destinationBox) << where;
        EXPECT_EQ (l.rate, e.rate) << where;
        EXPECT_EQ (l.shape, e.shape) << where;
        EXPECT_EQ (l.enable, e.enable) << where;
        EXPECT_EQ (l.sync, e.sync) << where;
        EXPECT_EQ (l.division, e.division) << where;
        EXPECT_EQ (l.reset, e.reset) << where;
        EXPECT_EQ (l.attack, e.attack) << where;
        EXPECT_EQ (l.decay, e.decay) << where;
    }
} // namespace

TEST (PanelLayout, WindowPanelSizes)
{
    for (const auto& e : kCases)
    {
        // Compact mode with six positions; the same size then goes through column mode with four,
        // and expectSharedRects must pass both times.
        const auto compact = computeBrevantoPanelLayout (e.w, e.h, true, 6, e.style);
        expectSharedRects (compact, e);
        for (size_t k = 0; k < 6; ++k)
        {
            EXPECT_EQ (compact.captions[k], e.compactCaptions[k]) << e.w << " position " << k;
            EXPECT_EQ (compact.knobs[k], e.compactKnobs[k]) << e.w << " position " << k;
        }
        EXPECT_EQ (compact.volumeLabel, e.compactVolumeLabel) << e.w;
        EXPECT_EQ (compact.volumeSlider, e.compactVolumeSlider) << e.w;

        const auto columns = computeBrevantoPanelLayout (e.w, e.h, false, 4, e.style);
        expectSharedRects (columns, e);
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_EQ (columns.captions[k], e.columnCaptions[k]) << e.w << " position " << k;
            EXPECT_EQ (columns.knobs[k], e.columnKnobs[k]) << e.w << " position " << k;
        }
        EXPECT_EQ (columns.volumeLabel, e.columnVolumeLabel) << e.w;
        EXPECT_EQ (columns.volumeSlider, e.columnVolumeSlider) << e.w;
    }
}

TEST (PanelLayout, FourColumnsPlaceOnlyFourPositions)
{
    // Column mode asked for six positions and given no style argument: the result still has six
    // entries, but only the first four get space.
    const auto l = computeBrevantoPanelLayout (552, 194, false, 6);
    ASSERT_EQ (l.knobs.size(), 6u);
    EXPECT_FALSE (l.knobs[3].isEmpty());
    EXPECT_TRUE (l.knobs[4].isEmpty());
    EXPECT_TRUE (l.captions[5].isEmpty());
}

TEST (PanelLayout, SmallPanelsShrinkToNothing)
{
    // 300 x 120, six knobs: narrow boxes, no title width, no MUTE, no volume row.
    const auto small = computeBrevantoPanelLayout (300, 120, true, 6);
    // At 552 wide the header box is {362,12,168,26}, at 300 wide {136,12,142,26}: the right edge
    // stays 22 pixels in from the panel's right side (530 and 278) while the width shrinks from
    // 168 to 142.
    EXPECT_EQ (small.headerBox, R (136, 12, 142, 26));
    EXPECT_EQ (small.title.getWidth(), 0);
    EXPECT_FALSE (small.muteVisible);
    EXPECT_TRUE (small.mute.isEmpty());
    EXPECT_EQ (small.volumeSlider.getHeight(), 0);
    EXPECT_EQ (small.volumeLabel.getHeight(), 0);

    // Sizes down to nothing never give a negative width or height.
    for (const auto& size : { std::pair { 0, 0 }, std::pair { 10, 10 }, std::pair { 100, 30 }, std::pair { 160, 50 },
                              std::pair { 40, 400 }, std::pair { 1000, 20 } })
    {
        for (const bool compact : { false, true })
        {
            const auto l = computeBrevantoPanelLayout (size.first, size.second, compact, 6);
            std::vector<R> all { l.headerBox, l.modeLabel, l.title, l.mute, l.volumeLabel, l.volumeSlider, l.overlay,
                                 l.depth, l.destinationLabel, l.destinationBox, l.rate, l.shape, l.enable, l.sync,
                                 l.division, l.reset, l.attack, l.decay };
            // Knobs and captions come from containers, so they are appended after the named
            // rectangles before every width and height is checked.
            all.insert (all.end(), l.knobs.begin(), l.knobs.end());
            all.insert (all.end(), l.captions.begin(), l.captions.end());
            for (const auto& r : all)
            {
                EXPECT_GE (r.getWidth(), 0) << size.first << " x " << size.second;
                EXPECT_GE (r.getHeight(), 0) << size.first << " x " << size.second;
            }
        }
    }
}

TEST (PanelLayout, ActivityLightBetweenTitleAndMute)
{
    // The light is 8 x 8, starts 8 pixels after the title's right edge and is centred in the
    // title's height: 16 + 208 + 8 = 232 and 6 + (38 - 8) / 2 = 21; the second case gives 466 + 8
    // = 474 and 8 + 15 = 23.
    EXPECT_EQ (brevantoActivityLightBounds ({ 16, 6, 208, 38 }, 296), R (232, 21, 8, 8));
    EXPECT_EQ (brevantoActivityLightBounds ({ 18, 8, 448, 38 }, 538), R (474, 23, 8, 8));

    // A title ending within 23 pixels of the MUTE button's left edge leaves no room.
    EXPECT_EQ (brevantoActivityLightBounds ({ 16, 6, 209, 38 }, 296), std::nullopt);
    EXPECT_NE (brevantoActivityLightBounds ({ 16, 6, 208, 38 }, 296), std::nullopt);
    // No title, no mode label, or a title starting right of the light: none.
    EXPECT_EQ (brevantoActivityLightBounds ({ 16, 6, 0, 38 }, 296), std::nullopt);
    EXPECT_EQ (brevantoActivityLightBounds ({ 16, 6, 100, 38 }, 0), std::nullopt);
    EXPECT_EQ (brevantoActivityLightBounds ({ 240, 6, 1, 38 }, 296), std::nullopt);

    // The layout's own MUTE rule agrees: where the button goes, the light fits.
    for (int w = 300; w <= 700; w += 7)
    {
        const auto l = computeBrevantoPanelLayout (w, 194, false, 4);
        // Widths 300 to 699 in steps of 7 sweep across the width where MUTE appears, so both sides
        // of the threshold are hit.
        EXPECT_EQ (l.muteVisible, brevantoActivityLightBounds (l.title, l.modeLabelX).has_value()) << w;
    }
}

TEST (PanelLayout, ValueBubblePlacement)
{
    // A knob rectangle and measured text width in, the expected bubble rectangle and the text box
    // width inside it out.
    struct Case
    {
        R knob;
        int textWidth;
        R bubble;
        int textBox;
    };
    // Worked from the first row: knob centre x is 67 + 29 = 96 and the bubble is at least 84 wide,
    // so x = 96 - 42 = 54; it sits 8 above the knob, 46 - 8 - 24 = 14. Wider text adds 16 to the
    // width, capped at 150, and the text box is always the bubble width minus 12. When 4 pixels of
    // margin are missing above, it goes 6 below the knob (20 + 58 + 6 = 84), clamped to 194 - 4 -
    // 24 = 166 at the bottom.
    const Case cases[] = {
        { { 67, 46, 58, 58 }, 50, { 54, 14, 84, 24 }, 72 },     // first row: above the knob
        { { 67, 98, 58, 58 }, 67, { 54, 66, 84, 24 }, 72 },     // second row
        { { 427, 46, 58, 58 }, 68, { 414, 14, 84, 24 }, 72 },   // 68 + 16 = 84
        { { 427, 46, 58, 58 }, 100, { 398, 14, 116, 24 }, 104 },
        { { 500, 46, 58, 58 }, 200, { 398, 14, 150, 24 }, 138 }, // capped at 150 and pushed left inside
        { { 0, 46, 58, 58 }, 120, { 4, 14, 136, 24 }, 124 },    // pushed right to 4
        { { 67, 20, 58, 58 }, 50, { 54, 84, 84, 24 }, 72 },     // no room above: below the knob
        { { 67, 20, 58, 160 }, 50, { 54, 166, 84, 24 }, 72 },   // below, limited to the panel
    };
    for (const auto& c : cases)
    {
        // All cases use the 552 x 194 panel, so the right-hand limit is 552 - 4 = 548: in the
        // capped case 454 + 150 would overrun and is pulled back to 398.
        const auto b = brevantoValueBubbleFor (c.knob, c.textWidth, 552, 194);
        EXPECT_EQ (b.bounds, c.bubble) << c.knob.toString() << " text " << c.textWidth;
        EXPECT_EQ (b.textWidth, c.textBox) << c.textWidth;
    }

    // A tiny panel keeps the bubble at the top-left inner corner.
    EXPECT_EQ (brevantoValueBubbleFor ({ 0, 0, 10, 10 }, 10, 20, 20).bounds.getTopLeft(), juce::Point<int> (4, 4));
}

TEST (PanelLayout, PanelPlacesItsChildren)
{
    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    // Set to the same size as kCases[0] so the component bounds can be checked against the pure
    // layout's numbers.
    auto panel = makePanel (processor, module1VoiceIds (0));
    panel->setSize (552, 194);
    const auto& e = kCases[0];

    // Clap uses the compact grid; positions 0..5 land on slots 0 1 3 5 4 7, which the order table
    // repeats.
    applyBrevantoControlModel (*panel, 0, BrevantoParameters::Clap);   // slots 0 1 3 5 4 7
    EXPECT_EQ (panel->algorithmBox.getBounds(), e.box);
    // The algorithm and modulator-type boxes share the header rectangle, and the two labels share
    // the mode-label rectangle, one of each pair per page.
    EXPECT_EQ (panel->modulatorTypeBox.getBounds(), e.box);
    EXPECT_EQ (panel->modeLabel.getBounds(), e.modeLabel);
    EXPECT_EQ (panel->modulatorTypeLabel.getBounds(), e.modeLabel);
    EXPECT_EQ (panel->getModeLabelX(), 296);
    EXPECT_EQ (panel->titleLabel.getBounds(), e.title);
    EXPECT_EQ (panel->muteButton.getBounds(), e.mute);
    EXPECT_TRUE (panel->muteButton.isVisible());

    const int order[] = { 0, 1, 3, 5, 4, 7 };
    for (size_t k = 0; k < 6; ++k)
    {
        EXPECT_EQ (panel->knobs[(size_t) order[k]]->getBounds(), e.compactKnobs[k]) << k;
        EXPECT_EQ (panel->knobLabels[(size_t) order[k]]->getBounds(), e.compactCaptions[k]) << k;
        // Compact knobs show no text box; their values appear in the value bubble instead.
        EXPECT_EQ (panel->knobs[(size_t) order[k]]->getTextBoxPosition(), juce::Slider::NoTextBox);
    }
    // Slot 2 is not used by Clap, so it gets an empty rectangle rather than keeping old bounds.
    EXPECT_TRUE (panel->knobs[2]->getBounds().isEmpty());
    EXPECT_EQ (panel->volumeLabel.getBounds(), e.compactVolumeLabel);
    EXPECT_EQ (panel->volumeSlider.getBounds(), e.compactVolumeSlider);
    EXPECT_EQ (panel->lfoOverlay.getBounds(), e.overlay);
    EXPECT_EQ (panel->lfoRateSlider.getBounds(), e.rate);
    EXPECT_EQ (panel->envelopeDecaySlider.getBounds(), e.decay);
    EXPECT_EQ (panel->lfoDivisionBox.getBounds(), e.division);

    // Switching to Toms re-lays the same panel as four columns, giving the knobs an editable text
    // box below.
    applyBrevantoControlModel (*panel, 0, BrevantoParameters::Toms);   // slots 0 1 3 5
    const int columns[] = { 0, 1, 3, 5 };
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (panel->knobs[(size_t) columns[k]]->getBounds(), e.columnKnobs[k]) << k;
        EXPECT_EQ (panel->knobLabels[(size_t) columns[k]]->getBounds(), e.columnCaptions[k]) << k;
        EXPECT_EQ (panel->knobs[(size_t) columns[k]]->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (panel->knobs[(size_t) columns[k]]->isTextBoxEditable());
    }
    // Slot 4 held a compact position under Clap, so this checks that a slot dropped by the new
    // model is emptied.
    EXPECT_TRUE (panel->knobs[4]->getBounds().isEmpty());
    EXPECT_EQ (panel->volumeSlider.getBounds(), e.columnVolumeSlider);

    // Too narrow for the MUTE button: hidden with an empty rectangle.
    panel->setSize (300, 120);
    EXPECT_FALSE (panel->muteButton.isVisible());
    EXPECT_TRUE (panel->muteButton.getBounds().isEmpty());
}
