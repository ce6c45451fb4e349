/*
 * Implements four fixed-point drum voices (bass, snare, hi-hat and FM), each reset, mapped from
 * four patch words, triggered and then rendered sample by sample or a run at a time. Bass and
 * snare excite Svf filters with DecayPulse bursts, the hi-hat filters a sum of square-wave
 * oscillators gated by a pulse, and the FM drum reads a sine shaped by table envelopes. isSteady
 * checks that one more sample would leave a voice's audible state unchanged and reports that
 * sample. passSteady then advances only what keeps moving unheard: noise filters, oscillator
 * phases, the FM phase and the noise stream.
 */
#include "ZentraFixedPointDrums.h"

#include <emmintrin.h>

namespace zentra
{
namespace
{

// (w - 32768) x 896 >> 15: a pitch offset of -7..+7 semitones.
std::int32_t pitchOffset (std::uint16_t w) noexcept
{
    // The offset spans -896..895, about 7 semitones of 128 units either way; w 32768 gives 0.
    return ((static_cast<std::int32_t> (w) - 32768) * 896) >> 15;
}

std::uint32_t square (std::uint32_t v) noexcept
{
    // Products wrap modulo 2^32; every caller here passes at most 65535, whose square still fits.
    return v * v;
}

// 32640 - u^3 / 2^34 with u = 65535 - w: the resonance of the bass drum's
// filter (16257..32640) for a decay word w.
std::int16_t bassResonance (std::uint16_t w) noexcept
{
    // u^2 / 2^16 times u fits 32 bits for any 16-bit u; w 65535 gives 32640 and w 0 gives 32640 -
    // 16383 = 16257.
    const std::uint32_t u = 65535u - w;
    const std::uint32_t cube = ((square (u) >> 16) * u) >> 18;
    return static_cast<std::int16_t> (32640 - static_cast<std::int32_t> (cube));
}

std::int32_t toneCoefficientFor (std::uint32_t t) noexcept
{
    // The coefficient runs from 512 at t 0 to 3 * 16383 + 512 = 49661 at t 65535.
    return static_cast<std::int32_t> ((square (t) >> 18) * 3u + 512u);
}

} // namespace

//==============================================================================
void FixedBassDrum::reset() noexcept
{
    // trigger sets a pulse's counter to delay + 1, so pulseA fires on the first step after a
    // trigger, pulseB on the 49th and pitchPulse on the 193rd.
    pulseA.init (0, 3340);
    pulseB.init (48, 3072);
    pitchPulse.init (192, 4093);
    svf.init (4224, 30593, 255);
    frequency = 3968;
    toneCoefficient = 12800;
    toneState = 0;
}

void FixedBassDrum::applyPatch (const PatchWords& w, bool halfMode) noexcept
{
    if (! halfMode)
    {
        frequency = pitchOffset (w[0]) + 3968;
        // Punch grows as w^4 / 2^56: p tops out at 65533, whose square >> 24 is 255, the top of
        // the punch range; small w gives 0, which switches punch off.
        const std::uint32_t p = square (w[1]) >> 16;
        svf.punch = static_cast<std::int32_t> (square (p) >> 24);
        toneCoefficient = toneCoefficientFor (w[2]);
        svf.resonance = bassResonance (w[3]);
    }
    else
    {
        frequency = 3968;
        svf.punch = 35;
        toneCoefficient = toneCoefficientFor ((static_cast<std::uint32_t> (w[0]) >> 1) + 8192u);
        svf.resonance = bassResonance (w[1]);
    }
    // Frequency and resonance changed, so the next Process must recompute the coefficients.
    svf.dirty = true;
}

void FixedBassDrum::trigger() noexcept
{
    pulseA.trigger (275251);
    pulseB.trigger (-13763);
    pitchPulse.trigger (18000);
}

std::int16_t FixedBassDrum::render() noexcept
{
    std::int32_t a = pulseA.step();
    // pulseB's counter is read before its step, so the 16384 offset is added on the first 49
    // samples after a trigger, up to and including the one where pulseB fires.
    if (pulseB.counter != 0)
        a = addWrap (a, 16384);
    const std::int32_t e = addWrap (a, pulseB.step());

    pitchPulse.step();
    // Read after the step, the counter is nonzero for the first 192 samples, during which the
    // filter sits 2176 units (17 semitones) higher.
    const std::int32_t pitch = pitchPulse.counter != 0 ? addWrap (frequency, 2176) : frequency;
    // Marking dirty only on a change limits the coefficient lookups to the pitch switches around
    // each hit.
    if (pitch != svf.frequency)
    {
        svf.dirty = true;
        svf.frequency = toInt16 (pitch);
    }

    const std::int32_t r = svf.Process<SvfMode::BandPass> (e);
    const std::int32_t target = subWrap (addWrap (e >> 4, r), toneState);
    // A one-pole low-pass: each sample closes toneCoefficient / 32768 of the gap to the filter
    // output plus a sixteenth of the excitation, about 39% at the reset value 12800.
    toneState = addWrap (toneState, mulWrap (target, toneCoefficient) >> 15);
    return static_cast<std::int16_t> (clampInt (toneState, -32767, 32767));
}

namespace
{
    bool spent (const DecayPulse& p) noexcept
    {
        // A pulse with no pending firing and no magnitude outputs 0 on every later step, since 0
        // times its decay stays 0.
        return p.counter == 0 && p.state == 0;
    }

