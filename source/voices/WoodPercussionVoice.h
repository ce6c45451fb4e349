#pragma once

// Modal model of struck wood and skin: four two-pole resonators are pinged at
// each strike and then ring freely while short envelopes bend their tuning,
// mixed with a little filtered noise, a low-pass blend, saturation and DC
// blocking. Five kinds: conga low, mid and high, rimshot and clave.

#include <cstdint>

namespace brevanto::zentradrums
{

class BrevantoWoodPercussionVoice
{
public:
    enum Kind : int
    {
        CongaLow = 0,
        CongaMid = 1,
        CongaHigh = 2,
        Rimshot = 3,
        Clave = 4
    };

    // Two-pole resonator that rings down by 140 dB in its configured time.
    struct PingedResonator
    {
        float frequency = 20.0f; // tuned frequency, Hz
        float r = 0.0f;
        float rSquared = 0.0f;
        float a1 = 0.0f;
        float y1 = 0.0f;
        float y2 = 0.0f;

        // Tunes and sets the ring time; the ringing state is kept.
        void configure (float frequencyHz, float seconds) noexcept;
        // Adds a strike of strength x (limited to +-4) to the state.
        void ping (float x) noexcept;
        // One step at the requested frequency (retuned when it moved by more than 0.01 Hz).
        float process (float frequencyHz) noexcept;
        void clear() noexcept { y1 = y2 = 0.0f; }
    };

    struct DcBlocker
    {
        float x1 = 0.0f;
        float y1 = 0.0f;

        float process (float x, float coefficient) noexcept;
        void clear() noexcept { x1 = y1 = 0.0f; }
    };

    BrevantoWoodPercussionVoice() noexcept;

    // Arguments f, b, t, d, x, y, each limited to 0..1 (non-finite counts as 0).
    // Only the settings of the current kind are derived; running state is kept.
    void configure (float f, float b, float t, float d, float x, float y) noexcept;
    // kind 0..2 conga low/mid/high, 3 rimshot, 4 clave (others are limited to
    // that range); on a change: store, clear the running state, reconfigure.
    void setKind (int newKind) noexcept;
    // Clears the running state (the random state is kept).
    void reset() noexcept;
    // A strike; a level of 0, below 0 or non-finite silences the generator.
    void trigger (float level) noexcept;
    // One sample in -1..1; 0 while not sounding.
    float process() noexcept;

    int getKind() const noexcept { return kind; }
    bool isActive() const noexcept { return active; }
    std::uint32_t getRandomState() const noexcept { return randomState; }
    // Target frequency of resonator 0..3 (A fundamental, B and C overtones, D air).
    float getTargetFrequency (int index) const noexcept;

    static constexpr std::uint32_t kRandomSeed = 0x574F4F44u; // "WOOD"

    // lo..mid over the lower half of v, mid..hi over the upper half.
    static float asymmetricRange (float v, float lo, float mid, float hi) noexcept;
    // Per-sample radius that takes a level down by 140 dB in the given time (0.001..4 s).
    static float decayToSilenceRadius (float seconds) noexcept;
    // Per-sample factor of an exponential decay with time constant seconds (0.0005..4 s).
    static float decayCoefficient (float seconds) noexcept;
    static float softClip (float x) noexcept;
    // Rimshot wave shaper: limited to +-3.5, then s - 0.22 s^3 (folds back near the ends).
    static float rimshotShape (float s) noexcept;
    // One step of the strike-variation generator; returns the new state.
    static std::uint32_t lcgStep (std::uint32_t s) noexcept;
    // A state as a value in [-1, 1).
    static float lcgBipolar (std::uint32_t s) noexcept;

private:
    void clearRunningState() noexcept;
    void silence() noexcept;
    void configureCongas (float lo, float mid, float hi, float c, float k) noexcept;
    void configureRimshot() noexcept;
    void configureClave() noexcept;

    int kind = CongaLow;
    float args[6] {};
    PingedResonator resA, resB, resC, resD;
    DcBlocker outputBlocker, bodyBlocker;
    std::uint32_t randomState = kRandomSeed;
    bool active = false;
    float targetA = 0.0f, targetB = 0.0f, targetC = 0.0f, targetD = 0.0f;
    float pitchDepth = 0.0f;
    float e1 = 0.0f, e1Decay = 0.0f;
    float e2 = 0.0f, e2Decay = 0.0f;
    float e3 = 0.0f, e3Decay = 0.0f;
    float e4 = 0.0f, e4Decay = 0.0f;
    float e5 = 0.0f, e5Decay = 0.0f;
    float e6 = 0.0f, e6Decay = 0.0f;
    float lowPassCoefficient = 0.0f, lowPassState = 0.0f;
    float g0 = 0.0f, g1 = 0.0f, g2 = 0.0f, g3 = 0.0f;
    float drive = 1.0f;
    float outputGain = 0.0f;
    float strikeMemory = 0.0f, strikeMemoryDecay = 0.0f;
    float e7 = 0.0f, e7Decay = 0.0f;
    float bodyBlockerCoefficient = 0.0f;
    float q1 = 0.0f, q2 = 0.0f, q3 = 0.0f, q4 = 0.0f;
};

} // namespace brevanto::zentradrums
