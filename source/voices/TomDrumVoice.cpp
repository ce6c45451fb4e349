/*
 * Synthesizes a tom in one of three registers chosen by setKind. Four sine partials glide down
 * from a raised pitch under phase modulation from a decaying sine, joined by a short sine click;
 * the sum passes through a one-pole low-pass blended with the dry signal, then drive and soft
 * clip. configure and setKind store the arguments or kind, and deriveSettings turns them into
 * frequencies, amplitudes and per-sample decay multipliers. trigger loads envelopes and phases;
 * process renders one sample, while processBlock renders slices through processSlice, which
 * regroups the same work. Once every envelope and the low-pass output fall to 1e-7, the voice
 * calls silence and renders zeros.
 */
#include "TomDrumVoice.h"

#include "FloatLanes.h"

#include <cmath>

namespace brevanto::zentradrums
{

namespace
{
constexpr float kRate = dsp::kInternalRate;
constexpr float kStopLevel = 1.0e-7f;
// Per-partial depth of the modulator's phase shift, rising from partial 0 to partial 3.
constexpr float kPhaseModulationOffsets[4] = { 0.12f, 0.16f, 0.2f, 0.24f };
} // namespace

BrevantoTomDrumVoice::BrevantoTomDrumVoice() noexcept
{
    deriveSettings();
}

// Per-sample multiplier for a decay lasting the given seconds, used for every partial and
// envelope.
float BrevantoTomDrumVoice::decayToSilenceCoefficient (float seconds) noexcept
{
    return dsp::decayToSilence (seconds);
}

// Phase step per sample for a partial at hz, with 20 and 16000 Hz passed to dsp::phaseIncrement;
// processSlice passes the same values to its lane version.
float BrevantoTomDrumVoice::partialPhaseIncrement (float hz) noexcept
{
    return dsp::phaseIncrement (hz, 20.0f, 16000.0f);
}

void BrevantoTomDrumVoice::configure (float f, float b, float t, float d) noexcept
{
    // Only stores and re-derives: envelopes and phases keep running, so a sounding tom takes the
    // new settings at its next sample.
    arguments[0] = dsp::clamp01 (f);
    arguments[1] = dsp::clamp01 (b);
    arguments[2] = dsp::clamp01 (t);
    arguments[3] = dsp::clamp01 (d);
    deriveSettings();
}

void BrevantoTomDrumVoice::deriveSettings() noexcept
{
    const float f = arguments[0];
    const float b = arguments[1];
    const float t = arguments[2];
    const float d = arguments[3];
    const auto S = decayToSilenceCoefficient;

    // Copies one kind's four ratios, starting amplitudes and pitch-drop scales, and turns the four
    // decay times into multipliers.
    auto setPartials = [this] (const float (&ratios)[4], const float (&amplitudes)[4], const float (&drops)[4],
                               const float (&times)[4]) noexcept
    {
        for (int i = 0; i < 4; ++i)
        {
            partialRatios[i] = ratios[i];
            partialAmplitudes[i] = amplitudes[i];
            partialDropScales[i] = drops[i];
            partialDecays[i] = decayToSilenceCoefficient (times[i]);
        }
    };

    // kind 2 falls into default; all three registers fill the same fields from f, b, t and d.
    switch (kind)
    {
        case 0:
        {
            // f spans 55 to 173 Hz; f = 0.5 gives 0.5^1.3 ≈ 0.41 and about 103 Hz.
            baseFrequency = 55.0f + 118.0f * std::pow (f, 1.3f);
            // With b = 0.5 the depth is 0.24 + 1.08 × 0.42 ≈ 0.69, so at full velocity partial 0
            // starts near 1.69 × 103 ≈ 174 Hz and glides down as the pitch envelope decays.
            pitchDropDepth = 0.24f + 1.08f * std::pow (b, 1.25f);
            pitchDecay = S (0.026f + 0.07f * b);
            // T is the fundamental's decay time, about 0.30 s at d = 0.5; partials 1 to 3 take
            // fractions of T below 1 for every t, so they get shorter times.
            const float T = 0.135f + 0.53f * std::pow (d, 1.65f);
            setPartials ({ 1.0f, 1.38f + 0.05f * t, 1.92f + 0.18f * t, 2.74f + 0.1f * t },
                         { 0.9f, 0.26f + 0.14f * t, 0.12f + 0.12f * t, 0.05f + 0.08f * t },
                         { 1.0f, 0.78f, 0.56f, 0.38f },
                         { T, (0.74f + 0.14f * t) * T, (0.52f + 0.18f * t) * T, (0.38f + 0.18f * t) * T });
            clickFrequency = 620.0f + 2100.0f * t;
            clickAmplitude = 0.08f + 0.16f * b;
            clickDecay = S (0.0035f + 0.007f * (1.0f - t));
            modulatorFrequency = (1.54f + 0.12f * t) * baseFrequency;
            modulatorDepth = 0.005f + 0.02f * t * b;
            modulatorDecay = S (0.03f + 0.08f * b);
            // The cutoff grows with t squared, so lowering t darkens the tom quickly.
            lowPassCoefficient = onePoleCoefficient (420.0f + 5200.0f * (t * t));
            dryMix = 0.08f + 0.24f * t;
            drive = 1.1f + 0.65f * b;
            outputGain = 0.46f;
            break;
        }

        case 1:
        {
            // Middle register: 92 to 317 Hz, with a shallower pitch drop than kind 0.
            baseFrequency = 92.0f + 225.0f * std::pow (f, 1.22f);
            pitchDropDepth = 0.07f + 0.22f * b;
            pitchDecay = S (0.018f + 0.036f * b);
            const float T = 0.095f + 0.38f * std::pow (d, 1.45f);
            setPartials ({ 1.0f, 1.44f + 0.04f * t, 1.82f + 0.18f * t, 2.46f + 0.22f * b },
                         { 0.76f, 0.42f + 0.1f * t, 0.18f + 0.1f * b, 0.08f + 0.1f * t },
                         { 1.0f, 0.66f, 0.48f, 0.32f },
                         { T, (0.82f + 0.1f * t) * T, (0.62f + 0.14f * t) * T, (0.44f + 0.18f * t) * T });
            clickFrequency = 1100.0f + 2500.0f * b + 1500.0f * t;
            clickAmplitude = 0.1f + 0.34f * b;
            clickDecay = S (0.002f + 0.008f * b);
            modulatorFrequency = (1.82f + 0.25f * t) * baseFrequency;
            modulatorDepth = 0.012f + 0.045f * b * t;
            modulatorDecay = S (0.018f + 0.046f * b);
            lowPassCoefficient = onePoleCoefficient (680.0f + 7000.0f * (t * t));
            dryMix = 0.1f + 0.31f * t;
            drive = 1.05f + 0.45f * b;
            outputGain = 0.43f;
            break;
        }

        default:
        {
            // High register: 185 to 705 Hz.
            baseFrequency = 185.0f + 520.0f * std::pow (f, 1.23f);
            pitchDropDepth = 0.06f + 0.5f * std::pow (b, 1.2f);
            pitchDecay = S (0.012f + 0.05f * b);
            const float T = 0.055f + 0.27f * std::pow (d, 1.35f);
            setPartials ({ 1.0f, 1.58f + 0.12f * b, 2.34f + 0.24f * t, 3.18f + 0.4f * b },
                         { 0.64f, 0.34f + 0.1f * t, 0.18f + 0.12f * b, 0.08f + 0.12f * t },
                         { 1.0f, 0.72f, 0.52f, 0.4f },
                         { T, (0.7f + 0.12f * t) * T, (0.5f + 0.15f * t) * T, (0.35f + 0.15f * t) * T });
            clickFrequency = 2600.0f + 5200.0f * t;
            clickAmplitude = 0.07f + 0.18f * t;
            clickDecay = S (0.0016f + 0.0045f * t);
            modulatorFrequency = (1.9f + 0.65f * b) * baseFrequency;
            modulatorDepth = 0.03f + 0.155f * b;
            modulatorDecay = S (0.012f + 0.06f * b);
            lowPassCoefficient = onePoleCoefficient (1200.0f + 10000.0f * (t * t));
            dryMix = 0.13f + 0.38f * t;
            drive = 1.04f + 0.58f * b;
            outputGain = 0.39f;
            break;
        }
    }
}

void BrevantoTomDrumVoice::setKind (int newKind) noexcept
{
    // Kinds outside 0..2 are clamped; asking for the current kind leaves a sounding note
    // untouched.
    const std::int32_t k = newKind < 0 ? 0 : (newKind > 2 ? 2 : newKind);
    if (k == kind)
        return;

    kind = k;
    // A new kind stops the sound and zeros the phases before deriving, so no note carries on with
    // another kind's state.
    clearRunningState();
    deriveSettings();
}

void BrevantoTomDrumVoice::reset() noexcept
{
    // Arguments, kind and derived settings are kept.
    clearRunningState();
}

// Ends the sound: the sounding flag, every envelope and the low-pass state.
void BrevantoTomDrumVoice::silence() noexcept
{
    active = false;
    for (float& e : partialEnvelopes)
        e = 0.0f;
    pitchEnvelope = 0.0f;
    clickEnvelope = 0.0f;
    modulatorEnvelope = 0.0f;
    lowPassState = 0.0f;
}

// Silence plus every phase back to 0.
void BrevantoTomDrumVoice::clearRunningState() noexcept
{
    silence();
    for (float& p : partialPhases)
        p = 0.0f;
    clickPhase = 0.0f;
    modulatorPhase = 0.0f;
}

void BrevantoTomDrumVoice::trigger (float velocity) noexcept
{
    // A zero, negative or non-finite velocity stops the voice instead of striking it.
    if (! std::isfinite (velocity) || velocity <= 0.0f)
    {
        silence();
        return;
    }

    // Velocities above 1 are held at 1. L scales every envelope, so it also scales the pitch drop
    // and modulation depth, not only loudness.
    const float L = velocity < 1.0f ? velocity : 1.0f;
    pitchEnvelope = L;
    clickEnvelope = L;
    modulatorEnvelope = L;
    for (int i = 0; i < 4; ++i)
        partialEnvelopes[i] = L * partialAmplitudes[i];
    // The partials restart at fixed, staggered phases on every strike, so repeated strikes begin
    // alike; the modulator starts a quarter cycle in, where its sine is 1.
    partialPhases[0] = 0.0f;
    partialPhases[1] = 0.147f;
    partialPhases[2] = 0.318f;
    partialPhases[3] = 0.533f;
    clickPhase = 0.0f;
    modulatorPhase = 0.25f;
    lowPassState = 0.0f;
    active = true;
}

float BrevantoTomDrumVoice::process() noexcept
{
    if (! active)
        return 0.0f;

    // Modulator first: its value m bends every partial's phase this sample, more for higher
    // partials.
    modulatorPhase = dsp::wrap (modulatorPhase + modulatorFrequency / kRate);
    const float m = sine (modulatorPhase) * modulatorEnvelope * modulatorDepth;

    float x = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        // This sample's frequency is base × ratio, raised by depth × drop scale × pitch envelope.
        const float hz = (1.0f + pitchDropDepth * partialDropScales[i] * pitchEnvelope) * baseFrequency
                         * partialRatios[i];
        partialPhases[i] = dsp::wrap (partialPhases[i] + partialPhaseIncrement (hz));
        // Each envelope is used, then decayed, so a fresh strike's first sample sounds at full L.
        x += sine (partialPhases[i] + kPhaseModulationOffsets[i] * m) * partialEnvelopes[i];
        partialEnvelopes[i] = dsp::flush (partialEnvelopes[i] * partialDecays[i]);
    }