    bool operator== (const DecayPulse& a, const DecayPulse& b) noexcept
    {
        return a.delay == b.delay && a.decay == b.decay && a.counter == b.counter && a.state == b.state && a.level == b.level;
    }

    bool operator== (const Svf& a, const Svf& b) noexcept
    {
        return a.dirty == b.dirty && a.frequency == b.frequency && a.resonance == b.resonance && a.punch == b.punch
               && a.f == b.f && a.damp == b.damp && a.lp == b.lp && a.bp == b.bp;
    }
} // namespace

bool FixedBassDrum::isSteady (std::int16_t& sample) const noexcept
{
    if (! spent (pulseA) || ! spent (pulseB) || ! spent (pitchPulse))
        return false;
    // Steady when one more render leaves everything as it is.
    FixedBassDrum next = *this;
    // Bass render draws no noise, so rendering a copy gives the next sample exactly; if that
    // leaves the state unchanged, every later render repeats it while nothing else changes the
    // voice.
    sample = next.render();
    return next.pulseA == pulseA && next.pulseB == pulseB && next.pitchPulse == pitchPulse && next.svf == svf
           && next.frequency == frequency && next.toneCoefficient == toneCoefficient && next.toneState == toneState;
}

bool FixedBassDrum::settledAs (const FixedBassDrum& o) const noexcept
{
    // Compares the same members isSteady does; equal states render equal samples from here on.
    return pulseA == o.pulseA && pulseB == o.pulseB && pitchPulse == o.pitchPulse && svf == o.svf
           && frequency == o.frequency && toneCoefficient == o.toneCoefficient && toneState == o.toneState;
}

//==============================================================================
void FixedSnareDrum::reset() noexcept
{
    pulseA.init (0, 1536);
    pulseB.init (48, 3072);
    pulseC.init (48, 1200);
    noisePulse.init (0, 4094);
    bodySvf1.init (6656, 30024, 0);
    bodySvf2.init (8192, 27524, 0);
    noiseSvf.init (12800, 2000, 0);
    bodyGain1 = 22000;
    bodyGain2 = 22000;
    snappyLevel = 16896;
}

void FixedSnareDrum::applyPatch (const PatchWords& w, bool halfMode, bool& hiHatMode) noexcept
{
    const std::uint16_t tone = halfMode ? w[0] : w[1];
    const std::uint16_t snappy = halfMode ? w[1] : w[2];

    // Hysteresis: both words at or above kHiHatOn turn hi-hat mode on, either at or below
    // kHiHatOff turns it off, and between the two the mode stays as it was; in hi-hat mode the
    // snare's settings are left untouched.
    if (tone >= kHiHatOn && snappy >= kHiHatOn)
    {
        hiHatMode = true;
        return;
    }
    if (tone <= kHiHatOff || snappy <= kHiHatOff)
        hiHatMode = false;
    if (hiHatMode)
        return;

    // The pitch offset moves all three filters together; half mode has no pitch word.
    const std::int32_t p = halfMode ? 0 : pitchOffset (w[0]);
    bodySvf1.frequency = static_cast<std::int16_t> (6656 + p);
    bodySvf1.dirty = true;
    bodySvf2.frequency = static_cast<std::int16_t> (8192 + p);
    bodySvf2.dirty = true;
    const auto noiseFrequency = static_cast<std::int16_t> (12800 + p);
    // Only the noise filter is spared a coefficient refresh when its frequency is unchanged.
    if (noiseFrequency != noiseSvf.frequency)
    {
        noiseSvf.frequency = noiseFrequency;
        noiseSvf.dirty = true;
    }

    // Tone crossfades the two bodies: tone >> 2 reaches 16383, so bodyGain2 runs 22000..38383
    // while bodyGain1 runs 22000..5617, their sum staying 44000.
    bodyGain2 = 22000 + (tone >> 2);
    bodyGain1 = 22000 - (tone >> 2);
    const std::uint16_t halfSnappy = static_cast<std::uint16_t> (snappy >> 1);
    // Half of snappy, capped at 28672, plus 512: a noise level of 512..29184.
    snappyLevel = static_cast<std::uint16_t> ((halfSnappy < 28672 ? halfSnappy : 28672) + 512);

    if (! halfMode)
    {
        // w[3] >> 5 adds 0..2047 to each resonance, and w[3] >> 14 sets the noise decay to
        // 4092..4095 per 4096.
        bodySvf1.resonance = static_cast<std::int16_t> (29000 + (w[3] >> 5));
        bodySvf2.resonance = static_cast<std::int16_t> (26500 + (w[3] >> 5));
        noisePulse.decay = 4092 + (w[3] >> 14);
    }
    else
    {
        bodySvf1.resonance = 30024;
        bodySvf2.resonance = 27524;
        noisePulse.decay = 4094;
    }
}

void FixedSnareDrum::trigger() noexcept
{
    pulseA.trigger (491520);
    pulseB.trigger (-32768);
    pulseC.trigger (13107);
    noisePulse.trigger (snappyLevel);
}

inline std::int32_t FixedSnareDrum::nextExcitation1() noexcept
{
    const std::int32_t a = pulseA.step();
    std::int32_t e1 = addWrap (a, pulseB.step());
    // Read after the step, pulseB's counter is nonzero for the first 48 samples, during which a
    // constant 2621 rides on the burst; nextExcitation2 does the same with 13107 for pulseC.
    if (pulseB.counter != 0)
        e1 = addWrap (e1, 2621);
    return e1;
}

inline std::int32_t FixedSnareDrum::nextExcitation2() noexcept
{
    std::int32_t e2 = pulseC.step();
    if (pulseC.counter != 0)
        e2 = addWrap (e2, 13107);
    return e2;
}

inline std::int16_t FixedSnareDrum::mixOutput (std::int32_t b1, std::int32_t b2, std::int32_t noiseBand,
                                               std::int32_t noiseLevel) const noexcept
{
    // Gains and the noise pulse's output act as factors in 1/32768, so the noise band falls silent
    // once the noise pulse is spent.
    std::int32_t sum = mulWrap (b1, bodyGain1) >> 15;
    sum = addWrap (sum, mulWrap (b2, bodyGain2) >> 15);
    sum = addWrap (sum, mulWrap (noiseBand, noiseLevel) >> 15);
    return static_cast<std::int16_t> (clampInt (sum, -32767, 32767));
}

std::int16_t FixedSnareDrum::render() noexcept
{
    SharedNoise noise;
    return render (noise);
}

template <typename Noise>
std::int16_t FixedSnareDrum::render (Noise& noise) noexcept
{
    const std::int32_t e1 = nextExcitation1();
    const std::int32_t b1 = addWrap (e1 >> 4, bodySvf1.Process<SvfMode::BandPass> (e1));

    const std::int32_t e2 = nextExcitation2();
    const std::int32_t b2 = addWrap (e2 >> 4, bodySvf2.Process<SvfMode::BandPass> (e2));

    // One noise value per sample, drawn after both bodies; renderRun keeps this order.
    const std::int32_t n = noiseSvf.Process<SvfMode::BandPass> (noise.next());
    const std::int32_t d = noisePulse.step();
    return mixOutput (b1, b2, n, d);
}

bool FixedSnareDrum::isSteady (std::int16_t& sample) const noexcept
{
    if (! spent (pulseA) || ! spent (pulseB) || ! spent (pulseC) || ! spent (noisePulse))
        return false;
    // With every pulse spent the body filters are fed zeros and the noise is
    // scaled by zero; steady when one more step leaves the body filters as
    // they are.
    Svf body1 = bodySvf1, body2 = bodySvf2;
    // The noise filter is left out of the check because its state moves with every noise value;
    // passSteady advances it.
    const std::int32_t b1 = body1.Process<SvfMode::BandPass> (0);
    const std::int32_t b2 = body2.Process<SvfMode::BandPass> (0);
    if (! (body1 == bodySvf1 && body2 == bodySvf2))
        return false;
    // The noise scaled by zero adds nothing.
    sample = mixOutput (b1, b2, 0, 0);
    return true;
}

bool FixedSnareDrum::settledAs (const FixedSnareDrum& o) const noexcept
{
    // The noise filter and snappyLevel are not compared, so two voices can count as settled alike
    // while their noise filters differ.
    return pulseA == o.pulseA && pulseB == o.pulseB && pulseC == o.pulseC && noisePulse == o.noisePulse
           && bodySvf1 == o.bodySvf1 && bodySvf2 == o.bodySvf2 && bodyGain1 == o.bodyGain1 && bodyGain2 == o.bodyGain2;
}

template <typename Noise>
void FixedSnareDrum::passSteady (int count, Noise& noise) noexcept
{
    if (count <= 0)
        return;
    // With punch the coefficients follow the low-pass state each step, so only the full Process
    // gives the same states.
    if (noiseSvf.punch != 0)
    {
        for (int i = 0; i < count; ++i)
            noiseSvf.Process<SvfMode::BandPass> (noise.next());
        return;
    }

    // Without punch the coefficients are those of the first step throughout.
    if (noiseSvf.dirty)
        noiseSvf.updateCoefficients();
    // The outputs are discarded: only the filter's states and the noise stream move, to where
    // rendering count samples would leave them.
    std::int32_t lp = noiseSvf.lp, bp = noiseSvf.bp;
    for (int i = 0; i < count; ++i)
        Svf::stepRarelyLimited<SvfMode::BandPass> (noise.next(), noiseSvf.f, noiseSvf.damp, lp, bp);
    noiseSvf.lp = lp;
    noiseSvf.bp = bp;
}

// Explicit instantiations for both noise sources, since the template bodies are defined only in
// this file.
template std::int16_t FixedSnareDrum::render (SharedNoise&) noexcept;
template std::int16_t FixedSnareDrum::render (NoiseLane&) noexcept;
template void FixedSnareDrum::passSteady (int, SharedNoise&) noexcept;
template void FixedSnareDrum::passSteady (int, NoiseLane&) noexcept;

//==============================================================================
void FixedHiHat::reset() noexcept
{
    bandSvf.init (13440, 24000, 0);
    highSvf.init (14080, 0, 0);
    vcaPulse.init (0, 4093);
}

void FixedHiHat::trigger() noexcept
{
    vcaPulse.trigger (491520);
}

std::int32_t FixedHiHat::nextOscillatorSum() noexcept
{
    std::int32_t high = 0;
    for (std::size_t i = 0; i < phases.size(); ++i)
    {
        // Phases wrap modulo 2^32; a set top bit is the upper half of a square wave, so the sum is
        // 4096 per high oscillator, 0..24576 over six.
        phases[i] += kIncrements[i];
        if ((phases[i] & 0x80000000u) != 0)
            ++high;
    }
    return 4096 * high;
}

namespace
{
    // The oscillators' sums of the next n samples (q has room for n rounded up
    // to a multiple of 4), each 4096 times the number of oscillators in their
    // upper half, with the phases moved on by n samples. One SSE register holds
    // one oscillator's phases at four consecutive samples, so the sums of four
    // samples are the registers' top bits added lane by lane.
    void oscillatorSums (std::array<std::uint32_t, 6>& phases, std::int32_t* q, int n) noexcept
    {
        constexpr std::size_t kCount = 6;
        __m128i phase[kCount], step[kCount];
#pragma GCC unroll 6
        for (std::size_t i = 0; i < kCount; ++i)
        {
            const std::uint32_t p = phases[i], d = FixedHiHat::kIncrements[i];
            // Lane j starts at the phase after j + 1 samples, matching nextOscillatorSum, which
            // advances before testing; step moves every lane four samples on.
            phase[i] = _mm_setr_epi32 (static_cast<int> (p + d), static_cast<int> (p + 2u * d),
                                       static_cast<int> (p + 3u * d), static_cast<int> (p + 4u * d));
            step[i] = _mm_set1_epi32 (static_cast<int> (4u * d));
        }
        for (int k = 0; k < n; k += 4)
        {
            __m128i upper = _mm_setzero_si128();
#pragma GCC unroll 6
            for (std::size_t i = 0; i < kCount; ++i)
            {
                // A logical shift by 31 leaves 1 for each oscillator in its upper half; the shift
                // by 12 at the store multiplies the count by 4096.
                upper = _mm_add_epi32 (upper, _mm_srli_epi32 (phase[i], 31));
                phase[i] = _mm_add_epi32 (phase[i], step[i]);
            }
            // Whole groups of four are stored, so for n = 5 entries 5..7 are written too, hence
            // the rounded-up room in q.
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (q + k), _mm_slli_epi32 (upper, 12));
        }
        // The registers may have run up to three samples past n, so the phases are moved on from
        // their old values by exactly n increments.
        for (std::size_t i = 0; i < kCount; ++i)
            phases[i] += static_cast<std::uint32_t> (n) * FixedHiHat::kIncrements[i];
    }

