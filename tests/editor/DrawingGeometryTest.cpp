/*
 * Checks the pure shape functions behind the drawn controls: a linear slider's track, ticks, thumb
 * and grip lines, a rotary knob's scale dots, pointer and cap, a popup menu row's parts and the
 * save icon's rectangles. Each test calls a function with plain numbers and compares the returned
 * rectangles, points and flags with hand-worked values, so no component or graphics context is
 * needed. Size tables show how the parts scale and where they stop scaling. Other cases push
 * positions and sizes past their ranges to show that results are clamped rather than negative.
 */
#include "BrevantoDrawingGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace brevanto::geometry;

namespace
{
    // The rotary sweep from here to kEnd is 1.5 pi; its midpoint, 2 pi, is where the tests expect
    // the middle dot, straight above the centre.
    constexpr float kStart = juce::MathConstants<float>::pi * 1.25f;
    constexpr float kEnd = juce::MathConstants<float>::pi * 2.75f;

    // Compares each edge and size within 1e-3 and tags any failure with what, so a long check
    // shows which part went wrong.
    void expectRect (juce::Rectangle<float> r, float x, float y, float w, float h, const char* what)
    {
        EXPECT_NEAR (r.getX(), x, 1.0e-3f) << what;
        EXPECT_NEAR (r.getY(), y, 1.0e-3f) << what;
        EXPECT_NEAR (r.getWidth(), w, 1.0e-3f) << what;
        EXPECT_NEAR (r.getHeight(), h, 1.0e-3f) << what;
    }

    int litTicks (const LinearSliderShape& s)
    {
        // Counts the ticks flagged lit; the rule for lighting is pinned down by the position cases
        // further on.
        return (int) std::count_if (s.ticks.begin(), s.ticks.end(), [] (const LinearTick& t) { return t.lit; });
    }
} // namespace

TEST (LinearSliderShape, TrackTicksAndThumbBySize)
{
    struct Case
    {
        float x, y, w, h;
        float thickness, corner;
        int ticks;
        float thumbW, thumbH;
    };
    // Expected thickness is 0.36 of the height held between 8 and 10 (24 gives 8.64; 22 gives
    // 7.92, expected 8; 40 gives 14.4, expected 10), the corner is half of it, and the thumb
    // height is the smaller of h - 2 and 0.92 h (24 gives 22, 27 gives 24.84).
    const Case cases[] = {
        { 0, 0, 116, 22, 8.0f, 4.0f, 11, 20, 20 },        // the footer's velocity slider
        { 84, 699, 1056, 24, 8.64f, 4.32f, 15, 28, 22 },  // the master slider
        { 0, 0, 476, 24, 8.64f, 4.32f, 15, 28, 22 },      // a panel's volume slider
        { 0, 0, 300, 40, 10.0f, 5.0f, 15, 28, 36.8f },    // thick track capped at 10
        { 0, 0, 260, 27, 9.72f, 4.86f, 13, 28, 24.84f },
    };
    for (const auto& c : cases)
    {
        // Passes the horizontal centre as the position; only sizes and vertical centring are
        // checked here.
        const auto s = linearSliderShape (c.x, c.y, c.w, c.h, c.x + c.w / 2);
        EXPECT_NEAR (s.track.getHeight(), c.thickness, 1.0e-4f) << c.w << " x " << c.h;
        EXPECT_NEAR (s.corner, c.corner, 1.0e-4f) << c.w << " x " << c.h;
        // The track is centred vertically: for h 22 and thickness 8 it starts 7 below y.
        EXPECT_NEAR (s.track.getY(), c.y + (c.h - c.thickness) / 2, 1.0e-4f);
        EXPECT_EQ ((int) s.ticks.size(), c.ticks) << c.w;
        EXPECT_NEAR (s.thumb.getWidth(), c.thumbW, 1.0e-4f) << c.w;
        EXPECT_NEAR (s.thumb.getHeight(), c.thumbH, 1.0e-3f) << c.w;
        EXPECT_NEAR (s.thumb.getCentreY(), c.y + c.h / 2, 1.0e-4f);
    }
}

