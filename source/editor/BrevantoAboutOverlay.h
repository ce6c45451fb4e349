#pragma once

// The About overlay: a card over the whole editor with the product name,
// version, format and credits, and a Close button. It is a child of the
// editor, hidden and transparent to clicks while closed.

#include <juce_gui_basics/juce_gui_basics.h>

class BrevantoAboutOverlay : public juce::Component
{
public:
    BrevantoAboutOverlay (const juce::String& productName, const juce::String& version, const juce::String& formats);
    ~BrevantoAboutOverlay() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Re-applies the palette and shows or hides the overlay after `isOpen`.
    void refreshFromManager();

    juce::Label versionLabel;
    juce::TextEditor aboutText;
    juce::TextButton closeButton { "Close" };
    bool isOpen = false;

    // The whole text of the overlay.
    static juce::String makeAboutText (const juce::String& productName, const juce::String& version,
                                       const juce::String& formats);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevantoAboutOverlay)
};
