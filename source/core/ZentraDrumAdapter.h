#pragma once

#include "BrevantoParameters.h"
#include "ParameterAccess.h"
#include "ZentraDrumEngine.h"

#include <array>

namespace brevanto::zentradrums
{

// Connects one module's parameters to its engine: builds each voice's patch
// words from the parameters and maps algorithm and voice slot to a generator
// type.
struct ZentraDrumAdapter
{
    ZentraDrumEngine* engine = nullptr;
    const BrevantoParameters::ModuleParameterIds* ids = &BrevantoParameters::module1Parameters;
    std::array<int, 3> notes { { 36, 38, 42 } };

    // Generator type of an algorithm (0..15) in a voice slot (0..2).
    static ZentraDrumVoiceType voiceTypeFor (int algorithm, int slot) noexcept;

    // The unmodulated patch of a voice slot for an algorithm; algorithms
    // outside 0..15 are treated like 1.
    static ZentraDrumPatch patchFromApvts (const juce::AudioProcessorValueTreeState& state,
                                           int slot,
                                           BrevantoParameters::BrevantoDrumAlgorithm algorithm,
                                           const BrevantoParameters::ModuleParameterIds& ids) noexcept;
    // The same, reading through the processor's parameter table (audio thread).
    static ZentraDrumPatch patchFromApvts (const brevanto::ParameterCache& parameters,
                                           int slot,
                                           BrevantoParameters::BrevantoDrumAlgorithm algorithm,
                                           const BrevantoParameters::ModuleParameterIds& ids) noexcept;

    // Algorithm of a voice slot as the parameters give it: missing gives 1,
    // anything outside 1..15 gives 0.
    static int algorithmFromApvts (const juce::AudioProcessorValueTreeState& state,
                                   int slot,
                                   const BrevantoParameters::ModuleParameterIds& ids) noexcept;
    static int algorithmFromApvts (const brevanto::ParameterCache& parameters,
                                   int slot,
                                   const BrevantoParameters::ModuleParameterIds& ids) noexcept;

    // Sets every voice's generator type and patch slot; nothing while unbound.
    void syncPatchesFromApvts (const juce::AudioProcessorValueTreeState& state) noexcept;
    void syncPatchesFromApvts (const brevanto::ParameterCache& parameters) noexcept;
};

} // namespace brevanto::zentradrums
