// The sound of the built plug-in, fixed to the bit: fixed scenarios are
// rendered through the VST3 bundle and their fingerprints compared with the
// recorded table. A change that is not meant to alter the sound must keep
// every one of them.

#include "E2eSupport.h"
#include "RenderHash.h"

#include <functional>

namespace
{
    // A small deterministic generator for parameter values.
    struct Lcg
    {
        // The state is set by aggregate initialisation with the seed, and each call to next
        // advances it.
        std::uint32_t state;
        float next()
        {
            // The unsigned 32-bit arithmetic wraps modulo 2^32, which makes this a linear
            // congruential step.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^24 give a value in [0, 1). For example, state >> 8 ==
            // 8388608 gives 0.5.
            return static_cast<float> (state >> 8) / 16777216.0f;
        }
        // The result is scaled to 0 to n-1. The min keeps a float product that rounds up to n at
        // n-1; for example, n = 16 and next() = 0.99 give 15.
        int below (int n) { return std::min (n - 1, static_cast<int> (next() * static_cast<float> (n))); }
    };

    // Each edition against its own recorded table.
    struct RenderHash : ::testing::TestWithParam<const editions::Edition*>
    {
        const editions::Edition& edition() const { return *GetParam(); }

        // Each fixture compares its renders against the hash table recorded for its own edition.
        renderhash::Table table { edition().renderHashes };

        void SetUp() override { RENDER_HASH_SKIP_ON_OTHER_CPUS(); }

        // A plugin that fails to load comes back as null, unconfigured, so each caller asserts on
        // it. A failed bus configuration is only an EXPECT, so the test still goes on to render.
        std::unique_ptr<juce::AudioPluginInstance> load (bool allBuses = true) const
        {
            auto plugin = loadBuiltPlugin (edition());
            if (plugin != nullptr)
            {
                EXPECT_TRUE (brevanto::host::configureBuses (*plugin, allBuses));
            }
            return plugin;
        }

        static void set (juce::AudioPluginInstance& plugin, const std::string& id, float normalised)
        {
            auto* p = brevanto::host::findParameter (plugin, id);
            // An unknown id fails the test but returns from this helper only, so the caller
            // carries on.
            ASSERT_NE (p, nullptr) << id;
            p->setValueNotifyingHost (normalised);
        }

        void setAlgorithm (juce::AudioPluginInstance& plugin, int voice, int algorithm) const
        {
            // The 16 algorithms map to 0 to 1 in steps of 1/15; for example, algorithm 3 becomes
            // 0.2.
            set (plugin, edition().soundId (voice, "algorithm"), static_cast<float> (algorithm) / 15.0f);
        }

        int numVoices() const { return edition().numVoices(); }

        // Every parameter but bypass to a random value; mutes mostly off so
        // that the voices are heard.
        static void randomise (juce::AudioPluginInstance& plugin, std::uint32_t seed)
        {
            Lcg random { seed };
            for (auto* p : plugin.getParameters())
            {
                if (p == plugin.getBypassParameter())
                    continue;
                const float value = random.next();
                // Each parameter takes exactly one draw whether or not it is a mute, which keeps
                // the sequence fixed for a given seed. A mute is switched on only when its draw is
                // below 0.15.
                if (p->getName (64).containsIgnoreCase ("mute"))
                    p->setValueNotifyingHost (value < 0.15f ? 1.0f : 0.0f);
                else
                    p->setValueNotifyingHost (value);
            }
        }

        // The groove's six parts on the edition's voices (repeated when it has three).
        juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, double rate, int block, double seconds,
                                         const std::function<void (int)>& beforeBlock = {}) const
        {
            // With three notes, the six parts take notes 0, 1, 2, 0, 1, 2.
            int notes[6];
            for (size_t k = 0; k < 6; ++k)
                notes[k] = edition().notes[k % edition().notes.size()];
            return renderhash::renderGroove (plugin, rate, block, seconds, notes, beforeBlock);
        }
    };
} // namespace

