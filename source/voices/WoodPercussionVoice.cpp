/*
 * Implements the five wood and skin kinds on four pinged two-pole resonators. configure stores the
 * six clamped arguments and derives the current kind's targets, decays, gains and ring times;
 * setKind clears the running state and derives again from those stored arguments. trigger draws
 * four values from the shared random state, updates the strike memory and the variations q1..q4,
 * sets the envelopes and pings each resonator. process steps the resonators at frequencies bent by
 * envelopes and variations, then mixes, filters, saturates and DC-blocks the result. When every
 * state falls below kSilent, process silences the voice.
 */
#include "WoodPercussionVoice.h"

#include "FloatDsp.h"

#include <cmath>
#include <cstring>

namespace brevanto::zentradrums
{

namespace
{
using dsp::clamp01;
using dsp::clampf;
using dsp::flush;
using dsp::kInternalRate;
using dsp::kTwoPi;
using dsp::limitFrequency;

// Resonator and blocker values below this are flushed to exact zero, so a decaying state ends at 0
// instead of shrinking forever.
constexpr float kTiny = 1.0e-10f;
// Threshold that every envelope, resonator state and filter state must be under before process
// stops the voice.
constexpr float kSilent = 1.0e-7f;
} // namespace

//==============================================================================
void BrevantoWoodPercussionVoice::PingedResonator::configure (float frequencyHz, float seconds) noexcept
{
    // The recursion y = a1*y1 - r²*y2 has poles of radius r at this frequency. Example: a
    // frequency of a quarter of kInternalRate gives cos(π/2) = 0, so a1 = 0.
    frequency = limitFrequency (frequencyHz);
    r = decayToSilenceRadius (seconds);
    rSquared = r * r;
    a1 = 2.0f * r * std::cos (kTwoPi * frequency / kInternalRate);
}

void BrevantoWoodPercussionVoice::PingedResonator::ping (float x) noexcept
{
    if (! std::isfinite (x))
        x = 0.0f;
    // The strike goes into both taps: y1 takes +x and y2 takes -0.18x. The next output a1*y1 -
    // r²*y2 therefore gets both terms. From rest, ping(1) gives y1 = 1 and y2 = -0.18, so the
    // first output is a1 + 0.18*r².
    x = clampf (x, -4.0f, 4.0f);
    y1 = clampf (y1 + x, -4.0f, 4.0f);
    y2 = clampf (y2 - 0.18f * x, -4.0f, 4.0f);
}

float BrevantoWoodPercussionVoice::PingedResonator::process (float frequencyHz) noexcept
{
    const float requested = limitFrequency (frequencyHz);
    // Retunes only on a move of more than 0.01 Hz, so a steady request costs no cosine per sample.
    // The radius r and the ring time stay as configured.
    if (std::fabs (requested - frequency) > 0.01f)
    {
        frequency = requested;
        a1 = 2.0f * r * std::cos (kTwoPi * frequency / kInternalRate);
    }

    // y2 must take the old y1 before y1 is overwritten with the new output.
    const float oldY1 = y1;
    float out = a1 * y1 - rSquared * y2;
    y2 = oldY1;

    // On a non-finite result y1 is cleared, and y2 already holds the old y1. The check below
    // clears that too if it was bad.
    if (! std::isfinite (out))
    {
        y1 = 0.0f;
        out = 0.0f;
    }
    else
    {
        out = clampf (out, -4.0f, 4.0f);
        if (std::fabs (out) < kTiny)
            out = 0.0f;
        y1 = out;
    }

    // Zeroing y2 when the old y1 was non-finite or tiny keeps a NaN from surviving one more step.
    // It also lets a dying ring reach exact zero.
    if (! std::isfinite (oldY1) || std::fabs (oldY1) < kTiny)
        y2 = 0.0f;
    return out;
}

float BrevantoWoodPercussionVoice::DcBlocker::process (float x, float coefficient) noexcept
{
    if (! std::isfinite (x))
        x = 0.0f;
    if (! std::isfinite (coefficient))
        coefficient = 0.0f;
    // Keeping the coefficient below 1 keeps the pole of this first-order high-pass y = c*y1 + x -
    // x1 inside the unit circle.
    coefficient = clampf (coefficient, 0.0f, 0.9999f);

    float out = coefficient * y1 + x - x1;
    // x1 is stored before the finiteness check on the output, so a bad output clears only y1.
    x1 = std::fabs (x) < kTiny ? 0.0f : x;

    if (! std::isfinite (out))
    {
        y1 = 0.0f;
        return 0.0f;
    }
    out = clampf (out, -4.0f, 4.0f);
    if (std::fabs (out) < kTiny)
        out = 0.0f;
    y1 = out;
    return out;
}

//==============================================================================
float BrevantoWoodPercussionVoice::asymmetricRange (float v, float lo, float mid, float hi) noexcept
{
    // Example with lo 165, mid 185, hi 220: v = 0.25 gives 175, v = 0.5 gives 185, and v = 0.75
    // gives 202.5.
    v = clamp01 (v);
    if (v < 0.5f)
        return lo + 2.0f * v * (mid - lo);
    return mid + 2.0f * (v - 0.5f) * (hi - mid);
}

float BrevantoWoodPercussionVoice::decayToSilenceRadius (float seconds) noexcept
{
    return dsp::decayToSilence (seconds);
}

float BrevantoWoodPercussionVoice::decayCoefficient (float seconds) noexcept
{
    return dsp::envelopeCoefficient (seconds);
}

float BrevantoWoodPercussionVoice::softClip (float x) noexcept
{
    return dsp::softClip (x);
}

float BrevantoWoodPercussionVoice::rimshotShape (float s) noexcept
{
    if (! std::isfinite (s))
        return 0.0f;
    // Example: s = 1 gives 0.78, while s = 3.5 gives 3.5 - 9.4325 = -5.9325. The curve turns over
    // near |s| = 1.23 and is not bounded to ±1. Softclip follows it in process.
    s = clampf (s, -3.5f, 3.5f);
    return s - 0.22f * s * s * s;
}

std::uint32_t BrevantoWoodPercussionVoice::lcgStep (std::uint32_t s) noexcept
{
    return dsp::lcgStep (s);
}

float BrevantoWoodPercussionVoice::lcgBipolar (std::uint32_t s) noexcept
{
    // Takes the top 23 bits of the state as the mantissa under the exponent of 1.0f, which gives a
    // float in [1, 2). Shifting and doubling maps that to [-1, 1).
    const std::uint32_t bits = (s >> 9) | 0x3F800000u;
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return 2.0f * (f - 1.5f);
}

//==============================================================================
BrevantoWoodPercussionVoice::BrevantoWoodPercussionVoice() noexcept
{
    // The voice starts as CongaLow with every argument at 0.5. Nothing is triggered, so it stays
    // silent.
    configure (0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
}

float BrevantoWoodPercussionVoice::getTargetFrequency (int index) const noexcept
{
    // Indices outside 0..3 return 0.
    switch (index)
    {
        case 0: return targetA;
        case 1: return targetB;
        case 2: return targetC;
        case 3: return targetD;
        default: return 0.0f;
    }
}

void BrevantoWoodPercussionVoice::configure (float f, float b, float t, float d, float x, float y) noexcept
{
    dsp::clampArguments (args, f, b, t, d, x, y);

    // Only the current kind's fields are written. Fields the kind does not read keep their old
    // values: the congas never set e4Decay, e7Decay or bodyBlockerCoefficient, and the rimshot
    // never sets pitchDepth, e1Decay, g0 or lowPassCoefficient.
    switch (kind)
    {
        // c sets the ratio of overtone C below the fundamental, and k scales the ring times of
        // resA and resC.
        case CongaLow:  configureCongas (165.0f, 185.0f, 220.0f, 0.54f, 0.18f); break;
        case CongaMid:  configureCongas (250.0f, 280.0f, 310.0f, 0.5f, 0.1f); break;
        case CongaHigh: configureCongas (370.0f, 400.0f, 455.0f, 0.46f, 0.08f); break;
        case Rimshot:   configureRimshot(); break;
        default:        configureClave(); break;
    }
}

void BrevantoWoodPercussionVoice::configureCongas (float lo, float mid, float hi, float c, float k) noexcept
{
    const float f = args[0], b = args[1], t = args[2], d = args[3], x = args[4], y = args[5];
    const float e0 = asymmetricRange (f, lo, mid, hi);

    targetA = e0;
    // Example for CongaLow with every argument at 0.5: e0 = 185 Hz and targetB = 6.55 × 185 =
    // 1211.75 Hz. targetC = 0.64 × 185 = 118.4 Hz, and targetD = 5200 Hz.
    targetB = (3.95f + 3.45f * t + 1.1f * y + 0.65f * b) * e0;
    targetC = (c + 0.12f * (1.0f - f) + 0.08f * (1.0f - b)) * e0;
    targetD = 2600.0f + 5200.0f * t;

    // process raises resA by e1*pitchDepth. At b = 0.5 the depth is 0.05225, so a full strike
    // starts the fundamental about 5% sharp, and it falls back as e1 decays.
    pitchDepth = 0.026f + 0.105f * b * b;

    e1Decay = decayCoefficient (0.016f + 0.062f * b);
    e2Decay = decayCoefficient (0.03f + 0.085f * d);
    e3Decay = decayCoefficient (0.0022f + 0.007f * t);
    e5Decay = decayCoefficient (0.0012f + 0.0058f * t);
    e6Decay = decayCoefficient (0.002f + 0.01f * (1.0f - t));

    // One-pole low-pass coefficient 1 - exp(-2π·fc/rate), with fc running from 380 Hz at t = 0 to
    // 7980 Hz at t = 1.
    lowPassCoefficient = 1.0f - std::exp (-kTwoPi * (380.0f + 7600.0f * t * t) / kInternalRate);

    g0 = 0.08f + 0.44f * t;
    g1 = 0.18f + 0.34f * (1.0f - f) + 0.2f * (1.0f - b);
    g2 = 0.1f + 0.26f * t + 0.13f * b;
    g3 = 0.08f + 0.18f * (1.0f - b) + 0.08f * y;

    drive = 1.0f + 1.7f * x + 0.34f * b;
    outputGain = 0.3f + 0.075f * (1.0f - t);
    strikeMemoryDecay = decayCoefficient (0.055f + 0.12f * d);

    // Ring time in seconds. For CongaLow (k = 0.18) with b = d = 0.5: 0.18 × 0.71 × 0.93 ≈ 0.119
    // s.
    resA.configure (targetA, k * (0.22f + 0.98f * d) * (0.82f + 0.22f * (1.0f - b)));
    resB.configure (targetB, 0.0065f + 0.036f * (1.0f - t) + 0.018f * d);
    resC.configure (targetC, k * (0.42f + 1.58f * d) * (1.0f + 0.25f * (1.0f - f)));
    resD.configure (targetD, 0.006f + 0.01f * t);
}

void BrevantoWoodPercussionVoice::configureRimshot() noexcept
{
    const float f = args[0], b = args[1], t = args[2], d = args[3], x = args[4], y = args[5];
    const float e0 = asymmetricRange (f, 330.0f, 455.0f, 660.0f);

    targetA = e0;
    targetB = (2.72f + 1.92f * b + 0.28f * y) * e0;
    targetC = (0.38f + 0.24f * (1.0f - b) + 0.08f * (1.0f - f)) * e0;
    targetD = 3200.0f + 3800.0f * t + 1800.0f * y;

    // The rimshot uses e7 and e4 in place of e1, so its fundamental has no pitch envelope. e4's
    // time grows with d + t, which can reach 2.
    e7Decay = decayCoefficient (0.0068f + 0.03f * d);
    e2Decay = decayCoefficient (0.018f + 0.06f * d);
    e4Decay = decayCoefficient (0.0025f + 0.012f * (d + t));
    e3Decay = decayCoefficient (0.0012f + 0.0048f * t);
    e5Decay = decayCoefficient (0.0009f + 0.0045f * t);
    e6Decay = decayCoefficient (0.001f + 0.004f * (1.0f - t));

    g1 = 0.16f + 0.36f * (1.0f - b) + 0.1f * d;
    g2 = 0.26f + 0.44f * t + 0.12f * y;
    g3 = 0.1f + 0.2f * b + 0.1f * x;

    drive = 1.28f + 3.05f * x;
    outputGain = 0.285f;
    strikeMemoryDecay = decayCoefficient (0.022f + 0.055f * d);
    // The DC-blocker pole is exp(-2π·fc/rate), with fc falling from 700 Hz at b = 0 to 280 Hz at b
    // = 1. A pole nearer 1 gives a lower corner.
    bodyBlockerCoefficient = std::exp (-kTwoPi * (280.0f + 420.0f * (1.0f - b)) / kInternalRate);

    // The shared ring time grows with d²; d = 0.5 gives 0.0145 s.
    const float h = 0.006f + 0.034f * d * d;
    resA.configure (targetA, h);
    resB.configure (targetB, (0.4f + 0.46f * t) * h);
    resC.configure (targetC, 0.014f + 0.07f * d * (0.72f + 0.28f * (1.0f - b)));
    resD.configure (targetD, 0.0035f + 0.006f * t);
}

void BrevantoWoodPercussionVoice::configureClave() noexcept
{
    const float f = args[0], b = args[1], t = args[2], d = args[3], x = args[4], y = args[5];
    const float e0 = asymmetricRange (f, 1120.0f, 2380.0f, 5400.0f);

    targetA = e0;
    targetB = (1.46f + 0.92f * b) * e0;
    targetC = (0.43f + 0.24f * (1.0f - b) + 0.08f * y) * e0;
    targetD = 4800.0f + 7000.0f * t + 1100.0f * b;

    pitchDepth = 0.004f + 0.03f * y;

    e1Decay = decayCoefficient (0.0035f + 0.016f * t);
    e2Decay = decayCoefficient (0.005f + 0.026f * d);
    e3Decay = decayCoefficient (0.0008f + 0.0032f * t);
    e5Decay = decayCoefficient (0.00045f + 0.0034f * t);
    e6Decay = decayCoefficient (0.0007f + 0.0034f * (1.0f - b));

    lowPassCoefficient = 1.0f - std::exp (-kTwoPi * (2300.0f + 11800.0f * b) / kInternalRate);

    g0 = 0.22f + 0.6f * b;
    g1 = 0.12f + 0.36f * (1.0f - b) + 0.18f * y;
    g2 = 0.3f + 0.48f * t;
    g3 = 0.06f + 0.18f * (1.0f - b);

    drive = 0.92f + 2.25f * x;
    outputGain = 0.235f;
    strikeMemoryDecay = decayCoefficient (0.012f + 0.038f * d);
    bodyBlockerCoefficient = std::exp (-kTwoPi * (570.0f + 220.0f * b) / kInternalRate);

    // At d = 0 the ring time is 0.006 s, and d = 1 gives 0.061 s.
    const float h = 0.006f + 0.055f * std::pow (d, 1.22f);
    resA.configure (targetA, h);
    resB.configure (targetB, (0.28f + 0.4f * b) * h);
    resC.configure (targetC, 0.0045f + 0.035f * d * (1.0f - 0.28f * b));
    resD.configure (targetD, 0.0025f + 0.0045f * t);
}

//==============================================================================
void BrevantoWoodPercussionVoice::setKind (int newKind) noexcept
{
    // The kind is clamped to 0..4 before the comparison. Asking for the same kind leaves a ringing
    // strike untouched.
    newKind = newKind < CongaLow ? CongaLow : (newKind > Clave ? Clave : newKind);
    if (newKind == kind)
        return;
    kind = newKind;
    // The running state is cleared before configure, so the new kind's settings never act on the
    // old kind's ringing.
    clearRunningState();
    configure (args[0], args[1], args[2], args[3], args[4], args[5]);
}

void BrevantoWoodPercussionVoice::reset() noexcept
{
    // The arguments, derived settings and random state are unchanged, so the next strike continues
    // the same random sequence.
    clearRunningState();
}

// A dead strike plus the blockers, the strike memory and the variations.
void BrevantoWoodPercussionVoice::clearRunningState() noexcept
{
    silence();
    outputBlocker.clear();
    bodyBlocker.clear();
    strikeMemory = 0.0f;
    q1 = q2 = q3 = q4 = 0.0f;
}

// A dead strike: the resonators, envelopes and low-pass stop at once; the
// blockers, strike memory and variations keep their values.
void BrevantoWoodPercussionVoice::silence() noexcept
{
    active = false;
    resA.clear();
    resB.clear();
    resC.clear();
    resD.clear();
    e1 = e2 = e3 = e4 = e5 = e6 = e7 = 0.0f;
    lowPassState = 0.0f;
}

void BrevantoWoodPercussionVoice::trigger (float level) noexcept
{
    if (! std::isfinite (level) || level <= 0.0f)
    {
        silence();
        return;
    }

    // Past the check above, L lies in (0, 1].
    const float L = level > 1.0f ? 1.0f : level;
    const float b = args[1], t = args[2], x = args[4], y = args[5], f = args[0];
    active = true;
    // Strikes in quick succession accumulate. At L = 1 from zero, the memory goes 0.38, then
    // 0.6004, and approaches 0.38/0.42 ≈ 0.905 when there is no decay between strikes.
    strikeMemory = clamp01 (0.58f * strikeMemory + 0.38f * L);
    const float S = strikeMemory;

    // Four successive draws are written back to randomState. process also advances the state once
    // per sample, so the variations depend on how many samples were rendered between strikes.
    std::uint32_t s = randomState;
    s = lcgStep (s);
    const float r1 = lcgBipolar (s);
    s = lcgStep (s);
    const float r2 = lcgBipolar (s);
    s = lcgStep (s);
    const float r3 = lcgBipolar (s);
    s = lcgStep (s);
    const float r4 = lcgBipolar (s);
    randomState = s;

    // Each variation blends a fresh draw with its previous value before dsp::limit bounds it at 1.
    // q3 also leans upward for levels above 0.5.
    q1 = dsp::limit (0.58f * r1 + 0.42f * q1, 1.0f);
    q2 = dsp::limit (0.54f * q2 + 0.46f * r2, 1.0f);
    q3 = dsp::limit (0.56f * r3 + 0.36f * q3 + 0.2f * (L - 0.5f), 1.0f);
    q4 = dsp::limit (0.52f * r4 + 0.48f * q4, 1.0f);

    // Kinds 0..2 are the congas.
    if (kind <= CongaHigh)
    {
        e1 = (0.92f + 0.06f * q1) * L;
        const float w = 0.72f + 0.3f * (1.0f - f) + 0.08f * q4;
        e2 = w * L;
        e5 = (1.0f + 0.055f * q3) * (0.42f + 0.38f * t) * L;
        e3 = (0.42f + 0.42f * t + 0.1f * b) * L;
        e6 = (0.08f + 0.17f * t) * L;
        const float G = (1.0f + 0.18f * S) * L;
        resA.ping ((0.86f + 0.22f * x + 0.1f * (1.0f - b)) * G);
        resC.ping ((0.34f + 0.28f * (1.0f - t)) * w * G);
        resB.ping ((0.15f + 0.38f * t + 0.1f * b) * G);
        // e3 already holds a factor of L, so the air resonator's strike grows with L².
        resD.ping ((0.12f + 0.26f * t) * e3 * L);
    }
    else if (kind == Rimshot)
    {
        e7 = (0.82f + 0.18f * b) * L;
        e4 = (0.6f + 0.34f * b) * L;
        e2 = (0.3f + 0.34f * (1.0f - b) + 0.08f * q2) * L;
        e3 = (0.52f + 0.4f * t) * L;
        e5 = (0.54f + 0.44f * t) * (1.0f + 0.075f * q3) * L;
        e6 = (0.08f + 0.2f * x) * L;
        const float G = (1.0f + 0.25f * S) * L;
        resA.ping ((0.54f + 0.24f * (1.0f - t) + 0.12f * b) * G);
        resC.ping ((0.24f + 0.3f * (1.0f - b)) * G);
        resB.ping ((0.48f + 0.48f * t + 0.12f * b) * G);
        resD.ping ((0.18f + 0.48f * t) * e3 * L);
    }
    else
    {
        e1 = (0.8f + 0.07f * q1) * L;
        const float m = 1.0f + 0.085f * q3;
        e3 = (0.56f + 0.42f * t) * m * L;
        e2 = (0.24f + 0.36f * (1.0f - b) + 0.1f * y) * L;
        e5 = (0.3f + 0.66f * t) * m * L;
        e6 = (0.025f + 0.105f * t) * L;
        const float G = (1.0f + 0.12f * S) * L;
        resA.ping ((0.72f + 0.26f * t + 0.08f * (1.0f - b)) * G);
        resC.ping ((0.26f + 0.36f * (1.0f - b)) * e2 * G);
        resB.ping ((0.22f + 0.46f * b + 0.08f * q4) * G);
        resD.ping ((0.1f + 0.28f * t) * e3 * L);
    }
}

float BrevantoWoodPercussionVoice::process() noexcept
{
    if (! active)
        return 0.0f;

    const float b = args[1], t = args[2], x = args[4];

    randomState = lcgStep (randomState);
    // The per-sample noise comes from the same state as the strike variations.
    const float n = lcgBipolar (randomState);

    float out = 0.0f;
    if (kind <= CongaHigh)
    {
        // Each request goes through the 0.01 Hz retune check, so pitch bends retune only while
        // they move by more than that.
        const float A = resA.process ((1.0f + e1 * pitchDepth + 0.004f * q1) * targetA);
        const float C = resC.process ((1.0f + 0.014f * e2 - 0.006f * q2) * targetC);
        const float B = resB.process ((1.0f + 0.004f * q4) * targetB);
        const float D = resD.process (targetD);

        // This product of the fundamental and the low overtone adds sum and difference tones while
        // e2 lasts. It is added again after the low-pass at 0.35.
        const float ring = g3 * e2 * A * C;
        const float h = (0.78f + 0.12f * (1.0f - g1)) * A + g1 * C + (0.18f + 0.2f * t) * B
                        + g2 * e5 * e3 * D + ring + n * e6 * (0.03f + 0.06f * t);
        const float y = flush (lowPassState + (h - lowPassState) * lowPassCoefficient);
        lowPassState = y;
        // g0 blends the part the low-pass removed back in: g0 = 1 passes h unfiltered, and g0 = 0
        // keeps only the low-passed signal. At t = 0.5, g0 = 0.38.
        out = outputGain * softClip ((g0 * (h - y) + y + 0.35f * ring) * drive);

        e1 = flush (e1 * e1Decay);
        e2 = flush (e2 * e2Decay);
        e3 = flush (e3 * e3Decay);
        e5 = flush (e5 * e5Decay);
        e6 = flush (e6 * e6Decay);
    }
    else if (kind == Rimshot)
    {
        const float A = resA.process ((1.0f + 0.003f * q1) * targetA);
        const float C = resC.process ((1.0f - 0.006f * e2) * targetC);
        const float B = resB.process ((1.0f + 0.016f * q4) * targetB);
        const float D = resD.process ((1.0f + 0.02f * q3) * targetD);

        // The rimshot has no low-pass. The driven sum is folded by rimshotShape, soft-clipped,
        // DC-blocked at the body corner, scaled by 1 + 0.35x and soft-clipped again.
        const float s = (((0.46f + 0.18f * (1.0f - t)) * A + (0.42f + 0.34f * b) * B + g1 * C) * e7
                         + (B - C) * e4 * g3
                         + (0.075f * n * e6 + (0.12f + 0.32f * t) * g2 * D) * e3)
                        * drive;
        const float shaped = rimshotShape (s);
        out = outputGain * softClip ((1.0f + 0.35f * x) * bodyBlocker.process (softClip (shaped), bodyBlockerCoefficient));

        e7 = flush (e7 * e7Decay);
        e2 = flush (e2 * e2Decay);
        e4 = flush (e4 * e4Decay);
        e5 = flush (e5 * e5Decay);
        e3 = flush (e3 * e3Decay);
        e6 = flush (e6 * e6Decay);
    }
    else
    {
        const float A = resA.process ((1.0f + e1 * pitchDepth + 0.006f * q1) * targetA);
        const float C = resC.process ((1.0f + 0.01f * e2 + 0.004f * q4) * targetC);
        const float B = resB.process ((1.0f + 0.012f * q4) * targetB);
        const float D = resD.process ((1.0f + 0.018f * q3) * targetD);

        const float h = (0.7f + 0.18f * t) * A + g1 * e2 * C + (0.16f + 0.42f * b) * B
                        + g2 * e5 * e3 * D + 0.18f * g3 * A * B + n * e6 * (0.03f + 0.02f * t);
        const float y = flush (lowPassState + (h - lowPassState) * lowPassCoefficient);
        lowPassState = y;
        // For the clave the body blocker follows the saturation and is not clipped again.
        out = outputGain * bodyBlocker.process (softClip ((y + g0 * (h - y)) * drive), bodyBlockerCoefficient);

        e1 = flush (e1 * e1Decay);
        e2 = flush (e2 * e2Decay);
        e3 = flush (e3 * e3Decay);
        e5 = flush (e5 * e5Decay);
        e6 = flush (e6 * e6Decay);
    }

    // Every kind shares this output blocker at a fixed coefficient of 0.995.
    float sample = outputBlocker.process (out, 0.995f);
    // process returns early while inactive, so the strike memory decays only while the voice
    // sounds.
    strikeMemory = flush (strikeMemory * strikeMemoryDecay);

    // The voice stops only when all four resonators, all seven envelopes, the low-pass and both
    // blockers are under kSilent. silence leaves the blockers' small remaining values in place.
    const float ringing = std::fabs (resA.y1) + std::fabs (resA.y2) + std::fabs (resB.y1) + std::fabs (resB.y2)
                          + std::fabs (resC.y1) + std::fabs (resC.y2) + std::fabs (resD.y1) + std::fabs (resD.y2);
    if (ringing <= kSilent && e1 <= kSilent && e2 <= kSilent && e3 <= kSilent && e4 <= kSilent
        && e5 <= kSilent && e6 <= kSilent && e7 <= kSilent && std::fabs (lowPassState) <= kSilent
        && std::fabs (outputBlocker.y1) <= kSilent && std::fabs (bodyBlocker.y1) <= kSilent)
        silence();

    // The blocked sample is bounded to 1 by dsp::limitFinite.
    return dsp::limitFinite (sample, 1.0f);
}

} // namespace brevanto::zentradrums
