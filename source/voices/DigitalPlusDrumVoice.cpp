/*
 * Renders one drum voice that plays as a kick, a snare or a hat, chosen with setKind. configure
 * clamps six arguments and deriveSettings turns them, the kind and the expert flag into that
 * kind's coefficients. trigger loads the current kind's envelopes and phases, which those
 * coefficients shape. process renders one sample. processBlock renders runs: the kick sample by
 * sample in processKickRun, the snare and hat in slices whose stages group the maths library calls
 * while keeping process's per-sample arithmetic. All kinds share noiseState, a xorshift state, and
 * the active flag. stop zeroes envelopes and filter states but keeps phases and noiseState, and
 * each path calls it when its stop test passes.
 */
#include "DigitalPlusDrumVoice.h"

#include "FloatLanes.h"

#include <cmath>

namespace brevanto::zentradrums
{

namespace
{
// Internal sample rate, used to turn the hat's noise clock from Hz into phase per sample.
constexpr float kRate = dsp::kInternalRate;
// Level under which envelopes and filter states count as silent in every stop test.
constexpr float kStopLevel = 1.0e-7f;
// Frequency ratios of the hat's six partials to its base frequency.
constexpr float kHatRatios[6] = { 1.0f, 1.291f, 1.618f, 2.097f, 2.731f, 3.413f };

using dsp::nextXorshiftBipolar;

// A run's length rounded up to whole groups of four lanes (the scratch arrays
// of a run have room for that).
static_assert (dsp::kMaxSlice % 4 == 0);
// Rounds up to a multiple of four: 0 stays 0, 5 gives 8, 8 stays 8 and 9 gives 12.
constexpr int padToLanes (int n) noexcept
{
    return (n + 3) & ~3;
}

// Rows of four lanes, one row a sample, turned into one array a lane for the
// first Arrays lanes: arrays[i][k] = rows[k][i] for k below count, a multiple
// of four.
template <int Arrays>
void rowsToArrays (const float (*rows)[4], int count, float (*arrays)[dsp::kMaxSlice]) noexcept
{
    namespace lanes = dsp::lanes;
    // Reads four rows per pass, so rows must hold count entries; the slice functions pad their
    // last rows for this. Lanes from Arrays up to 3 are transposed and then dropped.
    for (int k = 0; k < count; k += 4)
    {
        lanes::Float4 r[4] = { lanes::load (rows[k]), lanes::load (rows[k + 1]), lanes::load (rows[k + 2]),
                               lanes::load (rows[k + 3]) };
        _MM_TRANSPOSE4_PS (r[0], r[1], r[2], r[3]);
        for (int i = 0; i < Arrays; ++i)
            lanes::store (arrays[i] + k, r[i]);
    }
}

// The hat's output stage: 0.72 tanh (y), with fixed ends outside -8..8 and 0
// for a non-finite y.
inline float hatSaturation (float y) noexcept
{
    // A non-finite input gives 0. Beyond ±8 a fixed value is returned without calling tanh.
    if (! std::isfinite (y))
        return 0.0f;
    if (y < -8.0f)
        return -0.71999985f;
    if (y > 8.0f)
        return 0.71999985f;
    return 0.72f * std::tanh (y);
}
} // namespace

BrevantoDigitalPlusDrumVoice::BrevantoDigitalPlusDrumVoice() noexcept
{
    // Derives settings for the default kind and the all-0.5 arguments, so a trigger straight after
    // construction has coefficients.
    deriveSettings();
}

float BrevantoDigitalPlusDrumVoice::kickPhaseIncrement (float hz) noexcept
{
    // The 20 and 760 passed with hz bound the kick's pitch for this increment.
    return dsp::phaseIncrement (hz, 20.0f, 760.0f);
}

float BrevantoDigitalPlusDrumVoice::snarePartialIncrement (float hz) noexcept
{
    // The same 20 and 5000 appear in the lanes::phaseIncrement call of processSnareSlice, which
    // keeps the per-sample and slice paths in step.
    return dsp::phaseIncrement (hz, 20.0f, 5000.0f);
}

float BrevantoDigitalPlusDrumVoice::hatPartialIncrement (float hz) noexcept
{
    return dsp::phaseIncrement (hz, 80.0f, 17800.0f);
}

void BrevantoDigitalPlusDrumVoice::configure (float f, float b, float t, float d, float x, float y) noexcept
{
    // Running state is left alone, so a sound already playing picks up the new coefficients on its
    // next sample.
    dsp::clampArguments (arguments, f, b, t, d, x, y);
    deriveSettings();
}

void BrevantoDigitalPlusDrumVoice::deriveSettings() noexcept
{
    const float f = arguments[0];
    const float b = arguments[1];
    const float t = arguments[2];
    const float d = arguments[3];
    const float x = arguments[4];
    const float y = arguments[5];

    // Only the current kind's fields are recomputed; setKind calls this again whenever the kind
    // changes.
    switch (kind)
    {
        case BrevantoDigitalPlusDrumKind::Kick:
        {
            // f = 0.5 gives 34 + 23 = 57 Hz, and f = 1 gives 126 Hz.
            kickBaseFrequency = 34.0f + 92.0f * (f * f);
            // For b = 0.5 and t = 0.5: 0.6 * 2.55 * 0.875 ≈ 1.34, plus 0.85 ≈ 2.19. A full pitch
            // envelope therefore starts near 3.2 times the base.
            kickSweepDepth = 0.85f + 2.55f * (0.8f * b + 0.2f) * (1.0f - 0.25f * t);
            kickModulationDepth = 2.2f * std::pow (b, 1.35f) + 0.18f;
            kickTone = t;
            // Without expert both factors are 1; with it they range 0.25..1.75 over x and y.
            kickClickFactor = expert ? 1.5f * x + 0.25f : 1.0f;
            kickFeedbackFactor = expert ? 1.5f * y + 0.25f : 1.0f;
            // Decay follows d squared: d = 0.5 gives 0.08 + 0.135 = 0.215 s.
            kickAmplitudeDecay = envelopeCoefficient (0.08f + 0.54f * (d * d));
            kickPitchDecay = envelopeCoefficient (0.01f + 0.06f * d);
            kickModulationDecay = envelopeCoefficient (0.008f + 0.07f * b + 0.03f * d);
            float clickTime = 0.0016f + 0.004f * t;
            // Expert mode scales the click time by 0.5..1.5.
            if (expert)
                clickTime *= x + 0.5f;
            kickClickDecay = envelopeCoefficient (clickTime);
            kickLowPassCoefficient = onePoleCoefficient (820.0f + 4200.0f * t + 1800.0f * b);
            break;
        }

        case BrevantoDigitalPlusDrumKind::Snare:
        {
            // Snare base frequency runs from 115 Hz to 505 Hz.
            snareBaseFrequency = 115.0f + 390.0f * (f * f);
            snareFrequency = f;
            snareSnappy = b;
            snareNoiseCutoff = 1400.0f + 12000.0f * (t * t);
            snareResonanceFactor = expert ? y + 0.5f : 1.0f;
            // Noise Q grows with tone; in expert mode it is scaled by 0.5..1.5 through y.
            snareNoiseQ = (0.65f + 4.2f * t) * snareResonanceFactor;
            snareSnapFactor = expert ? 1.6f * x + 0.2f : 1.0f;
            snareBodyDecay = envelopeCoefficient (0.05f + 0.42f * (d * d));
            snareNoiseDecay = envelopeCoefficient (0.025f + 0.36f * std::pow (d, 1.35f));
            float snapTime = 0.0012f + 0.01f * t;
            if (expert)
                snapTime *= 0.55f + 0.9f * x;
            snareSnapDecay = envelopeCoefficient (snapTime);
            snarePitchDecay = envelopeCoefficient (0.006f + 0.03f * f);
            snareBodyCoefficient = onePoleCoefficient (1400.0f + 3100.0f * f);
            snareBandCoefficients = dsp::svfCoefficients (snareNoiseCutoff, snareNoiseQ);
            // The high-pass sits at 0.55 times the band's cutoff with a fixed Q of 0.8.
            snareHighCoefficients = dsp::svfCoefficients (0.55f * snareNoiseCutoff, 0.8f);
            break;
        }

        case BrevantoDigitalPlusDrumKind::Hat:
        {
            hatBaseFrequency = 360.0f + 2200.0f * (f * f);
            hatFrequency = f;
            hatSnappy = b;
            hatCutoff = 2400.0f + 13200.0f * (t * t);
            hatQ = 0.7f + 4.6f * t;
            hatSpreadFactor = expert ? 1.2f * x + 0.4f : 1.0f;
            hatGritFactor = expert ? 1.1f * y + 0.45f : 1.0f;
            hatToneDecay = envelopeCoefficient (0.012f + 0.28f * (d * d));
            hatNoiseDecay = envelopeCoefficient (0.01f + 0.22f * (d * d));
            // Spread grows with f and with i squared. For i = 5 and f = 1 without expert, the
            // factor is 1 + 0.15 + 0.45 = 1.6, so a 2560 Hz base times 3.413 times 1.6 gives about
            // 13980 Hz.
            for (int i = 0; i < 6; ++i)
            {
                const float fi = static_cast<float> (i);
                const float F = hatBaseFrequency * kHatRatios[i]
                                * (1.0f + hatSpreadFactor * f * (0.03f * fi + 0.018f * (fi * fi)));
                hatPartialIncrements[i] = hatPartialIncrement (F);
            }
            hatBandCoefficients = dsp::svfCoefficients (hatCutoff, hatQ);
            hatHighCoefficients = dsp::svfCoefficients (0.72f * hatCutoff, 0.75f);
            break;
        }
    }
}

void BrevantoDigitalPlusDrumVoice::setKind (int newKind, bool newExpert) noexcept
{
    // Ints at or below 0 map to the kick, 1 to the snare, and anything from 2 up to the hat.
    const auto k = newKind <= 0 ? BrevantoDigitalPlusDrumKind::Kick
                 : newKind == 1 ? BrevantoDigitalPlusDrumKind::Snare
                                : BrevantoDigitalPlusDrumKind::Hat;
    setKind (k, newExpert);
}

void BrevantoDigitalPlusDrumVoice::setKind (BrevantoDigitalPlusDrumKind newKind, bool newExpert) noexcept
{
    const auto raw = static_cast<std::int32_t> (newKind);
    // Enum values outside 0..2 go through the int overload. It maps them to the kick or the hat
    // and calls back with a valid kind, so the recursion ends there.
    if (raw < 0 || raw > 2)
    {
        setKind (static_cast<int> (raw), newExpert);
        return;
    }

    // With nothing changed, a sound that is playing carries on untouched.
    if (newKind == kind && newExpert == expert)
        return;

    kind = newKind;
    expert = newExpert;
    // A new kind or expert flag stops the sound, restarts the noise sequence from the seed and
    // rederives settings for the new kind.
    clearRunningState();
    noiseState = kNoiseSeed;
    active = false;
    deriveSettings();
}

void BrevantoDigitalPlusDrumVoice::reset() noexcept
{
    active = false;
    clearRunningState();
    // Restarts the noise sequence but does not rederive, as the settings do not depend on running
    // state.
    noiseState = kNoiseSeed;
}

void BrevantoDigitalPlusDrumVoice::clearRunningState() noexcept
{
    kickPhase = 0.0f;
    kickLowPassState = 0.0f;
    kickFeedbackState = 0.0f;
    for (float& p : snarePhases)
        p = 0.0f;
    snareBodyState = 0.0f;
    for (float& p : hatPhases)
        p = 0.0f;
    // Phases are zeroed here; stop does the envelopes and filter states.
    stop();
}

void BrevantoDigitalPlusDrumVoice::stop() noexcept
{
    // stop leaves phases and noiseState as they are, so the slice functions can set those first
    // and then call it.
    active = false;

    kickAmplitudeEnvelope = 0.0f;
    kickPitchEnvelope = 0.0f;
    kickModulationEnvelope = 0.0f;
    kickClickEnvelope = 0.0f;
    kickLowPassState = 0.0f;
    kickFeedbackState = 0.0f;

    snareBodyEnvelope = 0.0f;
    snareNoiseEnvelope = 0.0f;
    snareSnapEnvelope = 0.0f;
    snarePitchEnvelope = 0.0f;
    snareBandState = {};
    snareHighState = {};
    snareBodyState = 0.0f;

    hatToneEnvelope = 0.0f;
    hatNoiseEnvelope = 0.0f;
    hatNoiseClockPhase = 0.0f;
    hatHeldNoise = 0.0f;
    hatBandState = {};
    hatHighState = {};
}

void BrevantoDigitalPlusDrumVoice::trigger (float level) noexcept
{
    const float L = dsp::clamp01 (level);
    // A level that clamps to 0 leaves the voice inactive, with this kind's envelopes set to zero.
    active = L > 0.0f;

    switch (kind)
    {
        case BrevantoDigitalPlusDrumKind::Kick:
        {
            const float punch = arguments[1];
            // The phase restarts on each strike, but the low-pass and feedback states carry over
            // from any sound still playing.
            kickPhase = 0.0f;
            kickAmplitudeEnvelope = L;
            kickPitchEnvelope = L;
            kickModulationEnvelope = (0.65f + 0.35f * punch) * L;
            kickClickEnvelope = (0.55f + 0.45f * kickTone) * L * kickClickFactor;
            break;
        }

        case BrevantoDigitalPlusDrumKind::Snare:
            // The three partials start at staggered phases of 0, 0.125 and 0.375.
            snarePhases[0] = 0.0f;
            snarePhases[1] = 0.125f;
            snarePhases[2] = 0.375f;
            snareBodyEnvelope = L;
            // With snappy at 0 the noise envelope is 0, and processSnare skips its noise branch
            // without drawing numbers.
            snareNoiseEnvelope = L * snareSnappy;
            // The snap envelope grows faster than linearly with snappy: snappy 0.5 gives 0.525 *
            // 0.5 ≈ 0.26 times L.
            snareSnapEnvelope = (0.2f + 0.65f * snareSnappy) * L * snareSnappy * snareSnapFactor;
            snarePitchEnvelope = (0.55f + 0.45f * snareFrequency) * L;
            break;

        case BrevantoDigitalPlusDrumKind::Hat:
            hatPhases[0] = 0.0f;
            hatPhases[1] = 0.17f;
            hatPhases[2] = 0.31f;
            hatPhases[3] = 0.49f;
            hatPhases[4] = 0.63f;
            hatPhases[5] = 0.82f;
            // Starting the clock at 1 makes the first noisy sample draw a new held value at once.
            hatNoiseClockPhase = 1.0f;
            hatHeldNoise = 0.0f;
            hatToneEnvelope = (1.05f + 0.25f * hatFrequency) * L;
            hatNoiseEnvelope = hatSnappy * L;
            break;
    }
}

float BrevantoDigitalPlusDrumVoice::process() noexcept
{
    if (! active)
        return 0.0f;

    // A run of length one, so the kick renders through the same code whether it is called per
    // sample or per block.
    if (kind == BrevantoDigitalPlusDrumKind::Kick)
    {
        // The run flushes the kick's state; the other kinds' states stay as
        // they are while the kick plays, so flushing them is all that is left.
        float sample = 0.0f;
        processKickRun (&sample, 1);
        flushSnareState();
        flushHatState();
        return sample;
    }

    const float sample = kind == BrevantoDigitalPlusDrumKind::Snare ? processSnare() : processHat();

    // A non-finite sample stops the voice and is output as 0.
    if (! std::isfinite (sample))
    {
        stop();
        return 0.0f;
    }

    flushState();
    return dsp::clampf (sample, -1.0f, 1.0f);
}

void BrevantoDigitalPlusDrumVoice::processBlock (float* out, int n) noexcept
{
    if (active && kind == BrevantoDigitalPlusDrumKind::Kick)
    {
        // The snare's and hat's states, which the kick leaves alone, are
        // flushed once instead of after every sample (flushing is idempotent).
        flushSnareState();
        flushHatState();
        // The run returns how many samples it wrote, counting the zero on which it stopped. Any
        // samples left fall to the loop at the end.
        const int rendered = processKickRun (out, n);
        out += rendered;
        n -= rendered;
    }
    else if (active)
    {
        // process() flushes every kind's state after each sample; the other
        // kinds' states do not change while this one plays, and flushing is
        // idempotent, so once is the same.
        flushKickState();
        if (kind == BrevantoDigitalPlusDrumKind::Snare)
            flushHatState();
        else
            flushSnareState();
        // Renders slices of at most kMaxSlice samples. A slice that stops the voice clears active,
        // which ends this loop.
        while (n > 0 && active)
        {
            const int len = n < dsp::kMaxSlice ? n : dsp::kMaxSlice;
            if (kind == BrevantoDigitalPlusDrumKind::Snare)
                processSnareSlice (out, len);
            else
                processHatSlice (out, len);
            out += len;
            n -= len;
        }
    }

    // Covers the inactive voice and whatever a run or slice left after stopping; process returns 0
    // in both cases.
    for (int i = 0; i < n; ++i)
        out[i] = process();
}

void BrevantoDigitalPlusDrumVoice::flushState() noexcept
{
    flushKickState();
    flushSnareState();
    flushHatState();
}

void BrevantoDigitalPlusDrumVoice::flushKickState() noexcept
{
    using dsp::flush;

    kickAmplitudeEnvelope = flush (kickAmplitudeEnvelope);
    kickPitchEnvelope = flush (kickPitchEnvelope);
    kickModulationEnvelope = flush (kickModulationEnvelope);
    kickClickEnvelope = flush (kickClickEnvelope);
    kickLowPassState = flush (kickLowPassState);
    kickFeedbackState = flush (kickFeedbackState);
}

void BrevantoDigitalPlusDrumVoice::flushSnareState() noexcept
{
    using dsp::flush;

    snareBodyEnvelope = flush (snareBodyEnvelope);
    snareNoiseEnvelope = flush (snareNoiseEnvelope);
    snareSnapEnvelope = flush (snareSnapEnvelope);
    snarePitchEnvelope = flush (snarePitchEnvelope);
    snareBodyState = flush (snareBodyState);
    dsp::flushSvf (snareBandState);
    dsp::flushSvf (snareHighState);
}

void BrevantoDigitalPlusDrumVoice::flushHatState() noexcept
{
    using dsp::flush;

    hatToneEnvelope = flush (hatToneEnvelope);
    hatNoiseEnvelope = flush (hatNoiseEnvelope);
    hatHeldNoise = flush (hatHeldNoise);
    dsp::flushSvf (hatBandState);
    dsp::flushSvf (hatHighState);
}

// The kick feeds each sample back into the next (through its low-pass and the
// feedback into the phase modulation), so it goes sample by sample, with its
// running values kept in locals for the whole run. Its phase and both sines'
// arguments are wrapped by wrapForward, which rounds down only for arguments
// outside 0..2, so the run has no second build for CPUs that round down in one
// instruction: it would gain nothing.
int BrevantoDigitalPlusDrumVoice::processKickRun (float* out, int n) noexcept
{
    const float punch = arguments[1];
    const float tone = kickTone;
    const float baseFrequency = kickBaseFrequency;
    const float sweepDepth = kickSweepDepth;
    const float modulationDepth = kickModulationDepth;
    const float feedbackFactor = kickFeedbackFactor;
    const float lowPassCoefficient = kickLowPassCoefficient;
    const float amplitudeDecay = kickAmplitudeDecay;
    const float pitchDecay = kickPitchDecay;
    const float modulationDecay = kickModulationDecay;
    const float clickDecay = kickClickDecay;

    // The modulator runs at 1 to 1.55 times the carrier's phase.
    const float modulatorRatio = 1.0f + 0.55f * punch;
    const float clickLevel = 0.018f + 0.03f * tone;
    const float triangleMix = 0.08f + 0.2f * tone;
    // Expert mode shifts the drive by 0.22 times the feedback factor minus 1, which is within
    // ±0.165.
    float drive = 1.08f + 0.85f * tone + 0.38f * punch;
    if (expert)
        drive += 0.22f * (kickFeedbackFactor - 1.0f);

    float phase = kickPhase;
    float amplitudeEnvelope = kickAmplitudeEnvelope;
    float pitchEnvelope = kickPitchEnvelope;
    float modulationEnvelope = kickModulationEnvelope;
    float clickEnvelope = kickClickEnvelope;
    float lowPass = kickLowPassState;
    float feedback = kickFeedbackState;
    std::uint32_t state = noiseState;

    int i = 0;
    bool stopped = false;
    for (; i < n; ++i)
    {
        // v drives both the pitch, through its 0.24 share in F, and the depth of the phase
        // modulation below.
        const float v = modulationEnvelope * modulationDepth;
        const float F = baseFrequency * (1.0f + pitchEnvelope * sweepDepth + 0.24f * v);
        phase = dsp::wrapForward (phase + kickPhaseIncrement (F));

        // q carries the previous samples' low-passed output back into the phase.
        const float q = feedback * tone * 0.055f * feedbackFactor;
        // Both sines' arguments lie above 0 and below 2 nearly always, where
        // wrapForward gives wrap's value without rounding down: a shorter
        // chain from one sample's feedback to the next.
        const float m = phase + 0.055f * v * dsp::sineOfWrapped (dsp::wrapForward (modulatorRatio * phase + q)) + q;

        const float w = dsp::wrapForward (m);
        const float s = dsp::sineOfWrapped (w);
        // Triangle from the wrapped phase: -1 at 0, 1 at 0.5 and -1 again at 1.
        const float triangle = w < 0.5f ? 4.0f * w - 1.0f : 3.0f - 4.0f * w;

        const float noise = nextXorshiftBipolar (state);

        // Click noise plus the amplitude envelope times a sine blended towards a triangle, all
        // driven into the soft clipper.
        const float raw = softClip (drive * (noise * clickEnvelope * clickLevel
                                             + amplitudeEnvelope * (s + triangleMix * (triangle - s))));

        lowPass += (raw - lowPass) * lowPassCoefficient;
        // The feedback is a slow average of the low-pass output and feeds q on the next sample.
        feedback = 0.65f * feedback + 0.35f * lowPass;

        amplitudeEnvelope *= amplitudeDecay;
        pitchEnvelope *= pitchDecay;
        modulationEnvelope *= modulationDecay;
        clickEnvelope *= clickDecay;

        // The stop test runs after the decay. The sample it passes on is written as 0 further
        // down.
        if (amplitudeEnvelope < kStopLevel && clickEnvelope < kStopLevel && std::fabs (lowPass) < kStopLevel)
        {
            stopped = true;
            break;
        }

        const float sample = 0.9f * lowPass;
        if (! std::isfinite (sample))
        {
            stopped = true;
            break;
        }

        // Running values are flushed after each sample, as process's flushes would do.
        amplitudeEnvelope = dsp::flushByBranch (amplitudeEnvelope);
        pitchEnvelope = dsp::flushByBranch (pitchEnvelope);
        modulationEnvelope = dsp::flushByBranch (modulationEnvelope);
        clickEnvelope = dsp::flushByBranch (clickEnvelope);
        lowPass = dsp::flushByBranch (lowPass);
        feedback = dsp::flushByBranch (feedback);
        out[i] = dsp::clampf (sample, -1.0f, 1.0f);
    }

    // Phase and noise state are kept even when the run stops, because stop leaves both alone.
    kickPhase = phase;
    noiseState = state;
    if (stopped)
    {
        // The sample it stopped on is 0, and so is everything after it.
        stop();
        // The break left i below n, so out[i] is in range. For example, a stop at i = 3 with n = 8
        // writes samples 0..2, a 0 at 3, and returns 4.
        out[i] = 0.0f;
        return i + 1;
    }

    // Envelopes and filter states are stored only when the run did not stop, because stop has
    // already zeroed them otherwise.
    kickAmplitudeEnvelope = amplitudeEnvelope;
    kickPitchEnvelope = pitchEnvelope;
    kickModulationEnvelope = modulationEnvelope;
    kickClickEnvelope = clickEnvelope;
    kickLowPassState = lowPass;
    kickFeedbackState = feedback;
    return n;
}

float BrevantoDigitalPlusDrumVoice::processSnare() noexcept
{
    const float freq = snareFrequency;
    const float snappy = snareSnappy;

    // Pitch factor: freq 0.5 with a full pitch envelope gives 1 + 1.225 = 2.225 times the base.
    const float p = 1.0f + (0.65f + 1.15f * freq) * snarePitchEnvelope;
    const float base = snareBaseFrequency * p;
    const float partialHz[3] = { base,
                                 (1.42f + 0.12f * freq) * snareBaseFrequency * p,
                                 (2.08f + 0.28f * freq) * snareBaseFrequency * p };

    float partial[3];
    for (int i = 0; i < 3; ++i)
    {
        snarePhases[i] = dsp::wrap (snarePhases[i] + snarePartialIncrement (partialHz[i]));
        // For phases in 0..1, sin(π * phase) is never negative, so the pitch envelope only pushes
        // the phase ahead.
        const float m = snarePhases[i] + 0.035f * snarePitchEnvelope * std::sin (dsp::kPi * snarePhases[i]);
        partial[i] = sine (m);
    }

    snareBodyState += (0.62f * partial[0] + 0.28f * partial[1] + 0.16f * partial[2] - snareBodyState)
                      * snareBodyCoefficient;
    float body = snareBodyState * snareBodyEnvelope;
    if (expert)
        body *= 0.92f + 0.08f * snareResonanceFactor;

    float noise = 0.0f;
    // When this branch is skipped no random numbers are drawn. Otherwise it takes two or three
    // draws, depending on the burst.
    if (snappy > 1.0e-5f && snareNoiseEnvelope > kStopLevel)
    {
        const float u = 0.5f * nextXorshiftBipolar (noiseState) + 0.5f;
        float burst = 0.0f;
        // Burst chance per sample: snappy 0.5 gives 0.02 + 0.045 = 0.065.
        if (u < 0.02f + 0.18f * (snappy * snappy))
            burst = 0.52f * nextXorshiftBipolar (noiseState);

        const float n = 0.72f * nextXorshiftBipolar (noiseState) + burst;

        const float band = dsp::svfBand (snareBandState, n, snareBandCoefficients);
        const float high = dsp::svfHigh (snareHighState, n, snareHighCoefficients);

        noise = (0.65f * band + 0.35f * high) * snareNoiseEnvelope * (0.85f + 0.45f * snappy);
        if (expert)
            noise *= 0.7f + 0.3f * snareResonanceFactor;
    }

    float click = (0.035f + 0.05f * snappy) * snareSnapEnvelope;
    // The click flips sign for the second half of partial 0's cycle; a NaN phase also takes the
    // negative side.
    if (! (snarePhases[0] < 0.5f))
        click = -click;

    const float mix = (0.68f + 0.25f * (1.0f - snappy)) * body + noise + click;

    snareBodyEnvelope *= snareBodyDecay;
    snareNoiseEnvelope *= snareNoiseDecay;
    snareSnapEnvelope *= snareSnapDecay;
    snarePitchEnvelope *= snarePitchDecay;

    // The test runs after the decay. The sample just made is still returned, even though stop has
    // zeroed the state.
    if (snareBodyEnvelope < kStopLevel && snareNoiseEnvelope < kStopLevel && snareSnapEnvelope < kStopLevel
        && std::fabs (snareBodyState) < kStopLevel)
        stop();

    return 0.76f * softClip ((1.15f + 0.32f * freq) * mix);
}

float BrevantoDigitalPlusDrumVoice::processHat() noexcept
{
    const float freq = hatFrequency;
    const float snappy = hatSnappy;
    // Fraction by which each partial is bent towards ±1, from 0.12 to 0.34.
    const float bend = 0.12f + 0.22f * freq;

    float sum = 0.0f;
    for (int i = 0; i < 6; ++i)
    {
        const float fi = static_cast<float> (i);
        hatPhases[i] = dsp::wrap (hatPhases[i] + hatPartialIncrements[i]);
        const float m = hatPhases[i] + 0.025f * freq * sine (2.0f * hatPhases[i]);
        const float o = sine (m);
        const float sign = o >= 0.0f ? 1.0f : -1.0f;
        const float bent = o + (sign - o) * bend;
        // Partial weights fall from 0.2 for partial 0 to 0.15 for partial 5.
        sum += bent * (0.2f - 0.01f * fi);
    }

    float noise = 0.0f;
    if (snappy > 1.0e-5f && hatNoiseEnvelope > kStopLevel)
    {
        const float tone = arguments[2];
        // Sample-and-hold clock. For snappy 0.5 and tone 0.5: 900 + 11800 * 0.725 * 0.675 ≈ 6675
        // Hz.
        hatNoiseClockPhase += (900.0f + 11800.0f * (1.0f - 0.55f * snappy) * (0.35f + 0.65f * tone)) / kRate;
        if (hatNoiseClockPhase >= 1.0f)
        {
            hatHeldNoise = nextXorshiftBipolar (noiseState);
            hatNoiseClockPhase = dsp::wrap (hatNoiseClockPhase);
        }

        const float u = 0.5f * nextXorshiftBipolar (noiseState) + 0.5f;
        float burst = 0.0f;
        if (u < 0.012f + 0.2f * (snappy * snappy))
            burst = 0.6f * nextXorshiftBipolar (noiseState);

        noise = (0.7f * hatHeldNoise + burst) * hatNoiseEnvelope * snappy;
    }

    const float in = (0.62f + 0.3f * (1.0f - snappy)) * sum * hatToneEnvelope + noise;

    const float band = dsp::svfBand (hatBandState, in, hatBandCoefficients);
    const float high = dsp::svfHigh (hatHighState, in, hatHighCoefficients);

    float y = (0.72f * band + 0.42f * high) * (1.12f + 0.72f * freq);
    if (expert)
    {
        y *= hatGritFactor;
        // Grit scales y and adds a cubic term that vanishes when the factor is 1.
        y += 0.08f * (hatGritFactor - 1.0f) * (y * y * y);
    }

    const float sample = hatSaturation (y);

    hatToneEnvelope *= hatToneDecay;
    hatNoiseEnvelope *= hatNoiseDecay;

    // Unlike the snare, the hat also waits for both filters' internal states to go quiet.
    if (hatToneEnvelope < kStopLevel && hatNoiseEnvelope < kStopLevel
        && std::fabs (hatBandState.ic1) < kStopLevel && std::fabs (hatBandState.ic2) < kStopLevel
        && std::fabs (hatHighState.ic1) < kStopLevel && std::fabs (hatHighState.ic2) < kStopLevel)
        stop();

    return sample;
}

} // namespace brevanto::zentradrums

