// brevanto-benchmark: render cost of the processor and of every generator type.
//
//   brevanto-benchmark [--quick]
//
// Prints, per host rate and block size, the real-time factor of the whole
// processor with every voice triggered on every 16th note at 180 BPM and the
// 50th/99th/99.9th percentile cost of one block as a share of the block's
// duration; the cost of one internal (48 kHz) sample per generator type; and
// the real-time factor with all six voices on each algorithm.

#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "ZentraDrumVoice.h"
#include "ZentraFixedPoint.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;
    using brevanto::zentradrums::ZentraDrumPatch;
    using brevanto::zentradrums::ZentraDrumVoice;
    using brevanto::zentradrums::ZentraDrumVoiceType;

    const char* kTypeNames[] = {
        "ClassicBassDrum", "ClassicSnareDrum", "DigitalBassDrum", "DigitalSnareDrum",
        "AnalogKick", "AnalogKickExpert", "AnalogSnare", "AnalogSnareExpert", "AnalogHat", "AnalogHatExpert",
        "DigitalPlusKick", "DigitalPlusSnare", "DigitalPlusHat", "DigitalPlusKickExpert",
        "DigitalPlusSnareExpert", "DigitalPlusHatExpert", "TomLow", "TomMid", "TomHigh",
        "WoodCongaLow", "WoodCongaMid", "WoodCongaHigh", "WoodRimshot", "WoodClave",
        "Clap", "Ride", "Cowbell", "LegacyCymbal"
    };

    double seconds (Clock::time_point a, Clock::time_point b)
    {
        return std::chrono::duration<double> (b - a).count();
    }

    double percentile (std::vector<double> v, double p)
    {
        if (v.empty())
            return 0.0;
        std::sort (v.begin(), v.end());
        const auto index = std::min (v.size() - 1, static_cast<size_t> (p * static_cast<double> (v.size() - 1) + 0.5));
        return v[index];
    }

    struct ProcessorResult
    {
        double realTimeFactor;
        double p50, p99, p999;
    };

    // Renders `audioSeconds` of the processor with all six notes on every 16th at 180 BPM.
    ProcessorResult renderProcessor (BrevantoAudioProcessor& processor, double rate, int block, double audioSeconds)
    {
        processor.prepareToPlay (rate, block);
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), block);
        juce::MidiBuffer midi;
        const double sixteenth = 60.0 / 180.0 / 4.0 * rate;
        const auto total = static_cast<juce::int64> (audioSeconds * rate);
        const int notes[] = { 36, 38, 42, 35, 39, 46 };
        std::vector<double> costs;
        costs.reserve (static_cast<size_t> (total / block + 1));
        double nextNote = 0.0;

        const auto start = Clock::now();
        for (juce::int64 pos = 0; pos < total; pos += block)
        {
            midi.clear();
            while (nextNote < static_cast<double> (pos + block))
            {
                const int offset = std::max (0, static_cast<int> (nextNote) - static_cast<int> (pos));
                for (int n : notes)
                    midi.addEvent (juce::MidiMessage::noteOn (10, n, (juce::uint8) 110), offset);
                nextNote += sixteenth;
            }
            const auto t0 = Clock::now();
            processor.processBlock (buffer, midi);
            costs.push_back (seconds (t0, Clock::now()) / (block / rate));
        }
        const double elapsed = seconds (start, Clock::now());
        processor.releaseResources();
        return { (static_cast<double> (total) / rate) / elapsed, percentile (costs, 0.5), percentile (costs, 0.99),
                 percentile (costs, 0.999) };
    }

    // Nanoseconds per internal sample of one generator type, retriggered four times a second.
    double generatorCost (int type, int samples)
    {
        ZentraDrumPatch patch;
        patch.words = { { 36000, 40000, 42000, 44000, 38000, 30000 } };
        ZentraDrumVoice voice (static_cast<ZentraDrumVoiceType> (type));
        voice.applyPatch (patch);
        short out = 0;
        float sink = 0.0f;
        const auto start = Clock::now();
        for (int i = 0; i < samples; ++i)
        {
            if (i % 12000 == 0)
                voice.trigger (1.0f);
            voice.processInternalSample (out);
            sink += voice.output();
        }
        const double ns = seconds (start, Clock::now()) * 1.0e9 / samples;
        if (sink == 12345.678f)
            std::printf (" ");
        return ns;
    }

    std::string makeTemporaryHome()
    {
        std::string pattern = "/tmp/brevanto-bench-home-XXXXXX";
        if (mkdtemp (pattern.data()) == nullptr)
            return {};
        return pattern;
    }
} // namespace

