/*
 * Implements the editor's look-and-feel. A palette (the dark skin, chosen in the constructor)
 * supplies every colour, and the brevanto::geometry shape helpers supply the rectangles, points,
 * ticks and dots that the draw methods fill. Fonts are picked by component name: free functions
 * map a label, combo box or text button name to a face and height, and the overrides delegate to
 * them. Labels marked through setOwnLabelFont are the exception and keep their own font. Slider
 * value boxes, popup menus, horizontal linear sliders and rotary knobs get custom drawing; other
 * slider styles and ordinary labels fall back to JUCE's stock drawing.
 */
#include "BrevantoLookAndFeel.h"

#include "BrevantoDrawingGeometry.h"

namespace
{
    // Returns a palette colour with its alpha replaced.
    juce::Colour at (const BrevantoPalette& p, int index, float alpha) { return p[index].withAlpha (alpha); }

    // The label property that marks a font of the label's own.
    const juce::Identifier ownFontProperty ("brevantoOwnLabelFont");
} // namespace

//==============================================================================
BrevantoLookAndFeel::BrevantoLookAndFeel()
    : palette (makeBrevantoPalette (BrevantoSkin::Dark))
{
    // Copies palette colours into JUCE's colour ids so that stock-drawn parts use them too. The
    // ids hold copies, so a later change to palette needs another call.
    applyPaletteToColours();
}

BrevantoLookAndFeel::~BrevantoLookAndFeel() = default;

void BrevantoLookAndFeel::applyPaletteToColours()
{
    const auto& p = palette;
    setColour (juce::ResizableWindow::backgroundColourId, p[0]);
    setColour (juce::Label::textColourId, p[8]);
    setColour (juce::Label::textWhenEditingColourId, p[10]);
    setColour (juce::TextButton::buttonColourId, p[44]);
    // Accent colour 12 appears at several alphas: 0.9 for pressed buttons, 0.68 for tracks and
    // 0.72 for rotary fills.
    setColour (juce::TextButton::buttonOnColourId, at (p, 12, 0.9f));
    setColour (juce::TextButton::textColourOffId, p[48]);
    setColour (juce::TextButton::textColourOnId, p[10]);
    setColour (juce::ComboBox::backgroundColourId, p[36]);
    setColour (juce::ComboBox::textColourId, p[37]);
    setColour (juce::ComboBox::outlineColourId, p[38]);
    setColour (juce::ComboBox::buttonColourId, p[39]);
    setColour (juce::ComboBox::arrowColourId, p[40]);
    setColour (juce::PopupMenu::backgroundColourId, p[0]);
    setColour (juce::PopupMenu::textColourId, p[37]);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, at (p, 43, 0.65f));
    setColour (juce::PopupMenu::highlightedTextColourId, p[10]);
    setColour (juce::PopupMenu::headerTextColourId, p[9]);
    setColour (juce::Slider::thumbColourId, p[34]);
    setColour (juce::Slider::trackColourId, at (p, 12, 0.68f));
    setColour (juce::Slider::rotarySliderFillColourId, at (p, 12, 0.72f));
    setColour (juce::Slider::rotarySliderOutlineColourId, at (p, 19, 0.85f));
    setColour (juce::Slider::textBoxTextColourId, p[27]);
    setColour (juce::Slider::textBoxBackgroundColourId, p[23]);
    setColour (juce::Slider::textBoxOutlineColourId, at (p, 24, 0.45f));
}

//==============================================================================
juce::Font brevantoLabelFontFor (const juce::String& name)
{
    // Case-insensitive substring checks run in this order, so the first match wins. A name holding
    // both "title" and "mode" gets condensed bold 20, one with "param" gets bold 12.5, and any
    // other name gets regular 12.
    if (name.containsIgnoreCase ("title"))
        return BrevantoFonts::condensedBold (20.0f);
    if (name.containsIgnoreCase ("mode"))
        return BrevantoFonts::bold (12.0f);
    if (name.containsIgnoreCase ("param"))
        return BrevantoFonts::bold (12.5f);
    return BrevantoFonts::regular (12.0f);
}

juce::Font brevantoComboBoxFontFor (const juce::String& name)
{
    // Only the exact name "voiceMode" gets the smaller 14-point face; every other combo box gets
    // 15.5.
    return BrevantoFonts::bold (name == "voiceMode" ? 14.0f : 15.5f);
}

juce::Font brevantoTextButtonFontFor (const juce::String& name, int buttonHeight)
{
    if (name == "skinToggle")
        return BrevantoFonts::bold (10.5f);
    if (name == "velocityToggle")
        return BrevantoFonts::bold (10.0f);
    // The font is 11 pixels shorter than the button, with a minimum of 12. A 30-pixel button gets
    // 19, and a 20-pixel one is raised from 9 to 12.
    return BrevantoFonts::bold ((float) juce::jmax (buttonHeight - 11, 12));
}

