// Audio behaviour through a VST3 host: note routing, timing, mixing, ramps,
// rates and block sizes.

#include "E2eSupport.h"

#include <algorithm>
#include <random>

namespace
{
    // Channel of a bus when every bus is enabled in stereo.
    constexpr int channelOf (int bus, int side = 0) { return bus * 2 + side; }

    // True only if every sample is exactly 0.0f; a denormal or tiny residue counts as sound.
    bool isSilent (const juce::AudioBuffer<float>& b, int channel)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (b.getSample (channel, i) != 0.0f)
                return false;
        return true;
    }

    // Index of the first sample that is not exactly zero, or -1 for an all-zero channel.
    int firstNonZero (const juce::AudioBuffer<float>& b, int channel)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (b.getSample (channel, i) != 0.0f)
                return i;
        return -1;
    }

    // Every output bus enabled in stereo.
    struct AllBuses : HostedPlugin
    {
        // ASSERT in SetUp aborts the test when the all-stereo bus layout cannot be set.
        void SetUp() override
        {
            HostedPlugin::SetUp();
            ASSERT_TRUE (brevanto::host::configureBuses (*plugin, true));
        }
    };

    // Same bus setup on the two-module host, whose bus indices 1 to 6 are summed below.
    struct TwoModuleAllBuses : HostedTwoModule
    {
        void SetUp() override
        {
            HostedTwoModule::SetUp();
            ASSERT_TRUE (brevanto::host::configureBuses (*plugin, true));
        }
    };
} // namespace

// The note is placed at sample 1000, on MIDI channel 10 by the field order used where the demo
// pattern is converted. The main bus must stay zero before sample 1000. With voice buses, only the
// struck voice's channel may carry signal.
TEST_P (AllBuses, EachNoteReachesOnlyItsVoice)
{
    const auto& e = edition();
    for (int voice = 0; voice < e.numVoices(); ++voice)
    {
        const int note = e.notes[(size_t) voice];
        SCOPED_TRACE ("note " + std::to_string (note));
        {
            BlockRunner runner (*plugin, 48000.0, 512);
            const auto out = runner.run (9600, { { 1000, note, 127, true, 10 } });
            EXPECT_GT (peak (out, 0), 1.0e-3f);
            EXPECT_GE (firstNonZero (out, 0), 1000);
            for (int other = 0; e.hasVoiceBuses() && other < e.numVoices(); ++other)
            {
                if (other == voice)
                    EXPECT_GT (peak (out, voiceChannel (e, other)), 1.0e-3f);
                else
                    EXPECT_TRUE (isSilent (out, voiceChannel (e, other))) << "leaked to voice " << other + 1;
            }
        }

        // With its voice muted (and the mute's fade over) the note is silent.
        setRaw (e.soundId (voice, "mute"), 1.0f);
        {
            BlockRunner runner (*plugin, 48000.0, 512);
            // The peak is taken from sample 1000 onward, where the note starts.
            const auto out = runner.run (9600, { { 1000, note, 127, true, 10 } });
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                EXPECT_EQ (peak (out, ch, 1000), 0.0f) << "channel " << ch;
        }
        // Unmutes again so the next voice in the loop is not silenced.
        setRaw (e.soundId (voice, "mute"), 0.0f);
    }
}

// Events that must not start a voice: a note-off, a note-on with velocity 0, and note numbers no
// voice is mapped to. Notes 35, 39 and 46 are added only when the edition maps none of them, so a
// one-module edition also proves it ignores them.
TEST_P (AllBuses, NoteOffsVelocityZeroOtherNotesAndControllersAreIgnored)
{
    BlockRunner runner (*plugin, 48000.0, 256);
    std::vector<BlockRunner::Note> notes {
        { 10, 36, 100, false }, // note-off
        { 20, 38, 0, true },    // note-on with velocity 0
        { 30, 37, 127, true },  // no voice answers 37
        { 40, 60, 127, true },
        { 50, 127, 127, true },
    };
    // The second module's notes mean nothing to an edition without it.
    for (int note : { 35, 39, 46 })
        if (std::find (edition().notes.begin(), edition().notes.end(), note) == edition().notes.end())
            notes.push_back ({ 60, note, 127, true });
    // Renders 4096 samples, so every event (the last at sample 60) falls inside the render.
    const auto out = runner.run (4096, notes);
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        EXPECT_TRUE (isSilent (out, ch)) << "channel " << ch;

    // A controller and pitch bend in a block change nothing either.
    juce::AudioBuffer<float> block (out.getNumChannels(), 256);
    // Drives processBlock directly with volume CC 127, a pitch-wheel message and all-notes-off at
    // different offsets in one block. The output magnitude must be 0.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 127), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), 3);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 5);
    plugin->processBlock (block, midi);
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        EXPECT_EQ (block.getMagnitude (ch, 0, 256), 0.0f);
}

