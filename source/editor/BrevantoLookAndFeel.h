#pragma once

#include "BrevantoFonts.h"
#include "BrevantoPalette.h"
#include "BrevantoSkin.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look and feel: labels, value boxes, popup menus and sliders in
// the colours of one skin's palette, and fonts chosen by component name (a
// label given a font of its own with setOwnLabelFont keeps that one). The
// editor owns one and sets it on itself, so every child inherits it.
class BrevantoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BrevantoLookAndFeel();
    ~BrevantoLookAndFeel() override;

    // Writes the palette into the colour table. Call after replacing skin and
    // palette; components that read colours at paint time follow at their
    // next repaint.
    void applyPaletteToColours();

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    BrevantoSkin skin = BrevantoSkin::Dark;
    BrevantoPalette palette;

    JUCE_DECLARE_NON_COPYABLE (BrevantoLookAndFeel)
};

// Font rules by component name ("contains" ignores case, "is" is exact).
juce::Font brevantoLabelFontFor (const juce::String& componentName);
juce::Font brevantoComboBoxFontFor (const juce::String& componentName);
juce::Font brevantoTextButtonFontFor (const juce::String& componentName, int buttonHeight);

// Sets the label's font and has the look and feel draw the label in it
// instead of the font its name would choose. A font set with Label::setFont
// alone is not used.
void setOwnLabelFont (juce::Label& label, const juce::Font& font);

// Colours a text button from the palette and makes it fire on release.
void configureButton (juce::TextButton& button, const BrevantoPalette& palette);
