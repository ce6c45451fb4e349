#pragma once

// Bit-exact fingerprints of rendered audio, checked against a table of
// recorded values.
//
// The table is a text file of "<scenario> <16 hex digits>" lines. To record a
// new table (only when a change is meant to alter the sound, or for a new
// deliverable), run the hash tests with BREVANTO_RECORD_RENDER_HASHES set to a
// folder: each test writes its lines to "<folder>/<test name>.txt" instead of
// comparing; concatenate those files into the table.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace renderhash
{
    // glibc chooses its maths routines by CPU: on x86-64 with FMA and AVX2 it
    // runs variants whose last bits can differ from the plain SSE2 ones. The
    // table is recorded on such a CPU; elsewhere the fingerprints are not
    // comparable, so the tests skip.
    inline bool cpuMatchesRecording()
    {
        return __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
    }

#define RENDER_HASH_SKIP_ON_OTHER_CPUS()                                                            \
    do                                                                                              \
    {                                                                                               \
        if (! renderhash::cpuMatchesRecording())                                                    \
            GTEST_SKIP() << "render fingerprints are recorded on x86-64 with FMA and AVX2";         \
    } while (false)

    // FNV-1a over the bit pattern of every sample, channel by channel.
    inline std::uint64_t hashAudio (const juce::AudioBuffer<float>& audio)
    {
        std::uint64_t h = 1469598103934665603ull;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const float* data = audio.getReadPointer (ch);
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                std::uint32_t bits;
                std::memcpy (&bits, data + i, sizeof bits);
                for (int b = 0; b < 4; ++b)
                {
                    h ^= (bits >> (8 * b)) & 0xffu;
                    h *= 1099511628211ull;
                }
            }
        }
        return h;
    }

    inline std::string toHex (std::uint64_t h)
    {
        char text[17];
        std::snprintf (text, sizeof text, "%016llx", static_cast<unsigned long long> (h));
        return text;
    }

    // A fixed groove on the six trigger notes with varied velocities, as
    // sample positions at the given rate.
    struct PatternNote
    {
        int sample;
        int note;
        int velocity;
    };

    inline std::vector<PatternNote> groove (double sampleRate, double seconds, const int (&notes)[6])
    {
        struct Step { int step; int slot; int velocity; };
        static const Step bar[] = {
            { 0, 0, 127 }, { 0, 2, 90 }, { 2, 2, 60 }, { 3, 4, 75 }, { 4, 1, 118 }, { 4, 2, 90 },
            { 5, 3, 40 }, { 6, 2, 60 }, { 7, 3, 80 }, { 8, 0, 120 }, { 8, 2, 90 }, { 9, 5, 110 },
            { 10, 0, 100 }, { 10, 5, 70 }, { 11, 4, 127 }, { 12, 1, 122 }, { 12, 2, 90 }, { 13, 4, 90 },
            { 14, 2, 30 }, { 15, 3, 95 }, { 15, 1, 12 }
        };
        const double stepSeconds = 60.0 / 150.0 / 4.0;
        std::vector<PatternNote> out;
        for (int barIndex = 0; barIndex * 16 * stepSeconds < seconds; ++barIndex)
            for (const auto& s : bar)
            {
                const double t = (barIndex * 16 + s.step) * stepSeconds;
                if (t < seconds)
                    out.push_back ({ static_cast<int> (t * sampleRate), notes[s.slot], s.velocity });
            }
        return out;
    }

    // Prepares the processor and renders the groove block by block on every
    // enabled output channel; beforeBlock (called with the block's index,
    // after preparation) may change parameters between blocks.
    inline juce::AudioBuffer<float> renderGroove (juce::AudioProcessor& processor, double rate, int block, double seconds,
                                                  const int (&notes)[6],
                                                  const std::function<void (int)>& beforeBlock = {})
    {
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
        const int channels = std::max (1, processor.getTotalNumOutputChannels());
        const int total = static_cast<int> (seconds * rate);
        const auto pattern = groove (rate, seconds, notes);

        juce::AudioBuffer<float> out (channels, total);
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        size_t next = 0;
        for (int pos = 0, index = 0; pos < total; pos += block, ++index)
        {
            if (beforeBlock)
                beforeBlock (index);
            const int n = std::min (block, total - pos);
            buffer.setSize (channels, n, false, false, true);
            buffer.clear();
            midi.clear();
            for (; next < pattern.size() && pattern[next].sample < pos + n; ++next)
                midi.addEvent (juce::MidiMessage::noteOn (10, pattern[next].note, (juce::uint8) pattern[next].velocity),
                               pattern[next].sample - pos);
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < channels; ++ch)
                out.copyFrom (ch, pos, buffer, ch, 0, n);
        }
        processor.releaseResources();
        return out;
    }

    // The recorded table of one deliverable, and the check of one scenario
    // against it.
    class Table
    {
    public:
        explicit Table (const std::string& path)
        {
            std::ifstream in (path);
            std::string line;
            while (std::getline (in, line))
            {
                std::istringstream fields (line);
                std::string name, hash;
                if (fields >> name >> hash)
                    expected[name] = hash;
            }
            loaded = ! expected.empty();
        }

        ~Table()
        {
            if (recorded.empty())
                return;
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string file = recordFolder();
            file += "/";
            file += info != nullptr ? std::string (info->test_suite_name()) + "." + info->name() : "hashes";
            std::ofstream out (file + ".txt");
            out << recorded;
        }

        void check (const std::string& scenario, const juce::AudioBuffer<float>& audio)
        {
            // A silent render would fingerprint nothing of the sound.
            EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 1.0e-3f) << scenario << " is silent";
            const auto actual = toHex (hashAudio (audio));
            if (recordFolder() != nullptr)
            {
                recorded += scenario + " " + actual + "\n";
                return;
            }
            ASSERT_TRUE (loaded) << "no recorded render hashes";
            const auto found = expected.find (scenario);
            ASSERT_NE (found, expected.end()) << "no recorded hash for " << scenario;
            EXPECT_EQ (found->second, actual) << "the rendered audio of '" << scenario << "' changed";
        }

    private:
        static const char* recordFolder()
        {
            const char* folder = std::getenv ("BREVANTO_RECORD_RENDER_HASHES");
            return folder != nullptr && *folder != 0 ? folder : nullptr;
        }

        std::map<std::string, std::string> expected;
        std::string recorded;
        bool loaded = false;
    };
} // namespace renderhash