    clickPhase = dsp::wrap (clickPhase + clickFrequency / kRate);
    const float clickOut = clickEnvelope * clickAmplitude * sine (clickPhase);

    clickEnvelope = dsp::flush (clickEnvelope * clickDecay);
    modulatorEnvelope = dsp::flush (modulatorEnvelope * modulatorDecay);
    pitchEnvelope = dsp::flush (pitchEnvelope * pitchDecay);

    x += clickOut;

    // One-pole low-pass of the sum; dryMix then blends y back toward the raw x before drive and
    // softClip, with 0 giving y alone and 1 giving x.
    const float y = dsp::flush (lowPassState + (x - lowPassState) * lowPassCoefficient);
    lowPassState = y;

    const float out = outputGain * softClip ((y + (x - y) * dryMix) * drive);

    // The stop test follows the decays and uses this sample's y; the sample already computed is
    // still returned.
    bool quiet = std::fabs (y) <= kStopLevel && pitchEnvelope <= kStopLevel && clickEnvelope <= kStopLevel
                 && modulatorEnvelope <= kStopLevel;
    for (const float e : partialEnvelopes)
        quiet = quiet && e <= kStopLevel;
    if (quiet)
        silence();

    return dsp::limitFinite (out, 1.0f);
}

void BrevantoTomDrumVoice::processBlock (float* out, int n) noexcept
{
    // Slices of at most kMaxSlice samples while the voice sounds. When a slice ends the sound,
    // processSlice zeros that slice's tail and the loop below zeros the rest of the block.
    while (n > 0 && active)
    {
        const int len = n < dsp::kMaxSlice ? n : dsp::kMaxSlice;
        processSlice (out, len);
        out += len;
        n -= len;
    }
    for (int i = 0; i < n; ++i)
        out[i] = 0.0f;
}