void setOwnLabelFont (juce::Label& label, const juce::Font& font)
{
    // The property is set before the font, so from then on getLabelFont returns label.getFont()
    // for this label. Nothing in this file clears the mark.
    label.getProperties().set (ownFontProperty, true);
    label.setFont (font);
}

juce::Font BrevantoLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return brevantoTextButtonFontFor (button.getName(), buttonHeight);
}

juce::Font BrevantoLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return brevantoComboBoxFontFor (box.getName());
}

juce::Font BrevantoLookAndFeel::getLabelFont (juce::Label& label)
{
    // Marked labels keep whatever font they hold. Unmarked ones get the name-based font every time
    // a font is asked for.
    if (label.getProperties()[ownFontProperty])
        return label.getFont();
    return brevantoLabelFontFor (label.getName());
}

juce::Font BrevantoLookAndFeel::getPopupMenuFont()
{
    return BrevantoFonts::bold (15.0f);
}

//==============================================================================
void BrevantoLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A label is treated as a slider's value box only when its parent is a slider whose text box
    // is on the right or below. Any other label, and a value box being edited, is drawn by the
    // stock V2 code.
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    const auto boxPosition = slider != nullptr ? slider->getTextBoxPosition() : juce::Slider::NoTextBox;
    const bool valueBox = boxPosition == juce::Slider::TextBoxRight || boxPosition == juce::Slider::TextBoxBelow;

    if (! valueBox || label.isBeingEdited())
    {
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }

    const auto& p = palette;
    const auto w = (float) label.getWidth();
    const auto h = (float) label.getHeight();

    // Draws a fill, a top highlight line at y 0.5, an outer frame and an inner frame inset one
    // pixel. jmax keeps the inner frame's size non-negative on tiny labels.
    g.setColour (p[23]);
    g.fillRect (0.0f, 0.0f, w, h);
    g.setColour (at (p, 26, 0.8f));
    g.drawLine (0.0f, 0.5f, w, 0.5f, 1.0f);
    g.setColour (at (p, 24, 0.45f));
    g.drawRect (0.0f, 0.0f, w, h, 1.0f);
    g.setColour (at (p, 25, 0.18f));
    g.drawRect (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 1.0f);

    // The label's own text colour is moved 92 % of the way toward p[27].
    g.setColour (label.findColour (juce::Label::textColourId).interpolatedWith (p[27], 0.92f));
    // Boxes on the right use 12.8, and boxes below use 13.5.
    g.setFont (BrevantoFonts::regular (boxPosition == juce::Slider::TextBoxRight ? 12.8f : 13.5f));
    // The text stays on one line, centred, with 4 pixels of padding on each side. The width is
    // clamped so a label narrower than 8 pixels gets an empty rectangle rather than a negative
    // one.
    g.drawFittedText (label.getText(),
                      { 4, 0, juce::jmax (label.getWidth() - 8, 0), juce::jmax (label.getHeight(), 0) },
                      juce::Justification::centred, 1, 0.0f);
}

//==============================================================================
void BrevantoLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& p = palette;
    // The gradient runs vertically over the menu's height, with a third stop at 55 % from the base
    // colour.
    juce::ColourGradient gradient (at (p, 41, 0.94f), 0.0f, 0.0f, at (p, 42, 0.98f), 0.0f, (float) height, false);
    gradient.addColour (0.55, at (p, 0, 0.98f));
    g.setGradientFill (gradient);
    g.fillAll();

    // A 1-pixel frame is drawn first, then two faint lines just inside the top edge at y 1 and y
    // 2.
    g.setColour (at (p, 12, 0.3f));
    g.drawRect (0, 0, width, height, 1);
    g.setColour (at (p, 15, 0.4f));
    g.drawLine (1.0f, 1.0f, (float) (width - 2), 1.0f, 1.0f);
    g.setColour (at (p, 14, 0.1f));
    g.drawLine (1.0f, 2.0f, (float) (width - 2), 2.0f, 1.0f);
}

void BrevantoLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                     int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // The height passed to the stock sizing and the height it returns are both raised to at least
    // 24. A standard height of 18 therefore yields items 24 pixels tall.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, juce::jmax (standardMenuItemHeight, 24),
                                                     idealWidth, idealHeight);
    idealHeight = juce::jmax (idealHeight, 24);
}

void BrevantoLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                             bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                             bool hasSubMenu, const juce::String& text,
                                             const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                             const juce::Colour* textColour)
{
    const auto& p = palette;
    // Every rectangle and arrow point comes from popupItemShape, and this method only chooses
    // colours and text.
    const auto shape = brevanto::geometry::popupItemShape (area, isSeparator, isTicked, icon != nullptr);

    // A separator draws only its line and nothing else of the item.
    if (shape.separator)
    {
        g.setColour (at (p, 12, 0.22f));
        g.drawLine (shape.separatorLine, 1.0f);
        return;
    }

    // A highlighted item gets a rounded fill, a matching outline and a solid accent bar.
    if (isHighlighted)
    {
        const auto inner = shape.inner.toFloat();
        g.setColour (at (p, 43, 0.6f));
        g.fillRoundedRectangle (inner, 3.0f);
        g.setColour (at (p, 12, 0.55f));
        g.drawRoundedRectangle (inner, 3.0f, 1.0f);
        g.setColour (at (p, 14, 0.65f));
        g.fillRect (shape.accentBar);
    }

    if (isTicked)
    {
        g.setColour (at (p, 40, 0.95f));
        g.fillEllipse (shape.tickDot);
    }

    if (icon != nullptr)
        icon->drawWithin (g, shape.icon.toFloat(), juce::RectanglePlacement::centred, 1.0f);

    juce::Colour colour;
    // Inactive items use the caller's text colour (or p[37]) at 45 % alpha. Active items use p[10]
    // when highlighted and p[37] otherwise. The shortcut text and submenu arrow reuse this colour
    // at lower alphas.
    if (! isActive)
        colour = (textColour != nullptr ? *textColour : p[37]).withAlpha (0.45f);
    else
        colour = isHighlighted ? p[10] : p[37];

    g.setColour (colour);
    g.setFont (getPopupMenuFont());
    g.drawFittedText (text, shape.text, juce::Justification::centredLeft, 1);

    // The shortcut is drawn right-aligned into the same text rectangle, in a smaller regular face.
    if (shortcutKeyText.isNotEmpty())
    {
        g.setColour (colour.withAlpha (0.72f));
        g.setFont (BrevantoFonts::regular (13.0f));
        g.drawText (shortcutKeyText, shape.text, juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        // The submenu arrow is an open three-point chevron, stroked with mitred joins and butt
        // ends.
        juce::Path arrow;
        arrow.startNewSubPath (shape.subMenuArrow[0]);
        arrow.lineTo (shape.subMenuArrow[1]);
        arrow.lineTo (shape.subMenuArrow[2]);
        g.setColour (colour.withAlpha (0.85f));
        g.strokePath (arrow, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

//==============================================================================
void BrevantoLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only LinearHorizontal is custom-drawn; every other linear style goes to the V4 stock
    // drawing.
    if (style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                style, slider);
        return;
    }

    const auto& p = palette;
    const auto fx = (float) x;
    const auto w = (float) width;
    // linearSliderShape turns the bounds and sliderPos into the track, corner radius, fill width,
    // ticks, thumb and grip lines used below.
    const auto s = brevanto::geometry::linearSliderShape (fx, (float) y, w, (float) height, sliderPos);
    const auto& track = s.track;
    const auto k = s.corner;
    const auto ty = track.getY();
    const auto t = track.getHeight();

    // The track gradient runs horizontally across the full width, from p[28] to p[29].
    g.setGradientFill (juce::ColourGradient (at (p, 28, 0.9f), fx, ty + k, at (p, 29, 0.94f), fx + w, ty + k, false));
    g.fillRoundedRectangle (track, k);

    // The track gets three edges: a dark inner edge inset one pixel, the outline itself, and a
    // faint glow 0.3 pixels outside it with a slightly larger corner.
    g.setColour (juce::Colours::black.withAlpha (0.26f));
    g.drawRoundedRectangle ({ fx + 1.0f, ty + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (t - 2.0f, 0.0f) }, k - 1.0f, 1.0f);
    g.setColour (at (p, 15, 0.52f));
    g.drawRoundedRectangle (track, k, 1.0f);
    g.setColour (at (p, 12, 0.16f));
    g.drawRoundedRectangle ({ fx - 0.3f, ty - 0.3f, w + 0.6f, t + 0.6f }, k + 0.4f, 1.0f);

    // The fill starts at the track's left edge and spans fillWidth, and only when the shape asks
    // for it. A gloss over the fill's top 44 % follows.
    if (s.drawsFill)
    {
        const auto f = s.fillWidth;
        juce::ColourGradient fill (at (p, 30, 0.88f), fx, ty, at (p, 31, 0.94f), fx + f, ty + t, false);
        fill.addColour (0.62, at (p, 31, 0.9f));
        fill.addColour (0.95, at (p, 14, 0.25f));
        g.setGradientFill (fill);
        g.fillRoundedRectangle ({ fx, ty, f, t }, k);
        g.setColour (at (p, 33, 0.1f));
        g.fillRoundedRectangle ({ fx, ty, f, juce::jmax (0.44f * t, 0.0f) }, k - 1.0f);
    }

    for (const auto& tick : s.ticks)
    {
        // Ticks marked lit use accent p[12], and the rest use the dimmer p[34]; both halves of a
        // tick share the colour.
        g.setColour (tick.lit ? at (p, 12, 0.46f) : at (p, 34, 0.26f));
        g.fillRect (tick.upper);
        g.fillRect (tick.lower);
    }

    const auto& thumb = s.thumb;
    // The thumb gets a drop shadow shifted one pixel down, then a three-stop vertical body, an
    // outline, and an inner line inset 1.1 pixels.
    g.setColour (juce::Colours::black.withAlpha (0.33f));
    g.fillRoundedRectangle (thumb.translated (0.0f, 1.0f), 4.0f);

    juce::ColourGradient body (p[32], 0.0f, thumb.getY(), p[34], 0.0f, thumb.getBottom(), false);
    body.addColour (0.55, p[33]);
    g.setGradientFill (body);
    g.fillRoundedRectangle (thumb, 4.0f);
    g.setColour (at (p, 35, 0.85f));
    g.drawRoundedRectangle (thumb, 4.0f, 1.0f);
    g.setColour (at (p, 32, 0.45f));
    g.drawRoundedRectangle ({ thumb.getX() + 1.1f, thumb.getY() + 1.1f,
                              juce::jmax (thumb.getWidth() - 2.2f, 0.0f), juce::jmax (thumb.getHeight() - 2.2f, 0.0f) },
                            3.0f, 1.0f);

    g.setColour (at (p, 35, 0.55f));
    // Grip lines are drawn last, so they sit on top of the thumb.
    for (const auto& line : s.grip)
        g.drawLine (line, 1.0f);
}

void BrevantoLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float pos, float start, float end, juce::Slider&)
{
    const auto& p = palette;
    // rotaryShape turns the bounds, the position and the start and end angles into every shape
    // drawn below.
    const auto s = brevanto::geometry::rotaryShape ((float) x, (float) y, (float) width, (float) height, pos, start, end);

    // The paint order is shadow, face ring, gradient knob, dots, pointer, then the cap on top.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (s.shadow);

    g.setColour (at (p, 19, 0.95f));
    g.fillEllipse (s.face);
    g.setColour (p[19].darker (0.15f).withAlpha (0.45f));
    g.drawEllipse (s.face, 1.0f);

    // The knob gradient is radial from the highlight centre to gradientEnd, with p[17] at 48 %.
    juce::ColourGradient knob (p[16], s.highlightCentre, p[18], s.gradientEnd, true);
    knob.addColour (0.48, p[17]);
    g.setGradientFill (knob);
    g.fillEllipse (s.knob);
    g.setColour (at (p, 18, 0.55f));
    g.drawEllipse (s.knob, 1.0f);
    g.setColour (at (p, 16, 0.25f));
    g.drawEllipse (s.knob.reduced (1.0f), 1.0f);

    for (const auto& dot : s.dots)
    {
        g.setColour (dot.lit ? at (p, 20, 0.8f) : at (p, 21, 0.75f));
        // Each dot is a circle of dotRadius around its centre, lit or unlit as the shape says.
        g.fillEllipse (dot.centre.x - s.dotRadius, dot.centre.y - s.dotRadius, 2.0f * s.dotRadius, 2.0f * s.dotRadius);
    }

    juce::Path pointer;
    pointer.startNewSubPath (s.centre);
    pointer.lineTo (s.pointerEnd);
    g.setColour (at (p, 22, 0.96f));
    // The pointer is stroked from the centre to pointerEnd with rounded ends, and the cap drawn
    // next covers its inner end.
    g.strokePath (pointer, juce::PathStrokeType (s.pointerThickness, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));

    g.setColour (at (p, 16, 0.72f));
    g.fillEllipse (s.cap);
}

//==============================================================================
void configureButton (juce::TextButton& button, const BrevantoPalette& p)
{
    // These colours are set on the button itself, so they take precedence over the look-and-feel's
    // TextButton colours for this button. 0xE6 is alpha 230 of 255, about 0.9, the same alpha that
    // applyPaletteToColours gives buttonOnColourId.
    button.setColour (juce::TextButton::buttonColourId, p[44]);
    button.setColour (juce::TextButton::buttonOnColourId, p[12].withAlpha ((juce::uint8) 0xE6));
    button.setColour (juce::TextButton::textColourOffId, p[48]);
    button.setColour (juce::TextButton::textColourOnId, p[10]);
    // The button fires on mouse release rather than on press.
    button.setTriggeredOnMouseDown (false);
}
