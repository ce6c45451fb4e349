// The processor in-process: lifecycle, listeners, flags, the per-block order
// and what it publishes for the editor.

#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    struct Processor : ::testing::Test
    {
        BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };

        void set (const char* id, float raw) { setRawParameter (processor, id, raw); }

        // Renders n samples into a buffer with one channel for each output channel the processor
        // has, so every enabled bus is covered. Each (note, offset) pair becomes a note-on on MIDI
        // channel 10 at that sample offset, and all of them share one velocity. The buffer is
        // returned by value so that a test can compare two renders.
        juce::AudioBuffer<float> block (int n, const std::vector<std::pair<int, int>>& notes = {}, int velocity = 127)
        {
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), n);
            juce::MidiBuffer midi;
            for (const auto& [note, at] : notes)
                midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) velocity), at);
            processor.processBlock (buffer, midi);
            return buffer;
        }
    };
} // namespace

// A fresh processor reports a single program. setCurrentProgram and changeProgramName change
// nothing, so the program stays 0 and keeps the name "Default". Presets are reported separately:
// the processor starts on factory preset 0 with the Dark skin.
TEST_F (Processor, FixedAnswers)
{
    EXPECT_EQ (processor.getName(), "BrevantoX2");
    EXPECT_EQ (processor.getTailLengthSeconds(), 3.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "x");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getCurrentPresetName(), "Classic Advanced View");
    EXPECT_EQ (processor.getCurrentPresetKind(), "factory");
    EXPECT_EQ (processor.getCurrentFactoryPresetIndex(), 0);
    EXPECT_EQ (processor.getEditorSkin(), BrevantoSkin::Dark);
}

// Before prepareToPlay, processBlock must give silence on channel 0 and leave every module's
// trigger queue empty, even when the block carries two note-ons.
TEST_F (Processor, NothingSoundsOrQueuesBeforePrepare)
{
    const auto out = block (512, { { 36, 0 }, { 35, 10 } });
    EXPECT_EQ (out.getMagnitude (0, 512), 0.0f);
    for (int m = 0; m < processor.getNumModules(); ++m)
    {
        EXPECT_EQ (processor.getModule (m).getEngine().triggerQueueSize, 0u);
        EXPECT_FALSE (processor.getModule (m).isPrepared());
    }
    EXPECT_FALSE (processor.isPrepared());

    // The notes of the unprepared block are gone, not played later.
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (block (512).getMagnitude (0, 512), 0.0f);
    for (const auto& count : processor.voiceTriggerCountSnapshot)
        EXPECT_EQ (count.load(), 0u);
}

// Sound and algorithm parameters must mark the patches dirty. Mix, mute, LFO, envelope and global
// parameters must not.
TEST_F (Processor, OnlyTheSoundAndAlgorithmParametersMarkPatchesDirty)
{
    processor.prepareToPlay (48000.0, 512);
    ASSERT_FALSE (processor.arePatchesDirty());

    struct Case { const char* id; float value; bool dirty; };
    const Case cases[] = {
        { "m1_voice1_tone", 0.3f, true }, { "m2_voice3_algorithm", 5.0f, true },
        { "m1_voice2_analog_modes", 0.9f, true }, { "m2_voice3_digitalplus_grit", 0.1f, true },
        { "m1_voice1_volume", 0.5f, false }, { "m2_voice2_mute", 1.0f, false },
        { "m1_voice1_lfo_rate", 5.0f, false }, { "voice4_env_decay", 800.0f, false },
        { "brevantox2_global_output_gain", 0.5f, false }, { "send_voices_to_main", 0.0f, false },
    };
    // Each case starts with the flag clear, because the 16-sample block before it takes the flag.
    // A mark left by one case therefore cannot make the next case pass.
    for (const auto& c : cases)
    {
        block (16); // takes the flag
        ASSERT_FALSE (processor.arePatchesDirty());
        set (c.id, c.value);
        EXPECT_EQ (processor.arePatchesDirty(), c.dirty) << c.id;
    }
}