TEST_P (RenderHash, EveryAlgorithmOnEverySlot)
{
    for (int algorithm = 0; algorithm < 16; ++algorithm)
    {
        // Each algorithm gets a fresh instance, so no setting carries over from the previous
        // render.
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        for (int voice = 0; voice < numVoices(); ++voice)
            setAlgorithm (*plugin, voice, algorithm);
        table.check ("algorithm-" + std::to_string (algorithm), render (*plugin, 48000.0, 512, 2.0));
    }
}

TEST_P (RenderHash, RatesAndBlockSizes)
{
    struct Case { double rate; int block; double seconds; };
    const Case cases[] = {
        { 22050.0, 64, 1.5 },  { 22050.0, 512, 1.5 }, { 32000.0, 7, 1.0 },   { 44100.0, 1, 0.5 },
        { 44100.0, 7, 1.0 },   { 44100.0, 32, 1.5 },  { 44100.0, 64, 1.5 },  { 44100.0, 512, 1.5 },
        { 44100.0, 4096, 1.5 }, { 48000.0, 1, 0.5 },  { 48000.0, 32, 1.5 },  { 48000.0, 64, 1.5 },
        { 48000.0, 100, 1.5 }, { 48000.0, 4096, 1.5 }, { 88200.0, 64, 1.5 }, { 96000.0, 32, 1.5 },
        { 96000.0, 512, 1.5 }, { 176400.0, 256, 1.0 }, { 192000.0, 64, 1.0 }, { 192000.0, 1024, 1.0 },
    };
    for (const auto& c : cases)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        // The key is built from the integer rate and the block, for example "rate-44100-block-7".
        table.check ("rate-" + std::to_string (static_cast<int> (c.rate)) + "-block-" + std::to_string (c.block),
                     render (*plugin, c.rate, c.block, c.seconds));
    }
}

TEST_P (RenderHash, RandomSoundsWithModulation)
{
    // Random values for every parameter cover the patch words of every
    // algorithm, both modulation kinds and every destination over the seeds.
    for (std::uint32_t seed = 1; seed <= 16; ++seed)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        // The seeds 1 to 16 become 7919, 15838 and so on.
        randomise (*plugin, seed * 7919u);
        table.check ("random-" + std::to_string (seed), render (*plugin, 48000.0, 256, 3.0));
    }
}

TEST_P (RenderHash, ModulationOnEveryVoice)
{
    // Each voice modulated, half by LFO (one of them retriggered), half by
    // envelope, at a rate that needs resampling.
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // The six entries are indexed by voice, so numVoices() must not exceed six.
    const int algorithms[6] = { 0, 3, 7, 8, 13, 15 };
    for (int k = 0; k < numVoices(); ++k)
        setAlgorithm (*plugin, k, algorithms[k]);
    const auto& e = edition();
    for (int voice = 1; voice <= numVoices(); ++voice)
    {
        const int k = voice - 1;
        // Even voices use the envelope (mod_type 1) and odd voices the LFO (mod_type 0).
        const bool useEnvelope = voice % 2 == 0;
        set (*plugin, e.functionId (k, "mod_type"), useEnvelope ? 1.0f : 0.0f);
        set (*plugin, e.lfoId (k, "enable"), 1.0f);
        // The rate rises with the voice, from 0.15 for voice 1 to 0.9 for voice 6.
        set (*plugin, e.lfoId (k, "rate"), 0.15f * static_cast<float> (voice));
        set (*plugin, e.lfoId (k, "depth"), voice % 3 == 0 ? 0.1f : 0.9f);
        // The shape is voice % 5 over 4: voice 4 gives 1.0 and voice 5 wraps back to 0.
        set (*plugin, e.lfoId (k, "shape"), static_cast<float> (voice % 5) / 4.0f);
        // The destinations run from 1/7 to 6/7, one per voice.
        set (*plugin, e.lfoId (k, "destination"), static_cast<float> (voice) / 7.0f);
        // Only voice 3 is retriggered.
        set (*plugin, e.lfoId (k, "reset"), voice == 3 ? 1.0f : 0.0f);
        set (*plugin, e.functionId (k, "env_attack"), 0.1f);
        set (*plugin, e.functionId (k, "env_decay"), 0.4f);
        set (*plugin, e.functionId (k, "env_depth"), voice == 4 ? 0.05f : 0.95f);
        // The envelope destination runs the other way from the LFO's: voice 1 gives 5/6 and voice
        // 6 gives 0.
        set (*plugin, e.functionId (k, "env_destination"), static_cast<float> (6 - voice) / 6.0f);
    }
    table.check ("modulation-44100", render (*plugin, 44100.0, 96, 4.0));
}

