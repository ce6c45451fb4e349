// The module engine: trigger queue, timing, gains, rate conversion, mixing
// and mute handling.

#include "ZentraDrumEngine.h"
#include "ZentraFixedPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using brevanto::zentradrums::ZentraDrumEngine;
using namespace brevanto::zentradrums;

namespace
{
    // Shared set-up for most engine tests: one engine, a main output and three two-channel bus
    // buffers that processRange and mixHostSample receive as the outputs of voices 0, 1 and 2.
    struct EngineFixture : ::testing::Test
    {
        ZentraDrumEngine engine;
        juce::AudioBuffer<float> main { 2, 512 };
        // Buses get the same length as the main buffer, so every host index a range touches exists
        // on all four buffers.
        juce::AudioBuffer<float> buses[3] { { 2, 512 }, { 2, 512 }, { 2, 512 } };

        // Re-prepares the engine and resizes all four buffers to the block, with at least one
        // sample so that a block of 0 still leaves usable buffers.
        void prepare (double rate, int block)
        {
            engine.prepare (rate, block);
            main.setSize (2, std::max (block, 1));
            for (auto& b : buses)
                b.setSize (2, std::max (block, 1));
        }

        // Clears all four buffers so each check sees only this block's output, then starts a block
        // of n samples and renders it as one range from index 0.
        void render (int n)
        {
            main.clear();
            for (auto& b : buses)
                b.clear();
            engine.beginBlock (n);
            engine.processRange (main, 0, n, &buses[0], &buses[1], &buses[2]);
        }
    };
} // namespace

// The cases fit a step of 48000 / rate, a mute fade step of 1 / (0.006 × rate) capped at 1, and a
// ramp of 0.007 × rate samples truncated (44.1 kHz gives 308.7, so 308). A zero, negative or NaN
// rate falls back to the 48 kHz values, and a block of 0 is raised to 1.
TEST_F (EngineFixture, PrepareSetsRateDependentValues)
{
    struct Case
    {
        double rate;
        int block;
        double step;
        float fadeStep;
        int capacity;
        int rampLength;
        int maxBlock;
    };
    // Capacity is the internal samples one block can need, plus 8: 512 samples at 44.1 kHz need
    // ceil(512 × 1.0884) = 558, so 566. At 96 kHz it stays 520 although the step is 0.5. Below 8
    // kHz a block is sized at 6 internal samples per host sample (64 × 6 + 8 = 392), but never
    // below one step plus 8 (24 + 8 = 32 for a block of 1, and 4800 + 8 at 10 Hz).
    const Case cases[] = {
        { 48000.0, 512, 1.0, 1.0f / 288.0f, 520, 336, 512 },
        { 96000.0, 512, 0.5, 1.0f / 576.0f, 520, 672, 512 },
        { 44100.0, 512, 48000.0 / 44100.0, (float) (1.0 / (0.006 * 44100.0)), (int) std::ceil (512 * 48000.0 / 44100.0) + 8, 308, 512 },
        { 0.0, 0, 1.0, 1.0f / 288.0f, 9, 336, 1 },
        { -5.0, 64, 1.0, 1.0f / 288.0f, 72, 336, 64 },
        { std::nan (""), 64, 1.0, 1.0f / 288.0f, 72, 336, 64 },
        // Sizing is limited: a huge block does not allocate beyond 65536 host samples.
        { 48000.0, 1 << 30, 1.0, 1.0f / 288.0f, 65536 + 8, 336, 65536 },
        // Below 8 kHz the buffers are sized for 8 kHz, but always hold what one
        // host sample needs.
        { 2000.0, 64, 24.0, 1.0f / 12.0f, 6 * 64 + 8, 14, 64 },
        { 2000.0, 1, 24.0, 1.0f / 12.0f, 24 + 8, 14, 1 },
        { 10.0, 512, 4800.0, 1.0f, 4800 + 8, 0, 512 },
    };
    // Each case uses a fresh engine, so no value can be left over from an earlier prepare.
    for (const auto& c : cases)
    {
        ZentraDrumEngine e;
        e.prepare (c.rate, c.block);
        SCOPED_TRACE (c.rate);
        EXPECT_TRUE (e.isPrepared());
        EXPECT_DOUBLE_EQ (e.internalStep, c.step);
        EXPECT_FLOAT_EQ (e.muteFadeStep, c.fadeStep);
        EXPECT_EQ (e.internalCapacity(), c.capacity);
        EXPECT_EQ (e.volumeRamps[0].getRampLength(), c.rampLength);
        EXPECT_EQ (e.maxBlockSize, c.maxBlock);
        // One host buffer slot per sample of the capped block, which is 65536 in the 2^30 case.
        EXPECT_EQ ((int) e.hostBuffers[0].size(), c.maxBlock);
    }
}