    // Samples whose oscillator sums are worked out at once.
    constexpr int kSumBatch = 64;
} // namespace

std::int16_t FixedHiHat::render() noexcept
{
    return renderFrom (nextOscillatorSum());
}

inline std::int16_t FixedHiHat::renderFrom (std::int32_t q) noexcept
{
    // The band filter runs twice per sample on the same input, and negative sums are cut to 0.
    const std::int32_t band1 = bandSvf.Process<SvfMode::BandPass> (q);
    const std::int32_t band2 = bandSvf.Process<SvfMode::BandPass> (q);
    const std::int32_t r = clampInt (addWrap (band1, band2), 0, 32767);

    const std::int32_t vca = vcaPulse.step();
    // The pulse scales the band: at its first step 491520 >> 4 = 30720, and 30720 * 32767 >> 14 is
    // 61439, clamped to 32767.
    const std::int32_t y = clampInt (mulWrap (vca >> 4, r) >> 14, -32767, 32767);

    const std::int32_t high1 = highSvf.Process<SvfMode::HighPass> (y);
    const std::int32_t high2 = highSvf.Process<SvfMode::HighPass> (y);
    return static_cast<std::int16_t> (clampInt (mulWrap (2, addWrap (high1, high2)), -32767, 32767));
}

bool FixedHiHat::isSteady (std::int16_t& sample) const noexcept
{
    if (! spent (vcaPulse))
        return false;
    // With the pulse spent the output filter is fed zeros; steady when one
    // sample's two steps leave it as it is.
    Svf high = highSvf;
    // The band filter is not checked: with the pulse spent vca >> 4 is 0, so y is 0 whatever the
    // band outputs, and only the output filter matters.
    const std::int32_t high1 = high.Process<SvfMode::HighPass> (0);
    const std::int32_t high2 = high.Process<SvfMode::HighPass> (0);
    if (! (high == highSvf))
        return false;
    sample = static_cast<std::int16_t> (clampInt (mulWrap (2, addWrap (high1, high2)), -32767, 32767));
    return true;
}

