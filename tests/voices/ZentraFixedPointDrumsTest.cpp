// The fixed-point bass drum, snare drum with its hi-hat mode, and FM drum.

#include "GeneratorTestSupport.h"
#include "ZentraFixedPointDrums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace zentra;
using generator_test::floorDiv65536;

namespace
{

// Words 1 to 3 default to 32768, and words 4 and 5 are always 32768.
PatchWords words (std::uint16_t w0, std::uint16_t w1 = 32768, std::uint16_t w2 = 32768, std::uint16_t w3 = 32768)
{
    return { { w0, w1, w2, w3, 32768, 32768 } };
}

} // namespace

//==============================================================================
struct BassPatchCase
{
    PatchWords w;
    bool halfMode;
    std::int32_t frequency;
    std::int32_t punch;
    std::int32_t toneCoefficient;
    std::int32_t resonance;
};

TEST (ZentraBassDrum, PatchConversion)
{
    // The centre patch gives resonance 32640 - 2047 = 30593 and tone coefficient 12800, the factor
    // the first-sample test uses. In half mode, frequency 3968 and punch 35 stay fixed whatever
    // words 2 and 3 hold, and a zero decay word gives the same 16257 resonance as in normal mode.
    const BassPatchCase cases[] = {
        { words (32768, 32768, 32768, 32768), false, 3968, 16, 12800, 32640 - 2047 },
        { words (0, 0, 0, 0), false, 3072, 0, 512, 16257 },
        { words (65535, 65535, 65535, 65535), false, 4863, 255, 49661, 32640 },
        // Half mode: tone and decay in words 0 and 1; frequency and punch fixed.
        { words (0, 0, 65535, 65535), true, 3968, 35, 1280, 16257 },
        { words (65535, 65535, 0, 0), true, 3968, 35, 19709, 32640 },
    };

    for (const auto& c : cases)
    {
        FixedBassDrum bd;
        // Updating the coefficients first means the dirty flag checked at the end reflects what
        // applyPatch did.
        bd.svf.updateCoefficients();
        bd.applyPatch (c.w, c.halfMode);
        EXPECT_EQ (bd.frequency, c.frequency) << c.w[0];
        EXPECT_EQ (bd.svf.punch, c.punch) << c.w[1];
        EXPECT_EQ (bd.toneCoefficient, c.toneCoefficient) << c.w[2];
        EXPECT_EQ (bd.svf.resonance, c.resonance) << c.w[3];
        EXPECT_TRUE (bd.svf.dirty);
    }
}

TEST (ZentraBassDrum, FilterSitsSeventeenSemitonesHigherForTheFirst192Samples)
{
    FixedBassDrum bd;
    bd.applyPatch (words (32768), false);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (bd.render(), 0) << "untriggered drum must be silent";

    bd.trigger();
    bool sounded = false;
    for (int i = 1; i <= 400; ++i)
    {
        sounded |= bd.render() != 0;
        // 6144 = 3968 + 2176, which is 17 semitones at 128 per semitone. It holds for samples 1
        // through 192 after the trigger and drops back from sample 193.
        ASSERT_EQ (bd.svf.frequency, i <= 192 ? 3968 + 2176 : 3968) << i;
    }
    EXPECT_TRUE (sounded);
}

TEST (ZentraBassDrum, FirstSampleAfterTrigger)
{
    // Worked through by hand from the reset state with the centre patch: pulse
    // A fires at once, pulse B is still pending (+16384), the filter jumps to
    // note 48 and takes one band-pass step, the tone filter follows.
    FixedBassDrum bd;
    bd.applyPatch (words (32768), false);
    bd.trigger();
    // e = 291635, so e >> 4 = 18227. The punch term (16 * 128) >> 9 = 4 is added to the note-48
    // cutoff entry. The output is (18227 + r) * 12800 >> 15, where 12800 is the centre tone
    // coefficient.
    const std::int64_t e = 275251 + 16384;
    const std::int64_t f = lut_svf_cutoff()[48] + ((16 * 128) >> 9);  // punch 16 at a low level
    const std::int64_t r = (f * e) >> 15;                               // lp and bp start at 0
    const std::int64_t expected = (((e >> 4) + r) * 12800) >> 15;
    EXPECT_EQ (bd.render(), expected);
    EXPECT_EQ (bd.svf.frequency, 48 * 128);
    EXPECT_EQ (bd.svf.bp, r);
}

