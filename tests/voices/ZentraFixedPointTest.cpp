// The fixed-point building blocks: wrapping helpers, lookup tables, filter,
// pulse, envelope lookups and the shared noise generator.

#include "GeneratorTestSupport.h"
#include "ZentraFixedPoint.h"
#include "ZentraTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace zentra;
using generator_test::floorDiv65536;

//==============================================================================
TEST (ZentraWrapping, HelpersGiveTheTwosComplementResult)
{
    // toInt32 reads the unsigned 32-bit pattern as two's complement, so the top bit alone gives
    // INT32_MIN and all bits set give -1.
    EXPECT_EQ (toInt32 (0x80000000u), INT32_MIN);
    EXPECT_EQ (toInt32 (0xFFFFFFFFu), -1);
    EXPECT_EQ (toInt32 (0x7FFFFFFFu), INT32_MAX);
    // toInt16 keeps only the low 16 bits and reads them as signed: 0x18000 keeps 0x8000, which is
    // -32768, and 65535 is -1.
    EXPECT_EQ (toInt16 (0x18000), -32768);
    EXPECT_EQ (toInt16 (-1), -1);
    EXPECT_EQ (toInt16 (65535), -1);
    EXPECT_EQ (toUint16 (-2), 65534);
    // The true product 4294836225 does not fit in 32 signed bits; taken modulo 2^32 it is
    // 0xFFFE0001, read as -131071.
    EXPECT_EQ (mulWrap (65535, 65535), -131071);          // 0xFFFE0001
    EXPECT_EQ (addWrap (INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ (subWrap (INT32_MIN, 1), INT32_MAX);
    // 0xFFFFFF00 + 0x100 is exactly 2^32, which would wrap to 0; the saturating add clamps it to
    // the top value, as it does for the larger overflow on the next line.
    EXPECT_EQ (addSaturating (0xFFFFFF00u, 0x100u), 0xFFFFFFFFu);
    EXPECT_EQ (addSaturating (0xFFFFFF00u, 0x1000u), 0xFFFFFFFFu);
    EXPECT_EQ (addSaturating (10u, 20u), 30u);
    // A difference of 65535 at fraction 65535 overflows the signed product.
    EXPECT_EQ (toUint16 (lerp16 (0, 65535, 65535)), 65534);
}

//==============================================================================
struct TableRow
{
    // One spot check: the table's name as tableEntry knows it, an index into that table and the
    // exact entry expected there.
    const char* table;
    int index;
    std::int64_t expected;
};

// Maps a table name to its accessor; an unknown name records a non-fatal failure and returns 0, so
// only that row fails and the loop goes on.
std::int64_t tableEntry (const std::string& name, int i)
{
    const auto idx = static_cast<std::size_t> (i);
    if (name == "lut_svf_cutoff") return lut_svf_cutoff()[idx];
    if (name == "lut_svf_damp") return lut_svf_damp()[idx];
    if (name == "lut_env_expo") return lut_env_expo()[idx];
    if (name == "lut_env_increments") return lut_env_increments()[idx];
    if (name == "lut_oscillator_increments") return lut_oscillator_increments()[idx];
    if (name == "wav_sine") return wav_sine()[idx];
    if (name == "wav_overdrive") return wav_overdrive()[idx];
    ADD_FAILURE() << "unknown table " << name;
    return 0;
}

TEST (ZentraTables, CheckRows)
{
    // Entries checked against fixed values: lut_svf_cutoff holds 25078 at both 115 and 256,
    // lut_env_expo reaches 65535 at 255 and keeps it at 256, and wav_sine peaks at its quarter
    // point 256 and returns to 0 at 512 and 1024.
    const TableRow rows[] = {
        { "lut_svf_cutoff", 0, 35 },
        { "lut_svf_cutoff", 69, 1886 },
        { "lut_svf_cutoff", 114, 24761 },
        { "lut_svf_cutoff", 115, 25078 },
        { "lut_svf_cutoff", 256, 25078 },
        { "lut_svf_damp", 0, 65534 },
        { "lut_svf_damp", 1, 49166 },
        { "lut_svf_damp", 128, 10480 },
        { "lut_svf_damp", 256, 63 },
        { "lut_env_expo", 0, 0 },
        { "lut_env_expo", 1, 1035 },
        { "lut_env_expo", 128, 57740 },
        { "lut_env_expo", 255, 65535 },
        { "lut_env_expo", 256, 65535 },
        { "lut_env_increments", 0, 178956970 },
        { "lut_env_increments", 1, 162203921 },
        { "lut_env_increments", 64, 2507588 },
        { "lut_env_increments", 128, 223936 },
        { "lut_env_increments", 192, 41211 },
        { "lut_env_increments", 256, 11184 },
        { "lut_oscillator_increments", 0, 594570139 },
        { "lut_oscillator_increments", 48, 840849155 },
        { "lut_oscillator_increments", 96, 1189140279 },
        { "wav_sine", 0, 0 },
        { "wav_sine", 128, 23169 },
        { "wav_sine", 256, 32767 },
        { "wav_sine", 512, 0 },
        { "wav_sine", 768, -32767 },
        { "wav_sine", 1024, 0 },
        { "wav_overdrive", 0, -32767 },
        { "wav_overdrive", 480, -9920 },
        { "wav_overdrive", 512, 0 },
        { "wav_overdrive", 544, 9920 },
        { "wav_overdrive", 1024, 32767 },
    };

    // The message names the table and index, so a failing row can be found among the others.
    for (const auto& row : rows)
        EXPECT_EQ (tableEntry (row.table, row.index), row.expected) << row.table << "[" << row.index << "]";
}

// Both filter tables have 257 entries, 0 to 256; cutoff may stay level but must never fall, while
// damping must fall at every step.
TEST (ZentraTables, FilterTablesAreMonotone)
{
    const auto& cutoff = lut_svf_cutoff();
    const auto& damp = lut_svf_damp();
    for (std::size_t i = 1; i < 257; ++i)
    {
        EXPECT_GE (cutoff[i], cutoff[i - 1]) << i;
        EXPECT_LT (damp[i], damp[i - 1]) << i;
    }
}

// The envelope shape never falls; its first step must be larger than the step near index 200.
TEST (ZentraTables, EnvelopeShapeRisesToFullScale)
{
    const auto& expo = lut_env_expo();
    for (std::size_t i = 1; i < 257; ++i)
        EXPECT_GE (expo[i], expo[i - 1]) << i;
    // Steep start, flat end.
    EXPECT_GT (expo[1] - expo[0], expo[200] - expo[199]);
}

TEST (ZentraTables, EnvelopeIncrementsFollowTheDurationCurve)
{
    const auto& inc = lut_env_increments();
    for (std::size_t i = 0; i < 257; ++i)
    {
        // Duration in samples of the envelope segment for entry i: at i = 0 it is 24, so the curve
        // value is 2^32 / 24 = 178956970.67, and inc[0] = 178956970 lies within the 0.06 %
        // relative tolerance.
        const double duration = 24.0 * std::pow (1.0 + 4.44 * static_cast<double> (i) / 256.0, 5.715);
        // The increment is the phase step that covers the full 2^32 range in duration samples.
        const double curve = 4294967296.0 / duration;
        EXPECT_LE (std::fabs (static_cast<double> (inc[i]) - curve) / curve, 0.0006) << i;
        if (i > 0)
        {
            // Longer durations need smaller increments, so the table must fall strictly.
            EXPECT_LT (inc[i], inc[i - 1]) << i;
        }
    }
}

TEST (ZentraTables, OscillatorIncrementsSpanOneOctave)
{
    const auto& inc = lut_oscillator_increments();
    for (std::size_t i = 0; i < 97; ++i)
    {
        // 96 steps per octave from the base 594570139.3: entry 48 is the base times the square
        // root of 2, and entry 96 is twice the base, rounded to 1189140279 as in the rows above;
        // each entry may be off by at most 1.
        const double ideal = std::round (594570139.3 * std::pow (2.0, static_cast<double> (i) / 96.0));
        EXPECT_LE (std::fabs (static_cast<double> (inc[i]) - ideal), 1.0) << i;
    }
}

// Both waveforms are odd about index 512; the sine is also mirrored about its peak at 256, and the
// overdrive curve never falls above 512, so by the odd symmetry it rises over the whole table.
TEST (ZentraTables, WaveformsAreSymmetric)
{
    const auto& sine = wav_sine();
    const auto& od = wav_overdrive();
    for (std::size_t i = 0; i <= 512; ++i)
    {
        EXPECT_EQ (sine[1024 - i], -sine[i]) << i;
        EXPECT_EQ (od[1024 - i], -od[i]) << i;
        if (i <= 256)
        {
            EXPECT_EQ (sine[512 - i], sine[i]) << i;
        }
        if (i > 0)
        {
            EXPECT_GE (od[512 + i], od[511 + i]) << i;
        }
    }
}

//==============================================================================
TEST (ZentraSvf, CoefficientsInterpolateTheTables)
{
    // 6656 = 52 × 128, so note 52 with fraction 0; 30024 = 234 × 128 + 72, so damping entry 234
    // with fraction 72, which is widened to 16 bits by shifting it left by 9.
    Svf svf;
    svf.init (6656, 30024, 0);  // MIDI note 52, fraction 0; damping entry 234 at fraction 72 << 9
    // init only marks the coefficients dirty; the next Process derives them and clears the flag.
    ASSERT_TRUE (svf.dirty);
    svf.Process<SvfMode::BandPass> (0);
    EXPECT_FALSE (svf.dirty);

    EXPECT_EQ (svf.f, lut_svf_cutoff()[52]);
    const std::int64_t d234 = lut_svf_damp()[234];
    const std::int64_t d235 = lut_svf_damp()[235];
    // The 7-bit fraction 72 becomes the 16-bit fraction 36864.
    EXPECT_EQ ((30024 & 0x7F) << 9, 36864);
    // The damping table falls, so the difference is negative; floorDiv65536 rounds it toward
    // negative infinity, and the result must match that rounding exactly.
    EXPECT_EQ (svf.damp, d234 + floorDiv65536 ((d235 - d234) * 36864));

    // Half-way between notes 69 and 70.
    svf.frequency = 69 * 128 + 64;
    // Changing frequency alone does not recompute anything; the flag has to be set by hand.
    svf.dirty = true;
    svf.Process<SvfMode::BandPass> (0);
    const std::int64_t c69 = lut_svf_cutoff()[69];
    const std::int64_t c70 = lut_svf_cutoff()[70];
    // Fraction 64 shifted by 9 is 32768, half of 65536, so f lies half-way between the two
    // entries.
    EXPECT_EQ (svf.f, c69 + floorDiv65536 ((c70 - c69) * 32768));

    // Without the dirty flag nothing is derived again.
    const auto f = svf.f;
    // Note 100 is ignored because dirty stays false.
    svf.frequency = 100 * 128;
    svf.Process<SvfMode::BandPass> (0);
    EXPECT_EQ (svf.f, f);
}

TEST (ZentraSvf, RestStaysSilentAndLargeInputSaturatesTheStates)
{
    Svf svf;
    // Zero input from zero states stays zero on every one of the 1000 steps.
    svf.init (8192, 20000, 0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (svf.Process<SvfMode::BandPass> (0), 0);
    EXPECT_EQ (svf.lp, 0);
    EXPECT_EQ (svf.bp, 0);

    Svf hp;
    // Resonance 0 selects the first damping entry, 65534, the heaviest damping; the input is a
    // square of ±1000000 that flips every 8 samples.
    hp.init (14000, 0, 0);
    bool sawUnclampedHighPass = false;
    bool bpSaturated = false;
    bool lpSaturated = false;
    for (int i = 0; i < 64; ++i)
    {
        const std::int32_t in = (i / 8) % 2 == 0 ? 1000000 : -1000000;
        const std::int32_t h = hp.Process<SvfMode::HighPass> (in);
        // The high-pass output itself is never clamped, while both states stay within ±32767.
        sawUnclampedHighPass |= std::abs (h) > 32767;
        bpSaturated |= std::abs (hp.bp) == 32767;
        lpSaturated |= std::abs (hp.lp) == 32767;
        // The states may touch ±32767 but never pass it.
        ASSERT_LE (std::abs (hp.bp), 32767);
        ASSERT_LE (std::abs (hp.lp), 32767);
    }
    EXPECT_TRUE (sawUnclampedHighPass);
    EXPECT_TRUE (bpSaturated);
    EXPECT_TRUE (lpSaturated);
}

TEST (ZentraSvf, PunchStepMatchesHandComputation)
{
    // Punch with a low-pass level above 4096 raises frequency and damping.
    Svf svf;
    svf.init (4224, 30593, 255);
    // updateCoefficients derives f and damp at once, so the hand computation below can start from
    // them.
    svf.updateCoefficients();
    svf.lp = 8192;
    svf.bp = 1000;
    const std::int64_t f0 = svf.f;
    const std::int64_t d0 = svf.damp;

    // With a low-pass level of 8192 the punch adds (255 × 512) >> 9 = 255 to the frequency and
    // (8192 - 2048) >> 3 = 768 to the damping.
    const std::int64_t fc = f0 + ((255 * (8192 / 16)) >> 9);
    const std::int64_t dc = d0 + ((8192 - 2048) >> 3);
    // The low-pass state is updated first, from the old band-pass; the high-pass then uses that
    // new low-pass, and the band-pass uses the high-pass, rounded down.
    const std::int64_t lp = 8192 + ((fc * 1000) >> 15);
    const std::int64_t hp = 500 - ((dc * 1000) >> 15) - lp;
    const std::int64_t bp = 1000 + static_cast<std::int64_t> (std::floor (static_cast<double> (fc * hp) / 32768.0));

    // In band-pass mode the returned sample is the new band-pass state.
    EXPECT_EQ (svf.Process<SvfMode::BandPass> (500), bp);
    EXPECT_EQ (svf.lp, lp);

    // At a low level the punch adds a fixed (255 x 128) >> 9 to the frequency only.
    Svf quiet;
    quiet.init (4224, 30593, 255);
    quiet.updateCoefficients();
    quiet.bp = 1000;
    // With the low-pass at 0 the punch adds only (255 × 128) >> 9 = 63 to the frequency.
    const std::int64_t fq = quiet.f + ((255 * 128) >> 9);
    quiet.Process<SvfMode::BandPass> (0);
    EXPECT_EQ (quiet.lp, (fq * 1000) >> 15);
}

TEST (ZentraSvf, DampingProductWrapsModulo2To32)
{
    // Full damping plus punch damping times a full band-pass state exceeds
    // 2^31; the product wraps as 32-bit arithmetic does.
    Svf svf;
    svf.init (4224, 0, 255);
    svf.updateCoefficients();
    // Resonance 0 gives the first damping entry, 65534.
    ASSERT_EQ (svf.damp, 65534);
    svf.lp = 32767;
    svf.bp = 32767;
    // D = 65534 + (32767 - 2048) >> 3 = 69373; 69373 x 32767 wraps to
    // -2021822205, which >> 15 gives -61702 (unwrapped it would be +69371).
    EXPECT_EQ (svf.Process<SvfMode::HighPass> (0), 61702 - 32767);
    EXPECT_EQ (svf.lp, 32767);
    EXPECT_EQ (svf.bp, 32767);
}

TEST (ZentraSvf, RarelyLimitedStepEqualsTheStep)
{
    // The step that limits its states on a branch gives the output and the
    // states of the plain step, band-pass and high-pass: at and just past both
    // limits of each state, with products that wrap, and for random states,
    // inputs and coefficients of any size.
    struct Case
    {
        // Input, frequency and damping coefficients, and the starting low-pass and band-pass
        // states.
        std::int32_t in, fc, dc, lp, bp;
    };
    std::vector<Case> cases = {
        { 0, 14964, 4966, 0, 0 },             // the hi-hat's band-pass at rest
        { 24576, 14964, 4966, 32767, 32767 }, // low-pass pushed past its upper limit
        { -32768, 14964, 4966, -32767, -32767 },
        { 24576, 65535, 0, 0, 32767 },        // band-pass pushed past its upper limit
        { -24576, 65535, 0, 0, -32767 },
        { 0, 65535, 65535, 32767, 32767 },    // damping product wraps
        { 2000000000, 65535, 0, 0, 1 },       // high-pass product wraps
        { 0, 2, 0, 32766, 32767 },            // low-pass lands exactly on a limit
        { 0, 1, 0, -32766, -32767 },
        { 0, 4, 0, 32765, 32767 },            // or one past it
        { 0, 2, 0, -32766, -32767 },
    };
    // The same linear congruential recurrence as Random, seeded with 7, so the random cases are
    // the same on every run.
    std::uint32_t r = 7;
    const auto next = [&r] { return r = r * 1664525u + 1013904223u; };
    for (int i = 0; i < 20000; ++i)
    {
        // Any 32-bit value, so products can wrap.
        const auto big = [&] (std::uint32_t v) { return static_cast<std::int32_t> (v); };
        // v % 65535 - 32767 spans -32767 to 32767, the range the states are clamped to.
        const auto state = [&] (std::uint32_t v) { return static_cast<std::int32_t> (v % 65535u) - 32767; };
        // Even cases take every field at full 32-bit range; odd cases use a 16-bit signed input
        // and coefficients from 0 to 65535.
        if (i % 2 == 0)
            cases.push_back ({ big (next()), big (next()), big (next()), state (next()), state (next()) });
        else
            cases.push_back ({ static_cast<std::int16_t> (next() >> 16), static_cast<std::int32_t> (next() >> 16),
                               static_cast<std::int32_t> (next() >> 16), state (next()), state (next()) });
    }

    for (const auto& c : cases)
    {
        // step and stepRarelyLimited each update their own copies of the states by reference, so
        // each starts from the case's values.
        std::int32_t lp = c.lp, bp = c.bp, expectedLp = c.lp, expectedBp = c.bp;
        const auto expectedBand = Svf::step<SvfMode::BandPass> (c.in, c.fc, c.dc, expectedLp, expectedBp);
        const auto band = Svf::stepRarelyLimited<SvfMode::BandPass> (c.in, c.fc, c.dc, lp, bp);
        ASSERT_EQ (band, expectedBand) << "in " << c.in << " fc " << c.fc << " dc " << c.dc << " lp " << c.lp << " bp " << c.bp;
        ASSERT_EQ (lp, expectedLp) << "in " << c.in << " fc " << c.fc << " dc " << c.dc << " lp " << c.lp << " bp " << c.bp;
        ASSERT_EQ (bp, expectedBp) << "in " << c.in << " fc " << c.fc << " dc " << c.dc << " lp " << c.lp << " bp " << c.bp;

        // The high-pass comparison starts again from the case's states, not from the band-pass
        // results.
        std::int32_t hlp = c.lp, hbp = c.bp;
        const auto expectedHigh = Svf::step<SvfMode::HighPass> (c.in, c.fc, c.dc, hlp, hbp);
        lp = c.lp;
        bp = c.bp;
        ASSERT_EQ (Svf::stepRarelyLimited<SvfMode::HighPass> (c.in, c.fc, c.dc, lp, bp), expectedHigh) << "in " << c.in;
        ASSERT_EQ (lp, hlp);
        ASSERT_EQ (bp, hbp);
    }
}

//==============================================================================
TEST (ZentraDecayPulse, FiresAfterItsDelayAndDecays)
{
    DecayPulse p;
    // A delay of 48 samples and a decay of 3072 / 4096 per sample.
    p.init (48, 3072);
    p.trigger (-32768);
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ (p.step(), 0) << i;
    // The pulse appears on the step after its delay of 48 steps has passed, at the full triggered
    // amplitude.
    EXPECT_EQ (p.step(), -32768);               // the 49th step fires
    EXPECT_EQ (p.counter, 0);
    // One decay step: 32768 × 3072 >> 12 = 24576, with the sign kept.
    EXPECT_EQ (p.step(), -((32768 * 3072) >> 12));

    // Delay 0 fires on the first step; a retrigger adds to the running state.
    DecayPulse q;
    q.init (0, 2048);
    q.trigger (1000);
    EXPECT_EQ (q.step(), 1000);
    // A decay of 2048 halves the state on each step.
    EXPECT_EQ (q.step(), 500);
    q.trigger (1000);
    // The state had decayed to 250; the retrigger adds its 1000 on top instead of replacing it.
    EXPECT_EQ (q.step(), 250 + 1000);

    // done() cancels a pending pulse.
    DecayPulse r;
    r.init (10, 4000);
    r.trigger (5000);
    r.step();
    // After done the pending pulse, due at step 11, never appears.
    r.done();
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ (r.step(), 0);
}

TEST (ZentraDecayPulse, LargeStateWrapsUnsigned)
{
    // Retriggering every sample with a slow decay drives the magnitude past
    // 2^32 / decay; the product then wraps as unsigned arithmetic.
    DecayPulse p;
    // A decay of 4095 keeps almost the whole state; 0x7FFFFFFF × 4095 exceeds 2^32.
    p.init (0, 4095);
    p.state = 0x7FFFFFFFu;
    p.trigger (491520);
    // The expected value uses the same unsigned 32-bit arithmetic, so its product wraps as the
    // pulse's does.
    const std::uint32_t expected = ((0x7FFFFFFFu * 4095u) >> 12) + 491520u;
    EXPECT_EQ (static_cast<std::uint32_t> (p.step()), expected);
}

//==============================================================================
TEST (ZentraEnvelope, IncrementAndValueLookups)
{
    const auto& inc = lut_env_increments();
    const auto& expo = lut_env_expo();

    // The upper byte of the 16-bit argument selects the entry and the lower byte interpolates
    // toward the next one: 0 gives inc[0], 256 gives inc[1], 65535 gives entry 255 with fraction
    // 255.
    EXPECT_EQ (envelopeIncrement (0), 178956970u);  // 24 samples
    EXPECT_EQ (envelopeIncrement (256), inc[1]);
    EXPECT_EQ (envelopeIncrement (65280), inc[255]);
    // The table falls, so the interpolation subtracts a share of the step down: 128 / 256 of
    // inc[0] - inc[1].
    EXPECT_EQ (envelopeIncrement (128), inc[0] - (((inc[0] - inc[1]) * 128u) >> 8));
    EXPECT_EQ (envelopeIncrement (65535), inc[255] - (((inc[255] - inc[256]) * 255u) >> 8));

    // The top 8 bits of the 32-bit phase select the shape entry and the next 16 bits interpolate:
    // 0x01000000 is entry 1, 0x80000000 is entry 128, 0x00800000 is half-way into entry 0.
    EXPECT_EQ (envelopeValue (0), 0);
    // Entry 255 with the largest fraction still gives 65535, because entries 255 and 256 are
    // equal.
    EXPECT_EQ (envelopeValue (0xFFFFFFFFu), 65535);
    EXPECT_EQ (envelopeValue (0x01000000u), expo[1]);
    EXPECT_EQ (envelopeValue (0x80000000u), 57740);
    EXPECT_EQ (envelopeValue (0x00800000u), expo[0] + ((expo[1] - expo[0]) * 0x8000 >> 16));

    std::uint32_t previousIncrement = 0xFFFFFFFFu;
    std::uint16_t previousValue = 0;
    // A sweep over every 97th argument: longer settings never give larger increments, and later
    // phases never give lower values.
    for (std::uint32_t k = 0; k < 65536; k += 97)
    {
        const auto i = envelopeIncrement (static_cast<std::uint16_t> (k));
        ASSERT_LE (i, previousIncrement) << k;
        previousIncrement = i;
        const auto v = envelopeValue (k << 16);
        ASSERT_GE (v, previousValue) << k;
        previousValue = v;
    }
}

//==============================================================================
TEST (ZentraRandom, IsTheLinearCongruentialSequence)
{
    std::uint32_t s = 0x42726576u;
    // seed sets the shared state directly.
    Random::seed (s);
    EXPECT_EQ (Random::getState(), s);
    for (int i = 0; i < 5; ++i)
    {
        // One step of the recurrence, computed in 64 bits and reduced modulo 2^32.
        s = static_cast<std::uint32_t> ((static_cast<std::uint64_t> (s) * 1664525u + 1013904223u) & 0xFFFFFFFFu);
        const std::int32_t top = static_cast<std::int32_t> (s >> 16);
        // next returns the top 16 bits of the new state read as a signed 16-bit value.
        EXPECT_EQ (Random::next(), top >= 32768 ? top - 65536 : top) << i;
        EXPECT_EQ (Random::getState(), s);
    }
    EXPECT_EQ (Random::kInitialState, 33u);
    // valueOf reads the top 16 bits as signed: 0xFFFF is -1, 0x7FFF is 32767.
    EXPECT_EQ (Random::valueOf (0xFFFF0000u), -1);
    EXPECT_EQ (Random::valueOf (0x7FFF0000u), 32767);
}

TEST (ZentraRandom, ConcurrentDrawsLoseNoStep)
{
    constexpr int kDraws = 20000;
    // The state 40000 steps after the seed, the total the two threads draw between them.
    std::uint32_t expected = 12345u;
    for (int i = 0; i < 2 * kDraws; ++i)
        expected = Random::step (expected);

    Random::seed (12345u);
    auto draw = [] {
        for (int i = 0; i < kDraws; ++i)
            Random::next();
    };
    std::thread a (draw);
    std::thread b (draw);
    a.join();
    b.join();
    // If two concurrent draws ever advanced the state by only one step, the final state would fall
    // short of the expected one.
    EXPECT_EQ (Random::getState(), expected);
}

TEST (ZentraRandom, JumpAndReserveEqualThatManySteps)
{
    // Counts include 0 and 65537, a count above 16 bits.
    for (const std::uint32_t count : { 0u, 1u, 2u, 3u, 7u, 64u, 1000u, 65537u })
    {
        std::uint32_t expected = 0x42726576u;
        for (std::uint32_t i = 0; i < count; ++i)
            expected = Random::step (expected);
        EXPECT_EQ (Random::jump (0x42726576u, count), expected) << count;

        Random::seed (0x42726576u);
        // reserve returns the state before the reserved steps and advances the shared state past
        // all of them.
        EXPECT_EQ (Random::reserve (count), 0x42726576u) << count;
        EXPECT_EQ (Random::getState(), expected) << count;
    }
    // The full period of the generator is 2^32 steps.
    EXPECT_EQ (Random::step (Random::jump (5u, 0xFFFFFFFFu)), 5u);

    // Long jumps add up, whichever bits of the counts are set.
    std::uint32_t r = 99u;
    for (int i = 0; i < 200; ++i)
    {
        // Three consecutive generator values serve as two jump lengths and a start state.
        const std::uint32_t a = r = Random::step (r), b = r = Random::step (r), s = r = Random::step (r);
        EXPECT_EQ (Random::jump (Random::jump (s, a), b), Random::jump (s, a + b)) << a << " + " << b;
        // Jumping a further 2^32 - a steps completes the full period, so it returns to s.
        EXPECT_EQ (Random::jump (Random::jump (s, a), 0u - a), s) << a;
    }
}

TEST (ZentraRandom, LanesHandOutTheValuesOfInterleavedDraws)
{
    // stride voices draw one value each per sample, in order; each lane
    // must see exactly the values its voice would have drawn.
    struct Case { std::uint32_t stride; int samples; };
    // stride voices each draw one value per sample for the given number of samples; the last case
    // has one sample only.
    const Case cases[] = { { 1, 70 }, { 2, 64 }, { 3, 33 }, { 3, 1 } };
    for (const auto& c : cases)
    {
        // Reference values: the voices draw in turn from the shared generator.
        Random::seed (0x0BADF00Du);
        std::vector<std::int16_t> interleaved;
        for (int i = 0; i < c.samples * static_cast<int> (c.stride); ++i)
            interleaved.push_back (Random::next());
        const auto after = Random::getState();

        Random::seed (0x0BADF00Du);
        // The whole block is reserved in one call; the lanes then work out their values from start
        // alone.
        const auto start = Random::reserve (c.stride * static_cast<std::uint32_t> (c.samples));
        EXPECT_EQ (Random::getState(), after) << "stride " << c.stride;
        for (std::uint32_t rank = 0; rank < c.stride; ++rank)
        {
            // The lane of rank rank sees the values at positions rank, rank + stride, rank + 2 ×
            // stride and so on.
            NoiseLane lane (start, rank, c.stride);
            for (int i = 0; i < c.samples; ++i)
                ASSERT_EQ (lane.next(), interleaved[(size_t) i * c.stride + rank])
                    << "stride " << c.stride << " rank " << rank << " sample " << i;
        }

        // Skipping values is drawing them unseen.
        NoiseLane drawn (start, c.stride - 1, c.stride), skipped (start, c.stride - 1, c.stride);
        // The last lane draws half of its values; with a single sample that half is 0, and nothing
        // is drawn or skipped.
        for (int i = 0; i < c.samples / 2; ++i)
            drawn.next();
        skipped.skip (static_cast<std::uint32_t> (c.samples / 2));
        EXPECT_EQ (drawn.next(), skipped.next()) << "stride " << c.stride;
    }
}
