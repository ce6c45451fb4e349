// The plug-in's window through a real VST3 host on a virtual X server: it
// opens and closes with its log lines, and the headless host's editor command
// captures both skins next to the bundle.

#include "E2eSupport.h"

#include <cstdlib>

namespace
{
    // A copy of the built bundle in a fresh folder, so the screenshots it
    // writes next to itself land there.
    juce::File copyBundle (const editions::Edition& edition, const juce::String& folderName)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (folderName);
        folder.deleteRecursively();
        folder.createDirectory();
        const auto copy = folder.getChildFile (edition.bundle().getFileName());
        EXPECT_TRUE (edition.bundle().copyDirectoryTo (copy));
        return copy;
    }

    struct HostRun
    {
        int exitCode = -1;
        juce::String output;
    };

    HostRun runHostEditor (const juce::File& bundle, const char* captureValue, double seconds)
    {
        if (captureValue != nullptr)
            setenv ("BREVANTO_CAPTURE_SCREENSHOTS", captureValue, 1);
        juce::ChildProcess child;
        HostRun run;
        const bool started = child.start (juce::StringArray { BREVANTO_HOST_TOOL_PATH, "editor", bundle.getFullPathName(),
                                                              "--seconds", juce::String (seconds) });
        unsetenv ("BREVANTO_CAPTURE_SCREENSHOTS");
        if (! started)
            return run;
        run.output = child.readAllProcessOutput();
        if (child.waitForProcessToFinish (60000))
            run.exitCode = (int) child.getExitCode();
        return run;
    }

    // The PNG signature at the start and the image end chunk once, at the end.
    bool holdsExactlyOnePng (const juce::File& file)
    {
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data) || data.getSize() < 20)
            return false;
        const auto* bytes = static_cast<const char*> (data.getData());
        const std::string text (bytes, data.getSize());
        return text.compare (0, 8, "\x89PNG\r\n\x1a\n") == 0
            && text.find ("IEND") == data.getSize() - 8
            && text.find ("\x89PNG", 1) == std::string::npos;
    }
} // namespace

TEST_P (HostedPlugin, EditorOpensInAWindowAndCloses)
{
    diagnosticsLogFile().deleteFile();

    juce::String error;
    auto window = brevanto::host::EditorWindow::open (*plugin, error);
    ASSERT_NE (window, nullptr) << error;
    brevanto::host::pumpMessages (300);

    EXPECT_TRUE (window->getWindow().isShowing());
    EXPECT_EQ (window->getEditor().getWidth(), edition().editorWidth);
    EXPECT_EQ (window->getEditor().getHeight(), edition().editorHeight);

    window.reset();
    brevanto::host::pumpMessages (100);

    const auto messages = diagnosticsLogMessages();
    EXPECT_TRUE (appearInOrder (messages, { "createEditor start", "editor constructor start", "editor constructor end",
                                      "createEditor end", "editor destructor" }));
    EXPECT_FALSE (messages.contains ("createEditor exception"));

    // One outcome line per logo, inside the constructor.
    const int start = messages.indexOf ("editor constructor start");
    const int end = messages.indexOf ("editor constructor end");
    int logos = 0;
    for (int i = start; i < end; ++i)
        if (messages[i].startsWith ("asset load ok name="))
            ++logos;
    EXPECT_EQ (logos, 2) << messages.joinIntoString ("\n");
    EXPECT_TRUE (messages.contains ("asset load ok name=" + juce::String (edition().productLogoSvgFile)));
    EXPECT_TRUE (messages.contains ("asset load ok name=logodelvanne.svg"));
}

TEST_P (HostedPlugin, EditorReopensManyTimes)
{
    diagnosticsLogFile().deleteFile();
    for (int i = 0; i < 10; ++i)
    {
        juce::String error;
        auto window = brevanto::host::EditorWindow::open (*plugin, error);
        ASSERT_NE (window, nullptr) << error;
        brevanto::host::pumpMessages (i % 3 == 0 ? 150 : 0);
    }
    brevanto::host::pumpMessages (50);

    int constructed = 0, destroyed = 0;
    for (const auto& m : diagnosticsLogMessages())
    {
        constructed += m == "editor constructor end" ? 1 : 0;
        destroyed += m == "editor destructor" ? 1 : 0;
    }
    EXPECT_EQ (constructed, 10);
    EXPECT_EQ (destroyed, 10);
}

