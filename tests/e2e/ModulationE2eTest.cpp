// Per-voice modulation through a VST3 host: an LFO audibly moves a voice's
// sound and stops when disabled; a synced LFO follows the host's tempo.

#include "E2eSupport.h"

#include <optional>

namespace
{
    // A host transport whose tempo the test sets between blocks.
    struct TestPlayHead : juce::AudioPlayHead
    {
        std::optional<double> bpm;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            if (bpm.has_value())
                info.setBpm (*bpm);
            info.setIsPlaying (true);
            return info;
        }
    };

    // Relative RMS difference of two windows of channel 0.
    float relativeDifference (const juce::AudioBuffer<float>& a, int startA,
                              const juce::AudioBuffer<float>& b, int startB, int length)
    {
        double num = 0.0, den = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const double x = a.getSample (0, startA + i);
            const double d = x - b.getSample (0, startB + i);
            num += d * d;
            den += x * x;
        }
        return static_cast<float> (std::sqrt (num / std::max (den, 1.0e-30)));
    }

    int zeroCrossings (const juce::AudioBuffer<float>& b, int start, int length)
    {
        int count = 0;
        for (int i = start + 1; i < start + length; ++i)
            if ((b.getSample (0, i - 1) < 0.0f) != (b.getSample (0, i) < 0.0f))
                ++count;
        return count;
    }

    // The bass voice of the edition's last module, playing "Toms": its hits
    // repeat sample for sample when nothing changes.
    struct ModulatedVoice : HostedPlugin
    {
        void SetUp() override
        {
            HostedPlugin::SetUp();
            voice = edition().numVoices() - 3;
            setAlgorithm (voice, "Toms");
            settle();
            ASSERT_EQ (param (edition().soundId (voice, "algorithm")).getCurrentValueAsText(), "Toms");
            ASSERT_EQ (param (edition().functionId (voice, "mod_type")).getCurrentValueAsText(), "LFO");
        }

        std::string lfoId (const char* suffix) const { return edition().lfoId (voice, suffix); }

        void lfo (bool enabled, int destination, int shape, float depth)
        {
            setNormalised (lfoId ("enable"), enabled ? 1.0f : 0.0f);
            setChoice (lfoId ("destination"), destination, 6);
            setChoice (lfoId ("shape"), shape, 6);
            setRaw (lfoId ("depth"), depth);
        }

        std::vector<BlockRunner::Note> hits (int count, int spacing, juce::int64 first = 0) const
        {
            std::vector<BlockRunner::Note> notes;
            for (int k = 0; k < count; ++k)
                notes.push_back ({ first + (juce::int64) k * spacing, edition().notes[(size_t) voice], 127 });
            return notes;
        }

        int voice = 0;
    };
} // namespace

TEST_P (ModulatedVoice, LfoOnToneMovesTheSoundAndStopsWhenDisabled)
{
    constexpr int spacing = 12000; // a hit every 250 ms
    constexpr int numHits = 8;     // one LFO period at 0.5 Hz

    // Triangle LFO on "Tone/Color" at 0.5 Hz, full depth, not yet enabled.
    lfo (false, 3, 1, 1.0f);
    setRaw (lfoId ("rate"), 0.5f);

    BlockRunner runner (*plugin, 48000.0, 512);
    juce::int64 position = 0;
    const auto render = [&] (int count)
    {
        const auto out = runner.run ((juce::int64) count * spacing, hits (count, spacing, position));
        position += (juce::int64) count * spacing;
        EXPECT_TRUE (allFinite (out));
        return out;
    };

    // The unmodulated hit: the second one, clear of the start of playback.
    const auto before = render (2);
    ASSERT_GT (peak (before, 0, spacing, spacing), 1.0e-3f);

    setNormalised (lfoId ("enable"), 1.0f);
    const auto modulated = render (numHits);
    setNormalised (lfoId ("enable"), 0.0f);
    const auto stopped = render (numHits);

    std::vector<float> moved, afterStop;
    for (int k = 0; k < numHits; ++k)
    {
        moved.push_back (relativeDifference (before, spacing, modulated, k * spacing, spacing));
        afterStop.push_back (relativeDifference (before, spacing, stopped, k * spacing, spacing));
    }

    // Over one period the hits move away from the unmodulated sound at the
    // triangle's ends (hits 0 and 4) and come back where it crosses zero
    // (hits 2 and 6).
    for (int k : { 0, 4 })
        EXPECT_GT (moved[(size_t) k], 0.1f) << "hit " << k;
    for (int k : { 2, 6 })
        EXPECT_LT (moved[(size_t) k], 0.02f) << "hit " << k;
    EXPECT_GT (relativeDifference (modulated, 0, modulated, 4 * spacing, spacing), 0.1f)
        << "the two ends of the triangle sound different";

    // Switched off, every hit is the unmodulated hit again.
    for (int k = 0; k < numHits; ++k)
        EXPECT_LT (afterStop[(size_t) k], 1.0e-4f) << "hit " << k;
}

TEST_P (ModulatedVoice, SyncedRateFollowsTheHostTempo)
{
    // Square LFO on "Pitch/Tune", synced to quarter notes: each half period
    // the hits alternate between a higher and a lower pitch.
    lfo (true, 1, 4, 1.0f);
    setNormalised (lfoId ("sync"), 1.0f);
    setChoice (lfoId ("division"), 2, 6);

    TestPlayHead playHead;

    constexpr int spacing = 3000;        // a hit every 62.5 ms
    constexpr int segment = 48000 * 3;   // three seconds per tempo
    constexpr int hitsPerSegment = segment / spacing;

    struct Segment { std::optional<double> bpm; bool playHead; double expectedHz; };
    const Segment segments[] = {
        { 120.0, true, 2.0 },
        { 60.0, true, 1.0 },
        { 240.0, true, 4.0 },
        { std::nullopt, true, 2.0 },   // a transport without tempo: 120 bpm
        { 60.0, false, 2.0 },          // no transport at all: 120 bpm
    };

    BlockRunner runner (*plugin, 48000.0, 512);
    juce::int64 position = 0;
    for (const auto& s : segments)
    {
        playHead.bpm = s.bpm;
        plugin->setPlayHead (s.playHead ? &playHead : nullptr);
        const auto out = runner.run (segment, hits (hitsPerSegment, spacing, position));
        position += segment;

        // Pitch of each hit by zero crossings; class by the midpoint.
        std::vector<int> crossings;
        for (int k = 0; k < hitsPerSegment; ++k)
            crossings.push_back (zeroCrossings (out, k * spacing, spacing));
        const auto [mn, mx] = std::minmax_element (crossings.begin(), crossings.end());
        ASSERT_GT (*mx - *mn, 10) << "the two halves of the square must sound different";
        const double mid = 0.5 * (*mn + *mx);

        int transitions = 0;
        for (size_t k = 2; k < crossings.size(); ++k) // skip the glide after a tempo change
            if ((crossings[k] > mid) != (crossings[k - 1] > mid))
                ++transitions;

        // Two changes per period over the segment's remaining length.
        const double seconds = (hitsPerSegment - 2) * spacing / 48000.0;
        EXPECT_NEAR (transitions, 2.0 * s.expectedHz * seconds, 1.5)
            << "bpm " << s.bpm.value_or (0.0);
    }

    plugin->setPlayHead (nullptr);
}

INSTANTIATE_FOR_EVERY_EDITION (ModulatedVoice);
