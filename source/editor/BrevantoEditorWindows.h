#pragma once

// What the window of each edition looks like: its size, where its children
// go, how its background and panels are painted, its product logo and the
// About overlay's format line. Each deliverable's entry point hands its
// description to the editor; the editor's code is the same for all.

#include "BrevantoEditorLayout.h"
#include "BrevantoPalette.h"
#include "BrevantoPanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brevanto::editor
{

struct WindowDescription
{
    int width = 0, height = 0;

    // The rectangles of the window's children at a size.
    EditorLayout (*layout) (int width, int height) = nullptr;
    BrevantoPanelStyle panelStyle;

    // Paints the window behind its children: background, column bays (if
    // any) and the footer box.
    void (*paintBackground) (juce::Graphics&, const BrevantoPalette&, const EditorLayout&, int width, int height) = nullptr;

    // The product logo: an embedded SVG (logged under its file name), or the
    // PNG fallback (logged under its resource name). A cropped image is drawn
    // into the fixed 210 x 40 slot at (20, 12) (see drawProductLogo); an image
    // that is not cropped is drawn whole within productLogoArea, as the SVG is.
    const char* productLogoSvg = "";
    const char* productLogoSvgFile = "";
    const char* productLogoPng = "";
    bool cropProductLogoImage = false;
    juce::Rectangle<int> productLogoArea;

    // The About overlay's format line.
    const char* formats = "";
};

// The two-module window: 1160 x 760, two columns of three panels.
const WindowDescription& twoModuleWindow();

// The single-module window: 820 x 740, one column of three panels.
const WindowDescription& singleModuleWindow();

} // namespace brevanto::editor
