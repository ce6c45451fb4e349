// A preset, a preset file or a host state changes many parameters one by one;
// the audio thread must never render a block from a half-written change. A
// processor listener renders a block in the middle of the writes, as an audio
// thread running at that moment would: that block must sound exactly as if
// nothing had started, and the whole change must arrive in the next block
// together with the crossfade, leaving the same parameters as an undisturbed
// change.

#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace presettest;

namespace
{
    constexpr int kBlock = 64;

    // Calls back at the n-th parameter change the host is told about.
    struct AtChange : juce::AudioProcessorListener
    {
        int target = 0;
        int seen = 0;
        std::function<void()> action;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            if (++seen == target && action)
                action();
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    struct Playback
    {
        BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
        std::vector<juce::AudioBuffer<float>> blocks;
        // Whether the patches were still marked for re-reading after the
        // block in the middle of the writes (which must not take the mark).
        bool dirtyAfterBlockAtChange = false;

        Playback()
        {
            auto layout = processor.getBusesLayout();
            for (auto& bus : layout.outputBuses)
                bus = juce::AudioChannelSet::stereo();
            processor.setBusesLayout (layout);
            processor.prepareToPlay (48000.0, kBlock);
            processor.applyFactoryPreset (9);
        }

        void block (bool notes = false)
        {
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), kBlock);
            juce::MidiBuffer midi;
            if (notes)
                for (int note : { 35, 36, 38, 39, 42, 46 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 3);
            processor.processBlock (buffer, midi);
            blocks.push_back (buffer);
        }

        // Blocks 0 and 1 with the sound sounding, the operation, then block 3.
        void play (const std::function<void (BrevantoAudioProcessor&)>& operation, int blockAtChange)
        {
            block (true);
            block();
            AtChange hook;
            hook.target = blockAtChange;
            hook.action = [this] {
                block();
                dirtyAfterBlockAtChange = processor.arePatchesDirty();
            };
            processor.addListener (&hook);
            operation (processor);
            processor.removeListener (&hook);
            if (blockAtChange == 0)
                block();
            block();
        }
    };

    bool same (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;
        return true;
    }

    // Number of parameter changes an operation makes.
    int changesOf (const std::function<void (BrevantoAudioProcessor&)>& operation)
    {
        Playback run;
        AtChange counter;
        run.processor.addListener (&counter);
        operation (run.processor);
        run.processor.removeListener (&counter);
        return counter.seen;
    }
} // namespace

TEST (PresetChange, ABlockDuringTheWritesHearsNoneOfThem)
{
    // The other sound, as a preset file and as a host state.
    juce::File presetFile;
    juce::MemoryBlock state;
    {
        BrevantoAudioProcessor other { brevanto::brevantoX2Edition() };
        other.applyFactoryPreset (4);
        other.setParameterFromPreset ("m2_voice2_lfo_enable", 1.0f);
        other.setParameterFromPreset ("m2_voice2_lfo_depth", 0.7f);
        juce::String name, error;
        ASSERT_TRUE (other.saveUserPreset ("Other", name, error)) << error;
        presetFile = other.getUserPresetDirectory().getChildFile (name + other.getEdition().presetExtension);
        other.getStateInformation (state);
    }

    struct Operation
    {
        const char* what;
        std::function<void (BrevantoAudioProcessor&)> apply;
    };
    const Operation operations[] = {
        { "factory preset", [] (BrevantoAudioProcessor& p) { p.applyFactoryPreset (4); } },
        { "user preset file", [&] (BrevantoAudioProcessor& p) { juce::String e; ASSERT_TRUE (p.loadUserPreset (presetFile, e)); } },
        { "host state", [&] (BrevantoAudioProcessor& p) { p.setStateInformation (state.getData(), (int) state.getSize()); } },
    };

    for (const auto& op : operations)
    {
        SCOPED_TRACE (op.what);
        const int changes = changesOf (op.apply);
        ASSERT_GT (changes, 20);

        // The operation between blocks 1 and 2, undisturbed.
        Playback undisturbed;
        undisturbed.play (op.apply, 0);
        // Nothing at all.
        Playback untouched;
        untouched.play ([] (BrevantoAudioProcessor&) {}, 0);
        ASSERT_FALSE (same (undisturbed.blocks[2], untouched.blocks[2])) << "the operation changes the sound";

        for (int at : { 1, 2, changes / 2, changes - 1, changes })
        {
            SCOPED_TRACE ("block after change " + std::to_string (at) + " of " + std::to_string (changes));
            Playback interrupted;
            interrupted.play (op.apply, at);
            ASSERT_EQ (interrupted.blocks.size(), 4u);

            EXPECT_TRUE (same (interrupted.blocks[2], untouched.blocks[2])) << "a half-written change was heard";
            EXPECT_TRUE (interrupted.dirtyAfterBlockAtChange) << "the block that kept the old values took the mark";
            EXPECT_EQ (snapshot (interrupted.processor), snapshot (undisturbed.processor));

            // The change arrives whole in the next block, with the crossfade.
            EXPECT_FALSE (same (interrupted.blocks[3], untouched.blocks[3]));
            EXPECT_FALSE (interrupted.processor.isPresetTransitionRequested());
            for (int m = 0; m < interrupted.processor.getNumModules(); ++m)
                for (const auto& voice : interrupted.processor.getModule (m).getEngine().voices)
                    EXPECT_EQ (voice.getCrossfadeCounter(), 128 - kBlock);
        }
    }
}
