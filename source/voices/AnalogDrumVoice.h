#pragma once

// Analog-style drum generator: kick, snare and hat, each in a plain and an
// expert variant. Runs at the fixed 48 kHz internal rate, one sample per
// process() call, inside the voice that owns it.
//
// Kick:  swept sine with a second harmonic, two clicks and a noise burst,
//        through a one-pole low-pass and a soft drive stage.
// Snare: five decaying sine modes, a band-limited noise path, a rectified
//        "snap" path and a small snap thump, through a soft drive stage.
// Hat:   six detuned square waves plus clocked sample-and-hold noise, shaped
//        by two low-passes and an asymmetric drive.

#include <array>
#include <cstdint>

namespace brevanto::zentradrums
{

class BrevantoAnalogDrumVoice
{
public:
    BrevantoAnalogDrumVoice() noexcept = default;

    // Clamps the six arguments to 0..1 (non-finite to 0), stores them and
    // derives the settings of the current kind only.
    void configure (float a0, float a1, float a2, float a3, float a4, float a5) noexcept;

    // Selects kind (0 kick, 1 snare, 2 hat; other values are limited to that
    // range) and variant. When either differs from the current values: stores
    // both, resets, and configures again with the stored inputs. An unchanged
    // call does nothing, so a sounding note carries on.
    void setKindAndExpert (int newKind, bool newExpert) noexcept;

    int getKind() const noexcept { return kind; }
    bool isExpert() const noexcept { return expert; }

    // Silences the generator: clears every envelope, filter and phase state and
    // reseeds the noise for the current kind and variant. Settings and inputs stay.
    void reset() noexcept;

    // Starts a note. Levels above 1 count as 1; zero, negative or non-finite
    // levels start a silent note (the envelopes are set to 0).
    void trigger (float level) noexcept;

    // Renders the next sample of the current kind, finite and within -1..1.
    float process() noexcept;

    // One-pole low-pass coefficient for a cutoff in Hz (5 Hz and 18 kHz ends).
    static float onePoleCoefficient (float hz) noexcept;

    // Per-sample factor of an exponential decay with time constant tau seconds.
    static float decayFactor (float tauSeconds) noexcept;

    // Advances a 0..1 phase by one sample of the given frequency; frequencies
    // above 21.6 kHz step by 0.45.
    static void advancePhase (float& phase, float hz) noexcept;

    // Rational soft clip with fixed ends of +-2/3 outside -1..1; 0 for non-finite input.
    static float saturate (float x) noexcept;

    // Envelope values with a magnitude below 1e-10 become 0.
    void clearTinyState() noexcept;

    bool isActive() const noexcept { return active; }
    const std::array<float, 6>& getInputs() const noexcept { return inputs; }
    std::uint32_t getNoiseState() const noexcept { return noiseState; }

    // The noise seed that reset() installs for a kind and variant.
    static std::uint32_t seedFor (int kindIndex, bool expertVariant) noexcept;

private:
    float noise() noexcept;
    float processKick() noexcept;
    float processSnare() noexcept;
    float processHat() noexcept;
    void configureKick() noexcept;
    void configureSnare() noexcept;
    void configureHat() noexcept;
    void stopAndClear() noexcept;

    int kind = 0;
    bool expert = false;
    bool active = false;
    std::array<float, 6> inputs { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } };
    std::uint32_t noiseState = 0x42727674u;

    // Kick settings
    float kickBaseFrequency = 54.0f;
    float kickSweep = 1.0f;
    float kickAmpDecay = 0.9995f;
    float kickPitchDecay = 0.998f;
    float kickClickDecay = 0.92f;
    float kickToneCoefficient = 0.3f;
    float kickClick2Decay = 0.88f;
    float kickNoiseLevel = 0.12f;
    float kickDrive = 1.5f;

    // Kick state
    float kickPhase = 0.0f;
    float kickAmp = 0.0f;
    float kickPitchEnv = 0.0f;
    float kickClickEnv = 0.0f;
    float kickClick2Env = 0.0f;
    float kickTone = 0.0f;
    float kickNoiseLowpass = 0.0f;

    // Snare settings
    float snareBaseFrequency = 180.0f;
    float snareNoiseLevel = 0.8f;
    float snareToneLevel = 0.5f;
    float snareNoiseDecay = 0.998f;
    float snareSnapDecay = 0.84f;
    float snareNoiseSmooth = 0.35f;
    float snareNoiseLowpassCoefficient = 0.16f;
    float snareDrive = 1.5f;

    // Snare state and mode settings
    std::array<float, 5> modePhases {};
    std::array<float, 5> modeGains {};
    std::array<float, 5> modeEnvs {};
    std::array<float, 5> modeDecays {};
    float snareNoiseEnv = 0.0f;
    float snareSnapEnv = 0.0f;
    float snareBandNoise = 0.0f;
    float snareNoiseLowpass = 0.0f;
    float snareRectifiedLowpass = 0.0f;

    // Hat settings
    float hatBaseFrequency = 720.0f;
    float hatClockRate = 9000.0f;
    float hatEnvDecay = 0.994f;
    float hatLowpassCoefficient = 0.5f;
    float hatSquareLevel = 0.65f;
    float hatNoiseLevel = 0.35f;
    float hatDrive = 1.2f;
    float hatSpread = 1.0f;

    // Hat state
    std::array<float, 6> hatPhases {};
    float hatEnv = 0.0f;
    float hatClockPhase = 0.0f;
    float hatHeldNoise = 0.0f;
    float hatLowpass2 = 0.0f;
    float hatLowpass1 = 0.0f;
    float hatOutputLowpass = 0.0f;
};

} // namespace brevanto::zentradrums
