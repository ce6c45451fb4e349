#pragma once

// Floating-point kick, snare and hat of the "Digital+" algorithms. One object
// plays one kind at a time, in a plain or an expert variant; the expert variant
// gives patch arguments 4 and 5 an audible role. Renders one sample per call at
// the fixed 48 kHz internal rate; no allocation, no locks, no virtuals.

#include "FloatDsp.h"

#include <cstdint>

namespace brevanto::zentradrums
{

enum class BrevantoDigitalPlusDrumKind : std::int32_t
{
    Kick = 0,
    Snare = 1,
    Hat = 2
};

class BrevantoDigitalPlusDrumVoice
{
public:
    using SvfState = dsp::SvfState;

    // Noise seed: the characters D, G, P, + from the most significant byte down.
    static constexpr std::uint32_t kNoiseSeed = 0x4447502Bu;

    // Starts as a plain kick with every argument at 0.5, silent.
    BrevantoDigitalPlusDrumVoice() noexcept;

    // Arguments f, b, t, d, x, y (each clamped to 0..1, non-finite to 0). Only
    // the current kind's settings are derived; running envelopes are kept.
    void configure (float f, float b, float t, float d, float x, float y) noexcept;

    // No-op when kind and expert flag are unchanged; otherwise stores them,
    // clears all running state, reseeds the noise, goes silent and derives the
    // settings again from the stored arguments. Out-of-range kinds are clamped
    // to 0..2.
    void setKind (BrevantoDigitalPlusDrumKind newKind, bool newExpert) noexcept;
    void setKind (int newKind, bool newExpert) noexcept;

    // Silences the generator: clears every running value and reseeds the
    // noise. Kind, arguments and derived settings stay.
    void reset() noexcept;

    // Starts a note at level 0..1 (non-finite or negative counts as 0, above 1
    // as 1). The generator sounds only when the level is above 0; filter states
    // are not touched.
    void trigger (float level) noexcept;

    // Next sample in [-1, 1]; 0 without touching anything while silent.
    float process() noexcept;

    // n samples, exactly as n calls of process(): once the generator stops,
    // the rest are 0.
    void processBlock (float* out, int n) noexcept;

    bool isActive() const noexcept { return active; }
    BrevantoDigitalPlusDrumKind getKind() const noexcept { return kind; }
    bool isExpert() const noexcept { return expert; }
    std::uint32_t getNoiseState() const noexcept { return noiseState; }

    // Shared float utilities under this generator's names.
    static float sine (float phase) noexcept { return dsp::sine (phase); }
    static float softClip (float x) noexcept { return dsp::softClip (x); }
    static float onePoleCoefficient (float hz) noexcept { return dsp::onePoleCoefficient (hz); }
    static float envelopeCoefficient (float seconds) noexcept { return dsp::envelopeCoefficient (seconds); }
    static float processSvfBand (SvfState& s, float input, float cutoff, float q) noexcept
    {
        return dsp::processSvfBand (s, input, cutoff, q);
    }
    static float processSvfHigh (SvfState& s, float input, float cutoff, float q) noexcept
    {
        return dsp::processSvfHigh (s, input, cutoff, q);
    }

    // Phase increments (cycles per sample) for a frequency in Hz, with the
    // limits each kind applies: kick 20..760 Hz, snare partials 20..5000 Hz,
    // hat partials 80..17800 Hz. A NaN frequency takes the lower limit.
    static float kickPhaseIncrement (float hz) noexcept;
    static float snarePartialIncrement (float hz) noexcept;
    static float hatPartialIncrement (float hz) noexcept;

private:
    void deriveSettings() noexcept;
    void clearRunningState() noexcept;
    void stop() noexcept;
    void flushState() noexcept;
    void flushKickState() noexcept;
    void flushSnareState() noexcept;
    void flushHatState() noexcept;
    // At most n samples of a sounding kick, each as process() gives it;
    // returns how many it wrote: n, or fewer when the kick stopped (its last
    // sample then is 0).
    int processKickRun (float* out, int n) noexcept;
    float processSnare() noexcept;
    float processHat() noexcept;
    // At most kMaxSlice samples of a sounding snare or hat; false once it stopped.
    bool processSnareSlice (float* out, int n) noexcept;
    bool processHatSlice (float* out, int n) noexcept;

    BrevantoDigitalPlusDrumKind kind = BrevantoDigitalPlusDrumKind::Kick;
    float arguments[6] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    std::uint32_t noiseState = kNoiseSeed;
    bool active = false;
    bool expert = false;

    // Kick settings and state.
    float kickBaseFrequency = 0.0f;
    float kickSweepDepth = 0.0f;
    float kickModulationDepth = 0.0f;
    float kickTone = 0.0f;
    float kickClickFactor = 1.0f;
    float kickFeedbackFactor = 1.0f;
    float kickAmplitudeDecay = 0.0f;
    float kickPitchDecay = 0.0f;
    float kickModulationDecay = 0.0f;
    float kickClickDecay = 0.0f;
    float kickLowPassCoefficient = 0.0f;
    float kickPhase = 0.0f;
    float kickAmplitudeEnvelope = 0.0f;
    float kickPitchEnvelope = 0.0f;
    float kickModulationEnvelope = 0.0f;
    float kickClickEnvelope = 0.0f;
    float kickLowPassState = 0.0f;
    float kickFeedbackState = 0.0f;

    // Snare settings and state.
    float snareBaseFrequency = 0.0f;
    float snareFrequency = 0.0f;
    float snareSnappy = 0.0f;
    float snareNoiseCutoff = 0.0f;
    float snareNoiseQ = 0.0f;
    float snareSnapFactor = 1.0f;
    float snareResonanceFactor = 1.0f;
    float snareBodyDecay = 0.0f;
    float snareNoiseDecay = 0.0f;
    float snareSnapDecay = 0.0f;
    float snarePitchDecay = 0.0f;
    float snarePhases[3] = { 0.0f, 0.0f, 0.0f };
    float snareBodyEnvelope = 0.0f;
    float snareNoiseEnvelope = 0.0f;
    float snareSnapEnvelope = 0.0f;
    float snarePitchEnvelope = 0.0f;
    SvfState snareBandState;
    SvfState snareHighState;
    // Noise filter coefficients, derived with the other settings.
    dsp::SvfCoefficients snareBandCoefficients {};
    dsp::SvfCoefficients snareHighCoefficients {};
    float snareBodyState = 0.0f;
    // Body low-pass coefficient, a function of the frequency argument only,
    // derived with the other settings.
    float snareBodyCoefficient = 0.0f;

    // Hat settings and state.
    float hatBaseFrequency = 0.0f;
    float hatFrequency = 0.0f;
    float hatSnappy = 0.0f;
    float hatCutoff = 0.0f;
    float hatQ = 0.0f;
    float hatSpreadFactor = 1.0f;
    float hatGritFactor = 1.0f;
    float hatToneDecay = 0.0f;
    float hatNoiseDecay = 0.0f;
    float hatPhases[6] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    float hatToneEnvelope = 0.0f;
    float hatNoiseEnvelope = 0.0f;
    float hatNoiseClockPhase = 0.0f;
    float hatHeldNoise = 0.0f;
    SvfState hatBandState;
    SvfState hatHighState;
    // Partial phase increments and filter coefficients, derived with the
    // other settings.
    float hatPartialIncrements[6] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    dsp::SvfCoefficients hatBandCoefficients {};
    dsp::SvfCoefficients hatHighCoefficients {};
};

} // namespace brevanto::zentradrums