TEST (ZentraBassDrum, ToneStateIsNotClampedButTheSampleIs)
{
    FixedBassDrum bd;
    bd.svf.updateCoefficients();
    // The render returns 32767 yet leaves toneState at 100000. On the negative side the sample
    // clamps at -32767, not -32768.
    bd.toneState = 100000;
    bd.toneCoefficient = 0;
    EXPECT_EQ (bd.render(), 32767);
    EXPECT_EQ (bd.toneState, 100000);
    bd.toneState = -100000;
    EXPECT_EQ (bd.render(), -32767);
}

//==============================================================================
// Hi-hat switch: tone and snappy both at 65000 or more select the hi-hat; either
// at 64500 or less selects the snare; in between the mode stays.
struct HiHatSwitchCase
{
    bool startInHiHat;
    std::uint16_t tone;
    std::uint16_t snappy;
    bool halfMode;
    bool expectHiHat;
    // False when the hi-hat is selected, since applyPatch then leaves the snare settings
    // untouched.
    bool expectSettingsApplied;
};

TEST (ZentraSnareDrum, HiHatSwitchHysteresis)
{
    // Both thresholds are inclusive: 65000/65000 selects the hi-hat, and 64500 on either word
    // selects the snare. 65000/64800 keeps whichever mode the voice was already in.
    const HiHatSwitchCase cases[] = {
        { false, 65000, 65000, false, true, false },
        { true, 65000, 64800, false, true, false },
        { true, 64800, 65535, false, true, false },
        { true, 65000, 64500, false, false, true },
        { true, 64500, 65535, false, false, true },
        { true, 0, 0, false, false, true },
        { false, 65000, 64800, false, false, true },
        { false, 64800, 65535, false, false, true },
        { false, 65535, 65535, false, true, false },
        { true, 65535, 65535, false, true, false },
        // Half mode reads tone and snappy from words 0 and 1.
        { false, 65000, 65000, true, true, false },
        { true, 65000, 64800, true, true, false },
        { true, 64500, 65000, true, false, true },
    };

    // The formula 22000 - (tone >> 2) spans 5617 to 22000, so it can't produce this value. An
    // unchanged bodyGain1 therefore shows the snare settings were skipped.
    constexpr std::int32_t kSentinel = -12345;
    for (const auto& c : cases)
    {
        FixedSnareDrum sd;
        sd.bodyGain1 = kSentinel;
        bool hiHat = c.startInHiHat;
        // Normal mode reads tone from word 1 and snappy from word 2, with filler values in words 0
        // and 3.
        const PatchWords w = c.halfMode ? words (c.tone, c.snappy, 0, 0) : words (1000, c.tone, c.snappy, 2000);
        sd.applyPatch (w, c.halfMode, hiHat);
        EXPECT_EQ (hiHat, c.expectHiHat) << c.tone << "/" << c.snappy << " from " << c.startInHiHat;
        EXPECT_EQ (sd.bodyGain1 != kSentinel, c.expectSettingsApplied) << c.tone << "/" << c.snappy;
        if (c.expectSettingsApplied)
        {
            // For tone 64500: 64500 >> 2 = 16125, giving bodyGain1 = 5875.
            EXPECT_EQ (sd.bodyGain1, 22000 - (c.tone >> 2));
        }
    }
}

