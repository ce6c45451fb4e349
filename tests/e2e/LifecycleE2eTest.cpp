// What plug-in validators and unusual hosts do: many instances, repeated
// preparation, odd rates and blocks, parameter fuzz, state round trips.

#include "E2eSupport.h"

#include <random>

TEST_P (EveryEdition, TenInstancesAtOnce)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < 10; ++i)
    {
        instances.push_back (loadBuiltPlugin (edition()));
        ASSERT_NE (instances.back(), nullptr);
    }
    for (auto& p : instances)
    {
        BlockRunner runner (*p, 44100.0, 256);
        const auto out = runner.run (2048, { { 10, 36, 127 } });
        EXPECT_TRUE (allFinite (out));
        EXPECT_GT (peak (out, 0), 0.0f);
    }
    // Instances are destroyed one at a time in reverse order of loading, the last one loaded going
    // first.
    while (! instances.empty())
        instances.pop_back();
}

// One instance's life as the log tells it, with the product named by the
// constructor's lines; nothing of the other product appears.
TEST_P (EveryEdition, LogLinesOfOneLifeNameTheProduct)
{
    const juce::String product (edition().name);
    // The log is deleted first so that every message read afterwards comes from this one
    // instance's life.
    diagnosticsLogFile().deleteFile();
    {
        // The inner scope destroys the plugin before the log is read, so the destructor's start
        // and end lines are already written.
        auto p = loadBuiltPlugin (edition());
        ASSERT_NE (p, nullptr);
        BlockRunner runner (*p, 44100.0, 256);
        runner.run (1024, { { 0, 36, 100 } });
        juce::MemoryBlock state;
        p->getStateInformation (state);
        p->setStateInformation (state.getData(), (int) state.getSize());
    }

    const auto messages = diagnosticsLogMessages();
    // The listed lines must appear in this order. The constructor lines carry this edition's name,
    // and the prepare line carries the rate and block the runner used.
    EXPECT_TRUE (appearInOrder (messages, { "parameter creation start", "parameter creation end",
                                            "processor constructor start product=" + product,
                                            "processor constructor end product=" + product,
                                            "prepareToPlay start sampleRate=44100.0 block=256", "prepareToPlay end",
                                            "state restore end", "processor destructor start", "processor destructor end" }));
    // Any line that names a product must end with this edition's name, so a line naming another
    // edition fails here.
    for (const auto& m : messages)
        EXPECT_TRUE (! m.contains ("product=") || m.endsWith (" product=" + product)) << m;
}

TEST_P (HostedPlugin, PrepareReleaseCyclesWithChangingRatesAndBlocks)
{
    struct Step { double rate; int block; };
    // The rates range from 22050 to 192000 and the blocks from 1 to 4096, including the uneven 7
    // and 333. Each step builds a new BlockRunner on the same instance.
    const Step steps[] = { { 44100, 512 }, { 48000, 64 }, { 96000, 1024 }, { 22050, 7 }, { 192000, 4096 },
                           { 44100, 1 }, { 88200, 333 }, { 48000, 512 } };
    for (const auto& s : steps)
    {
        BlockRunner runner (*plugin, s.rate, s.block);
        // The render length is a tenth of a second in samples: 44100 gives 4410 and 22050 gives
        // 2205. The second note starts at sample 100 on the edition's last note.
        const auto out = runner.run ((juce::int64) (s.rate * 0.1), { { 0, 38, 127 }, { 100, edition().notes.back(), 127 } });
        ASSERT_TRUE (allFinite (out)) << s.rate;
        EXPECT_GT (peak (out, 0), 0.0f) << s.rate;
    }
    // Preparing twice without a release, and releasing twice, are harmless.
    plugin->prepareToPlay (48000.0, 256);
    // This is a second prepareToPlay with no release in between, and with a different rate and
    // block.
    plugin->prepareToPlay (44100.0, 128);
    plugin->releaseResources();
    plugin->releaseResources();
}

TEST_P (HostedPlugin, UnusualRatesAndBlockLengthsStayFinite)
{
    // Only the last step's render differs from its block: it is announced as 512 and rendered as
    // 2000.
    struct Step { double rate; int block; int render; };
    const Step steps[] = {
        { 8000, 512, 512 }, { 11025, 64, 64 }, { 384000, 512, 512 }, { 768000, 256, 256 },
        { 1000, 64, 64 },       // far below any real interface
        { 2000, 1, 1 },
        { 20, 512, 512 },
        { 2000000, 512, 512 },  // far above
        { 48000, 70000, 70000 }, // a block longer than the buffers are sized for
        { 44100, 512, 2000 },   // a host that sends more than it announced
    };
    for (const auto& s : steps)
    {
        BlockRunner runner (*plugin, s.rate, s.block);
        // blockSize is replaced after construction, so in the last step the runner is built with
        // 512 but set to 2000.
        runner.blockSize = s.render;
        // Each step renders three of the overridden blocks.
        const auto out = runner.run (s.render * 3, { { 0, 36, 127 }, { 5, 42, 127 } });
        ASSERT_TRUE (allFinite (out)) << s.rate << " / " << s.block;
        EXPECT_LE (peak (out, 0), 1.0f) << s.rate;
        EXPECT_GT (peak (out, 0), 0.0f) << s.rate << " / " << s.block;
    }
}