namespace brevanto::zentradrums
{

// The operations of process() for n samples of the snare, grouped so that the
// maths library calls of all samples run back to back: first the pitch,
// phase, envelope and noise recurrences, then the sines, then the serial
// filters and the stop test, then the saturation. Every sample sees the same
// operations in the same order as in process(). As in the kick's run, every
// wrap goes through wrapForward (four lanes at a time where it can), so there
// is no second build for CPUs that round down in one instruction.
bool BrevantoDigitalPlusDrumVoice::processSnareSlice (float* out, int n) noexcept
{
    constexpr int N = dsp::kMaxSlice;
    const float freq = snareFrequency;
    const float snappy = snareSnappy;

    float phaseAt[3][N], pitchEnvelopeAt[N], bodyEnvelopeAt[N], noiseEnvelopeAt[N], snapEnvelopeAt[N];
    float noiseInputAt[N];
    bool noiseAt[N], envelopesQuietAt[N];
    std::uint32_t noiseStateAt[N];

    // 1. Recurrences.
    {
        // Computed once per slice, since snappy does not change within it.
        const bool noisy = snappy > 1.0e-5f;
        const float burstThreshold = 0.02f + 0.18f * (snappy * snappy);
        float pe = snarePitchEnvelope, be = snareBodyEnvelope, ne = snareNoiseEnvelope, se = snareSnapEnvelope;
        std::uint32_t state = noiseState;

        // The three partials' phases side by side in the first three lanes
        // (the fourth runs along unused). Partial i's frequency is its factor
        // times the pitch: the base frequency itself, then (1.42 + 0.12 f)
        // and (2.08 + 0.28 f) times the base frequency.
        namespace lanes = dsp::lanes;
        const float pitchDepth = 0.65f + 1.15f * freq;
        const lanes::Float4 partialFactors = _mm_setr_ps (snareBaseFrequency,
                                                          (1.42f + 0.12f * freq) * snareBaseFrequency,
                                                          (2.08f + 0.28f * freq) * snareBaseFrequency,
                                                          snareBaseFrequency);
        // The fourth lane starts at 0.5 and is never read back.
        lanes::Float4 ph = _mm_setr_ps (snarePhases[0], snarePhases[1], snarePhases[2], 0.5f);
        alignas (16) float phaseRows[N][4];

        for (int k = 0; k < n; ++k)
        {
            const float p = 1.0f + pitchDepth * pe;
            ph = lanes::wrapForward (ph + lanes::phaseIncrement (partialFactors * lanes::broadcast (p), 20.0f, 5000.0f));
            lanes::store (phaseRows[k], ph);

            // Uses the envelope before this sample's decay, as processSnare does.
            noiseAt[k] = noisy && ne > kStopLevel;
            if (noiseAt[k])
            {
                const float u = 0.5f * nextXorshiftBipolar (state) + 0.5f;
                float burst = 0.0f;
                if (u < burstThreshold)
                    burst = 0.52f * nextXorshiftBipolar (state);
                noiseInputAt[k] = 0.72f * nextXorshiftBipolar (state) + burst;
            }
            // State after sample k, kept so an early stop can rewind noiseState to that sample.
            noiseStateAt[k] = state;

            pitchEnvelopeAt[k] = pe;
            bodyEnvelopeAt[k] = be;
            noiseEnvelopeAt[k] = ne;
            snapEnvelopeAt[k] = se;

            be *= snareBodyDecay;
            ne *= snareNoiseDecay;
            se *= snareSnapDecay;
            pe *= snarePitchDecay;
            // The envelope part of the stop test, taken after the decay as in processSnare. The
            // body state part has to wait for stage 3.
            envelopesQuietAt[k] = be < kStopLevel && ne < kStopLevel && se < kStopLevel;

            be = dsp::flushByBranch (be);
            ne = dsp::flushByBranch (ne);
            se = dsp::flushByBranch (se);
            pe = dsp::flushByBranch (pe);
        }

        // Padded rows repeat the last phases, so the transpose reads defined values.
        for (int k = n; k < padToLanes (n); ++k)
            lanes::store (phaseRows[k], ph);
        rowsToArrays<3> (phaseRows, padToLanes (n), phaseAt);
        // Needs n of at least 1, which processBlock guarantees. A later stop rewinds these fields
        // to the stopping sample.
        for (int i = 0; i < 3; ++i)
            snarePhases[i] = phaseRows[n - 1][i];
        snarePitchEnvelope = pe;
        snareBodyEnvelope = be;
        snareNoiseEnvelope = ne;
        snareSnapEnvelope = se;
        noiseState = state;
    }

    // 2. The sines. The arithmetic around the maths library calls runs four
    // samples at a time (a run whose length is not a multiple of four is
    // padded with its last phases), the calls themselves back to back.
    float partialAt[3][N];
    {
        namespace lanes = dsp::lanes;
        const int quads = padToLanes (n);
        // Zeroed pitch envelopes keep the padded lanes' arithmetic finite; those lanes are never
        // output.
        for (int k = n; k < quads; ++k)
            pitchEnvelopeAt[k] = 0.0f;
        const lanes::Float4 pi = lanes::broadcast (dsp::kPi), twoPi = lanes::broadcast (dsp::kTwoPi);
        const lanes::Float4 bendScale = lanes::broadcast (0.035f);
        float argument[N];
        for (int i = 0; i < 3; ++i)
        {
            const float* phase = phaseAt[i];
            int k = 0;
            // argument holds π times the phase, so the following std::sin gives sin(π * phase), as
            // in processSnare.
            for (; k < quads; k += 4)
                lanes::store (argument + k, pi * lanes::load (phase + k));
            for (k = 0; k < n; ++k)
                argument[k] = std::sin (argument[k]);

            // m = phase + 0.035 * pitch envelope * sin (pi * phase), then sine (m).
            for (k = 0; k < quads; k += 4)
            {
                const lanes::Float4 m = lanes::load (phase + k)
                                        + bendScale * lanes::load (pitchEnvelopeAt + k) * lanes::load (argument + k);
                // 2π times the wrapped m, so std::sin then gives one cycle per unit of m.
                lanes::store (argument + k, twoPi * lanes::wrapForward (m));
            }
            for (k = 0; k < n; ++k)
                partialAt[i][k] = std::sin (argument[k]);
        }
    }

    // 3. The serial part: body low-pass, noise filters, mix and stop test.
    float drivenAt[N];
    int rendered = n;
    for (int k = 0; k < n; ++k)
    {
        snareBodyState += (0.62f * partialAt[0][k] + 0.28f * partialAt[1][k] + 0.16f * partialAt[2][k] - snareBodyState)
                          * snareBodyCoefficient;
        float body = snareBodyState * bodyEnvelopeAt[k];
        if (expert)
            body *= 0.92f + 0.08f * snareResonanceFactor;

        float noise = 0.0f;
        if (noiseAt[k])
        {
            const float band = dsp::svfBand (snareBandState, noiseInputAt[k], snareBandCoefficients);
            const float high = dsp::svfHigh (snareHighState, noiseInputAt[k], snareHighCoefficients);
            noise = (0.65f * band + 0.35f * high) * noiseEnvelopeAt[k] * (0.85f + 0.45f * snappy);
            if (expert)
                noise *= 0.7f + 0.3f * snareResonanceFactor;
        }

        float click = (0.035f + 0.05f * snappy) * snapEnvelopeAt[k];
        if (! (phaseAt[0][k] < 0.5f))
            click = -click;

        const float mix = (0.68f + 0.25f * (1.0f - snappy)) * body + noise + click;
        drivenAt[k] = (1.15f + 0.32f * freq) * mix;

        // Same full stop test as processSnare, checked for sample k after its filters have run.
        const bool stopped = envelopesQuietAt[k] && std::fabs (snareBodyState) < kStopLevel;
        snareBodyState = dsp::flushByBranch (snareBodyState);
        dsp::flushSvfByBranch (snareBandState);
        dsp::flushSvfByBranch (snareHighState);
        if (stopped)
        {
            // The stopping sample keeps its computed value, as in process, and counts as rendered.
            rendered = k + 1;
            break;
        }
    }

    // 4. The saturation (finite by construction, so process() would keep it).
    for (int k = 0; k < rendered; ++k)
        out[k] = dsp::clampf (0.76f * softClip (drivenAt[k]), -1.0f, 1.0f);

    if (rendered == n)
        return true;

    // Recurrences ran for all n samples, so phases and noiseState are rewound to the stopping
    // sample before stop, and the rest of the slice is filled with 0.
    const int last = rendered - 1;
    for (int i = 0; i < 3; ++i)
        snarePhases[i] = phaseAt[i][last];
    noiseState = noiseStateAt[last];
    stop();
    for (int k = rendered; k < n; ++k)
        out[k] = 0.0f;
    return false;
}

// The hat's operations for n samples, grouped as in processSnareSlice.
bool BrevantoDigitalPlusDrumVoice::processHatSlice (float* out, int n) noexcept
{
    constexpr int N = dsp::kMaxSlice;
    const float freq = hatFrequency;
    const float snappy = hatSnappy;

    float phaseAt[6][N], toneEnvelopeAt[N], noiseAt[N];
    bool envelopesQuietAt[N];
    std::uint32_t noiseStateAt[N];

    // 1. Recurrences: phases, envelopes and the clocked noise.
    {
        const bool noisy = snappy > 1.0e-5f;
        // Clock step per sample, constant within the slice because snappy and tone do not change.
        const float clockIncrement = (900.0f + 11800.0f * (1.0f - 0.55f * snappy) * (0.35f + 0.65f * arguments[2])) / kRate;
        const float burstThreshold = 0.012f + 0.2f * (snappy * snappy);
        float te = hatToneEnvelope, ne = hatNoiseEnvelope, clock = hatNoiseClockPhase, held = hatHeldNoise;
        std::uint32_t state = noiseState;

        // The six partials' phases side by side: partials 0..3 in one group
        // of lanes, 4 and 5 in the first two lanes of another (its last two
        // run along unused).
        namespace lanes = dsp::lanes;
        const float* inc = hatPartialIncrements;
        const lanes::Float4 lowIncrements = lanes::load (inc);
        // Lanes 2 and 3 repeat partials 4 and 5 only to fill the register; their rows are dropped.
        const lanes::Float4 highIncrements = _mm_setr_ps (inc[4], inc[5], inc[4], inc[5]);
        lanes::Float4 low = lanes::load (hatPhases);
        lanes::Float4 high = _mm_setr_ps (hatPhases[4], hatPhases[5], 0.5f, 0.5f);
        alignas (16) float lowRows[N][4];
        alignas (16) float highRows[N][4];

        for (int k = 0; k < n; ++k)
        {
            low = lanes::wrapForward (low + lowIncrements);
            high = lanes::wrapForward (high + highIncrements);
            lanes::store (lowRows[k], low);
            lanes::store (highRows[k], high);

            float noise = 0.0f;
            if (noisy && ne > kStopLevel)
            {
                clock += clockIncrement;
                if (clock >= 1.0f)
                {
                    // A new held value is drawn only when the clock passes 1.
                    held = nextXorshiftBipolar (state);
                    clock = dsp::wrapForward (clock);
                }

                const float u = 0.5f * nextXorshiftBipolar (state) + 0.5f;
                float burst = 0.0f;
                if (u < burstThreshold)
                    burst = 0.6f * nextXorshiftBipolar (state);

                noise = (0.7f * held + burst) * ne * snappy;
            }
            noiseAt[k] = noise;
            noiseStateAt[k] = state;
            toneEnvelopeAt[k] = te;

            te *= hatToneDecay;
            ne *= hatNoiseDecay;
            // For the hat this covers only the envelopes; the filter states join the test in stage
            // 3.
            envelopesQuietAt[k] = te < kStopLevel && ne < kStopLevel;

            te = dsp::flushByBranch (te);
            ne = dsp::flushByBranch (ne);
            held = dsp::flushByBranch (held);
        }

        for (int k = n; k < padToLanes (n); ++k)
        {
            lanes::store (lowRows[k], low);
            lanes::store (highRows[k], high);
        }
        rowsToArrays<4> (lowRows, padToLanes (n), phaseAt);
        rowsToArrays<2> (highRows, padToLanes (n), phaseAt + 4);
        // low already holds partials 0..3 at sample n-1; partials 4 and 5 come from the last high
        // row.
        lanes::store (hatPhases, low);
        hatPhases[4] = highRows[n - 1][0];
        hatPhases[5] = highRows[n - 1][1];
        hatToneEnvelope = te;
        hatNoiseEnvelope = ne;
        hatNoiseClockPhase = clock;
        hatHeldNoise = held;
        noiseState = state;
    }

    // 2. The sines: each partial, bent towards a square, summed in order. The
    // arithmetic around the maths library calls runs four samples at a time
    // (a run whose length is not a multiple of four is padded with its last
    // phases), the calls themselves back to back.
    float sumAt[N];
    {
        namespace lanes = dsp::lanes;
        const int quads = padToLanes (n);
        const float bend = 0.12f + 0.22f * freq;
        const float depth = 0.025f * freq;
        const lanes::Float4 twoPi = lanes::broadcast (dsp::kTwoPi), two = lanes::broadcast (2.0f);
        const lanes::Float4 depth4 = lanes::broadcast (depth), bend4 = lanes::broadcast (bend);
        const lanes::Float4 zero = lanes::broadcast (0.0f), one = lanes::broadcast (1.0f), minusOne = lanes::broadcast (-1.0f);
        float argument[6][N];

        // sine (2 * phase), every partial.
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < quads; k += 4)
                lanes::store (argument[i] + k, twoPi * lanes::wrapForward (two * lanes::load (phaseAt[i] + k)));
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < n; ++k)
                argument[i][k] = std::sin (argument[i][k]);