TEST_P (EveryEdition, HostToolCapturesBothSkinsNextToTheBundleAndReplacesThem)
{
    const auto& e = edition();
    const auto bundle = copyBundle (e, "capture");
    const auto folder = bundle.getParentDirectory().getChildFile ("GuiScreenshots");
    const auto dark = folder.getChildFile ("brevanto_dark_skin_final.png");
    const auto light = folder.getChildFile ("brevanto_light_skin_final.png");

    const auto first = runHostEditor (bundle, "1", 2.5);
    ASSERT_EQ (first.exitCode, 0) << first.output;
    EXPECT_TRUE (first.output.contains ("editor open " + juce::String (e.editorWidth) + " x " + juce::String (e.editorHeight)))
        << first.output;

    juce::Image images[2];
    juce::int64 sizes[2] {};
    int index = 0;
    for (const auto& file : { dark, light })
    {
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName() << "\n" << first.output;
        EXPECT_TRUE (holdsExactlyOnePng (file)) << file.getFileName();
        images[index] = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (images[index].isValid());
        EXPECT_EQ (images[index].getWidth(), 2 * e.editorWidth);
        EXPECT_EQ (images[index].getHeight(), 2 * e.editorHeight);
        sizes[index] = file.getSize();
        ++index;
    }
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);

    // The two skins differ, at the window background for one.
    const int y = 2 * e.editorHeight - 20;
    EXPECT_NE (images[0].getPixelAt (10, y), images[1].getPixelAt (10, y));

    const auto second = runHostEditor (bundle, "1", 2.5);
    ASSERT_EQ (second.exitCode, 0) << second.output;
    index = 0;
    for (const auto& file : { dark, light })
    {
        EXPECT_TRUE (holdsExactlyOnePng (file)) << file.getFileName();
        EXPECT_EQ (file.getSize(), sizes[index++]) << file.getFileName();
    }
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_P (EveryEdition, HostToolWithoutTheVariableCapturesNothing)
{
    for (const char* value : { static_cast<const char*> (nullptr), "" })
    {
        const auto bundle = copyBundle (edition(), "no-capture");
        const auto run = runHostEditor (bundle, value, 1.5);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_FALSE (bundle.getParentDirectory().getChildFile ("GuiScreenshots").exists());
    }
}

#ifdef BREVANTO_SINGLE_BUNDLE_PATH
namespace
{
    // The plug-in photographs its window at twice its size: window
    // coordinates map to screenshot pixels times two.
    constexpr int kScale = 2;

    int colourDistance (juce::Colour a, juce::Colour b)
    {
        return std::abs ((int) a.getRed() - (int) b.getRed()) + std::abs ((int) a.getGreen() - (int) b.getGreen())
             + std::abs ((int) a.getBlue() - (int) b.getBlue());
    }

    // Walks from a point outside a drawn outline towards it and gives the
    // first pixel (along the walk) that differs clearly from where the walk
    // started, or -1 when none does within the distance.
    int firstEdge (const juce::Image& image, juce::Point<int> from, juce::Point<int> step, int distance)
    {
        const auto start = image.getPixelAt (from.x, from.y);
        auto p = from;
        for (int i = 0; i < distance; ++i, p += step)
            if (colourDistance (image.getPixelAt (p.x, p.y), start) > 40)
                return step.x != 0 ? p.x : p.y;
        return -1;
    }

    // How far each drawn edge of an outlined item lies from where the layout
    // puts it, in screenshot pixels (half window pixels; positive outwards),
    // found by walking in from three window pixels outside each edge's middle
    // to the first pixel of the outline. Empty when an edge is not found.
    std::vector<int> edgeOffsets (const juce::Image& image, juce::Rectangle<int> expected)
    {
        constexpr int outside = 3 * kScale;
        const auto r = expected * kScale;
        const int cx = r.getCentreX(), cy = r.getCentreY();
        const int left = firstEdge (image, { r.getX() - outside, cy }, { 1, 0 }, 4 * outside);
        const int right = firstEdge (image, { r.getRight() - 1 + outside, cy }, { -1, 0 }, 4 * outside);
        const int top = firstEdge (image, { cx, r.getY() - outside }, { 0, 1 }, 4 * outside);
        const int bottom = firstEdge (image, { cx, r.getBottom() - 1 + outside }, { 0, -1 }, 4 * outside);
        if (left < 0 || right < 0 || top < 0 || bottom < 0)
            return {};
        return { r.getX() - left, right - (r.getRight() - 1), r.getY() - top, bottom - (r.getBottom() - 1) };
    }

