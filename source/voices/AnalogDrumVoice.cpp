/*
 * A drum voice producing one sample per process call, with the code used chosen by kind: 1 runs
 * the snare routines, 2 the hat, anything else the kick. Each kind has a simple and an expert
 * variant. setKindAndExpert changes kind or variant, then resets and reconfigures from the stored
 * inputs. configure clamps six inputs to 0..1 and turns them into frequencies, per-sample decay
 * factors, one-pole coefficients and levels for the current kind only. trigger loads that kind's
 * envelopes scaled by the level. Each process routine advances oscillators and filters, decays its
 * envelopes, flushes tiny states, and ends the note once its tested values fall inside the stop
 * threshold.
 */
#include "AnalogDrumVoice.h"

#include "FloatDsp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace brevanto::zentradrums
{

namespace
{

constexpr float kRate = dsp::kInternalRate;
constexpr float kTwoPi = dsp::kTwoPi;
// Used for the kick's second harmonic, at twice the fundamental phase.
constexpr float kFourPi = 12.56637061435917295384f;

// Threshold under which the stop rules consider a value to have died out.
constexpr float kStopThreshold = 1.0e-8f;

// Snare decay times are floored at 0.1 ms; this is the decay factor of that time.
constexpr float kShortestSnareDecay = 0.8119363f;

inline bool withinStopThreshold (float x) noexcept
{
    // The band is inclusive, so exactly ±1e-8 also counts as died out.
    return x >= -kStopThreshold && x <= kStopThreshold;
}

// Filter states are zeroed when they fall into the subnormal range (or, which
// cannot happen with clamped settings, stop being finite).
inline void flushSubnormal (float& x) noexcept
{
    // The negated range test also catches NaN, since every comparison with NaN is false. An exact
    // zero is set to zero too, being below the smallest normal float.
    const float a = std::fabs (x);
    if (! (a >= std::numeric_limits<float>::min() && a <= std::numeric_limits<float>::max()))
        x = 0.0f;
}

inline void flushTiny (float& x) noexcept
{
    // Envelopes decay by multiplication and would otherwise never reach zero; anything under 1e-10
    // is dropped.
    if (std::fabs (x) < 1.0e-10f)
        x = 0.0f;
}

inline float snareDecayFactor (float tauSeconds) noexcept
{
    // Below 0.1 ms, decayFactor would give an ever smaller factor, down to 0. The floor keeps
    // every snare envelope at least this slow.
    if (tauSeconds < 0.0001f)
        return kShortestSnareDecay;
    return BrevantoAnalogDrumVoice::decayFactor (tauSeconds);
}

// Snare partials sit at these multiples of the base frequency. Each hat oscillator runs at base ×
// (1 + factor × spread), so oscillator 0 always stays at the base.
constexpr float kModeRatios[5] = { 1.0f, 1.83f, 2.57f, 3.42f, 4.86f };
constexpr float kHatFactors[6] = { 0.0f, 0.247f, 0.533f, 0.794f, 1.011f, 1.412f };

} // namespace

//==============================================================================
float BrevantoAnalogDrumVoice::onePoleCoefficient (float hz) noexcept
{
    // NaN counts as the low end, like any frequency below 5 Hz.
    if (hz < 5.0f || std::isnan (hz))
        return 1.0f - std::exp (-kTwoPi * 5.0f / kRate);
    // Both ends use the coefficient of the 5 Hz or 18 kHz edge. In between, 1 - exp(-2πf / rate)
    // is clamped to [0.0001, 0.995], so a one-pole filter using it moves but never jumps fully to
    // its input.
    if (hz > 18000.0f)
        return 1.0f - std::exp (-kTwoPi * 18000.0f / kRate);
    return dsp::clampf (1.0f - std::exp (-kTwoPi * hz / kRate), 0.0001f, 0.995f);
}

float BrevantoAnalogDrumVoice::decayFactor (float tauSeconds) noexcept
{
    // A zero, negative or NaN time means "gone at once".
    if (! (tauSeconds > 0.0f))
        return 0.0f;
    // A value multiplied by this once per sample falls to 1/e of its start after tauSeconds.
    return std::exp (-1.0f / (tauSeconds * kRate));
}

void BrevantoAnalogDrumVoice::advancePhase (float& phase, float hz) noexcept
{
    // The step is in cycles per sample. Above 21.6 kHz a fixed step of 0.45 cycle replaces it.
    phase += (hz > 21600.0f ? 0.45f : hz / kRate);
    if (phase >= 1.0f)
        phase -= 1.0f;
}

float BrevantoAnalogDrumVoice::saturate (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    if (x < -1.0f)
        return -2.0f / 3.0f;
    if (x > 1.0f)
        return 2.0f / 3.0f;
    // The curve is t / (|t| + 1) with t = 2x. At x = ±1 this gives ±2/3, the same values returned
    // beyond that, so the curve joins without a step. Example: x = 0.25 gives 0.5 / 1.5 ≈ 0.333.
    const float t = 2.0f * x;
    return t / (std::fabs (t) + 1.0f);
}

std::uint32_t BrevantoAnalogDrumVoice::seedFor (int kindIndex, bool expertVariant) noexcept
{
    switch (kindIndex)
    {
        // reset reloads the noise state from the seed for the current kind and variant, so the
        // noise after each reset repeats exactly.
        case 1:  return expertVariant ? 0x531E7AD4u : 0xD6F5B0BFu;
        case 2:  return expertVariant ? 0xA2905860u : 0x277B920Bu;
        default: return expertVariant ? 0xD78B85B2u : 0x52604FD9u;
    }
}

float BrevantoAnalogDrumVoice::noise() noexcept
{
    // Each call advances noiseState once, so every noise draw changes what later draws return.
    return dsp::bipolar (dsp::lcgStep (noiseState));
}

void BrevantoAnalogDrumVoice::clearTinyState() noexcept
{
    // Only envelopes are flushed here; each process routine flushes its own filter states with
    // flushSubnormal.
    flushTiny (kickAmp);
    flushTiny (kickPitchEnv);
    flushTiny (kickClickEnv);
    flushTiny (kickClick2Env);
    flushTiny (snareNoiseEnv);
    flushTiny (snareSnapEnv);
    flushTiny (hatEnv);
    for (auto& e : modeEnvs)
        flushTiny (e);
}

//==============================================================================
void BrevantoAnalogDrumVoice::configure (float a0, float a1, float a2, float a3, float a4, float a5) noexcept
{
    // The clamped inputs are kept so setKindAndExpert can reconfigure from them. What each slot
    // means depends on kind and variant, as read below.
    inputs = { { dsp::clamp01 (a0), dsp::clamp01 (a1), dsp::clamp01 (a2),
                 dsp::clamp01 (a3), dsp::clamp01 (a4), dsp::clamp01 (a5) } };

    switch (kind)
    {
        case 1:  configureSnare(); break;
        case 2:  configureHat(); break;
        default: configureKick(); break;
    }
}

void BrevantoAnalogDrumVoice::configureKick() noexcept
{
    const float F = inputs[0];
    const float P = inputs[1];

    if (! expert)
    {
        const float T = inputs[2];
        const float D = inputs[3];
        // Example: F 0.5 gives a base of 36 + 66 × 0.25 = 52.5 Hz. P 1 gives a sweep of 1.48, so
        // the pitch starts near 52.5 × 2.48 ≈ 130 Hz.
        kickBaseFrequency = 36.0f + 66.0f * F * F;
        kickSweep = 0.16f + 1.32f * std::pow (P, 1.2f);
        kickAmpDecay = decayFactor (0.13f + 0.95f * D * D);
        kickPitchDecay = decayFactor (0.017f + 0.05f * (1.0f - P));
        kickClickDecay = decayFactor (0.00065f + 0.0045f * (1.0f - P));
        kickClick2Decay = decayFactor (0.001f + 0.003f * (1.0f - P));
        kickToneCoefficient = onePoleCoefficient (520.0f + 6200.0f * T * T);
        kickNoiseLevel = 0.03f + 0.13f * P;
        // The simple drive spans 1.01 to 1.53 over the input range; processKick turns the part
        // above 1 into the saturated share.
        kickDrive = 1.01f + 0.22f * P + 0.1f * T + 0.2f * (P + T) / 2.0f;
    }
    else
    {
        const float A = inputs[2];
        const float T = inputs[3];
        const float R = inputs[4];
        const float D = inputs[5];
        kickBaseFrequency = 31.0f + 96.0f * F * F;
        kickSweep = 0.2f + 2.45f * std::pow (P, 1.28f);
        kickAmpDecay = decayFactor (0.08f + 1.55f * D * D);
        kickPitchDecay = decayFactor (0.012f + 0.06f * (1.0f - P));
        kickClickDecay = decayFactor (0.00065f + 0.0065f * (1.0f - A));
        kickClick2Decay = decayFactor (0.001f + 0.0038f * (1.0f - A));
        kickToneCoefficient = onePoleCoefficient (420.0f + 8200.0f * T * T);
        kickNoiseLevel = 0.025f + 0.24f * A;
        kickDrive = 1.02f + 0.38f * P + 0.16f * T + 2.1f * R;
    }
}

void BrevantoAnalogDrumVoice::configureSnare() noexcept
{
    const float F = inputs[0];
    const float S = inputs[2];

    if (! expert)
    {
        const float T = inputs[1];
        const float D = inputs[3];
        // In the simple variant, input 1 sets both the noise filters and the mode mix X.
        const float X = T;
        // b stays 0 until X passes 0.28 and reaches 1 at X = 1. The upper modes follow b, b² and
        // b³, so they come in gradually. Example: X 0.64 gives b 0.5 and gains 0.21, 0.0675 and
        // 0.0225.
        const float b = std::max (0.0f, (X - 0.28f) / 0.72f);

        snareBaseFrequency = 135.0f + 250.0f * F * F;
        snareNoiseDecay = snareDecayFactor (0.028f + 0.48f * std::pow (D, 1.25f) + 0.024f * (1.0f - S));
        snareSnapDecay = decayFactor (0.0007f + 0.0105f * (1.0f - S));
        snareNoiseLowpassCoefficient = onePoleCoefficient (520.0f + 2800.0f * T * T);
        snareNoiseSmooth = onePoleCoefficient (1700.0f + 6600.0f * T * T);
        snareNoiseLevel = 0.24f + 1.08f * S;
        snareToneLevel = 0.58f * (1.0f - 0.42f * S);
        snareDrive = 1.12f + 1.2f * S + 0.55f * T;

        modeGains[0] = 0.98f - 0.34f * X;
        // Mode 1 is loudest at X 0.42, with a gain of 1.12.
        modeGains[1] = 0.5f + 0.62f * (1.0f - std::fabs (X - 0.42f));
        modeGains[2] = 0.42f * b;
        modeGains[3] = 0.27f * b * b;
        modeGains[4] = 0.18f * b * b * b;

        const float u = 0.038f + 0.68f * D * D;
        // Higher modes ring for less time. Example: D 0.5 gives u = 0.038 + 0.68 × 0.25 = 0.208 s,
        // and mode 4 gets 0.208 / 1.44 ≈ 0.144 s.
        for (std::size_t i = 0; i < modeDecays.size(); ++i)
            modeDecays[i] = snareDecayFactor (u / (1.0f + 0.11f * static_cast<float> (i)));
    }
    else
    {
        const float M = inputs[1];
        const float T = inputs[3];
        const float N = inputs[4];
        const float D = inputs[5];
        const float X = M;
        const float b = std::max (0.0f, (X - 0.28f) / 0.72f);
        // G scales both the noise level and the drive. S 0 makes the expert noise level 0, and
        // trigger then starts both noise envelopes at 0.
        const float G = std::pow (S, 0.65f);

        snareBaseFrequency = 105.0f + 410.0f * F * F;
        snareNoiseDecay = snareDecayFactor (0.022f + 0.6f * std::pow (D, 1.4f) + 0.055f * (1.0f - N));
        snareSnapDecay = decayFactor (0.0007f + 0.0105f * (1.0f - N));
        snareNoiseLowpassCoefficient = onePoleCoefficient (380.0f + 4200.0f * T * T);
        snareNoiseSmooth = onePoleCoefficient (2100.0f + 9800.0f * T * T);
        snareNoiseLevel = (1.42f + 0.34f * S) * G;
        snareToneLevel = 0.72f * (1.0f - 0.42f * S);
        snareDrive = 1.18f + 1.45f * N * G + 0.65f * T + 0.75f * G;

        modeGains[0] = 0.98f - 0.34f * X;
        modeGains[1] = 0.5f + 0.62f * (1.0f - std::fabs (X - 0.42f));
        modeGains[2] = 0.62f * b;
        modeGains[3] = 0.44f * b * b;
        modeGains[4] = 0.32f * b * b * b;

        const float u = 0.028f + 0.64f * D * D;
        for (std::size_t i = 0; i < modeDecays.size(); ++i)
            modeDecays[i] = snareDecayFactor (u / (1.0f + 0.11f * static_cast<float> (i)));
    }
}

void BrevantoAnalogDrumVoice::configureHat() noexcept
{
    const float F = inputs[0];
    const float S = inputs[2];

    if (! expert)
    {
        const float T = inputs[1];
        const float D = inputs[3];
        hatBaseFrequency = 380.0f + 3100.0f * F * F;
        // This is how often the held noise value is redrawn. Example: S 1 gives 4400 + 12500 × 0.6
        // = 11900 per second.
        hatClockRate = 4400.0f + 12500.0f * (1.0f - 0.4f * S);
        hatSpread = 1.0f;
        hatEnvDecay = decayFactor (0.026f + 0.52f * D * D);
        hatLowpassCoefficient = onePoleCoefficient (1500.0f + 10500.0f * T * T);
        hatSquareLevel = 0.92f - 0.58f * S + 0.18f * T;
        hatNoiseLevel = 0.1f + 0.74f * S;
        hatDrive = 1.02f + 0.75f * T + 0.45f * S;
    }
    else
    {
        const float W = inputs[1];
        const float T = inputs[3];
        const float R = inputs[4];
        const float D = inputs[5];
        hatBaseFrequency = 270.0f + 5200.0f * F * F;
        hatClockRate = 5200.0f + 18000.0f * (1.0f - 0.45f * S);
        // Spread spans 0.5 to 1.6. At W 0 the top oscillator runs at base × (1 + 1.412 × 0.5) ≈
        // 1.71 × base.
        hatSpread = 0.5f + 1.1f * W;
        hatEnvDecay = decayFactor (0.016f + 0.92f * D * D);
        hatLowpassCoefficient = onePoleCoefficient (900.0f + 15000.0f * T * T);
        hatSquareLevel = 1.08f - 0.58f * S + 0.18f * T;
        hatNoiseLevel = 0.1f + 0.96f * S;
        hatDrive = 0.92f + 0.78f * T + 0.38f * S + 2.15f * R;
    }
}

//==============================================================================
void BrevantoAnalogDrumVoice::setKindAndExpert (int newKind, bool newExpert) noexcept
{
    // Kind is clamped to 0..2. An unchanged pair returns without a reset, so a sounding note
    // carries on.
    newKind = newKind < 0 ? 0 : (newKind > 2 ? 2 : newKind);
    if (newKind == kind && newExpert == expert)
        return;

    kind = newKind;
    expert = newExpert;
    // kind and expert are assigned before reset because reset picks the noise seed from them.
    // configure follows so the new kind's parameters exist before the next process call.
    reset();
    configure (inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5]);
}