TEST_F (Processor, PrepareSetsModulatorsAndRampsFromTheRate)
{
    // An LFO that has run and restarted (drawing a held value) on the last
    // voice, and an envelope in its attack on the first.
    set ("m2_voice3_lfo_enable", 1.0f);
    set ("m2_voice3_lfo_depth", 0.5f);
    set ("m2_voice3_lfo_reset", 1.0f);
    set ("voice1_mod_type", 1.0f);
    set ("voice1_env_depth", 0.5f);
    set ("voice1_env_attack", 400.0f);

    struct Case { double rate; double modulatorRate; };
    // A rate of 0 must give the modulators 48 kHz, and any other rate is passed through unchanged.
    // Each round first prepares at 44.1 kHz and plays two notes, so the state that the second
    // prepare must reset is not the initial state.
    for (const auto& c : { Case { 0.0, 48000.0 }, Case { 44100.0, 44100.0 }, Case { 96000.0, 96000.0 } })
    {
        processor.prepareToPlay (44100.0, 512);
        block (512, { { 46, 0 }, { 36, 0 } });
        const auto& lastModule = processor.getModule (processor.getNumModules() - 1);
        ASSERT_GT (lastModule.lfo (2).phase, 0.0);
        ASSERT_TRUE (lastModule.lfo (2).active);
        ASSERT_EQ (processor.getModule (0).envelope (0).stage, 1);
        const auto randomState = lastModule.lfo (2).randomState;
        // After the LFO has restarted, its random state must differ from a default-constructed
        // LFO's. This proves that a value was drawn before the state is checked to survive.
        ASSERT_NE (randomState, brevanto::zentradrums::BrevantoVoiceLfo().randomState);

        // The second prepare must reset phase, rate, activity and envelope stage on all three
        // voices of every module, and it must keep the random state.
        processor.prepareToPlay (c.rate, 512);
        for (int m = 0; m < processor.getNumModules(); ++m)
            for (int v = 0; v < 3; ++v)
            {
                const auto& lfo = processor.getModule (m).lfo (v);
                EXPECT_EQ (lfo.sampleRate, c.modulatorRate);
                EXPECT_EQ (lfo.phase, 0.0);
                EXPECT_EQ (lfo.rate, 1.0f);
                EXPECT_FALSE (lfo.active);
                const auto& env = processor.getModule (m).envelope (v);
                EXPECT_EQ (env.sampleRate, c.modulatorRate);
                EXPECT_EQ (env.stage, 0);
                EXPECT_FALSE (processor.getModule (m).isModulationActive());
            }
        EXPECT_EQ (lastModule.lfo (2).randomState, randomState) << "the random state survives preparation";
        EXPECT_TRUE (processor.isPrepared());
    }
}

TEST_F (Processor, RateZeroGivesGainChangesWithoutARamp)
{
    // A rate of 0 counts as 48 kHz for the engine, but the gain ramps get no
    // length: a new output gain applies from the first sample.
    processor.prepareToPlay (0.0, 512);
    // Both runs go through the same prepare and the same one-sample block. The only difference
    // between them is therefore the gain set before the second 64-sample render.
    block (1);
    const auto reference = block (64, { { 36, 0 } });

    processor.prepareToPlay (0.0, 512);
    block (1);
    set ("brevantox2_global_output_gain", 0.5f);
    const auto halved = block (64, { { 36, 0 } });

    ASSERT_GT (reference.getMagnitude (0, 0, 64), 0.0f);
    // Every sample must be half the reference within 1e-6. With no ramp, even the first samples of
    // the block carry the full new gain.
    for (int i = 0; i < 64; ++i)
        ASSERT_NEAR (halved.getSample (0, i), 0.5f * reference.getSample (0, i), 1.0e-6f) << i;
}

// Two requests count as one. The next block clears both the transition flag and the dirty flag and
// starts the crossfade on every voice. After a 10-sample block the counter must read 128 - 10 =
// 118.
TEST_F (Processor, PresetTransitionCrossfadesEveryVoiceOnce)
{
    processor.prepareToPlay (48000.0, 512);
    block (512, { { 36, 0 }, { 38, 0 }, { 42, 0 }, { 35, 0 }, { 39, 0 }, { 46, 0 } });
    processor.requestPresetTransition();
    processor.requestPresetTransition();
    EXPECT_TRUE (processor.isPresetTransitionRequested());
    EXPECT_TRUE (processor.arePatchesDirty());
    block (10);
    EXPECT_FALSE (processor.isPresetTransitionRequested());
    EXPECT_FALSE (processor.arePatchesDirty());
    for (int m = 0; m < processor.getNumModules(); ++m)
        for (const auto& voice : processor.getModule (m).getEngine().voices)
            EXPECT_EQ (voice.getCrossfadeCounter(), 128 - 10);
}

