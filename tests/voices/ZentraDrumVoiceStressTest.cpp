// Randomised abuse of three voices the way an engine drives them: new patches
// every 64 samples, triggers on consecutive samples and in rolls, type changes
// with the engine's read-reset-crossfade sequence, crossfades without reset
// and resets of muted voices. The committed output must stay finite and within
// -1..1 whatever happens.

#include "ZentraDrumVoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <iterator>
#include <random>

using namespace brevanto::zentradrums;
using namespace zentra_test;

namespace
{

class VoiceAbuser
{
public:
    explicit VoiceAbuser (unsigned seed) : rng (seed) {}

    std::uint16_t word()
    {
        // Mostly uniform, often the edges and the hi-hat switch band.
        static constexpr std::uint16_t kSpecial[] = { 0, 1, 32767, 32768, 64499, 64500, 64800, 65000, 65534, 65535 };
        if (chance (0.3))
            return kSpecial[pick (std::size (kSpecial))];
        return static_cast<std::uint16_t> (uniform (rng) * 65535.0);
    }

    ZentraDrumPatch patch()
    {
        ZentraDrumPatch p;
        for (auto& w : p.words)
            w = word();
        p.halfMode = chance (0.3);
        return p;
    }

    float velocity()
    {
        if (chance (0.02))
        {
            static const float kOdd[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity(), -0.25f, 1.5f, 1.0e-30f };
            return kOdd[pick (std::size (kOdd))];
        }
        if (chance (0.1))
            return chance (0.5) ? 0.0f : 0.9999995f;
        return static_cast<float> (uniform (rng));
    }

    ZentraDrumVoiceType type() { return typeAt (static_cast<int> (pick (kNumZentraDrumVoiceTypes))); }

    bool chance (double p) { return uniform (rng) < p; }
    std::size_t pick (std::size_t n) { return static_cast<std::size_t> (uniform (rng) * static_cast<double> (n)) % n; }

private:
    std::mt19937 rng;
    std::uniform_real_distribution<double> uniform { 0.0, 1.0 };
};

} // namespace

TEST (ZentraDrumVoiceStress, RandomDrivingKeepsOutputFiniteAndBounded)
{
    constexpr int kBlock = 64;
    constexpr int kSamples = kSanitizedBuild ? 24000 : 96000;

    for (unsigned seed : { 1u, 2u, 3u })
    {
        VoiceAbuser abuse (seed);
        Random::seed (kProcessorSeed + seed);

        ZentraDrumVoice voices[3] = { ZentraDrumVoice (abuse.type()), ZentraDrumVoice (abuse.type()), ZentraDrumVoice (abuse.type()) };
        ZentraDrumPatch patches[3];
        for (int k = 0; k < 3; ++k)
        {
            patches[k] = abuse.patch();
            voices[k].applyPatch (patches[k]);
        }

        int rollLeft[3] = { 0, 0, 0 };
        int rollPeriod[3] = { 1, 1, 1 };
        int typesSeen = 0;
        bool seen[kNumZentraDrumVoiceTypes] = {};

        for (int n = 0; n < kSamples; ++n)
        {
            for (int k = 0; k < 3; ++k)
            {
                auto& v = voices[k];
                if (n % kBlock == 0)
                {
                    if (abuse.chance (0.15))
                        changeType (v, abuse.type(), patches[k]);
                    if (abuse.chance (0.02))
                        v.startCrossfade (v.output());
                    if (abuse.chance (0.01))
                    {
                        v.reset();
                        v.applyPatch (patches[k]);
                    }
                    patches[k] = abuse.patch();
                    v.applyPatch (patches[k]);
                    if (rollLeft[k] == 0 && abuse.chance (0.1))
                    {
                        rollLeft[k] = 2 + static_cast<int> (abuse.pick (30));
                        rollPeriod[k] = 1 + static_cast<int> (abuse.pick (4)) * static_cast<int> (abuse.pick (400));
                    }
                }

                const int t = static_cast<int> (v.getType());
                if (! seen[t])
                {
                    seen[t] = true;
                    ++typesSeen;
                }

                if (rollLeft[k] > 0 && n % rollPeriod[k] == 0)
                {
                    v.trigger (abuse.velocity());
                    --rollLeft[k];
                }
                else if (abuse.chance (0.002))
                {
                    v.trigger (abuse.velocity());
                    if (abuse.chance (0.3))
                        v.trigger (abuse.velocity());  // two before one sample
                }

                short out = 0;
                v.processInternalSample (out);
                const float y = v.output();
                ASSERT_TRUE (std::isfinite (y)) << "seed " << seed << " sample " << n << " type " << t;
                ASSERT_LE (std::fabs (y), 1.0f) << "seed " << seed << " sample " << n << " type " << t;
                ASSERT_EQ (out, static_cast<short> (std::lroundf (y * 32767.0f)));
            }
        }
        EXPECT_EQ (typesSeen, kNumZentraDrumVoiceTypes) << "seed " << seed;
    }
}
