#pragma once

// Helpers shared by the sound generator tests: odd input values, driving a
// generator with an argument array, rendering, bit-exact comparison and a few
// measurements of rendered audio. The templates take any generator with
// process(), isActive() and a six-argument configure().

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace generator_test
{

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kRate = 48000;

using SixArguments = std::array<float, 6>;

// The bit pattern of a float, and the float of a bit pattern.
inline std::uint32_t bitsOf (float v)
{
    std::uint32_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

inline float floatOfBits (std::uint32_t b)
{
    float v;
    std::memcpy (&v, &b, sizeof v);
    return v;
}

// True when a and b hold the same samples bit for bit.
inline bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

template <typename Generator>
void configure (Generator& g, const SixArguments& a)
{
    g.configure (a[0], a[1], a[2], a[3], a[4], a[5]);
}

// The next n samples of g.
template <typename Generator>
std::vector<float> render (Generator& g, int n)
{
    std::vector<float> out (static_cast<std::size_t> (n));
    for (auto& s : out)
        s = g.process();
    return out;
}

// Runs g until it stops by itself, at most maxSamples samples; returns the
// number of samples run.
template <typename Generator>
int runUntilStopped (Generator& g, int maxSamples)
{
    int n = 0;
    while (g.isActive() && n < maxSamples)
    {
        g.process();
        ++n;
    }
    return n;
}

// Renders `samples` samples of g, calling strike(g) on every period-th sample
// before strikeUntil. Every sample must be finite and within +-limit; the
// largest magnitude goes to *loudest when given.
template <typename Generator, typename Strike>
void renderRoll (Generator& g, int samples, int period, int strikeUntil, float limit, Strike strike,
                 float* loudest = nullptr)
{
    float m = 0.0f;
    for (int n = 0; n < samples; ++n)
    {
        if (n < strikeUntil && n % period == 0)
            strike (g);
        const float s = g.process();
        ASSERT_TRUE (std::isfinite (s)) << "sample " << n;
        ASSERT_LE (std::fabs (s), limit) << "sample " << n;
        m = std::max (m, std::fabs (s));
    }
    if (loudest != nullptr)
        *loudest = m;
}

// Non-finite and out-of-range arguments are stored limited to 0..1 (non-finite
// as 0), and a strike then sounds bit for bit like one of a generator given
// the limited values. For generators that report their stored arguments.
template <typename Generator, typename Strike>
void expectArgumentsStoredClamped (Strike strike)
{
    struct Case
    {
        SixArguments raw;
        SixArguments clamped;
    };
    const Case cases[] = {
        { { kNaN, kNaN, kNaN, kNaN, kNaN, kNaN }, { 0, 0, 0, 0, 0, 0 } },
        { { kInf, -kInf, 2.0f, -0.25f, 1.0001f, -0.0f }, { 0, 0, 1, 0, 1, 0 } },
        { { 1.7f, 0.3f, kNaN, 0.6f, -kInf, 42.0f }, { 1, 0.3f, 0, 0.6f, 0, 1 } },
    };
    for (const auto& c : cases)
    {
        Generator raw, clamped;
        configure (raw, c.raw);
        configure (clamped, c.clamped);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (raw.getArgument (i), c.clamped[static_cast<std::size_t> (i)]) << "argument " << i;
        strike (raw);
        strike (clamped);
        const auto a = render (raw, 4000);
        EXPECT_TRUE (sameBits (a, render (clamped, 4000)));
        for (float s : a)
            ASSERT_TRUE (std::isfinite (s));
    }
}

// Largest magnitude in x.
inline float peak (const std::vector<float>& x)
{
    float m = 0.0f;
    for (float s : x)
        m = std::max (m, std::fabs (s));
    return m;
}

inline double energy (const std::vector<float>& x)
{
    double e = 0.0;
    for (float s : x)
        e += static_cast<double> (s) * s;
    return e;
}

// Largest sample-by-sample difference over the common length of a and b.
inline float maxAbsDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float m = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        m = std::max (m, std::fabs (a[i] - b[i]));
    return m;
}

// Frequency in Hz from the upward zero crossings of x[from, to), interpolated
// between samples. Returns 0 when fewer than two crossings are found; the
// number of crossings goes to *crossings when given.
inline double crossingFrequency (const std::vector<float>& x, std::size_t from, std::size_t to, int* crossings = nullptr)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (std::size_t i = from + 1; i < to && i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = static_cast<double> (i - 1) + x[i - 1] / static_cast<double> (x[i - 1] - x[i]);
            if (count == 0)
                first = t;
            last = t;
            ++count;
        }
    }
    if (crossings != nullptr)
        *crossings = count;
    return count < 2 ? 0.0 : (count - 1) * static_cast<double> (kRate) / (last - first);
}

// Floor of a / 2^16 for a signed 64-bit product, computed independently of any
// shift in the code under test.
inline std::int64_t floorDiv65536 (std::int64_t a)
{
    return static_cast<std::int64_t> (std::floor (static_cast<double> (a) / 65536.0));
}

} // namespace generator_test