// The operations of process() for n samples, grouped so that the maths
// library calls of all samples run back to back: first the phase and envelope
// recurrences (the four partials side by side), then the sines, then the
// serial low-pass and the stop test, then the saturation. Every sample sees
// the same operations in the same order as in process(), so the output is the
// same to the bit. A sine whose envelope is exactly 0 is not needed: its
// product is a zero, and adding a zero leaves the sum as it is (the sum is
// never -0), so it is left out.
BREVANTO_ROUNDING_CLONES
bool BrevantoTomDrumVoice::processSlice (float* out, int n) noexcept
{
    namespace lanes = dsp::lanes;
    // Every array holds one slice, so n must not exceed N; processBlock keeps it within that.
    constexpr int N = dsp::kMaxSlice;
    float modulatorPhaseAt[N], modulatorEnvelopeAt[N], clickPhaseAt[N], clickEnvelopeAt[N];
    alignas (16) float partialPhaseAt[N][4];
    alignas (16) float partialEnvelopeAt[N][4];
    bool envelopesQuietAt[N];

    // 1. Recurrences: phases and envelopes, each envelope as the sample uses
    // it (before its decay), and whether all are quiet after the decay.
    {
        const float modulatorIncrement = modulatorFrequency / kRate;
        const float clickIncrement = clickFrequency / kRate;
        // Working copies; the members are written back only after the loop.
        float mp = modulatorPhase, me = modulatorEnvelope, pe = pitchEnvelope, cp = clickPhase, ce = clickEnvelope;
        lanes::Float4 pp = lanes::load (partialPhases), pa = lanes::load (partialEnvelopes);
        const lanes::Float4 dropScales = lanes::load (partialDropScales), ratios = lanes::load (partialRatios);
        const lanes::Float4 decays = lanes::load (partialDecays);
        const lanes::Float4 dropDepth = lanes::broadcast (pitchDropDepth), base = lanes::broadcast (baseFrequency);

        for (int k = 0; k < n; ++k)
        {
            mp = dsp::wrapForward (mp + modulatorIncrement);
            modulatorPhaseAt[k] = mp;
            // Stored before the decay below, as process uses each envelope before decaying it.
            modulatorEnvelopeAt[k] = me;

            // Lane form of process's per-partial frequency and phase step, for all four partials
            // at once.
            const lanes::Float4 hz = (lanes::broadcast (1.0f) + dropDepth * dropScales * lanes::broadcast (pe)) * base * ratios;
            pp = lanes::wrapForward (pp + lanes::phaseIncrement (hz, 20.0f, 16000.0f));
            lanes::store (partialPhaseAt[k], pp);
            lanes::store (partialEnvelopeAt[k], pa);
            pa = lanes::flush (pa * decays);

            cp = dsp::wrapForward (cp + clickIncrement);
            clickPhaseAt[k] = cp;
            clickEnvelopeAt[k] = ce;

            ce = dsp::flush (ce * clickDecay);
            me = dsp::flush (me * modulatorDecay);
            pe = dsp::flush (pe * pitchDecay);
            // Whether every envelope is quiet after this sample's decays, as in process's test;
            // the low-pass half of that test waits for step 3.
            envelopesQuietAt[k] = lanes::allAtMost (pa, kStopLevel) && pe <= kStopLevel && ce <= kStopLevel
                                  && me <= kStopLevel;
        }

        modulatorPhase = mp;
        modulatorEnvelope = me;
        pitchEnvelope = pe;
        clickPhase = cp;
        clickEnvelope = ce;
        lanes::store (partialPhases, pp);
        lanes::store (partialEnvelopes, pa);
    }

    // 2. The sines. The modulator's and the click's phases are already
    // wrapped; a partial's phase plus its modulation is wrapped here. A
    // modulator without envelope moves no phase, as a zero would not.
    float modulation[N], clickSine[N];
    alignas (16) float partialSine[N][4];
    for (int k = 0; k < n; ++k)
        modulation[k] = modulatorEnvelopeAt[k] != 0.0f
                            ? dsp::sineOfWrapped (modulatorPhaseAt[k]) * modulatorEnvelopeAt[k] * modulatorDepth
                            : 0.0f;
    {
        const lanes::Float4 offsets = lanes::load (kPhaseModulationOffsets);
        const lanes::Float4 twoPi = lanes::broadcast (dsp::kTwoPi);
        // partialSine first holds each wrapped angle in radians; the next loop replaces it with
        // its sine.
        for (int k = 0; k < n; ++k)
            lanes::store (partialSine[k],
                          twoPi * lanes::wrap (lanes::load (partialPhaseAt[k]) + offsets * lanes::broadcast (modulation[k])));
    }
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < 4; ++i)
            partialSine[k][i] = partialEnvelopeAt[k][i] != 0.0f ? std::sin (partialSine[k][i]) : 0.0f;
    for (int k = 0; k < n; ++k)
        clickSine[k] = clickEnvelopeAt[k] != 0.0f ? dsp::sineOfWrapped (clickPhaseAt[k]) : 0.0f;

    // 3. The serial part: the mix, the low-pass and the stop test.
    float drivenAt[N];
    int rendered = n;
    // The low-pass runs one sample after another, since each y depends on the last.
    float y = lowPassState;
    for (int k = 0; k < n; ++k)
    {
        float x = 0.0f;
        // Partials are summed in order 0 to 3 and the click last, as in process.
        for (int i = 0; i < 4; ++i)
            x += partialSine[k][i] * partialEnvelopeAt[k][i];
        x += clickEnvelopeAt[k] * clickAmplitude * clickSine[k];

        y = dsp::flush (y + (x - y) * lowPassCoefficient);
        drivenAt[k] = (y + (x - y) * dryMix) * drive;

        // The first quiet sample is still rendered (rendered = k + 1); later samples are not
        // computed.
        if (std::fabs (y) <= kStopLevel && envelopesQuietAt[k])
        {
            rendered = k + 1;
            break;
        }
    }
    // silence zeros this again if the slice stopped.
    lowPassState = y;

    // 4. The saturation of every rendered sample.
    for (int k = 0; k < rendered; ++k)
        out[k] = dsp::limitFinite (outputGain * softClip (drivenAt[k]), 1.0f);

    // true: the whole slice was rendered and the voice may still sound.
    if (rendered == n)
        return true;

    // Stopped at sample rendered - 1: the phases stay where that sample left
    // them, the rest of the slice is silent.
    const int last = rendered - 1;
    // Step 1 advanced the phases to the slice end, so they are set back to where the stopping
    // sample left them, as process would.
    modulatorPhase = modulatorPhaseAt[last];
    clickPhase = clickPhaseAt[last];
    for (int i = 0; i < 4; ++i)
        partialPhases[i] = partialPhaseAt[last][i];
    silence();
    for (int k = rendered; k < n; ++k)
        out[k] = 0.0f;
    return false;
}

} // namespace brevanto::zentradrums
