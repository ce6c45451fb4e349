// The fonts labels are drawn in: the dialogs' and the About overlay's texts in
// fonts of their own, seen in the rendered components; every other label of
// the window in the font its name chooses.

#include "EditorTestWindow.h"
#include "EditorTestSupport.h"

#include "BrevantoDialogs.h"
#include "BrevantoFonts.h"

using namespace editortest;

namespace
{
    const juce::Colour kBackground (0xFF000000);

    juce::Label* labelWithText (juce::Component& parent, const juce::String& text)
    {
        for (auto* label : childrenOfType<juce::Label> (parent))
            if (label->getText() == text)
                return label;
        return nullptr;
    }

    // The owner rendered with the label drawn by JUCE's own label drawing in
    // the given font (its text, colour, justification and border unchanged)
    // in place of the label itself.
    juce::Image withLabelDrawnIn (juce::Component& owner, juce::Label& label, const juce::Font& font)
    {
        label.setVisible (false);
        auto image = render (owner, kBackground);
        label.setVisible (true);

        juce::LookAndFeel_V4 plain;
        juce::Label reference;
        reference.setLookAndFeel (&plain);
        reference.setText (label.getText(), juce::dontSendNotification);
        reference.setFont (font);
        reference.setJustificationType (label.getJustificationType());
        reference.setBorderSize (label.getBorderSize());
        reference.setMinimumHorizontalScale (label.getMinimumHorizontalScale());
        reference.setColour (juce::Label::textColourId, label.findColour (juce::Label::textColourId));
        reference.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        reference.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        reference.setSize (label.getWidth(), label.getHeight());
        {
            juce::Graphics g (image);
            g.setOrigin (owner.getLocalPoint (&label, juce::Point<int>()));
            g.reduceClipRegion (reference.getLocalBounds());
            reference.paintEntireComponent (g, false);
        }
        reference.setLookAndFeel (nullptr);
        return image;
    }

    // Pixels inside the area where the two images differ by more than a
    // rounding step in any channel.
    int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += coloursClose (a.getPixelAt (x, y), b.getPixelAt (x, y), 2) ? 0 : 1;
        return count;
    }

    bool sameFont (const juce::Font& a, const juce::Font& b)
    {
        return a.getTypefacePtr() == b.getTypefacePtr() && std::abs (a.getHeight() - b.getHeight()) < 1.0e-4f;
    }

    // A font as the failure messages name it.
    juce::String describe (const juce::Font& font)
    {
        return font.getTypefaceName() + " " + font.getTypefaceStyle() + " " + juce::String (font.getHeight());
    }
} // namespace

TEST_F (WindowFixture, DialogAndAboutTextsAreDrawnInTheirOwnFonts)
{
    open();

    auto* info = BrevantoModalDialog::showInfoDialog (*editor, "Preset Load Failed", "Invalid preset file.");
    auto* save = BrevantoModalDialog::showPresetNameDialog (*editor, "My Kit", {});
    ASSERT_NE (info, nullptr);
    ASSERT_NE (save, nullptr);
    click (*childNamed<juce::Button> (*editor, "Legal Infos"));
    auto* about = directChild<BrevantoAboutOverlay> (*editor);
    ASSERT_NE (about, nullptr);
    ASSERT_TRUE (about->isVisible());

    struct Case
    {
        const char* what;
        juce::Component* owner;
        const char* text;
        juce::Font font;
    };
    const Case cases[] = {
        { "information dialog title", info->getContentComponent(), "Preset Load Failed", BrevantoFonts::condensedBold (22.0f) },
        { "information dialog message", info->getContentComponent(), "Invalid preset file.", BrevantoFonts::regular (14.0f) },
        { "preset name dialog title", save->getContentComponent(), "Save User Preset", BrevantoFonts::condensedBold (22.0f) },
        { "About version", about, "BrevantoX2 v1.1.2", BrevantoFonts::bold (21.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_NE (c.owner, nullptr);
        auto* label = labelWithText (*c.owner, c.text);
        ASSERT_NE (label, nullptr);
        ASSERT_TRUE (label->isVisible());

        const auto shown = render (*c.owner, kBackground);
        const auto expected = withLabelDrawnIn (*c.owner, *label, c.font);
        const auto nameFont = withLabelDrawnIn (*c.owner, *label, BrevantoFonts::regular (12.0f));
        const auto area = c.owner->getLocalArea (label, label->getLocalBounds());
        keepImage (shown, juce::String ("label-font-") + c.what);

        // The two fonts draw visibly apart, so the comparison tells them apart.
        EXPECT_GT (differingPixels (expected, nameFont, area), 40);
        EXPECT_EQ (differingPixels (shown, expected, area), 0)
            << "drawn in " << describe (label->getLookAndFeel().getLabelFont (*label)) << ", expected " << describe (c.font);
        EXPECT_TRUE (sameFont (label->getLookAndFeel().getLabelFont (*label), c.font));
    }
}

TEST_F (WindowFixture, EveryOtherLabelIsDrawnInTheFontItsNameChooses)
{
    open();
    click (footerButton ("footerModulation"));   // the modulation page's labels too
    auto* about = directChild<BrevantoAboutOverlay> (*editor);
    ASSERT_NE (about, nullptr);

    // Several of these labels have a font set on them (the footer's velocity
    // label, the knob captions); the name decides all the same.
    int checked = 0;
    for (auto* label : childrenOfType<juce::Label> (*editor))
    {
        if (label == &about->versionLabel)
            continue;
        const auto font = label->getLookAndFeel().getLabelFont (*label);
        EXPECT_TRUE (sameFont (font, brevantoLabelFontFor (label->getName())))
            << "label '" << label->getName() << "' text '" << label->getText() << "': " << describe (font);
        ++checked;
    }
    EXPECT_GT (checked, 50);
}
