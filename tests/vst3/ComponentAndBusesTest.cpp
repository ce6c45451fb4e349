// The component half as a host sets it up: bus counts and infos, bus
// activation, speaker arrangements and processing setups.

#include "Vst3RawHost.h"

#include <cmath>

using namespace vst3raw;

namespace
{
    // Indexes the bundle's output bus names with an unchecked cast to size_t, so callers must pass
    // 0..numOutputBuses()-1. The result is used both as the expected bus name and to label
    // failures.
    const std::string& outputBusName (int bus) { return bundleUnderTest().outputBuses[(size_t) bus]; }

    // Asks the plug-in for each output bus's arrangement in index order, so result[i] belongs to
    // bus i. A failed query is recorded as a test failure but still appends 0, so the vector
    // length always equals numOutputBuses().
    std::vector<SpeakerArrangement> currentArrangements (IAudioProcessor& processor)
    {
        std::vector<SpeakerArrangement> result;
        for (int32 i = 0; i < numOutputBuses(); ++i)
        {
            SpeakerArrangement arr = 0;
            EXPECT_EQ (processor.getBusArrangement (kOutput, i, arr), kResultTrue) << "bus " << i;
            result.push_back (arr);
        }
        return result;
    }
} // namespace

// Checks the layout a host reads first: no audio inputs, numOutputBuses() stereo outputs, one
// event input and no event outputs.
TEST (Vst3Component, BusCountsAndInfos)
{
    Instance instance (Connection::none);
    auto& component = *instance.component;

    EXPECT_EQ (component.getBusCount (kAudio, kInput), 0);
    EXPECT_EQ (component.getBusCount (kAudio, kOutput), numOutputBuses());
    EXPECT_EQ (component.getBusCount (kEvent, kInput), 1);
    EXPECT_EQ (component.getBusCount (kEvent, kOutput), 0);

    for (int32 i = 0; i < numOutputBuses(); ++i)
    {
        SCOPED_TRACE (outputBusName (i));
        BusInfo info {};
        ASSERT_EQ (component.getBusInfo (kAudio, kOutput, i, info), kResultTrue);
        EXPECT_EQ (info.mediaType, kAudio);
        EXPECT_EQ (info.direction, kOutput);
        EXPECT_EQ (toUtf8 (info.name), outputBusName (i));
        EXPECT_EQ (info.channelCount, 2);
        // Only bus 0 may carry kDefaultActive. For bus 3, a flag word without it gives false ==
        // false and passes.
        EXPECT_EQ ((info.flags & BusInfo::kDefaultActive) != 0, i == 0);
        // The control-voltage bit must be clear on every output; the mask is compared as unsigned,
        // hence 0u.
        EXPECT_EQ (info.flags & BusInfo::kIsControlVoltage, 0u);
    }

    BusInfo main {};
    ASSERT_EQ (component.getBusInfo (kAudio, kOutput, 0, main), kResultTrue);
    EXPECT_EQ (main.busType, kMain);

    BusInfo events {};
    ASSERT_EQ (component.getBusInfo (kEvent, kInput, 0, events), kResultTrue);
    EXPECT_EQ (events.mediaType, kEvent);
    EXPECT_EQ (events.direction, kInput);
    EXPECT_EQ (events.busType, kMain);
    // Only a lower bound is checked, so any positive event channel count passes.
    EXPECT_GE (events.channelCount, 1);
    EXPECT_FALSE (toUtf8 (events.name).empty());

    // Indices that do not exist are refused.
    BusInfo none {};
    // numOutputBuses() is one past the last valid index and -1 probes the negative side. The last
    // three ask for kinds whose count is 0, or for index 1 of the single event input.
    EXPECT_NE (component.getBusInfo (kAudio, kOutput, numOutputBuses(), none), kResultTrue);
    EXPECT_NE (component.getBusInfo (kAudio, kOutput, -1, none), kResultTrue);
    EXPECT_NE (component.getBusInfo (kAudio, kInput, 0, none), kResultTrue);
    EXPECT_NE (component.getBusInfo (kEvent, kOutput, 0, none), kResultTrue);
    EXPECT_NE (component.getBusInfo (kEvent, kInput, 1, none), kResultTrue);
}