TEST (ZentraSnareDrum, PatchConversion)
{
    FixedSnareDrum sd;
    bool hiHat = false;
    sd.noiseSvf.updateCoefficients();

    // Word 0 = 0 lowers each of the three filter frequencies by 896 below the fixed half-mode
    // values. Word 3 = 65535 adds 2047 to both resonances. Tone 40000 gives bodyGain2 = 22000 +
    // 10000 and bodyGain1 = 22000 - 10000.
    sd.applyPatch (words (0, 40000, 65535, 65535), false, hiHat);
    EXPECT_EQ (sd.bodySvf1.frequency, 6656 - 896);
    EXPECT_EQ (sd.bodySvf2.frequency, 8192 - 896);
    EXPECT_EQ (sd.noiseSvf.frequency, 12800 - 896);
    EXPECT_TRUE (sd.bodySvf1.dirty);
    EXPECT_TRUE (sd.bodySvf2.dirty);
    EXPECT_TRUE (sd.noiseSvf.dirty);
    EXPECT_EQ (sd.bodyGain2, 32000);
    EXPECT_EQ (sd.bodyGain1, 12000);
    EXPECT_EQ (sd.snappyLevel, 28672 + 512);
    EXPECT_EQ (sd.bodySvf1.resonance, 29000 + 2047);
    EXPECT_EQ (sd.bodySvf2.resonance, 26500 + 2047);
    EXPECT_EQ (sd.noisePulse.decay, 4095);

    // The noise filter is marked dirty only when its frequency changes.
    sd.bodySvf1.updateCoefficients();
    sd.bodySvf2.updateCoefficients();
    sd.noiseSvf.updateCoefficients();
    // Word 0 stays 0, so the noise frequency is unchanged and that filter stays clean. The body
    // filters, whose resonances move with word 3, are flagged. Snappy 1000 gives 1000 >> 1 = 500,
    // plus 512.
    sd.applyPatch (words (0, 0, 1000, 0), false, hiHat);
    EXPECT_TRUE (sd.bodySvf1.dirty);
    EXPECT_TRUE (sd.bodySvf2.dirty);
    EXPECT_FALSE (sd.noiseSvf.dirty);
    EXPECT_EQ (sd.snappyLevel, 500 + 512);
    EXPECT_EQ (sd.noisePulse.decay, 4092);

    // Half mode: fixed tuning and resonances, tone and snappy from words 0 and 1.
    sd.applyPatch (words (8000, 20000, 0, 0), true, hiHat);
    // Half mode gives resonances 29000 + 1024 and 26500 + 1024. Tone 8000 gives gains 22000 plus
    // and minus 2000, and snappy 20000 gives 10000 + 512.
    EXPECT_EQ (sd.bodySvf1.frequency, 6656);
    EXPECT_EQ (sd.bodySvf2.frequency, 8192);
    EXPECT_EQ (sd.noiseSvf.frequency, 12800);
    // Flagged because the noise frequency moves from 12800 - 896 back to 12800.
    EXPECT_TRUE (sd.noiseSvf.dirty);
    EXPECT_EQ (sd.bodySvf1.resonance, 30024);
    EXPECT_EQ (sd.bodySvf2.resonance, 27524);
    EXPECT_EQ (sd.bodyGain2, 24000);
    EXPECT_EQ (sd.bodyGain1, 20000);
    EXPECT_EQ (sd.snappyLevel, 10000 + 512);
    EXPECT_EQ (sd.noisePulse.decay, 4094);
}

TEST (ZentraSnareDrum, DrawsOneNoiseValuePerSampleAndIsSilentUntilTriggered)
{
    FixedSnareDrum sd;
    Random::seed (777u);
    // Each untriggered render must advance the shared noise state by exactly one Random::step.
    std::uint32_t expected = 777u;
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_EQ (sd.render(), 0) << i;
        expected = Random::step (expected);
        ASSERT_EQ (Random::getState(), expected);
    }
    sd.trigger();
    int nonZero = 0;
    for (int i = 0; i < 2000; ++i)
        nonZero += sd.render() != 0 ? 1 : 0;
    EXPECT_GT (nonZero, 1000);
}

TEST (ZentraHiHat, SquareBankAndEnvelope)
{
    FixedHiHat hh;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ (hh.render(), 0) << "untriggered hat must be silent";

    // The phases advance by their fixed increments on every render, whether or not the hat is
    // triggered.
    const auto before = hh.phases;
    hh.render();
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ (hh.phases[i], before[i] + FixedHiHat::kIncrements[i]);

    // Reset leaves the oscillator phases running where they are.
    const auto atReset = hh.phases;
    hh.reset();
    EXPECT_EQ (hh.phases, atReset);

    hh.trigger();
    int peak = 0;
    for (int i = 0; i < 4800; ++i)
        peak = std::max (peak, std::abs (static_cast<int> (hh.render())));
    EXPECT_GT (peak, 1000);
    for (int i = 0; i < 48000; ++i)
        hh.render();
    EXPECT_EQ (hh.render(), 0) << "the envelope decays to silence";
}

//==============================================================================
struct FmSettingsCase
{
    // f, m, d and n are the four inputs, and the remaining fields are the expected settings.
    std::uint16_t f, m, d, n;
    std::uint16_t auxAmount;
    std::int16_t frequency;
    std::uint16_t fmAmount, decay, fmDecay, noise, overdrive;
};

