#pragma once

// Bit-exact fingerprints of audio rendered by the plug-in, checked against a
// table of recorded values (see FingerprintTable.h for the table format and
// how to record one).

#include "FingerprintTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace renderhash
{
    inline bool cpuMatchesRecording() { return fingerprint::cpuMatchesRecording(); }

#define RENDER_HASH_SKIP_ON_OTHER_CPUS() FINGERPRINT_SKIP_ON_OTHER_CPUS()

    // FNV-1a over the bit pattern of every sample, channel by channel.
    inline std::uint64_t hashAudio (const juce::AudioBuffer<float>& audio)
    {
        fingerprint::Fnv1a h;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const float* data = audio.getReadPointer (ch);
            for (int i = 0; i < audio.getNumSamples(); ++i)
                h.add (data[i]);
        }
        return h.value;
    }

    using fingerprint::toHex;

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
        explicit Table (const std::string& path) : table (path) {}

        void check (const std::string& scenario, const juce::AudioBuffer<float>& audio)
        {
            // A silent render would fingerprint nothing of the sound.
            EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 1.0e-3f) << scenario << " is silent";
            table.checkHash (scenario, hashAudio (audio));
        }

    private:
        fingerprint::Table table;
    };
} // namespace renderhash
