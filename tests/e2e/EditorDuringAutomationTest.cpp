// The plug-in's editor opened and closed over and over on the message thread
// while the audio thread renders and applies host parameter changes, as a
// host does when the user opens the window during playback with automation.
// Needs a display (CTest runs it under xvfb-run); scripts/stress-tsan.sh runs
// it under ThreadSanitizer.
//
// It is meant for the plug-in's own editor, which listens to parameters only.
// JUCE's generic editor (the fallback when the own editor cannot be made)
// adds a processor listener for each parameter on the message thread, and
// JUCE 7.0.5 walks that list on the audio thread without its lock: with it
// this test crashes. So the test runs only when the editor has the own
// editor's size, and reports itself skipped otherwise;
// BREVANTO_STRESS_GENERIC_EDITOR=1 runs it with whatever editor there is.

#include "E2eSupport.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
    // Window hosting helpers of the headless host (BrevantoHostSupport.h).
    using brevanto::host::keepXErrorsNonFatal;
    using brevanto::host::pumpMessages;

    class Window final : public juce::DocumentWindow
    {
    public:
        Window() : juce::DocumentWindow ("editor", juce::Colours::black, 0, true) { setUsingNativeTitleBar (true); }
        void closeButtonPressed() override {}
    };

    constexpr int kEditorCycles = 200;
    constexpr int kBlockSize = 256;
    // The audio thread renders at four times real time, as a host's audio
    // thread keeps a pace of its own; rendering flat out would only starve the
    // message thread on a small machine and make the run take as long as the
    // machine is slow.
    constexpr double kPace = 4.0;

    // Every how many cycles an editor goes on screen (4 unless
    // BREVANTO_STRESS_SHOW_EVERY says otherwise; 0: never). Under
    // ThreadSanitizer one software-rendered frame of the window takes minutes,
    // so the sanitizer script keeps the editors off screen: the listeners and
    // attachments under test are made and removed either way.
    int showEvery()
    {
        const auto text = juce::SystemStats::getEnvironmentVariable ("BREVANTO_STRESS_SHOW_EVERY", "4");
        return juce::jmax (0, text.getIntValue());
    }

    // One deliverable through the whole exercise. Returns false when it was
    // skipped because the plug-in did not give its own editor (whose size is
    // fixed per edition).
    bool openAndCloseWhileAutomating (const editions::Edition& edition, std::string& skipReason)
    {
        auto plugin = loadBuiltPlugin (edition, 48000.0, kBlockSize);
        EXPECT_NE (plugin, nullptr);
        if (plugin == nullptr)
            return true;
        EXPECT_TRUE (plugin->hasEditor());

        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            EXPECT_NE (editor, nullptr);
            if (editor == nullptr)
                return true;
            const bool ownEditor = editor->getWidth() == edition.editorWidth && editor->getHeight() == edition.editorHeight;
            const auto size = juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight());
            editor.reset();
            keepXErrorsNonFatal();
            if (! ownEditor && std::getenv ("BREVANTO_STRESS_GENERIC_EDITOR") == nullptr)
            {
                skipReason += edition.name + " gave an editor of " + size.toStdString() + ", not its own editor: JUCE's "
                              "generic editor crashes this test (see the top of this file). ";
                plugin.reset();
                keepXErrorsNonFatal();
                return false;
            }
        }

        plugin->prepareToPlay (48000.0, kBlockSize);

        // Every parameter but the host's bypass, which would silence the check below.
        std::vector<juce::AudioProcessorParameter*> automated;
        for (auto* p : plugin->getParameters())
            if (p != plugin->getBypassParameter())
                automated.push_back (p);
        EXPECT_EQ ((int) automated.size(), edition.numParameters);

        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 }, changes { 0 }, nonFiniteBlocks { 0 };
        std::atomic<int> blocksWhileOpen { 0 };
        std::atomic<bool> editorOpen { false };

        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (std::max (2, plugin->getTotalNumOutputChannels()), kBlockSize);
            juce::MidiBuffer midi;
            juce::Random random (2024);
            const auto& notes = edition.notes;
            const auto blockPeriod = std::chrono::duration<double> (kBlockSize / 48000.0 / kPace);
            const auto start = std::chrono::steady_clock::now();

            while (! stop.load())
            {
                std::this_thread::sleep_until (start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                                                           blockPeriod * blocks.load()));
                // A handful of automation points per block, with notification, as
                // a host's automation playback sends them.
                for (int k = 0; k < 12; ++k)
                {
                    automated[(size_t) random.nextInt ((int) automated.size())]->setValueNotifyingHost (random.nextFloat());
                    ++changes;
                }

                midi.clear();
                if (blocks.load() % 4 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, notes[(size_t) random.nextInt ((int) notes.size())], (juce::uint8) 110),
                                   random.nextInt (kBlockSize));

                plugin->processBlock (buffer, midi);

                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                        {
                            ++nonFiniteBlocks;
                            ch = buffer.getNumChannels();
                            break;
                        }

                ++blocks;
                if (editorOpen.load())
                    ++blocksWhileOpen;
            }
        });

        int opened = 0;
        const int show = showEvery();
        for (int cycle = 0; cycle < kEditorCycles; ++cycle)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            if (editor == nullptr)
            {
                ADD_FAILURE() << "no editor in cycle " << cycle;
                break;
            }
            ++opened;

            // Every fourth editor (see showEvery) goes on screen, which attaches
            // the plug-in's view to a window; the others are made and destroyed
            // unseen.
            std::unique_ptr<Window> window;
            if (show > 0 && cycle % show == 0)
            {
                window = std::make_unique<Window>();
                window->setContentNonOwned (editor.get(), true);
                window->setVisible (true);
            }
            editorOpen = true;
            pumpMessages (cycle % 10 == 0 ? 80 : 5);
            editorOpen = false;

            if (window != nullptr)
                window->clearContentComponent();
            window.reset();
            editor.reset();
            keepXErrorsNonFatal();
        }

        pumpMessages (50);
        stop = true;
        audio.join();
        plugin->releaseResources();

        EXPECT_EQ (opened, kEditorCycles);
        EXPECT_EQ (nonFiniteBlocks.load(), 0);
        // The audio thread really ran while editors were open.
        EXPECT_GT (blocksWhileOpen.load(), kEditorCycles);
        std::cout << edition.name << ": editor cycles " << opened << ", blocks " << blocks.load() << " (" << blocksWhileOpen.load()
                  << " with an editor open), parameter changes " << changes.load() << std::endl;

        plugin.reset();
        keepXErrorsNonFatal();
        return true;
    }
} // namespace

// Each deliverable in a process of its own (see PluginTests.cmake).
struct EditorDuringAutomation : ::testing::TestWithParam<const editions::Edition*>
{
};

TEST_P (EditorDuringAutomation, OpenAndCloseWhileTheAudioThreadAppliesParameterChanges)
{
    keepXErrorsNonFatal();
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs a display (xvfb-run)";

    std::string skipped;
    if (! openAndCloseWhileAutomating (*GetParam(), skipped))
        GTEST_SKIP() << skipped;
}

INSTANTIATE_FOR_EVERY_EDITION (EditorDuringAutomation);