TEST_F (EngineFixture, TriggerOffsetsVelocityAndGain)
{
    prepare (48000.0, 512);
    engine.beginBlock (512);

    struct Case
    {
        float velocity;
        int offset;
        bool sensitivityOn;
        float sensitivity;
        double expectedTime;
        float expectedVelocity;
        float expectedGain;
    };
    // The offset is clamped into the block (−5 → 0, 1000 → 511) and the velocity into 0..1, with
    // NaN counted as 0. The expected gains fit 1 − s·(1 − √v): for s 0.5 and v 0.25 that is 1 −
    // 0.5·0.5 = 0.75, and v 0 gives 1 − s. With sensitivity off the gain is 1.
    const Case cases[] = {
        { 0.25f, -5, true, 1.0f, 0.0, 0.25f, 0.5f },
        { 0.25f, 1000, true, 0.5f, 511.0, 0.25f, 0.75f },
        { 0.25f, 10, false, 0.9f, 10.0, 0.25f, 1.0f },
        { 1.5f, 3, true, 1.0f, 3.0, 1.0f, 1.0f },
        { -1.0f, 4, true, 1.0f, 4.0, 0.0f, 0.0f },
        { std::nanf (""), 5, true, 0.5f, 5.0, 0.0f, 0.5f },
    };
    for (const auto& c : cases)
    {
        engine.velocitySensitivityEnabled = c.sensitivityOn;
        engine.velocitySensitivity = c.sensitivity;
        // The new entry is read at the old size, so each case checks the trigger it just added;
        // the queue is never cleared between cases.
        const auto before = engine.triggerQueueSize;
        engine.scheduleTrigger (1, c.velocity, c.offset);
        ASSERT_EQ (engine.triggerQueueSize, before + 1);
        const auto& t = engine.triggerQueue[(size_t) before];
        EXPECT_EQ (t.voice, 1);
        EXPECT_DOUBLE_EQ (t.time, c.expectedTime) << c.offset;
        EXPECT_FLOAT_EQ (t.velocity, c.expectedVelocity);
        EXPECT_FLOAT_EQ (t.gain, c.expectedGain);
        EXPECT_FALSE (t.fired);
    }
    // Every case used voice 1, including the one whose velocity ended at 0, and each of them
    // counts.
    EXPECT_EQ (engine.triggerCount[1], 6u);

    // A block of length 0 puts every offset at 0.
    engine.beginBlock (0);
    // A block of length 0 has no valid offset, so 300 collapses to the block's start clock.
    engine.scheduleTrigger (0, 1.0f, 300);
    EXPECT_DOUBLE_EQ (engine.triggerQueue[(size_t) engine.triggerQueueSize - 1].time, engine.blockStartClock);
}

TEST_F (EngineFixture, QueueHolds256AndDropsTheRestUntilFired)
{
    prepare (48000.0, 512);
    engine.beginBlock (512);
    for (int i = 0; i < 300; ++i)
        engine.scheduleTrigger (i % 3, 1.0f, i % 512);
    // Of 300 triggers, only the first 256 are kept. The per-voice counts also stop at 256 in
    // total, so a dropped trigger is never counted.
    EXPECT_EQ (engine.triggerQueueSize, 256u);
    EXPECT_EQ (engine.triggerCount[0] + engine.triggerCount[1] + engine.triggerCount[2], 256u);

    render (512); // fires every entry, which are then removed
    EXPECT_EQ (engine.triggerQueueSize, 0u);
    engine.beginBlock (512);
    engine.scheduleTrigger (0, 1.0f, 0);
    // Once entries have fired and been removed, the freed space takes new triggers again.
    EXPECT_EQ (engine.triggerQueueSize, 1u);
}

