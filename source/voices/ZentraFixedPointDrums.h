#pragma once

// The 16-bit fixed-point drum generators: a bass drum (a resonant band-pass
// struck by decaying pulses), a snare drum (two struck band-passes plus
// band-passed noise), the hi-hat the snare turns into at the top of its tone
// and snappy range (six square oscillators through a band-pass and a
// high-pass), and an FM drum (a sine with envelope-driven frequency
// modulation, noise and overdrive). Each renders one signed 16-bit sample per
// call at 48 kHz; the owning voice applies velocity and converts to float.

#include "ZentraFixedPoint.h"

#include <array>
#include <cstdint>

namespace zentra
{

// The six parameter words of a patch (normalised value x 65535).
using PatchWords = std::array<std::uint16_t, 6>;

//==============================================================================
struct FixedBassDrum
{
    DecayPulse pulseA;
    DecayPulse pulseB;
    DecayPulse pitchPulse;
    Svf svf;
    std::int32_t frequency = 3968;        // 7.7 pitch of the resonator
    std::int32_t toneCoefficient = 12800; // in 1/32768
    std::int32_t toneState = 0;

    FixedBassDrum() noexcept { reset(); }

    void reset() noexcept;
    // halfMode false: frequency, punch, tone, decay; halfMode true: tone, decay.
    void applyPatch (const PatchWords& w, bool halfMode) noexcept;
    void trigger() noexcept;
    std::int16_t render() noexcept;
    // n renders into out.
    void renderRun (std::int16_t* out, int n) noexcept;

    // True when every render until the next trigger or patch gives the same
    // sample (stored in sample) and leaves the drum as it is: all pulses spent
    // and the filters resting at a fixed point, which need not be 0.
    bool isSteady (std::int16_t& sample) const noexcept;
    // True when everything isSteady looks at equals that of other, so that
    // both give the same answer and sample: here the whole drum.
    bool settledAs (const FixedBassDrum& other) const noexcept;
};

//==============================================================================
struct FixedSnareDrum
{
    static constexpr std::uint16_t kHiHatOn = 65000;
    static constexpr std::uint16_t kHiHatOff = 64500;

    DecayPulse pulseA;
    DecayPulse pulseB;
    DecayPulse pulseC;
    DecayPulse noisePulse;
    Svf bodySvf1;
    Svf bodySvf2;
    Svf noiseSvf;
    std::int32_t bodyGain1 = 22000;  // in 1/32768
    std::int32_t bodyGain2 = 22000;
    std::uint16_t snappyLevel = 16896;

    FixedSnareDrum() noexcept { reset(); }

    // Snare state only; the owner resets the hi-hat and clears the mode with it.
    void reset() noexcept;

    // Switches between snare and hi-hat from the tone and snappy words (with a
    // hysteresis band between kHiHatOff and kHiHatOn) and applies the snare
    // settings unless the hi-hat is (still) selected.
    // halfMode false: frequency, tone, snappy, decay; halfMode true: tone, snappy.
    void applyPatch (const PatchWords& w, bool halfMode, bool& hiHatMode) noexcept;

    void trigger() noexcept;
    // Draws one value of noise per call, from the shared generator or a lane of it.
    template <typename Noise>
    std::int16_t render (Noise& noise) noexcept;
    std::int16_t render() noexcept;
    // n renders into out.
    template <typename Noise>
    void renderRun (std::int16_t* out, int n, Noise& noise) noexcept;

    // True when every render until the next trigger or patch gives the same
    // sample (stored in sample): all pulses spent and the body filters resting
    // at a fixed point. Only the noise filter keeps running.
    bool isSteady (std::int16_t& sample) const noexcept;
    // True when everything isSteady looks at equals that of other (all but
    // the noise filter), so that both give the same answer and sample.
    bool settledAs (const FixedSnareDrum& other) const noexcept;
    // What count renders do to a steady drum (count noise values drawn).
    template <typename Noise>
    void passSteady (int count, Noise& noise) noexcept;

private:
    // The excitations of the two body filters for the next sample (each
    // steps its pulses).
    std::int32_t nextExcitation1() noexcept;
    std::int32_t nextExcitation2() noexcept;
    // One output sample from the body filters' outputs and the noise filter's
    // output at its level.
    std::int16_t mixOutput (std::int32_t b1, std::int32_t b2, std::int32_t noiseBand, std::int32_t noiseLevel) const noexcept;
};

//==============================================================================
struct FixedHiHat
{
    static constexpr std::uint32_t kIncrements[6] = { 48318382u, 71582788u, 37044092u,
                                                      54313440u, 66214079u, 93952409u };