bool FixedHiHat::settledAs (const FixedHiHat& o) const noexcept
{
    // Only the pulse and the output filter are compared, matching what isSteady treats as audible;
    // the band filter and oscillator phases may differ.
    return vcaPulse == o.vcaPulse && highSvf == o.highSvf;
}

void FixedHiHat::passSteady (int count) noexcept
{
    if (count <= 0)
        return;
    // Sums are made 64 samples at a time; 64 is a multiple of four, so oscillatorSums' rounded-up
    // stores stay inside q.
    std::int32_t q[kSumBatch];
    const bool punch = bandSvf.punch != 0;
    // Without punch the coefficients are those of the first step throughout.
    if (! punch && bandSvf.dirty)
        bandSvf.updateCoefficients();
    // With punch these copies are unused and Process uses its own coefficients.
    const std::int32_t fc = bandSvf.f, dc = bandSvf.damp;
    while (count > 0)
    {
        // Phases and the band filter advance unheard, to where rendering count samples would leave
        // them.
        const int n = count < kSumBatch ? count : kSumBatch;
        oscillatorSums (phases, q, n);
        if (punch)
        {
            for (int k = 0; k < n; ++k)
            {
                bandSvf.Process<SvfMode::BandPass> (q[k]);
                bandSvf.Process<SvfMode::BandPass> (q[k]);
            }
        }
        else
        {
            std::int32_t lp = bandSvf.lp, bp = bandSvf.bp;
            for (int k = 0; k < n; ++k)
            {
                Svf::stepRarelyLimited<SvfMode::BandPass> (q[k], fc, dc, lp, bp);
                Svf::stepRarelyLimited<SvfMode::BandPass> (q[k], fc, dc, lp, bp);
            }
            bandSvf.lp = lp;
            bandSvf.bp = bp;
        }
        count -= n;
    }
}