TEST_F (EngineFixture, TriggerBeyondTheRenderedRangeStaysQueued)
{
    prepare (48000.0, 512);
    main.clear();
    buses[0].clear();
    engine.beginBlock (512);
    engine.scheduleTrigger (0, 1.0f, 300);
    engine.processRange (main, 0, 64, &buses[0], &buses[1], &buses[2]);
    // The range 0..63 does not reach offset 300, so the trigger stays queued and unfired.
    EXPECT_EQ (engine.triggerQueueSize, 1u);
    engine.processRange (main, 64, 448, &buses[0], &buses[1], &buses[2]);
    // The second range covers 64..511, which includes 300, so the trigger fires and is removed.
    EXPECT_EQ (engine.triggerQueueSize, 0u);
    // The first sample of the note is at 300 on the voice's bus (direct path).
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (buses[0].getSample (0, i), 0.0f) << i;
}

// Measures how far internalClock moves for each host slice: 64 × 48000 / 44100 ≈ 69.7, 64 × 0.5 =
// 32 at 96 kHz, and 64 × 48000 / 22050 ≈ 139.3.
TEST_F (EngineFixture, InternalSamplesPerSliceFollowTheRate)
{
    struct Case { double rate; int slice; int minNeed; int maxNeed; };
    // A 64-sample slice at 44.1 kHz needs 69 or 70 internal samples (the very
    // first slice one less, as the converter starts primed).
    const Case cases[] = { { 44100.0, 64, 68, 70 }, { 96000.0, 64, 32, 32 }, { 22050.0, 64, 138, 140 } };
    for (const auto& c : cases)
    {
        prepare (c.rate, 512);
        for (int s = 0; s < 50; ++s)
        {
            const double before = engine.internalClock;
            render (c.slice);
            // The truncated difference is the number of internal samples rendered for this slice.
            const int need = (int) (engine.internalClock - before);
            ASSERT_GE (need, c.minNeed) << c.rate;
            ASSERT_LE (need, c.maxNeed) << c.rate;
            // Every voice's resampler must stay at the engine's shared read position; voices 0 and
            // 2 are sampled.
            ASSERT_DOUBLE_EQ (engine.resamplers[0].position, engine.resamplePosition);
            ASSERT_DOUBLE_EQ (engine.resamplers[2].position, engine.resamplePosition);
        }
    }
}

TEST_F (EngineFixture, OutputDoesNotDependOnHowABlockIsSliced)
{
    // The conversion's read positions are planned per slice and a plan is
    // kept while slices start alike: slices of other lengths and starting
    // positions must still convert exactly as one slice over the block.
    struct Case { double rate; std::vector<int> slices; };
    const Case cases[] = { { 96000.0, { 32, 32, 17, 15, 64, 32, 5, 27, 32, 32, 224 } },
                           { 44100.0, { 32, 32, 7, 25, 64, 64, 1, 31, 100, 156 } },
                           { 48000.0, { 32, 32, 32, 96, 320 } } };
    for (const auto& c : cases)
    {
        // Renders four 512-sample blocks and appends channel 0 of main and of each bus to out.
        // Each block has three triggers at 37·(block + 1) + 101·k (block 0, voice 2 lands at 239)
        // with velocities 0.5, 0.7 and 0.9.
        const auto renderBlocks = [&] (const std::vector<int>& slices, ZentraDrumEngine& e, std::vector<float>& out) {
            // Both renderings draw the same shared noise.
            zentra::Random::seed (0x42726576u);
            // prepare comes after seeding, so both engines start from the same state and draw the
            // same noise.
            e.prepare (c.rate, 512);
            for (int block = 0; block < 4; ++block)
            {
                juce::AudioBuffer<float> m (2, 512), b0 (2, 512), b1 (2, 512), b2 (2, 512);
                for (auto* b : { &m, &b0, &b1, &b2 })
                    b->clear();
                e.beginBlock (512);
                for (int k = 0; k < 3; ++k)
                    e.scheduleTrigger (k, 0.5f + 0.2f * (float) k, 37 * (block + 1) + 101 * k);
                int start = 0;
                for (const int len : slices)
                {
                    e.processRange (m, start, len, &b0, &b1, &b2);
                    start += len;
                }
                // A slice row that does not add up to 512 fails here, rather than comparing
                // renders of unlike ranges.
                ASSERT_EQ (start, 512);
                for (auto* b : { &m, &b0, &b1, &b2 })
                    out.insert (out.end(), b->getReadPointer (0), b->getReadPointer (0) + 512);
            }
        };

        std::vector<float> whole, sliced;
        ZentraDrumEngine one, many;
        renderBlocks ({ 512 }, one, whole);
        renderBlocks (c.slices, many, sliced);
        ASSERT_EQ (whole.size(), sliced.size());
        int different = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            different += std::memcmp (&whole[i], &sliced[i], sizeof (float)) != 0 ? 1 : 0;
        EXPECT_EQ (different, 0) << c.rate;
        // Rules out a silent render, which would match trivially.
        EXPECT_GT (*std::max_element (whole.begin(), whole.end()), 0.01f) << c.rate;
    }
}

