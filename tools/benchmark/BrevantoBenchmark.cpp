// brevanto-benchmark: render cost of the plug-in and of its sound generators.
//
//   brevanto-benchmark [--quick] [--rounds N] [--seconds S] [--only default|idle|kits] [--rate HZ]...
//                      [--block N]... [--keep-clock-cost] [--plugin <bundle.vst3>]...
//
// The processor is measured as a host runs it: each --plugin bundle is loaded
// through a minimal VST3 host, a fresh instance per measurement, so builds (or
// editions) can be compared in one run. The first bundle is the reference and
// every other is compared with it; without --plugin both bundles of this build
// are measured, the single-module one as the reference (the generators' sum is
// set beside the last bundle, the two-module one, whose kit they are). Rounds interleave the bundles, and every figure is the median over
// the rounds of the rendering thread's CPU time (the machine may be busy with
// other work); wall time is shown beside it.
//
// Scenarios: the default kit exactly as a user gets it (every voice on every
// 16th note at 180 BPM) at 44.1, 48 and 96 kHz with 32-, 64- and 512-sample
// blocks, with the 99.9th-percentile block as a share of its period; an idle
// instance (no notes, every voice rung out); every algorithm as a full kit;
// the heaviest of those kits at every rate and block size. Then the cost of
// each generator of every kit, rendered alone with that kit's patches, and
// their sum beside the processor's cost per 48 kHz sample.