void BrevantoAnalogDrumVoice::reset() noexcept
{
    active = false;
    noiseState = seedFor (kind, expert);

    kickPhase = 0.0f;
    stopAndClear();

    // Staggered start phases keep the snare modes and the hat oscillators from starting in line.
    for (std::size_t i = 0; i < modePhases.size(); ++i)
        modePhases[i] = 0.071f * static_cast<float> (i);
    for (std::size_t i = 0; i < hatPhases.size(); ++i)
        hatPhases[i] = 0.137f * static_cast<float> (i);
    hatClockPhase = 0.0f;
    hatHeldNoise = 0.0f;
}

// Ends the note: clears every envelope and filter state of all kinds. Phases,
// the hat clock and its held noise value are kept.
void BrevantoAnalogDrumVoice::stopAndClear() noexcept
{
    // The next trigger restarts the kick and snare phases itself, but the hat oscillators and
    // clock carry on from here.
    active = false;

    kickAmp = 0.0f;
    kickPitchEnv = 0.0f;
    kickClickEnv = 0.0f;
    kickClick2Env = 0.0f;
    kickTone = 0.0f;
    kickNoiseLowpass = 0.0f;

    modeEnvs = {};
    snareNoiseEnv = 0.0f;
    snareSnapEnv = 0.0f;
    snareBandNoise = 0.0f;
    snareNoiseLowpass = 0.0f;
    snareRectifiedLowpass = 0.0f;

    hatEnv = 0.0f;
    hatLowpass2 = 0.0f;
    hatLowpass1 = 0.0f;
    hatOutputLowpass = 0.0f;
}