int main (int argc, char** argv)
{
    const bool quick = argc > 1 && std::string (argv[1]) == "--quick";

    // The processor writes its diagnostics log under HOME; keep the user's clean.
    const auto home = makeTemporaryHome();
    if (! home.empty())
    {
        setenv ("HOME", home.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const double audioSeconds = quick ? 0.5 : 20.0;

    std::printf ("Processor, every voice on every 16th note at 180 BPM (%.1f s of audio per row)\n", audioSeconds);
    std::printf ("%9s %6s %10s %9s %9s %9s\n", "rate", "block", "realtime", "p50", "p99", "p99.9");
    {
        BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
        for (double rate : { 44100.0, 48000.0, 96000.0 })
            for (int block : { 32, 64, 512 })
            {
                const auto r = renderProcessor (processor, rate, block, audioSeconds);
                std::printf ("%9.0f %6d %9.1fx %8.2f%% %8.2f%% %8.2f%%\n", rate, block, r.realTimeFactor, r.p50 * 100.0,
                             r.p99 * 100.0, r.p999 * 100.0);
            }
    }

    std::printf ("\nCost of one internal 48 kHz sample per generator type (retriggered 4x a second)\n");
    const int samples = quick ? 4800 : 480000;
    double heaviest = 0.0;
    int heaviestType = 0;
    for (int t = 0; t < brevanto::zentradrums::kNumZentraDrumVoiceTypes; ++t)
    {
        const double ns = generatorCost (t, samples);
        std::printf ("  %2d %-24s %8.1f ns\n", t, kTypeNames[t], ns);
        if (ns > heaviest)
        {
            heaviest = ns;
            heaviestType = t;
        }
    }
    std::printf ("  heaviest: %s (%.1f ns)\n", kTypeNames[heaviestType], heaviest);

    std::printf ("\nFull kit: all six voices on one algorithm, block 64, every 16th at 180 BPM\n");
    std::printf ("%-18s %10s %10s %10s\n", "algorithm", "44.1 kHz", "48 kHz", "96 kHz");
    {
        BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
        const brevanto::EditionParameters parameters (processor.getEdition());
        const auto names = brevanto::algorithmChoices (processor.getEdition());
        double worst[3] = { 1.0e9, 1.0e9, 1.0e9 };
        juce::String worstName[3];
        for (int a = 0; a < BrevantoParameters::kNumAlgorithms; ++a)
        {
            for (const auto& info : parameters.all())
                if (info.row != nullptr && info.row->role == brevanto::VoiceRole::Algorithm)
                    processor.setParameterFromPreset (info.id.c_str(), (float) a);
            std::printf ("%-18s", names[a].toRawUTF8());
            int column = 0;
            for (double rate : { 44100.0, 48000.0, 96000.0 })
            {
                const auto r = renderProcessor (processor, rate, 64, quick ? 0.2 : 5.0);
                std::printf (" %9.1fx", r.realTimeFactor);
                if (r.realTimeFactor < worst[column])
                {
                    worst[column] = r.realTimeFactor;
                    worstName[column] = names[a];
                }
                ++column;
            }
            std::printf ("\n");
        }
        std::printf ("heaviest kit: %s %.1fx at 44.1 kHz, %s %.1fx at 48 kHz, %s %.1fx at 96 kHz\n",
                     worstName[0].toRawUTF8(), worst[0], worstName[1].toRawUTF8(), worst[1],
                     worstName[2].toRawUTF8(), worst[2]);
    }

    if (! home.empty())
        std::system (("rm -rf '" + home + "'").c_str());
    return 0;
}