TEST_F (Processor, NotesTriggerTheirVoiceAndPublishCounts)
{
    processor.prepareToPlay (48000.0, 512);
    // The snapshots are indexed by module * 3 + voice. Note 36 lands in slot 0 (module 0, voice 0)
    // and note 46 in slot 5 (module 1, voice 2). Note 37 must trigger nothing. The envelope stages
    // checked below match these two slots.
    block (512, { { 36, 5 }, { 46, 7 }, { 37, 9 } }, 64);
    EXPECT_EQ (processor.voiceTriggerCountSnapshot[0].load(), 1u);
    EXPECT_EQ (processor.voiceTriggerCountSnapshot[5].load(), 1u);
    for (int k : { 1, 2, 3, 4 })
        EXPECT_EQ (processor.voiceTriggerCountSnapshot[(size_t) k].load(), 0u) << k;
    EXPECT_GT (processor.voiceLevelSnapshot[0].load(), 0.0f);
    EXPECT_GT (processor.voiceLevelSnapshot[5].load(), 0.0f);
    EXPECT_EQ (processor.voiceLevelSnapshot[1].load(), 0.0f);
    EXPECT_EQ (processor.getModule (0).envelope (0).stage, 1);
    EXPECT_EQ (processor.getModule (1).envelope (2).stage, 1);
    EXPECT_EQ (processor.getModule (0).envelope (1).stage, 0);

    // The default algorithms are 1 on slot 0 and 8 on slot 3. Setting m2_voice1 (slot 3 = 1 * 3 +
    // 0) to 13 must be published after an 8-sample block and must switch that engine voice to
    // Ride.
    EXPECT_EQ (processor.voiceAlgorithmSnapshot[0].load(), 1);
    EXPECT_EQ (processor.voiceAlgorithmSnapshot[3].load(), 8);
    set ("m2_voice1_algorithm", 13.0f);
    block (8);
    EXPECT_EQ (processor.voiceAlgorithmSnapshot[3].load(), 13);
    EXPECT_EQ (processor.getModule (1).getEngine().voices[0].getType(), brevanto::zentradrums::Ride);

    // A zero-length block publishes zero levels.
    block (0);
    for (const auto& level : processor.voiceLevelSnapshot)
        EXPECT_EQ (level.load(), 0.0f);
}

// A NaN is stored straight into every raw parameter value, which bypasses the parameters' own
// range handling. The output must still be finite, and each value must be read as its default.
TEST_F (Processor, NonFiniteParametersNeverReachTheEngine)
{
    processor.prepareToPlay (44100.0, 256);
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            processor.apvts.getRawParameterValue (ranged->paramID)->store (std::numeric_limits<float>::quiet_NaN());
    // The listener is called directly with an empty identifier, so the processor takes up the NaN
    // values without a real parameter change.
    processor.parameterChanged ("", 0.0f);

    const auto out = block (256, { { 36, 0 }, { 38, 3 }, { 35, 9 } });
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i)));
    // Every value reads as its default: algorithms 1 and 8, full volume.
    EXPECT_EQ (processor.voiceAlgorithmSnapshot[0].load(), 1);
    EXPECT_EQ (processor.voiceAlgorithmSnapshot[4].load(), 8);
    EXPECT_EQ (processor.getModule (0).getEngine().volumeRamps[0].getTargetValue(), 1.0f);
    EXPECT_GT (out.getMagnitude (0, 0, 256), 0.0f);
}

// The main bus may be mono or stereo but not disabled. Buses 1 to 6 must all be stereo, giving
// seven output buses in total. Adding any input bus makes the layout unsupported.
TEST_F (Processor, BusLayoutRules)
{
    auto layout = processor.getBusesLayout();
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::disabled();
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (1) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));
    for (int i = 1; i < 7; ++i)
        layout.outputBuses.getReference (i) = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout));
}
