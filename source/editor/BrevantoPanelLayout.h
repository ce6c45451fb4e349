#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// How a voice panel's card is painted.
enum class BrevantoPanelCard
{
    // A framed card in the light skin; in the dark one only the header band
    // (the window draws a bay around each column of panels).
    Open,
    // A framed card, 2 pixels inside the panel, in both skins; in the light
    // skin its header band is pale and the header text dark.
    Framed
};

// Margins of a voice panel's layout and its card. The two-module window uses
// 6 pixels around the content and 10 between the header box and the
// content's right edge.
struct BrevantoPanelStyle
{
    int margin = 6;
    int boxRightGap = 10;
    BrevantoPanelCard card = BrevantoPanelCard::Open;
};

constexpr BrevantoPanelStyle kBrevantoPanelStyle { 6, 10, BrevantoPanelCard::Open };

// Every rectangle of a voice panel for one size, in panel coordinates; the
// controls of the modulation page are in the overlay's coordinates.
struct BrevantoPanelLayout
{
    int modeLabelX = 0;
    juce::Rectangle<int> headerBox;        // the algorithm box and the modulator type box
    juce::Rectangle<int> modeLabel;        // also the hidden modulator type label
    juce::Rectangle<int> title;
    bool muteVisible = false;
    juce::Rectangle<int> mute;             // empty when hidden

    // Caption and knob of each display position (empty when not placed).
    std::vector<juce::Rectangle<int>> captions;
    std::vector<juce::Rectangle<int>> knobs;
    juce::Rectangle<int> volumeLabel;
    juce::Rectangle<int> volumeSlider;

    juce::Rectangle<int> overlay;
    juce::Rectangle<int> depth;            // LFO and envelope depth
    juce::Rectangle<int> destinationLabel;
    juce::Rectangle<int> destinationBox;   // LFO and envelope destination
    juce::Rectangle<int> rate;
    juce::Rectangle<int> shape;
    juce::Rectangle<int> enable;
    juce::Rectangle<int> sync;
    juce::Rectangle<int> division;
    juce::Rectangle<int> reset;
    juce::Rectangle<int> attack;
    juce::Rectangle<int> decay;
};

// The layout of a panel of the given size. `compact` selects the 3 x 2 knob
// grid (more than four knobs) over the four-column row; `numPositions` is the
// number of knobs shown. Only the first four positions are placed in the
// four-column row; the others keep empty rectangles.
BrevantoPanelLayout computeBrevantoPanelLayout (int width, int height, bool compact, int numPositions,
                                                const BrevantoPanelStyle& style = kBrevantoPanelStyle);

// Where the voice activity light goes, or nothing when the title leaves no
// room for it between the title and the MUTE button.
std::optional<juce::Rectangle<int>> brevantoActivityLightBounds (juce::Rectangle<int> title, int modeLabelX);

// The compact grid's value bubble over a knob: its rectangle (24 high) and
// the width its text is fitted into.
struct BrevantoValueBubble
{
    juce::Rectangle<int> bounds;
    int textWidth = 0;
};

BrevantoValueBubble brevantoValueBubbleFor (juce::Rectangle<int> knob, int textWidth, int panelWidth, int panelHeight);
