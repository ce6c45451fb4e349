/*
 * Drives the editor's screenshot capture. An environment variable switches it on, and
 * screenshotFolder picks the output folder from the running library's location. snapshotComponent
 * renders the window, and writePngReplacing stores each image. The caller runs ScreenshotStep as a
 * small state machine: actionFor names the work for a state, and next gives the state that
 * follows. A failed dark write stops the sequence before the light skin is shown.
 */
#include "BrevantoScreenshot.h"

namespace brevanto::editor
{

bool screenshotCaptureRequested()
{
    return juce::SystemStats::getEnvironmentVariable (kCaptureScreenshotsVariable, {}).isNotEmpty();
}

juce::File screenshotFolderFor (const juce::File& pluginLibrary, const juce::File& workingDirectory)
{
    // Example: for a library at Out/P.bundle/Contents/Lib/p this gives Out.
    const auto folderHoldingBundle = pluginLibrary.getParentDirectory() // library folder
                                         .getParentDirectory()          // Contents
                                         .getParentDirectory()          // the bundle
                                         .getParentDirectory();         // its folder
    const auto folder = folderHoldingBundle.getChildFile ("GuiScreenshots");
    // Only the parent has to exist. The GuiScreenshots folder itself is created when
    // writePngReplacing writes into it.
    if (folder.getParentDirectory().isDirectory())
        return folder;
    return workingDirectory.getChildFile ("build").getChildFile ("GuiScreenshots");
}

juce::File screenshotFolder()
{
    return screenshotFolderFor (juce::File::getSpecialLocation (juce::File::currentExecutableFile),
                                juce::File::getCurrentWorkingDirectory());
}

juce::Image snapshotComponent (const juce::Component& component, float scale)
{
    auto& c = const_cast<juce::Component&> (component);
    // Renders the whole local area, clipped to the component's bounds. The scale multiplies the
    // pixel size, so a 600 x 400 window at 2.0 gives a 1200 x 800 image.
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

bool writePngReplacing (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid())
        return false;

    // The result is not checked; a folder that cannot be made shows up below as a stream that
    // fails to open.
    file.getParentDirectory().createDirectory();

    // Written beside the target and moved over it, so the file always holds
    // exactly one complete image and a failed write keeps the previous one.
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;
        if (! png.writeImageToStream (image, out))
            return false;
        // Flushing and then checking the status catches write errors before the temporary file
        // replaces the target. On the early returns, the TemporaryFile destructor deletes the
        // partial file.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

ScreenshotStep::Action ScreenshotStep::actionFor (int state) noexcept
{
    switch (state)
    {
        case 0: return Action::ShowDark;
        case 1: return Action::WriteDark;
        case 2: return Action::ShowLight;
        case 3: return Action::WriteLight;
        default: return Action::None;
    }
}

int ScreenshotStep::next (int state, bool written) noexcept
{
    switch (state)
    {
        case 0: return 1;
        // After a failed dark write the light skin is never shown. State 3 leads to -1 whether or
        // not its image was written.
        case 1: return written ? 2 : -1;
        case 2: return 3;
        default: return -1;
    }
}

} // namespace brevanto::editor