//==============================================================================
void FixedFmDrum::reset() noexcept
{
    phase = 0;
    // A phase of 0xFFFFFFFF is a run-out envelope; saturating adds keep it there until the next
    // trigger.
    fmEnvelopePhase = 0xFFFFFFFFu;
    ampEnvelopePhase = 0xFFFFFFFFu;
    auxEnvelopePhase = 0xFFFFFFFFu;
    previousSample = 0;
    triggerPending = false;
}

FixedFmDrum::Inputs FixedFmDrum::morph (const std::uint16_t (&map)[10][4], std::uint16_t x, std::uint16_t y) noexcept
{
    // x >> 14 picks a quarter c, which reads rows 2c..2c+3, so row 9 is the last read; t is x's
    // place within that quarter: x 0x6000 gives c 1 and t 0x8000, halfway from rows 2 and 3 to
    // rows 4 and 5.
    const std::size_t c = static_cast<std::size_t> (x >> 14);
    const auto t = static_cast<std::int32_t> ((4u * x) & 0xFFFFu);
    std::uint16_t values[4] {};
    for (std::size_t k = 0; k < 4; ++k)
    {
        const std::uint16_t a = toUint16 (lerp16 (map[2 * c][k], map[2 * c + 2][k], t));
        const std::uint16_t b = toUint16 (lerp16 (map[2 * c + 1][k], map[2 * c + 3][k], t));
        // Even rows give one edge and odd rows the other; y moves between them, nearly to b at
        // 65535.
        values[k] = toUint16 (lerp16 (a, b, y));
    }
    return { values[0], values[1], values[2], values[3] };
}

void FixedFmDrum::applyPatch (const PatchWords& w, bool halfMode, const std::uint16_t (&map)[10][4]) noexcept
{
    if (halfMode)
        setInputs (morph (map, w[0], w[1]));
    else
        setInputs ({ w[0], w[1], w[2], w[3] });
}

