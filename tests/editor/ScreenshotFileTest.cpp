// Screenshot files: where they go, how they are written, the capture steps.

#include "BrevantoScreenshot.h"

#include <gtest/gtest.h>

using namespace brevanto::editor;

namespace
{
    // Member initialisers run before the constructor body, so the path exists when createDirectory
    // runs; the destructor removes the folder and everything in it.
    struct TempFolder
    {
        TempFolder() { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }
        juce::File folder = juce::File::createTempFile ("screens");
    };

    // clear sets every pixel to the colour, so the PNG depends only on the size and the colour.
    juce::Image filledImage (int w, int h, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), colour);
        return image;
    }
} // namespace

TEST (ScreenshotFolder, NextToTheBundleOrUnderTheWorkingDirectory)
{
    TempFolder temp;
    // A library path laid out like a VST3 bundle; create makes the file and its missing parent
    // folders.
    const auto library = temp.folder.getChildFile ("plugins/X.vst3/Contents/x86_64-linux/X.so");
    ASSERT_TRUE (library.create());
    // The expected folder, GuiScreenshots, lies next to the .vst3 bundle, inside "plugins".
    EXPECT_EQ (screenshotFolderFor (library, temp.folder.getChildFile ("cwd")),
               temp.folder.getChildFile ("plugins/GuiScreenshots"));

    // A library path whose bundle folder is gone.
    const auto orphan = temp.folder.getChildFile ("nowhere/X.vst3/Contents/x86_64-linux/X.so");
    // Without the bundle on disk, the folder falls back to build/GuiScreenshots under the given
    // working directory.
    EXPECT_EQ (screenshotFolderFor (orphan, temp.folder.getChildFile ("cwd")),
               temp.folder.getChildFile ("cwd/build/GuiScreenshots"));
}

TEST (ScreenshotFile, ReplacedWithExactlyOneImage)
{
    TempFolder temp;
    // The "shots" folder does not exist yet; the write must create it.
    const auto file = temp.folder.getChildFile ("shots/picture.png");

    ASSERT_TRUE (writePngReplacing (filledImage (64, 32, juce::Colours::red), file));
    const auto firstSize = file.getSize();
    ASSERT_GT (firstSize, 0);

    ASSERT_TRUE (writePngReplacing (filledImage (64, 32, juce::Colours::blue), file));
    // A same-sized single-colour image gives a file of the same size, so the old content was
    // replaced, not added to.
    EXPECT_EQ (file.getSize(), firstSize);

    ASSERT_TRUE (writePngReplacing (filledImage (8, 4, juce::Colours::green), file));
    const auto image = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 8);
    EXPECT_EQ (image.getHeight(), 4);
    EXPECT_EQ (image.getPixelAt (3, 2).getARGB(), juce::Colours::green.getARGB());
    EXPECT_LT (file.getSize(), firstSize);

    // Nothing else is left in the folder.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (ScreenshotFile, FailuresKeepThePreviousImage)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("picture.png");
    ASSERT_TRUE (writePngReplacing (filledImage (16, 16, juce::Colours::red), file));
    const auto before = file.getSize();

    // A null image makes the write return false and leaves the existing file's size unchanged.
    EXPECT_FALSE (writePngReplacing (juce::Image(), file));
    EXPECT_EQ (file.getSize(), before);

    // A plain file where the folder should be.
    const auto blocked = temp.folder.getChildFile ("blocker");
    ASSERT_TRUE (blocked.replaceWithText ("x"));
    // The parent path is a plain file, so the write fails and the blocker's text stays as it was.
    EXPECT_FALSE (writePngReplacing (filledImage (16, 16, juce::Colours::red), blocked.getChildFile ("picture.png")));
    EXPECT_EQ (blocked.loadFileAsString(), "x");
}

TEST (ScreenshotCapture, StepsShowDarkThenLight)
{
    using Action = ScreenshotStep::Action;
    // Each case gives a capture state, its action, and the next state after a successful or a
    // failed write; -1 ends the capture. For example, state 1 goes to 2 when written but to -1 on
    // failure, while state 3 ends either way.
    struct Case
    {
        int state;
        Action action;
        int nextWhenWritten;
        int nextWhenNotWritten;
    };
    const Case cases[] = {
        { -1, Action::None, -1, -1 },
        { 0, Action::ShowDark, 1, 1 },
        { 1, Action::WriteDark, 2, -1 }, // a failed dark image ends the capture
        { 2, Action::ShowLight, 3, 3 },
        { 3, Action::WriteLight, -1, -1 },
        { 4, Action::None, -1, -1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ScreenshotStep::actionFor (c.state), c.action) << c.state;
        EXPECT_EQ (ScreenshotStep::next (c.state, true), c.nextWhenWritten) << c.state;
        EXPECT_EQ (ScreenshotStep::next (c.state, false), c.nextWhenNotWritten) << c.state;
    }
}
