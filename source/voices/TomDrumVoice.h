#pragma once

// Floating-point low, mid and high tom: four phase-modulated sine partials
// whose pitch drops after the strike, a short high sine click, a one-pole
// low-pass with a dry blend and soft saturation. Renders one sample per call at
// the fixed 48 kHz internal rate; no allocation, no locks, no virtuals.

#include "FloatDsp.h"

#include <cstdint>

namespace brevanto::zentradrums
{

class BrevantoTomDrumVoice
{
public:
    // Starts as a low tom with every argument at 0.5, silent.
    BrevantoTomDrumVoice() noexcept;

    // Arguments f (frequency), b (punch or snappy), t (tone), d (decay), each
    // clamped to 0..1 (non-finite to 0). Derives every setting of the current
    // kind; running envelopes are kept.
    void configure (float f, float b, float t, float d) noexcept;

    // Kind 0 low, 1 mid, 2 high (out-of-range values are clamped to 0..2). On a
    // change: stores it, silences the tom and derives the settings again from
    // the stored arguments; no-op otherwise.
    void setKind (int newKind) noexcept;

    // Silences the tom with kind, arguments and settings unchanged.
    void reset() noexcept;

    // Starts a stroke at velocity min(v, 1). A zero, negative or non-finite
    // velocity silences the tom at once.
    void trigger (float velocity) noexcept;

    bool isActive() const noexcept { return active; }

    // One sample in [-1, 1]; 0 without touching anything while inactive.
    float process() noexcept;

    // n samples, exactly as n calls of process(): once the tom stops, the
    // rest are 0.
    void processBlock (float* out, int n) noexcept;

    int getKind() const noexcept { return kind; }

    // Per-sample factor that takes a level down by 140 dB in the given time;
    // seconds limited to 0.001..4 (non-finite counts as 0.001).
    static float decayToSilenceCoefficient (float seconds) noexcept;

    // Phase increment (cycles per sample) of a partial at hz, limited to
    // 20..16000 Hz (NaN takes the lower limit).
    static float partialPhaseIncrement (float hz) noexcept;

    // Shared float utilities under this generator's names.
    static float sine (float phase) noexcept { return dsp::sine (phase); }
    static float softClip (float x) noexcept { return dsp::softClip (x); }
    static float onePoleCoefficient (float hz) noexcept { return dsp::onePoleCoefficient (hz); }

private:
    void deriveSettings() noexcept;
    // At most kMaxSlice samples of a sounding tom; returns false if it stopped.
    bool processSlice (float* out, int n) noexcept;
    void silence() noexcept;
    void clearRunningState() noexcept;

    std::int32_t kind = 0;
    float arguments[4] = { 0.5f, 0.5f, 0.5f, 0.5f };
    float partialPhases[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float partialRatios[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    float partialAmplitudes[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float partialEnvelopes[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float partialDecays[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float partialDropScales[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    bool active = false;
    float baseFrequency = 0.0f;
    float pitchDropDepth = 0.0f;
    float pitchEnvelope = 0.0f;
    float pitchDecay = 0.0f;
    float clickEnvelope = 0.0f;
    float clickDecay = 0.0f;
    float clickPhase = 0.0f;
    float clickFrequency = 0.0f;
    float clickAmplitude = 0.0f;
    float modulatorEnvelope = 0.0f;
    float modulatorDecay = 0.0f;
    float modulatorPhase = 0.0f;
    float modulatorFrequency = 0.0f;
    float modulatorDepth = 0.0f;
    float lowPassCoefficient = 0.0f;
    float lowPassState = 0.0f;
    float dryMix = 0.0f;
    float drive = 0.0f;
    float outputGain = 0.0f;
};

} // namespace brevanto::zentradrums