// A five-point interpolator through samples at −2..2 reproduces any polynomial of degree four or
// less. A quartic sampled at those points must therefore be matched at every fraction t, within
// float rounding.
TEST (EngineResampler, InterpolationIsExactForPolynomialsUpToDegreeFour)
{
    const auto poly = [] (float x) { return 0.3f - 0.2f * x + 0.05f * x * x + 0.01f * x * x * x - 0.004f * x * x * x * x; };
    for (float t : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.99f })
        EXPECT_NEAR (ZentraDrumEngine::interpolate (poly (-2), poly (-1), poly (0), poly (1), poly (2), t), poly (t), 1.0e-6f) << t;
    // At t = 0 the output is the middle sample exactly: a delay of two samples.
    EXPECT_EQ (ZentraDrumEngine::interpolate (0.1f, -0.7f, 0.123f, 0.9f, -0.2f, 0.0f), 0.123f);
}

TEST_F (EngineFixture, ResampledOutputLagsByTwoInternalSamples)
{
    // At 96 kHz every internal sample is used twice, at t = 0 and t = 0.5; the
    // even host samples are therefore exactly the internal samples, two late.
    prepare (96000.0, 512);
    engine.beginBlock (512);
    engine.scheduleTrigger (0, 1.0f, 0);
    render (512);

    ZentraDrumEngine reference;
    reference.prepare (48000.0, 512);
    // The reference runs at 48 kHz, where the step is 1, and covers 256 host samples. The 96 kHz
    // run is compared against it.
    reference.beginBlock (256);
    reference.scheduleTrigger (0, 1.0f, 0);
    juce::AudioBuffer<float> refBus (2, 256), refMain (2, 256);
    refBus.clear();
    refMain.clear();
    reference.processRange (refMain, 0, 256, &refBus, nullptr, nullptr);

    float largest = 0.0f;
    // k + 2 < 250 keeps both indices in range: host sample at most 2 × 249 = 498 of 512, and
    // reference sample at most 247 of 256.
    for (int k = 0; k + 2 < 250; ++k)
    {
        ASSERT_NEAR (buses[0].getSample (0, 2 * (k + 2)), refBus.getSample (0, k), 1.0e-6f) << k;
        largest = std::max (largest, std::abs (refBus.getSample (0, k)));
    }
    // Makes sure the compared samples carry sound.
    EXPECT_GT (largest, 0.01f);
}

