// IAudioProcessor::process as hosts call it: empty and flush calls, odd block
// sizes, note events, parameter changes inside the block, bypass, process
// contexts and inactive buses without buffers.

#include "Vst3RawHost.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace vst3raw;

namespace
{
    // Each test gets a fresh instance whose processing is already started at 48000 Hz with blocks
    // of up to 512 samples.
    struct Vst3Processing : ::testing::Test
    {
        void SetUp() override
        {
            ASSERT_TRUE (instance.processor);
            ASSERT_TRUE (instance.controller);
            instance.start (48000.0, 512);
        }

        // Declared before the renderer, which is built from its processor; members are constructed
        // in this order.
        Instance instance { Connection::direct };
        Renderer renderer { *instance.processor, 512 };
    };
} // namespace

TEST_F (Vst3Processing, EmptyAndFlushCallsAreHarmless)
{
    // Parameters are looked up by title.
    const auto gain = instance.parameterId ("Output Gain");

    // How many output buses are passed, whether outputs points at buffers, and whether a parameter
    // change comes with the call.
    struct Case
    {
        const char* what;
        int numOutputs;
        bool buffers;
        bool changes;
    };
    const Case cases[] = {
        { "no samples, no buses, null buffers", 0, false, false },
        { "parameter flush: no samples, no buses, one change", 0, false, true },
        { "no samples, all buses with buffers", numOutputBuses(), true, false },
        { "no samples, main bus only", 1, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessData data;
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        // Every case passes 0 samples; only the buses, buffers and changes differ.
        data.numSamples = 0;
        data.numOutputs = c.numOutputs;
        data.outputs = c.buffers ? renderer.buses.data() : nullptr;
        // The buses are wired to the renderer's storage on every pass, whether or not outputs
        // points at them.
        for (int b = 0; b < numOutputBuses(); ++b)
        {
            renderer.pointers[(size_t) b] = { renderer.storage[(size_t) b][0].data(), renderer.storage[(size_t) b][1].data() };
            renderer.buses[(size_t) b].numChannels = 2;
            renderer.buses[(size_t) b].channelBuffers32 = renderer.pointers[(size_t) b].data();
        }
        ParameterChanges changes;
        if (c.changes)
            changes.add (gain, 0.5);
        data.inputParameterChanges = c.changes ? &changes : nullptr;
        EXPECT_EQ (instance.processor->process (data), kResultOk);
    }

    // Still plays afterwards.
    renderer.renderNotes (4096, 512, { 36 });
    EXPECT_GT (renderer.historyPeak (0), 0.0f);
    EXPECT_TRUE (renderer.historyFinite (0));
}

TEST_F (Vst3Processing, BlockSizesAndSampleAccurateNotes)
{
    // Each block size with the note on the first and on the last sample of the first block; for
    // block 1 both offsets are 0.
    for (const int block : { 1, 7, 64, 512 })
    {
        for (const int offset : { 0, block - 1 })
        {
            SCOPED_TRACE ("block " + std::to_string (block) + ", note at " + std::to_string (offset));
            // A fresh start, so nothing of the previous case still sounds.
            instance.stop();
            instance.start (48000.0, 512);

            EventList events;
            renderer.clearHistory();
            // 2400 samples rounded up to whole blocks: with block 7 that is 343 blocks, 2401
            // samples.
            for (int done = 0; done < 2400; done += block)
            {
                events.clear();
                if (done == 0)
                    events.addNoteOn (36, 1.0f, offset);
                ASSERT_EQ (renderer.process (block, &events), kResultOk);
                renderer.appendToHistory (block);
            }

            EXPECT_TRUE (renderer.historyFinite (0));
            EXPECT_GT (renderer.historyPeak (0), 0.0f);
            // Nothing before the note's sample offset.
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ (peak (renderer.history[(size_t) c].data(), offset), 0.0f);
        }
    }
}

TEST_F (Vst3Processing, EachDrumNoteSoundsOnTheMainBus)
{
    struct Case
    {
        int note;
        bool sounds;
    };
    // Notes 37, 60 and 127 must stay silent; the six drum notes below sound only if the bundle's
    // note list holds them.
    std::vector<Case> cases { { 37, false }, { 60, false }, { 127, false } };
    const auto& notes = bundleUnderTest().notes;
    for (int note : { 36, 38, 42, 35, 39, 46 })
        cases.push_back ({ note, std::find (notes.begin(), notes.end(), note) != notes.end() });

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("note " + std::to_string (c.note));
        instance.stop();
        instance.start (48000.0, 512);
        renderer.clearHistory();
        renderer.renderNotes (9600, 512, { c.note });
        EXPECT_TRUE (renderer.historyFinite (0));
        EXPECT_EQ (renderer.historyPeak (0) > 0.0f, c.sounds) << renderer.historyPeak (0);
        // Peaks must stay at or below 4.0.
        EXPECT_LE (renderer.historyPeak (0), 4.0f);
    }

    // Note-offs alone and events on channels other than the first.
    instance.stop();
    instance.start (48000.0, 512);
    renderer.clearHistory();
    EventList events;
    // A note-off with no note playing, then a note-on at offset 10 on channel index 9.
    events.addNoteOff (36, 0);
    events.addNoteOn (38, 1.0f, 10, 9);
    ASSERT_EQ (renderer.process (512, &events), kResultOk);
    renderer.appendToHistory (512);
    // Later blocks without events give the note-on time to sound.
    renderer.renderNotes (4096, 512, {});
    EXPECT_TRUE (renderer.historyFinite (0));
    EXPECT_GT (renderer.historyPeak (0), 0.0f) << "a note on MIDI channel 10 plays as well";
}