#include "BrevantoAudioProcessor.h"
#include "BrevantoSingleModuleEdition.h"
#include "BrevantoX2Edition.h"
#include "Vst3Bundle.h"
#include "ZentraDrumVoice.h"
#include "ZentraFixedPoint.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    using brevanto::benchmark::BlockNote;
    using brevanto::benchmark::Vst3Bundle;
    using brevanto::zentradrums::ZentraDrumPatch;
    using brevanto::zentradrums::ZentraDrumVoice;
    using brevanto::zentradrums::ZentraDrumVoiceType;

    const char* const kTypeNames[] = {
        "ClassicBassDrum", "ClassicSnareDrum", "DigitalBassDrum", "DigitalSnareDrum",
        "AnalogKick", "AnalogKickExpert", "AnalogSnare", "AnalogSnareExpert", "AnalogHat", "AnalogHatExpert",
        "DigitalPlusKick", "DigitalPlusSnare", "DigitalPlusHat", "DigitalPlusKickExpert",
        "DigitalPlusSnareExpert", "DigitalPlusHatExpert", "TomLow", "TomMid", "TomHigh",
        "WoodCongaLow", "WoodCongaMid", "WoodCongaHigh", "WoodRimshot", "WoodClave",
        "Clap", "Ride", "Cowbell", "LegacyCymbal"
    };

    // The trigger notes of every voice of both editions, and the algorithm
    // parameters of both editions with the edition that numbers their
    // values (an identifier a bundle lacks is ignored).
    constexpr int kNotes[] = { 36, 38, 42, 35, 39, 46 };
    struct AlgorithmParameter
    {
        const char* id;
        const brevanto::EditionDescription& (*edition)();
    };
    const AlgorithmParameter kAlgorithmParameters[] = {
        { "m1_voice1_algorithm", brevanto::brevantoX2Edition }, { "m1_voice2_algorithm", brevanto::brevantoX2Edition },
        { "m1_voice3_algorithm", brevanto::brevantoX2Edition }, { "m2_voice1_algorithm", brevanto::brevantoX2Edition },
        { "m2_voice2_algorithm", brevanto::brevantoX2Edition }, { "m2_voice3_algorithm", brevanto::brevantoX2Edition },
        { "brevanto_voice1_algorithm", brevanto::brevantoSingleModuleEdition },
        { "brevanto_voice2_algorithm", brevanto::brevantoSingleModuleEdition },
        { "brevanto_voice3_algorithm", brevanto::brevantoSingleModuleEdition },
    };
    constexpr int kMaxAlgorithm = 15;
    constexpr double kBpm = 180.0;
    constexpr float kVelocity = 110.0f / 127.0f;


    double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
    }

    double wallSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    double median (std::vector<double> v)
    {
        if (v.empty())
            return 0.0;
        std::sort (v.begin(), v.end());
        const auto n = v.size();
        return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }

    // What reading the clock adds to every measured block: a block is timed by
    // two reads of the thread's CPU clock, and the span between them holds the
    // end of the first read and the start of the second. On a virtual machine
    // such a read can take a system call of a microsecond or more, which next
    // to a 32-sample block is no small part. Measured as the median span of
    // back-to-back reads (CPU and wall time), just before each run, and taken
    // off every block unless --keep-clock-cost asks for the raw figures.
    struct ClockCost
    {
        double cpu = 0.0;   // per block, in the thread's CPU time
        double wall = 0.0;  // per block, in wall time (both reads, whole)
    };

    bool keepClockCost = false;

    ClockCost measureClockCost()
    {
        if (keepClockCost)
            return {};
        constexpr int kPairs = 1001;
        std::vector<double> spans;
        spans.reserve (kPairs);
        const double wall0 = wallSeconds();
        for (int i = 0; i < kPairs; ++i)
        {
            const double t0 = threadSeconds();
            const double t1 = threadSeconds();
            spans.push_back (t1 - t0);
        }
        const double wall = (wallSeconds() - wall0) / kPairs;
        return { median (spans), wall };
    }

    // A fixed piece of work: a chain of dependent multiply-adds whose cost
    // does not vary with data, caches or the plug-in. Timed like a block, it
    // shows how much of a block's time the machine itself adds at random
    // (interrupts, other guests), which no plug-in can get under.
    volatile float fixedWorkSink = 0.0f;

    void fixedWork (long long steps)
    {
        float x = 1.0f;
        for (long long i = 0; i < steps; ++i)
            x = x * 0.999999f + 0.5f;
        fixedWorkSink = x;
    }

    double secondsPerFixedStep = 0.0;

    void calibrateFixedWork()
    {
        constexpr long long kSteps = 20000;
        std::vector<double> spans;
        for (int i = 0; i < 301; ++i)
        {
            const double t0 = threadSeconds();
            fixedWork (kSteps);
            spans.push_back (threadSeconds() - t0);
        }
        secondsPerFixedStep = median (spans) / kSteps;
    }

    double percentile (std::vector<double> v, double p)
    {
        if (v.empty())
            return 0.0;
        std::sort (v.begin(), v.end());
        const auto index = std::min (v.size() - 1, static_cast<size_t> (p * static_cast<double> (v.size() - 1) + 0.5));
        return v[index];
    }

    //==========================================================================
    // What one measurement renders.
    struct Scenario
    {
        double rate = 48000.0;
        int block = 64;
        int algorithm = -1;  // -1: the default kit
        bool idle = false;   // no notes once every voice has rung out
        double seconds = 4.0;
    };

    struct Run
    {
        double cpu = 0.0;
        double wall = 0.0;
        double audio = 0.0;
        ClockCost clock;                 // taken off each block's times
        std::vector<double> blockShares; // each block's CPU time over its period
        std::vector<double> fixedShares; // the same for fixed work as long as the median block
    };

    // Note-ons of all six voices on every 16th note.
    class Groove
    {
    public:
        explicit Groove (double rate) : sixteenth (60.0 / kBpm / 4.0 * rate) {}

        std::vector<BlockNote> notesIn (long long position, int numSamples)
        {
            std::vector<BlockNote> notes;
            while (next < static_cast<double> (position + numSamples))
            {
                const int offset = std::max (0, static_cast<int> (static_cast<long long> (next) - position));
                for (const int n : kNotes)
                    notes.push_back ({ offset, n, kVelocity });
                next += sixteenth;
            }
            return notes;
        }

    private:
        double sixteenth;
        double next = 0.0;
    };

    Run measure (Vst3Bundle& bundle, const Scenario& s)
    {
        Run run;
        auto instance = bundle.createInstance (s.rate, s.block);
        if (instance == nullptr)
        {
            std::fprintf (stderr, "%s: %s\n", bundle.path().c_str(), bundle.error().c_str());
            std::exit (1);
        }
        if (s.algorithm >= 0)
        {
            // The same algorithm by name in every bundle, at the index its edition stores it.
            const auto algorithm = brevanto::brevantoX2Edition().algorithmOrder[(size_t) s.algorithm];
            for (const auto& p : kAlgorithmParameters)
                instance->setParameter (p.id, static_cast<double> (p.edition().storedIndexOf (algorithm)) / kMaxAlgorithm);
        }

        Groove groove (s.rate);
        long long position = 0;
        const std::vector<BlockNote> none;
        const auto renderUnmeasured = [&] (double seconds, bool notes) {
            const auto end = position + static_cast<long long> (seconds * s.rate);
            for (; position < end; position += s.block)
                instance->process (s.block, notes ? groove.notesIn (position, s.block) : none);
        };

        // Playing: a short lead-in. Idle: a second of notes, then long enough
        // without notes for every voice of the kit to ring out.
        if (s.idle)
        {
            renderUnmeasured (1.0, true);
            renderUnmeasured (s.seconds < 1.0 ? 1.0 : 10.0, false);
        }
        else
        {
            renderUnmeasured (0.25, true);
        }

        const auto blocks = static_cast<long long> (s.seconds * s.rate) / s.block;
        const double period = s.block / s.rate;
        run.blockShares.reserve (static_cast<size_t> (blocks));
        run.clock = measureClockCost();
        const double wall0 = wallSeconds();
        for (long long b = 0; b < blocks; ++b, position += s.block)
        {
            const auto notes = s.idle ? none : groove.notesIn (position, s.block);
            const double t0 = threadSeconds();
            instance->process (s.block, notes);
            const double t1 = threadSeconds();
            const double spent = std::max (0.0, t1 - t0 - run.clock.cpu);
            run.cpu += spent;
            run.blockShares.push_back (spent / period);
        }
        run.wall = std::max (1.0e-12, wallSeconds() - wall0 - static_cast<double> (blocks) * run.clock.wall);
        run.audio = static_cast<double> (blocks * s.block) / s.rate;

        // The machine's share of the tail: as many blocks of fixed work, each
        // as long as this run's median block, timed the same way.
        if (! s.idle && secondsPerFixedStep > 0.0)
        {
            const auto steps = static_cast<long long> (median (run.blockShares) * period / secondsPerFixedStep);
            run.fixedShares.reserve (static_cast<size_t> (blocks));
            for (long long b = 0; b < blocks; ++b)
            {
                const double t0 = threadSeconds();
                fixedWork (steps);
                const double t1 = threadSeconds();
                run.fixedShares.push_back (std::max (0.0, t1 - t0 - run.clock.cpu) / period);
            }
        }
        return run;
    }

    //==========================================================================
    struct Target
    {
        std::string label;
        std::unique_ptr<Vst3Bundle> bundle;
    };

    // Runs of one scenario on every target.
    struct Result
    {
        std::vector<std::vector<Run>> runs; // [target][round]

        // Real-time factor by CPU time: seconds of audio per second of CPU.
        double cpuFactor (size_t t) const
        {
            std::vector<double> v;
            for (const auto& r : runs[t])
                v.push_back (r.audio / std::max (r.cpu, 1.0e-12));
            return median (v);
        }

        double wallFactor (size_t t) const
        {
            std::vector<double> v;
            for (const auto& r : runs[t])
                v.push_back (r.audio / std::max (r.wall, 1.0e-12));
            return median (v);
        }

        double blockPercentile (size_t t, double p) const
        {
            std::vector<double> all;
            for (const auto& r : runs[t])
                all.insert (all.end(), r.blockShares.begin(), r.blockShares.end());
            return percentile (all, p);
        }

        double fixedWorkPercentile (size_t t, double p) const
        {
            std::vector<double> all;
            for (const auto& r : runs[t])
                all.insert (all.end(), r.fixedShares.begin(), r.fixedShares.end());
            return percentile (all, p);
        }
    };

    // The 99.9th-percentile block of each target beside that of fixed work
    // as long as the target's median block: where the two are close, the
    // tail comes from the machine, not from the plug-in.
    void printTail (const std::string& first, const Result& r, size_t numTargets)
    {
        std::printf ("%-18s", first.c_str());
        for (size_t t = 0; t < numTargets; ++t)
            std::printf ("   %7.2f%%  %7.2f%%", 100.0 * r.blockPercentile (t, 0.999), 100.0 * r.fixedWorkPercentile (t, 0.999));
        std::printf ("\n");
    }

    // Every scenario on every target, round by round, alternating the order
    // of the targets between rounds.
    std::vector<Result> measureAll (std::vector<Target>& targets, const std::vector<Scenario>& scenarios, int rounds)
    {
        std::vector<Result> results (scenarios.size());
        for (auto& r : results)
            r.runs.resize (targets.size());
        for (int round = 0; round < rounds; ++round)
            for (size_t s = 0; s < scenarios.size(); ++s)
                for (size_t i = 0; i < targets.size(); ++i)
                {
                    const size_t t = round % 2 == 0 ? i : targets.size() - 1 - i;
                    results[s].runs[t].push_back (measure (*targets[t].bundle, scenarios[s]));
                }
        return results;
    }

    // Algorithm names in the stored order of the two-module edition, which
    // is how the kits are numbered here (each bundle gets the algorithm of
    // that name).
    std::string algorithmName (int a)
    {
        const auto names = brevanto::algorithmChoices (brevanto::brevantoX2Edition());
        return a >= 0 && a < names.size() ? names[a].toStdString() : "algorithm " + std::to_string (a);
    }

    void printTargets (const std::vector<Target>& targets)
    {
        for (size_t t = 0; t < targets.size(); ++t)
            std::printf ("  [%zu] %s%s\n", t + 1, targets[t].label.c_str(), t == 0 && targets.size() > 1 ? "  (reference)" : "");
    }

    // Column heads: per target the CPU real-time factor and the extra
    // figures asked for, then the speed-up of every other target.
    void printHead (const char* first, const std::vector<Target>& targets, bool withWall, bool withBlock, const char* extra)
    {
        std::printf ("%-18s", first);
        for (size_t t = 0; t < targets.size(); ++t)
        {
            std::printf (" %8s%zu", "cpu rt ", t + 1);
            if (withWall)
                std::printf (" %8s%zu", "wall rt ", t + 1);
            if (withBlock)
                std::printf (" %8s%zu", "p99.9 ", t + 1);
            if (extra != nullptr)
                std::printf (" %8s%zu", extra, t + 1);
        }
        for (size_t t = 1; t < targets.size(); ++t)
            std::printf ("   speed-up %zu", t + 1);
        std::printf ("\n");
    }

    void printRow (const std::string& first, const Result& r, size_t numTargets, bool withWall, bool withBlock,
                   const std::vector<double>* extra = nullptr, const char* extraFormat = "%8.3f ")
    {
        std::printf ("%-18s", first.c_str());
        for (size_t t = 0; t < numTargets; ++t)
        {
            std::printf (" %8.1fx", r.cpuFactor (t));
            if (withWall)
                std::printf (" %8.1fx", r.wallFactor (t));
            if (withBlock)
                std::printf (" %7.2f%% ", 100.0 * r.blockPercentile (t, 0.999));
            if (extra != nullptr)
            {
                std::printf (" ");
                std::printf (extraFormat, (*extra)[t]);
            }
        }
        for (size_t t = 1; t < numTargets; ++t)
            std::printf ("   %9.2fx", r.cpuFactor (t) / std::max (r.cpuFactor (0), 1.0e-12));
        std::printf ("\n");
    }

    std::string rateAndBlock (const Scenario& s)
    {
        char text[32];
        std::snprintf (text, sizeof text, "%5.1f kHz %4d", s.rate / 1000.0, s.block);
        return text;
    }

    //==========================================================================
    // The generators of one kit: type and patch of each voice as the
    // processor sets them up.
    struct KitVoice
    {
        ZentraDrumVoiceType type;
        ZentraDrumPatch patch;
    };

    std::vector<KitVoice> kitVoices (int algorithm)
    {
        BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
        if (algorithm >= 0)
        {
            const brevanto::EditionParameters parameters (processor.getEdition());
            for (const auto& info : parameters.all())
                if (info.row != nullptr && info.row->role == brevanto::VoiceRole::Algorithm)
                    processor.setParameterFromPreset (info.id.c_str(), static_cast<float> (algorithm));
        }
        processor.prepareToPlay (48000.0, 64);

        std::vector<KitVoice> kit;
        for (int m = 0; m < processor.getNumModules(); ++m)
        {
            const auto& engine = processor.getModule (m).getEngine();
            for (size_t k = 0; k < engine.voices.size(); ++k)
                kit.push_back ({ engine.voices[k].getType(), engine.patches[k] });
        }
        processor.releaseResources();
        return kit;
    }

    // Nanoseconds of CPU time per internal sample of one generator rendered
    // alone, triggered on every 16th note at 180 BPM, in runs of up to 64
    // samples (as the engine renders).
    double generatorCost (const KitVoice& v, double seconds)
    {
        constexpr int kSixteenth = 4000; // 48 kHz samples per 16th note at 180 BPM
        const auto total = static_cast<int> (seconds * 48000.0);
        zentra::Random::seed (0x42726576u);
        ZentraDrumVoice voice (v.type);
        voice.applyPatch (v.patch);
        float buffer[64];
        float sink = 0.0f;

        const double t0 = threadSeconds();
        for (int done = 0; done < total;)
        {
            if (done % kSixteenth == 0)
                voice.trigger (1.0f);
            const int run = std::min ({ 64, total - done, kSixteenth - done % kSixteenth });
            voice.renderInternalSamples (buffer, run);
            sink += buffer[0];
            done += run;
        }
        const double ns = (threadSeconds() - t0) * 1.0e9 / total;
        if (sink == 12345.678f)
            std::printf (" ");
        return ns;
    }

    double sumOfGenerators (const std::vector<KitVoice>& kit, double seconds, std::vector<double>* each = nullptr)
    {
        double sum = 0.0;
        for (const auto& v : kit)
        {
            const double ns = generatorCost (v, seconds);
            if (each != nullptr)
                each->push_back (ns);
            sum += ns;
        }
        return sum;
    }

    // Nanoseconds of the processor per 48 kHz sample from a 48 kHz run.
    double processorNanoseconds (const Result& r, size_t target)
    {
        return 1.0e9 / (48000.0 * r.cpuFactor (target));
    }

    std::string makeTemporaryHome()
    {
        std::string pattern = "/tmp/brevanto-bench-home-XXXXXX";
        if (mkdtemp (pattern.data()) == nullptr)
            return {};
        return pattern;
    }

    int usage()
    {
        std::fprintf (stderr, "usage: brevanto-benchmark [--quick] [--rounds N] [--seconds S] [--only default|idle|kits] [--rate HZ]...\n"
                              "                          [--block N]... [--keep-clock-cost] [--plugin <bundle.vst3>]...\n"
                              "  --only default: the default kit and idle; --only idle: idle alone (for profiles); --only kits: the full kits\n"
                              "  --seconds: audio measured per run (6 s for the default kit, 3 s for full kits)\n"
                              "  --rate, --block: measure these instead of 44.1, 48 and 96 kHz and 32, 64 and 512 samples\n"
                              "  --keep-clock-cost: leave what timing each block with the CPU clock costs in the figures\n");
        return 2;
    }
} // namespace

