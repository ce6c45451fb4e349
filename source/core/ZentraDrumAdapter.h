#pragma once

#include "BrevantoEdition.h"
#include "ParameterAccess.h"
#include "ZentraDrumVoice.h"

namespace brevanto::zentradrums
{

// Turns one voice's parameter values into what its generator needs: the
// generator type of an algorithm in a voice slot, and the six patch words
// (which parameter feeds which word depends on the algorithm and the slot).
struct ZentraDrumAdapter
{
    static ZentraDrumVoiceType voiceTypeFor (DrumAlgorithm algorithm, int slot) noexcept;

    // The unmodulated patch of a voice slot for an algorithm. A parameter the
    // edition lacks gives 32767; words the algorithm does not feed hold 32768.
    static ZentraDrumPatch patchFor (DrumAlgorithm algorithm, int slot, const ParameterFrame& frame,
                                     const VoiceParameterIndices& voice) noexcept;

    // The voice's algorithm as its parameter gives it: a missing parameter
    // gives stored index 1, a stored index outside 1..15 gives 0.
    static DrumAlgorithm algorithmFor (const EditionDescription& edition, const ParameterFrame& frame,
                                       const VoiceParameterIndices& voice) noexcept;
};

} // namespace brevanto::zentradrums
