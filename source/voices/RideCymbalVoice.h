#pragma once

// Ride cymbal: eight coupled two-pole modes excited by filtered noise and by
// six cross-modulated pulse oscillators, a four-band smoother that derives
// difference signals from cluster and noise, ten envelopes, a rational soft
// clipper and two DC blockers. Every strike is at full strength; the caller
// scales the output by velocity.

#include "MetalDsp.h"

#include <cstdint>

namespace brevanto::zentradrums
{

class BrevantoRideCymbalVoice
{
public:
    // Envelopes A to J.
    enum EnvelopeIndex
    {
        StrikeEnvelope,   // A
        BodyEnvelope,     // B
        SizzleEnvelope,   // C
        AirEnvelope,      // D
        ShimmerEnvelope,  // E
        LowEnvelope,      // F
        BandEnvelope,     // G
        HighEnvelope,     // H
        BellEnvelope,     // I
        CouplingEnvelope, // J
        numEnvelopes
    };

    struct Variations
    {
        float pitch = 0.0f;
        float decay = 0.0f;
        float brightness = 0.0f;
        float tilt = 0.0f;
        float coupling = 0.0f;
    };

    static constexpr std::uint32_t kSeed = 0x52494445u; // "RIDE"

    // Configured with every argument at 0.5; silent until struck.
    BrevantoRideCymbalVoice() noexcept;

    // Arguments: frequency, second knob, tone, decay, fifth and sixth word,
    // each limited to 0..1 (non-finite gives 0). Re-derives every setting at
    // once, with the variations of the last strike.
    void configure (float f, float b, float t, float d, float x, float y) noexcept;
    void configureModes() noexcept;
    void configureCluster() noexcept;

    // Clears the running state, then configures again with the stored
    // arguments. The random state carries on.
    void reset() noexcept;

    // A full-strength strike.
    void trigger() noexcept;
    bool isActive() const noexcept { return active; }

    // One 48 kHz sample within +-0.98; 0 while inactive.
    float process() noexcept;

    // Energy exchange between neighbouring modes, scaled by the coupling
    // envelope; does nothing while that envelope is below 1e-7 or the
    // coupling is 0. Part of every sample.
    void coupleModes() noexcept;

    static float decayCoefficient (float seconds) noexcept { return metal::decayCoefficient (seconds, 8.0f); }
    static float onePoleCoefficient (float hz) noexcept { return metal::onePoleCoefficient (hz); }
    static float smoothstep (float edge0, float edge1, float x) noexcept { return metal::smoothstep (edge0, edge1, x); }

    // Width of oscillator k's pulse: the pulse width plus a per-oscillator
    // offset, held within 0.2..0.78.
    float getOscillatorPulseWidth (int k) const noexcept;

    // Read-only views of the derived settings and running state.
    float getArgument (int index) const noexcept { return arguments[metal::clampIndex (index, 6)]; }
    const metal::MetalMode& getMode (int index) const noexcept { return modes[metal::clampIndex (index, 8)]; }
    float getEnvelope (int index) const noexcept { return envelopes[metal::clampIndex (index, numEnvelopes)].level; }
    const Variations& getVariations() const noexcept { return variations; }
    std::uint32_t getRandomState() const noexcept { return randomState; }
    float getBaseFrequency() const noexcept { return baseFrequency; }
    float getBell() const noexcept { return bell; }
    float getPing() const noexcept { return ping; }
    float getWash() const noexcept { return wash; }
    float getBody() const noexcept { return body; }
    float getBrightness() const noexcept { return brightness; }
    float getExcitation() const noexcept { return excitation; }
    float getCoupling() const noexcept { return coupling; }
    float getPulseWidth() const noexcept { return pulseWidth; }
    float getCrossModulationDepth() const noexcept { return crossModulationDepth; }

private:
    float arguments[6] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    metal::MetalMode modes[8];
    float modeInjection[8] = {};
    float clusterPhases[6] = {};
    float clusterIncrements[6] = {};
    float clusterAmplitudes[6] = {};
    metal::DcBlocker firstBlocker;
    metal::DcBlocker secondBlocker;
    std::uint32_t randomState = kSeed;
    bool active = false;
    float baseFrequency = 0.0f;
    float modeDecayTime = 0.0f;
    float sizzleTime = 0.0f;
    metal::Envelope envelopes[numEnvelopes];
    metal::NoiseFilters noise;
    float smootherStates[4] = {};
    float smootherCoefficients[4] = {};
    float wLow = 0.0f;
    float wBand = 0.0f;
    float wHigh = 0.0f;
    float wShimmer = 0.0f;
    float wBell = 0.0f;
    float wSizzle = 0.0f;
    float coupling = 0.0f;
    float pulseWidth = 0.48f;
    float crossModulationDepth = 0.0f;
    float body = 0.0f;
    float bell = 0.0f;
    float ping = 0.0f;
    float wash = 0.0f;
    float brightness = 0.0f;
    float air = 0.0f;
    float outputDrive = 0.0f;
    float outputGain = 0.0f;
    float excitation = 0.0f;
    Variations variations;
};

} // namespace brevanto::zentradrums
