// Every one of the 28 generator types through the voice, over patch corners and
// velocities: silent until triggered, finite and within -1..1, reproducible,
// and dying away after a note.

#include "ZentraDrumVoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace brevanto::zentradrums;
using namespace zentra_test;

namespace
{

// At 48000 samples per second, the decay render is 120000 samples (2.5 s) and the peak window is
// 4800 samples (0.1 s). The short render is 12000 samples, or 4800 under sanitizers.
constexpr int kRate = 48000;
constexpr int kSilenceCheck = 256;
constexpr int kShortRender = kSanitizedBuild ? 4800 : 12000;
constexpr int kDecayRender = kRate * 5 / 2;
constexpr int kWindow = kRate / 10;

// checkDecay marks the corners whose full-velocity render is long enough to test the decay.
struct PatchCorner
{
    std::string name;
    ZentraDrumPatch patch;
    bool checkDecay;
};

std::vector<PatchCorner> cornersFor (int type)
{
    // Seeding with 1000 plus the type gives each type its own random patch, and that patch is the
    // same on every run.
    std::mt19937 rng (static_cast<unsigned> (1000 + type));
    std::uniform_int_distribution<int> word (0, 65535);
    ZentraDrumPatch random;
    for (auto& w : random.words)
        w = static_cast<std::uint16_t> (word (rng));
    ZentraDrumPatch randomHalf = random;
    randomHalf.halfMode = true;

    // Under the sanitizers the long decay renders run on the centre and top
    // corners only (the top corner holds the longest decays).
    return {
        { "all 0", uniformPatch (0), ! kSanitizedBuild },
        { "all 32768", uniformPatch (32768), true },
        { "all 65535", uniformPatch (65535), true },
        { "random", random, ! kSanitizedBuild },
        { "half mode 32768", uniformPatch (32768, true), false },
        { "half mode random", randomHalf, false },
    };
}

// Reseeds the shared noise and builds a fresh voice, so calls with equal arguments give equal
// samples. silentBefore stays true only if all 256 untriggered samples are exactly 0.
std::vector<float> run (int type, const ZentraDrumPatch& patch, float velocity, int length, bool& silentBefore)
{
    Random::seed (kProcessorSeed);
    ZentraDrumVoice v (typeAt (type));
    v.applyPatch (patch);
    silentBefore = true;
    for (int i = 0; i < kSilenceCheck; ++i)
        silentBefore &= step (v) == 0.0f;
    v.trigger (velocity);
    return render (v, length);
}

// Returns the largest absolute sample in [from, to), or 0 for an empty range.
float peak (const std::vector<float>& y, std::size_t from, std::size_t to)
{
    float m = 0.0f;
    for (std::size_t i = from; i < to; ++i)
        m = std::max (m, std::fabs (y[i]));
    return m;
}

} // namespace

class ZentraDrumVoiceEveryType : public ::testing::TestWithParam<int>
{
};

TEST_P (ZentraDrumVoiceEveryType, CornersAndVelocities)
{
    const int type = GetParam();
    for (const auto& corner : cornersFor (type))
    {
        for (float velocity : { 1.0f, 0.5f })
        {
            SCOPED_TRACE ("type " + std::to_string (type) + ", " + corner.name + ", velocity " + std::to_string (velocity));
            const bool longRun = corner.checkDecay && velocity == 1.0f;

            bool silentBefore = false;
            const auto y = run (type, corner.patch, velocity, longRun ? kDecayRender : kShortRender, silentBefore);
            EXPECT_TRUE (silentBefore) << "output before the first trigger";

            for (std::size_t i = 0; i < y.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (y[i])) << i;
                ASSERT_LE (std::fabs (y[i]), 1.0f) << i;
            }

            // A fresh voice with the noise seeded alike renders the same samples.
            bool silentAgain = false;
            // The repeat is kShortRender long, never longer than the first render (at most 120000
            // samples), so y covers every index compared.
            const auto again = run (type, corner.patch, velocity, kShortRender, silentAgain);
            for (std::size_t i = 0; i < again.size(); ++i)
                ASSERT_EQ (again[i], y[i]) << "run differs at " << i;

            // Applies to types numbered up to DigitalSnareDrum, on the all 32768 and half mode
            // 32768 corners only.
            if (type <= DigitalSnareDrum && corner.name.find ("32768") != std::string::npos)

            {
                EXPECT_GT (peak (y, 0, static_cast<std::size_t> (kWindow)), 0.05f) << "fixed-point type must sound";

            }

            if (longRun)
            {
                // Compares the first and last 4800 samples of the 120000-sample render. The late
                // peak may be at most 80% of the early one, and the small tolerance lets a fully
                // silent render pass.
                const float early = peak (y, 0, static_cast<std::size_t> (kWindow));
                const float late = peak (y, y.size() - static_cast<std::size_t> (kWindow), y.size());
                EXPECT_LE (late, 0.8f * early + 1.0e-6f) << "early " << early << ", late " << late;
            }
        }
    }
}

// Creates one instance per type, from 0 up to kNumZentraDrumVoiceTypes minus one, named type0,
// type1 and so on.
INSTANTIATE_TEST_SUITE_P (AllTypes, ZentraDrumVoiceEveryType, ::testing::Range (0, kNumZentraDrumVoiceTypes),
                          [] (const ::testing::TestParamInfo<int>& info) { return "type" + std::to_string (info.param); });
