#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Where the look and feel and the small buttons draw, as plain values: the
// paint routines only draw what these functions return, so the shapes can be
// checked without a window.
namespace brevanto::geometry
{

//==============================================================================
// Horizontal linear slider.
struct LinearTick
{
    juce::Rectangle<float> upper;   // 1 x 2 mark above the track
    juce::Rectangle<float> lower;   // 1 x 2 mark below the track
    bool lit = false;
};

struct LinearSliderShape
{
    juce::Rectangle<float> track;
    float corner = 0.0f;
    float position = 0.0f;          // the slider position clamped into the track
    float fillWidth = 0.0f;         // value fill from the track's left edge
    bool drawsFill = false;
    std::vector<LinearTick> ticks;
    juce::Rectangle<float> thumb;
    std::array<juce::Line<float>, 4> grip;
};

LinearSliderShape linearSliderShape (float x, float y, float width, float height, float sliderPos);

//==============================================================================
// Rotary knob.
struct RotaryDot
{
    juce::Point<float> centre;
    bool lit = false;
};

struct RotaryShape
{
    juce::Point<float> centre;
    float size = 0.0f;              // the smaller side of the knob's area
    float faceRadius = 0.0f;
    float knobRadius = 0.0f;
    float scaleRadius = 0.0f;
    float dotRadius = 0.0f;
    std::vector<RotaryDot> dots;
    juce::Point<float> pointerEnd;
    float pointerThickness = 0.0f;
    juce::Rectangle<float> shadow;
    juce::Rectangle<float> face;
    juce::Rectangle<float> knob;
    juce::Rectangle<float> cap;
    juce::Point<float> highlightCentre;   // radial gradient start of the knob
    juce::Point<float> gradientEnd;       // radial gradient end of the knob
};

RotaryShape rotaryShape (float x, float y, float width, float height,
                         float proportion, float startAngle, float endAngle);

//==============================================================================
// One popup menu row.
struct PopupItemShape
{
    bool separator = false;
    juce::Line<float> separatorLine;
    juce::Rectangle<int> inner;           // the highlighted area
    juce::Rectangle<int> accentBar;
    juce::Rectangle<float> tickDot;       // empty when not ticked
    juce::Rectangle<int> icon;            // empty without an icon
    juce::Rectangle<int> text;            // text run (also the shortcut's area)
    std::array<juce::Point<float>, 3> subMenuArrow {};
};

PopupItemShape popupItemShape (juce::Rectangle<int> area, bool isSeparator, bool isTicked, bool hasIcon);

//==============================================================================
// Header save button.
struct SaveIconShape
{
    juce::Rectangle<float> body;
    juce::Rectangle<float> disk;
    juce::Rectangle<float> shutter;
    juce::Rectangle<float> label;         // zero height when the icon is too small
};

SaveIconShape saveIconShape (int width, int height);

// The body rectangle of the small buttons: (0.5, 0.5, max(W - 1, 0), max(H - 1, 0)).
juce::Rectangle<float> buttonBody (int width, int height);

} // namespace brevanto::geometry
