#pragma once

#include "BrevantoPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The header's save button, drawn as a disk icon.
class SaveIconButton : public juce::Button
{
public:
    explicit SaveIconButton (const juce::String& buttonName);
    ~SaveIconButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    struct Colours
    {
        juce::Colour fill, outline, icon;
    };
    static Colours coloursFor (const BrevantoPalette&, bool highlighted, bool down);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveIconButton)
};

// An invisible clickable area; it still gets clicks, hover and tooltips.
class TransparentHitZoneButton : public juce::Button
{
public:
    explicit TransparentHitZoneButton (const juce::String& buttonName);
    ~TransparentHitZoneButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentHitZoneButton)
};

// A voice panel's MUTE toggle; on means muted.
class BrevantoMuteButton : public juce::TextButton
{
public:
    BrevantoMuteButton();
    ~BrevantoMuteButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    struct Colours
    {
        juce::Colour base, outline, text;
        bool drawsTopLine = false;
    };
    static Colours coloursFor (const BrevantoPalette&, bool on, bool highlighted, bool down);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevantoMuteButton)
};

// The box behind a voice panel's modulation controls; holds those controls.
class BrevantoLfoOverlayComponent : public juce::Component
{
public:
    BrevantoLfoOverlayComponent();
    ~BrevantoLfoOverlayComponent() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevantoLfoOverlayComponent)
};