// Only the first output is the main bus; the per-voice outputs are auxiliary.
// Hosts that enable every main bus by default (validators among them) would
// otherwise switch on all seven stereo outputs of a fresh instance.
// An instrument's outputs are all reported as main buses (so multi-output
// hosts offer them as instrument channels); only the first is active by
// default.
TEST (Vst3Component, VoiceOutputsAreInstrumentOutputsOffByDefault)
{
    Instance instance (Connection::none);
    for (int32 i = 0; i < numOutputBuses(); ++i)
    {
        BusInfo info {};
        ASSERT_EQ (instance.component->getBusInfo (kAudio, kOutput, i, info), kResultTrue);
        EXPECT_EQ (info.busType, kMain) << outputBusName (i);
        EXPECT_EQ ((info.flags & BusInfo::kDefaultActive) != 0, i == 0) << outputBusName (i);
    }
}

TEST (Vst3Component, ActivationAndBusSwitching)
{
    Instance instance (Connection::none);
    auto& component = *instance.component;
    auto& processor = *instance.processor;

    // Every output bus can be switched while inactive; wrong ones are refused.
    for (int32 i = 0; i < numOutputBuses(); ++i)
        EXPECT_EQ (component.activateBus (kAudio, kOutput, i, true), kResultTrue) << outputBusName (i);
    // The event input is switchable while inactive too.
    EXPECT_EQ (component.activateBus (kEvent, kInput, 0, true), kResultTrue);
    EXPECT_NE (component.activateBus (kAudio, kOutput, numOutputBuses(), true), kResultTrue);
    EXPECT_NE (component.activateBus (kAudio, kInput, 0, true), kResultTrue);
    EXPECT_NE (component.activateBus (kEvent, kOutput, 0, true), kResultTrue);

    // setActive on and off repeatedly, with another setup each time and the
    // voice buses switched off and on again in between. Switched-off buses
    // get no buffers, as hosts do.
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    // Round 1 turns the voice buses off and round 2 turns them back on. Each switch happens
    // between setActive(false) and the next setupProcessing.
    const bool voiceBusesOn[] = { true, false, true };
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        // Bus 0 keeps the state set above; only buses 1 and up follow the round's flag.
        for (int32 i = 1; i < numOutputBuses(); ++i)
            ASSERT_EQ (component.activateBus (kAudio, kOutput, i, voiceBusesOn[round]), kResultTrue);
        // Fields in order: process mode, sample size, a maximum block of 256, and this round's
        // sample rate.
        ProcessSetup setup { kRealtime, kSample32, 256, rates[round] };
        ASSERT_EQ (processor.setupProcessing (setup), kResultOk);
        ASSERT_EQ (component.setActive (true), kResultOk);

        // The renderer gets the same 256-sample maximum that the setup announced.
        Renderer renderer (processor, 256);
        // Keeps the renderer's per-bus buffer choice in step with the activation made for this
        // round.
        for (int32 i = 1; i < numOutputBuses(); ++i)
            renderer.provided[(size_t) i] = voiceBusesOn[round];
        // Renders 4096 samples in 256-sample blocks, playing note 36 and the last note the bundle
        // lists.
        renderer.renderNotes (4096, 256, { 36, bundleUnderTest().notes.back() });
        EXPECT_GT (renderer.historyPeak (0), 0.0f);
        EXPECT_TRUE (renderer.historyFinite (0));
        // The per-bus expectations assume the seven-bus layout. With other counts, or with the
        // voice buses off, only bus 0 is judged.
        if (voiceBusesOn[round] && numOutputBuses() == 7)
        {
            // Note 46 plays M2 Voice 3 (bus 6); nothing plays M1 Voice 2 (bus 2).
            EXPECT_GT (renderer.historyPeak (6), 0.0f);
            EXPECT_TRUE (renderer.historyFinite (6));
            EXPECT_EQ (renderer.historyPeak (2), 0.0f);
            EXPECT_TRUE (renderer.historyFinite (2));
        }

        // Deactivating at the end of each round means the next round's activateBus and
        // setupProcessing run while the instance is inactive.
        ASSERT_EQ (component.setActive (false), kResultOk);
    }

    // setActive(false) twice in a row is harmless.
    EXPECT_EQ (component.setActive (false), kResultOk);
}

