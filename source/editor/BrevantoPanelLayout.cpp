/*
 * Computes every rectangle of a voice panel from its size, in plain integer arithmetic. The header
 * row (title, optional mute, mode label, header box) comes first. Then comes either the compact
 * three-column knob grid or the four-column knob row, and the volume row below it. Last is the
 * overlay, whose modulation page is laid out in the overlay's own coordinates. Widths and heights
 * pass through box, which floors them at zero, so a panel too small for its content gets empty
 * rectangles instead of negative sizes. The activity light and the value bubble helpers place
 * their rectangles against the same header and panel insets.
 */
#include "BrevantoPanelLayout.h"

#include <algorithm>

namespace
{
    int nonNegative (int v) noexcept { return std::max (v, 0); }

    // Only width and height are clamped; x and y may still be negative or fall outside the panel.
    juce::Rectangle<int> box (int x, int y, int w, int h) noexcept
    {
        return { x, y, nonNegative (w), nonNegative (h) };
    }

    // Cuts pieces off the left of a row: each piece takes what it asks for or
    // what is left, whichever is less.
    struct RowCutter
    {
        int x;
        int remaining;

        // Returns where the piece starts. Once remaining reaches zero, every later piece has width
        // 0 at the row's end. Example: x 100, remaining 150. take (72) returns 100 and leaves x
        // 172, remaining 78.
        int take (int wanted) noexcept
        {
            const int taken = std::min (nonNegative (remaining), wanted);
            const int start = x;
            x += taken;
            remaining -= taken;
            return start;
        }
    };

    void layoutModulationPage (BrevantoPanelLayout& l)
    {
        // The page's inner area is inset 10 pixels on each side and 6 at top and bottom. A right
        // column up to 76 wide holds the depth control. mw is the main width left of that column
        // after an 8-pixel gap.
        const int iw = nonNegative (l.overlay.getWidth() - 20);
        const int ih = nonNegative (l.overlay.getHeight() - 12);

        const int dc = std::min (iw, 76);
        // Example: iw 400 gives dc 76 and mw 400 - 76 - 8 = 316. iw 50 gives dc 50 and mw 0.
        const int mw = iw - dc - std::min (iw - dc, 8);
        const int dh = std::min (ih, 92);
        l.depth = box (10 + iw - dc + (dc - 64) / 2, 6 + (ih - dh) / 2, 64, dh);

        // Row one is up to 26 high: a 44-wide destination label, a 6-pixel gap, then the
        // destination box. The box is 1 pixel lower and 2 shorter than the label.
        const int r1 = std::min (ih, 26);
        const int dl = std::min (mw, 44);
        const int g = std::min (mw - dl, 6);
        l.destinationLabel = box (10, 6, dl, r1);
        l.destinationBox = box (10 + dl + g, 7, mw - dl - g, r1 - 2);

        const int below = std::min (ih - r1, 5);
        const int y0 = 6 + r1 + below;
        // Everything under row one is la high. The rotaries share rotaryTop and a height of up to
        // 88, centred in that space.
        const int la = nonNegative (ih - r1 - below);
        const int rr = std::min (la, 88);
        const int rotaryTop = y0 + (la - rr) / 2;

        const int rc = std::min (mw, 76);
        const int rateGap = std::min (mw - rc, 8);
        const int rx = 10 + rc + rateGap;
        const int rw = nonNegative (mw - rc - rateGap);
        const int rateWidth = std::min (mw, 70);
        l.rate = box (10 + (rc - rateWidth) / 2 + 1, rotaryTop, rateWidth - 2, rr);

        const int r2 = std::min (la, 26);
        // The shape box takes a third of the area right of the rate column, at most 150, and is
        // right-aligned to the main width.
        const int sw = std::min ({ rw / 3, rw, 150 });
        l.shape = box (10 + mw - sw, y0 + 1, sw, r2 - 2);

        const int gap3 = std::min (la - r2, 5);
        const int y3 = y0 + r2 + gap3;
        const int r3 = std::min (la - r2 - gap3, 26);
        // Enable, sync, division and reset are cut from the left in that order, with 6-pixel
        // spacers between them. When rw runs short, the later controls shrink to zero width.
        RowCutter row { rx, rw };
        auto place = [&row] (int wanted) { const int x = row.take (wanted); return std::make_pair (x, row.x - x); };
        auto [ex, ew] = place (72);
        l.enable = box (ex, y3, ew, r3);
        row.take (6);
        auto [sx, sww] = place (56);
        l.sync = box (sx, y3, sww, r3);
        row.take (6);
        auto [dx, dw] = place (98);
        l.division = box (dx, y3 + 1, dw, r3 - 2);
        row.take (6);
        auto [zx, zw] = place (70);
        l.reset = box (zx, y3, zw, r3);

        // Each envelope column is a third of mw, held between 78 and 132. For mw 316 that is 105,
        // which gives knobs of 82 - 2 = 80 wide. Attack and decay use the rate knob's top and
        // height.
        const int ec = juce::jlimit (78, 132, mw / 3);
        const int c1 = std::min (mw, ec);
        const int g1 = std::min (mw - c1, 10);
        const int c2 = std::min (mw - c1 - g1, ec);
        const int a1 = std::min (c1, 82);
        const int a2 = std::min (c2, 82);
        l.attack = box (10 + (c1 - a1) / 2 + 1, rotaryTop, a1 - 2, rr);
        l.decay = box (10 + c1 + g1 + (c2 - a2) / 2 + 1, rotaryTop, a2 - 2, rr);
    }
} // namespace

