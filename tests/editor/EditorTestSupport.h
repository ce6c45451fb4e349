#pragma once

// Helpers shared by the editor tests: a parent with the editor's look and
// feel, rendering a component into an image, and colour checks.

#include "BrevantoLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace editortest
{

// A parent that carries a look and feel of a skin, as the editor does.
struct SkinnedHost : juce::Component
{
    explicit SkinnedHost (BrevantoSkin skin)
    {
        lookAndFeel.skin = skin;
        lookAndFeel.palette = makeBrevantoPalette (skin);
        lookAndFeel.applyPaletteToColours();
        setLookAndFeel (&lookAndFeel);
    }
    ~SkinnedHost() override
    {
        removeAllChildren();
        setLookAndFeel (nullptr);
    }

    BrevantoLookAndFeel lookAndFeel;
};

// Paints the component and its children into an ARGB image laid over an
// opaque background.
inline juce::Image render (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (component.getWidth(), 1), juce::jmax (component.getHeight(), 1), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, false);
    return image;
}

// Layers in paint order: what a pixel shows when each colour covers it fully.
inline juce::Colour composite (std::initializer_list<juce::Colour> layers)
{
    juce::Colour result (0x00000000);
    for (const auto& c : layers)
        result = result.overlaidWith (c);
    return result;
}

inline ::testing::AssertionResult coloursClose (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual.toDisplayString (true) << " expected "
                                         << expected.toDisplayString (true);
}

// Relative luminance of a colour's sRGB red, green and blue (alpha ignored),
// from 0 (black) to 1 (white).
inline double relativeLuminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 v) {
        const auto s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

// Contrast ratio of two colours, (lighter + 0.05) / (darker + 0.05): 1 for
// equal colours, 21 for black on white; 4.5 is the usual floor for text.
inline double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

// How far a text stands out from the plain colour behind it: the strongest
// contrast between that colour and any pixel of the area the text lies in
// (its fully covered pixels show the text's own colour).
inline double textContrast (const juce::Image& image, juce::Rectangle<int> area, juce::Colour behind)
{
    double strongest = 1.0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            strongest = std::max (strongest, contrastRatio (image.getPixelAt (x, y), behind));
    return strongest;
}

// Writes an image when BREVANTO_EDITOR_RENDER_DIR names a folder, for looking at.
inline void keepImage (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("BREVANTO_EDITOR_RENDER_DIR", {});
    if (dir.isEmpty())
        return;
    const auto file = juce::File (dir).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace editortest