void FixedFmDrum::setInputs (const Inputs& in) noexcept
{
    const std::int32_t f = in.frequency;
    // The aux blip is full (1024) up to frequency 16384, falls linearly to 0 at 32768 (2048 - f /
    // 16), and is absent above.
    if (f <= 16384)
        auxAmount = 1024;
    else if (f <= 32768)
        auxAmount = static_cast<std::uint16_t> (2048 - (f >> 4));
    else
        auxAmount = 0;

    // Frequency maps to 3072..12287 pitch units; fmAmount to about three sixteenths of its input,
    // at most 12287.
    frequency = toInt16 (((9 * f) >> 6) + 3072);
    fmAmount = static_cast<std::uint16_t> (((in.fmAmount >> 2) * 3) >> 2);
    // Amplitude decay is mapped to 16384..49151, FM decay to 8192..24575.
    decay = static_cast<std::uint16_t> ((in.decay >> 1) + 16384);
    fmDecay = static_cast<std::uint16_t> ((in.decay >> 2) + 8192);

    // One word crossfades overdrive into noise: below the middle overdrive falls from 65532 at 0
    // to 0 at 32767 with no noise; above it noise rises to 5 * 8191 = 40955 with no overdrive.
    if (in.noise < 32768)
    {
        const std::int32_t i = 32767 - static_cast<std::int32_t> (in.noise);
        overdrive = static_cast<std::uint16_t> ((i * i) >> 14);
        noise = 0;
    }
    else
    {
        const std::int32_t i = static_cast<std::int32_t> (in.noise) - 32768;
        noise = static_cast<std::uint16_t> (5 * ((i * i) >> 17));
        overdrive = 0;
    }
}

std::int32_t FixedFmDrum::nextPitch() const noexcept
{
    // Feedback of the last sample, the base note, a short upward blip and the
    // frequency-modulation envelope.
    std::int32_t pitch = previousSample >> 6;
    pitch = addWrap (pitch, frequency);
    // envelopeValue rises toward 65535 as a phase runs out, so 65535 minus it decays to 0: the
    // blip adds up to 1024 * 65535 >> 15 = 2047 and the FM term just under fmAmount.
    pitch = addWrap (pitch, mulWrap (auxAmount, 65535 - envelopeValue (auxEnvelopePhase)) >> 15);
    pitch = addWrap (pitch, mulWrap (65535 - envelopeValue (fmEnvelopePhase), fmAmount) >> 16);
    pitch = toInt16 (pitch);
    // The sum is wrapped to 16 bits first, then capped at 16383; negative pitches pass through.
    if (pitch > 16383)
        pitch = 16383;
    return pitch;
}

std::uint32_t FixedFmDrum::phaseIncrementFor (std::int32_t pitch) noexcept
{
    // Octaves below the table's top octave halve the increment.
    std::int32_t r = pitch - 14848;
    std::uint32_t octaves = 0;
    // 1536 units are an octave (12 semitones of 128); afterwards r lies in 0..1535, so j is at
    // most 95. Example pitch 13312: r -1536 becomes 0 after one octave, giving increments[0] >> 1.
    while (r < 0)
    {
        r += 1536;
        ++octaves;
    }
    const auto& increments = lut_oscillator_increments();
    const std::size_t j = static_cast<std::size_t> (r >> 4);
    const std::uint32_t lo = increments[j];
    const std::uint32_t hi = increments[j + 1];
    const std::uint32_t interpolated = lo + (((hi - lo) * static_cast<std::uint32_t> (r & 15)) >> 4);
    // A shift of 32 or more is undefined for a 32-bit value, so 32 or more octaves give 0.
    return octaves < 32 ? interpolated >> octaves : 0u;
}

std::int32_t FixedFmDrum::overdriven (std::int32_t s) const noexcept
{
    if (overdrive == 0)
        return s;
    // s is taken as a 16-bit sample: offset to 0..65535 and moved to the top half, its top 10 bits
    // pick the curve entry and bits 6..21 the fraction.
    const std::uint32_t x = (static_cast<std::uint32_t> (s) + 32768u) * 65536u;
    const auto& curve = wav_overdrive();
    const std::size_t oi = static_cast<std::size_t> (x >> 22);
    const std::int32_t o = lerp16 (curve[oi], curve[oi + 1], static_cast<std::int32_t> ((x >> 6) & 0xFFFFu));
    // Blends curve and dry sample by overdrive / 65536.
    return addWrap (mulWrap (o, overdrive), mulWrap (s, 65535 - overdrive)) >> 16;
}

std::int16_t FixedFmDrum::render() noexcept
{
    SharedNoise noise;
    return render (noise);
}