void BrevantoAnalogDrumVoice::trigger (float level) noexcept
{
    const float L = dsp::clamp01 (level);
    // A level of 0 still writes zero envelopes but leaves active false, so no stop test runs for
    // that note.
    active = L > 0.0f;

    switch (kind)
    {
        case 1:
        {
            // Each hit restarts the modes from the same phases with smaller starts for higher
            // modes, so snare hits differ only through the noise.
            static constexpr float envStarts[5] = { 1.0f, 0.92f, 0.84f, 0.76f, 0.68f };
            static constexpr float phaseStarts[5] = { 0.0f, 0.041f, 0.082f, 0.123f, 0.164f };
            for (std::size_t i = 0; i < 5; ++i)
            {
                modeEnvs[i] = L * envStarts[i];
                modePhases[i] = phaseStarts[i];
            }
            const float S = inputs[2];
            if (! expert)
            {
                snareNoiseEnv = (0.7f + 0.45f * S) * L;
                snareSnapEnv = L;
            }
            else
            {
                const float g = std::pow (S, 0.65f) * L;
                snareNoiseEnv = g;
                snareSnapEnv = g;
            }
            break;
        }
        case 2:
        {
            const float D = expert ? inputs[5] : inputs[3];
            // The hat envelope starts at 1.25 × L when decay is 0, falling to 1.0 × L at full
            // decay.
            hatEnv = (1.25f - 0.25f * D) * L;
            break;
        }
        default:
            kickAmp = L;
            kickPhase = 0.0f;
            // The pitch envelope starts between 0.85 and 1, so even quiet hits sweep almost fully.
            kickPitchEnv = 0.85f + 0.15f * L;
            kickClickEnv = L * (expert ? 0.88f : 0.62f);
            kickClick2Env = L * (expert ? 0.82f : 0.56f);
            break;
    }
}

