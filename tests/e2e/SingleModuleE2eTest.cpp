// What only the single-module plug-in does, seen through a VST3 host: the sum
// of its voices at half level on both channels of its one output.

#include "E2eSupport.h"

#ifdef BREVANTO_SINGLE_BUNDLE_PATH

namespace
{
    // Renders notes on a fresh instance's stereo (or mono) main output.
    juce::AudioBuffer<float> renderMain (const editions::Edition& edition, const std::vector<BlockRunner::Note>& notes,
                                         bool mono = false)
    {
        auto plugin = loadBuiltPlugin (edition);
        EXPECT_NE (plugin, nullptr);
        if (plugin == nullptr)
            return {};
        EXPECT_TRUE (brevanto::host::configureBuses (*plugin, false));
        if (mono)
        {
            auto layout = plugin->getBusesLayout();
            layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
            EXPECT_TRUE (plugin->setBusesLayout (layout));
        }
        BlockRunner runner (*plugin, 44100.0, 256);
        return runner.run (22050, notes);
    }
} // namespace

// The same voice with the same settings in both deliverables: the two-module
// main bus gets a quarter of it, the single output half of it, on both
// channels. Each voice alone, and all three at once.
TEST (SingleModuleOutput, VoicesSumAtHalfLevelOnBothChannels)
{
    const auto& single = editions::singleModule();
    const auto& twoModule = editions::twoModule();
    const std::vector<std::vector<BlockRunner::Note>> cases {
        { { 0, 36, 127 } }, { { 10, 38, 100 } }, { { 20, 42, 90 } },
        { { 0, 36, 127 }, { 333, 38, 127 }, { 1000, 42, 70 } },
    };

    for (size_t c = 0; c < cases.size(); ++c)
    {
        SCOPED_TRACE ("case " + std::to_string (c));
        const auto one = renderMain (single, cases[c]);
        const auto two = renderMain (twoModule, cases[c]);
        ASSERT_EQ (one.getNumChannels(), 2);
        ASSERT_EQ (two.getNumChannels(), 2);
        ASSERT_GT (peak (one, 0), 1.0e-3f);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < one.getNumSamples(); ++i)
                ASSERT_EQ (one.getSample (ch, i), 2.0f * two.getSample (ch, i)) << "channel " << ch << " sample " << i;
    }
}

TEST (SingleModuleOutput, MonoOutputGetsTheSumOnItsOnlyChannel)
{
    const std::vector<BlockRunner::Note> notes { { 0, 36, 127 }, { 100, 38, 127 }, { 200, 42, 127 } };
    const auto stereo = renderMain (editions::singleModule(), notes);
    const auto mono = renderMain (editions::singleModule(), notes, true);
    ASSERT_EQ (mono.getNumChannels(), 1);
    ASSERT_GT (peak (mono, 0), 1.0e-3f);
    for (int i = 0; i < mono.getNumSamples(); ++i)
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
}

#endif
