#pragma once

// Modal cymbal: eight two-pole resonators excited by filtered noise and a
// cluster of six non-harmonic oscillators, under five envelopes, followed by
// a rational soft clipper and two DC blockers. Each strike draws small random
// variations of pitch, decay, brightness and tilt.

#include "MetalDsp.h"

#include <cstdint>

namespace brevanto::zentradrums
{

class BrevantoLegacyCymbalVoice
{
public:
    enum EnvelopeIndex
    {
        StrikeEnvelope,
        BodyEnvelope,
        SizzleEnvelope,
        AirEnvelope,
        ShimmerEnvelope,
        numEnvelopes
    };

    // Random variations drawn at each strike.
    struct Variations
    {
        float pitch = 0.0f;
        float decay = 0.0f;
        float brightness = 0.0f;
        float tilt = 0.0f;
    };

    static constexpr std::uint32_t kSeed = 0x52494445u; // "RIDE"

    // Configured with every argument at 0.5; silent until struck.
    BrevantoLegacyCymbalVoice() noexcept;

    // Arguments: frequency, second knob, tone, decay, fifth and sixth word,
    // each limited to 0..1 (non-finite gives 0). Running envelopes and
    // resonator states are kept; modes and cluster are retuned at once.
    void configure (float f, float b, float t, float d, float x, float y) noexcept;
    void configureModes() noexcept;
    void configureCluster() noexcept;

    // Clears the running state, then configures again with the stored
    // arguments. The random state carries on.
    void reset() noexcept;

    // A strike of the given level (limited to 1); non-finite or <= 0 does nothing.
    void trigger (float level) noexcept;
    bool isActive() const noexcept { return active; }

    // One 48 kHz sample within +-0.98; 0 while inactive.
    float process() noexcept;

    static float decayCoefficient (float seconds) noexcept { return metal::decayCoefficient (seconds, 8.0f); }
    static float onePoleCoefficient (float hz) noexcept { return metal::onePoleCoefficient (hz); }
    static float smoothstep (float edge0, float edge1, float x) noexcept { return metal::smoothstep (edge0, edge1, x); }

    // Read-only views of the derived settings and running state.
    float getArgument (int index) const noexcept { return arguments[metal::clampIndex (index, 6)]; }
    const metal::MetalMode& getMode (int index) const noexcept { return modes[metal::clampIndex (index, 8)]; }
    float getModeInjection (int index) const noexcept { return modeInjection[metal::clampIndex (index, 8)]; }
    float getEnvelope (int index) const noexcept { return envelopes[metal::clampIndex (index, numEnvelopes)].level; }
    float getEnvelopeDecay (int index) const noexcept { return envelopes[metal::clampIndex (index, numEnvelopes)].decay; }
    const Variations& getVariations() const noexcept { return variations; }
    std::uint32_t getRandomState() const noexcept { return randomState; }
    float getBaseFrequency() const noexcept { return baseFrequency; }
    float getBell() const noexcept { return bell; }
    float getPing() const noexcept { return ping; }
    float getWash() const noexcept { return wash; }
    float getBody() const noexcept { return body; }
    float getBrightness() const noexcept { return brightness; }
    float getAir() const noexcept { return air; }
    float getExcitation() const noexcept { return excitation; }
    float getOutputDrive() const noexcept { return outputDrive; }
    float getOutputGain() const noexcept { return outputGain; }
    float getClusterIncrement (int index) const noexcept { return clusterIncrements[metal::clampIndex (index, 6)]; }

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
