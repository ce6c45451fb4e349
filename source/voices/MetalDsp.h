#pragma once

// Building blocks shared by the three metallic generators (cymbal, ride and
// cowbell): the 60 dB decay factor, the one-pole coefficient, the smoothstep
// ramp, the LCG noise source, two-pole modal resonators, the rational soft
// clipper and the DC-blocked output stage. Everything runs at the fixed
// 48 kHz internal rate, in single precision.

#include "FloatDsp.h"

#include <cmath>
#include <cstdint>

namespace brevanto::zentradrums::metal
{

constexpr float kRate = dsp::kInternalRate;

// Per-mode decay scaling and base gains of the eight-mode cymbal banks.
inline constexpr float kDecayScale[8] = { 1.1f, 1.0f, 0.82f, 0.68f, 0.54f, 0.43f, 0.34f, 0.26f };
inline constexpr float kBaseGains[8] = { 0.78f, 0.63f, 0.5f, 0.42f, 0.33f, 0.25f, 0.19f, 0.15f };

// Magnitudes below 1e-12 and non-finite values become 0.
inline float flush12 (float v) noexcept
{
    if (! std::isfinite (v) || std::fabs (v) < 1.0e-12f)
        return 0.0f;
    return v;
}

// The symmetric limits and the LCG step are shared with the other float generators.
using dsp::limit;
using dsp::limitFinite;

// An index held within 0..count-1, for the read-only accessors.
inline int clampIndex (int index, int count) noexcept
{
    return index < 0 ? 0 : (index >= count ? count - 1 : index);
}

inline void raiseTo (float& level, float target) noexcept
{
    if (target > level)
        level = target;
}

using dsp::lcgStep;

// The top 23 bits of the state as a value in [-1, 1).
inline float lcgBipolar (std::uint32_t s) noexcept
{
    const auto top = static_cast<std::int32_t> (s >> 9);
    return static_cast<float> (top - 4194304) * 2.384185791015625e-7f; // 2^-22
}

// Steps the state and returns the bipolar value of the new state.
inline float nextBipolar (std::uint32_t& s) noexcept
{
    return lcgBipolar (lcgStep (s));
}

// Per-sample factor of a 60 dB decay over the given time; the time is limited
// to 1 ms..longestSeconds (non-finite counts as 1 ms).
inline float decayCoefficient (float seconds, float longestSeconds) noexcept
{
    if (! std::isfinite (seconds))
        seconds = 0.001f;
    seconds = dsp::clampf (seconds, 0.001f, longestSeconds);
    return std::exp (-6.9077554f / (seconds * kRate));
}

// One-pole low-pass coefficient for a cutoff limited to 10..22000 Hz
// (non-finite counts as 10 Hz), kept within 1e-4..0.995.
inline float onePoleCoefficient (float hz) noexcept
{
    if (! std::isfinite (hz) || hz < 10.0f)
        hz = 10.0f;
    else if (hz > 22000.0f)
        hz = 22000.0f;
    const float c = 1.0f - std::exp (-dsp::kTwoPi * hz / kRate);
    return dsp::clampf (c, 1.0e-4f, 0.995f);
}

// Cubic Hermite ramp from edge0 to edge1; a non-finite x counts as 0.
inline float smoothstep (float edge0, float edge1, float x) noexcept
{
    if (! std::isfinite (x))
        x = 0.0f;
    const float span = edge1 - edge0;
    float c = (x - edge0) / (span > 1.0e-4f ? span : 1.0e-4f);
    if (! std::isfinite (c))
        c = 0.0f;
    c = dsp::clampf (c, 0.0f, 1.0f);
    return c * c * (3.0f - 2.0f * c);
}

// The ramp from edge to 1 that every metallic generator uses.
inline float ramp (float edge, float x) noexcept
{
    return smoothstep (edge, 1.0f, x);
}

// Rational soft clipper: v (v^2 + 27) / (9 v^2 + 27), held at its value at
// +-8 beyond that; 0 for a non-finite input.
inline float rationalClip (float v) noexcept
{
    if (! std::isfinite (v))
        return 0.0f;
    if (v < -8.0f)
        return -1.2072968f;
    if (v > 8.0f)
        return 1.2072968f;
    const float v2 = v * v;
    return v * (v2 + 27.0f) / (9.0f * v2 + 27.0f);
}

// First-order DC blocker with a pole at 0.995; its output is held within +-4.
struct DcBlocker
{
    float previousInput = 0.0f;
    float previousOutput = 0.0f;