TEST (ZentraFmDrum, SettingsFromInputs)
{
    // The rows fit these rules: frequency = 3072 + floor(f * 9 / 64), so 65535 gives 3072 + 9215;
    // fmAmount = floor(m * 3 / 16), so 16 gives 3; decay = 16384 + d / 2 and fmDecay = 8192 + d /
    // 4. Above n = 32767, noise = 5 * ((n - 32768) squared >> 17), so 65535 gives 40955. Below
    // 32767, overdrive = (32767 - n) squared >> 14, so 0 gives 65532.
    const FmSettingsCase cases[] = {
        { 0, 0, 0, 32767, 1024, 3072, 0, 16384, 8192, 0, 0 },
        { 16384, 0, 0, 32768, 1024, 3072 + 2304, 0, 16384, 8192, 0, 0 },
        { 16385, 0, 0, 0, 1024, 3072 + 2304, 0, 16384, 8192, 0, 65532 },
        { 24576, 4, 0, 65535, 512, 3072 + 3456, 0, 16384, 8192, 40955, 0 },
        { 24576, 16, 0, 65535, 512, 3072 + 3456, 3, 16384, 8192, 40955, 0 },
        { 32768, 65535, 65535, 40000, 0, 3072 + 4608, 12287, 49151, 24575, 5 * ((7232 * 7232) >> 17), 0 },
        { 65535, 32768, 32768, 20000, 0, 12287, 6144, 32768, 16384, 0, (12767 * 12767) >> 14 },
    };
    for (const auto& c : cases)
    {
        FixedFmDrum fm;
        fm.setInputs ({ c.f, c.m, c.d, c.n });
        EXPECT_EQ (fm.auxAmount, c.auxAmount) << c.f;
        EXPECT_EQ (fm.frequency, c.frequency) << c.f;
        EXPECT_EQ (fm.fmAmount, c.fmAmount) << c.m;
        EXPECT_EQ (fm.decay, c.decay) << c.d;
        EXPECT_EQ (fm.fmDecay, c.fmDecay) << c.d;
        EXPECT_EQ (fm.noise, c.noise) << c.n;
        EXPECT_EQ (fm.overdrive, c.overdrive) << c.n;
    }
}

TEST (ZentraFmDrum, MorphMapCornerInterpolatesEntries6And8)
{
    // x = 65535: column 3 at t = 65532; y = 0: row 0 only.
    const auto in = FixedFmDrum::morph (bd_map, 65535, 0);
    EXPECT_EQ (in.frequency, 8192 - 4096);
    EXPECT_EQ (in.fmAmount, 8192 + 8191);
    EXPECT_EQ (in.decay, 32768 + 8191);
    EXPECT_EQ (in.noise, 16384);

    // Half mode on the drum reads x and y from words 0 and 1.
    FixedFmDrum fm;
    // Words 2 and 3 play no part in morph's inputs, yet the settings match, so half mode takes
    // only words 0 and 1.
    fm.applyPatch (words (65535, 0, 123, 456), true, bd_map);
    FixedFmDrum direct;
    direct.setInputs (in);
    EXPECT_EQ (fm.frequency, direct.frequency);
    EXPECT_EQ (fm.fmAmount, direct.fmAmount);
    EXPECT_EQ (fm.decay, direct.decay);
    EXPECT_EQ (fm.noise, direct.noise);
}

static void expectExactMorph (const std::uint16_t (&m)[10][4])
{
    // Steps of 257 and 4369 both land exactly on 65535 (255 × 257 and 15 × 4369), so every edge is
    // covered.
    for (std::uint32_t x = 0; x <= 65535; x += 257)
    {
        for (std::uint32_t y = 0; y <= 65535; y += 4369)
        {
            const auto in = FixedFmDrum::morph (m, static_cast<std::uint16_t> (x), static_cast<std::uint16_t> (y));
            const std::uint16_t got[4] = { in.frequency, in.fmAmount, in.decay, in.noise };
            // The top two bits of x pick the column, and the rest, scaled by 4, form the fraction
            // t. For x = 65535 this gives c = 3 and t = 262140 & 0xFFFF = 65532, which uses rows 6
            // to 9 of the ten.
            const std::size_t c = x >> 14;
            const std::int64_t t = (4 * x) & 0xFFFF;
            for (std::size_t k = 0; k < 4; ++k)
            {
                // Even rows are interpolated along x for the y = 0 edge and odd rows for the y =
                // 65535 edge; then the two results are interpolated along y. Each step is floored
                // on 64-bit products.
                const std::int64_t a0 = m[2 * c][k], a1 = m[2 * c + 2][k];
                const std::int64_t b0 = m[2 * c + 1][k], b1 = m[2 * c + 3][k];
                const std::int64_t a = a0 + floorDiv65536 ((a1 - a0) * t);
                const std::int64_t b = b0 + floorDiv65536 ((b1 - b0) * t);
                const std::int64_t expected = a + floorDiv65536 ((b - a) * static_cast<std::int64_t> (y));
                ASSERT_EQ (got[k], expected) << "x " << x << " y " << y << " k " << k;
            }
        }
    }
}

