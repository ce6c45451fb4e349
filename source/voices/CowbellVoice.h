#pragma once

// Cowbell: three filtered pulse oscillators at a non-harmonic ratio plus five
// two-pole modes excited by noise and by the oscillators, under five
// envelopes, with cubic drive, a rational soft clipper and two DC blockers.

#include "MetalDsp.h"

#include <cstdint>

namespace brevanto::zentradrums
{

class BrevantoCowbellVoice
{
public:
    // Envelopes A to E.
    enum EnvelopeIndex
    {
        StrikeEnvelope, // A
        CoreEnvelope,   // B
        ModesEnvelope,  // C
        NoiseEnvelope,  // D
        RingEnvelope,   // E
        numEnvelopes
    };

    // Mode record: radius, its square, the first feedback coefficient, gain and state.
    struct Mode
    {
        float radius = 0.0f;
        float radiusSquared = 0.0f;
        float a1 = 0.0f;
        float gain = 0.0f;
        float y1 = 0.0f;
        float y2 = 0.0f;
    };

    struct Variations
    {
        float spread = 0.0f;
        float detune = 0.0f;
        float strike = 0.0f;
        float decay = 0.0f;
    };

    static constexpr std::uint32_t kSeed = 0x434F5742u; // "COWB"

    // Configured with every argument at 0.5; silent until struck.
    BrevantoCowbellVoice() noexcept;

    // Arguments: frequency, second knob, tone, decay, fifth and sixth word,
    // each limited to 0..1 (non-finite gives 0). Retunes oscillators and
    // modes at once, keeping the variations of the last strike.
    void configure (float f, float b, float t, float d, float x, float y) noexcept;
    void configureCore() noexcept;
    void configureModes() noexcept;

    // Clears the running state, then configures again with the stored
    // arguments. The random state carries on.
    void reset() noexcept;

    // A strike of the given level (limited to 1); non-finite or <= 0 does nothing.
    void trigger (float level) noexcept;
    bool isActive() const noexcept { return active; }

    // One 48 kHz sample within +-0.98; 0 while inactive.
    float process() noexcept;

    static float onePoleCoefficient (float hz) noexcept { return metal::onePoleCoefficient (hz); }
    static float smoothstep (float edge0, float edge1, float x) noexcept { return metal::smoothstep (edge0, edge1, x); }

    // Pulse width of oscillator k (0..2), held within 0.32..0.62.
    float getOscillatorPulseWidth (int k) const noexcept;

    // Read-only views of the derived settings and running state.
    float getArgument (int index) const noexcept { return arguments[metal::clampIndex (index, 6)]; }
    const Mode& getMode (int index) const noexcept { return modes[metal::clampIndex (index, 5)]; }
    float getEnvelope (int index) const noexcept { return envelopes[metal::clampIndex (index, numEnvelopes)]; }
    float getOscillatorIncrement (int k) const noexcept { return oscillatorIncrements[metal::clampIndex (k, 3)]; }
    const Variations& getVariations() const noexcept { return variations; }
    std::uint32_t getRandomState() const noexcept { return randomState; }
    float getBaseFrequency() const noexcept { return baseFrequency; }
    float getSecondRatio() const noexcept { return secondRatio; }
    float getBrightness() const noexcept { return brightness; }
    float getClank() const noexcept { return clank; }
    float getWeight() const noexcept { return weight; }
    float getSquareness() const noexcept { return squareness; }

private:
    float arguments[6] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    Mode modes[5];
    float modeInjection[5] = {};
    float oscillatorPhases[3] = {};
    float oscillatorIncrements[3] = {};
    float oscillatorAmplitudes[3] = {};
    float oscillatorFilterStates[3] = {};
    metal::DcBlocker firstBlocker;
    metal::DcBlocker secondBlocker;
    std::uint32_t randomState = kSeed;
    bool active = false;
    float baseFrequency = 0.0f;
    float secondRatio = 0.0f;
    float upperRingTime = 0.0f;
    float fundamentalRingTime = 0.0f;
    float envelopes[numEnvelopes] = {};
    float decays[numEnvelopes] = {};
    metal::NoiseFilters noise;
    float oscillatorFilterCoefficient = 0.0f;
    float squareness = 0.0f;
    float brightness = 0.0f;
    float clank = 0.0f;
    float weight = 0.0f;
    float drive = 0.0f;
    float outputGain = 0.0f;
    Variations variations;
};

} // namespace brevanto::zentradrums