// The same note at sample 777 must reproduce the reference exactly, shifted by 777 samples. The
// first 777 samples must be exact zeros. ASSERT_EQ compares bit for bit, so any state left in the
// generator would show up.
TEST_P (AllBuses, NoteOffsetsAreSampleAccurateAt48k)
{
    // A generator that keeps no shared state while idle: the same note at
    // another time must give the same samples, shifted.
    setAlgorithm (0, "Digital+");
    ASSERT_EQ (param (edition().soundId (0, "algorithm")).getCurrentValueAsText(), "Digital+");
    settle();

    juce::AudioBuffer<float> reference, shifted;
    {
        BlockRunner runner (*plugin, 48000.0, 512);
        reference = runner.run (8192, { { 0, 36, 127 } });
    }
    const int offset = 777;
    {
        BlockRunner runner (*plugin, 48000.0, 512);
        shifted = runner.run (8192, { { offset, 36, 127 } });
    }

    const int ch = voiceChannel (edition(), 0);
    ASSERT_GT (peak (reference, ch), 1.0e-3f);
    for (int i = 0; i < offset; ++i)
        ASSERT_EQ (shifted.getSample (ch, i), 0.0f) << i;
    for (int i = 0; i + offset < 8192; ++i)
        ASSERT_EQ (shifted.getSample (ch, i + offset), reference.getSample (ch, i)) << i;
}

// At each other rate, a note at offset 0 must start within the converter delay. At 22050 Hz that
// bound is 2 + ceil(0.92) = 3 samples; at 96000 Hz it is 2 + 4 = 6. A note at offset 300 must
// start 300 ± 1 samples later.
TEST_P (AllBuses, NoteOffsetsLandOnTheirSampleAtOtherRates)
{
    setAlgorithm (0, "Digital+");
    settle();
    for (double rate : { 22050.0, 44100.0, 96000.0 })
    {
        int onsets[2] {};
        const int offsets[2] = { 0, 300 };
        for (int k = 0; k < 2; ++k)
        {
            BlockRunner runner (*plugin, rate, 128);
            const auto out = runner.run (4096, { { offsets[k], 36, 127 } });
            onsets[k] = firstNonZero (out, voiceChannel (edition(), 0));
        }
        ASSERT_GE (onsets[0], 0) << rate;
        // The converter delays by two internal samples; the first non-zero
        // host sample lies within that of the note's own position.
        EXPECT_LE (onsets[0], 2 + (int) std::ceil (rate / 48000.0 * 2.0)) << rate;
        EXPECT_NEAR (onsets[1] - onsets[0], 300, 1) << rate;
    }
}

// The demo pattern's times are turned into sample positions at 44.1 kHz and rendered in odd
// 333-sample blocks. On both sides, the main bus must equal half the sum of buses 1 to 6 to within
// 1e-6. A sum peak above 0.05 shows the check ran on real signal.
TEST_F (TwoModuleAllBuses, MainBusIsHalfTheSumOfTheVoiceBuses)
{
    BlockRunner runner (*plugin, 44100.0, 333);
    const auto notes = [] {
        std::vector<BlockRunner::Note> n;
        for (const auto& e : brevanto::host::demoPattern (1.0, 140.0))
            n.push_back ({ (juce::int64) (e.timeSeconds * 44100.0), e.note, e.velocity, e.noteOn, e.channel });
        return n;
    }();
    const auto out = runner.run (44100, notes);

    float largest = 0.0f;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            float sum = 0.0f;
            for (int bus = 1; bus <= 6; ++bus)
                sum += out.getSample (channelOf (bus, side), i);
            ASSERT_NEAR (out.getSample (side, i), 0.5f * sum, 1.0e-6f) << i;
            largest = std::max (largest, std::abs (sum));
        }
    EXPECT_GT (largest, 0.05f);
}

namespace
{
    // Ratio of the main bus to half the voice-bus sum where that is audible.
    std::vector<std::pair<int, float>> sendRatios (const juce::AudioBuffer<float>& out, int from, int to)
    {
        // Left side only. Samples where the bus sum is at or below 1e-3 are skipped, so the ratio
        // never divides by near-zero.
        std::vector<std::pair<int, float>> r;
        for (int i = from; i < to; ++i)
        {
            float sum = 0.0f;
            for (int bus = 1; bus <= 6; ++bus)
                sum += out.getSample (channelOf (bus), i);
            if (std::abs (sum) > 1.0e-3f)
                r.push_back ({ i - from, out.getSample (0, i) / (0.5f * sum) });
        }
        return r;
    }
} // namespace