TEST (Vst3Component, EventBusSwitchesNotesOnAndOff)
{
    Instance instance (Connection::none);
    auto& component = *instance.component;
    ProcessSetup setup { kRealtime, kSample32, 512, 48000.0 };
    ASSERT_EQ (instance.processor->setupProcessing (setup), kResultOk);
    // Bus 0 is activated explicitly, so silence in the off round can only come from the event bus.
    ASSERT_EQ (component.activateBus (kAudio, kOutput, 0, true), kResultTrue);
    Renderer renderer (*instance.processor);

    // The off round runs first, so the on round also shows that notes come back after the event
    // bus was off.
    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on ? "event bus on" : "event bus off");
        ASSERT_EQ (component.activateBus (kEvent, kInput, 0, on), kResultTrue);
        ASSERT_EQ (component.setActive (true), kResultOk);
        // Clearing before each round makes each peak judge only its own round.
        renderer.clearHistory();
        renderer.renderNotes (4096, 512, { 36 });
        // With the event bus off, the note must give exact silence (peak 0); with it on, the peak
        // must be positive.
        EXPECT_EQ (renderer.historyPeak (0) > 0.0f, on);
        EXPECT_TRUE (renderer.historyFinite (0));
        ASSERT_EQ (component.setActive (false), kResultOk);
    }
}

TEST (Vst3Component, SpeakerArrangements)
{
    using namespace SpeakerArr;
    // The baseline layout has every output bus in stereo; each case changes at most one entry of
    // it.
    const std::vector<SpeakerArrangement> allStereo ((size_t) numOutputBuses(), kStereo);
    const bool voiceBuses = numOutputBuses() > 1;

    // With either, the result code is not judged, only the arrangement reported afterwards.
    enum Answer { accept, refuse, either };
    struct Case
    {
        const char* what;
        std::vector<SpeakerArrangement> inputs, outputs;
        Answer answer;
        SpeakerArrangement mainAfter; // what the main bus reports afterwards
    };
    // Returns a copy of allStereo with one bus replaced. For example, with (0, kMono) gives mono
    // on bus 0 and stereo everywhere else.
    auto with = [&] (int bus, SpeakerArrangement arr) {
        auto v = allStereo;
        v[(size_t) bus] = arr;
        return v;
    };
    // Refused cases expect kStereo afterwards, so a refusal must leave the main bus at its earlier
    // arrangement.
    std::vector<Case> cases {
        { "all stereo", {}, with (0, kStereo), accept, kStereo },
        { "mono main", {}, with (0, kMono), accept, kMono },
        { "main only, stereo", {}, { kStereo }, accept, kStereo },
        { "main only, mono", {}, { kMono }, accept, kMono },
        { "5.1 main", {}, with (0, k51), refuse, kStereo },
        { "quad main", {}, with (0, k40Music), refuse, kStereo },
        // Buses that do not exist: whatever the answer, nothing may change.
        { "an input the plug-in does not have", { kStereo }, with (0, kStereo), either, kStereo },
        { "one output more than the plug-in has", {}, [&] { auto v = with (0, kMono); v.push_back (kStereo); return v; }(), either, kStereo },
    };
    // The voice cases use bus indices 3 and 6, so they are added only when voice buses exist.
    if (voiceBuses)
    {
        cases.push_back ({ "mono voice output", {}, with (3, kMono), refuse, kStereo });
        cases.push_back ({ "quad voice output", {}, with (6, k40Music), refuse, kStereo });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case uses a fresh instance, so one case's settled arrangement cannot carry into the
        // next.
        Instance instance (Connection::none);
        auto& processor = *instance.processor;

        // The cases are copied because setBusArrangements takes non-const pointers.
        auto inputs = c.inputs;
        auto outputs = c.outputs;
        const auto result = processor.setBusArrangements (inputs.data(), (int32) inputs.size(),
                                                          outputs.data(), (int32) outputs.size());
        if (c.answer != either)
            EXPECT_EQ (result == kResultTrue, c.answer == accept) << result;

        // The plug-in reports what it settled on ...
        auto settled = currentArrangements (processor);
        // Whatever was asked, voice buses must still report stereo and bus 0 must report
        // mainAfter.
        EXPECT_EQ (settled[0], c.mainAfter);
        for (int32 i = 1; i < numOutputBuses(); ++i)
            EXPECT_EQ (settled[(size_t) i], kStereo) << outputBusName (i);
        // An accepted request must be reflected bus by bus. The loop covers only the buses in the
        // request; for the "main only" cases that is bus 0 alone.
        if (c.answer == accept)
            for (size_t i = 0; i < outputs.size(); ++i)
                EXPECT_EQ (settled[i], outputs[i]) << "accepted but reports another arrangement on bus " << i;

        // ... and a host that then asks for exactly that must get it.
        EXPECT_EQ (processor.setBusArrangements (nullptr, 0, settled.data(), (int32) settled.size()), kResultTrue);

        // The settled layout renders.
        instance.start();
        Renderer renderer (processor);
        // Bus 0 is rendered with as many channels as the settled arrangement has: 1 for kMono, 2
        // for kStereo.
        renderer.channels[0] = SpeakerArr::getChannelCount (settled[0]);
        renderer.renderNotes (4096, 512, { 36 });
        EXPECT_GT (renderer.historyPeak (0), 0.0f);
        EXPECT_TRUE (renderer.historyFinite (0));
    }
}

