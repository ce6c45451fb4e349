/*
 * Paints the editor's custom buttons and the box behind a voice panel's modulation controls, using
 * the palette that brevantoPaletteFor returns for the component. Each button splits its work in
 * two: a static coloursFor picks colours from palette entries by button state and light or dark
 * palette, and paintButton draws those colours onto shapes from the drawing-geometry helpers.
 * Keeping the colour choice static lets it be worked out from a palette alone, with no component.
 */
#include "BrevantoButtons.h"

#include "BrevantoDrawingGeometry.h"
#include "BrevantoFonts.h"

//==============================================================================
SaveIconButton::SaveIconButton (const juce::String& buttonName) : juce::Button (buttonName) {}
SaveIconButton::~SaveIconButton() = default;

// The down state is checked first, so a pressed button that is also hovered gets the down colours.
// Each branch also picks the icon colour from a different palette entry for light and dark
// palettes.
SaveIconButton::Colours SaveIconButton::coloursFor (const BrevantoPalette& p, bool highlighted, bool down)
{
    if (down)
        return { p[45], p[47].withAlpha (0.85f), (p.isLight ? p[12] : p[14]).withAlpha (0.95f) };
    if (highlighted)
        return { p[44].brighter (0.1f), p[47].withAlpha (0.8f), p.isLight ? p[10] : p[48] };
    return { p[44], p[46].withAlpha (0.48f), p.isLight ? p[10].withAlpha (0.92f) : p[9].brighter (0.08f) };
}

void SaveIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The palette and shape are worked out again on every paint, so the icon follows the current
    // size and skin with nothing cached.
    const auto c = coloursFor (brevantoPaletteFor (*this), highlighted, down);
    const auto s = brevanto::geometry::saveIconShape (getWidth(), getHeight());

    g.setColour (c.fill);
    g.fillRoundedRectangle (s.body, 4.0f);
    g.setColour (c.outline);
    g.drawRoundedRectangle (s.body, 4.0f, 1.0f);

    g.setColour (c.icon.withAlpha (0.22f));
    g.fillRoundedRectangle (s.disk, 1.5f);
    g.setColour (c.icon);
    g.drawRoundedRectangle (s.disk, 1.5f, 1.2f);

    // The shutter is filled with the body's fill colour after the disk is drawn, so it cuts into
    // the disk beneath it. Drawing it before the disk would hide it.
    g.setColour (c.fill);
    g.fillRect (s.shutter);
    g.setColour (c.icon.withAlpha (0.95f));
    g.drawRect (s.shutter.toNearestInt(), 1);

    // The label is drawn only when the geometry gives it a positive height.
    if (s.label.getHeight() > 0.0f)
    {
        g.setColour (c.icon.withAlpha (0.9f));
        g.fillRoundedRectangle (s.label, 1.2f);
    }
}

//==============================================================================
TransparentHitZoneButton::TransparentHitZoneButton (const juce::String& buttonName) : juce::Button (buttonName) {}
TransparentHitZoneButton::~TransparentHitZoneButton() = default;
// Draws nothing, so only the button's clickable area remains.
void TransparentHitZoneButton::paintButton (juce::Graphics&, bool, bool) {}

//==============================================================================
BrevantoMuteButton::BrevantoMuteButton() = default;
BrevantoMuteButton::~BrevantoMuteButton() = default;

// The base colour comes from the toggle state and is then darkened when down or brightened when
// highlighted. The down state wins if both are set. When the button is off, hovering also raises
// the outline alpha from 0.48 to 0.78.
BrevantoMuteButton::Colours BrevantoMuteButton::coloursFor (const BrevantoPalette& p, bool on, bool highlighted, bool down)
{
    Colours c;
    c.base = on ? p[15].withAlpha (p.isLight ? 0.92f : 0.84f)
                : p[44].withAlpha (p.isLight ? 0.88f : 0.78f);
    if (down)
        c.base = c.base.darker (0.18f);
    else if (highlighted)
        c.base = c.base.brighter (0.08f);

    c.outline = on ? p[12].withAlpha (0.92f) : p[46].withAlpha (highlighted ? 0.78f : 0.48f);

    if (on)
        c.text = p[10];
    else
        c.text = p.isLight ? p[10].withAlpha (0.82f) : p[9].brighter (0.1f);

    c.drawsTopLine = on;
    return c;
}

void BrevantoMuteButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = brevantoPaletteFor (*this);
    const auto c = coloursFor (p, getToggleState(), highlighted, down);
    const auto body = brevanto::geometry::buttonBody (getWidth(), getHeight());

    // The shadow is the body shifted down by one pixel and drawn first, so only a dark lip shows
    // under the body's lower edge.
    g.setColour (juce::Colours::black.withAlpha (0.26f));
    g.fillRoundedRectangle (body.translated (0.0f, 1.0f), 4.0f);
    g.setColour (c.base);
    g.fillRoundedRectangle (body, 4.0f);
    g.setColour (c.outline);
    g.drawRoundedRectangle (body, 4.0f, 1.0f);

    if (c.drawsTopLine)
    {
        g.setColour (p[14].withAlpha (0.2f));
        g.drawLine (4.5f, 2.0f, body.getWidth() - 3.5f, 2.0f, 1.0f);
    }

    g.setColour (c.text);
    g.setFont (BrevantoFonts::bold (9.0f));
    // The text is inset by 3 px on each side. jmax keeps the width from going negative on narrow
    // buttons: a width of 4 gives 0, not -2.
    g.drawFittedText (getButtonText(), { 3, 0, juce::jmax (getWidth() - 6, 0), getHeight() },
                      juce::Justification::centred, 1);
}

//==============================================================================
BrevantoLfoOverlayComponent::BrevantoLfoOverlayComponent() = default;
BrevantoLfoOverlayComponent::~BrevantoLfoOverlayComponent() = default;

void BrevantoLfoOverlayComponent::paint (juce::Graphics& g)
{
    const auto& p = brevantoPaletteFor (*this);
    // withAlpha (1.0f) makes the colour opaque whatever alpha the palette entry has.
    const auto colour = (p.isLight ? p[3] : p[4]).withAlpha (1.0f);
    const auto body = brevanto::geometry::buttonBody (getWidth(), getHeight());

    // fillAll covers the whole component, including the corners outside the rounded body, so
    // nothing behind the box shows through.
    g.fillAll (colour);
    g.setColour (colour);
    g.fillRoundedRectangle (body, 5.0f);
    g.setColour (p[6].withAlpha (0.58f));
    g.drawRoundedRectangle (body, 5.0f, 1.0f);
}
