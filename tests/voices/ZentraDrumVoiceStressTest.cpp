// Randomised abuse of three voices the way an engine drives them: new patches
// every 64 samples, triggers on consecutive samples and in rolls, type changes
// with the engine's read-reset-crossfade sequence, crossfades without reset
// and resets of muted voices. The committed output must stay finite and within
// -1..1 whatever happens.

#include "VoiceScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace brevanto::zentradrums;
using namespace zentra_test;

namespace
{

// The scripts' value rules (edge words, odd velocities), plus random types.
struct VoiceAbuser : ScriptRandom
{
    // Derives the script stream's seed from the test seed by a multiply and add, while the shared
    // noise is seeded with kProcessorSeed plus the same seed, so the two streams start apart.
    explicit VoiceAbuser (unsigned seed) : ScriptRandom { seed * 2246822519u + 1u } {}

    // typeAt only casts, so the drawn index becomes the type directly and later indexes the seen
    // array.
    ZentraDrumVoiceType type() { return typeAt (below (kNumZentraDrumVoiceTypes)); }
    std::size_t pick (std::size_t n) { return static_cast<std::size_t> (below (static_cast<int> (n))); }
};

} // namespace

TEST (ZentraDrumVoiceStress, RandomDrivingKeepsOutputFiniteAndBounded)
{
    constexpr int kBlock = 64;
    // At 64 samples a block, 96000 samples give 1500 block boundaries per voice, and the sanitizer
    // run gives 375.
    constexpr int kSamples = kSanitizedBuild ? 24000 : 96000;

    for (unsigned seed : { 1u, 2u, 3u })
    {
        VoiceAbuser abuse (seed);
        // Reseeding the shared noise for each seed keeps a seed's run independent of the seeds run
        // before it.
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
                // Boundary events run in a fixed order: type change, bare crossfade, reset, then a
                // fresh patch. A reset voice therefore still ends the boundary with the new patch
                // applied.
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
                    // A roll starts only once the previous one is spent, and it keeps running
                    // across block boundaries.
                    if (rollLeft[k] == 0 && abuse.chance (0.1))
                    {
                        rollLeft[k] = 2 + static_cast<int> (abuse.pick (30));
                        // If the first pick is 0, the period is 1 and the roll fires on
                        // consecutive samples. With picks 2 and 150 the period is 301, and the
                        // roll fires on samples divisible by 301, counted from the start of the
                        // run rather than from the roll.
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

                // The short must equal the float output scaled by 32767 and rounded, so the
                // committed 16-bit sample agrees with output().
                short out = 0;
                v.processInternalSample (out);
                const float y = v.output();
                ASSERT_TRUE (std::isfinite (y)) << "seed " << seed << " sample " << n << " type " << t;
                ASSERT_LE (std::fabs (y), 1.0f) << "seed " << seed << " sample " << n << " type " << t;
                ASSERT_EQ (out, static_cast<short> (std::lroundf (y * 32767.0f)));
            }
        }
        // Every type must have been visited for each seed, either as a starting type or through
        // changeType.
        EXPECT_EQ (typesSeen, kNumZentraDrumVoiceTypes) << "seed " << seed;
    }
}
