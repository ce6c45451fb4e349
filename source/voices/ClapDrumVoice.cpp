/*
 * Renders a hand clap one sample at a time at the internal rate. configure derives filter centres,
 * Qs, decays, room amount and drive from six 0..1 arguments; trigger calls schedulePulses, which
 * fills a burst train with noise-jittered times and gains. process fires each burst as its sample
 * arrives by adding to the body, crack and room envelopes, then sums band-passed noise, a
 * high-passed crack and a room branch sent through a 512-sample diffusion buffer. The mix is
 * soft-clipped and high-passed, and the voice stops itself once every burst has fired and the tail
 * has died.
 */
#include "ClapDrumVoice.h"

#include <climits>
#include <cmath>

namespace brevanto::zentradrums
{

namespace
{
using dsp::clamp01;
using dsp::clampf;
using dsp::flush;
using dsp::kInternalRate;
using dsp::kPi;
using dsp::kTwoPi;
using dsp::nextXorshiftBipolar;

// Level below which an envelope or the output low-pass counts as silent in the end-of-note test.
constexpr float kSilent = 1.0e-7f;
constexpr float kLowestGain = 0.001963498f;  // the gain at 30 Hz
constexpr float kHighestGain = 2.945905f;    // the gain at 19000 Hz
constexpr float kCrackK = 1.4285715f;        // damping of the crack high-pass (Q 0.7)
} // namespace

//==============================================================================
float BrevantoClapDrumVoice::envelopeCoefficient (float seconds) noexcept
{
    return dsp::envelopeCoefficient (seconds);
}

float BrevantoClapDrumVoice::softClip (float x) noexcept
{
    return dsp::softClip (x);
}

float BrevantoClapDrumVoice::filterGain (float cutoff) noexcept
{
    // NaN fails the finite test and takes the lowest gain, so the tangent is only evaluated for
    // 30..19000 Hz.
    if (! std::isfinite (cutoff) || cutoff < 30.0f)
        return kLowestGain;
    if (cutoff > 19000.0f)
        return kHighestGain;
    return std::tan (kPi * cutoff / kInternalRate);
}

float BrevantoClapDrumVoice::processSvfBand (SvfState& state, float input, float cutoff, float q) noexcept
{
    const auto o = dsp::svfStep (state, input, filterGain (cutoff), q);
    // A non-finite band output is returned as 0 so it cannot reach the mix.
    return std::isfinite (o.band) ? o.band : 0.0f;
}

//==============================================================================
BrevantoClapDrumVoice::BrevantoClapDrumVoice() noexcept
{
    // Gives the derived settings mid-range values before the first configure call; without it the
    // decays and gains stay 0.
    configure (0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
}

int BrevantoClapDrumVoice::getPulseTime (int index) const noexcept
{
    return index >= 0 && index < kMaxPulses ? pulseTimes[index] : 0;
}

float BrevantoClapDrumVoice::getPulseGain (int index) const noexcept
{
    return index >= 0 && index < kMaxPulses ? pulseGains[index] : 0.0f;
}

void BrevantoClapDrumVoice::configure (float f, float b, float t, float d, float x, float y) noexcept
{
    // The limited arguments stay in args; schedulePulses reads b (index 1) and process reads t (2)
    // and x (4) from there.
    dsp::clampArguments (args, f, b, t, d, x, y);

    // With every argument at 0.5: A = 760 + 725 + 430 = 1915 Hz, B = 1850 + 375 + 1300 = 3525 Hz.
    bandACentre = 760.0f + 1450.0f * f + 860.0f * t;
    bandBCentre = 1850.0f + 750.0f * f + 5200.0f * t * t;
    bandCCentre = 430.0f + 920.0f * f + 360.0f * t;

    bandAQ = 0.75f + 2.3f * t;
    bandBQ = 0.55f + 2.1f * t;
    bandCQ = 0.48f + 1.1f * (1.0f - t) + 0.35f * y;

    // One-pole coefficient 1 - exp(-2 pi fc / fs), with fc from 310 Hz (t = 0) to 580 Hz (t = 1).
    noiseLowPassCoefficient = 1.0f - std::exp (-kTwoPi * (310.0f + 270.0f * t) / kInternalRate);
    outputLowPassCoefficient = 1.0f - std::exp (-kTwoPi * (250.0f + 210.0f * t) / kInternalRate);

    // Body decay time runs from 6 ms (d = 0) to 31 ms (d = 1).
    bodyDecay = envelopeCoefficient (0.006f + 0.025f * d);
    crackDecay = envelopeCoefficient (0.0012f + 0.007f * t);
    roomDecay = envelopeCoefficient (0.036f + 0.07f * d + 0.022f * y);

    roomAmount = 0.16f + 0.72f * y;
    drive = 1.08f + 1.85f * x + 0.45f * t;
    outputGain = 0.5f + 0.12f * (1.0f - x);
}

//==============================================================================
void BrevantoClapDrumVoice::clearRunningState() noexcept
{
    // Leaves the burst schedule, the noise state and the settings untouched.
    bodyEnvelope = crackEnvelope = roomEnvelope = 0.0f;
    noiseLowPassState = 0.0f;
    outputLowPassState = 0.0f;
    previousHighPassedNoise = 0.0f;
    bandAState = {};
    bandBState = {};
    crackState = {};
    bandCState = {};
    for (float& v : diffusion)
        v = 0.0f;
}

void BrevantoClapDrumVoice::reset() noexcept
{
    active = false;
    sampleCounter = 0;
    nextPulse = 0;
    pulseCount = 4;
    // Reseeding makes the burst jitter and the noise after a reset repeat identically.
    noiseState = kNoiseSeed;
    clearRunningState();
    pulseTimes[0] = 0;
    pulseTimes[1] = 0;
}

void BrevantoClapDrumVoice::schedulePulses (float v) noexcept
{
    static constexpr float baseMs[kMaxPulses] = { 0.0f, 10.0f, 20.0f, 31.0f, 45.0f, 61.0f };
    static constexpr float baseGain[kMaxPulses] = { 1.0f, 0.8f, 0.64f, 0.49f, 0.36f, 0.27f };

    v = clamp01 (v);
    const float b = args[1];

    // For example b = 0.5 gives 4 bursts, b = 0.7 gives 5 and b = 0.9 gives 6.
    if (b <= 0.62f)
        pulseCount = 4;
    else if (b <= 0.86f)
        pulseCount = 5;
    else
        pulseCount = 6;

    const float scale = 0.86f + 0.55f * b;
    const float jitter = 2.4f * b;
    int last = -1;

    // All six times and gains are always filled, but process fires only the first pulseCount.
    for (int i = 0; i < kMaxPulses; ++i)
    {
        // With b = 0.5: scale 1.135 and jitter 1.2 ms, so burst 1 lands at 11.35 ms ± 1.2 ms,
        // about 545 samples.
        float ms = scale * baseMs[i];
        if (i > 0)
            ms += jitter * nextXorshiftBipolar (noiseState);

        int samples = 0;
        if (ms > 0.0f) // also false for NaN
            samples = static_cast<int> (std::lround (clampf (ms * 48000.0f * 0.001f, 0.0f, 1.0e6f)));

        // Forces each time at least one sample past the previous one, so the times strictly
        // increase; burst 0 always lands at sample 0.
        last = samples > last + 1 ? samples : last + 1;
        pulseTimes[i] = last;

        // Maps the bipolar noise value to u = 0.5 n + 0.5, which gives a random gain factor
        // between 0.9 and 1.08.
        const float u = 0.5f * nextXorshiftBipolar (noiseState) + 0.5f;
        pulseGains[i] = (0.9f + 0.18f * u) * v * baseGain[i] * (0.96f + 0.12f * b);
    }
}

void BrevantoClapDrumVoice::trigger (float velocity) noexcept
{
    if (! std::isfinite (velocity) || velocity <= 0.0f)
        return;

    const float v = velocity > 1.0f ? 1.0f : velocity;
    sampleCounter = 0;
    nextPulse = 0;
    schedulePulses (v);

    active = true;
    const float start = (0.16f + 0.42f * roomAmount) * v;
    // Keeps the larger room level, so a retrigger never cuts a louder room tail; the other
    // envelopes keep their values and the new bursts add to them.
    roomEnvelope = roomEnvelope > start ? roomEnvelope : start;
}

float BrevantoClapDrumVoice::tap (int delay) const noexcept
{
    // delay < kDiffusionSize, so the sum is never negative.
    return diffusion[(writeIndex + kDiffusionSize - delay) % kDiffusionSize];
}

float BrevantoClapDrumVoice::process() noexcept
{
    if (! active)
        return 0.0f;

    const float t = args[2];
    const float x = args[4];

    // Bursts due on this sample.
    while (nextPulse < pulseCount && sampleCounter >= pulseTimes[nextPulse])
    {
        const float g = pulseGains[nextPulse];
        bodyEnvelope += (0.78f + 0.34f * t) * g;
        crackEnvelope += (0.16f + 0.46f * t) * g;
        roomEnvelope += (0.035f + 0.08f * roomAmount) * g;
        ++nextPulse;
    }

    // Noise, with its low band removed.
    const float n = nextXorshiftBipolar (noiseState);
    noiseLowPassState += (n - noiseLowPassState) * noiseLowPassCoefficient;
    const float hp = n - noiseLowPassState;
    // Averages the current and previous high-passed samples 0.82/0.18, a mild low-pass.
    const float s = 0.18f * previousHighPassedNoise + 0.82f * hp;
    previousHighPassedNoise = hp;

    const float bandA = processSvfBand (bandAState, s, bandACentre, bandAQ);
    const float bandB = processSvfBand (bandBState, s, bandBCentre, bandBQ);

    // Crack: high-pass of the raw noise.
    float crack = 0.0f;
    {
        // Trapezoidal state-variable step written out in full to take its high-pass output; with
        // every argument at 0.5 the cutoff is 0.76 × 3525 ≈ 2679 Hz.
        const float g = filterGain (0.76f * bandBCentre);
        const float in = std::isfinite (n) ? n : 0.0f;
        const float bp = (g * (in - crackState.ic2) + crackState.ic1) / (1.0f + g * (g + kCrackK));
        const float lp = crackState.ic2 + g * bp;
        crackState.ic1 = 2.0f * bp - crackState.ic1;
        crackState.ic2 = 2.0f * lp - crackState.ic2;
        crack = in - kCrackK * bp - lp;
        if (! std::isfinite (crack))
            crack = 0.0f;
    }

    const float body = (0.78f * bandA + 0.42f * bandB) * bodyEnvelope * (1.0f + 0.16f * x);
    const float room = processSvfBand (bandCState, 0.3f * hp + 0.7f * n, bandCCentre, bandCQ) * roomEnvelope;

    // Diffusion.
    diffusion[writeIndex] = (0.6f + 0.42f * roomAmount) * room + (0.08f + 0.12f * roomAmount) * body;
    const float t1 = tap (43);
    const float t2 = tap (97);
    const float t3 = tap (181);
    const float t4 = tap (317);
    const float diffuse = 0.38f * t1 - 0.31f * t2 + 0.24f * t3;
    writeIndex = (writeIndex + 1) % kDiffusionSize;

    const float mix = ((diffuse - 0.18f * t4) * 0.58f + 0.2f * room) * roomAmount
                      + (0.22f + 0.34f * t) * crack * crackEnvelope + body;
    // Adds a sign-keeping square term that boosts larger peaks before the soft clip.
    const float y = softClip ((mix + 0.075f * drive * mix * std::fabs (mix)) * drive);

    // Stops at INT_MAX, so the counter cannot overflow during a long tail.
    if (sampleCounter < INT_MAX)
        ++sampleCounter;
    roomEnvelope *= roomDecay;
    outputLowPassState += (y - outputLowPassState) * outputLowPassCoefficient;
    // Subtracting the low-pass makes a one-pole high-pass at 250..460 Hz.
    const float out = (y - outputLowPassState) * outputGain;
    // Envelopes decay after this sample has used them, so each burst is heard at full level on its
    // first sample.
    bodyEnvelope *= bodyDecay;
    crackEnvelope *= crackDecay;

    // Any non-finite output silences the voice and clears its state.
    if (! std::isfinite (out))
    {
        active = false;
        clearRunningState();
        return 0.0f;
    }

    bodyEnvelope = flush (bodyEnvelope);
    crackEnvelope = flush (crackEnvelope);
    roomEnvelope = flush (roomEnvelope);
    noiseLowPassState = flush (noiseLowPassState);
    outputLowPassState = flush (outputLowPassState);
    previousHighPassedNoise = flush (previousHighPassedNoise);
    dsp::flushSvf (bandAState);
    dsp::flushSvf (bandBState);
    dsp::flushSvf (crackState);
    dsp::flushSvf (bandCState);

    // pulseCount is at least 4, so the last-burst index is valid. 5312 samples is about 111 ms at
    // 48 kHz.
    if (nextPulse >= pulseCount && sampleCounter - pulseTimes[pulseCount - 1] > kMinimumTailSamples
        && bodyEnvelope <= kSilent && crackEnvelope <= kSilent && roomEnvelope <= kSilent
        && std::fabs (outputLowPassState) <= kSilent)
    {
        active = false;
        clearRunningState();
    }

    // Limits the returned sample to -1..1.
    return clampf (out, -1.0f, 1.0f);
}

} // namespace brevanto::zentradrums
