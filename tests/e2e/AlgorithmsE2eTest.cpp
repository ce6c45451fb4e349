// Every algorithm sounds on every voice slot through the built plug-in, and
// changing the algorithm of a ringing voice declicks.

#include "E2eSupport.h"

namespace
{
    constexpr int kNotes[6] = { 36, 38, 42, 35, 39, 46 };
    const char* kAlgorithmIds[6] = { "m1_voice1_algorithm", "m1_voice2_algorithm", "m1_voice3_algorithm",
                                     "m2_voice1_algorithm", "m2_voice2_algorithm", "m2_voice3_algorithm" };

    float largestStep (const juce::AudioBuffer<float>& b, int channel, int from, int to)
    {
        float largest = 0.0f;
        for (int i = std::max (1, from); i < to; ++i)
            largest = std::max (largest, std::abs (b.getSample (channel, i) - b.getSample (channel, i - 1)));
        return largest;
    }

    struct AlgorithmFixture : HostedPlugin
    {
        void SetUp() override
        {
            HostedPlugin::SetUp();
            ASSERT_TRUE (brevanto::host::configureBuses (*plugin, true));
        }

        void setAllAlgorithms (int algorithm)
        {
            for (auto* id : kAlgorithmIds)
                setChoice (id, algorithm, 16);
            settle();
        }
    };
} // namespace

TEST_F (AlgorithmFixture, EveryAlgorithmGivesAFiniteDecayingHitOnEverySlot)
{
    const auto& names = juce::StringArray { "Classic 808", "Classic Expert", "Digital", "Digital Expert", "Analog",
                                            "Analog Expert", "Digital+", "Digital+ Expert", "Toms", "Wood Conga/Tom",
                                            "Wood Rimshot", "Wood Clave", "Clap", "Ride", "Cowbell", "Cymbal" };
    const int rate = 48000;
    for (int algorithm = 0; algorithm < 16; ++algorithm)
    {
        setAllAlgorithms (algorithm);
        ASSERT_EQ (param (kAlgorithmIds[0]).getCurrentValueAsText(), names[algorithm]);

        for (int slot = 0; slot < 6; ++slot)
        {
            SCOPED_TRACE (names[algorithm] + " slot " + juce::String (slot + 1));
            BlockRunner runner (*plugin, rate, 512);
            const auto out = runner.run (rate * 3, { { 0, kNotes[slot], 127 } });
            const int channel = 2 * (slot + 1);
            ASSERT_TRUE (allFinite (out));
            const float attack = peak (out, channel, 0, rate / 5);
            const float tail = peak (out, channel, rate * 3 - rate / 10, rate / 10);
            EXPECT_GT (attack, 1.0e-3f);
            EXPECT_LE (attack, 0.5f) << "a voice reaches its bus at half level";
            EXPECT_LT (tail, 0.8f * attack) << "the hit decays";
            for (int other = 1; other <= 6; ++other)
            {
                if (other != slot + 1)
                {
                    EXPECT_EQ (peak (out, 2 * other), 0.0f) << "bus " << other;
                }
            }
        }
    }
}

TEST_F (AlgorithmFixture, ChangingTheAlgorithmOfARingingVoiceDeclicks)
{
    struct Case { int from; int to; int slot; };
    const Case cases[] = { { 1, 4, 0 }, { 8, 13, 3 }, { 6, 0, 1 }, { 15, 2, 2 }, { 9, 12, 4 }, { 14, 7, 5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + juce::String (c.to));
        setChoice (kAlgorithmIds[c.slot], c.from, 16);
        settle();

        BlockRunner runner (*plugin, 48000.0, 512);
        const auto before = runner.run (2048, { { 0, kNotes[c.slot], 127 } });
        setChoice (kAlgorithmIds[c.slot], c.to, 16);
        const auto after = runner.run (2048);

        const int channel = 2 * (c.slot + 1);
        const float held = before.getSample (channel, 2047);
        const float ownStep = largestStep (before, channel, 1024, 2048);
        ASSERT_GT (std::abs (held) + ownStep, 1.0e-4f) << "the voice must still ring";

        // The first sample after the change continues from the held sample,
        // and nothing in the fade jumps more than the signal did on its own.
        EXPECT_LE (std::abs (after.getSample (channel, 0) - held), ownStep * 1.01f + 1.0e-6f);
        EXPECT_LE (largestStep (after, channel, 0, 128), ownStep * 1.01f + 1.0e-6f);
    }
}
