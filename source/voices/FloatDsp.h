#pragma once

// Small float helpers shared by the floating-point generators. Every one is a
// pure function of its arguments; all rates assume the fixed 48 kHz internal
// rate of the voices.

#include <cmath>
#include <cstdint>

namespace brevanto::zentradrums::dsp
{

// Hot loops that round down (wrap, sine) get a second build for CPUs with
// SSE4.1, where rounding down is a single instruction instead of a long
// sequence; the loader picks the build that fits the CPU, so the library still
// runs on any x86-64. Both builds compute the same values: rounding down is
// exact, and nothing is contracted into fused multiply-adds. The sanitized
// test build leaves the second build out, so the tests run both. A
// ThreadSanitizer build leaves it out too: the loader runs the build picker
// while it is still relocating the library, and the instrumented picker would
// call into the sanitizer runtime through a table not yet filled in.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! BREVANTO_NO_ROUNDING_CLONES \
    && ! defined(__SANITIZE_THREAD__)
 #define BREVANTO_ROUNDING_CLONES __attribute__ ((target_clones ("sse4.1", "default")))
#else
 #define BREVANTO_ROUNDING_CLONES
#endif

// Samples a generator renders in one go: its per-slice scratch arrays hold this many.
constexpr int kMaxSlice = 64;

constexpr float kInternalRate = 48000.0f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 6.28318530717958647692f;

// Non-finite gives 0, otherwise limited to 0..1.
inline float clamp01 (float v) noexcept
{
    if (! std::isfinite (v))
        return 0.0f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

inline float clampf (float v, float lo, float hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Limits the six arguments of a configure call with clamp01 and stores them,
// in order, in `stored`; the arguments themselves take the limited values too.
inline void clampArguments (float (&stored)[6], float& f, float& b, float& t, float& d, float& x, float& y) noexcept
{
    stored[0] = f = clamp01 (f);
    stored[1] = b = clamp01 (b);
    stored[2] = t = clamp01 (t);
    stored[3] = d = clamp01 (d);
    stored[4] = x = clamp01 (x);
    stored[5] = y = clamp01 (y);
}

// Symmetric limit to -l..l (a NaN passes through unchanged).
inline float limit (float v, float l) noexcept
{
    return clampf (v, -l, l);
}

// Symmetric limit to -l..l with a non-finite value giving 0.
inline float limitFinite (float v, float l) noexcept
{
    return std::isfinite (v) ? clampf (v, -l, l) : 0.0f;
}

// A frequency limited to 20..18000 Hz; non-finite counts as 20 Hz.
inline float limitFrequency (float hz) noexcept
{
    if (! std::isfinite (hz))
        return 20.0f;
    return clampf (hz, 20.0f, 18000.0f);
}

// Cycles per sample of a frequency limited to lo..hi Hz (NaN takes lo).
inline float phaseIncrement (float hz, float lo, float hi) noexcept
{
    if (hz > hi)
        return hi / kInternalRate;
    if (! (hz >= lo))
        return lo / kInternalRate;
    return hz / kInternalRate;
}

// Fractional part in [0, 1). Non-finite input gives 0; a tiny negative value
// whose fraction rounds up to 1 also gives 0, so the result never reaches 1.
inline float wrap (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    const float r = x - std::floor (x);
    return r >= 1.0f ? 0.0f : r;
}

// wrap() of a value that usually lies above 0 and below 2, such as a phase
// that has just moved forward by less than a cycle: there the floor is 0 or 1,
// so wrap gives x or x - 1 (exact), which takes a much shorter chain of
// operations than the floor; anything else goes through wrap() itself. The
// same value as wrap (x) for every x.
inline float wrapForward (float x) noexcept
{
    if (x > 0.0f && x < 2.0f)
        return x >= 1.0f ? x - 1.0f : x;
    return wrap (x);
}

// Magnitudes below 1e-10 and non-finite values become 0.
inline float flush (float x) noexcept
{
    if (! std::isfinite (x) || std::fabs (x) < 1.0e-10f)
        return 0.0f;
    return x;
}

// flush() as a branch that the compiler may not turn into a select: for a
// value that feeds the next sample (a filter state, an envelope), a select
// puts the test on that chain, a branch predicted right costs nothing on it.
// The same value as flush (x) for every x.
inline float flushByBranch (float x) noexcept
{
    if (__builtin_expect (! std::isfinite (x) || std::fabs (x) < 1.0e-10f, 0))
    {
        // An empty volatile statement cannot be executed speculatively, so
        // the block stays a branch.
        asm volatile ("");
        return 0.0f;
    }
    return x;
}

// One xorshift step of a 32-bit noise state.
inline std::uint32_t xorshift (std::uint32_t& s) noexcept
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// One step of the 32-bit linear congruential generator; returns the new state.
inline std::uint32_t lcgStep (std::uint32_t& s) noexcept
{
    s = s * 1664525u + 1013904223u;
    return s;
}

// The top 24 bits of the state as a value in [-1, 1).
inline float bipolar (std::uint32_t s) noexcept
{
    return static_cast<float> (s >> 8) * 1.1920929e-7f - 1.0f;
}

// One xorshift step followed by the bipolar value of the new state.
inline float nextXorshiftBipolar (std::uint32_t& s) noexcept
{
    return bipolar (xorshift (s));
}

inline float sine (float phase) noexcept
{
    return std::sin (kTwoPi * wrap (phase));
}

// sine() of a phase already in [0, 1), which wrap() returns unchanged.
inline float sineOfWrapped (float phase) noexcept
{
    return std::sin (kTwoPi * phase);
}

// Saturating tanh: 0 for non-finite input, fixed ends outside -8..8.
inline float softClip (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    if (x < -8.0f)
        return -0.99999976f;
    if (x > 8.0f)
        return 0.99999976f;
    return std::tanh (x);
}

// One-pole low-pass coefficient for a cutoff limited to 20..18000 Hz.
inline float onePoleCoefficient (float hz) noexcept
{
    return 1.0f - std::exp (-kTwoPi * limitFrequency (hz) / kInternalRate);
}

// Per-sample factor of an exponential decay with the given time constant,
// limited to 0.5 ms..4 s.
inline float envelopeCoefficient (float seconds) noexcept
{
    if (! std::isfinite (seconds))
        seconds = 0.0005f;
    seconds = clampf (seconds, 0.0005f, 4.0f);
    return std::exp (-1.0f / (seconds * kInternalRate));
}

// Per-sample factor that takes a level down by 140 dB (to 1e-7) in the given
// time, limited to 1 ms..4 s (non-finite counts as 1 ms).
inline float decayToSilence (float seconds) noexcept
{
    if (! std::isfinite (seconds))
        seconds = 0.001f;
    seconds = clampf (seconds, 0.001f, 4.0f);
    return std::exp (-16.118095f / (seconds * kInternalRate)); // ln(1e-7)
}

// Integrator states of a trapezoidal state-variable filter.
struct SvfState
{
    float ic1 = 0.0f;
    float ic2 = 0.0f;
};

// Flushes both integrator states.
inline void flushSvf (SvfState& s) noexcept
{
    s.ic1 = flush (s.ic1);
    s.ic2 = flush (s.ic2);
}

// flushSvf() with flushByBranch().
inline void flushSvfByBranch (SvfState& s) noexcept
{
    s.ic1 = flushByBranch (s.ic1);
    s.ic2 = flushByBranch (s.ic2);
}

struct SvfOutputs
{
    float band;
    float low;
    float k;
};

// What one filter step needs of its cutoff and q: g = tan(pi fc / fs), the
// damping k = 1 / q (q limited to 0.35..8, non-finite counts as 0.35) and the
// denominator 1 + g (g + k). A generator whose cutoff and q only change with
// its settings works them out once there.
struct SvfCoefficients
{
    float g;
    float k;
    float denominator;
};

inline SvfCoefficients svfCoefficientsForGain (float g, float q) noexcept
{
    if (! std::isfinite (q))
        q = 0.35f;
    q = clampf (q, 0.35f, 8.0f);
    const float k = 1.0f / q;
    return { g, k, 1.0f + g * (g + k) };
}

inline float svfGain (float cutoff) noexcept
{
    return std::tan (kPi * limitFrequency (cutoff) / kInternalRate);
}

// Coefficients for a cutoff limited to 20..18000 Hz.
inline SvfCoefficients svfCoefficients (float cutoff, float q) noexcept
{
    return svfCoefficientsForGain (svfGain (cutoff), q);
}

// One filter step; returns band, low and k.
inline SvfOutputs svfStep (SvfState& s, float input, const SvfCoefficients& c) noexcept
{
    if (! std::isfinite (input))
        input = 0.0f;
    const float bp = (c.g * (input - s.ic2) + s.ic1) / c.denominator;
    const float lp = s.ic2 + c.g * bp;
    s.ic1 = 2.0f * bp - s.ic1;
    s.ic2 = 2.0f * lp - s.ic2;
    return { bp, lp, c.k };
}

// One filter step with a precomputed g = tan(pi fc / fs); returns band, low and k.
inline SvfOutputs svfStep (SvfState& s, float input, float g, float q) noexcept
{
    return svfStep (s, input, svfCoefficientsForGain (g, q));
}

// Band-pass output of one filter step.
inline float svfBand (SvfState& s, float input, const SvfCoefficients& c) noexcept
{
    const auto o = svfStep (s, input, c);
    return std::isfinite (o.band) ? o.band : 0.0f;
}

// High-pass output of one filter step.
inline float svfHigh (SvfState& s, float input, const SvfCoefficients& c) noexcept
{
    if (! std::isfinite (input))
        input = 0.0f;
    const auto o = svfStep (s, input, c);
    const float hp = input - o.k * o.band - o.low;
    return std::isfinite (hp) ? hp : 0.0f;
}

// Band-pass output of one filter step (cutoff 20..18000 Hz, q 0.35..8).
inline float processSvfBand (SvfState& s, float input, float cutoff, float q) noexcept
{
    return svfBand (s, input, svfCoefficients (cutoff, q));
}

// High-pass output of one filter step (cutoff 20..18000 Hz, q 0.35..8).
inline float processSvfHigh (SvfState& s, float input, float cutoff, float q) noexcept
{
    return svfHigh (s, input, svfCoefficients (cutoff, q));
}

} // namespace brevanto::zentradrums::dsp
