/*
 * Turns window and dialog sizes into child rectangles without keeping any state. Each compute
 * function starts from an inset of the given size and slices fixed-height strips and fixed-width
 * slots off it with the juce::Rectangle remove functions, which shrink to what is left rather than
 * going negative. Both editor layouts share layoutHeader, which places the header row through
 * computeHeaderRow and returns the content area below it; they differ in the logo width they pass
 * and in how panels and footer are stacked. The two image helpers find a logo's visible crop and
 * fit it into the header's logo slot.
 */
#include "BrevantoEditorLayout.h"

#include <algorithm>

namespace brevanto::editor
{

namespace
{
    using Rect = juce::Rectangle<int>;

    // The header row's children, and the content area below the header strip.
    Rect layoutHeader (EditorLayout& l, int width, int height, int logoRight)
    {
        // The header row depends on logoRight, which each editor layout passes in: 262 for the
        // two-module window, 220 for the single-module one.
        const auto header = computeHeaderRow (width, logoRight);
        l.saveButton = header.saveButton;
        l.presetBox = header.presetBox;
        l.legalHitZone = header.legalHitZone;
        l.aboutOverlay = { 0, 0, width, height };

        // A 12-pixel margin on every side; std::max keeps the size at zero for tiny windows. The
        // 58-pixel header strip and a 6-pixel gap come off the top.
        Rect content (12, 12, std::max (width - 24, 0), std::max (height - 24, 0));
        content.removeFromTop (58);
        content.removeFromTop (6);
        return content;
    }