//==============================================================================
float BrevantoAnalogDrumVoice::process() noexcept
{
    switch (kind)
    {
        case 1:  return processSnare();
        case 2:  return processHat();
        default: return processKick();
    }
}

float BrevantoAnalogDrumVoice::processKick() noexcept
{
    // The frequency is base × (1 + sweep × env²) and falls back to the base as the pitch envelope
    // decays.
    const float f = kickBaseFrequency * (1.0f + kickSweep * (kickPitchEnv * kickPitchEnv));
    advancePhase (kickPhase, f);

    const float s1 = std::sin (kTwoPi * kickPhase);
    const float s2 = std::sin (kFourPi * kickPhase);

    const float n = noise();
    // Noise minus its own low-pass keeps the high part. The click envelope and noise level gate it
    // into a short burst.
    kickNoiseLowpass += 0.32f * (n - kickNoiseLowpass);
    const float z = (n - kickNoiseLowpass) * kickClickEnv * kickNoiseLevel;

    const float x = kickClick2Env * kickClick2Env * (expert ? 0.11f : 0.07f)
                  + kickAmp * s2 * kickPitchEnv * (expert ? 0.05f : 0.026f)
                  + kickAmp * s1
                  + z;
    kickTone += (x - kickTone) * kickToneCoefficient;
    const float tone = kickTone;

    // v is the saturated share of the output. Example: simple drive 1.5 gives (0.5 × 0.2) = 0.1,
    // and the simple variant caps it at 0.22.
    const float v = dsp::clampf ((kickDrive - 1.0f) * (expert ? 0.28f : 0.2f), 0.0f, expert ? 0.62f : 0.22f);
    const float y = saturate (kickDrive * kickTone * 0.5f);

    // The envelopes decay only after this sample has used them, so a hit starts at its full
    // trigger values.
    kickAmp *= kickAmpDecay;
    kickPitchEnv *= kickPitchDecay;
    kickClickEnv *= kickClickDecay;
    kickClick2Env *= kickClick2Decay;
    clearTinyState();
    flushSubnormal (kickTone);
    flushSubnormal (kickNoiseLowpass);

    // The noise low-pass keeps moving while the note decays, so this test
    // only passes when it happens to land next to zero.
    if (active
        && withinStopThreshold (kickAmp) && withinStopThreshold (kickPitchEnv)
        && withinStopThreshold (kickClickEnv) && withinStopThreshold (kickClick2Env)
        && withinStopThreshold (kickTone) && withinStopThreshold (kickNoiseLowpass))
        stopAndClear();

    // The output mixes the saturated and clean tone by v, adds a tenth of the click noise, and
    // scales by the variant's level.
    return dsp::limitFinite ((v * y + (1.0f - v) * tone + 0.1f * z) * (expert ? 0.92f : 0.96f), 1.0f);
}