// A change of the output gain to 0 reaches the processor through the block's
// IParameterChanges (or a flush call before it), fades out without a jump and
// then gives exact silence.
TEST_F (Vst3Processing, ParameterChangesInsideProcess)
{
    const auto gain = instance.parameterId ("Output Gain");
    ASSERT_NE (gain, 0u);

    // The change of gain to 0 reaches the processor either in the block itself or in a call
    // without samples or buses just before a block that has no changes.
    for (const bool flush : { false, true })
    {
        SCOPED_TRACE (flush ? "flush before the block" : "inside the block");
        instance.stop();
        instance.start (48000.0, 512);
        ParameterChanges changes;
        changes.add (gain, 0.5); // unity
        ASSERT_EQ (renderer.process (512, nullptr, &changes), kResultOk);

        renderer.clearHistory();
        renderer.renderNotes (1024, 512, { 36 });
        ASSERT_GT (renderer.historyPeak (0), 0.0f);
        // The last sample of the first channel before the change, the level the ramp must start
        // from.
        const float lastBeforeChange = renderer.history[0].back();

        changes.clear();
        changes.add (gain, 0.0);
        if (flush)
        {
            ProcessData data;
            // A flush call: apart from the sample size and the changes, the ProcessData keeps its
            // default values.
            data.symbolicSampleSize = kSample32;
            data.inputParameterChanges = &changes;
            ASSERT_EQ (instance.processor->process (data), kResultOk);
        }
        ASSERT_EQ (renderer.process (512, nullptr, flush ? nullptr : &changes), kResultOk);
        // A ramp, not a jump: the first samples keep about the level they had.
        EXPECT_NEAR (renderer.channel (0, 0)[0], lastBeforeChange, 0.05f + 0.5f * std::abs (lastBeforeChange));
        // The first 16 samples are not all zero, so the gain does not drop to 0 at once.
        EXPECT_NE (peak (renderer.channel (0, 0), 16), 0.0f);
        EXPECT_TRUE (allFinite (renderer.channel (0, 0), 512));

        // The ramp ends within the first block; all eight following blocks are exactly zero on
        // both channels.
        for (int block = 0; block < 8; ++block)
        {
            ASSERT_EQ (renderer.process (512), kResultOk);
            EXPECT_EQ (peak (renderer.channel (0, 0), 512), 0.0f) << "block " << block;
            EXPECT_EQ (peak (renderer.channel (0, 1), 512), 0.0f) << "block " << block;
        }
    }

    // Several points in one queue: the last one counts.
    {
        instance.stop();
        instance.start (48000.0, 512);
        ParameterChanges changes;
        // Two points at offsets 0 and 100; the later 0.5 must win, so the note sounds.
        changes.add (gain, 0.0, 0);
        changes.add (gain, 0.5, 100);
        ASSERT_EQ (renderer.process (512, nullptr, &changes), kResultOk);
        renderer.clearHistory();
        renderer.renderNotes (4096, 512, { 36 });
        EXPECT_GT (renderer.historyPeak (0), 0.0f);
    }
}