template <typename Noise>
std::int16_t FixedFmDrum::render (Noise& noiseSource) noexcept
{
    // The increments are looked up every sample, so decay changes from setInputs take effect at
    // once.
    const std::uint32_t ampIncrement = envelopeIncrement (decay);
    const std::uint32_t fmIncrement = envelopeIncrement (fmDecay);

    if (triggerPending)
    {
        triggerPending = false;
        // A trigger restarts the phase at a point set by fmAmount (at most 12287 * 16383 >> 16 =
        // 3071) and starts each envelope one increment in, as this sample is its first.
        phase = (static_cast<std::uint32_t> (fmAmount) * 16383u) >> 16;
        fmEnvelopePhase = fmIncrement;
        ampEnvelopePhase = ampIncrement;
        auxEnvelopePhase = kAuxIncrement;
    }
    else
    {
        // Saturating adds stop each envelope at 0xFFFFFFFF instead of wrapping back to its start.
        fmEnvelopePhase = addSaturating (fmEnvelopePhase, fmIncrement);
        auxEnvelopePhase = addSaturating (auxEnvelopePhase, kAuxIncrement);
        ampEnvelopePhase = addSaturating (ampEnvelopePhase, ampIncrement);
    }

    phase += phaseIncrementFor (nextPitch());

    const auto& sine = wav_sine();
    const std::size_t si = static_cast<std::size_t> (phase >> 22);
    std::int32_t s = lerp16 (sine[si], sine[si + 1], static_cast<std::int32_t> ((phase >> 6) & 0xFFFFu));

    if (noise != 0)
    {
        // Noise is drawn only when mixed in, so the stream advances one value per sample exactly
        // while noise is nonzero; passSteady relies on this.
        const std::int32_t z = noiseSource.next();
        s = addWrap (mulWrap (s, 65535 - noise), mulWrap (z, noise)) >> 16;
    }

    // The stored sample feeds the next pitch.
    s = mulWrap (s, 65535 - envelopeValue (ampEnvelopePhase)) >> 16;
    previousSample = toInt16 (overdriven (s));
    return previousSample;
}

bool FixedFmDrum::isSteady (std::int16_t& sample) const noexcept
{
    constexpr std::uint32_t kRunOut = 0xFFFFFFFFu;
    // With every envelope run out the amplitude factor is that of the
    // envelope's end, which must silence the sine; each sample is then the
    // overdrive of silence, and the pitch stays put once the last sample is
    // that too.
    if (triggerPending || fmEnvelopePhase != kRunOut || auxEnvelopePhase != kRunOut || ampEnvelopePhase != kRunOut
        || 65535 - envelopeValue (kRunOut) != 0)
        return false;
    // The check also requires the envelope's end to zero the amplitude factor, so s is 0 whatever
    // the sine or noise, and the still-moving phase goes unheard.
    sample = toInt16 (overdriven (0));
    // The last sample must already equal this, or the next pitch would still change.
    return previousSample == sample;
}

template <typename Noise>
void FixedFmDrum::passSteady (int count, Noise& noiseSource) noexcept
{
    // The envelopes stay run out and the pitch stays where it is, so the
    // phase advances by the same increment every sample.
    phase += static_cast<std::uint32_t> (count) * phaseIncrementFor (nextPitch());
    // count equal unsigned additions wrap modulo 2^32 as one multiplied addition does; noise
    // values are passed over only when render would draw them.
    if (noise != 0)
        noiseSource.skip (static_cast<std::uint32_t> (count));
}

template std::int16_t FixedFmDrum::render (SharedNoise&) noexcept;
template std::int16_t FixedFmDrum::render (NoiseLane&) noexcept;
template void FixedFmDrum::passSteady (int, SharedNoise&) noexcept;
template void FixedFmDrum::passSteady (int, NoiseLane&) noexcept;

//==============================================================================
void FixedBassDrum::renderRun (std::int16_t* out, int n) noexcept
{
    // Per-sample render: the pitch pulse can switch the filter's frequency within a run, and
    // Process must refresh the coefficients then.
    for (int i = 0; i < n; ++i)
        out[i] = render();
}

