/*
 * Loads a header logo and draws whichever form was loaded. The SVG drawable is preferred, and the
 * PNG is decoded only when the SVG fails. drawProductLogo draws the drawable into a fixed slot but
 * places the image using productLogoImageBounds. drawLogoWithin uses the caller's area for both
 * forms.
 */
#include "BrevantoLogos.h"

#include "BrevantoDiagnostics.h"
#include "BrevantoEditorLayout.h"
#include "BrevantoAssets.h"

namespace brevanto::editor
{

namespace
{
    // Content is centred; content smaller than the area keeps its size, and larger content is
    // scaled down keeping its aspect.
    const auto kLogoPlacement = juce::RectanglePlacement (juce::RectanglePlacement::centred
                                                          | juce::RectanglePlacement::onlyReduceInSize);
} // namespace

Logo loadLogo (const LogoAsset& svg, const LogoAsset& png, bool cropToVisiblePixels)
{
    Logo logo;
    logo.drawable = loadSvgDrawable (svg.data, svg.size, svg.name);
    // When the SVG loads, the PNG is neither decoded nor logged.
    if (logo.drawable != nullptr)
        return logo;

    if (png.data != nullptr && png.size > 0)
        logo.image = juce::ImageFileFormat::loadFrom (png.data, (size_t) png.size);

    // Logging happens only on the PNG path. It names the PNG whether decoding worked or not.
    diagnostics::logStartupEvent (juce::String (logo.image.isValid() ? "asset load ok name=" : "asset load failed name=")
                                  + png.name);

    if (logo.image.isValid() && cropToVisiblePixels)
        logo.image = logo.image.getClippedImage (visiblePixelBounds (logo.image));
    return logo;
}

void drawProductLogo (juce::Graphics& g, const juce::Drawable* drawable, const juce::Image& image)
{
    if (drawable != nullptr)
    {
        drawable->drawWithin (g, { 20.0f, 12.0f, 210.0f, 40.0f }, kLogoPlacement, 1.0f);
        return;
    }

    if (! image.isValid())
        return;

    // The image target comes from productLogoImageBounds, not the drawable's fixed slot. An empty
    // target draws nothing.
    const auto target = productLogoImageBounds (image.getBounds());
    if (target.isEmpty())
        return;

    // The whole source image is scaled into the target rectangle.
    g.drawImage (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                 0, 0, image.getWidth(), image.getHeight());
}

void drawLogoWithin (juce::Graphics& g, const juce::Drawable* drawable, const juce::Image& image,
                     juce::Rectangle<int> area)
{
    if (drawable != nullptr)
        drawable->drawWithin (g, area.toFloat(), kLogoPlacement, 1.0f);
    else if (image.isValid())
        g.drawImage (image, area.toFloat(), kLogoPlacement);
}

} // namespace brevanto::editor