BrevantoPanelLayout computeBrevantoPanelLayout (int w, int h, bool compact, int numPositions,
                                                const BrevantoPanelStyle& style)
{
    BrevantoPanelLayout l;
    const int m = style.margin;

    // cw and ch are the content size inside the margins. The header band is up to 38 high, and t
    // is the top of the knob area below it.
    const int cw = nonNegative (w - 2 * m);
    const int ch = nonNegative (h - 2 * m);
    const int hh = std::min (ch, 38);
    const int rest = ch - hh;
    const int t = hh + m;

    // The header box is 140 to 168 wide. Example: w 400 with margin 6 gives cw 388 and cw - 146 =
    // 242, so 168. Then bx = 388 - 10 - 168 = 210.
    const int bw = juce::jlimit (140, 168, cw - 146);
    const int bx = cw - style.boxRightGap - bw;
    l.headerBox = box (bx, (hh - 26) / 2 + m, bw, 26);

    l.modeLabelX = bx - 66;
    l.modeLabel = box (l.modeLabelX, m, 58, hh);

    const int titleX = m + 10;
    // bx - 138 is always the smaller bound, so the title ends 138 pixels left of the box. In the
    // example it runs from 16 to 72. When bx - 138 is left of titleX, the width is floored at 0.
    l.title = box (titleX, m, std::min (std::max (bx - 76, titleX), bx - 138) - titleX, hh);

    // The 40 x 18 mute button sits 48 pixels left of the mode label. It is shown only when it
    // clears the title's right edge by more than 23. Example: modeLabelX 144 puts it at 96, and 96
    // > 72 + 23.
    l.muteVisible = ! l.title.isEmpty() && l.modeLabelX > 0 && l.modeLabelX - 48 > l.title.getRight() + 23;
    if (l.muteVisible)
        l.mute = { l.modeLabelX - 48, l.title.getY() + l.title.getHeight() / 2 - 9, 40, 18 };

    const int n = nonNegative (numPositions);
    // assign resets every entry to empty, so positions that the branch below does not place stay
    // empty.
    l.captions.assign ((size_t) n, {});
    l.knobs.assign ((size_t) n, {});

    int gridBottom;
    if (compact)
    {
        // Compact grid: up to 98 high, in rows of rh with 6 pixels between them, filled row by row
        // three per row. Example: rest 200 gives rh (98 - 6) / 2 = 46. Knobs are a fixed 58 x 58,
        // centred in the column and in the cell space below the caption.
        const int gh = std::min (rest, 98);
        const int rh = nonNegative ((gh - 6) / 2);
        const int col = cw / 3;
        const int lh = std::min (rh, 15);
        for (int k = 0; k < n; ++k)
        {
            const int cx = (k % 3) * col;
            const int cy = t + (k / 3) * (rh + 6);
            l.captions[(size_t) k] = box (cx + m + 3, cy, col - 6, lh);
            l.knobs[(size_t) k] = box (cx + m + 2 + (nonNegative (col - 4) - 58) / 2,
                                       cy + lh + 1 + (nonNegative (rh - 2 - lh) - 58) / 2,
                                       58, 58);
        }
        gridBottom = t + gh;
    }
    else
    {
        // Four-column row: a caption row up to 18 high, then a knob row up to 80, with knobs inset
        // 2 pixels on each side.
        const int cr = std::min (rest, 18);
        const int kr = std::min (rest - cr, 80);
        const int col = cw / 4;
        for (int k = 0; k < std::min (n, 4); ++k)
        {
            const int cx = m + k * col;
            l.captions[(size_t) k] = box (cx + 3, t, col - 6, cr);
            l.knobs[(size_t) k] = box (cx + 2, t + cr + 2, col - 4, kr - 4);
        }
        gridBottom = t + cr + kr;
    }

    // The volume row, up to 24 high, follows the grid. It has a 2-pixel gap only in the
    // four-column layout, a label up to 64 wide, and the slider in the rest.
    const int remaining = nonNegative (t + rest - gridBottom);
    const int gap = compact ? 0 : std::min (2, remaining);
    const int vy = gridBottom + gap;
    const int vh = std::min (remaining - gap, 24);
    const int lw = std::min (cw, 64);
    l.volumeLabel = box (m, vy, lw, vh);
    l.volumeSlider = box (m + lw, vy, cw - lw, vh);

    // The overlay covers the content under the header, less 2 pixels at top and bottom. Its page
    // is then laid out from the overlay's size.
    l.overlay = box (m, hh + m + 2, cw, ch - hh - 4);
    layoutModulationPage (l);
    return l;
}

