/*
 * Builds and shows the About card. The constructor fills a label and a read-only text box and
 * wires Close. refreshFromManager is the one place that applies palette colours and switches the
 * overlay's visibility and click handling after the public isOpen flag. The owning editor opens
 * the card by setting isOpen and calling refreshFromManager, and Close clears the flag through the
 * same call. paint and resized both ask computeAboutOverlayLayout for the same rectangles, so the
 * drawn card and the placed children stay in step at any size.
 */
#include "BrevantoAboutOverlay.h"

#include "BrevantoEditorLayout.h"
#include "BrevantoFonts.h"
#include "BrevantoLookAndFeel.h"

BrevantoAboutOverlay::BrevantoAboutOverlay (const juce::String& productName, const juce::String& version,
                                            const juce::String& formats)
{
    // For a product "X" at version "1.0" the label reads "X v1.0"; the text box gives the version
    // again on its own line.
    versionLabel.setText (productName + " v" + version, juce::dontSendNotification);
    versionLabel.setJustificationType (juce::Justification::centredLeft);
    versionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel);

    // Wrapped text with no caret, scrollbars, menu or clicks, so the box acts as static text; text
    // longer than its bounds has no scrollbar to reach it.
    aboutText.setMultiLine (true, true);
    aboutText.setReadOnly (true);
    aboutText.setCaretVisible (false);
    aboutText.setScrollbarsShown (false);
    aboutText.setPopupMenuEnabled (false);
    aboutText.setJustification (juce::Justification::topLeft);
    aboutText.setFont (BrevantoFonts::regular (11.5f));
    aboutText.setText (makeAboutText (productName, version, formats), false);
    aboutText.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (aboutText);

    closeButton.setButtonText ("Close");
    // Close goes through refreshFromManager, so hiding also turns off click interception.
    closeButton.onClick = [this]
    {
        isOpen = false;
        refreshFromManager();
    };
    addAndMakeVisible (closeButton);

    // Starts closed: the first refresh hides it and lets clicks pass to the editor beneath.
    isOpen = false;
    setVisible (false);
    setInterceptsMouseClicks (false, false);
    refreshFromManager();
}

BrevantoAboutOverlay::~BrevantoAboutOverlay() = default;

juce::String BrevantoAboutOverlay::makeAboutText (const juce::String& productName, const juce::String& version,
                                                  const juce::String& formats)
{
    return productName + "\n"
         + "Version " + version + "\n"
         + "\n"
         + "Format\n"
         + formats + "\n"
         + "\n"
         + "Sound design and concept: DelvanneDSP\n"
         + "Development: DelvanneDSP\n"
         + "Copyright (c) DelvanneDSP. All rights reserved.\n"
         + "\n"
         + "Every sound is synthesised in real time; the plug-in contains no samples. "
           "The embedded typefaces are used under the SIL Open Font License 1.1. "
           "VST is a registered trademark of Steinberg Media Technologies GmbH. "
           "This software is provided as is, without warranty of any kind.";
}

void BrevantoAboutOverlay::refreshFromManager()
{
    const auto& palette = brevantoPaletteFor (*this);

    versionLabel.setColour (juce::Label::textColourId, palette[10]);

    // The box is made transparent so the card drawn in paint shows through. applyColourToAllText
    // recolours text already inserted, which setting textColourId alone would leave as it was.
    aboutText.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    aboutText.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    aboutText.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    aboutText.setColour (juce::TextEditor::textColourId, palette[10]);
    aboutText.applyColourToAllText (palette[10]);

    configureButton (closeButton, palette);

    // Visibility and click interception both follow isOpen.
    setVisible (isOpen);
    setInterceptsMouseClicks (isOpen, isOpen);

    // An open overlay is laid out again, so its children are placed even if its bounds changed
    // while it was hidden.
    if (isOpen)
    {
        repaint();
        resized();
    }
}

void BrevantoAboutOverlay::paint (juce::Graphics& g)
{
    const auto& palette = brevantoPaletteFor (*this);
    const auto l = brevanto::editor::computeAboutOverlayLayout (getWidth(), getHeight());

    // The dimming layer covers the whole overlay, even when the layout leaves no room for a card.
    g.fillAll (juce::Colours::black.withAlpha (0.54f));

    if (l.card.getWidth() <= 0 || l.card.getHeight() <= 0)
        return;

    const auto card = l.card.toFloat();
    g.setColour (palette[3]);
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (palette[6].withAlpha (0.9f));
    g.drawRoundedRectangle (card, 8.0f, 1.2f);

    // Inner panel inset 5 px on each side. A 300x200 card gives a 290x190 panel; the max keeps the
    // size from going negative on a card narrower than 10 px.
    g.setColour (palette[4].withAlpha (0.42f));
    g.fillRoundedRectangle ({ card.getX() + 5.0f, card.getY() + 5.0f,
                              std::max (card.getWidth() - 10.0f, 0.0f), std::max (card.getHeight() - 10.0f, 0.0f) },
                            6.0f);

    g.setColour (palette[12].withAlpha (0.22f));
    // A divider 43 px below the card's top, 16 px in from each side.
    g.drawLine (card.getX() + 16.0f, card.getY() + 43.0f, card.getRight() - 16.0f, card.getY() + 43.0f, 1.0f);
}

void BrevantoAboutOverlay::resized()
{
    const auto l = brevanto::editor::computeAboutOverlayLayout (getWidth(), getHeight());
    closeButton.setBounds (l.closeButton);
    versionLabel.setBounds (l.versionLabel);
    setOwnLabelFont (versionLabel, BrevantoFonts::bold (21.0f));
    aboutText.setBounds (l.aboutText);
}