TEST_F (Vst3Processing, BypassSilencesAndReturns)
{
    ParamID bypass = 0;
    int bypassCount = 0;
    for (const auto& info : instance.parameters())
    {
        if (info.flags & ParameterInfo::kIsBypass)
        {
            bypass = info.id;
            ++bypassCount;
        }
    }
    // Exactly one parameter carries the bypass flag.
    ASSERT_EQ (bypassCount, 1);

    // Bypass on first, then off; before each rendering 300 blocks of 512 samples let the previous
    // state fade out.
    for (const double value : { 1.0, 0.0 })
    {
        SCOPED_TRACE (value == 1.0 ? "bypassed" : "not bypassed");
        ParameterChanges changes;
        changes.add (bypass, value);
        ASSERT_EQ (renderer.process (512, nullptr, &changes), kResultOk);
        // Let the previous case fade out.
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (renderer.process (512), kResultOk);

        renderer.clearHistory();
        renderer.renderNotes (4096, 512, { 36, 38 });
        EXPECT_TRUE (renderer.historyFinite (0));
        // Sound is expected only when the bypass value is 0.
        EXPECT_EQ (renderer.historyPeak (0) > 0.0f, value == 0.0) << renderer.historyPeak (0);
    }
}

// Tempo-synced LFOs read the host's process context; odd contexts must not
// reach the audio as NaN.
TEST_F (Vst3Processing, ProcessContextsFromOddHosts)
{
    ParameterChanges changes;
    // Voice 1's LFO enabled, synced and at full depth, so its rate depends on the context's tempo.
    for (const char* title : { "Voice 1 LFO Enable", "Voice 1 LFO Sync", "Voice 1 LFO Depth" })
        changes.add (instance.parameterId (bundleUnderTest().moduleTitle + title), 1.0);
    ASSERT_EQ (renderer.process (512, nullptr, &changes), kResultOk);

    struct Case
    {
        const char* what;
        bool present;
        double tempo;
        uint32 state;
    };
    const auto playing = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
    const Case cases[] = {
        { "no context", false, 0.0, 0 },
        { "playing at 120", true, 120.0, playing },
        { "tempo 0", true, 0.0, playing },
        { "negative tempo", true, -60.0, playing },
        { "NaN tempo", true, std::numeric_limits<double>::quiet_NaN(), playing },
        { "huge tempo", true, 1.0e9, playing },
        { "tempo not valid", true, 0.0, ProcessContext::kPlaying },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Zero-initialized, so fields not set below are 0.
        ProcessContext context {};
        context.state = c.state;
        context.sampleRate = 48000.0;
        context.tempo = c.tempo;
        context.timeSigNumerator = 4;
        context.timeSigDenominator = 4;
        // The renderer keeps this pointer while rendering, so it must point at this pass's
        // context.
        renderer.data.processContext = c.present ? &context : nullptr;

        renderer.clearHistory();
        renderer.renderNotes (9600, 512, { 36 });
        EXPECT_TRUE (renderer.historyFinite (0));
        EXPECT_GT (renderer.historyPeak (0), 0.0f);
        EXPECT_LE (renderer.historyPeak (0), 4.0f);
        context.projectTimeSamples += 9600;
    }
    // Cleared because the pointer would refer to a context that no longer exists after the loop.
    renderer.data.processContext = nullptr;
}

