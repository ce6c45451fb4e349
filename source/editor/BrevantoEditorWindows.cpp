/*
 * Builds the two window descriptions that are handed to the editor. Each is a static
 * WindowDescription, built on first use, that pairs a size, a layout function, a panel style, logo
 * resource names, a format line and one of this file's two background painters. Both painters go
 * through paintBackgroundAndHeader. It fills the palette's base colour and then branches on the
 * skin: the light skin gets a 60-pixel header gradient and stops there, while the dark skin gets a
 * radial gradient over the whole window. The two-module painter adds column bays (dark skin) or a
 * centre divider (light skin). Both painters draw the footer box last, so it sits over the
 * background.
 */
#include "BrevantoEditorWindows.h"

#include <algorithm>

namespace brevanto::editor
{

namespace
{
    // Draws a 1-pixel-thick horizontal rule at y. The header lines and the footer box's top
    // highlight use it.
    void horizontalLine (juce::Graphics& g, float y, float x1, float x2, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawLine (x1, y, x2, y, 1.0f);
    }

    // The light skin's header: a gradient over the top 60 pixels and two lines.
    void paintLightHeader (juce::Graphics& g, const BrevantoPalette& c, float w)
    {
        // The gradient runs vertically from c[1] at y 0 to c[2] at y 60, and the fill covers
        // exactly that span.
        g.setGradientFill (juce::ColourGradient (c[1], 0.0f, 0.0f, c[2], 0.0f, 60.0f, false));
        g.fillRect (0.0f, 0.0f, w, 60.0f);
        // The dark line at y 59 sits just below the palette-coloured line at y 58. Both are inset
        // 12 pixels from each side.
        horizontalLine (g, 59.0f, 12.0f, w - 12.0f, juce::Colours::black.withAlpha (0.30f));
        horizontalLine (g, 58.0f, 12.0f, w - 12.0f, c[51].withAlpha (0.82f));
    }

    // The dark skin: a radial gradient over everything from a point at the
    // top centre, and the two header lines.
    struct DarkGlow
    {
        // centreY is the glow's origin below the top edge. The three alphas fade the stops at
        // gradient positions 0, 0.45 and 0.7.
        float centreY, centreAlpha, middleAlpha, outerAlpha;
    };

    void paintDarkBackground (juce::Graphics& g, const BrevantoPalette& c, float w, float h, const DarkGlow& glow)
    {
        // The gradient is radial (last argument true), centred at (w/2, centreY), and its radius
        // reaches the bottom centre, where c[0] is fully reached. In the 1160 x 760 window with
        // centreY 36, the centre is (580, 36) and the radius is 724.
        juce::ColourGradient gradient (c[54].withAlpha (glow.centreAlpha), w / 2.0f, glow.centreY, c[0], w / 2.0f, h, true);
        gradient.addColour (0.45, c[55].withAlpha (glow.middleAlpha));
        gradient.addColour (0.7, c[56].withAlpha (glow.outerAlpha));
        g.setGradientFill (gradient);
        g.fillAll();
    }

    // The window's background: the light skin's header, or the dark skin's
    // gradient (with a glow behind the product logo when asked) and lines.
    void paintBackgroundAndHeader (juce::Graphics& g, const BrevantoPalette& c, int width, int height,
                                   const DarkGlow& glow, bool logoGlow)
    {
        const float w = (float) width;
        const float h = (float) height;

        // The base fill goes first. The light skin keeps it below its header, and it shows through
        // the dark gradient's translucent stops.
        g.fillAll (c[0]);
        if (c.isLight)
        {
            // The light skin ends here, with no radial gradient, no logo glow and its own pair of
            // lines.
            paintLightHeader (g, c, w);
            return;
        }

        paintDarkBackground (g, c, w, h, glow);
        if (logoGlow)
        {
            // This glow is radial from (150, 34), with a radius of about 190 (the distance to
            // (320, 120)). Only the ellipse spanning x 40 to 360 and y 6 to 136 is filled.
            g.setGradientFill (juce::ColourGradient (c[14].withAlpha (0.14f), 150.0f, 34.0f,
                                                     juce::Colours::transparentBlack, 320.0f, 120.0f, true));
            g.fillEllipse (40.0f, 6.0f, 320.0f, 130.0f);
        }
        // The dark lines use the same two rows as the light skin's, but in other colours and much
        // fainter.
        horizontalLine (g, 58.0f, 12.0f, w - 12.0f, c[51].withAlpha (0.18f));
        horizontalLine (g, 59.0f, 12.0f, w - 12.0f, c[14].withAlpha (0.12f));
    }

    // Draws a rounded box with a translucent fill and a translucent outline. A highlight line sits
    // one pixel below its top edge and is inset 8 pixels from each side.
    void paintFooterBox (juce::Graphics& g, const BrevantoPalette& c, juce::Rectangle<int> footerBounds)
    {
        const auto footer = footerBounds.toFloat();
        g.setColour (c[7].withAlpha (0.92f));
        g.fillRoundedRectangle (footer, 4.5f);
        g.setColour (c[15].withAlpha (0.45f));
        g.drawRoundedRectangle (footer, 4.5f, 1.0f);
        horizontalLine (g, footer.getY() + 1.0f, footer.getX() + 8.0f, footer.getRight() - 8.0f, c[12].withAlpha (0.18f));
    }

