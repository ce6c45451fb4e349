#pragma once

// Screenshot capture of the editor window: where the images go, the order of
// the capture steps, and writing one PNG file.

#include <juce_gui_basics/juce_gui_basics.h>

namespace brevanto::editor
{

// Set to a non-empty value, the editor photographs itself in both skins.
constexpr const char* kCaptureScreenshotsVariable = "BREVANTO_CAPTURE_SCREENSHOTS";
constexpr const char* kDarkScreenshotName = "brevanto_dark_skin_final.png";
constexpr const char* kLightScreenshotName = "brevanto_light_skin_final.png";

bool screenshotCaptureRequested();

// "GuiScreenshots" in the folder holding the bundle of the given plug-in
// library (library folder, Contents, bundle, its folder), or "build/GuiScreenshots"
// under the working directory when that folder does not exist.
juce::File screenshotFolderFor (const juce::File& pluginLibrary, const juce::File& workingDirectory);

// The folder for this process's plug-in library.
juce::File screenshotFolder();

// Snapshot of a component with its children at a scale. Component snapshots
// are not const in this JUCE version; nothing of the component changes.
juce::Image snapshotComponent (const juce::Component& component, float scale);

// Replaces the file with exactly one PNG of the image; false when the image is
// invalid or the file cannot be written.
bool writePngReplacing (const juce::Image& image, const juce::File& file);

// Capture steps: 0 show dark, 1 write the dark image, 2 show light, 3 write
// the light image; -1 idle.
struct ScreenshotStep
{
    enum class Action
    {
        None,
        ShowDark,
        WriteDark,
        ShowLight,
        WriteLight
    };

    static Action actionFor (int state) noexcept;
    // The state after a step; `written` matters for the writing steps only.
    static int next (int state, bool written) noexcept;
};

} // namespace brevanto::editor