TEST (LinearSliderShape, TicksMarksAndLighting)
{
    // 116 wide: 11 ticks from x + 2 to x + w - 2, one pixel wide, two high,
    // three pixels above and one below the track.
    const auto s = linearSliderShape (10, 0, 116, 22, 10 + 58);
    // Track y is 7 here, so upper ticks span 4 to 6 and lower ones 16 to 18, each leaving a
    // one-pixel gap to the track.
    ASSERT_EQ (s.ticks.size(), 11u);
    expectRect (s.ticks.front().upper, 12, 7 - 3, 1, 2, "first tick above");
    expectRect (s.ticks.front().lower, 12, 7 + 8 + 1, 1, 2, "first tick below");
    // Ticks run from 12 to 124, that is x + 2 to x + w - 2, in ten steps of 112 / 10 = 11.2.
    EXPECT_FLOAT_EQ (s.ticks.back().upper.getX(), 124.0f);
    // The fourth tick at 12 + 33.6 = 45.6 is rounded to the whole pixel 46.
    EXPECT_FLOAT_EQ (s.ticks[3].upper.getX(), (float) juce::roundToInt (12.0f + 3 * 112.0f / 10.0f));
    // At the middle: ticks at 12 + 11.2 i, lit up to i = 5 (x 68).
    EXPECT_EQ (litTicks (s), 6);
    // Tick 5 sits exactly at the position, 68, and counts as lit; tick 6 at 79.2 does not.
    EXPECT_TRUE (s.ticks[5].lit);
    EXPECT_FALSE (s.ticks[6].lit);
}

TEST (LinearSliderShape, FarLeftLightsNothingAndThumbStaysInside)
{
    const float x = 20, w = 116;
    // At the far left the first tick, at x + 2, already lies past the position, so none is lit and
    // the fill is empty.
    const auto left = linearSliderShape (x, 0, w, 22, x);
    EXPECT_EQ (litTicks (left), 0);
    EXPECT_FALSE (left.drawsFill);
    EXPECT_FLOAT_EQ (left.fillWidth, 0.0f);

    // Positions far outside the track are clamped into it.
    for (const float pos : { -1000.0f, x - 5, x, x + 3, x + 58, x + w - 3, x + w, x + w + 40, 1.0e6f })
    {
        // Each position, from far left of the track to far beyond its right end, must keep thumb,
        // position and fill within x to x + w.
        const auto s = linearSliderShape (x, 0, w, 22, pos);
        EXPECT_GE (s.thumb.getX(), x) << pos;
        EXPECT_LE (s.thumb.getRight(), x + w + 1.0e-3f) << pos;
        EXPECT_GE (s.position, x);
        EXPECT_LE (s.position, x + w);
        EXPECT_LE (s.fillWidth, w);
    }

    // At the far right every tick lies at or left of the position, so all 11 are lit and the fill
    // covers the whole width.
    const auto right = linearSliderShape (x, 0, w, 22, x + w);
    EXPECT_EQ (litTicks (right), 11);
    EXPECT_TRUE (right.drawsFill);
    EXPECT_FLOAT_EQ (right.fillWidth, w);

    // A fill narrower than half a pixel is not drawn.
    EXPECT_FALSE (linearSliderShape (x, 0, w, 22, x + 0.4f).drawsFill);
    EXPECT_TRUE (linearSliderShape (x, 0, w, 22, x + 0.6f).drawsFill);
}

TEST (LinearSliderShape, GripLinesSitInTheThumb)
{
    // With h 24 the thumb is 28 by 22; the outer grip lines sit 0.58 of its width apart (16.24, so
    // 8.12 each side of the centre), and each line leaves 0.26 of its height (5.72) free above and
    // below.
    const auto s = linearSliderShape (0, 0, 1056, 24, 500);
    const auto g = 0.58f * 28.0f;
    EXPECT_NEAR (s.grip[0].getStartX(), s.thumb.getCentreX() - g / 2, 1.0e-4f);
    EXPECT_NEAR (s.grip[3].getStartX(), s.thumb.getCentreX() + g / 2, 1.0e-4f);
    EXPECT_NEAR (s.grip[1].getStartY(), s.thumb.getY() + 0.26f * 22, 1.0e-4f);
    EXPECT_NEAR (s.grip[1].getEndY(), s.thumb.getBottom() - 0.26f * 22, 1.0e-4f);
}

