#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
    constexpr float kStart = juce::MathConstants<float>::pi * 1.25f;
    constexpr float kEnd = juce::MathConstants<float>::pi * 2.75f;

    const juce::Colour kBackground (0xFF202020);

    int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

    // Draws one slider straight through the skin's look and feel into an
    // image over a fixed background.
    template <typename Draw>
    juce::Image drawSlider (SkinnedHost& host, juce::Slider::SliderStyle style, int w, int h, const char* name, Draw&& draw)
    {
        juce::Slider slider (style, juce::Slider::NoTextBox);
        host.addAndMakeVisible (slider);
        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g (image);
            g.fillAll (kBackground);
            draw (g, slider);
        }
        host.removeChildComponent (&slider);
        keepImage (image, juce::String (name) + (host.lookAndFeel.palette.isLight ? "-light" : "-dark"));
        return image;
    }
} // namespace

TEST (LookAndFeelRender, LinearSliderTrackFillTicksAndThumb)
{
    for (const auto skin : { BrevantoSkin::Dark, BrevantoSkin::Light })
    {
        SkinnedHost host (skin);
        const auto& p = host.lookAndFeel.palette;
        // Track 10..126, value in the middle (x 68): 8-pixel track at y 11.
        const auto image = drawSlider (host, juce::Slider::LinearHorizontal, 140, 30, "linear",
                                       [&] (juce::Graphics& g, juce::Slider& slider) {
                                           host.lookAndFeel.drawLinearSlider (g, 10, 4, 116, 22, 68.0f, 0.0f, 0.0f,
                                                                              juce::Slider::LinearHorizontal, slider);
                                       });

        // Lit tick over the fill's side, unlit tick at the far end.
        EXPECT_TRUE (coloursClose (image.getPixelAt (12, 8), composite ({ kBackground, p[12].withAlpha (0.46f) })));
        EXPECT_TRUE (coloursClose (image.getPixelAt (12, 20), composite ({ kBackground, p[12].withAlpha (0.46f) })));
        EXPECT_TRUE (coloursClose (image.getPixelAt (124, 8), composite ({ kBackground, p[34].withAlpha (0.26f) })));
        EXPECT_TRUE (coloursClose (image.getPixelAt (40, 8), kBackground));

        // The value fill is the accent, the rest of the track its dark gradient.
        const auto fill = image.getPixelAt (30, 16);
        EXPECT_GT (fill.getRed(), 180);
        EXPECT_LT (fill.getBlue(), 40);
        const auto t = (100.0f - 10.0f) / 116.0f;
        const auto trackColour = p[28].withAlpha (0.9f).interpolatedWith (p[29].withAlpha (0.94f), t);
        EXPECT_TRUE (coloursClose (image.getPixelAt (100, 16), composite ({ kBackground, trackColour }), 6));

        // The thumb is a light cap over the value position.
        EXPECT_GT (brightness (image.getPixelAt (68, 15)), 500);
        EXPECT_LT (brightness (image.getPixelAt (90, 15)), 300);
    }
}

TEST (LookAndFeelRender, RotaryScaleFaceAndKnob)
{
    for (const auto skin : { BrevantoSkin::Dark, BrevantoSkin::Light })
    {
        SkinnedHost host (skin);
        const auto& p = host.lookAndFeel.palette;
        const auto image = drawSlider (host, juce::Slider::RotaryHorizontalVerticalDrag, 62, 62, "rotary",
                                       [&] (juce::Graphics& g, juce::Slider& slider) {
                                           host.lookAndFeel.drawRotarySlider (g, 0, 0, 62, 62, 0.5f, kStart, kEnd, slider);
                                       });

        // First scale dot (lower left) is lit, the last (lower right) is not.
        EXPECT_TRUE (coloursClose (image.getPixelAt (12, 49), composite ({ kBackground, p[20].withAlpha (0.8f) })));
        EXPECT_TRUE (coloursClose (image.getPixelAt (49, 49), composite ({ kBackground, p[21].withAlpha (0.75f) })));
        // Between two dots there is nothing.
        EXPECT_TRUE (coloursClose (image.getPixelAt (2, 31), kBackground));
        // The face ring around the knob, over its shadow.
        EXPECT_TRUE (coloursClose (image.getPixelAt (31, 50),
                                   composite ({ kBackground, juce::Colours::black.withAlpha (0.35f), p[19].withAlpha (0.95f) }), 10));
        // The knob itself is a light cap; the pointer runs up from the centre.
        EXPECT_GT (brightness (image.getPixelAt (38, 40)), 400);
        const auto pointer = image.getPixelAt (30, 22);
        EXPECT_GT (pointer.getRed(), pointer.getBlue() + 100);
    }
}

TEST (LookAndFeelRender, SliderValueBoxesRightAndBelowAreFramed)
{
    SkinnedHost host (BrevantoSkin::Dark);
    const auto& p = host.lookAndFeel.palette;
    host.setSize (300, 60);

    struct Case
    {
        juce::Slider::TextEntryBoxPosition position;
        bool framed;
    };
    const Case cases[] = { { juce::Slider::TextBoxRight, true }, { juce::Slider::TextBoxBelow, true },
                           { juce::Slider::TextBoxLeft, false }, { juce::Slider::TextBoxAbove, false } };
    for (const auto& c : cases)
    {
        juce::Slider slider (juce::Slider::LinearHorizontal, c.position);
        slider.setTextBoxStyle (c.position, false, 56, 20);
        slider.setRange (0.0, 2.0);
        slider.setNumDecimalPlacesToDisplay (1);
        slider.setValue (1.0);
        host.addAndMakeVisible (slider);
        slider.setBounds (0, 0, 300, 60);
        // JUCE rebuilds the value box with the parent's colours only on a
        // look-and-feel change, not when the slider is added.
        host.sendLookAndFeelChange();

        juce::Label* box = nullptr;
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                box = label;
        ASSERT_NE (box, nullptr);

        const auto image = render (host, kBackground);
        const auto at = [&] (int x, int y) { return image.getPixelAt (box->getX() + x, box->getY() + y); };
        // Both ways fill the box with index 23; only the framed one draws the
        // inner border one pixel in.
        EXPECT_TRUE (coloursClose (at (4, box->getHeight() - 3), p[23])) << (int) c.position;
        const auto inner = composite ({ p[23], p[25].withAlpha (0.18f) });
        EXPECT_EQ (coloursClose (at (1, box->getHeight() / 2), inner, 2), c.framed) << (int) c.position;
        host.removeChildComponent (&slider);
    }
}