TEST (ZentraFmDrum, MorphMatchesExactInterpolationEverywhere)
{
    // Differences up to 65535 times fractions up to 65535 exceed 2^31; the
    // interpolated inputs must still be the exact floor of the ideal value.
    expectExactMorph (bd_map);
    expectExactMorph (sd_map);

    // The largest product: the snare map's top-right corner.
    const auto corner = FixedFmDrum::morph (sd_map, 65535, 65535);
    EXPECT_EQ (corner.frequency, 65531);
    EXPECT_EQ (corner.fmAmount, 0);
}

TEST (ZentraFmDrum, FirstSampleCarriesOneStepOfEachEnvelope)
{
    FixedFmDrum fm;
    fm.setInputs ({ 40000, 40000, 30000, 32767 });
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ (fm.render(), 0) << "finished amplitude envelope: silence";
    // Before any trigger the envelopes rest at 0xFFFFFFFF and the drum renders zero.
    EXPECT_EQ (fm.ampEnvelopePhase, 0xFFFFFFFFu);
    EXPECT_EQ (fm.auxEnvelopePhase, 0xFFFFFFFFu);

    fm.trigger();
    const std::uint32_t start = (static_cast<std::uint32_t> (fm.fmAmount) * 16383u) >> 16;
    fm.render();
    // After the trigger, one render leaves exactly one increment in each envelope phase.
    EXPECT_EQ (fm.fmEnvelopePhase, envelopeIncrement (fm.fmDecay));
    EXPECT_EQ (fm.ampEnvelopePhase, envelopeIncrement (fm.decay));
    EXPECT_EQ (fm.auxEnvelopePhase, FixedFmDrum::kAuxIncrement);
    EXPECT_GT (fm.phase, start);

    // The auxiliary envelope has run out after 960 samples; its phase then
    // stops at 0xFFFFFFFF instead of wrapping around.
    for (int i = 1; i < 960; ++i)
        fm.render();
    EXPECT_EQ (fm.auxEnvelopePhase, 960u * FixedFmDrum::kAuxIncrement);
    EXPECT_EQ (envelopeValue (fm.auxEnvelopePhase), 65535);
    for (int i = 0; i < 1000; ++i)
    {
        fm.render();
        ASSERT_EQ (fm.auxEnvelopePhase, 0xFFFFFFFFu);
    }
}

TEST (ZentraFmDrum, OscillatorIsTunedToThePitch)
{
    // With no modulation and no feedback on the first sample, the phase
    // advances by the increment of the base pitch: MIDI note n = 128 n.
    const int notes[] = { 24, 45, 69, 100, 116, 127 };
    for (int note : notes)
    {
        FixedFmDrum fm;
        fm.setInputs ({ 65535, 0, 32768, 32767 });
        fm.frequency = static_cast<std::int16_t> (note * 128);
        fm.trigger();
        fm.render();
        const double increment = static_cast<double> (fm.phase);  // the phase starts at 0 with no FM
        const double hz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        // This is the ideal 32-bit phase increment at 48000 Hz. For note 69 (440 Hz) it is about
        // 39370534, and the drum must match within 0.02%.
        const double ideal = hz / 48000.0 * 4294967296.0;
        EXPECT_NEAR (increment / ideal, 1.0, 2.0e-4) << note;
    }
}

TEST (ZentraFmDrum, NoiseIsDrawnOnlyWhileTheNoiseAmountIsNonZero)
{
    FixedFmDrum quiet;
    // n = 32767 gives noise 0 by the settings table, so 100 renders must leave the shared state at
    // 99.
    quiet.setInputs ({ 32768, 32768, 32768, 32767 });
    Random::seed (99u);
    for (int i = 0; i < 100; ++i)
        quiet.render();
    EXPECT_EQ (Random::getState(), 99u);

    FixedFmDrum noisy;
    // n = 65535 gives noise 40955. The untriggered drum stays silent but still draws one value per
    // render.
    noisy.setInputs ({ 32768, 32768, 32768, 65535 });
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (noisy.render(), 0);
    std::uint32_t expected = 99u;
    for (int i = 0; i < 100; ++i)
        expected = Random::step (expected);
    EXPECT_EQ (Random::getState(), expected);
}

TEST (ZentraFmDrum, FullOverdriveStaysWithin16Bits)
{
    FixedFmDrum fm;
    // n = 0 gives the largest overdrive in the settings table, 65532, with m and d at their
    // maximum.
    fm.setInputs ({ 0, 65535, 65535, 0 });
    fm.trigger();
    int peak = 0;
    for (int i = 0; i < 24000; ++i)
        peak = std::max (peak, std::abs (static_cast<int> (fm.render())));
    EXPECT_GT (peak, 20000);
    EXPECT_LE (peak, 32767);
}