std::optional<juce::Rectangle<int>> brevantoActivityLightBounds (juce::Rectangle<int> title, int modeLabelX)
{
    // Uses the same room test as muteVisible, with lx being the mute button's x. The 8 x 8 light
    // sits 16 pixels left of the mute button, centred on the title.
    if (title.isEmpty() || modeLabelX <= 0)
        return std::nullopt;

    const int lx = modeLabelX - 48;
    if (title.getRight() + 23 >= lx || title.getX() > lx - 16)
        return std::nullopt;

    return juce::Rectangle<int> { lx - 16, title.getY() + title.getHeight() / 2 - 4, 8, 8 };
}

BrevantoValueBubble brevantoValueBubbleFor (juce::Rectangle<int> knob, int textWidth, int panelWidth, int panelHeight)
{
    BrevantoValueBubble bubble;
    int bw;
    // Text over 67 wide gets a bubble of text + 16, capped at 150, with 12 pixels of padding.
    // Example: text 100 gives a bubble 116 wide with 104 for the text. Otherwise the bubble is a
    // fixed 84 wide with 72 for the text.
    if (textWidth > 67)
    {
        bw = std::min (textWidth + 16, 150);
        bubble.textWidth = bw - 12;
    }
    else
    {
        bw = 84;
        bubble.textWidth = 72;
    }

    const int innerW = nonNegative (panelWidth - 8);
    const int innerH = nonNegative (panelHeight - 8);

    const int x0 = knob.getX() + knob.getWidth() / 2 - bw / 2;
    // The bubble is centred over the knob and kept inside the panel's 4-pixel inset, with the left
    // edge winning when both edges cannot fit.
    const int x = x0 < 4 ? 4 : std::min (x0, 4 + innerW - bw);

    int y;
    // The bubble goes 32 above the knob. When that would cross the top inset, it goes 6 below the
    // knob, clamped to stay inside the inset.
    if (knob.getY() - 32 >= 4)
        y = std::min (knob.getY() - 32, 4 + innerH - 24);
    else
        y = std::max (std::min (knob.getBottom() + 6, 4 + innerH - 24), 4);

    bubble.bounds = { x, y, bw, 24 };
    return bubble;
}