    // The window pixels inside an area where something bright (artwork
    // rather than the dark background) is drawn, as one bounding box.
    juce::Rectangle<int> brightArea (const juce::Image& image, juce::Rectangle<int> area)
    {
        juce::Rectangle<int> found;
        const auto r = area * kScale;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.45f)
                {
                    const juce::Rectangle<int> pixel (x / kScale, y / kScale, 1, 1);
                    found = found.isEmpty() ? pixel : found.getUnion (pixel);
                }
        return found;
    }
} // namespace

// The single-module window as the built plug-in draws it (dark skin): the
// outlines of its three panels, footer and header and footer controls lie
// where its layout puts them at 820 x 740, and each logo is drawn within its
// own slot of the header.
TEST (SingleModuleWindowThroughTheBundle, ScreenshotShowsItsLayout)
{
    const auto& e = editions::singleModule();
    const auto bundle = copyBundle (e, "single-layout");
    const auto run = runHostEditor (bundle, "1", 2.5);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto image = juce::ImageFileFormat::loadFrom (
        bundle.getParentDirectory().getChildFile ("GuiScreenshots/brevanto_dark_skin_final.png"));
    ASSERT_EQ (image.getWidth(), 1640);
    ASSERT_EQ (image.getHeight(), 1480);

    struct Item
    {
        const char* name;
        juce::Rectangle<int> outline;
    };
    // Each panel paints its card 2 pixels inside its bounds.
    const Item items[] = {
        { "panel 1", { 14, 78, 792, 181 } },
        { "panel 2", { 14, 271, 792, 181 } },
        { "panel 3", { 14, 464, 792, 181 } },
        { "footer", { 12, 655, 796, 56 } },
        { "saveButton", { 277, 18, 34, 28 } },
        { "presetBox", { 319, 18, 240, 28 } },
        { "modulationButton", { 58, 683, 118, 24 } },
        { "velocityToggle", { 638, 686, 36, 18 } },
        { "skinToggle", { 20, 686, 24, 18 } },
    };
    for (const auto& item : items)
    {
        // Outlines are stroked on the edge or just inside it, antialiased.
        const auto offsets = edgeOffsets (image, item.outline);
        ASSERT_EQ (offsets.size(), 4u) << item.name;
        for (size_t side = 0; side < 4; ++side)
            EXPECT_TRUE (offsets[side] >= -1 && offsets[side] <= 1)
                << item.name << " side " << side << " (left, right, top, bottom) is " << offsets[side] << " half pixels out";
    }

    // The product mark fills the width of its slot (20, 12, 168, 40), centred
    // in its height; the maker logo lies in (636, 17, 168, 30).
    const auto mark = brightArea (image, { 0, 0, 260, 60 });
    EXPECT_TRUE (juce::Rectangle<int> (20, 12, 168, 40).contains (mark)) << mark.toString();
    EXPECT_GE (mark.getWidth(), 160) << mark.toString();
    EXPECT_NEAR (mark.getCentreY(), 32, 2) << mark.toString();
    const auto maker = brightArea (image, { 600, 0, 220, 60 });
    EXPECT_TRUE (juce::Rectangle<int> (636, 17, 168, 30).contains (maker)) << maker.toString();
    EXPECT_GE (maker.getWidth(), 100) << maker.toString();
}
#endif

TEST (HostToolEditor, FailsCleanlyForAMissingBundle)
{
    const auto run = runHostEditor (juce::File ("/nonexistent/None.vst3"), nullptr, 0.1);
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.output.contains ("no VST3 plug-in found")) << run.output;
}

INSTANTIATE_FOR_EVERY_EDITION (HostedPlugin);
INSTANTIATE_FOR_EVERY_EDITION (EveryEdition);