TEST (RotaryShape, ScaleDotsPointerAndCapBySize)
{
    struct Case
    {
        float w, h;
        int dots;
        float pointerThickness;
    };
    // The size that counts is the smaller side: 9 dots up to 43, 11 from 44 to 60 (70 x 60 counts
    // as 60), 13 from 62; the pointer thickness is 0.025 of it with a floor of 1.3 (58 gives 1.45,
    // 40 would give 1.0).
    const Case cases[] = {
        { 40, 40, 9, 1.3f }, { 43, 43, 9, 1.3f }, { 44, 44, 11, 1.3f }, { 58, 58, 11, 1.45f },
        { 70, 60, 11, 1.5f }, { 62, 62, 13, 1.55f }, { 131, 76, 13, 1.9f },
    };
    for (const auto& c : cases)
    {
        const auto s = rotaryShape (0, 0, c.w, c.h, 0.5f, kStart, kEnd);
        EXPECT_EQ ((int) s.dots.size(), c.dots) << c.w << " x " << c.h;
        EXPECT_NEAR (s.pointerThickness, c.pointerThickness, 1.0e-4f) << c.w << " x " << c.h;
        EXPECT_NEAR (s.cap.getWidth(), 1.1f * c.pointerThickness, 1.0e-4f);
    }
}

TEST (RotaryShape, DotsLieOnTheScaleAndLightUpToThePosition)
{
    const float x = 8, y = 64, w = 131, h = 76;
    // m is the smaller of w and h, 76, so the knob is 45.6 wide, the face 51.68, the shadow offset
    // 2.28 and each dot 1.976 in radius, on a circle of radius 31.92.
    const auto m = 76.0f;
    const auto s = rotaryShape (x, y, w, h, 0.5f, kStart, kEnd);
    EXPECT_FLOAT_EQ (s.centre.x, x + w / 2);
    EXPECT_FLOAT_EQ (s.centre.y, y + h / 2);
    EXPECT_NEAR (s.knob.getWidth(), 0.6f * m, 1.0e-4f);
    EXPECT_NEAR (s.face.getWidth(), 0.68f * m, 1.0e-4f);
    EXPECT_NEAR (s.shadow.getY() - s.face.getY(), 0.03f * m, 1.0e-4f);
    EXPECT_NEAR (s.dotRadius, 0.026f * m, 1.0e-4f);

    for (const auto& dot : s.dots)
        EXPECT_NEAR (dot.centre.getDistanceFrom (s.centre), 0.42f * m, 1.0e-3f);

    // The first dot sits at the start angle (lower left), the last at the end.
    EXPECT_LT (s.dots.front().centre.x, s.centre.x);
    EXPECT_GT (s.dots.front().centre.y, s.centre.y);
    EXPECT_GT (s.dots.back().centre.x, s.centre.x);
    EXPECT_GT (s.dots.back().centre.y, s.centre.y);
    // The middle one is straight above the centre.
    EXPECT_NEAR (s.dots[6].centre.x, s.centre.x, 1.0e-3f);
    EXPECT_LT (s.dots[6].centre.y, s.centre.y);

    struct Case
    {
        float pos;
        int lit;
    };
    // The 13 dots lie 1/12 apart in value, and dot i lights once the position reaches i / 12: 0.08
    // falls short of 1/12 and lights only dot 0, 0.99 passes 11/12 and lights 12, and 1.0 lights
    // all 13.
    const Case cases[] = { { 0.0f, 1 }, { 0.08f, 1 }, { 1.0f / 12.0f, 2 }, { 0.5f, 7 }, { 0.99f, 12 }, { 1.0f, 13 } };
    for (const auto& c : cases)
    {
        const auto r = rotaryShape (x, y, w, h, c.pos, kStart, kEnd);
        EXPECT_EQ ((int) std::count_if (r.dots.begin(), r.dots.end(), [] (const RotaryDot& d) { return d.lit; }), c.lit) << c.pos;
    }

    // The pointer points at the value's angle, 0.84 of the knob radius long.
    const auto top = rotaryShape (x, y, w, h, 0.5f, kStart, kEnd);
    EXPECT_NEAR (top.pointerEnd.x, top.centre.x, 1.0e-3f);
    // The knob radius is 0.3 m = 22.8, so at the middle value the pointer ends 19.152 above the
    // centre.
    EXPECT_NEAR (top.centre.y - top.pointerEnd.y, 0.84f * 0.3f * m, 1.0e-3f);
}

