/*
 * Turns six 0..1 arguments into one modal cymbal voice. configure derives the tone values
 * (brightness, ping, bell, wash, body, excitation, air), the envelope decays, the noise filter
 * coefficients and the output scaling, then retunes the eight modes and the six-oscillator cluster
 * from them. trigger draws four random variations, retunes modes and cluster with them, raises the
 * five envelopes and kicks each resonator. process runs noise, cluster and resonators for one
 * sample and lets the envelopes decay. Because trigger and process read the derived values,
 * configure has to have run first; the constructor and reset make sure of that.
 */
#include "LegacyCymbalVoice.h"

#include <algorithm>
#include <cmath>

namespace brevanto::zentradrums
{

using metal::ramp;

namespace
{
// The partial ratios and level factors of the six cluster oscillators, indexed by oscillator.
constexpr float kClusterRatios[6] = { 2.071f, 2.743f, 3.628f, 4.719f, 6.113f, 8.127f };
constexpr float kClusterLevels[6] = { 0.18f, 0.164f, 0.148f, 0.132f, 0.116f, 0.1f };
} // namespace

BrevantoLegacyCymbalVoice::BrevantoLegacyCymbalVoice() noexcept
{
    // Feeding the stored defaults back in derives every setting, so a strike right after
    // construction has a tuned bank.
    configure (arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
}

void BrevantoLegacyCymbalVoice::configure (float f, float b, float t, float d, float x, float y) noexcept
{
    dsp::clampArguments (arguments, f, b, t, d, x, y);

    // A curve that lifts the middle of the tone knob: t = 0.5 gives about 0.607.
    brightness = std::pow (t, 0.72f);
    const float sF = ramp (0.62f, f);
    // ramp is 0 up to its edge, so ping stays 0 until b passes 0.66 (0 at the default 0.5).
    ping = (0.36f + 0.64f * brightness) * ramp (0.66f, b) * (0.7f + 0.3f * sF);
    // With f = 0.5 and b = 0.5, sF is 0 and this gives about 265 + 665 * 0.441, roughly 558 Hz.
    baseFrequency = 265.0f + 665.0f * std::pow (f, 1.18f)
                    + (0.55f + 0.45f * ramp (0.6f, b)) * (0.35f + 0.65f * brightness) * 360.0f * sF;

    // Bell: a peak around b = 0.52, shaped on its lower side.
    float q = 1.0f - 3.2f * std::fabs (b - 0.52f);
    // q is positive only for b within 0.2075..0.8325; up to b = 0.68 (D <= 1) it is scaled by a
    // smoothstep from 0.25 to 1. At b = 0.5: q = 0.936, D = 0.64, scale about 0.778, so q is about
    // 0.729.
    if (q > 0.0f)
    {
        const float D = 2.0f * (b - 0.18f);
        if (D <= 1.0f)
            q *= 0.25f + 0.75f * D * D * (3.0f - 2.0f * D);
    }
    else
    {
        q = 0.0f;
    }
    // Bell never falls below 0.42 ping, so a high b still rings the bell modes after q has reached
    // 0.
    bell = std::max (0.42f * ping, q);

    wash = ramp (0.56f, b);
    // At the defaults this is 1 - 0.46 * 0.729, about 0.665.
    body = dsp::clampf (1.0f - 0.46f * bell - 0.46f * wash - 0.18f * ping, 0.2f, 1.0f);
    excitation = dsp::clampf (0.28f + 0.55f * x + 0.2f * wash, 0.15f, 1.0f);
    air = dsp::clampf (0.16f + 0.78f * y + 0.32f * brightness + 0.18f * wash + 0.16f * ping, 0.0f, 1.42f);
    outputDrive = 1.02f + 2.15f * x + 0.46f * bell + 0.22f * ping;

    // In seconds; with d = y = 0.5 and no wash, about 1.07 * 0.977, roughly 1.05 s.
    modeDecayTime = (0.92f + 0.3f * y + 0.18f * wash) * (0.26f + 2.25f * std::pow (d, 1.65f));
    sizzleTime = (0.72f + 0.5f * y + 0.44f * wash) * (0.18f + 2.95f * std::pow (d, 1.45f));

    // Each time is held to 1 ms..8 s inside decayCoefficient; the strike lasts only about 4..29
    // ms.
    envelopes[StrikeEnvelope].decay = decayCoefficient (0.0038f + 0.02f * (1.0f - brightness) + 0.005f * bell);
    envelopes[BodyEnvelope].decay = decayCoefficient (0.035f + 0.185f * d + 0.055f * bell + 0.025f * ping);
    envelopes[SizzleEnvelope].decay = decayCoefficient (sizzleTime);
    envelopes[AirEnvelope].decay = decayCoefficient (0.07f + 1.6f * std::pow (d, 1.38f) + 0.36f * y);
    envelopes[ShimmerEnvelope].decay = decayCoefficient (0.12f + 1.95f * std::pow (d, 1.45f) + 0.65f * wash);

    // Corner of the low-pass whose residue is the bright noise; a higher corner leaves less in
    // that residue.
    noise.coefficient1 = onePoleCoefficient (2200.0f + 8000.0f * brightness + 1500.0f * ping);
    noise.coefficient2 = onePoleCoefficient (5200.0f + 12800.0f * brightness + 1000.0f * ping);
    // The dark low-pass of the raw noise opens as brightness falls.
    noise.coefficient3 = onePoleCoefficient (420.0f + 1380.0f * (1.0f - brightness));

    outputGain = 0.22f + 0.13f * (1.0f - wash) + 0.07f * bell + 0.035f * ping;

    // Must come last: both retunes read body, bell, ping, wash, excitation, baseFrequency and
    // modeDecayTime set above.
    configureModes();
    configureCluster();
}

void BrevantoLegacyCymbalVoice::configureModes() noexcept
{
    static constexpr float kRatios[8] = { 1.0f, 1.347f, 1.814f, 2.392f, 3.173f, 4.091f, 5.367f, 7.021f };
    static constexpr metal::ModalBankShape kShape {
        kRatios,
        0.18f, 0.28f,               // pitch lift of the upper modes with ping
        0.55f, 0.45f,
        0.93f, 0.2f, 0.06f, 0.1f,   // ratio spread
        0.35f, 1.1f,                // gain lift with ping
        0.26f                       // decay shortening with ping
    };
    // Brace order must follow the fields of ModalBankSettings; the strike variations go in last.
    const metal::ModalBankSettings settings { arguments[0], arguments[1], brightness, body, bell, ping, wash, excitation,
                                              baseFrequency, modeDecayTime, variations.pitch, variations.decay };
    metal::configureModalBank (kShape, settings, modes, modeInjection);
}

void BrevantoLegacyCymbalVoice::configureCluster() noexcept
{
    // Centre = (0.82 + 0.28 b + 0.12 ping) * baseFrequency; at the defaults about 536 Hz, putting
    // oscillator 0 near 1109 Hz.
    static constexpr metal::ClusterShape kShape { kClusterRatios, kClusterLevels, 0.82f, 0.28f, 0.12f, 0.3f, 0.6f, 0.74f, 0.38f };
    metal::configureCluster (kShape, arguments[1], ping, brightness, wash, baseFrequency, variations.pitch,
                             clusterIncrements, clusterAmplitudes);
}

void BrevantoLegacyCymbalVoice::reset() noexcept
{
    active = false;
    for (auto& e : envelopes)
        e.level = 0.0f;
    for (auto& m : modes)
        m.y1 = m.y2 = 0.0f;
    for (auto& p : clusterPhases)
        p = 0.0f;
    noise.clear();
    firstBlocker.clear();
    secondBlocker.clear();
    // Variations are zeroed before configure, so the retuned bank carries no strike detune;
    // randomState is kept.
    variations = Variations {};
    configure (arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
}

void BrevantoLegacyCymbalVoice::trigger (float level) noexcept
{
    if (! std::isfinite (level) || level <= 0.0f)
        return;
    level = std::min (level, 1.0f);

    // Four draws in fixed order from the same state as the noise; reordering changes the voice for
    // a given seed.
    const float r1 = metal::nextBipolar (randomState);
    const float r2 = metal::nextBipolar (randomState);
    const float r3 = metal::nextBipolar (randomState);
    const float r4 = metal::nextBipolar (randomState);
    const float root = std::sqrt (level);
    // Detune of at most 1% at full level, about 0.45% near silence.
    variations.pitch = 0.01f * r1 * (0.45f + 0.55f * root);
    variations.decay = 0.075f * r2;
    variations.brightness = 0.12f * r3;
    variations.tilt = (0.1f + 0.2f * arguments[1]) * r4;

    // Retunes the bank with the new variations while keeping resonator states, so a ringing cymbal
    // is repitched.
    configureModes();
    configureCluster();
    active = true;

    // Level 0.25 gives root 0.5 and s = 0.61.
    const float s = 0.22f + 0.78f * root;
    const float k = dsp::clampf (0.7f + 0.45f * brightness + variations.brightness, 0.35f, 1.45f);
    // raiseTo only raises, so a soft strike during a loud tail does not cut the running envelopes.
    metal::raiseTo (envelopes[StrikeEnvelope].level, (1.05f + 0.34f * bell) * s * k);
    metal::raiseTo (envelopes[BodyEnvelope].level, (0.62f + 0.48f * bell + 0.18f * body + 0.2f * ping) * s);
    metal::raiseTo (envelopes[ShimmerEnvelope].level, (0.18f + 0.78f * wash) * s);
    metal::raiseTo (envelopes[SizzleEnvelope].level, (0.24f + 0.62f * wash + 0.32f * excitation) * s);
    metal::raiseTo (envelopes[AirEnvelope].level, (0.2f + 0.54f * air + 0.28f * brightness) * s);

    for (int i = 0; i < 8; ++i)
    {
        // o runs 0..1 across the bank; ramp (0.42, o) is 0 for modes 0..2, so ping strikes only
        // modes 3..7.
        const float o = static_cast<float> (i) / 7.0f;
        const float c = metal::strikeTiltWeight (o, variations.tilt);
        const float amount = (wash * (0.12f + 0.62f * o) + 0.03f + 0.038f * body
                              + (0.18f + 0.72f * o) * ramp (0.42f, o) * ping + metal::kStrikeBellWeights[i] * bell)
                             * s * c;
        metal::strikeMode (modes[i].y1, amount, 4.0f);
    }
}

float BrevantoLegacyCymbalVoice::process() noexcept
{
    if (! active)
        return 0.0f;

    // One noise draw per sample, advancing the state that strikes also draw from.
    const float n = metal::nextBipolar (randomState);
    const float bright = noise.process (n);
    const float lp2 = noise.lowPass2;
    const float lp3 = noise.lowPass3;

    float cl = 0.0f;
    for (int k = 0; k < 6; ++k)
    {
        // Increments are at most 19000 / 48000, so the phase stays within the fast path of
        // wrapForward.
        clusterPhases[k] = dsp::wrapForward (clusterPhases[k] + clusterIncrements[k]);
        const float u = 2.0f * clusterPhases[k] - 1.0f;
        // Triangle minus 0.35 u, an asymmetric wave: 1.35 at phase 0, -1 at phase 0.5.
        cl += clusterAmplitudes[k] * (2.0f * std::fabs (u) - 1.0f - 0.35f * u);
    }
    cl = metal::limit (cl, 1.5f);
    const float cA = 0.38f * cl;
    const float cB = 0.48f * cl;
    const float cC = 0.36f * cl;
    const float cD = 0.18f * cl;

    const float strikeEnv = envelopes[StrikeEnvelope].level;
    const float bodyEnv = envelopes[BodyEnvelope].level;
    const float sizzleEnv = envelopes[SizzleEnvelope].level;
    const float airEnv = envelopes[AirEnvelope].level;
    const float shimmerEnv = envelopes[ShimmerEnvelope].level;

    // Strike part from bright noise, sizzle part from smoothed noise, each with cluster added; the
    // bank scales it per mode by modeInjection.
    const float ex = (0.62f * bright + cA) * strikeEnv * (0.04f + 0.052f * bodyEnv)
                     + (0.52f * lp2 + cB) * sizzleEnv * (0.004f + 0.011f * excitation);

    const auto sums = metal::runModalBank (modes, modeInjection, ex);

    // After runModalBank, each y1 holds that mode's output for this sample; bell picks modes 1, 3,
    // 5, ping picks 5, 6, 7.
    const float mix = outputDrive
                      * ((0.03f + 0.1f * air) * bright * airEnv
                         + (0.1f + 0.34f * wash + 0.2f * excitation) * (0.64f * lp2 + cC) * sizzleEnv
                         + (modes[1].y1 + 0.62f * modes[3].y1 + 0.32f * modes[5].y1) * bell * (0.18f + 0.22f * bodyEnv)
                         + (0.34f * modes[5].y1 + 0.24f * modes[6].y1 + 0.16f * modes[7].y1) * ping * (0.12f + 0.28f * bodyEnv)
                         + (0.4f + 0.34f * body) * sums.all
                         + (0.16f * sums.high + 0.24f * lp2 + cD) * shimmerEnv * (0.18f + 0.42f * wash)
                         + 0.018f * lp3 * sizzleEnv);

    const float out = metal::finishSample (mix, outputGain, firstBlocker, secondBlocker);

    float remaining = 0.0f;
    // Decay after the output, so the first sample after a strike uses the full raised levels.
    for (auto& e : envelopes)
    {
        e.level = metal::flush12 (e.level * e.decay);
        remaining += e.level;
    }
    noise.flush();

    // Stops once envelope levels plus the bank's remaining energy fall below 1e-7; noise, cluster
    // phases and blockers keep their state.
    if (remaining + sums.total < 1.0e-7f)
    {
        active = false;
        for (auto& e : envelopes)
            e.level = 0.0f;
        for (auto& m : modes)
            m.y1 = m.y2 = 0.0f;
    }
    return out;
}

} // namespace brevanto::zentradrums