TEST_P (RenderHash, AutomationDuringPlayback)
{
    // Parameters change between blocks while the voices ring: ramps,
    // mute fades and the declick of algorithm changes.
    struct Case { double rate; int block; std::uint32_t seed; };
    const Case cases[] = { { 44100.0, 128, 11u }, { 48000.0, 64, 23u }, { 96000.0, 333, 37u } };
    for (const auto& c : cases)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        const auto& params = plugin->getParameters();
        Lcg random { c.seed };
        // The callback receives the block index. Every fifth block draws a parameter, and consumes
        // a value only when that parameter is not bypass.
        const auto out = render (*plugin, c.rate, c.block, 3.0, [&] (int index) {
            if (index % 5 == 0)
            {
                auto* p = params[random.below (params.size())];
                if (p != plugin->getBypassParameter())
                    p->setValueNotifyingHost (random.next());
            }
            if (index % 17 == 0)
            {
                // Draws for six voices whatever the edition has, in the
                // order the recorded tables were made with.
                const int algorithm = random.below (16);
                const int voice = random.below (6);
                if (voice < numVoices())
                    setAlgorithm (*plugin, voice, algorithm);
            }
        });
        table.check ("automation-" + std::to_string (c.seed), out);
    }
}

TEST_P (RenderHash, VelocitySensitivityAndMixer)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto& e = edition();
    const int last = numVoices() - 1;
    set (*plugin, e.globalId ("velocity_sensitivity_enabled"), 1.0f);
    set (*plugin, e.globalId ("velocity_sensitivity"), 0.8f);
    set (*plugin, e.outputGainId(), 0.7f);
    set (*plugin, e.soundId (1, "volume"), 0.9f);
    set (*plugin, e.soundId (last, "volume"), 0.2f);
    // The voice two below the last is muted while the mixer settings are checked.
    set (*plugin, e.soundId (last - 2, "mute"), 1.0f);
    table.check ("velocity-and-mixer", render (*plugin, 48000.0, 512, 2.0));

    if (e.hasSendToMain)
    {
        // This second render continues on the same instance after the first, with only the send
        // switched off.
        set (*plugin, "send_voices_to_main", 0.0f);
        table.check ("send-off", render (*plugin, 48000.0, 512, 1.0));
    }
}

TEST_P (RenderHash, MonoMainOnly)
{
    // The plugin is loaded directly rather than through load(), so configureBuses is not called.
    // The main output becomes mono and every other bus is disabled.
    auto plugin = loadBuiltPlugin (edition());
    ASSERT_NE (plugin, nullptr);
    auto layout = plugin->getBusesLayout();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    for (int i = 1; i < layout.outputBuses.size(); ++i)
        layout.outputBuses.getReference (i) = juce::AudioChannelSet::disabled();
    ASSERT_TRUE (plugin->setBusesLayout (layout));
    // The randomising comes after the layout change.
    randomise (*plugin, 4242u);
    table.check ("mono-main", render (*plugin, 44100.0, 512, 2.0));
}

TEST_P (RenderHash, StateRestore)
{
    juce::MemoryBlock state;
    {
        // The source renders a quarter of a second before saving, so the state comes from an
        // instance that has processed audio. It is destroyed before the second one loads.
        auto source = load();
        ASSERT_NE (source, nullptr);
        randomise (*source, 777u);
        render (*source, 48000.0, 512, 0.25);
        source->getStateInformation (state);
    }
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // The hash covers the render of the restored instance only.
    table.check ("state-restore", render (*plugin, 48000.0, 512, 2.0));
}

INSTANTIATE_FOR_EVERY_EDITION (RenderHash);