float BrevantoAnalogDrumVoice::processSnare() noexcept
{
    float m = 0.0f;
    for (std::size_t i = 0; i < 5; ++i)
    {
        advancePhase (modePhases[i], kModeRatios[i] * snareBaseFrequency);
        // Example: a base of 200 Hz puts the modes at 200, 366, 514, 684 and 972 Hz, each weighted
        // by its gain and envelope.
        m += std::sin (kTwoPi * modePhases[i]) * modeGains[i] * modeEnvs[i];
    }
    for (std::size_t i = 0; i < 5; ++i)
        modeEnvs[i] *= modeDecays[i];

    const float n = noise();
    const float h = std::max (n, 0.0f);
    // The positive half of the noise is low-passed with the snap coefficient. r below is that half
    // minus its low-pass, gated by the snap envelope.
    snareRectifiedLowpass += (h - snareRectifiedLowpass) * snareSnapDecay;

    snareNoiseLowpass += (n - snareNoiseLowpass) * snareNoiseLowpassCoefficient;
    // Noise minus a low-pass is a high-pass, and the second one-pole smooths it, giving
    // band-limited noise.
    snareBandNoise += ((n - snareNoiseLowpass) - snareBandNoise) * snareNoiseSmooth;

    // e0 and e1 hold this sample's envelopes before they decay.
    const float e0 = snareNoiseEnv;
    const float e1 = snareSnapEnv;
    snareNoiseEnv *= snareNoiseDecay;
    snareSnapEnv *= snareSnapDecay;
    clearTinyState();
    flushSubnormal (snareRectifiedLowpass);
    flushSubnormal (snareNoiseLowpass);
    flushSubnormal (snareBandNoise);

    const float r = (h - snareRectifiedLowpass) * e1;
    const float x = (m * snareToneLevel
                     + e0 * (r * (expert ? 0.36f : 0.22f) + snareBandNoise) * snareNoiseLevel
                     + (expert ? 0.075f : 0.055f) * snareSnapEnv)
                  * snareDrive * 0.5f;

    const float out = dsp::limitFinite (0.72f * saturate (x), 1.0f);

    // The stop test looks at the seven envelopes only; the filter states are cleared with them by
    // stopAndClear.
    if (active && withinStopThreshold (snareNoiseEnv) && withinStopThreshold (snareSnapEnv)
        && withinStopThreshold (modeEnvs[0]) && withinStopThreshold (modeEnvs[1])
        && withinStopThreshold (modeEnvs[2]) && withinStopThreshold (modeEnvs[3])
        && withinStopThreshold (modeEnvs[4]))
        stopAndClear();

    return out;
}

