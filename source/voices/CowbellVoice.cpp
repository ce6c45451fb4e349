/*
 * Synthesises one cowbell voice. configure clamps the six arguments and derives pitch, tone, drive
 * and decay settings, and configureCore and configureModes then turn these into three oscillators
 * and five resonant modes. trigger draws four random variations, re-runs those two steps, raises
 * the five envelopes and kicks each mode's state. process renders one sample. It filters one noise
 * draw, shapes three phase oscillators, builds a shared excitation that drives the five modes, and
 * mixes everything under the envelopes before cubic drive and metal::finishSample. It then decays
 * the envelopes and goes inactive once envelopes and mode states are nearly zero. The derived
 * fields (clank, weight, brightness, secondRatio, the ring times) are shared by all of these, so
 * configure must set them before the two configure steps run.
 */
#include "CowbellVoice.h"

#include <algorithm>
#include <cmath>

namespace brevanto::zentradrums
{

using metal::ramp;

namespace
{
// 60 dB decay factor over a time limited to 1 ms..4 s.
inline float ringDecay (float seconds) noexcept
{
    return metal::decayCoefficient (seconds, 4.0f);
}

// Share of triangle wave added to oscillator k's shape in process, rising from the lowest
// oscillator to the highest.
constexpr float kTriangleShares[3] = { 0.12f, 0.18f, 0.24f };
} // namespace

BrevantoCowbellVoice::BrevantoCowbellVoice() noexcept
{
    // Runs configure on the stored defaults (all 0.5) so that every derived field is set before
    // the first trigger; variations are still zero here.
    configure (arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
}

void BrevantoCowbellVoice::configure (float f, float b, float t, float d, float x, float y) noexcept
{
    // Stores the clamped arguments. configureCore, configureModes, trigger and process read them
    // back later, for example b as arguments[1].
    dsp::clampArguments (arguments, f, b, t, d, x, y);

    // Base pitch runs from 335 Hz at f = 0 to 980 Hz at f = 1. For f = 0.5: 0.5^1.12 ≈ 0.460, so
    // 335 + 645 * 0.460 ≈ 632 Hz.
    baseFrequency = 335.0f + 645.0f * std::pow (f, 1.12f);
    // Ratio of the second oscillator to the base. At b = 0 it is 1.315, at b = 0.5 it is 1.5175
    // (the sine is 0 there), at b = 1 it is 1.72, and at b = 0.25 it is 1.315 + 0.101 + 0.05 ≈
    // 1.466.
    secondRatio = 1.315f + 0.405f * b + 0.05f * std::sin (dsp::kTwoPi * b);
    brightness = std::pow (t, 0.72f);

    // The last term peaks at b = 0.42 and turns negative past b = 0.92 (at b = 1 it is -0.045).
    // For y = 0.5 and b = 0.42: 0.22 + 0.41 + 0.28 = 0.91. The result is capped at 1.25.
    clank = std::min (1.25f, 0.22f + 0.82f * y + 0.28f * (1.0f - 2.0f * std::fabs (b - 0.42f)));
    weight = dsp::clampf (0.1f + 0.58f * ramp (0.42f, b) + 0.36f * x + 0.28f * brightness, 0.0f, 1.35f);
    squareness = dsp::clampf (0.32f + 0.42f * brightness + 0.24f * x + 0.18f * b, 0.12f, 0.92f);

    // Drive is at least 1. With x = 0.5 it is 2.175 + 0.42 * weight.
    drive = 1.0f + 2.35f * x + 0.42f * weight;
    outputGain = 0.3f + 0.12f * (1.0f - brightness) + 0.06f * clank;

    // For d = 0.5 and y = 0.5: 0.5^1.42 ≈ 0.374, giving (0.055 + 0.206) * 1.03 ≈ 0.27 s. This time
    // is used by modes 1 to 4 and by envelope C.
    upperRingTime = (0.055f + 0.55f * std::pow (d, 1.42f)) * (0.86f + 0.34f * y);
    // Ring time for mode 0 and envelope E. It grows with y and with a darker tone.
    fundamentalRingTime = (0.82f + 0.55f * y + 0.18f * (1.0f - brightness)) * (0.07f + 0.72f * std::pow (d, 1.35f));

    // Each of the five envelopes is multiplied by its own factor once per sample in process.
    decays[StrikeEnvelope] = ringDecay (0.0025f + 0.013f * (1.0f - brightness));
    decays[CoreEnvelope] = ringDecay (0.04f + 0.33f * std::pow (d, 1.18f));
    decays[ModesEnvelope] = ringDecay (upperRingTime);
    decays[NoiseEnvelope] = ringDecay (0.018f + 0.16f * d + 0.03f * brightness);
    decays[RingEnvelope] = ringDecay (fundamentalRingTime);

    // The first two noise corners rise with brightness, while the third falls as the tone
    // brightens.
    noise.coefficient1 = onePoleCoefficient (1400.0f + 6200.0f * brightness);
    noise.coefficient2 = onePoleCoefficient (2600.0f + 10600.0f * brightness);
    noise.coefficient3 = onePoleCoefficient (260.0f + 940.0f * (1.0f - brightness));
    oscillatorFilterCoefficient = onePoleCoefficient (1800.0f + 8000.0f * brightness);

    // Must run last, because both steps read baseFrequency, secondRatio, clank, weight, brightness
    // and the ring times set above.
    configureCore();
    configureModes();
}

void BrevantoCowbellVoice::configureCore() noexcept
{
    // Reads b from arguments, so trigger can call this step alone after a strike changes only the
    // variations.
    const float b = arguments[1];
    const float sv = variations.spread;
    // Three pitches: the base, secondRatio times the base with the strike's detune, and a third
    // above twice the base. Spread raises each by a larger factor the higher the oscillator.
    const float hz[3] = {
        (1.0f + 0.4f * sv) * baseFrequency,
        (1.0f + 0.56f * sv) * (1.0f + variations.detune) * secondRatio * baseFrequency,
        (1.0f + 0.72f * sv) * (2.06f + 0.34f * b + 0.12f * ramp (0.78f, b)) * baseFrequency,
    };
    // The pitch is clamped to 80..15000 Hz, then divided by metal::kRate to give the phase step
    // per sample.
    for (int k = 0; k < 3; ++k)
        oscillatorIncrements[k] = dsp::clampf (hz[k], 80.0f, 15000.0f) / metal::kRate;

    oscillatorAmplitudes[0] = 0.58f;
    oscillatorAmplitudes[1] = 0.52f + 0.12f * clank;
    oscillatorAmplitudes[2] = 0.18f + 0.26f * weight;
}

void BrevantoCowbellVoice::configureModes() noexcept
{
    const float b = arguments[1];
    // Mode 0 sits below the base (0.64), mode 1 at it, mode 2 at the second oscillator's ratio,
    // and modes 3 and 4 higher, both rising with b.
    const float ratios[5] = { 0.64f, 1.0f, secondRatio, 2.18f + 0.32f * b, 3.08f + 0.55f * b };
    const float gainBase[5] = { 0.28f + 0.36f * clank, 0.56f, 0.52f, 0.25f + 0.36f * weight, 0.16f + 0.28f * brightness };
    // Mode 0 scales fundamentalRingTime and the others scale upperRingTime, with shorter rings for
    // higher modes.
    static constexpr float kDecayScales[5] = { 1.18f, 0.96f, 0.88f, 0.42f, 0.28f };

    // Gain tilt runs linearly from lowTilt at mode 0 to highTilt at mode 4. At brightness 0 that
    // is 1.0 down to 0.58, and at brightness 1 it is 0.74 up to 1.48.
    const float lowTilt = 1.0f - 0.26f * brightness;
    const float highTilt = 0.9f * brightness + 0.58f;
    for (int i = 0; i < 5; ++i)
    {
        const float fi = static_cast<float> (i);
        const float hz = dsp::clampf ((1.0f + (0.26f + 0.07f * fi) * variations.spread) * baseFrequency * ratios[i],
                                      80.0f, 18500.0f);
        // The strike's decay variation counts for less on higher modes: its factor falls from 0.48
        // at mode 0 to 0.16 at mode 4.
        const float ringTime = (1.0f + (0.48f - 0.08f * fi) * variations.decay) * kDecayScales[i]
                               * (i == 0 ? fundamentalRingTime : upperRingTime);
        const float r = metal::modeRadius (ringTime, 7.013116f, 0.004f, 4.0f, 0.036526643f, 3.6526646e-5f);

        auto& m = modes[i];
        m.radius = r;
        m.radiusSquared = r * r;
        m.a1 = metal::resonatorA1 (r, hz);
        m.gain = dsp::clampf ((lowTilt + (highTilt - lowTilt) * 0.25f * fi) * gainBase[i], 0.0f, 1.6f);
        // Share of the shared excitation ex that this mode receives in process, held within
        // 0.006..0.04.
        modeInjection[i] = dsp::clampf (0.014f + 0.016f * gainBase[i], 0.006f, 0.04f);
    }
}

float BrevantoCowbellVoice::getOscillatorPulseWidth (int k) const noexcept
{
    // Must stay equal to centreWidth and the per-k step in process. For b = 0.5 the widths are
    // 0.485, 0.45 and 0.415.
    const float centre = 0.44f + 0.09f * arguments[1];
    return dsp::clampf (centre - 0.035f * static_cast<float> (metal::clampIndex (k, 3)), 0.32f, 0.62f);
}

void BrevantoCowbellVoice::reset() noexcept
{
    active = false;
    for (auto& m : modes)
        m.y1 = m.y2 = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        oscillatorPhases[k] = 0.0f;
        oscillatorFilterStates[k] = 0.0f;
    }
    firstBlocker.clear();
    secondBlocker.clear();
    for (auto& e : envelopes)
        e = 0.0f;
    noise.clear();
    // Zeroed variations make the following configure give untouched tuning. randomState is left
    // alone, so strikes after a reset still differ.
    variations = Variations {};
    configure (arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
}

void BrevantoCowbellVoice::trigger (float level) noexcept
{
    // Checking for a non-finite level first stops NaN from slipping past the comparison. An
    // ignored strike draws no random numbers.
    if (! std::isfinite (level) || level <= 0.0f)
        return;
    level = std::min (level, 1.0f);

    const float b = arguments[1];
    const float t = arguments[2];
    // Four draws in a fixed order; reordering them changes which variation each strike gets.
    const float r1 = metal::nextBipolar (randomState);
    const float r2 = metal::nextBipolar (randomState);
    const float r3 = metal::nextBipolar (randomState);
    const float r4 = metal::nextBipolar (randomState);
    // Loudness follows the square root: level 0.25 gives root 0.5 and strikeLevel 0.24 + 0.38 =
    // 0.62.
    const float root = std::sqrt (level);
    variations.spread = 0.0075f * r1 * (0.45f + 0.55f * root);
    variations.detune = 0.012f * r2 * (0.3f + 0.7f * b);
    variations.strike = (0.055f + 0.07f * t) * r3;
    variations.decay = 0.07f * r4;

    // Only oscillators and modes are retuned. The decays depend on the arguments alone and stay as
    // configure left them.
    configureCore();
    configureModes();
    active = true;

    // The strike level, distinct from envelope A which it feeds.
    const float strikeLevel = 0.24f + 0.76f * root;
    const float u = dsp::clampf (1.0f + variations.strike, 0.7f, 1.32f);
    metal::raiseTo (envelopes[StrikeEnvelope], u * strikeLevel * (0.9f + 0.38f * brightness));
    metal::raiseTo (envelopes[CoreEnvelope], (0.76f + 0.28f * clank) * strikeLevel);
    metal::raiseTo (envelopes[ModesEnvelope], (0.44f + 0.36f * clank) * strikeLevel);
    metal::raiseTo (envelopes[NoiseEnvelope], (0.18f + 0.68f * weight) * strikeLevel);
    metal::raiseTo (envelopes[RingEnvelope], (0.2f + 0.62f * clank) * strikeLevel);

    // Each mode's strike amount is weighted by a cosine around its centre, shifted by the strike
    // variation. For mode 1 with s = 0: cos(-0.05π) ≈ 0.988, giving a factor of 0.82 + 0.237 ≈
    // 1.057.
    static constexpr float kStrikeCentres[5] = { -0.3f, -0.05f, 0.2f, 0.45f, 0.7f };
    const float s = 0.15f * variations.strike;
    for (int i = 0; i < 5; ++i)
    {
        float g = 0.026f + 0.036f * clank;
        // Modes 3 and 4 get an extra 0.22 * weight, so heavier settings excite the upper modes
        // more.
        if (i >= 3)
            g = 0.026f + 0.036f * clank + 0.22f * weight;
        const float amount = (0.82f + 0.24f * std::cos (dsp::kPi * (kStrikeCentres[i] - s))) * g * strikeLevel;
        metal::strikeMode (modes[i].y1, amount, 3.0f);
    }
}

float BrevantoCowbellVoice::process() noexcept
{
    // While inactive, neither the random state nor the oscillator phases advance.
    if (! active)
        return 0.0f;

    // One noise draw per sample. The lowPass2 and lowPass3 fields are read only after
    // noise.process has updated them.
    const float n = metal::nextBipolar (randomState);
    const float bright = noise.process (n);
    const float lp2 = noise.lowPass2;
    const float lp3 = noise.lowPass3;

    const float centreWidth = 0.44f + 0.09f * arguments[1];
    float out[3];
    for (int k = 0; k < 3; ++k)
    {
        const float width = dsp::clampf (centreWidth - 0.035f * static_cast<float> (k), 0.32f, 0.62f);
        const float phase = dsp::wrapForward (oscillatorPhases[k] + oscillatorIncrements[k]);
        oscillatorPhases[k] = phase;
        const float s = std::sin (dsp::kTwoPi * phase);
        // q is a pulse at this oscillator's width. Because squareness is held within 0.12..0.92,
        // the shape stays a blend of sine and pulse, plus a triangle share.
        const float q = phase < width ? 1.0f : -1.0f;
        const float shape = kTriangleShares[k] * metal::tri (phase) + s + squareness * (q - s);
        // One-pole low-pass per oscillator. Its state also feeds the ring term below.
        oscillatorFilterStates[k] += (shape - oscillatorFilterStates[k]) * oscillatorFilterCoefficient;
        out[k] = oscillatorFilterStates[k] * oscillatorAmplitudes[k];
    }
    const float core = metal::limit (out[0] + out[1] + out[2], 1.8f);
    const float cO = 0.32f * core;
    // The product of the first two filtered oscillators gives their sum and difference tones,
    // limited to 1.
    const float ring = 0.42f * metal::limit (oscillatorFilterStates[0] * oscillatorFilterStates[1], 1.0f);

    const float A = envelopes[StrikeEnvelope];
    const float B = envelopes[CoreEnvelope];
    const float C = envelopes[ModesEnvelope];
    const float D = envelopes[NoiseEnvelope];
    const float E = envelopes[RingEnvelope];

    const float strike = (0.68f * bright + cO) * A;
    // Shared excitation for all modes: strike noise, core under B and low-passed noise under D.
    const float ex = (0.035f + 0.025f * brightness) * strike + (0.01f + 0.012f * clank) * core * B
                     + (0.006f + 0.01f * weight) * lp2 * D;

    float total = 0.0f;
    float modeSum = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        auto& m = modes[i];
        const float in = metal::limitFinite (modeInjection[i] * ex, 2.0f);
        metal::resonate (m.a1, m.radiusSquared, m.gain, in, m.y1, m.y2, 5.0f);
        // The mode magnitudes join the envelopes in the silence test at the end.
        total += std::fabs (m.y1) + std::fabs (m.y2);
        modeSum += m.gain * m.y1;
    }

    // Five layers, each under one envelope: noise, ring and the top two modes under D; the mode
    // sum under C; the core under B; mode 0 and lp3 under E; the strike, already carrying A.
    const float mix = (0.38f * lp2 + ring + 0.2f * (modes[3].gain * modes[3].y1 + modes[4].gain * modes[4].y1)) * D
                          * (0.14f + 0.3f * weight)
                      + (0.35f + 0.22f * clank) * modeSum * C
                      + core * B * (0.34f + 0.22f * (1.0f - weight))
                      + (0.48f * modes[0].y1 + 0.055f * lp3) * E * (0.18f + 0.3f * clank)
                      + (0.028f + 0.02f * brightness) * strike;
    // Cubic drive. For mix = 0.5 and drive = 2: 1 + 0.055 * 2 * 0.125 ≈ 1.014.
    const float driven = drive * mix + 0.055f * drive * (mix * mix * mix);

    const float result = metal::finishSample (driven, outputGain, firstBlocker, secondBlocker);

    float remaining = 0.0f;
    for (int i = 0; i < numEnvelopes; ++i)
    {
        // Envelopes decay after the sample is made, so a fresh strike is heard at full level
        // first.
        envelopes[i] = metal::flush12 (envelopes[i] * decays[i]);
        remaining += envelopes[i];
    }
    noise.flush();
    for (auto& s : oscillatorFilterStates)
        s = metal::flush12 (s);

    // Once envelopes and modes together fall below 1e-7, the voice goes silent with its envelope
    // and mode state zeroed. Oscillator phases carry over to the next strike.
    if (remaining + total < 1.0e-7f)
    {
        active = false;
        for (auto& e : envelopes)
            e = 0.0f;
        for (auto& m : modes)
            m.y1 = m.y2 = 0.0f;
    }
    return result;
}

} // namespace brevanto::zentradrums