// Turning the send off must ramp the main/bus ratio linearly to 0 over 336 samples, which is 7 ms
// at 48 kHz. At i = 0 the expected ratio is 1 - 1/336 ≈ 0.997, and from i = 335 it is 0. At least
// 500 audible samples must be checked.
TEST_F (TwoModuleAllBuses, SendToMainFadesOverSevenMilliseconds)
{
    BlockRunner runner (*plugin, 48000.0, 1024);
    runner.run (1024, { { 0, 36, 127 }, { 0, 39, 127 } });
    setRaw ("send_voices_to_main", 0.0f);
    const auto off = runner.run (1024);

    const auto ratios = sendRatios (off, 0, 1024);
    ASSERT_GT (ratios.size(), 500u);
    for (const auto& [i, ratio] : ratios)
    {
        const float expected = i < 336 ? 1.0f - (float) (i + 1) / 336.0f : 0.0f;
        ASSERT_NEAR (ratio, expected, 2.0e-4f) << "sample " << i;
    }
    // The voice buses keep their signal.
    EXPECT_GT (peak (off, channelOf (1), 400, 600), 1.0e-3f);

    setRaw ("send_voices_to_main", 1.0f);
    // New notes at the runner's current position keep the voice buses audible while the send ramps
    // back up as (i + 1)/336.
    const auto on = runner.run (1024, { { runner.position, 36, 127 }, { runner.position, 39, 127 } });
    for (const auto& [i, ratio] : sendRatios (on, 0, 1024))
    {
        const float expected = i < 336 ? (float) (i + 1) / 336.0f : 1.0f;
        ASSERT_NEAR (ratio, expected, 2.0e-4f) << "sample " << i;
    }
}

namespace
{
    // Renders two blocks with notes at the start; between them `change` runs.
    // Voice 1 sounds; with voice buses, so do two of its neighbours.
    juce::AudioBuffer<float> renderWithChange (const editions::Edition& edition, juce::AudioPluginInstance& plugin,
                                               const std::function<void()>& change)
    {
        // Both blocks are 1024 samples on one runner, so the change lands exactly at sample 1024
        // of the joined buffer.
        BlockRunner runner (plugin, 48000.0, 1024);
        std::vector<BlockRunner::Note> notes { { 0, edition.notes[0], 127 } };
        if (edition.hasVoiceBuses())
            notes.insert (notes.end(), { { 0, edition.notes[3], 127 }, { 0, edition.notes[1], 127 } });
        auto first = runner.run (1024, notes);
        change();
        auto second = runner.run (1024);
        juce::AudioBuffer<float> out (first.getNumChannels(), 2048);
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
        {
            out.copyFrom (ch, 0, first, ch, 0, 1024);
            out.copyFrom (ch, 1024, second, ch, 0, 1024);
        }
        return out;
    }

    // Checks out/reference sample by sample on a channel in the second block.
    void expectGainCurve (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& reference, int channel,
                          const std::function<float (int)>& expectedGain, const char* what)
    {
        // Compares the second block with the same block of an unchanged reference render, as a
        // per-sample gain. Samples where the reference is below 1e-3 are skipped, and more than
        // 300 must be checked. The first block must match bit for bit, proving the change did not
        // act early.
        int checked = 0;
        for (int i = 0; i < 1024; ++i)
        {
            const float ref = reference.getSample (channel, 1024 + i);
            if (std::abs (ref) < 1.0e-3f)
                continue;
            ASSERT_NEAR (out.getSample (channel, 1024 + i) / ref, expectedGain (i), 3.0e-4f) << what << " sample " << i;
            ++checked;
        }
        EXPECT_GT (checked, 300) << what;
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ (out.getSample (channel, i), reference.getSample (channel, i)) << what << ": first block must not change";
    }
} // namespace