TEST (Vst3Component, SetupProcessingAcrossRatesAndBlockSizes)
{
    Instance instance (Connection::none);
    auto& processor = *instance.processor;

    EXPECT_EQ (processor.canProcessSampleSize (kSample32), kResultTrue);
    // Double precision is optional; if refused, a setup asking for it must be refused too.
    if (processor.canProcessSampleSize (kSample64) != kResultTrue)
    {
        ProcessSetup setup64 { kRealtime, kSample64, 512, 48000.0 };
        EXPECT_NE (processor.setupProcessing (setup64), kResultOk);
    }

    struct Case
    {
        double rate;
        int maxBlock, block;
        int32 mode;
    };
    // The cases include a one-sample block, blocks of 7 under a 1024 maximum, and the offline and
    // prefetch modes alongside realtime.
    const Case cases[] = {
        { 44100.0, 512, 512, kRealtime }, { 48000.0, 64, 64, kRealtime },  { 96000.0, 4096, 4096, kRealtime },
        { 48000.0, 1, 1, kRealtime },     { 44100.0, 1024, 7, kRealtime }, { 96000.0, 480, 480, kOffline },
        { 48000.0, 8192, 8192, kPrefetch },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, max " + std::to_string (c.maxBlock) + ", block " + std::to_string (c.block));
        ProcessSetup setup { c.mode, kSample32, c.maxBlock, c.rate };
        ASSERT_EQ (processor.setupProcessing (setup), kResultOk);
        // Bus 0 is activated again in every iteration before setActive(true).
        ASSERT_EQ (instance.component->activateBus (kAudio, kOutput, 0, true), kResultTrue);
        ASSERT_EQ (instance.component->setActive (true), kResultOk);

        EXPECT_EQ (processor.getLatencySamples(), 0u);
        // The tail is three seconds at the current rate, rounded: 132300 samples at 44100 Hz,
        // 288000 at 96000 Hz.
        EXPECT_EQ (processor.getTailSamples(), (uint32) std::lround (3.0 * c.rate)) << "three seconds of tail";

        Renderer renderer (processor, c.maxBlock);
        // The process data carries the same mode that the setup announced.
        renderer.data.processMode = c.mode;
        // Renders a twentieth of a second, e.g. 2205 samples at 44100 Hz, which in blocks of 7 is
        // 315 process calls.
        renderer.renderNotes ((int) (c.rate * 0.05), c.block, { 36, 38 });
        EXPECT_GT (renderer.historyPeak (0), 0.0f);
        EXPECT_TRUE (renderer.historyFinite (0));
        // The 4.0 ceiling catches runaway output without requiring a particular level.
        EXPECT_LE (renderer.historyPeak (0), 4.0f);

        // Deactivating keeps the next case's setupProcessing in the inactive state.
        ASSERT_EQ (instance.component->setActive (false), kResultOk);
    }
}