    float process (float x) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0f;
        const float y = limit ((x - previousInput) + 0.995f * previousOutput, 4.0f);
        previousInput = flush12 (x);
        previousOutput = flush12 (y);
        return y;
    }

    void clear() noexcept
    {
        previousInput = 0.0f;
        previousOutput = 0.0f;
    }
};

// Soft clip, output gain, two DC blockers in series and the final +-0.98 limit.
inline float finishSample (float mix, float outputGain, DcBlocker& first, DcBlocker& second) noexcept
{
    const float clipped = rationalClip (mix) * outputGain;
    const float y = second.process (first.process (clipped));
    return limitFinite (y, 0.98f);
}

// Noise shaping shared by the generators: lp1 tracks the noise, the
// difference n - lp1 is the bright (high-passed) part, lp2 smooths that and
// lp3 is a dark low-pass of the raw noise. Returns the bright part.
inline float filterNoise (float n, float& lp1, float c1, float& lp2, float c2, float& lp3, float c3) noexcept
{
    lp1 += (n - lp1) * c1;
    const float bright = n - lp1;
    lp2 += (bright - lp2) * c2;
    lp3 += (n - lp3) * c3;
    return bright;
}

// The three low-passes of filterNoise with their coefficients.
struct NoiseFilters
{
    float lowPass1 = 0.0f, coefficient1 = 0.0f;
    float lowPass2 = 0.0f, coefficient2 = 0.0f;
    float lowPass3 = 0.0f, coefficient3 = 0.0f;

    // Filters one noise value and returns its bright part.
    float process (float n) noexcept
    {
        return filterNoise (n, lowPass1, coefficient1, lowPass2, coefficient2, lowPass3, coefficient3);
    }

    // Passes the three states through flush12.
    void flush() noexcept
    {
        lowPass1 = flush12 (lowPass1);
        lowPass2 = flush12 (lowPass2);
        lowPass3 = flush12 (lowPass3);
    }

    void clear() noexcept
    {
        lowPass1 = lowPass2 = lowPass3 = 0.0f;
    }
};

// Triangle -1..1 of a phase in [0, 1): -1 at 0.5, +1 at the ends.
inline float tri (float phase) noexcept
{
    return 2.0f * std::fabs (2.0f * phase - 1.0f) - 1.0f;
}

// Pole radius for a 60 dB ring over `seconds` (numerator = ln 1000 scaled for
// the bank); times outside shortest..longest use the given fixed exponents.
inline float modeRadius (float seconds, float numerator, float shortest, float longest,
                         float shortExponent, float longExponent) noexcept
{
    if (! (seconds >= shortest))
        return std::exp (-shortExponent);
    if (seconds > longest)
        return std::exp (-longExponent);
    return std::exp (-numerator / (seconds * kRate));
}

// 2 r cos(2 pi hz / 48000), the first feedback coefficient of a two-pole resonator.
inline float resonatorA1 (float radius, float hz) noexcept
{
    return 2.0f * radius * std::cos (dsp::kTwoPi * hz / kRate);
}

