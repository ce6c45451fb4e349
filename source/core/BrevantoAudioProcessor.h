#pragma once

#include "BrevantoModulation.h"
#include "BrevantoParameters.h"
#include "BrevantoSkin.h"
#include "ZentraDrumAdapter.h"
#include "ZentraDrumEngine.h"
#include "LinearGainRamp.h"
#include "ParameterAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

// The plug-in processor: buses, parameters, the two drum modules, modulation,
// presets and host state.
class BrevantoAudioProcessor : public juce::AudioProcessor,
                               public juce::AudioProcessorValueTreeState::Listener
{
public:
    BrevantoAudioProcessor();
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

    // Modulation, run per slice on the audio thread.
    void updateLfoModulation (brevanto::zentradrums::ZentraDrumEngine& engine,
                              brevanto::zentradrums::ZentraDrumAdapter& adapter,
                              const BrevantoParameters::ModuleParameterIds& ids,
                              const BrevantoParameters::ModuleLfoParameterIds& lfoIds,
                              std::array<brevanto::zentradrums::BrevantoVoiceLfo, 3>& lfos,
                              std::array<brevanto::zentradrums::BrevantoVoiceEnvelope, 3>& envelopes,
                              bool& modulationActive,
                              int numSamples) noexcept;
    void resetLfoPhaseForVoice (const BrevantoParameters::ModuleLfoParameterIds& lfoIds,
                                std::array<brevanto::zentradrums::BrevantoVoiceLfo, 3>& lfos,
                                int voice) noexcept;

    bool isPrepared() const noexcept { return prepared; }
    bool arePatchesDirty() const noexcept { return patchesDirty.load(); }
    bool isPresetTransitionRequested() const noexcept { return presetTransitionRequested.load(); }

    juce::AudioProcessorValueTreeState apvts;
    // Every parameter of apvts by identifier, for reads on the audio thread.
    brevanto::ParameterCache parameterCache;

    brevanto::zentradrums::ZentraDrumEngine module1Engine;
    brevanto::zentradrums::ZentraDrumEngine module2Engine;
    brevanto::zentradrums::ZentraDrumAdapter module1Adapter;
    brevanto::zentradrums::ZentraDrumAdapter module2Adapter;

    std::array<std::array<brevanto::zentradrums::BrevantoVoiceLfo, 3>, 2> lfoStates {};
    std::array<std::array<brevanto::zentradrums::BrevantoVoiceEnvelope, 3>, 2> envelopeStates {};

    // Published by the audio thread once per block for the editor.
    std::array<std::atomic<std::int32_t>, 6> voiceAlgorithmSnapshot {};
    std::array<std::atomic<float>, 6> voiceLevelSnapshot {};
    std::array<std::atomic<std::uint32_t>, 6> voiceTriggerCountSnapshot {};

    mutable juce::CriticalSection presetStateLock;

private:
    static BusesProperties makeBusesProperties();
    void registerParameterListeners (bool add);

    bool prepared = false;
    std::atomic<bool> patchesDirty { false };
    std::atomic<bool> presetTransitionRequested { false };

    BrevantoSkin editorSkin = BrevantoSkin::Dark;
    std::int32_t currentFactoryPresetIndex = 0;
    juce::String currentPresetKind { "factory" };
    juce::String currentPresetName { "Classic Advanced View" };

    float outputGain = 1.0f;
    brevanto::LinearGainRamp outputGainSmoothed;
    brevanto::LinearGainRamp sendToMainSmoothed;

    bool factoryPresetMirroring = false;
    std::array<bool, 2> modulationActive { { false, false } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevantoAudioProcessor)
};
