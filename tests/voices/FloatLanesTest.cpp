// The four-lane helpers must give, lane by lane, the bits the scalar helpers
// give: the generators that use them are fixed to the bit.

#include "FloatLanes.h"
#include "GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace brevanto::zentradrums;
using generator_test::bitsOf;
using generator_test::kInf;
using generator_test::kNaN;

namespace
{
    // Edge values of rounding down and of the helpers' limits, then a spread
    // of bit patterns over the whole float range.
    std::vector<float> inputs()
    {
        std::vector<float> v = { 0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.99999994f, -0.99999994f, 1.0000001f,
                                 1.5f, -1.5f, 2.0f, -2.0f, 8388607.5f, -8388607.5f, 8388608.0f, -8388608.0f,
                                 8388609.0f, 16777217.0f, 2147483648.0f, -2147483648.0f, 3.0e9f, -3.0e9f, FLT_MAX,
                                 -FLT_MAX, FLT_MIN, -FLT_MIN, 1.0e-45f, -1.0e-45f, 1.0e-10f, -1.0e-10f, 9.9999e-11f,
                                 kInf, -kInf, kNaN, 19.999998f, 20.0f, 16000.0f, 16000.002f, 1.0e-7f, -3.0e-8f };
        std::uint32_t s = 12345u;
        for (int i = 0; i < 200000; ++i)
        {
            s = s * 1664525u + 1013904223u;
            v.push_back (generator_test::floatOfBits (s));
            // Values that wrapping and the partials' frequencies see often.
            v.push_back (static_cast<float> (s >> 8) * (1.0f / 16777216.0f) * 4.0f - 2.0f);
            v.push_back (static_cast<float> (s >> 8) * (1.0f / 16777216.0f) * 20000.0f);
        }
        return v;
    }

    template <typename Lanes, typename Scalar>
    void expectSameBits (const char* name, Lanes lanesFunction, Scalar scalarFunction)
    {
        const auto values = inputs();
        for (size_t i = 0; i + 4 <= values.size(); i += 4)
        {
            alignas (16) float out[4];
            dsp::lanes::store (out, lanesFunction (dsp::lanes::load (&values[i])));
            for (size_t j = 0; j < 4; ++j)
                ASSERT_EQ (bitsOf (out[j]), bitsOf (scalarFunction (values[i + j])))
                    << name << " of " << values[i + j] << " (bits " << std::hex << bitsOf (values[i + j]) << ")";
        }
    }
} // namespace

TEST (FloatLanes, EachLaneGivesTheScalarHelpersBits)
{
    namespace lanes = dsp::lanes;
    expectSameBits ("floor", [] (lanes::Float4 x) { return lanes::floor (x); }, [] (float x) { return std::floor (x); });
    expectSameBits ("wrap", [] (lanes::Float4 x) { return lanes::wrap (x); }, [] (float x) { return dsp::wrap (x); });
    expectSameBits ("flush", [] (lanes::Float4 x) { return lanes::flush (x); }, [] (float x) { return dsp::flush (x); });
    expectSameBits ("phase increment", [] (lanes::Float4 x) { return lanes::phaseIncrement (x, 20.0f, 16000.0f); },
                    [] (float x) { return dsp::phaseIncrement (x, 20.0f, 16000.0f); });
}

// A phase moved forward by less than a cycle wraps by a shorter path; it must
// give what wrap gives for every value, in range or not, by lane and alone.
TEST (FloatLanes, WrapForwardGivesTheBitsOfWrap)
{
    namespace lanes = dsp::lanes;
    expectSameBits ("wrapForward (scalar)", [] (lanes::Float4 x) {
        alignas (16) float v[4];
        lanes::store (v, x);
        for (float& f : v)
            f = dsp::wrapForward (f);
        return lanes::load (v);
    }, [] (float x) { return dsp::wrap (x); });
    expectSameBits ("wrapForward", [] (lanes::Float4 x) { return lanes::wrapForward (x); },
                    [] (float x) { return dsp::wrap (x); });

    // Quads whose every lane takes the short path (phases plus increments, and
    // the ends of the range), and quads where one lane does not.
    std::vector<float> phases = { 1.0e-45f, FLT_MIN, 0.99999994f, 1.0f, 1.0000001f, 1.9999999f, 0.5f, 1.5f };
    std::uint32_t s = 777u;
    for (int i = 0; i < 100000; ++i)
    {
        s = s * 1664525u + 1013904223u;
        const float phase = static_cast<float> (s >> 8) * (1.0f / 16777216.0f);
        s = s * 1664525u + 1013904223u;
        const float increment = static_cast<float> (s >> 8) * (1.0f / 16777216.0f) / 3.0f;
        phases.push_back (phase + increment);
    }
    const float outside[] = { 0.0f, -0.0f, 2.0f, -1.0e-45f, kNaN, kInf, 7.25f };
    for (size_t i = 0; i + 4 <= phases.size(); i += 4)
        for (int variant = 0; variant < 2; ++variant)
        {
            alignas (16) float in[4] = { phases[i], phases[i + 1], phases[i + 2], phases[i + 3] };
            if (variant == 1)
                in[i / 4 % 4] = outside[i / 4 % 7];
            alignas (16) float out[4];
            lanes::store (out, lanes::wrapForward (lanes::load (in)));
            for (size_t j = 0; j < 4; ++j)
            {
                ASSERT_EQ (bitsOf (out[j]), bitsOf (dsp::wrap (in[j]))) << "lanes of " << in[j];
                ASSERT_EQ (bitsOf (dsp::wrapForward (in[j])), bitsOf (dsp::wrap (in[j]))) << in[j];
            }
        }
}

TEST (FloatLanes, AllAtMostLooksAtEveryLane)
{
    namespace lanes = dsp::lanes;
    const float below[4] = { 0.0f, 1.0e-8f, -5.0f, 1.0e-7f };
    EXPECT_TRUE (lanes::allAtMost (lanes::load (below), 1.0e-7f));
    for (int j = 0; j < 4; ++j)
    {
        float v[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        v[j] = 2.0e-7f;
        EXPECT_FALSE (lanes::allAtMost (lanes::load (v), 1.0e-7f)) << j;
        v[j] = kNaN;
        EXPECT_FALSE (lanes::allAtMost (lanes::load (v), 1.0e-7f)) << j;
    }
}
