/*
 * Synthesizes a ride cymbal one sample at a time from six stored arguments. configure turns the
 * arguments into macro values (brightness, ping, bell, wash, body, excitation, air). From these it
 * derives every decay multiplier, filter coefficient, path weight and gain, and then hands the
 * result to configureModes and configureCluster, which fill the eight modes and the six pulse
 * oscillators through the metal helpers. trigger draws five random variations, re-runs those two
 * steps and raises the ten envelopes and the mode states. process mixes filtered noise, the
 * cross-modulated cluster, four smoothers and the modal bank, decays the envelopes and goes
 * inactive once envelopes and modes together fall below 1e-7.
 */
#include "RideCymbalVoice.h"

#include <algorithm>
#include <cmath>

namespace brevanto::zentradrums
{

using metal::ramp;
using metal::tri;

namespace
{
// Frequency ratios and levels of the six pulse oscillators, handed to metal::configureCluster,
// which turns them into clusterIncrements and clusterAmplitudes.
constexpr float kClusterRatios[6] = { 2.071f, 2.743f, 3.628f, 4.919f, 6.621f, 9.067f };
constexpr float kClusterLevels[6] = { 0.18f, 0.166f, 0.152f, 0.138f, 0.124f, 0.11f };
// Added to pulseWidth per oscillator, symmetric around 0, so the six widths spread 0.08 wide
// around the shared width before the 0.2..0.78 clamp.
constexpr float kWidthOffsets[6] = { -0.04f, -0.024f, -0.008f, 0.008f, 0.024f, 0.04f };
// Depth of the modulation each oscillator takes from the next one.
constexpr float kCrossModulation[5] = { 0.55f, 0.63f, 0.71f, 0.79f, 0.87f };

// Maps a phase in 0..1 to a rising ramp in -1..1: phase 0 gives -1, 0.5 gives 0.
inline float saw (float phase) noexcept
{
    return 2.0f * phase - 1.0f;
}
} // namespace

BrevantoRideCymbalVoice::BrevantoRideCymbalVoice() noexcept
{
    configure (arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
}

void BrevantoRideCymbalVoice::configure (float f, float b, float t, float d, float x, float y) noexcept
{
    // The limited values are kept in arguments, where configureModes, configureCluster, trigger
    // and reset read them back.
    dsp::clampArguments (arguments, f, b, t, d, x, y);

    // With f = 0.5, p = 0.5^1.18 ≈ 0.44; with t = 0.5, brightness = 0.5^0.72 ≈ 0.61.
    const float p = std::pow (f, 1.18f);
    brightness = std::pow (t, 0.72f);
    const float sF = ramp (0.62f, f);
    ping = ramp (0.66f, b) * (0.36f + 0.64f * brightness) * (0.7f + 0.3f * sF);
    baseFrequency = 250.0f + 660.0f * p + (0.3f + 0.7f * brightness) * 520.0f * sF * (0.48f + 0.52f * ramp (0.6f, b));

    // q is a bell bump around b = 0.52: it is positive only for b between about 0.21 and 0.83, and
    // up to b = 0.68 (where D ≤ 1) a smoothstep of D lowers it further. For b = 0.5: q = 0.936, D
    // = 0.64, smoothstep ≈ 0.70, factor ≈ 0.78, so q ≈ 0.73.
    float q = 1.0f - 3.2f * std::fabs (b - 0.52f);
    if (q > 0.0f)
    {
        const float D = 2.0f * (b - 0.18f);
        if (D <= 1.0f)
            q *= 0.25f + 0.75f * D * D * (3.0f - 2.0f * D);
    }
    if (q <= 0.0f)
        q = 0.0f;
    // bell is at least 0.54 × ping, so a strong ping still gives some bell outside the q bump.
    bell = std::max (0.54f * ping, q);

    // wash is a smoothstep of b from 0.3 (0) to 0.72 (1), then lowered by the ramp at high b; b =
    // 0.5 gives r ≈ 0.48 and w ≈ 0.46 before that reduction.
    const float r = (b - 0.3f) / 0.42f;
    const float w = r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r * r * (3.0f - 2.0f * r));
    wash = dsp::clampf (w * (1.0f - 0.48f * ramp (0.76f, b)), 0.0f, 1.0f);

    // body shrinks as bell, wash and ping grow, but the clamp keeps it at 0.18 or more.
    body = dsp::clampf (1.0f - 0.42f * bell - 0.38f * wash - 0.24f * ping, 0.18f, 1.0f);
    excitation = std::min (1.0f, 0.28f + 0.55f * x + 0.2f * wash);
    air = dsp::clampf (0.16f + 0.78f * y + 0.32f * brightness + 0.18f * wash + 0.16f * ping, 0.0f, 1.42f);
    outputDrive = 1.02f + 2.15f * x + 0.46f * bell + 0.22f * ping;

    // Times in seconds that grow with powers of d; modeDecayTime goes to configureModes,
    // sizzleTime to the sizzle envelope below.
    modeDecayTime = (0.92f + 0.3f * y + 0.18f * wash) * (0.26f + 2.25f * std::pow (d, 1.65f));
    sizzleTime = (0.72f + 0.5f * y + 0.44f * wash) * (0.18f + 2.95f * std::pow (d, 1.45f));

    // Each envelope's per-sample multiplier comes from a time in seconds; only the strike time
    // does not depend on d, just on brightness and bell.
    envelopes[StrikeEnvelope].decay = decayCoefficient (0.0038f + 0.02f * (1.0f - brightness) + 0.005f * bell);
    envelopes[BodyEnvelope].decay = decayCoefficient (0.035f + 0.185f * d + 0.055f * bell + 0.025f * ping);
    envelopes[SizzleEnvelope].decay = decayCoefficient (sizzleTime);
    envelopes[AirEnvelope].decay = decayCoefficient (0.07f + 1.6f * std::pow (d, 1.38f) + 0.36f * y);
    envelopes[ShimmerEnvelope].decay = decayCoefficient (0.12f + 1.95f * std::pow (d, 1.45f) + 0.65f * wash);
    envelopes[LowEnvelope].decay = decayCoefficient ((0.34f + 2.85f * std::pow (d, 1.55f)) * (0.92f + 0.2f * body + 0.18f * y));
    envelopes[BandEnvelope].decay = decayCoefficient (0.135f + 1.35f * std::pow (d, 1.34f) + 0.16f * bell + 0.12f * wash);
    envelopes[HighEnvelope].decay = decayCoefficient (0.052f + 0.82f * std::pow (d, 1.3f) + 0.26f * wash + 0.18f * y);
    envelopes[BellEnvelope].decay = decayCoefficient (0.03f + 0.36f * d + 0.15f * ping);
    envelopes[CouplingEnvelope].decay = decayCoefficient (0.08f + 0.72f * d + 0.3f * wash);

    noise.coefficient1 = onePoleCoefficient (8200.0f - 4600.0f * brightness - 700.0f * ping);
    noise.coefficient2 = onePoleCoefficient (11200.0f - 5000.0f * brightness - 500.0f * ping);
    noise.coefficient3 = onePoleCoefficient (420.0f + 1380.0f * (1.0f - brightness));

    // Cutoffs of the four smoothers in process, where diffA is the difference of smoothers 1 and
    // 0, and diffB and diffC are what e keeps above smoothers 2 and 3.
    smootherCoefficients[0] = onePoleCoefficient (470.0f + 850.0f * p + 250.0f * (1.0f - brightness));
    smootherCoefficients[1] = onePoleCoefficient (1700.0f + 3900.0f * brightness + 900.0f * sF);
    smootherCoefficients[2] = onePoleCoefficient (7600.0f - 3800.0f * brightness - 900.0f * ping);
    smootherCoefficients[3] = onePoleCoefficient (12500.0f - 5300.0f * brightness - 600.0f * ping);

    // Weights of the low, band, high, shimmer, bell and sizzle paths of the mix, each held to its
    // own range; wBand peaks at t = 0.54.
    wLow = dsp::clampf (0.18f + 0.52f * (1.0f - brightness) + 0.12f * body - 0.18f * ping, 0.05f, 0.88f);
    wBand = std::min (0.88f, 0.36f + 0.3f * (1.0f - 1.55f * std::fabs (t - 0.54f)) + 0.18f * body + 0.12f * bell);
    wHigh = dsp::clampf (0.1f + 0.72f * brightness + 0.22f * wash + 0.34f * ping, 0.08f, 1.25f);
    wShimmer = dsp::clampf (0.36f + 0.58f * brightness + 0.28f * ping + 0.18f * x, 0.18f, 1.25f);
    wBell = dsp::clampf (0.16f + 0.34f * bell + 0.36f * ping + 0.22f * sF, 0.1f, 0.92f);
    wSizzle = std::min (0.86f, 0.12f + 0.44f * wash + 0.18f * y + 0.14f * excitation);

    // coupling and pulseWidth read variations, but trigger changes variations without running
    // configure, so a strike's random coupling and tilt reach these two only at the next
    // configure.
    coupling = dsp::clampf ((0.0018f + 0.0105f * wash + 0.0075f * ping + 0.004f * brightness + 0.0024f * x)
                                * (1.0f + variations.coupling),
                            0.0f, 0.022f);
    pulseWidth = dsp::clampf (0.48f - 0.1f * brightness + 0.08f * b + 0.025f * variations.tilt, 0.3f, 0.66f);
    crossModulationDepth = dsp::clampf (0.02f + 0.085f * brightness + 0.05f * x + 0.035f * ping, 0.015f, 0.18f);

    outputGain = 0.2f + 0.11f * (1.0f - wash) + 0.055f * bell + 0.02f * ping;

    // Both read the macros set above, so they run last.
    configureModes();
    configureCluster();
}

void BrevantoRideCymbalVoice::configureModes() noexcept
{
    static constexpr float kRatios[8] = { 1.0f, 1.347f, 1.823f, 2.477f, 3.241f, 4.382f, 5.984f, 8.113f };
    static constexpr metal::ModalBankShape kShape {
        kRatios,
        0.22f, 0.38f,               // pitch lift of the upper modes with ping
        0.52f, 0.48f,
        0.91f, 0.2f, 0.08f, 0.14f,  // ratio spread
        0.46f, 1.34f,               // gain lift with ping
        0.32f                       // decay shortening with ping
    };
    // metal::configureModalBank writes modes and modeInjection from the shape, the first two
    // arguments, the macros, base frequency, mode decay time and the strike's pitch and decay
    // variations.
    const metal::ModalBankSettings settings { arguments[0], arguments[1], brightness, body, bell, ping, wash, excitation,
                                              baseFrequency, modeDecayTime, variations.pitch, variations.decay };
    metal::configureModalBank (kShape, settings, modes, modeInjection);
}

void BrevantoRideCymbalVoice::configureCluster() noexcept
{
    static constexpr metal::ClusterShape kShape { kClusterRatios, kClusterLevels, 0.8f, 0.26f, 0.18f, 0.46f, 0.54f, 0.78f, 0.34f };
    metal::configureCluster (kShape, arguments[1], ping, brightness, wash, baseFrequency, variations.pitch,
                             clusterIncrements, clusterAmplitudes);
}

float BrevantoRideCymbalVoice::getOscillatorPulseWidth (int k) const noexcept
{
    // Same width formula as in process; k outside 0..5 is clamped to a valid index first.
    return dsp::clampf (pulseWidth + kWidthOffsets[metal::clampIndex (k, 6)], 0.2f, 0.78f);
}

void BrevantoRideCymbalVoice::reset() noexcept
{
    active = false;
    for (auto& e : envelopes)
        e.level = 0.0f;
    for (auto& m : modes)
        m.y1 = m.y2 = 0.0f;
    for (auto& p : clusterPhases)
        p = 0.0f;
    noise.clear();
    for (auto& s : smootherStates)
        s = 0.0f;
    firstBlocker.clear();
    secondBlocker.clear();
    // Variations return to zero before configure, so coupling and pulseWidth are derived as for an
    // unvaried strike.
    variations = Variations {};
    configure (arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
}

void BrevantoRideCymbalVoice::trigger() noexcept
{
    // Five draws in a fixed order, so a given random state always yields the same variations.
    const float r1 = metal::nextBipolar (randomState);
    const float r2 = metal::nextBipolar (randomState);
    const float r3 = metal::nextBipolar (randomState);
    const float r4 = metal::nextBipolar (randomState);
    const float r5 = metal::nextBipolar (randomState);
    variations.pitch = 0.01f * r1;
    variations.decay = 0.075f * r2;
    variations.brightness = 0.12f * r3;
    // The tilt spread widens with the second argument, from 0.1 to 0.3 times the draw.
    variations.tilt = (0.1f + 0.2f * arguments[1]) * r4;
    variations.coupling = 0.16f * r5;

    // Retunes modes and cluster with the new pitch and decay variations; every other derived value
    // stays as configure left it.
    configureModes();
    configureCluster();
    active = true;

    // k scales only the strike envelope; with brightness ≈ 0.61 and no variation it is 0.7 + 0.45
    // × 0.61 ≈ 0.97.
    const float k = dsp::clampf (0.7f + 0.45f * brightness + variations.brightness, 0.35f, 1.45f);
    metal::raiseTo (envelopes[StrikeEnvelope].level, (1.05f + 0.34f * bell) * k);
    metal::raiseTo (envelopes[BodyEnvelope].level, 0.62f + 0.48f * bell + 0.18f * body + 0.2f * ping);
    metal::raiseTo (envelopes[SizzleEnvelope].level, 0.24f + 0.62f * wash + 0.32f * excitation);
    metal::raiseTo (envelopes[LowEnvelope].level, 0.3f + 0.48f * body + 0.18f * (1.0f - brightness));
    metal::raiseTo (envelopes[AirEnvelope].level, 0.2f + 0.54f * air + 0.28f * brightness);
    metal::raiseTo (envelopes[ShimmerEnvelope].level, 0.18f + 0.78f * wash);
    metal::raiseTo (envelopes[BandEnvelope].level, 0.38f + 0.34f * body + 0.22f * bell);
    metal::raiseTo (envelopes[HighEnvelope].level, 0.2f + 0.56f * brightness + 0.34f * wash + 0.3f * ping);
    metal::raiseTo (envelopes[BellEnvelope].level, 0.12f + 0.52f * bell + 0.64f * ping);
    metal::raiseTo (envelopes[CouplingEnvelope].level, 0.2f + 0.52f * wash + 0.44f * ping);

    // Mode i gets a position o = i/7 from 0 to 1. Ping and wash push more into upper modes, bell
    // follows kStrikeBellWeights, and 0.03 + 0.038 × body gives every mode a share, all scaled by
    // the tilt weight c.
    for (int i = 0; i < 8; ++i)
    {
        const float o = static_cast<float> (i) / 7.0f;
        const float c = metal::strikeTiltWeight (o, variations.tilt);
        const float amount = ((0.24f + 0.92f * o) * ramp (0.42f, o) * ping + metal::kStrikeBellWeights[i] * bell + 0.03f
                              + 0.038f * body + (0.12f + 0.62f * o) * wash)
                             * c;
        metal::strikeMode (modes[i].y1, amount, 4.0f);
    }
}

void BrevantoRideCymbalVoice::coupleModes() noexcept
{
    const float j = envelopes[CouplingEnvelope].level;
    // Written with negations so that a NaN envelope or coupling also skips the exchange.
    if (! (j >= 1.0e-7f) || ! (coupling > 0.0f))
        return;

    // An envelope of 1 and a coupling of 0.01 give c = 0.01; c never exceeds 0.02.
    const float c = std::min (j * coupling, 0.02f);
    const float forward2 = 0.62f + 0.1f * brightness;
    // Walks the seven neighbouring pairs from the bottom up; mode i+1 is changed as the upper of
    // one pair and then, already changed, used as the lower of the next.
    for (int i = 0; i < 7; ++i)
    {
        const float o = static_cast<float> (i) / 7.0f;
        auto& lower = modes[i];
        auto& upper = modes[i + 1];
        // z1 and z2 are shares of the difference between the two modes' states. The lower mode
        // loses all of it, while the upper gains only 0.58..0.96 of z1 and 0.62..0.72 of z2; both
        // are then damped by 0.9993 and limited at 4.
        const float z1 = (lower.y1 - upper.y1) * c * (0.2f + 0.09f * o);
        const float z2 = (lower.y2 - upper.y2) * c * (0.08f + 0.04f * o);

        upper.y1 += (0.58f + 0.2f * brightness + 0.18f * o) * z1;
        upper.y2 += forward2 * z2;
        upper.y1 = metal::limit (upper.y1 * 0.9993f, 4.0f);
        upper.y2 = metal::limit (upper.y2 * 0.9993f, 4.0f);

        lower.y1 -= z1;
        lower.y2 -= z2;
        lower.y1 = metal::limit (lower.y1 * 0.9993f, 4.0f);
        lower.y2 = metal::limit (lower.y2 * 0.9993f, 4.0f);
    }
}

float BrevantoRideCymbalVoice::process() noexcept
{
    // An inactive voice returns silence at once and draws no noise.
    if (! active)
        return 0.0f;

    // One noise value per sample; bright is the filter output, and lowPass2 and lowPass3 are read
    // after noise.process.
    const float n = metal::nextBipolar (randomState);
    const float bright = noise.process (n);
    const float lp2 = noise.lowPass2;
    const float lp3 = noise.lowPass3;

    // Cross-modulated pulse cluster: each of the first five oscillators is
    // bent by the next one's phase (before that one advances); the last by
    // the first one's new phase.
    float v = 0.0f;
    const float depth = crossModulationDepth;
    for (int k = 0; k < 6; ++k)
    {
        float reference;
        float modulation;
        if (k < 5)
        {
            reference = clusterPhases[k + 1];
            modulation = depth * kCrossModulation[k] * tri (reference);
        }
        else
        {
            reference = clusterPhases[0];
            modulation = 0.95f * depth * tri (reference);
        }
        const float phase = dsp::wrapForward (clusterPhases[k] + clusterIncrements[k] * (1.0f + modulation));
        clusterPhases[k] = phase;
        const float width = dsp::clampf (pulseWidth + kWidthOffsets[k], 0.2f, 0.78f);
        const float pulse = phase < width ? 1.0f : -1.0f;
        // The accent follows the reference oscillator: 0.82 while its phase is below 0.5, 0.34
        // otherwise, so each pulse's level is gated by its neighbour.
        const float accent = reference < 0.5f ? 0.82f : 0.34f;
        v += clusterAmplitudes[k] * (0.18f * (tri (phase) - 0.35f * saw (phase)) + pulse * accent);
    }
    v = metal::limit (v, 1.5f);
    // Fixed shares of the limited cluster sum, used by the excitation and mix paths below.
    const float cA = 0.3f * v;
    const float cB = 0.72f * v;
    const float cC = 0.36f * v;
    const float cD = 0.26f * v;
    const float cE = 0.12f * v;

    // All four smoothers follow e, the cluster plus noise, each at its own coefficient.
    const float e = metal::limit (0.18f * bright + cB + 0.1f * lp2, 2.0f);
    for (int j = 0; j < 4; ++j)
        smootherStates[j] += (e - smootherStates[j]) * smootherCoefficients[j];
    const float diffA = smootherStates[1] - smootherStates[0];
    const float diffB = e - smootherStates[2];
    const float diffC = e - smootherStates[3];

    // Levels as of this sample; they decay only after the output is formed, so the first sample
    // after trigger uses the full strike levels.
    const float A = envelopes[StrikeEnvelope].level;
    const float B = envelopes[BodyEnvelope].level;
    const float C = envelopes[SizzleEnvelope].level;
    const float D = envelopes[AirEnvelope].level;
    const float E = envelopes[ShimmerEnvelope].level;
    const float F = envelopes[LowEnvelope].level;
    const float G = envelopes[BandEnvelope].level;
    const float H = envelopes[HighEnvelope].level;
    const float I = envelopes[BellEnvelope].level;

    // X combines the smoother bands, each under its envelope and weight; it feeds both the mode
    // excitation and, through cX, the sizzle path.
    const float X = metal::limit (smootherStates[0] * F * wLow + G * diffA * wBand + wHigh * diffB * H
                                      + (0.08f + 0.18f * air) * diffC * D,
                                  2.0f);
    const float cX = 0.3f * X;

    // ex is what the modal bank receives this sample: a share of X plus noise and cluster gated by
    // the strike and sizzle envelopes.
    const float ex = (0.013f + 0.02f * excitation + 0.012f * wShimmer) * X
                     + (cA + 0.46f * bright + 0.24f * diffB) * A * (0.04f + 0.052f * B)
                     + (cC + 0.44f * lp2 + 0.2f * diffA) * C * (0.004f + 0.011f * excitation);

    // The exchange runs before the bank steps, so this sample's injection meets already coupled
    // modes.
    coupleModes();
    const auto sums = metal::runModalBank (modes, modeInjection, ex);

    // Besides the bank sums, the bell path reads modes 1, 3 and 5 and the ping path modes 5, 6 and
    // 7 directly.
    const float mix = outputDrive
                      * ((0.18f * lp2 + 0.14f * sums.high + 0.3f * diffB + cE) * E * (0.16f + 0.36f * wash + 0.14f * wShimmer)
                         + (0.54f * diffC + 0.46f * bright) * D * (0.025f + 0.095f * air)
                         + (0.08f + wSizzle + 0.12f * excitation) * (0.44f * lp2 + cD + cX) * C
                         + diffB * I * wBell
                         + (modes[1].y1 + 0.62f * modes[3].y1 + 0.32f * modes[5].y1) * bell * (0.16f + 0.22f * B + 0.16f * I)
                         + (0.34f * modes[5].y1 + 0.24f * modes[6].y1 + 0.16f * modes[7].y1) * ping * (0.12f + 0.26f * B + 0.36f * I)
                         + (0.4f + 0.34f * body) * sums.all
                         + (0.01f + 0.016f * wLow) * lp3 * F);

    const float out = metal::finishSample (mix, outputGain, firstBlocker, secondBlocker);

    float remaining = 0.0f;
    for (auto& env : envelopes)
    {
        // Each envelope decays by its multiplier through flush12; the summed levels, with the
        // modal energy, decide whether the voice stops.
        env.level = metal::flush12 (env.level * env.decay);
        remaining += env.level;
    }
    noise.flush();
    for (auto& s : smootherStates)
        s = metal::flush12 (s);

    // When envelopes and modes together drop below 1e-7, the voice goes inactive and envelopes,
    // modes and smoothers are zeroed. Cluster phases, noise filters and blockers keep their state,
    // and this sample's output is still returned.
    if (remaining + sums.total < 1.0e-7f)
    {
        active = false;
        for (auto& env : envelopes)
            env.level = 0.0f;
        for (auto& m : modes)
            m.y1 = m.y2 = 0.0f;
        for (auto& s : smootherStates)
            s = 0.0f;
    }
    return out;
}

} // namespace brevanto::zentradrums
