/*
 * Computes the geometry for the look and feel's drawing and returns it as plain value structs: a
 * horizontal slider with its track, ticks, thumb and grip lines, a rotary knob with concentric
 * discs, scale dots and pointer, one popup menu row, and the header save icon. Each function takes
 * only sizes and state, so painting code just reads the fields and draws them, and the results can
 * be checked without any component. Sizes are clamped with max(..., 0) throughout, so small or
 * empty areas give empty rectangles instead of negative ones.
 */
#include "BrevantoDrawingGeometry.h"

#include <algorithm>
#include <cmath>

namespace brevanto::geometry
{

LinearSliderShape linearSliderShape (float x, float y, float w, float h, float sliderPos)
{
    LinearSliderShape s;

    // The track is 36% of the height thick, held between 8 and 10 px, with a corner radius of half
    // that thickness. For example, h = 24 gives a thickness of 8.64 and a corner of 4.32, while h
    // = 40 gives 14.4, which is clamped to 10 with a corner of 5.
    auto t = 0.36f * h;
    float k;
    if (t < 8.0f)       { t = 8.0f;  k = 4.0f; }
    else if (t > 10.0f) { t = 10.0f; k = 5.0f; }
    else                { k = std::min (t / 2.0f, 5.0f); }

    const auto ty = y + (h - t) / 2.0f;
    s.track = { x, ty, w, t };
    s.corner = k;

    // The position is clamped into the track, so neither the fill nor the lit ticks run past its
    // ends. A fill narrower than half a pixel is flagged as not drawn.
    const auto p = juce::jlimit (x, x + w, sliderPos);
    s.position = p;
    s.fillWidth = std::max (p - x, 0.0f);
    s.drawsFill = s.fillWidth > 0.5f;

    // There is one tick per 20 px of width, held between 11 and 15. For example, w = 200 gives 11
    // (10 clamped up), 260 gives 13 and 400 gives 15. Ticks spread from x + 2 to x + w - 2 and are
    // rounded to whole columns. A tick lights once the position reaches it, and the 0.001 slack
    // lets the last tick light at the maximum despite float error.
    const int n = juce::jlimit (11, 15, (int) (w / 20.0f));
    s.ticks.reserve ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const auto tx = x + 2.0f + (float) i * (w - 4.0f) / (float) (n - 1);
        const auto column = (float) juce::roundToInt (tx);
        s.ticks.push_back ({ { column, ty - 3.0f, 1.0f, 2.0f },
                             { column, ty + t + 1.0f, 1.0f, 2.0f },
                             p + 0.001f >= tx });
    }

    // The thumb is 15% of the width, held between 20 and 28 px. Its height is h - 2 capped at 92%
    // of h, but never below 20, even when 20 is more than h. For example, h = 24 gives 22 and h =
    // 100 gives 92.
    const auto tw = juce::jlimit (20.0f, 28.0f, 0.15f * w);
    const auto th = h - 2.0f > 20.0f ? std::min (h - 2.0f, 0.92f * h) : 20.0f;
    // The thumb is centred on the position but pinned to x at the left end and to x + w - tw at
    // the right end. For example, x = 0, w = 200, tw = 28 and p = 195 give left = min(172, 181) =
    // 172.
    const auto left = x > p - tw / 2.0f ? x : std::min (x + w - tw, p - tw / 2.0f);
    s.thumb = { left, y + (h - th) / 2.0f, tw, th };

    // Four vertical grip lines are spread evenly over the middle 58% of the thumb's width and
    // cover the middle 48% of its height.
    const auto g = 0.58f * tw;
    const auto gx = s.thumb.getCentreX() - g / 2.0f;
    const auto top = s.thumb.getY() + 0.26f * th;
    const auto bottom = s.thumb.getBottom() - 0.26f * th;
    for (int j = 0; j < 4; ++j)
    {
        const auto lx = gx + (float) j * g / 3.0f;
        s.grip[(size_t) j] = { lx, top, lx, bottom };
    }
    return s;
}

RotaryShape rotaryShape (float x, float y, float w, float h, float pos, float start, float end)
{
    RotaryShape s;
    // Every radius scales with the smaller side m, so the knob stays round in a non-square area:
    // the face is 0.34m, the knob 0.30m and the dot ring 0.42m, and dots are 2.6% of m with a 1 px
    // floor.
    const auto m = std::min (w, h);
    const auto cx = x + w / 2.0f;
    const auto cy = y + h / 2.0f;
    s.centre = { cx, cy };
    s.size = m;
    s.faceRadius = 0.34f * m;
    s.knobRadius = 0.3f * m;
    s.scaleRadius = 0.42f * m;
    s.dotRadius = std::max (0.026f * m, 1.0f);

    const auto rf = s.faceRadius;
    const auto rk = s.knobRadius;
    // The shadow is the face disc moved down by 3% of m.
    s.shadow = { cx - rf, cy - rf + 0.03f * m, 2.0f * rf, 2.0f * rf };
    s.face = { cx - rf, cy - rf, 2.0f * rf, 2.0f * rf };
    s.knob = { cx - rk, cy - rk, 2.0f * rk, 2.0f * rk };
    s.highlightCentre = { cx - 0.55f * rk, cy - 0.7f * rk };
    s.gradientEnd = { cx + 0.75f * rk, cy + 0.75f * rk };

    // The scale has 8, 10 or 12 steps for m under 44, under 62, or larger, and d + 1 dots, so both
    // end angles get a dot. Angles run clockwise from 12 o'clock (x uses sin, y uses minus cos). A
    // dot lights once pos reaches i/d, and the small tolerance lets the last dot light at pos 1.
    const int d = m < 44.0f ? 8 : (m < 62.0f ? 10 : 12);
    s.dots.reserve ((size_t) d + 1);
    for (int i = 0; i <= d; ++i)
    {
        const auto a = start + (end - start) * (float) i / (float) d;
        s.dots.push_back ({ { cx + s.scaleRadius * std::sin (a), cy - s.scaleRadius * std::cos (a) },
                            pos + 0.0001f >= (float) i / (float) d });
    }

    // The pointer reaches 84% of the knob radius at the same angle mapping as the dots. Its
    // thickness is 2.5% of m with a floor of 1.3. The centre cap is 1.1 times that thickness wide;
    // for example, m = 80 gives a thickness of 2.0 and a cap 2.2 wide.
    const auto a = start + pos * (end - start);
    s.pointerEnd = { cx + 0.84f * rk * std::sin (a), cy - 0.84f * rk * std::cos (a) };
    s.pointerThickness = std::max (0.025f * m, 1.3f);
    const auto c = 0.55f * s.pointerThickness;
    s.cap = { cx - c, cy - c, 2.0f * c, 2.0f * c };
    return s;
}

