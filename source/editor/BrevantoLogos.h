#pragma once

// The header logos: an SVG drawable, or a PNG image when the SVG fails, and
// how each is drawn into its slot.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brevanto::editor
{

struct LogoAsset
{
    const void* data = nullptr;
    int size = 0;
    const char* name = ""; // as logged
};

struct Logo
{
    std::unique_ptr<juce::Drawable> drawable;
    juce::Image image; // loaded only when the drawable failed
};

// Loads the SVG; when it fails, the PNG, logging "asset load ok name=" or
// "asset load failed name=" with the PNG's name. With cropToVisiblePixels the
// image is only the PNG's visible part (see visiblePixelBounds), else the
// whole PNG.
Logo loadLogo (const LogoAsset& svg, const LogoAsset& png, bool cropToVisiblePixels);

// Draws the product logo into its 210 x 40 slot at (20, 12): the drawable
// centred and only reduced, or the image at the size that keeps its aspect.
void drawProductLogo (juce::Graphics& g, const juce::Drawable* drawable, const juce::Image& image);

// Draws the drawable, or else the whole image, centred in the area and only
// reduced in size.
void drawLogoWithin (juce::Graphics& g, const juce::Drawable* drawable, const juce::Image& image,
                     juce::Rectangle<int> area);

} // namespace brevanto::editor