int main (int argc, char** argv)
{
    bool quick = false;
    int rounds = 3;
    std::string only;
    double measuredSeconds = 0.0;
    std::vector<double> rates, defaultRates = { 44100.0, 48000.0, 96000.0 };
    std::vector<int> blocks, defaultBlocks = { 32, 64, 512 };
    std::vector<std::string> bundles;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--quick")
            quick = true;
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max (1, std::atoi (argv[++i]));
        else if (arg == "--keep-clock-cost")
            keepClockCost = true;
        else if (arg == "--plugin" && i + 1 < argc)
            bundles.push_back (argv[++i]);
        else if (arg == "--seconds" && i + 1 < argc && std::atof (argv[i + 1]) > 0.0)
            measuredSeconds = std::atof (argv[++i]);
        else if (arg == "--rate" && i + 1 < argc && std::atof (argv[i + 1]) > 0.0)
            rates.push_back (std::atof (argv[++i]));
        else if (arg == "--block" && i + 1 < argc && std::atoi (argv[i + 1]) > 0)
            blocks.push_back (std::atoi (argv[++i]));
        else if (arg == "--only" && i + 1 < argc
                 && (std::string (argv[i + 1]) == "default" || std::string (argv[i + 1]) == "idle"
                     || std::string (argv[i + 1]) == "kits"))
            only = argv[++i];
        else
            return usage();
    }
    if (rates.empty())
        rates = defaultRates;
    if (blocks.empty())
        blocks = defaultBlocks;
    const bool idleOnly = only == "idle";
    const bool defaultKit = only != "kits";
    const bool fullKits = only.empty() || only == "kits";
    if (quick)
        rounds = 1;
    if (bundles.empty())
        bundles = { BREVANTO_SINGLE_BUNDLE_PATH, BREVANTO_X2_BUNDLE_PATH };

    // The plug-ins write their diagnostics log under HOME; keep the user's clean.
    const auto home = makeTemporaryHome();
    if (! home.empty())
    {
        setenv ("HOME", home.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    std::vector<Target> targets;
    for (const auto& path : bundles)
    {
        auto bundle = std::make_unique<Vst3Bundle> (path);
        if (! bundle->isOpen())
        {
            std::fprintf (stderr, "%s: %s\n", path.c_str(), bundle->error().c_str());
            return 1;
        }
        targets.push_back ({ path, std::move (bundle) });
    }
    const size_t numTargets = targets.size();
    const double seconds = measuredSeconds > 0.0 ? measuredSeconds : (quick ? 0.25 : 6.0);
    const double kitSeconds = measuredSeconds > 0.0 ? measuredSeconds : (quick ? 0.25 : 3.0);

    std::printf ("Plug-ins (CPU time of the rendering thread as a real-time factor, median of %d round%s):\n", rounds,
                 rounds == 1 ? "" : "s");
    printTargets (targets);
    if (keepClockCost)
        std::printf ("The cost of reading the clock around each block is left in the figures.\n");
    else
    {
        const auto clock = measureClockCost();
        std::printf ("Each block is timed by two reads of the thread's CPU clock; what they add (now %.0f ns CPU,\n"
                     "%.0f ns wall per block, measured again before every run) is taken off every block.\n",
                     clock.cpu * 1.0e9, clock.wall * 1.0e9);
    }

    calibrateFixedWork();

    const size_t last = numTargets - 1;
    const double generatorSeconds = quick ? 0.1 : 2.0;
    if (idleOnly)
    {
        std::vector<Scenario> scenarios;
        for (const double rate : rates)
            for (const int block : blocks)
                scenarios.push_back ({ rate, block, -1, true, seconds });
        const auto results = measureAll (targets, scenarios, rounds);
        std::printf ("\nIdle: no notes, every voice rung out\n");
        printHead ("rate block", targets, false, false, nullptr);
        for (size_t s = 0; s < scenarios.size(); ++s)
            printRow (rateAndBlock (scenarios[s]), results[s], numTargets, false, false);
    }
    else if (defaultKit)
    {
        // Default kit and idle at every rate and block size.
        std::vector<Scenario> scenarios;
        for (const double rate : rates)
            for (const int block : blocks)
            {
                scenarios.push_back ({ rate, block, -1, false, seconds });
                scenarios.push_back ({ rate, block, -1, true, seconds });
            }
        const auto results = measureAll (targets, scenarios, rounds);

        std::printf ("\nDefault kit as a user gets it: every voice on every 16th note at %.0f BPM\n"
                     "(p99.9: the 99.9th-percentile block's CPU time as a share of its period)\n", kBpm);
        printHead ("rate block", targets, true, true, nullptr);
        for (size_t s = 0; s < scenarios.size(); s += 2)
            printRow (rateAndBlock (scenarios[s]), results[s], numTargets, true, true);

        std::printf ("\nTail of the default kit: the p99.9 block beside the p99.9 of fixed work as long as the\n"
                     "median block, timed the same way (what the machine alone adds to the tail)\n%-18s", "rate block");
        for (size_t t = 0; t < numTargets; ++t)
            std::printf ("  %7s%zu %7s%zu", "p99.9 ", t + 1, "fixed ", t + 1);
        std::printf ("\n");
        for (size_t s = 0; s < scenarios.size(); s += 2)
            printTail (rateAndBlock (scenarios[s]), results[s], numTargets);

        std::printf ("\nIdle: no notes, every voice rung out (idle/play: CPU time idle over playing the default kit)\n");
        printHead ("rate block", targets, false, false, "idle/play ");
        for (size_t s = 1; s < scenarios.size(); s += 2)
        {
            std::vector<double> shares;
            for (size_t t = 0; t < numTargets; ++t)
                shares.push_back (results[s - 1].cpuFactor (t) / std::max (results[s].cpuFactor (t), 1.0e-12));
            printRow (rateAndBlock (scenarios[s]), results[s], numTargets, false, false, &shares);
        }

        // The generators of this build, each alone with its kit's patch,
        // beside the processor of the last bundle.
        const auto kit = kitVoices (-1);
        std::vector<double> each;
        const double sum = sumOfGenerators (kit, generatorSeconds, &each);
        std::printf ("\nGenerators of the default kit, each rendered alone with its patch by this build (ns per 48 kHz\n"
                     "sample), against the processor of [%zu] at 48 kHz, 64-sample blocks\n", last + 1);
        for (size_t k = 0; k < kit.size(); ++k)
        {
            std::printf ("  M%zu voice %zu  %-22s words", k / 3 + 1, k % 3 + 1, kTypeNames[kit[k].type]);
            for (const auto w : kit[k].patch.words)
                std::printf (" %5u", static_cast<unsigned> (w));
            std::printf ("%s %8.1f ns\n", kit[k].patch.halfMode ? " half" : "     ", each[k]);
        }
        // Against the playing default kit at 48 kHz with 64-sample blocks, if
        // that was measured.
        for (size_t s = 0; s < scenarios.size(); s += 2)
            if (scenarios[s].rate == 48000.0 && scenarios[s].block == 64)
            {
                const double processor = processorNanoseconds (results[s], last);
                std::printf ("  sum of generators %8.1f ns, processor %8.1f ns, everything around them %8.1f ns\n",
                             sum, processor, processor - sum);
            }
    }

    if (fullKits)
    {
        // Every algorithm as a full kit.
        std::vector<Scenario> kits;
        for (int a = 0; a <= kMaxAlgorithm; ++a)
            kits.push_back ({ 48000.0, 64, a, false, kitSeconds });
        const auto kitResults = measureAll (targets, kits, rounds);

        std::printf ("\nFull kits: every voice on one algorithm, 48 kHz, 64-sample blocks\n");
        printHead ("algorithm", targets, false, false, nullptr);
        int heaviest = 0;
        for (size_t a = 0; a < kits.size(); ++a)
        {
            printRow (algorithmName ((int) a), kitResults[a], numTargets, false, false);
            if (kitResults[a].cpuFactor (0) < kitResults[(size_t) heaviest].cpuFactor (0))
                heaviest = (int) a;
        }

        // The heaviest kit of the reference at every rate and block size.
        std::vector<Scenario> heavy;
        for (const double rate : rates)
            for (const int block : blocks)
                heavy.push_back ({ rate, block, heaviest, false, kitSeconds });
        const auto heavyResults = measureAll (targets, heavy, rounds);
        std::printf ("\nHeaviest kit (of [1]): %s\n", algorithmName (heaviest).c_str());
        printHead ("rate block", targets, true, true, nullptr);
        for (size_t s = 0; s < heavy.size(); ++s)
            printRow (rateAndBlock (heavy[s]), heavyResults[s], numTargets, true, true);

        std::printf ("\nGenerators of every full kit rendered alone by this build, against the processor of [%zu]\n"
                     "(ns per 48 kHz sample)\n", last + 1);
        std::printf ("%-18s %12s %12s %12s\n", "full kit", "generators", "processor", "around them");
        for (int a = 0; a <= kMaxAlgorithm; ++a)
        {
            const double sum = sumOfGenerators (kitVoices (a), generatorSeconds);
            const double processor = processorNanoseconds (kitResults[(size_t) a], last);
            std::printf ("%-18s %9.1f ns %9.1f ns %9.1f ns\n", algorithmName (a).c_str(), sum, processor,
                         processor - sum);
        }
    }

    targets.clear();
    if (! home.empty())
        std::system (("rm -rf '" + home + "'").c_str());
    return 0;
}
