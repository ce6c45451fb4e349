// Every algorithm sounds on every voice slot through the built plug-in, and
// changing the algorithm of a ringing voice declicks.

#include "E2eSupport.h"

namespace
{
    // Returns the largest absolute difference between neighbouring samples of one channel over
    // [from, to). Starting at max(1, from) keeps sample i - 1 inside the buffer. An empty range
    // returns 0. For example, samples 0.0, 0.2, 0.1 give 0.2.
    float largestStep (const juce::AudioBuffer<float>& b, int channel, int from, int to)
    {
        float largest = 0.0f;
        for (int i = std::max (1, from); i < to; ++i)
            largest = std::max (largest, std::abs (b.getSample (channel, i) - b.getSample (channel, i - 1)));
        return largest;
    }

    // Enables every output bus in stereo after the base setup. The ASSERT stops the test if the
    // bus layout is refused, so no test below runs on a partial layout.
    struct AlgorithmFixture : HostedPlugin
    {
        void SetUp() override
        {
            HostedPlugin::SetUp();
            ASSERT_TRUE (brevanto::host::configureBuses (*plugin, true));
        }

        std::string algorithmId (int voice) const { return edition().soundId (voice, "algorithm"); }

        // Gives every voice slot the same algorithm, out of the 16 choices that the tests loop
        // over (0 to 15). It calls settle once, after all slots are set.
        void setAllAlgorithms (int algorithm)
        {
            for (int voice = 0; voice < edition().numVoices(); ++voice)
                setChoice (algorithmId (voice), algorithm, 16);
            settle();
        }
    };
} // namespace

// At 48 kHz each voice plays one full-velocity note for 3 s. The attack peak is taken over the
// first 9600 samples (0.2 s) and the tail peak over the last 4800 samples (0.1 s). The attack must
// lie in (1e-3, 0.5] and the tail must stay below 80 % of it.
TEST_P (AlgorithmFixture, EveryAlgorithmGivesAFiniteDecayingHitOnEverySlot)
{
    const auto& e = edition();
    const int rate = 48000;
    for (int algorithm = 0; algorithm < 16; ++algorithm)
    {
        setAllAlgorithms (algorithm);
        const auto name = e.algorithmNames[(size_t) algorithm];
        // Ties the algorithm index to the edition's name list, so the trace names the algorithm
        // that actually sounds.
        ASSERT_EQ (param (algorithmId (0)).getCurrentValueAsText(), juce::String (name));

        for (int voice = 0; voice < e.numVoices(); ++voice)
        {
            SCOPED_TRACE (name + " voice " + std::to_string (voice + 1));
            // A new runner per voice, so each render starts at sample 0 with no notes carried
            // over.
            BlockRunner runner (*plugin, rate, 512);
            const auto out = runner.run (rate * 3, { { 0, e.notes[(size_t) voice], 127 } });
            const int channel = voiceChannel (e, voice);
            ASSERT_TRUE (allFinite (out));
            const float attack = peak (out, channel, 0, rate / 5);
            const float tail = peak (out, channel, rate * 3 - rate / 10, rate / 10);
            EXPECT_GT (attack, 1.0e-3f);
            EXPECT_LE (attack, 0.5f) << "a voice is heard at half level";
            EXPECT_LT (tail, 0.8f * attack) << "the hit decays";
            // Only editions with voice buses run this loop. Every other voice's channel must then
            // stay exactly zero.
            for (int other = 0; e.hasVoiceBuses() && other < e.numVoices(); ++other)
            {
                if (other != voice)
                {
                    EXPECT_EQ (peak (out, voiceChannel (e, other)), 0.0f) << "bus " << other + 1;
                }
            }
        }
    }
}

// Each case switches one slot from one algorithm to another while its note still rings. The
// rendering runner stays alive across the change, so the voice is not restarted.
TEST_P (AlgorithmFixture, ChangingTheAlgorithmOfARingingVoiceDeclicks)
{
    struct Case { int from; int to; int voice; };
    const Case cases[] = { { 1, 4, 0 }, { 8, 13, 3 }, { 6, 0, 1 }, { 15, 2, 2 }, { 9, 12, 4 }, { 14, 7, 5 } };
    for (const auto& c : cases)
    {
        // A voice the edition does not have is played by its slot in module 1.
        const int voice = c.voice % edition().numVoices();
        SCOPED_TRACE (juce::String (c.from) + " -> " + juce::String (c.to));
        setChoice (algorithmId (voice), c.from, 16);
        settle();

        BlockRunner runner (*plugin, 48000.0, 512);
        // 2048 samples, with the note struck at sample 0.
        const auto before = runner.run (2048, { { 0, edition().notes[(size_t) voice], 127 } });
        setChoice (algorithmId (voice), c.to, 16);
        const auto after = runner.run (2048);

        const int channel = voiceChannel (edition(), voice);
        const float held = before.getSample (channel, 2047);
        // The largest step in the second half of the first render is the signal's own roughness.
        // The ASSERT below rules out a silent voice, which would make the bound zero.
        const float ownStep = largestStep (before, channel, 1024, 2048);
        ASSERT_GT (std::abs (held) + ownStep, 1.0e-4f) << "the voice must still ring";

        // The first sample after the change continues from the held sample,
        // and nothing in the fade jumps more than the signal did on its own.
        EXPECT_LE (std::abs (after.getSample (channel, 0) - held), ownStep * 1.01f + 1.0e-6f);
        // Over the first 128 samples after the change, no step may exceed the signal's own largest
        // step. The tolerance is 1 % plus 1e-6.
        EXPECT_LE (largestStep (after, channel, 0, 128), ownStep * 1.01f + 1.0e-6f);
    }
}

// Runs every test above once for each edition.
INSTANTIATE_FOR_EVERY_EDITION (AlgorithmFixture);