// The expectations show each bus receiving its voice at half level on both channels, a NaN voice
// writing 0, and main receiving the voices at a quarter (0.25 × (0.8 − 0.4) = 0.1). voiceLevel
// holds the absolute bus value.
TEST_F (EngineFixture, MixingWeightsAndNonFiniteSamples)
{
    prepare (48000.0, 512);
    juce::AudioBuffer<float>* b[3] = { &buses[0], &buses[1], &buses[2] };
    main.clear();
    for (auto& bus : buses)
        bus.clear();

    engine.mixHostSample (main, b, 3, 0.8f, std::nanf (""), -0.4f);
    EXPECT_FLOAT_EQ (buses[0].getSample (0, 3), 0.4f);
    EXPECT_FLOAT_EQ (buses[0].getSample (1, 3), 0.4f);
    EXPECT_EQ (buses[1].getSample (0, 3), 0.0f);
    EXPECT_FLOAT_EQ (buses[2].getSample (0, 3), -0.2f);
    EXPECT_FLOAT_EQ (main.getSample (0, 3), 0.1f);
    EXPECT_FLOAT_EQ (main.getSample (1, 3), 0.1f);
    EXPECT_FLOAT_EQ (engine.voiceLevel[0], 0.4f);
    EXPECT_FLOAT_EQ (engine.voiceLevel[2], 0.2f);

    // Mono main: only channel 0. A bus without channels or too short is skipped.
    juce::AudioBuffer<float> mono (1, 8), none (0, 8), shortBus (2, 2);
    mono.clear();
    shortBus.clear();
    juce::AudioBuffer<float>* odd[3] = { &none, &shortBus, nullptr };
    // The first bus has no channels, the second is too short for index 5 and the third is null.
    // Each voice still reaches the mono main at a quarter: 3 × 0.25 = 0.75.
    engine.mixHostSample (mono, odd, 5, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (mono.getSample (0, 5), 0.75f);
    EXPECT_EQ (shortBus.getMagnitude (0, 2), 0.0f);
}

// Voices summed onto the main output (no voice buses): the sum of the three
// at half level replaces what the output held, and the published level is
// each voice's sample before halving.
TEST_F (EngineFixture, MixingOfVoicesSummedToTheMainOutput)
{
    prepare (48000.0, 512);
    // Under SumToMain the main sample is overwritten, not added to: 9 becomes (1 + 1 + 1) / 2 =
    // 1.5.
    engine.mixRule = brevanto::MixRule::SumToMain;
    main.clear();
    main.setSample (0, 3, 9.0f);
    main.setSample (1, 3, 9.0f);

    engine.mixHostSample (main, nullptr, 3, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (main.getSample (0, 3), 1.5f);
    EXPECT_FLOAT_EQ (main.getSample (1, 3), 1.5f);
    EXPECT_FLOAT_EQ (engine.voiceLevel[0], 1.0f);

    engine.beginBlock (512);
    // (0.8 + (−0.4)) / 2 = 0.2 with the NaN voice left out; the level stored is |−0.4|.
    engine.mixHostSample (main, nullptr, 4, 0.8f, std::nanf (""), -0.4f);
    EXPECT_FLOAT_EQ (main.getSample (0, 4), 0.2f) << "a voice that is not finite is left out";
    EXPECT_FLOAT_EQ (engine.voiceLevel[2], 0.4f);

    juce::AudioBuffer<float> mono (1, 8);
    mono.clear();
    // A mono main gets the same half-level sum on its only channel: (1 + 0 + 0) / 2.
    engine.mixHostSample (mono, nullptr, 5, 1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (mono.getSample (0, 5), 0.5f);
}

// A mute fades voice 0's bus by 1/288 per host sample at 48 kHz. Sample i holds 0.5·(1 − (i +
// 1)/288) and reaches 0 at i = 287, while the unmuted voice 1 stays at 0.5.
TEST_F (EngineFixture, MuteFadesOutResetsOnceAndFadesBackIn)
{
    prepare (48000.0, 512);
    engine.muted[0] = true;
    juce::AudioBuffer<float>* b[3] = { &buses[0], &buses[1], &buses[2] };
    main.clear();
    for (auto& bus : buses)
        bus.clear();
    for (int i = 0; i < 300; ++i)
    {
        engine.mixHostSample (main, b, i, 1.0f, 1.0f, 1.0f);
        const float expected = i < 287 ? 0.5f * (1.0f - (float) (i + 1) / 288.0f) : 0.0f;
        ASSERT_NEAR (buses[0].getSample (0, i), expected, 1e-5f) << i;
        ASSERT_FLOAT_EQ (buses[1].getSample (0, i), 0.5f);
    }
    EXPECT_EQ (engine.muteFade[0], 0.0f);

    // The reset happens once, at the end of the range in which the fade reached 0.
    engine.patchDirty[0] = false;
    render (64);
    EXPECT_TRUE (engine.muteResetDone[0]);
    EXPECT_TRUE (engine.patchDirty[0]);
    engine.patchDirty[0] = false;
    // A second render after the fade must not reset again, so patchDirty stays false.
    render (64);
    EXPECT_FALSE (engine.patchDirty[0]);

    engine.muted[0] = false;
    main.clear();
    for (auto& bus : buses)
        bus.clear();
    // Unmuting ramps back up by the same step: 0.5·(i + 1)/288, at full level from i = 287.
    for (int i = 0; i < 300; ++i)
    {
        engine.mixHostSample (main, b, i, 1.0f, 1.0f, 1.0f);
        const float expected = i < 287 ? 0.5f * (float) (i + 1) / 288.0f : 0.5f;
        ASSERT_NEAR (buses[0].getSample (0, i), expected, 1e-5f) << i;
    }
}

TEST_F (EngineFixture, SetVoiceTypeCrossfadesOnlyOnARealChange)
{
    prepare (48000.0, 512);
    engine.patchDirty = { { false, false, false } };
    engine.setVoiceType (0, ClassicBassDrum); // already type 0
    EXPECT_FALSE (engine.patchDirty[0]);
    // Indices 3 and −1 are outside the three voices and must change nothing.
    engine.setVoiceType (3, Clap);
    engine.setVoiceType (-1, Clap);
    EXPECT_FALSE (engine.patchDirty[0] || engine.patchDirty[1] || engine.patchDirty[2]);

    engine.beginBlock (512);
    engine.scheduleTrigger (0, 1.0f, 0);
    // 200 samples after a trigger at 0, voice 0 is still sounding, so there is a non-zero output
    // to hold.
    render (200);
    const float held = engine.voices[0].output();
    ASSERT_NE (held, 0.0f);
    engine.setVoiceType (0, Clap);
    EXPECT_EQ (engine.voices[0].getType(), Clap);
    EXPECT_TRUE (engine.patchDirty[0]);
    // A real change starts a 128-sample crossfade from the output value captured at the moment of
    // the change.
    EXPECT_EQ (engine.voices[0].getCrossfadeCounter(), 128);
    EXPECT_EQ (engine.voices[0].getCrossfadeHeld(), held);
}

TEST_F (EngineFixture, UnpreparedOrChannelLessRangesRenderNothing)
{
    ZentraDrumEngine fresh;
    juce::AudioBuffer<float> out (2, 64);
    out.clear();
    fresh.beginBlock (64);
    fresh.scheduleTrigger (0, 1.0f, 0);
    // An unprepared engine writes nothing, even with a trigger queued at offset 0.
    fresh.processRange (out, 0, 64, nullptr, nullptr, nullptr);
    EXPECT_EQ (out.getMagnitude (0, 64), 0.0f);

    prepare (48000.0, 64);
    juce::AudioBuffer<float> empty (0, 64);
    engine.beginBlock (64);
    engine.scheduleTrigger (0, 1.0f, 0);
    engine.processRange (empty, 0, 64, nullptr, nullptr, nullptr);
    // A buffer with no channels renders no internal samples, so the clock stays at 0.
    EXPECT_EQ (engine.internalClock, 0.0);

    // Ranges are clamped to the buffer.
    engine.processRange (out, 60, 100, nullptr, nullptr, nullptr);
    // The range of 100 from 60 is cut at the buffer's 64 samples, so 4 samples render at step 1.
    EXPECT_EQ (engine.internalClock, 4.0);
    engine.processRange (out, -10, 2, nullptr, nullptr, nullptr);
    // A negative start is moved to 0 and the length of 2 is kept, so the clock goes from 4 to 6.
    EXPECT_EQ (engine.internalClock, 6.0);
}