// One two-pole resonator step: y = a1 y1 + gain in - r^2 y2, limited to
// +-stateLimit; the state shifts through flush12. Returns the limited y.
inline float resonate (float a1, float radiusSquared, float gain, float in,
                       float& y1, float& y2, float stateLimit) noexcept
{
    const float y = limit (a1 * y1 + gain * in - radiusSquared * y2, stateLimit);
    y2 = flush12 (y1);
    y1 = flush12 (y);
    return y;
}

// Adds a strike to a resonator state; the amount and the struck state are
// both held within +-strikeLimit (a non-finite amount adds nothing).
inline void strikeMode (float& y1, float amount, float strikeLimit) noexcept
{
    y1 = limit (y1 + limitFinite (amount, strikeLimit), strikeLimit);
}

// Mode record of the eight-mode banks.
struct MetalMode
{
    float frequency = 0.0f; // Hz
    float radius = 0.0f;
    float radiusSquared = 0.0f;
    float a1 = 0.0f;
    float gain = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
};

// Envelope level followed by its per-sample decay factor.
struct Envelope
{
    float level = 0.0f;
    float decay = 0.0f;
};

// The constants in which the cymbal and ride banks differ.
struct ModalBankShape
{
    const float* ratios;            // 8 partial ratios
    float liftBase, liftSlope;      // (liftBase + liftSlope o) h ...
    float liftFloor, liftFromPitch; // ... (liftFloor + liftFromPitch a)
    float spreadBase, spreadFromB, spreadFromBrightness, spreadFromPing;
    float gainLiftBase, gainLiftSlope;
    float decayShortening;          // (1 - decayShortening min(h, 1))
};

// The settings an eight-mode bank is tuned from.
struct ModalBankSettings
{
    float f, b, brightness, body, bell, ping, wash, excitation;
    float baseFrequency, modeDecayTime, pitchVariation, decayVariation;
};

// Tunes the eight modes (frequency, radius, a1, gain) and their injection
// shares; resonator states are left alone.
void configureModalBank (const ModalBankShape& shape, const ModalBankSettings& s,
                         MetalMode (&modes)[8], float (&injection)[8]) noexcept;

// The constants in which the cymbal and ride oscillator clusters differ.
struct ClusterShape
{
    const float* ratios; // 6 oscillator ratios
    const float* levels; // 6 level factors
    float centreBase, centreFromB, centreFromPing;
    float pingDepth;
    float levelBase, levelFromBrightness, levelFromWash;
};

void configureCluster (const ClusterShape& shape, float b, float ping, float brightness, float wash,
                       float baseFrequency, float pitchVariation,
                       float (&increments)[6], float (&amplitudes)[6]) noexcept;

// Level of a mode strike across the bank: 0.72 + 0.3 cos(pi (o - tilt))
// with the strike's tilt held within +-0.4, kept within 0.25..1.15.
float strikeTiltWeight (float o, float tiltVariation) noexcept;

// Bell weights of the eight modes in the strike and in the gain.
inline constexpr float kStrikeBellWeights[8] = { 0.32f, 0.7f, 0.32f, 0.7f, 0.24f, 0.24f, 0.24f, 0.24f };

struct ModalSums
{
    float all = 0.0f;   // sum of gain y over every mode
    float high = 0.0f;  // the same over modes 4..7
    float total = 0.0f; // sum of |y1| + |y2|, the bank's remaining energy
};

// Runs the eight resonators for one sample with the excitation ex.
inline ModalSums runModalBank (MetalMode (&modes)[8], const float (&injection)[8], float ex) noexcept
{
    ModalSums sums;
    for (int i = 0; i < 8; ++i)
    {
        auto& m = modes[i];
        const float in = limitFinite (injection[i] * ex, 2.0f);
        const float y = resonate (m.a1, m.radiusSquared, m.gain, in, m.y1, m.y2, 6.0f);
        sums.all += m.gain * y;
        if (i >= 4)
            sums.high += m.gain * y;
        sums.total += std::fabs (m.y1) + std::fabs (m.y2);
    }
    return sums;
}

} // namespace brevanto::zentradrums::metal
