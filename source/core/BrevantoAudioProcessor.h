#pragma once

#include "BrevantoEdition.h"
#include "BrevantoHostState.h"
#include "BrevantoParameters.h"
#include "BrevantoPresets.h"
#include "BrevantoSkin.h"
#include "BrevantoUserPresets.h"
#include "DrumModule.h"
#include "LinearGainRamp.h"
#include "ParameterAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The plug-in processor of one edition: its buses and parameters, one drum
// module per module of the edition, the presets, preset files and host state.
//
// A parameter value travels from the host to a voice like this: the host (or
// the editor, a preset, a restored state) sets the parameter's atomic raw
// value; at the start of each block the audio thread copies every value,
// through references resolved when the layout was built, into the block's
// frame; the modules read their volumes, mutes and algorithms from the frame,
// and, when a sound parameter changed (the listener raised patchesDirty) or a
// preset asked for a transition, rebuild their voices' patches from it; the
// modulation offsets one patch word per voice and slice; the engine applies a
// changed patch before its next sample.
class BrevantoAudioProcessor : public juce::AudioProcessor,
                               public juce::AudioProcessorValueTreeState::Listener
{
public:
    // Makes the deliverable's editor; without one the processor shows JUCE's
    // generic parameter editor.
    using EditorFactory = juce::AudioProcessorEditor* (*) (BrevantoAudioProcessor&);

    explicit BrevantoAudioProcessor (const brevanto::EditionDescription& edition, EditorFactory editorFactory = nullptr);
    ~BrevantoAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Every voice crossfades from its last sample at the next block and all
    // patches are re-read.
    void requestPresetTransition() noexcept;

    // Factory presets.
    juce::StringArray getFactoryPresetNames() const;
    void applyFactoryPreset (int index);
    void setParameterFromPreset (const char* identifier, float value);

    // User presets.
    juce::File getUserPresetDirectory() const;
    bool saveUserPreset (const juce::String& requestedName, juce::String& outName, juce::String& outError);
    bool loadUserPreset (const juce::File& file, juce::String& outError);
    void setCurrentUserPresetDisplayState (const juce::String& name);

    // Preset display state and skin (read under presetStateLock).
    juce::String getCurrentPresetName() const;
    juce::String getCurrentPresetKind() const;
    int getCurrentFactoryPresetIndex() const;
    BrevantoSkin getEditorSkin() const;
    void setEditorSkin (BrevantoSkin skin);

    const brevanto::EditionDescription& getEdition() const noexcept { return edition; }
    int getNumModules() const noexcept { return static_cast<int> (modules.size()); }
    const brevanto::DrumModule& getModule (int index) const noexcept { return *modules[(size_t) index]; }

    bool isPrepared() const noexcept { return prepared; }
    bool arePatchesDirty() const noexcept { return patchesDirty.load(); }
    bool isPresetTransitionRequested() const noexcept { return changeGate.isTransitionRequested(); }

private:
    const brevanto::EditionDescription& edition;
    const EditorFactory editorFactory;
    const brevanto::EditionParameters parameters;

public:
    juce::AudioProcessorValueTreeState apvts;

    // Published by the audio thread once per block for the editor, one entry
    // per voice, module after module.
    std::vector<std::atomic<std::int32_t>> voiceAlgorithmSnapshot;
    std::vector<std::atomic<float>> voiceLevelSnapshot;
    std::vector<std::atomic<std::uint32_t>> voiceTriggerCountSnapshot;

    mutable juce::CriticalSection presetStateLock;

private:
    static BusesProperties busesFor (const brevanto::EditionDescription& edition);
    void registerParameterListeners (bool add);
    brevanto::PresetDisplayState displayState() const;
    // Any thread: the patches are re-read from the parameters in the next
    // block that takes a frame.
    void markPatchesDirty() noexcept;
    void setDisplayState (const brevanto::PresetDisplayState& state);

    brevanto::ParameterTable table;
    brevanto::ParameterChangeGate changeGate;
    brevanto::ParameterFrame frame;
    std::vector<std::unique_ptr<brevanto::DrumModule>> modules;
    std::vector<juce::AudioBuffer<float>> busViews; // per-block views of the output buses, the main bus first
    std::vector<char> busLive;                      // whether each bus has channels in this block
    // Per module, the output bus of each voice (-1: none), fixed by the
    // edition, and the views of those buses for the current block.
    std::vector<std::array<int, brevanto::kVoicesPerModule>> voiceBusIndex;
    std::vector<std::array<juce::AudioBuffer<float>*, brevanto::kVoicesPerModule>> voiceBusViews;

    brevanto::PresetWriter presetWriter;
    brevanto::FactoryPresets factoryPresets;
    brevanto::UserPresetFiles userPresetFiles;
    brevanto::HostState hostState;

    bool prepared = false;
    std::atomic<bool> patchesDirty { false };
    // The frame generation whose mixer settings are applied (0: none yet).
    std::uint32_t mixerGeneration = 0;

    BrevantoSkin editorSkin = BrevantoSkin::Dark;
    std::int32_t currentFactoryPresetIndex = 0;
    juce::String currentPresetKind { "factory" };
    juce::String currentPresetName;

    brevanto::LinearGainRamp outputGainSmoothed;
    brevanto::LinearGainRamp sendToMainSmoothed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevantoAudioProcessor)
};