TEST_F (Vst3Processing, InactiveBusesWithoutBuffers)
{
    // How many buses are passed, the channel count given for each inactive bus, and whether those
    // buses carry arrays of null channel pointers instead of null arrays.
    struct Case
    {
        const char* what;
        int numOutputs;
        int channelsOfInactive;
        bool nullEntries;
    };
    const Case cases[] = {
        { "null channel arrays, two channels each", numOutputBuses(), 2, false },
        { "null channel arrays, no channels", numOutputBuses(), 0, false },
        { "arrays of null channel pointers", numOutputBuses(), 2, true },
        { "only the main bus passed", 1, 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only bus 0 keeps real buffers; the settings stay on the renderer and each case
        // overwrites them.
        for (int b = 1; b < numOutputBuses(); ++b)
        {
            renderer.provided[(size_t) b] = false;
            renderer.channels[(size_t) b] = c.channelsOfInactive;
            renderer.nullEntries[(size_t) b] = c.nullEntries;
        }
        // With 1 only the main bus is passed at all.
        renderer.data.numOutputs = c.numOutputs;

        renderer.clearHistory();
        renderer.renderNotes (4096, 512, { 36, 42 });
        EXPECT_TRUE (renderer.historyFinite (0));
        EXPECT_GT (renderer.historyPeak (0), 0.0f);
    }
}

// The controller's text conversion can hand a host a NaN (see the controller
// tests), and hosts pass on what they get: whatever arrives in the block's
// parameter changes, the audio stays finite.
TEST_F (Vst3Processing, NonFiniteAndOutOfRangeParameterValuesKeepTheAudioFinite)
{
    const auto params = instance.parameters();
    // Not-a-number, both infinities, and two finite values outside the normalized range 0 to 1.
    const double values[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1.5, -0.5 };
    for (const double value : values)
    {
        SCOPED_TRACE (value);
        ParameterChanges changes;
        for (const auto& p : params)
            if (! (p.flags & ParameterInfo::kIsBypass))
                changes.add (p.id, value);
        ASSERT_EQ (renderer.process (512, nullptr, &changes), kResultOk);
        renderer.clearHistory();
        // Every note of the bundle plays, so each voice works with the odd values.
        renderer.renderNotes (9600, 512, bundleUnderTest().notes);
        EXPECT_TRUE (renderer.historyFinite (0));
    }
}

// Hosts must not send more samples than they announced in setupProcessing.
// One that does gets the block processed in pieces of the announced size:
// every bus sounds exactly as if the host had sent those pieces itself, the
// notes of later pieces at their own offsets, and the host's channel pointers
// are given back unchanged.
TEST (Vst3OverlongBlocks, ProcessedInPiecesOfTheAnnouncedSize)
{
    struct Case
    {
        // announced is the block size given to start; sent is the block size the host actually
        // passes.
        int announced, sent;
    };
    // For example 64 and 209: the reference host sends pieces of 64, 64, 64 and 17.
    const Case cases[] = { { 512, 1024 }, { 64, 3 * 64 + 17 }, { 256, 257 }, { 1, 5 } };

    // Absolute sample times of the notes: each drum note once.
    const std::pair<int, int> notes[] = { { 0, 36 }, { 3, 42 }, { 70, 38 }, { 300, 35 }, { 600, 39 }, { 1100, 46 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("announced " + std::to_string (c.announced) + ", sent " + std::to_string (c.sent));
        // At least four overlong blocks and at least 2400 samples.
        const int total = std::max (4 * c.sent, 2400);

        // Renders one block, starting where the last one ended.
        auto render = [&] (Renderer& renderer, int from, int length) {
            EventList events;
            // Notes whose absolute time falls in this block, at offsets relative to its start.
            for (const auto& [time, note] : notes)
                if (time >= from && time < from + length)
                    events.addNoteOn (note, 1.0f, time - from);
            EXPECT_EQ (renderer.process (length, &events), kResultOk);
            renderer.appendToHistory (length);
        };

        // One instance after the other: activation seeds the noise the
        // voices share across instances, so both play the same noise.
        auto play = [&] (bool inPieces) {
            Instance instance (Connection::none);
            // Buses from 1 on are activated, so every bus must match.
            for (int b = 1; b < numOutputBuses(); ++b)
                EXPECT_EQ (instance.component->activateBus (kAudio, kOutput, b, true), kResultTrue);
            instance.start (48000.0, c.announced);
            // Room for the larger of the two block sizes.
            Renderer host (*instance.processor, std::max (c.sent, c.announced));
            for (int done = 0; done < total; done += c.sent)
            {
                // The last block may be shorter than sent.
                const int length = std::min (c.sent, total - done);
                if (inPieces)
                {
                    for (int piece = 0; piece < length; piece += c.announced)
                        render (host, done + piece, std::min (c.announced, length - piece));
                    continue;
                }
                render (host, done, length);
                // After each overlong block, every channel pointer must again point at its own
                // storage.
                for (int b = 0; b < numOutputBuses(); ++b)
                    for (int ch = 0; ch < kMaxChannels; ++ch)
                        EXPECT_EQ (host.pointers[(size_t) b][(size_t) ch], host.storage[(size_t) b][(size_t) ch].data())
                            << "channel pointer " << ch << " of bus " << b << " was not given back";
            }
            instance.stop();
            // The history is returned before the instance goes out of scope.
            return host.history;
        };

        const auto expected = play (true);
        const auto got = play (false);

        for (int b = 0; b < numOutputBuses(); ++b)
        {
            SCOPED_TRACE ("bus " + std::to_string (b));
            for (int ch = 0; ch < kMaxChannels; ++ch)
            {
                // The history holds kMaxChannels channels per bus, bus by bus.
                const auto& want = expected[(size_t) (b * kMaxChannels + ch)];
                const auto& have = got[(size_t) (b * kMaxChannels + ch)];
                // Each channel must sound, so an all-zero match counts for nothing.
                EXPECT_GT (peak (want.data(), (int) want.size()), 0.0f);
                ASSERT_EQ (have.size(), want.size());
                // Stays at the size if the channels match; otherwise it holds the first sample
                // that differs, and the loop stops there.
                size_t firstDifference = want.size();
                for (size_t i = 0; i < want.size() && firstDifference == want.size(); ++i)
                    if (have[i] != want[i])
                        firstDifference = i;
                EXPECT_EQ (firstDifference, want.size()) << "channel " << ch << " differs from sample " << firstDifference;
            }
        }
    }
}

// A value that is not a number, or infinite, sent by the host becomes the
// parameter's default, whether it comes with a block or through the
// controller: the component's state then equals a fresh instance's, and the
// controller reports the default back.
TEST_F (Vst3Processing, NonFiniteValuesFromTheHostBecomeTheDefault)
{
    const auto params = instance.parameters();
    // The state of an instance that no value has reached, used as the defaults.
    const auto fresh = Instance (Connection::none).componentState();

    // One block in which every parameter but the bypass gets a value.
    auto processWith = [&] (auto valueFor) {
        ParameterChanges changes;
        for (const auto& p : params)
            if (! (p.flags & ParameterInfo::kIsBypass))
                changes.add (p.id, valueFor (p));
        return renderer.process (64, nullptr, &changes);
    };
    // The far end from each parameter's default, so the state is sure to change.
    auto away = [] (const ParameterInfo& p) { return p.defaultNormalizedValue < 0.5 ? 1.0 : 0.0; };

    for (const double value : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (value);
        {
            SCOPED_TRACE ("with a block");
            ASSERT_EQ (processWith (away), kResultOk);
            ASSERT_NE (instance.componentState(), fresh);

            ASSERT_EQ (processWith ([value] (const ParameterInfo&) { return value; }), kResultOk);
            // Each non-finite value puts every parameter back to its default, so the state matches
            // a fresh instance exactly.
            EXPECT_EQ (instance.componentState(), fresh);
        }
        {
            SCOPED_TRACE ("through the controller");
            for (const auto& p : params)
                if (! (p.flags & ParameterInfo::kIsBypass))
                    instance.controller->setParamNormalized (p.id, away (p));
            // Values set on the controller reach the component's state as well.
            ASSERT_NE (instance.componentState(), fresh);

            for (const auto& p : params)
            {
                if (p.flags & ParameterInfo::kIsBypass)
                    continue;
                instance.controller->setParamNormalized (p.id, value);
                // The controller must report exactly the default, not a value near it.
                EXPECT_EQ (instance.controller->getParamNormalized (p.id), p.defaultNormalizedValue) << toUtf8 (p.title);
            }
            EXPECT_EQ (instance.componentState(), fresh);
        }
    }
}