    // A w x h rectangle centred horizontally in a slot, at the given top.
    Rect centredInSlot (Rect slot, int w, int h, int y)
    {
        return { slot.getX() + (slot.getWidth() - w) / 2, y, w, h };
    }
} // namespace

HeaderRow computeHeaderRow (int width, int logoRight)
{
    // c is the free width between logoRight and a point 204 pixels from the right edge, never
    // below zero.
    const int c = std::max (width - 204, logoRight) - logoRight;
    // The row is 202 to 282 pixels wide. It is centred only when the free width exceeds that;
    // otherwise it starts at logoRight. Example: width 900, logoRight 262 gives c = 434, r = 282,
    // x = 262 + 76 = 338, and a preset box 240 wide at x 380.
    const int r = juce::jlimit (202, 282, c);
    const int x = logoRight + std::max (0, (c - r) / 2);

    HeaderRow row;
    row.saveButton = { x, 18, 34, 28 };
    row.presetBox = { x + 42, 18, r - 42, 28 };
    row.legalHitZone = { width - 186, 15, 172, 34 };
    return row;
}

EditorLayout computeEditorLayout (int width, int height)
{
    EditorLayout l;

    // Content: footer at the bottom, modules in between.
    auto content = layoutHeader (l, width, height, 262);
    l.footer = content.removeFromBottom (56);
    content.removeFromBottom (8);
    const auto moduleArea = content;

    auto columns = moduleArea;
    l.moduleColumns.resize (2);
    l.panels.resize (6);
    // Two halves around a 16-pixel gap; an odd pixel goes to the right column. A width of 977
    // gives 480, gap 16, 481.
    l.moduleColumns[0] = columns.removeFromLeft (std::max (0, std::min (columns.getWidth(), (columns.getWidth() - 16) / 2)));
    columns.removeFromLeft (16);
    l.moduleColumns[1] = columns;

    for (size_t module = 0; module < 2; ++module)
    {
        const auto& column = l.moduleColumns[module];
        Rect inner (column.getX() + 4, column.getY() + 4,
                    std::max (column.getWidth() - 8, 0), std::max (column.getHeight() - 8, 0));
        // The first two panels take a third of the height left after the two 8-pixel gaps, and the
        // third panel takes the remainder. An inner height of 500 gives 161, 161 and 162.
        const int t = (inner.getHeight() - 16) / 3;
        l.panels[module * 3 + 0] = inner.removeFromTop (std::max (t, 0));
        inner.removeFromTop (8);
        l.panels[module * 3 + 1] = inner.removeFromTop (std::max (t, 0));
        inner.removeFromTop (8);
        l.panels[module * 3 + 2] = inner;
    }

    // Footer: master row on top, buttons and velocity below.
    Rect footer (l.footer.getX() + 8, l.footer.getY() + 7,
                 std::max (l.footer.getWidth() - 16, 0), std::max (l.footer.getHeight() - 14, 0));
    auto topRow = footer.removeFromTop (24);
    l.masterLabel = topRow.removeFromLeft (64);
    l.masterSlider = topRow;

    // 18-pixel items at b + 4 and 22-pixel items at b + 2 share the centre line b + 13.
    const int b = l.masterSlider.getBottom();
    const int shortY = b + 4; // 18-pixel items
    const int tallY = b + 2;  // 22-pixel items

    // A zero-height row used only to slice widths; each item gets its own y and height.
    Rect row (footer.getX(), b, footer.getWidth(), 0);
    const auto skinSlot = row.removeFromLeft (24);
    l.skinToggle = centredInSlot (skinSlot, 24, 18, shortY);
    row.removeFromLeft (14);
    l.modulationButton = row.removeFromLeft (118).withY (tallY).withHeight (22);
    row.removeFromLeft (10);

    auto right = row.removeFromRight (214);
    const int rest = row.getWidth();
    // The send button leaves a 16-pixel gap before the velocity group and is at most 164 wide. A
    // rest of 100 gives 84; a rest of 16 or less gives 0.
    const int sendWidth = std::min (rest - std::min (rest, 16), 164);
    l.sendToMainButton = Rect (row.getX(), tallY, sendWidth, 22);

    l.velocityLabel = centredInSlot (right.removeFromLeft (52), 52, 18, shortY);
    l.velocityToggle = centredInSlot (right.removeFromLeft (36), 36, 18, shortY);
    right.removeFromLeft (6);
    // The slider gets what is left of the 214-pixel group after 52 + 36 + 6, inset by 2 on each
    // side: 116 pixels at full size.
    l.velocitySlider = Rect (right.getX() + 2, tallY, std::max (right.getWidth() - 4, 0), 22);
    return l;
}

EditorLayout computeSingleModuleEditorLayout (int width, int height)
{
    EditorLayout l;

    // Content from the top down: the three panels with gaps, then the
    // footer; what is left below it stays empty.
    auto content = layoutHeader (l, width, height, 220);
    for (int panel = 0; panel < 3; ++panel)
    {
        if (panel > 0)
            content.removeFromTop (8);
        // Panels are a fixed 185 pixels whatever the height; removeFromTop yields shorter panels
        // when the area runs out.
        l.panels.push_back (content.removeFromTop (185));
    }
    content.removeFromTop (8);
    l.footer = content.removeFromTop (56);

    // Footer: master row on top; below it 24-pixel items at the row's top and
    // 18-pixel items centred in the row.
    Rect footer (l.footer.getX() + 8, l.footer.getY() + 4,
                 std::max (l.footer.getWidth() - 16, 0), std::max (l.footer.getHeight() - 8, 0));
    auto topRow = footer.removeFromTop (24);
    l.masterLabel = topRow.removeFromLeft (64);
    l.masterSlider = topRow;

    auto row = footer.removeFromTop (24);
    const int tallY = row.getY();
    // Centres 18-pixel items in the 24-pixel row: row y + 12 - 9 = row y + 3.
    const int shortY = row.getY() + row.getHeight() / 2 - 9;

    l.skinToggle = row.removeFromLeft (24).withY (shortY).withHeight (18);
    row.removeFromLeft (14);
    l.modulationButton = row.removeFromLeft (118).withY (tallY).withHeight (24);
    row.removeFromLeft (10);

    auto right = row.removeFromRight (214);
    l.velocityLabel = right.removeFromLeft (52).withY (tallY).withHeight (24);
    l.velocityToggle = right.removeFromLeft (36).withY (shortY).withHeight (18);
    right.removeFromLeft (6);
    l.velocitySlider = Rect (right.getX() + 2, shortY, std::max (right.getWidth() - 4, 0), 18);
    return l;
}

AboutOverlayLayout computeAboutOverlayLayout (int width, int height)
{
    AboutOverlayLayout l;
    // The card is at most 560 x 430, keeps at least 17 pixels to each window edge and is centred.
    const int cw = std::min (width - 34, 560);
    const int ch = std::min (height - 34, 430);
    const int y = (height - ch) / 2;
    l.card = { (width - cw) / 2, y, cw, ch };

    // d is the card's inner width inside 18-pixel side margins, and f is its left edge. Narrow
    // windows get a zero inner width.
    const int d = width < 70 ? 0 : cw - 36;
    const int f = (width - cw) / 2 + 18;
    const int h = std::max (ch - 28, 0);
    const int m = std::min (h, 30);
    const int e = std::min (d, 82);

    // The close button sits at the right of the top line, the version label fills the rest of it,
    // and the text goes below. Example: a 900 x 600 window gives card (170, 85, 560, 430), close
    // (630, 101, 82, 26), version (188, 99, 442, 30) and text (188, 139, 524, 178).
    l.closeButton = { f + d - e, y + 16, e, std::max (m - 4, 0) };
    l.versionLabel = { f, y + 14, d - e, m };
    const int gap = std::min (h - m, 10);
    l.aboutText = { f, y + 14 + m + gap, d, std::min (h - m - gap, 178) };
    return l;
}

PresetNameDialogLayout computePresetNameDialogLayout (int width, int height)
{
    PresetNameDialogLayout l;
    Rect inner (16, 14, std::max (width - 32, 0), std::max (height - 28, 0));
    l.title = inner.removeFromTop (28);
    inner.removeFromTop (8);
    l.nameEditor = inner.removeFromTop (32);
    inner.removeFromTop (12);
    auto buttons = inner.removeFromTop (30);
    // Both buttons are right-aligned, with Cancel outermost and Save to its left after an 8-pixel
    // gap.
    l.cancelButton = buttons.removeFromRight (96);
    buttons.removeFromRight (8);
    l.saveButton = buttons.removeFromRight (96);
    return l;
}

InfoDialogLayout computeInfoDialogLayout (int width, int height)
{
    InfoDialogLayout l;
    Rect inner (16, 14, std::max (width - 32, 0), std::max (height - 28, 0));
    l.title = inner.removeFromTop (30);
    inner.removeFromTop (6);
    l.message = inner.removeFromTop (120);
    inner.removeFromTop (10);
    // The close button is 100 wide at the right and takes the full remaining height of the inner
    // area.
    l.closeButton = inner.removeFromRight (100);
    return l;
}

juce::Rectangle<int> visiblePixelBounds (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // Start values that any qualifying pixel replaces; right staying at -1 means no pixel passed
    // the alpha test.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (pixels.getPixelColour (x, y).getAlpha() > 8)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
        }
    }

    if (right < 0)
        return image.getBounds();

    // The + 1 turns inclusive pixel bounds into a size, and the + 4 adds the 2-pixel border on
    // both sides. One pixel at (10, 5) gives (8, 3, 5, 5) before clipping to the image.
    return Rect (left - 2, top - 2, right - left + 1 + 4, bottom - top + 1 + 4).getIntersection (image.getBounds());
}

juce::Rectangle<int> productLogoImageBounds (juce::Rectangle<int> crop)
{
    if (crop.getWidth() <= 0 || crop.getHeight() <= 0)
        return {};

    const float aspect = (float) crop.getWidth() / (float) crop.getHeight();
    // 5.25 is the slot's own ratio, 210 / 40.
    if (aspect < 5.25f)
    {
        // Full height, centred across. A 300 x 100 crop (aspect 3) gives width 120 at x 65.
        const int w = juce::jlimit (1, 210, juce::roundToInt (aspect * 40.0f));
        return { 20 + (210 - w) / 2, 12, w, 40 };
    }

    // Full width, centred down. A 1000 x 100 crop (aspect 10) gives height 21 at y 21.
    const int h = juce::jlimit (1, 40, juce::roundToInt (210.0f / aspect));
    return { 20, 12 + (40 - h) / 2, 210, h };
}

} // namespace brevanto::editor