        // sine (m) with m = phase + 0.025 * freq * sine (2 * phase), every partial.
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < quads; k += 4)
                lanes::store (argument[i] + k,
                              twoPi * lanes::wrapForward (lanes::load (phaseAt[i] + k) + depth4 * lanes::load (argument[i] + k)));
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < n; ++k)
                argument[i][k] = std::sin (argument[i][k]);

        // Each bent towards its sign and added in, partial after partial.
        for (int k = 0; k < quads; k += 4)
        {
            lanes::Float4 sum = zero;
            for (int i = 0; i < 6; ++i)
            {
                const lanes::Float4 o = lanes::load (argument[i] + k);
                // Zero counts as positive here, as o >= 0 does in processHat.
                const lanes::Float4 sign = lanes::select (_mm_cmpge_ps (o, zero), one, minusOne);
                const lanes::Float4 bent = o + (sign - o) * bend4;
                sum = sum + bent * lanes::broadcast (0.2f - 0.01f * static_cast<float> (i));
            }
            lanes::store (sumAt + k, sum);
        }
    }

    // 3. The serial part: the two filters, the grit and the stop test.
    float filteredAt[N];
    int rendered = n;
    for (int k = 0; k < n; ++k)
    {
        const float in = (0.62f + 0.3f * (1.0f - snappy)) * sumAt[k] * toneEnvelopeAt[k] + noiseAt[k];

        const float band = dsp::svfBand (hatBandState, in, hatBandCoefficients);
        const float high = dsp::svfHigh (hatHighState, in, hatHighCoefficients);

        float y = (0.72f * band + 0.42f * high) * (1.12f + 0.72f * freq);
        if (expert)
        {
            y *= hatGritFactor;
            y += 0.08f * (hatGritFactor - 1.0f) * (y * y * y);
        }
        filteredAt[k] = y;

        // Same test as processHat, using the filter states after sample k.
        const bool stopped = envelopesQuietAt[k] && std::fabs (hatBandState.ic1) < kStopLevel
                             && std::fabs (hatBandState.ic2) < kStopLevel && std::fabs (hatHighState.ic1) < kStopLevel
                             && std::fabs (hatHighState.ic2) < kStopLevel;
        dsp::flushSvfByBranch (hatBandState);
        dsp::flushSvfByBranch (hatHighState);
        if (stopped)
        {
            rendered = k + 1;
            break;
        }
    }

    // 4. The saturation (finite by construction, so process() would keep it).
    for (int k = 0; k < rendered; ++k)
        out[k] = dsp::clampf (hatSaturation (filteredAt[k]), -1.0f, 1.0f);

    if (rendered == n)
        return true;

    // Rewinds phases and noiseState to the stopping sample before stop, so they match what process
    // would have left.
    const int last = rendered - 1;
    for (int i = 0; i < 6; ++i)
        hatPhases[i] = phaseAt[i][last];
    noiseState = noiseStateAt[last];
    stop();
    for (int k = rendered; k < n; ++k)
        out[k] = 0.0f;
    return false;
}

} // namespace brevanto::zentradrums
