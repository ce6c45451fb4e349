// Rendering a run of samples at once must give exactly what rendering them
// one call at a time gives: every committed sample, the generator state the
// next note starts from and the shared noise. Runs are cut at odd lengths so
// that notes start, stop and ring out anywhere inside them.

#include "VoiceScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

using namespace brevanto::zentradrums;
using namespace zentra_test;

namespace
{
    std::uint32_t runLengthState = 1;

    // Every voice across the whole span, in runs of 1 to 97 samples.
    void renderVoiceByVoiceInRuns (ZentraDrumVoice* voices, int numVoices, int numSamples, float* const* out)
    {
        for (int k = 0; k < numVoices; ++k)
            for (int done = 0; done < numSamples;)
            {
                runLengthState = runLengthState * 1664525u + 1013904223u;
                const int run = std::min (numSamples - done, 1 + static_cast<int> ((runLengthState >> 8) % 97u));
                voices[k].renderInternalSamples (out[k] + done, run);
                done += run;
            }
    }

    // Sample by sample through the run interface, for voices that share the noise.
    void renderRunsOfOne (ZentraDrumVoice* voices, int numVoices, int numSamples, float* const* out)
    {
        for (int i = 0; i < numSamples; ++i)
            for (int k = 0; k < numVoices; ++k)
                voices[k].renderInternalSamples (out[k] + i, 1);
    }

    void expectSameRender (const ScriptResult& expected, const ScriptResult& actual, const std::string& name)
    {
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_EQ (expected.samples[k].size(), actual.samples[k].size()) << name;
            for (size_t i = 0; i < expected.samples[k].size(); ++i)
            {
                // Bit patterns, so a sign of zero or a NaN counts too.
                std::uint32_t a, b;
                std::memcpy (&a, &expected.samples[k][i], sizeof a);
                std::memcpy (&b, &actual.samples[k][i], sizeof b);
                ASSERT_EQ (a, b) << name << " voice " << k << " sample " << i << ": " << expected.samples[k][i]
                                 << " rendered one at a time, " << actual.samples[k][i] << " in runs";
            }
        }
        EXPECT_EQ (expected.noiseState, actual.noiseState) << name << ": shared noise";
    }
} // namespace

TEST (ZentraDrumVoiceRuns, EveryTypeRendersInRunsAsSampleBySample)
{
    for (int type = 0; type < kNumZentraDrumVoiceTypes; ++type)
        for (int set = 0; set < kNumScriptPatchSets; ++set)
        {
            const auto script = scriptedNotes (type, set);
            expectSameRender (runScript (script, renderSampleBySample), runScript (script, renderVoiceByVoiceInRuns),
                              "type " + std::to_string (type) + " set " + std::to_string (set));
        }
}

TEST (ZentraDrumVoiceRuns, OneVoiceDrivenAtRandomRendersInRunsAsSampleBySample)
{
    // Random patches, type changes and triggers at odd velocities (tiny,
    // non-finite, two before one sample) between runs.
    for (std::uint32_t seed = 1; seed <= 24; ++seed)
    {
        const auto script = randomKit (seed, 12000, 1);
        expectSameRender (runScript (script, renderSampleBySample), runScript (script, renderVoiceByVoiceInRuns),
                          "voice " + std::to_string (seed));
    }
}

TEST (ZentraDrumVoiceRuns, NotesAtVanishingLevelsRenderInRunsAsSampleBySample)
{
    // Levels around the generators' flush threshold (1e-10): a run must see
    // the note's first sample exactly as a single call does.
    using K = VoiceEvent::Kind;
    const float levels[] = { 5.0e-11f, 1.0e-30f, 2.0e-10f, 1.0e-7f, 0.0f };
    for (int type = 0; type < kNumZentraDrumVoiceTypes; ++type)
    {
        VoiceScript script;
        script.types[0] = type;
        script.patches[0] = makePatch (30000, 40000, 20000, 20000, 10000, 60000);
        script.length = 2500;
        for (size_t i = 0; i < std::size (levels); ++i)
            script.events.push_back ({ static_cast<int> (i) * 500, 0, K::Trigger, levels[i] });
        expectSameRender (runScript (script, renderSampleBySample), runScript (script, renderVoiceByVoiceInRuns),
                          "type " + std::to_string (type));
    }
}

TEST (ZentraDrumVoiceRuns, RunsOfOneKeepTheSharedNoiseOrderOfThreeVoices)
{
    for (std::uint32_t seed = 1; seed <= 4; ++seed)
    {
        const auto script = randomKit (seed, 24000);
        expectSameRender (runScript (script, renderSampleBySample), runScript (script, renderRunsOfOne),
                          "kit " + std::to_string (seed));
    }
}