TEST_P (HostedPlugin, ParameterFuzzWhileProcessingKeepsOutputFinite)
{
    // The buses are configured with true before preparation, the same argument as load's default
    // for allBuses in the render-hash tests.
    ASSERT_TRUE (brevanto::host::configureBuses (*plugin, true));
    // The fixed seed makes the same sequence of parameter values and notes on every run.
    std::mt19937 rng (1234);
    const auto& params = plugin->getParameters();
    // The upper bound is inclusive, so any parameter can be drawn, the last one included.
    std::uniform_int_distribution<int> pickParam (0, params.size() - 1);
    std::uniform_int_distribution<int> pickKind (0, 9);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const int notes[] = { 35, 36, 38, 39, 42, 46 };

    plugin->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (plugin->getTotalNumOutputChannels(), 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 600; ++block)
    {
        for (int k = 0; k < 8; ++k)
        {
            auto* p = params[pickParam (rng)];
            const int kind = pickKind (rng);
            // Kinds 0 and 1 give the exact ends 0 and 1, and kinds 2 to 9 give a uniform value, so
            // about one draw in five hits an extreme.
            const float v = kind == 0 ? 0.0f : kind == 1 ? 1.0f : unit (rng);
            p->setValueNotifyingHost (v);
        }
        midi.clear();
        for (int k = 0; k < 3; ++k)
            midi.addEvent (juce::MidiMessage::noteOn (1, notes[rng() % 6], (juce::uint8) (1 + rng() % 127)), (int) (rng() % 256));
        plugin->processBlock (buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float x = buffer.getSample (ch, i);
                // ASSERT stops at the first non-finite sample and reports its block.
                ASSERT_TRUE (std::isfinite (x)) << "block " << block;
                // Two voices at full volume, output gain 2: never beyond 4.
                ASSERT_LE (std::abs (x), 4.0f) << "block " << block;
            }
    }
    plugin->releaseResources();
}

TEST_P (HostedPlugin, NonFiniteParameterValuesFromTheHostAreHarmless)
{
    // Every parameter receives NaN, the last one included. The output gain then receives infinity
    // on top of that.
    for (auto* p : plugin->getParameters())
        p->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    param (edition().outputGainId()).setValueNotifyingHost (std::numeric_limits<float>::infinity());

    BlockRunner runner (*plugin, 48000.0, 128);
    const auto out = runner.run (9600, { { 0, 36, 127 }, { 10, 38, 127 }, { 20, 42, 127 }, { 30, edition().notes.back(), 127 } });
    EXPECT_TRUE (allFinite (out));
    // The bound of 4 is the same as the fuzz test's limit of two full voices at an output gain of
    // 2.
    EXPECT_LE (peak (out, 0), 4.0f);
}

TEST_P (HostedPlugin, StateRoundTripThroughASecondInstance)
{
    const auto& e = edition();
    // Changes are spread over voice 1's algorithm, the last voice's decay, the first voice's
    // volume and the LFO of the voice three from the end.
    setAlgorithm (1, "Clap");
    setRaw (e.soundId (e.numVoices() - 1, "decay"), 0.25f);
    setRaw (e.soundId (0, "volume"), 1.5f);
    setNormalised (e.lfoId (e.numVoices() - 3, "enable"), 1.0f);
    settle();

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    // A state of 8 bytes or fewer fails this check.
    ASSERT_GT (state.getSize(), 8u);

    auto second = loadBuiltPlugin (e);
    second->setStateInformation (state.getData(), (int) state.getSize());

    const auto& a = plugin->getParameters();
    const auto& b = second->getParameters();
    ASSERT_EQ (a.size(), b.size());
    // Normalised values are compared within 1e-6 for every parameter but the last, which is the
    // host's bypass.
    for (int i = 0; i < a.size() - 1; ++i) // all but the host's bypass
        EXPECT_NEAR (a[i]->getValue(), b[i]->getValue(), 1.0e-6f) << a[i]->getName (100);
    // Voice 1's algorithm must read back as the text "Clap", not only as a nearby number.
    EXPECT_EQ (brevanto::host::findParameter (*second, e.soundId (1, "algorithm"))->getCurrentValueAsText(), "Clap");
}
