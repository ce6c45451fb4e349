#pragma once

// Geometry of the editor window, its About overlay and its dialogs, as plain
// functions of the component sizes, so the components only place what these
// return.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace brevanto::editor
{

// Every child rectangle of an editor window.
struct EditorLayout
{
    juce::Rectangle<int> saveButton, presetBox, legalHitZone;
    // One per module column; none when the panels are not in columns.
    std::vector<juce::Rectangle<int>> moduleColumns;
    // The voice panels, module after module.
    std::vector<juce::Rectangle<int>> panels;
    juce::Rectangle<int> footer;
    juce::Rectangle<int> masterLabel, masterSlider;
    juce::Rectangle<int> skinToggle, modulationButton, sendToMainButton; // the last empty when there is none
    juce::Rectangle<int> velocityLabel, velocityToggle, velocitySlider;
    juce::Rectangle<int> aboutOverlay;
};

// The two-module window: two columns of three panels, the send-to-main
// switch in the footer.
EditorLayout computeEditorLayout (int width, int height);

// The single-module window: one column of three 185-pixel panels under the
// header and the footer right below them; no send-to-main switch.
EditorLayout computeSingleModuleEditorLayout (int width, int height);

// The header row that holds the save button and the preset box, centred in the
// space between the product logo (ending at logoRight) and the maker logo.
struct HeaderRow
{
    juce::Rectangle<int> saveButton, presetBox, legalHitZone;
};

HeaderRow computeHeaderRow (int width, int logoRight);

// The About overlay at its size (the whole editor).
struct AboutOverlayLayout
{
    juce::Rectangle<int> card;         // painted card
    juce::Rectangle<int> closeButton;
    juce::Rectangle<int> versionLabel;
    juce::Rectangle<int> aboutText;
};

AboutOverlayLayout computeAboutOverlayLayout (int width, int height);

struct PresetNameDialogLayout
{
    juce::Rectangle<int> title, nameEditor, saveButton, cancelButton;
};

PresetNameDialogLayout computePresetNameDialogLayout (int width, int height);

struct InfoDialogLayout
{
    juce::Rectangle<int> title, message, closeButton;
};

InfoDialogLayout computeInfoDialogLayout (int width, int height);

// Bounding box of the pixels whose alpha is above 8, grown by 2 pixels on each
// side and kept inside the image; the whole image when no pixel qualifies, and
// empty for an invalid image.
juce::Rectangle<int> visiblePixelBounds (const juce::Image& image);

// Where the cropped product logo image goes inside its 210 x 40 slot at (20, 12):
// full height for a crop narrower than 5.25 : 1, full width otherwise.
// Empty for an empty crop.
juce::Rectangle<int> productLogoImageBounds (juce::Rectangle<int> crop);

} // namespace brevanto::editor