// Volume 0.5 ramps over 336 samples; at i = 167 the gain is 1 - 0.5·168/336 = 0.75. Output gain 2
// ramps from 1 to 2 on the main and voice buses. Mute fades over 288 samples (6 ms) and then gives
// exact zeros. Another voice's bus must keep gain 1 in each case.
TEST_P (AllBuses, VolumeOutputGainAndMuteRamps)
{
    const auto& e = edition();
    const bool buses = e.hasVoiceBuses();
    const int voice1 = voiceChannel (e, 0);
    settle();
    const auto reference = renderWithChange (e, *plugin, [] {});

    {
        const auto out = renderWithChange (e, *plugin, [&] { setRaw (e.soundId (0, "volume"), 0.5f); });
        expectGainCurve (out, reference, voice1,
                         [] (int i) { return i < 336 ? 1.0f - 0.5f * (float) (i + 1) / 336.0f : 0.5f; }, "volume");
        if (buses)
            expectGainCurve (out, reference, channelOf (4), [] (int) { return 1.0f; }, "other voice");
        // Restores unity and settles, so the next section's render starts from the same gains as
        // the reference.
        setRaw (e.soundId (0, "volume"), 1.0f);
        settle();
    }
    {
        const auto out = renderWithChange (e, *plugin, [&] { setRaw (e.outputGainId(), 2.0f); });
        const std::vector<int> channels = buses ? std::vector<int> { 0, channelOf (1), channelOf (2, 1), channelOf (4) }
                                                : std::vector<int> { 0, 1 };
        for (int ch : channels)
            expectGainCurve (out, reference, ch,
                             [] (int i) { return i < 336 ? 1.0f + (float) (i + 1) / 336.0f : 2.0f; }, "output gain");
        setRaw (e.outputGainId(), 1.0f);
        settle();
    }
    {
        const auto out = renderWithChange (e, *plugin, [&] { setRaw (e.soundId (0, "mute"), 1.0f); });
        expectGainCurve (out, reference, voice1,
                         [] (int i) { return i < 288 ? 1.0f - (float) (i + 1) / 288.0f : 0.0f; }, "mute");
        for (int i = 288; i < 1024; ++i)
            ASSERT_EQ (out.getSample (voice1, 1024 + i), 0.0f) << i;
        if (buses)
            expectGainCurve (out, reference, channelOf (2), [] (int) { return 1.0f; }, "unmuted neighbour");
    }
}

// Every rate runs with every block size, including 1-sample blocks and blocks bigger than the note
// spacing. 0.3 s holds three notes, and the main bus peak must lie in (0.01, 1].
TEST_P (HostedPlugin, RatesAndBlockSizesRenderFiniteAudio)
{
    const auto& notes = edition().notes;
    for (double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (int block : { 1, 7, 64, 512, 4096 })
        {
            BlockRunner runner (*plugin, rate, block);
            const auto length = (juce::int64) (rate * 0.3);
            const auto out = runner.run (length, { { 0, notes[0], 127 }, { length / 3, notes[1], 90 },
                                                   { length / 2, notes.back(), 127 } });
            ASSERT_TRUE (allFinite (out)) << rate << " / " << block;
            EXPECT_GT (peak (out, 0), 0.01f) << rate << " / " << block;
            EXPECT_LE (peak (out, 0), 1.0f) << rate << " / " << block;
        }
}

// Each render loads a new plugin. Every block size must then give the 512-block result bit for bit
// on the main bus.
TEST_P (EveryEdition, BlockSizeDoesNotChangeTheAudioAt48k)
{
    // Fresh instances, so every render starts from the same history.
    std::vector<BlockRunner::Note> notes;
    const juce::int64 times[] = { 0, 1000, 3333, 5000, 7001, 9000 };
    const int velocities[] = { 127, 100, 80, 127, 127, 60 };
    for (size_t k = 0; k < 6; ++k)
        notes.push_back ({ times[k], edition().notes[k % edition().notes.size()], velocities[k] });
    const auto renderWith = [&] (int block) {
        auto plugin = loadBuiltPlugin (edition());
        BlockRunner runner (*plugin, 48000.0, block);
        return runner.run (12000, notes);
    };

    const auto reference = renderWith (512);
    EXPECT_GT (peak (reference, 0), 0.05f);
    for (int block : { 1, 7, 64, 4096 })
    {
        const auto out = renderWith (block);
        for (int i = 0; i < 12000; ++i)
            ASSERT_EQ (out.getSample (0, i), reference.getSample (0, i)) << "block " << block << " sample " << i;
    }
}

// Renders by hand, with a zero-length block before every 256-sample block. The result must equal a
// normal 256-block render bit for bit, so empty blocks may not advance time or state.
TEST_P (HostedPlugin, ZeroSampleBlocksChangeNothing)
{
    settle();
    juce::AudioBuffer<float> reference;
    {
        BlockRunner runner (*plugin, 48000.0, 256);
        reference = runner.run (2048, { { 0, 36, 127 } });
    }

    plugin->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> out (2, 2048), block (2, 256), empty (2, 0);
    juce::MidiBuffer midi, none;
    for (int b = 0; b < 8; ++b)
    {
        midi.clear();
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        plugin->processBlock (empty, none);
        block.setSize (2, 256, false, false, true);
        plugin->processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, b * 256, block, ch, 0, 256);
    }
    plugin->releaseResources();

    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (out.getSample (0, i), reference.getSample (0, i)) << i;
}

// Runs the AllBuses tests for every edition.
INSTANTIATE_FOR_EVERY_EDITION (AllBuses);
