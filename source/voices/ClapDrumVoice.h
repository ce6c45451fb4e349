#pragma once

// Hand clap: a trigger schedules four to six noise bursts a few milliseconds
// apart. Filtered noise shaped by the burst envelopes runs through two
// band-passes (body), a high-pass (crack) and a band-passed room branch that
// feeds a short diffusion buffer read at four taps; the sum is saturated and
// high-passed.

#include "FloatDsp.h"

#include <cstdint>

namespace brevanto::zentradrums
{

class BrevantoClapDrumVoice
{
public:
    using SvfState = dsp::SvfState;

    static constexpr int kMaxPulses = 6;
    static constexpr int kDiffusionSize = 512;
    static constexpr std::uint32_t kNoiseSeed = 0x434C4150u; // "CLAP"
    // The clap keeps sounding at least this many samples after its last burst.
    static constexpr int kMinimumTailSamples = 5312;

    BrevantoClapDrumVoice() noexcept;

    // Arguments f, b, t, d, x, y, each limited to 0..1 (non-finite counts as 0).
    // Reshapes filters, room and decays at once; running state is kept.
    void configure (float f, float b, float t, float d, float x, float y) noexcept;
    // Clears the running state and the diffusion buffer and reseeds the noise.
    void reset() noexcept;
    // Schedules a new burst train; a velocity of 0, below 0 or non-finite does nothing.
    void trigger (float velocity) noexcept;
    // One sample in -1..1; 0 while not sounding.
    float process() noexcept;

    // Fills the burst count, times (samples after the trigger) and gains for velocity v.
    void schedulePulses (float v) noexcept;

    bool isActive() const noexcept { return active; }
    int getPulseCount() const noexcept { return pulseCount; }
    // Number of bursts of the current train that have fired.
    int getFiredPulses() const noexcept { return nextPulse; }
    int getPulseTime (int index) const noexcept;
    float getPulseGain (int index) const noexcept;

    static float envelopeCoefficient (float seconds) noexcept;
    static float softClip (float x) noexcept;
    // Band-pass step of the trapezoidal state-variable filter with the cutoff
    // limited to 30..19000 Hz and q to 0.35..8.
    static float processSvfBand (SvfState& state, float input, float cutoff, float q) noexcept;
    // tan(pi cutoff / 48000) with the cutoff limited to 30..19000 Hz.
    static float filterGain (float cutoff) noexcept;

private:
    void clearRunningState() noexcept;
    float tap (int delay) const noexcept;

    float args[6] {};
    std::uint32_t noiseState = kNoiseSeed;
    bool active = false;
    int sampleCounter = 0;
    int nextPulse = 0;
    int pulseCount = 4;
    int pulseTimes[kMaxPulses] {};
    float pulseGains[kMaxPulses] {};
    float bandACentre = 0.0f, bandBCentre = 0.0f, bandCCentre = 0.0f;
    float bandAQ = 0.0f, bandBQ = 0.0f, bandCQ = 0.0f;
    float noiseLowPassCoefficient = 0.0f;
    float outputLowPassCoefficient = 0.0f;
    float bodyDecay = 0.0f, crackDecay = 0.0f, roomDecay = 0.0f;
    float roomAmount = 0.0f;
    float drive = 1.0f;
    float outputGain = 0.0f;
    float bodyEnvelope = 0.0f, crackEnvelope = 0.0f, roomEnvelope = 0.0f;
    float noiseLowPassState = 0.0f;
    float outputLowPassState = 0.0f;
    float previousHighPassedNoise = 0.0f;
    SvfState bandAState, bandBState;
    SvfState crackState;
    SvfState bandCState;
    float diffusion[kDiffusionSize] {};
    int writeIndex = 0;
};

} // namespace brevanto::zentradrums
