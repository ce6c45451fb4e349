#pragma once

#include "BrevantoEdition.h"

#include <cstdint>

namespace brevanto::zentradrums
{

// Per-voice LFO state, owned by the processor and advanced once per slice.
struct BrevantoVoiceLfo
{
    double sampleRate = 48000.0;
    double phase = 0.0;
    float rate = 1.0f;
    float depth = 0.0f;
    float heldValue = 0.0f;
    std::uint32_t randomState = 0x424c464fu; // "BLFO"
    bool active = false;
};

// Per-voice attack-decay modulation envelope.
struct BrevantoVoiceEnvelope
{
    double sampleRate = 48000.0;
    float level = 0.0f;
    int stage = 0; // 0 idle, 1 attack, 2 decay
};

// Modulation destinations, the index of a voice's destination choice.
enum BrevantoModDestination : int
{
    modDestinationOff = 0,
    modDestinationPitch = 1,
    modDestinationDecay = 2,
    modDestinationTone = 3,
    modDestinationPunch = 4,
    modDestinationTexture = 5
};

// LFO shapes, the index of the shape choice.
enum BrevantoLfoShape : int
{
    lfoShapeSine = 0,
    lfoShapeTriangle = 1,
    lfoShapeSawUp = 2,
    lfoShapeSawDown = 3,
    lfoShapeSquare = 4,
    lfoShapeRandom = 5
};

// One voice's LFO parameters as read for a slice (raw values; the choices
// already truncated to their index).
struct BrevantoLfoSettings
{
    float enable = 0.0f;
    float rate = 1.0f;
    float depth = 0.0f;
    int shape = lfoShapeSine;
    float sync = 0.0f;
    int division = 2;
    int destination = modDestinationOff;
};

// One voice's envelope parameters as read for a slice.
struct BrevantoEnvelopeSettings
{
    float attackMs = 0.0f;
    float decayMs = 250.0f;
    float depth = 0.0f;
    int destination = modDestinationOff;
};

// The patch word a destination moves on an algorithm and voice slot, and
// how far a full-scale modulator moves it. word < 0: the algorithm has no
// such destination.
struct BrevantoModTarget
{
    int word = -1;
    float scale = 0.0f;

    bool exists() const noexcept { return word >= 0; }
};

// Table lookup; slot 0..2, destination 1..5. Anything outside those ranges
// gives no target.
BrevantoModTarget modulationTargetFor (DrumAlgorithm algorithm, int slot, int destination) noexcept;

// A word offset by scale * x in the normalised domain, limited to 0..65535.
// Non-finite offsets leave the word at 0, never in an undefined conversion.
std::uint16_t modulatedWord (std::uint16_t word, float scale, float x) noexcept;

// Rate an LFO heads for: tempo-synced (bpm / 60 / beats of the division) or
// free, limited to 0.01..40 Hz.
float lfoTargetRate (const BrevantoLfoSettings& settings, double bpm) noexcept;

// Waveform value at a phase in 0..1; the random shape returns heldValue.
float lfoShapeValue (int shape, double phase, float heldValue) noexcept;

// One step of the sample-and-hold generator: advances randomState and sets
// heldValue to a new value in -1..1.
void drawLfoHeldValue (BrevantoVoiceLfo& lfo) noexcept;

// Runs one voice's LFO for a slice of numSamples host samples. Returns true
// and the modulation value in x when the LFO is running (x may be 0);
// false when it is off, in which case its glide restarts next time.
bool runLfoSlice (BrevantoVoiceLfo& lfo, const BrevantoLfoSettings& settings,
                  double bpm, int numSamples, float& x) noexcept;

// Runs one voice's envelope for a slice: x is depth times the level at the
// start of the slice, then the level advances over numSamples samples.
// Returns false when the envelope gives no value this slice.
bool runEnvelopeSlice (BrevantoVoiceEnvelope& envelope, const BrevantoEnvelopeSettings& settings,
                       int numSamples, float& x) noexcept;

} // namespace brevanto::zentradrums
