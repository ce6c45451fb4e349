// Rendering a run of samples at once must give exactly what rendering them
// one call at a time gives: every committed sample, the generator state the
// next note starts from and the shared noise. Runs are cut at odd lengths so
// that notes start, stop and ring out anywhere inside them.

#include "VoiceScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>
#include <string>

using namespace brevanto::zentradrums;
using namespace zentra_test;

namespace
{
    std::uint32_t runLengthState = 1;
    // Runs a voice called silent that held a sample other than 0.
    int falselySilentRuns = 0;

    void checkSilent (bool silent, const float* samples, int n)
    {
        if (silent)
            for (int i = 0; i < n; ++i)
                if (samples[i] != 0.0f)
                {
                    ++falselySilentRuns;
                    return;
                }
    }

    // Every voice across the whole span, in runs of 1 to 97 samples.
    void renderVoiceByVoiceInRuns (ZentraDrumVoice* voices, int numVoices, int numSamples, float* const* out)
    {
        for (int k = 0; k < numVoices; ++k)
            for (int done = 0; done < numSamples;)
            {
                runLengthState = runLengthState * 1664525u + 1013904223u;
                const int run = std::min (numSamples - done, 1 + static_cast<int> ((runLengthState >> 8) % 97u));
                checkSilent (voices[k].renderInternalSamples (out[k] + done, run), out[k] + done, run);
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

    // Runs of 1 to 97 samples in which every voice is rendered across the
    // whole run, one after another, with the shared noise of the run
    // reserved for them; sample by sample where that is refused.
    void renderVoiceByVoiceSharingNoise (ZentraDrumVoice* voices, int numVoices, int numSamples, float* const* out)
    {
        const ZentraDrumVoice* group[3] = { &voices[0], numVoices > 1 ? &voices[1] : nullptr,
                                            numVoices > 2 ? &voices[2] : nullptr };
        for (int done = 0; done < numSamples;)
        {
            runLengthState = runLengthState * 1664525u + 1013904223u;
            const int run = std::min (numSamples - done, 1 + static_cast<int> ((runLengthState >> 8) % 97u));
            SharedNoiseRun noise;
            if (noise.begin (group, numVoices, run))
            {
                for (int k = 0; k < numVoices; ++k)
                    checkSilent (voices[k].renderInternalSamples (out[k] + done, run, noise.lane (k)), out[k] + done, run);
            }
            else
            {
                for (int i = done; i < done + run; ++i)
                    for (int k = 0; k < numVoices; ++k)
                        out[k][i] = step (voices[k]);
            }
            done += run;
        }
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
        EXPECT_EQ (falselySilentRuns, 0) << name << ": runs called silent held other samples";
        falselySilentRuns = 0;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE (expected.frames[k] == actual.frames[k]) << name << " voice " << k << ": frame state";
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

TEST (ZentraDrumVoiceRuns, FixedPointVoicesFallQuietAndStartAgain)
{
    // Long rests, so the DC blocker settles and whole runs are skipped
    // (with the shared noise moved on and the watchdog counting), then notes
    // again; three voices of the fixed-point types share the noise.
    using K = VoiceEvent::Kind;
    for (std::uint32_t seed = 1; seed <= 6; ++seed)
    {
        ScriptRandom r { seed };
        VoiceScript script;
        script.numVoices = 3;
        script.length = 400000;
        for (int k = 0; k < 3; ++k)
        {
            script.types[k] = r.below (4);
            script.patches[k] = r.patch();
        }
        for (const int at : { 0, 150000, 151000, 330000 })
            for (int k = 0; k < 3; ++k)
            {
                if (r.chance (0.3))
                    script.events.push_back ({ at, k, K::Patch, 1.0f, r.patch() });
                if (r.chance (0.8))
                    script.events.push_back ({ at + r.below (64), k, K::Trigger, r.velocity() });
            }
        std::stable_sort (script.events.begin(), script.events.end(),
                          [] (const VoiceEvent& a, const VoiceEvent& b) { return a.at < b.at; });
        expectSameRender (runScript (script, renderSampleBySample), runScript (script, renderVoiceByVoiceSharingNoise),
                          "seed " + std::to_string (seed));
    }
}

TEST (ZentraDrumVoiceRuns, VoicesSharingTheNoiseRenderOneAfterAnotherAsSampleBySample)
{
    // Kits of the fixed-point types only, so that often two or three voices
    // draw from the shared noise in the same run; then kits of every type.
    for (std::uint32_t seed = 1; seed <= 8; ++seed)
    {
        const auto script = randomKit (seed, 24000, 3, seed <= 6 ? 4 : kNumZentraDrumVoiceTypes);
        expectSameRender (runScript (script, renderSampleBySample), runScript (script, renderVoiceByVoiceSharingNoise),
                          "kit " + std::to_string (seed));
    }
}

TEST (ZentraDrumVoiceRuns, WatchdogRunsKeepTheSharedNoiseOrder)
{
    // A hi-hat frozen at a constant sample between two FM drums that draw
    // noise. Its patch lies in the switch's hysteresis band, so when the
    // watchdog re-initialises it after 12 s it comes back as a snare and
    // starts drawing noise too: from then on the second FM drum draws every
    // third value instead of every second. The idle runs of the quiet
    // snare count towards the arming as well.
    struct Kit
    {
        ZentraDrumVoice voices[3] = { ZentraDrumVoice (DigitalSnareDrum), ZentraDrumVoice (ClassicSnareDrum),
                                      ZentraDrumVoice (DigitalSnareDrum) };
        float* out[3] {};
        std::vector<float> samples[3];

        explicit Kit (int length)
        {
            voices[0].applyPatch (makePatch (30000, 40000, 20000, 60000));
            voices[1].applyPatch (makePatch (30000, 65100, 65200, 20000));
            voices[1].applyPatch (makePatch (30000, 65100, 64800, 20000));
            voices[2].applyPatch (makePatch (50000, 10000, 5000, 40000));
            for (auto& v : voices)
                v.trigger (0.7f);
            for (int k = 0; k < 3; ++k)
            {
                samples[k].assign ((size_t) length, 0.0f);
                out[k] = samples[k].data();
            }
        }

        // No excitation, and an output filter that holds a constant.
        void freezeHiHat()
        {
            auto& hat = voices[1].fixedHiHat();
            hat.vcaPulse.counter = 0;
            hat.vcaPulse.state = 0;
            hat.highSvf.dirty = false;
            hat.highSvf.f = 0;
            hat.highSvf.damp = 0;
            hat.highSvf.lp = 100;
            hat.highSvf.bp = 0;
        }
    };

    constexpr int kLength = ZentraDrumVoice::kWatchdogArmSamples + 40000;
    ScriptResult expected, actual;
    for (auto* result : { &expected, &actual })
    {
        Random::seed (kProcessorSeed);
        Kit kit (kLength);
        ASSERT_TRUE (kit.voices[1].isHiHatMode());
        const auto render = result == &expected ? renderSampleBySample : renderVoiceByVoiceSharingNoise;
        render (kit.voices, 3, 1, kit.out);
        kit.freezeHiHat();
        float* rest[3] = { kit.out[0] + 1, kit.out[1] + 1, kit.out[2] + 1 };
        render (kit.voices, 3, kLength - 1, rest);
        EXPECT_FALSE (kit.voices[1].isHiHatMode()) << "the watchdog did not fire";
        EXPECT_EQ (kit.voices[1].noiseDrawsPerSample(), 1);
        for (int k = 0; k < 3; ++k)
        {
            result->samples[k] = kit.samples[k];
            result->frames[k] = FrameState::of (kit.voices[k]);
        }
        result->noiseState = Random::getState();
    }
    expectSameRender (expected, actual, "watchdog");
}

TEST (ZentraDrumVoiceRuns, QuietRunsKeepTheWatchdogsBookkeeping)
{
    // A bass drum held at a constant sample until the watchdog is armed and
    // counting, then let go silent: whether the silent samples come one at
    // a time or in skipped runs, the watchdog ends in the same state.
    FrameState states[2], afterCrossfade[2];
    for (int pass = 0; pass < 2; ++pass)
    {
        ZentraDrumVoice voice (ClassicBassDrum);
        voice.applyPatch (makePatch (0, 32768, 32768, 32768));
        voice.trigger (0.7f);
        step (voice);
        auto& bd = voice.fixedBassDrum();
        for (auto* p : { &bd.pulseA, &bd.pulseB, &bd.pitchPulse })
        {
            p->counter = 0;
            p->state = 0;
        }
        bd.svf.lp = 0;
        bd.svf.bp = 0;
        bd.toneState = -2;
        bd.toneCoefficient = 0;

        float out[64];
        const auto renderSamples = [&] (int n) {
            for (int done = 0; done < n;)
            {
                const int run = std::min (64, n - done);
                if (pass == 0)
                    for (int i = 0; i < run; ++i)
                        step (voice);
                else
                    voice.renderInternalSamples (out, run);
                done += run;
            }
        };
        renderSamples (ZentraDrumVoice::kWatchdogArmSamples + 100);
        ASSERT_NE (voice.getWatchdogLastSample(), 0);
        ASSERT_GT (voice.getWatchdogRepeatCount(), 0);

        // A crossfade holds the count at 0 until its last sample.
        voice.startCrossfade (0.5f);
        renderSamples (300);
        afterCrossfade[pass] = FrameState::of (voice);

        bd.toneState = 0;
        renderSamples (100000); // the DC blocker settles, then the runs are skipped
        states[pass] = FrameState::of (voice);
    }
    EXPECT_TRUE (afterCrossfade[0] == afterCrossfade[1]);
    EXPECT_GT (afterCrossfade[1].watchdogRepeatCount, 0);
    EXPECT_TRUE (states[0] == states[1]);
    EXPECT_EQ (states[1].watchdogLastSample, 0);
}

namespace
{
    void spend (zentra::DecayPulse& p)
    {
        p.counter = 0;
        p.state = 0;
    }

    // A filter without cutoff holds its states, and a band-pass its output.
    void freeze (zentra::Svf& svf, std::int32_t lp, std::int32_t bp)
    {
        svf.dirty = false;
        svf.f = 0;
        svf.lp = lp;
        svf.bp = bp;
    }

    // Spends the pulses of the voice's fixed-point generator and holds its
    // output at a level: a steady generator whose sample is not 0.
    template <int level>
    void holdOutput (ZentraDrumVoice& v)
    {
        if (v.getType() == ClassicBassDrum)
        {
            auto& bd = v.fixedBassDrum();
            for (auto* p : { &bd.pulseA, &bd.pulseB, &bd.pitchPulse })
                spend (*p);
            bd.toneCoefficient = 0;
            bd.toneState = level;
        }
        else if (v.getType() == ClassicSnareDrum && v.isHiHatMode())
        {
            auto& hh = v.fixedHiHat();
            spend (hh.vcaPulse);
            freeze (hh.highSvf, level, 0);
        }
        else if (v.getType() == ClassicSnareDrum)
        {
            auto& sd = v.fixedSnareDrum();
            for (auto* p : { &sd.pulseA, &sd.pulseB, &sd.pulseC, &sd.noisePulse })
                spend (*p);
            freeze (sd.bodySvf1, 0, level);
        }
    }

    // Lets what holdOutput held run down again.
    void release (ZentraDrumVoice& v)
    {
        v.applyPatch (v.getStoredPatch());
        v.fixedHiHat().highSvf.dirty = true;
    }
} // namespace

TEST (ZentraDrumVoiceRuns, SteadyRunsOfTheFixedPointGeneratorsMatchRenderingThem)
{
    // Kits of fixed-point voices, hi-hats among them, whose generators are
    // held steady at one level and then another through their state: runs
    // are skipped once the DC blocker has settled, and a run after a change
    // of the held level must see the new sample. Notes come while runs are
    // being skipped, so that they start from the running filters a skipped
    // run left (a stable filter forgets a wrong state within a few thousand
    // samples). Skipped and rendered runs alike must give what rendering
    // sample by sample gives, with the shared noise moved on the same.
    using K = VoiceEvent::Kind;
    struct KitCase
    {
        int types[3];
        bool hiHat[3];
        bool halfMode;
    };
    const KitCase kits[] = {
        { { ClassicBassDrum, ClassicSnareDrum, ClassicSnareDrum }, { false, false, true }, false },
        { { ClassicSnareDrum, DigitalSnareDrum, ClassicSnareDrum }, { true, false, false }, true },
        { { DigitalBassDrum, ClassicSnareDrum, ClassicBassDrum }, { false, true, false }, false },
    };
    for (std::uint32_t seed = 1; seed <= 3; ++seed)
    {
        const auto& kit = kits[seed - 1];
        ScriptRandom r { seed * 7919u };
        VoiceScript script;
        script.numVoices = 3;
        script.noiseSeed = kProcessorSeed + seed;
        script.length = 280000;
        for (int k = 0; k < 3; ++k)
        {
            script.types[k] = kit.types[k];
            auto patch = r.patch();
            patch.halfMode = kit.halfMode;
            if (kit.hiHat[k])
                patch.words[0] = patch.words[1] = patch.words[2] = 65535;
            else
                patch.words[1] = std::min<std::uint16_t> (patch.words[1], 60000); // a snare, not a hi-hat
            script.patches[k] = patch;
        }
        for (int k = 0; k < 3; ++k)
        {
            script.events.push_back ({ 0, k, K::Trigger, r.velocity() });
            script.events.push_back ({ 3000 + k, k, K::Poke, 1.0f, {}, 0, holdOutput<300> });
            script.events.push_back ({ 120000 + r.below (64), k, K::Trigger, r.velocity() });
            script.events.push_back ({ 130000 + 7 * k, k, K::Poke, 1.0f, {}, 0, holdOutput<-700> });
            script.events.push_back ({ 250000, k, K::Poke, 1.0f, {}, 0, release });
            script.events.push_back ({ 250000 + r.below (64), k, K::Trigger, 0.5f });
        }
        std::stable_sort (script.events.begin(), script.events.end(),
                          [] (const VoiceEvent& a, const VoiceEvent& b) { return a.at < b.at; });
        expectSameRender (runScript (script, renderSampleBySample), runScript (script, renderVoiceByVoiceSharingNoise),
                          "kit " + std::to_string (seed));
    }
}