float BrevantoAnalogDrumVoice::processHat() noexcept
{
    int sum = 0;
    for (std::size_t k = 0; k < 6; ++k)
    {
        advancePhase (hatPhases[k], hatBaseFrequency * (1.0f + kHatFactors[k] * hatSpread));
        // Each oscillator adds +1 or -1 as a square wave, so q moves in steps of 1/3 between -1
        // and 1.
        sum += hatPhases[k] < 0.5f ? 1 : -1;
    }
    const float q = static_cast<float> (sum) / 6.0f;

    hatClockPhase += hatClockRate / kRate;
    if (hatClockPhase >= 1.0f)
    {
        float held = 0.0f;
        // Each wrap draws one noise value and only the last is held. When the clock rate exceeds
        // the sample rate, draws are used up but skipped.
        while (hatClockPhase >= 1.0f)
        {
            hatClockPhase -= 1.0f;
            held = noise();
        }
        hatHeldNoise = held;
    }

    const float o = hatSquareLevel * q + hatNoiseLevel * hatHeldNoise;
    // The smoothing coefficient spans 0.18 to 0.40 as the hat's low-pass coefficient grows.
    hatLowpass1 += (0.18f + 0.22f * hatLowpassCoefficient) * (o - hatLowpass1);

    hatEnv *= hatEnvDecay;
    clearTinyState();

    // p adds back a share of o's high part to lift the highs. p minus its low-pass, gated by the
    // envelope, is the bright hat signal.
    const float p = o + (expert ? 0.38f : 0.24f) * (o - hatLowpass1);
    hatLowpass2 += (p - hatLowpass2) * hatLowpassCoefficient;
    const float b = (p - hatLowpass2) * hatEnv;

    // Positive swings get far more gain than negative ones (2.1 against 0.42 simple, 2.7 against
    // 0.32 expert), so the soft clip shapes the two halves differently.
    const float c = b * (b > 0.0f ? (expert ? 2.7f : 2.1f) : (expert ? 0.32f : 0.42f)) * hatDrive * 0.5f;
    const float y = saturate (c);

    hatOutputLowpass += 0.12f * (y - hatOutputLowpass);
    const float out = dsp::limitFinite ((0.14f * hatOutputLowpass + 0.86f * y) * 0.62f, 1.0f);

    flushSubnormal (hatLowpass1);
    flushSubnormal (hatLowpass2);
    flushSubnormal (hatOutputLowpass);

    // The hat ends once both its envelope and the output low-pass are within the threshold.
    if (active && withinStopThreshold (hatEnv) && withinStopThreshold (hatOutputLowpass))
        stopAndClear();

    return out;
}

} // namespace brevanto::zentradrums