TEST (PopupItemShape, RowParts)
{
    const juce::Rectangle<int> area (0, 30, 200, 24);

    const auto plain = popupItemShape (area, false, false, false);
    // The inner rectangle insets the area by 2 at each side and 1 at top and bottom; the accent
    // bar is its first 2 columns, shortened by 2 at each end, and the text starts 8 in and stops 8
    // short of its right edge.
    EXPECT_EQ (plain.inner, juce::Rectangle<int> (2, 31, 196, 22));
    EXPECT_EQ (plain.accentBar, juce::Rectangle<int> (2, 33, 2, 18));
    EXPECT_EQ (plain.text, juce::Rectangle<int> (10, 31, 180, 22));
    EXPECT_TRUE (plain.tickDot.isEmpty());
    // The arrow's middle point lies 7.5 left of the inner rectangle's right edge, at its vertical
    // centre: 190.5 by 42.
    EXPECT_FLOAT_EQ (plain.subMenuArrow[1].x, 2 + 196 - 9 + 1.5f);
    EXPECT_FLOAT_EQ (plain.subMenuArrow[1].y, 31 + 11);

    const auto ticked = popupItemShape (area, false, true, false);
    // The tick dot is 4 by 4 at the text's former start, centred on y 42; the text moves 10 to the
    // right and loses 10 of its width.
    EXPECT_EQ (ticked.tickDot, juce::Rectangle<float> (10, 31 + 11 - 2, 4, 4));
    EXPECT_EQ (ticked.text, juce::Rectangle<int> (20, 31, 170, 22));

    const auto withIcon = popupItemShape (area, false, true, true);
    // The icon is 16 wide at x 21 with a one-pixel vertical inset; the text then starts 24 further
    // right, at 44, and is 24 narrower.
    EXPECT_EQ (withIcon.icon, juce::Rectangle<int> (21, 32, 16, 20));
    EXPECT_EQ (withIcon.text, juce::Rectangle<int> (20 + 18 + 6, 31, 170 - 24, 22));

    const auto separator = popupItemShape (area, true, false, false);
    EXPECT_TRUE (separator.separator);
    // The separator runs across the inner rectangle at its vertical centre, 42, inset 8 at each
    // end: from 10 to 190.
    EXPECT_EQ (separator.separatorLine, juce::Line<float> (10, 42, 190, 42));

    // A row too narrow for its parts shrinks them to nothing instead of
    // going negative.
    const auto narrow = popupItemShape ({ 5, 0, 12, 3 }, false, true, true);
    EXPECT_EQ (narrow.text.getWidth(), 0);
    EXPECT_EQ (narrow.icon.getWidth(), 0);
    EXPECT_GE (narrow.accentBar.getHeight(), 0);
    EXPECT_EQ (popupItemShape ({ 5, 0, 12, 3 }, true, false, false).separatorLine.getLength(), 0.0f);
}

TEST (SaveIconShape, EditorSizeAndSmallSizes)
{
    // At 34 x 28 the body is inset half a pixel, the 19 x 17 disk is centred ((34 - 19) / 2 =
    // 7.5), and shutter and label are centred on x 17.
    const auto s = saveIconShape (34, 28);
    expectRect (s.body, 0.5f, 0.5f, 33, 27, "body");
    expectRect (s.disk, 7.5f, 5.5f, 19, 17, "disk");
    expectRect (s.shutter, 12.25f, 7.0f, 9.5f, 6.12f, "shutter");
    expectRect (s.label, 10.0f, 15.04f, 14, 5.46f, "label");

    // Too small for a label: it has zero height; nothing is negative.
    const auto small = saveIconShape (20, 14);
    EXPECT_FLOAT_EQ (small.label.getHeight(), 0.0f);
    const auto none = saveIconShape (0, 0);
    EXPECT_FLOAT_EQ (none.body.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ (none.disk.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ (none.label.getWidth(), 0.0f);
}