template <typename Noise>
void FixedSnareDrum::renderRun (std::int16_t* out, int n, Noise& noise) noexcept
{
    if (n <= 0)
        return;
    // With punch any filter's coefficients follow its state each step, so the run falls back to
    // render.
    if (bodySvf1.punch != 0 || bodySvf2.punch != 0 || noiseSvf.punch != 0)
    {
        for (int i = 0; i < n; ++i)
            out[i] = render (noise);
        return;
    }

    // Without punch the filters keep the coefficients of their first step
    // throughout, and their steps go as stepRarelyLimited's: render() with
    // the filters' states in locals.
    for (auto* svf : { &bodySvf1, &bodySvf2, &noiseSvf })
        if (svf->dirty)
            svf->updateCoefficients();
    // Nothing in the loop marks a filter dirty, so the coefficients stay fixed; the states live in
    // locals and are written back after the loop.
    const std::int32_t f1 = bodySvf1.f, damp1 = bodySvf1.damp, f2 = bodySvf2.f, damp2 = bodySvf2.damp;
    const std::int32_t fn = noiseSvf.f, dampN = noiseSvf.damp;
    std::int32_t lp1 = bodySvf1.lp, bp1 = bodySvf1.bp, lp2 = bodySvf2.lp, bp2 = bodySvf2.bp;
    std::int32_t lpN = noiseSvf.lp, bpN = noiseSvf.bp;
    // Same order of excitations, filter steps and noise draws as render, one noise value per
    // sample.
    for (int i = 0; i < n; ++i)
    {
        const std::int32_t e1 = nextExcitation1();
        const std::int32_t b1 = addWrap (e1 >> 4, Svf::stepRarelyLimited<SvfMode::BandPass> (e1, f1, damp1, lp1, bp1));

        const std::int32_t e2 = nextExcitation2();
        const std::int32_t b2 = addWrap (e2 >> 4, Svf::stepRarelyLimited<SvfMode::BandPass> (e2, f2, damp2, lp2, bp2));

        const std::int32_t z = Svf::stepRarelyLimited<SvfMode::BandPass> (noise.next(), fn, dampN, lpN, bpN);
        const std::int32_t d = noisePulse.step();
        out[i] = mixOutput (b1, b2, z, d);
    }
    bodySvf1.lp = lp1;
    bodySvf1.bp = bp1;
    bodySvf2.lp = lp2;
    bodySvf2.bp = bp2;
    noiseSvf.lp = lpN;
    noiseSvf.bp = bpN;
}

void FixedHiHat::renderRun (std::int16_t* out, int n) noexcept
{
    if (n <= 0)
        return;
    std::int32_t q[kSumBatch];
    // Without punch both filters keep the coefficients of their first step
    // throughout, and their steps go as stepRarelyLimited's.
    const bool plain = bandSvf.punch == 0 && highSvf.punch == 0;
    // Only without punch are coefficients refreshed up front, since fixed ones are used for the
    // whole run.
    if (plain)
    {
        if (bandSvf.dirty)
            bandSvf.updateCoefficients();
        if (highSvf.dirty)
            highSvf.updateCoefficients();
    }
    for (int done = 0; done < n; done += kSumBatch)
    {
        const int m = n - done < kSumBatch ? n - done : kSumBatch;
        oscillatorSums (phases, q, m);
        // With punch the coefficients move with the state, so each sample goes through renderFrom.
        if (! plain)
        {
            for (int k = 0; k < m; ++k)
                out[done + k] = renderFrom (q[k]);
            continue;
        }

        // States go into locals and back at each batch's end; the band filter carries them across
        // batches.
        const std::int32_t bandF = bandSvf.f, bandDamp = bandSvf.damp, highF = highSvf.f, highDamp = highSvf.damp;
        std::int32_t bandLp = bandSvf.lp, bandBp = bandSvf.bp, highLp = highSvf.lp, highBp = highSvf.bp;
        for (int k = 0; k < m; ++k)
        {
            const std::int32_t band1 = Svf::stepRarelyLimited<SvfMode::BandPass> (q[k], bandF, bandDamp, bandLp, bandBp);
            const std::int32_t band2 = Svf::stepRarelyLimited<SvfMode::BandPass> (q[k], bandF, bandDamp, bandLp, bandBp);
            const std::int32_t r = clampInt (addWrap (band1, band2), 0, 32767);

            const std::int32_t vca = vcaPulse.step();
            const std::int32_t y = clampInt (mulWrap (vca >> 4, r) >> 14, -32767, 32767);

            const std::int32_t high1 = Svf::stepRarelyLimited<SvfMode::HighPass> (y, highF, highDamp, highLp, highBp);
            const std::int32_t high2 = Svf::stepRarelyLimited<SvfMode::HighPass> (y, highF, highDamp, highLp, highBp);
            out[done + k] = static_cast<std::int16_t> (clampInt (mulWrap (2, addWrap (high1, high2)), -32767, 32767));
        }
        bandSvf.lp = bandLp;
        bandSvf.bp = bandBp;
        highSvf.lp = highLp;
        highSvf.bp = highBp;
    }
}

template <typename Noise>
void FixedFmDrum::renderRun (std::int16_t* out, int n, Noise& noiseSource) noexcept
{
    // Envelopes and pitch move every sample, so the FM run is plain render.
    for (int i = 0; i < n; ++i)
        out[i] = render (noiseSource);
}

template void FixedSnareDrum::renderRun (std::int16_t*, int, SharedNoise&) noexcept;
template void FixedSnareDrum::renderRun (std::int16_t*, int, NoiseLane&) noexcept;
template void FixedFmDrum::renderRun (std::int16_t*, int, SharedNoise&) noexcept;
template void FixedFmDrum::renderRun (std::int16_t*, int, NoiseLane&) noexcept;

} // namespace zentra