    Svf bandSvf;
    Svf highSvf;
    DecayPulse vcaPulse;
    std::array<std::uint32_t, 6> phases {};  // kept across resets

    FixedHiHat() noexcept { reset(); }

    void reset() noexcept;
    void trigger() noexcept;
    std::int16_t render() noexcept;
    // n renders into out.
    void renderRun (std::int16_t* out, int n) noexcept;

    // True when every render until the next trigger gives the same sample
    // (stored in sample): the pulse spent and the output filter resting at a
    // fixed point. The oscillators and the band-pass keep running.
    bool isSteady (std::int16_t& sample) const noexcept;
    // True when everything isSteady looks at equals that of other (the pulse
    // and the output filter), so that both give the same answer and sample.
    bool settledAs (const FixedHiHat& other) const noexcept;
    // What count renders do to a steady hi-hat.
    void passSteady (int count) noexcept;

private:
    // Advances the six square oscillators: 4096 for each in its upper half.
    std::int32_t nextOscillatorSum() noexcept;
    // One render from the oscillators' sum q.
    std::int16_t renderFrom (std::int32_t q) noexcept;
};

//==============================================================================
struct FixedFmDrum
{
    // The four inputs {frequency, FM amount, decay, noise} at (x, y) of a morph map.
    struct Inputs
    {
        std::uint16_t frequency;
        std::uint16_t fmAmount;
        std::uint16_t decay;
        std::uint16_t noise;
    };

    static constexpr std::uint32_t kAuxIncrement = 4473924u;  // 960 samples (20 ms)

    std::uint16_t auxAmount = 0;
    std::int16_t frequency = 0;
    std::uint16_t fmAmount = 0;
    std::uint16_t decay = 0;
    std::uint16_t fmDecay = 0;
    std::uint16_t noise = 0;
    std::uint16_t overdrive = 0;
    std::int16_t previousSample = 0;
    std::uint32_t phase = 0;
    std::uint32_t fmEnvelopePhase = 0xFFFFFFFFu;
    std::uint32_t ampEnvelopePhase = 0xFFFFFFFFu;
    std::uint32_t auxEnvelopePhase = 0xFFFFFFFFu;
    bool triggerPending = false;

    // Settings of the centre patch (every input 32768) until a patch arrives.
    FixedFmDrum() noexcept { setInputs ({ 32768, 32768, 32768, 32768 }); }

    // Restarts the oscillator and finishes the envelopes; settings stay.
    void reset() noexcept;

    // halfMode false: the inputs are words 0..3; halfMode true: they come from
    // the morph map at x = word 0, y = word 1.
    void applyPatch (const PatchWords& w, bool halfMode, const std::uint16_t (&map)[10][4]) noexcept;
    void setInputs (const Inputs& in) noexcept;
    static Inputs morph (const std::uint16_t (&map)[10][4], std::uint16_t x, std::uint16_t y) noexcept;

    // The note starts with the next render.
    void trigger() noexcept { triggerPending = true; }
    // Draws one value of noise per call while the noise amount is not 0, from
    // the shared generator or a lane of it.
    template <typename Noise>
    std::int16_t render (Noise& noiseSource) noexcept;
    std::int16_t render() noexcept;
    // n renders into out.
    template <typename Noise>
    void renderRun (std::int16_t* out, int n, Noise& noiseSource) noexcept;

    // True when every render until the next trigger gives the same sample
    // (stored in sample): the envelopes run out to silence, and the last
    // sample is what silence gives. The oscillator keeps running.
    bool isSteady (std::int16_t& sample) const noexcept;
    // What count renders do to a steady drum (count noise values drawn when
    // the noise amount is not 0).
    template <typename Noise>
    void passSteady (int count, Noise& noiseSource) noexcept;

private:
    // The oscillator's pitch for the next sample from the envelopes and the
    // last sample, and its phase increment per sample.
    std::int32_t nextPitch() const noexcept;
    static std::uint32_t phaseIncrementFor (std::int32_t pitch) noexcept;
    // The overdrive stage (a no-op when the overdrive amount is 0).
    std::int32_t overdriven (std::int32_t s) const noexcept;
};

} // namespace zentra