    void drawModuleBay (juce::Graphics& g, juce::Rectangle<int> column, const BrevantoPalette& palette, bool secondModule)
    {
        // An empty column, or any column in the light skin, gets no bay.
        if (column.isEmpty() || palette.isLight)
            return;

        const auto r = column.toFloat();
        g.setColour (palette[4].withAlpha (0.28f));
        g.fillRoundedRectangle (r, 4.0f);
        // The second module's outline takes c[14] and the first module's takes c[12].
        g.setColour (palette[secondModule ? 14 : 12].withAlpha (0.24f));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
    }

    // Two module columns: bays behind them in the dark skin, a divider
    // between them in the light one.
    void paintTwoModuleBackground (juce::Graphics& g, const BrevantoPalette& c, const EditorLayout& l, int width, int height)
    {
        // The glow origin is 36 pixels down, and there is no logo glow in this window.
        paintBackgroundAndHeader (g, c, width, height, { 36.0f, 0.16f, 0.12f, 0.07f }, false);

        // Every column gets a bay, and m > 0 marks each column after the first as a second module.
        for (size_t m = 0; m < l.moduleColumns.size(); ++m)
            drawModuleBay (g, l.moduleColumns[m], c, m > 0);

        // The divider is drawn only in the light skin, and only when exactly two columns exist and
        // neither is empty.
        if (c.isLight && l.moduleColumns.size() == 2 && ! l.moduleColumns[0].isEmpty() && ! l.moduleColumns[1].isEmpty())
        {
            const auto& left = l.moduleColumns[0];
            const auto& right = l.moduleColumns[1];
            // x is the middle of the gap between the columns. For example, a left column ending at
            // 570 and a right one starting at 590 give x = 580.
            const float x = (float) left.getRight() + (float) (right.getX() - left.getRight()) / 2.0f;
            // The divider spans from the higher top to the lower bottom of the two columns, inset
            // 8 pixels at each end.
            const float top = (float) std::min (left.getY(), right.getY()) + 8.0f;
            const float bottom = (float) std::max (left.getBottom(), right.getBottom()) - 8.0f;
            // A dark shadow line half a pixel to the right goes under the palette-coloured line.
            g.setColour (juce::Colours::black.withAlpha (0.18f));
            g.drawLine (x + 0.5f, top, x + 0.5f, bottom, 1.0f);
            g.setColour (c[51].withAlpha (0.42f));
            g.drawLine (x, top, x, bottom, 1.0f);
        }

        paintFooterBox (g, c, l.footer);
    }

    // One column without bays; in the dark skin a glow behind the product
    // logo and the preset row.
    void paintSingleModuleBackground (juce::Graphics& g, const BrevantoPalette& c, const EditorLayout& l, int width, int height)
    {
        // Compared with the two-module window, the glow origin is lower (46) and its alphas are
        // stronger. The logo glow is on and there are no bays.
        paintBackgroundAndHeader (g, c, width, height, { 46.0f, 0.18f, 0.14f, 0.08f }, true);
        paintFooterBox (g, c, l.footer);
    }
} // namespace

const WindowDescription& twoModuleWindow()
{
    // An immediately invoked lambda builds the description once, on the first call. Every later
    // call returns a reference to the same static object.
    static const WindowDescription window = [] {
        WindowDescription d;
        d.width = 1160;
        d.height = 760;
        d.layout = computeEditorLayout;
        d.panelStyle = kBrevantoPanelStyle;
        d.paintBackground = paintTwoModuleBackground;
        d.productLogoSvg = "brevanto_x2_merged_svg";
        d.productLogoSvgFile = "brevanto_x2_merged.svg";
        d.productLogoPng = "brevanto_x2_transparent_png";
        d.cropProductLogoImage = true;
        // This area matches drawProductLogo's fixed 210 x 40 slot at (20, 12).
        d.productLogoArea = { 20, 12, 210, 40 };
        d.formats = "VST3";
        return d;
    }();
    return window;
}

const WindowDescription& singleModuleWindow()
{
    static const WindowDescription window = [] {
        WindowDescription d;
        d.width = 820;
        d.height = 740;
        d.layout = computeSingleModuleEditorLayout;
        d.panelStyle = { 8, 8, BrevantoPanelCard::Framed };
        d.paintBackground = paintSingleModuleBackground;
        d.productLogoSvg = "brevanto_mark_final_outlined_2_svg";
        d.productLogoSvgFile = "brevanto_mark_final_outlined (2).svg";
        d.productLogoPng = "brevanto_mark_png";
        d.cropProductLogoImage = false;
        // The logo area is narrower here, at 168 pixels wide, than the two-module window's 210.
        d.productLogoArea = { 20, 12, 168, 40 };
        d.formats = "VST3 / AU";
        return d;
    }();
    return window;
}

} // namespace brevanto::editor