PopupItemShape popupItemShape (juce::Rectangle<int> area, bool isSeparator, bool isTicked, bool hasIcon)
{
    PopupItemShape s;
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // A separator row gets only a horizontal line at the row's vertical middle, inset 10 px at
    // each side. Every other field keeps its default.
    if (isSeparator)
    {
        s.separator = true;
        const auto ly = (float) (y + std::max (h, 0) / 2);
        s.separatorLine = { (float) (x + 10), ly, (float) (x + 10 + std::max (w - 20, 0)), ly };
        return s;
    }

    // The highlight area is inset 2 px horizontally and 1 px vertically. The accent bar is a 2 px
    // strip at its left, 2 px shorter at both ends.
    const int rw = std::max (w - 4, 0);
    const int rh = std::max (h - 2, 0);
    s.inner = { x + 2, y + 1, rw, rh };
    s.accentBar = { x + 2, y + 3, 2, std::max (rh - 4, 0) };

    // Text starts 10 px in and loses 16 px of the inner width. A tick dot then takes up to 10 px,
    // and an icon takes up to 18 px plus a 6 px gap, each limited to the width that remains so tw
    // never goes negative. For example, w = 200, ticked and with an icon, gives tw 180, then 170,
    // 152 and 146, with the text starting at x + 44.
    int tx = x + 10;
    int tw = std::max (rw - 16, 0);

    if (isTicked)
    {
        s.tickDot = { (float) (x + 10), (float) (y + 1 + rh / 2 - 2), 4.0f, 4.0f };
        const int step = std::min (tw, 10);
        tx += step;
        tw -= step;
    }

    if (hasIcon)
    {
        const int iconSize = std::min (tw, 18);
        s.icon = { tx + 1, y + 2, std::max (iconSize - 2, 0), std::max (rh - 2, 0) };
        tx += iconSize;
        tw -= iconSize;
        const int gap = std::min (tw, 6);
        tx += gap;
        tw -= gap;
    }

    s.text = { tx, y + 1, tw, rh };

    // A small right-pointing triangle sits 9 px in from the highlight's right edge and is centred
    // vertically. It is computed for every non-separator row, whether or not the row has a
    // sub-menu.
    const auto ax = (float) (x + 2 + rw - 9);
    const auto my = (float) (y + 1 + rh / 2);
    s.subMenuArrow = { juce::Point<float> { ax - 2.0f, my - 3.0f },
                       juce::Point<float> { ax + 1.5f, my },
                       juce::Point<float> { ax - 2.0f, my + 3.0f } };
    return s;
}

juce::Rectangle<float> buttonBody (int width, int height)
{
    // The body is inset half a pixel and made one pixel smaller, so a stroke on it stays inside
    // the component. A size of 0 or 1 gives an empty body.
    return { 0.5f, 0.5f, (float) std::max (width - 1, 0), (float) std::max (height - 1, 0) };
}

SaveIconShape saveIconShape (int width, int height)
{
    SaveIconShape s;
    s.body = buttonBody (width, height);
    // The disk leaves 7 px at each side and 5 px above and below the body. The shutter is the
    // middle half of the disk's width at the top, 36% of its height tall.
    const auto iw = std::max (s.body.getWidth() - 14.0f, 0.0f);
    const auto ih = std::max (s.body.getHeight() - 10.0f, 0.0f);
    s.disk = { 7.5f, 5.5f, iw, ih };
    s.shutter = { 7.5f + iw / 4.0f, 7.0f, iw / 2.0f, ih * 0.36f };
    // The label fills the lower 42% of the disk height minus 4. It has zero height once the disk
    // is 4 px tall or less.
    const auto o = ih - 4.0f;
    s.label = o > 0.0f ? juce::Rectangle<float> { 10.0f, 7.5f + 0.58f * o, std::max (iw - 5.0f, 0.0f), 0.42f * o }
                       : juce::Rectangle<float> { 10.0f, 7.5f, std::max (iw - 5.0f, 0.0f), 0.0f };
    return s;
}

} // namespace brevanto::geometry
