#pragma once

#include "BrevantoEdition.h"
#include "BrevantoModulation.h"
#include "ParameterAccess.h"
#include "ZentraDrumAdapter.h"
#include "ZentraDrumEngine.h"

#include <array>

namespace brevanto
{

// The tempo of one block: the host's, asked for at most once and only when
// something reads it (120 BPM when the host gives none, or none that is
// usable), or a fixed one.
class BlockTempo
{
public:
    explicit BlockTempo (juce::AudioPlayHead* host) noexcept : playHead (host) {}
    explicit BlockTempo (double fixedBpm) noexcept : value (fixedBpm), known (true) {}

    double bpm() noexcept;

private:
    juce::AudioPlayHead* playHead = nullptr;
    double value = 0.0;
    bool known = false;
};

// One drum module: its engine of three voices, where its parameters sit in
// the frame, its trigger notes and its voices' modulators. The processor
// loops over its modules; everything here runs on the audio thread except
// construction and prepare.
class DrumModule
{
public:
    DrumModule (const EditionDescription& edition, int index, const ParameterTable& table);

    // Prepares the engine for the rate and block size and restarts the
    // modulators (a rate of 0 or less runs them at 48 kHz).
    void prepare (double sampleRate, int blockSize);
    bool isPrepared() const noexcept { return engine.isPrepared(); }

    // Volumes and mutes of the block, and the velocity settings of its
    // triggers.
    void applyMixer (const ParameterFrame& frame, float sensitivity, bool sensitivityOn) noexcept;

    // A voice's algorithm parameter as the stored index, limited to 0..15.
    int storedAlgorithm (const ParameterFrame& frame, int slot) const noexcept;

    void beginBlock (int numSamples) noexcept { engine.beginBlock (numSamples); }

    // Schedules a trigger when the note is one of the module's, and restarts
    // that voice's envelope (and its LFO when its reset switch is on).
    void noteOn (int note, float velocity, int offset, const ParameterFrame& frame) noexcept;

    // Every voice crossfades from its last sample.
    void startTransition() noexcept;

    // Every voice takes the generator type and patch of its parameters.
    void syncPatches (const ParameterFrame& frame) noexcept;

    // One slice of modulation: each voice's LFO or envelope offsets one word
    // of its patch; when nothing is modulated any more the unmodulated patches
    // come back, once.
    void updateModulation (const ParameterFrame& frame, BlockTempo& tempo, int numSamples) noexcept;
    void updateModulation (const ParameterFrame& frame, double bpm, int numSamples) noexcept
    {
        BlockTempo tempo (bpm);
        updateModulation (frame, tempo, numSamples);
    }

    // Restarts a voice's LFO phase (with a new held value) when its reset
    // switch is on.
    void resetLfoPhase (const ParameterFrame& frame, int slot) noexcept;

    void render (juce::AudioBuffer<float>& main, int start, int count,
                 const std::array<juce::AudioBuffer<float>*, kVoicesPerModule>& voiceBuses) noexcept;

    // The unmodulated patch of a voice slot as its parameters give it.
    zentradrums::ZentraDrumPatch unmodulatedPatch (const ParameterFrame& frame, int slot) const noexcept;

    zentradrums::ZentraDrumEngine& getEngine() noexcept { return engine; }
    const zentradrums::ZentraDrumEngine& getEngine() const noexcept { return engine; }
    zentradrums::BrevantoVoiceLfo& lfo (int slot) noexcept { return lfos[(size_t) slot]; }
    const zentradrums::BrevantoVoiceLfo& lfo (int slot) const noexcept { return lfos[(size_t) slot]; }
    zentradrums::BrevantoVoiceEnvelope& envelope (int slot) noexcept { return envelopes[(size_t) slot]; }
    const zentradrums::BrevantoVoiceEnvelope& envelope (int slot) const noexcept { return envelopes[(size_t) slot]; }
    bool isModulationActive() const noexcept { return modulationActive; }
    void setModulationActive (bool active) noexcept { modulationActive = active; }

private:
    const VoiceParameterIndices& voice (int slot) const noexcept { return voices[(size_t) slot]; }

    const EditionDescription& edition;
    std::array<VoiceParameterIndices, kVoicesPerModule> voices;
    std::array<int, kVoicesPerModule> notes;

    zentradrums::ZentraDrumEngine engine;
    std::array<zentradrums::BrevantoVoiceLfo, kVoicesPerModule> lfos {};
    std::array<zentradrums::BrevantoVoiceEnvelope, kVoicesPerModule> envelopes {};
    bool modulationActive = false;
    // Per voice, whether its LFO is the voice's modulator and switched off,
    // as the frame of generation lfoOffGeneration gives it (0: not worked out).
    std::array<bool, kVoicesPerModule> lfoOff {};
    std::uint32_t lfoOffGeneration = 0;
};

} // namespace brevanto
