/*
 * Tunes the eight-mode resonator banks and the six-oscillator clusters of the metallic voices from
 * their tone values, and weights a strike across a bank. configureModalBank gives each mode its
 * frequency, pole radius, feedback coefficient, gain and injection share; configureCluster gives
 * each oscillator a per-sample phase increment and an amplitude. Both write only the arrays passed
 * in, never resonator states or phases, so a voice can call them again at every strike.
 */
#include "MetalDsp.h"

#include <algorithm>

namespace brevanto::zentradrums::metal
{

namespace
{
// Bell emphasis of each mode in its gain.
constexpr float kGainBellWeights[8] = { 0.36f, 0.92f, 0.36f, 0.92f, 0.22f, 0.22f, 0.22f, 0.22f };
// Per oscillator: share of the pitch variation, and of the ping depth in the amplitude.
constexpr float kClusterSpreads[6] = { 0.18f, 0.26f, 0.34f, 0.42f, 0.5f, 0.58f };
constexpr float kClusterPingShares[6] = { 0.35f, 0.55f, 0.75f, 0.95f, 1.15f, 1.35f };
} // namespace

void configureModalBank (const ModalBankShape& shape, const ModalBankSettings& s,
                         MetalMode (&modes)[8], float (&injection)[8]) noexcept
{
    // a lets the frequency argument deepen the ping lift of the upper modes.
    const float a = ramp (0.62f, s.f);
    const float bodyShift = 1.0f - 0.34f * s.brightness + 0.18f * s.body;
    // Gain across the bank is the line bodyShift + spectralTilt o, from mode 0 (o = 0) to mode 7
    // (o = 1).
    const float spectralTilt = 0.78f * s.brightness + 0.56f + 0.48f * s.wash + 0.38f * s.ping - bodyShift;
    const float spread = shape.spreadBase + shape.spreadFromB * s.b + shape.spreadFromBrightness * s.brightness
                         + shape.spreadFromPing * s.ping;
    const float injectionScale = 0.018f + 0.01f * s.excitation;

    for (int i = 0; i < 8; ++i)
    {
        const float fi = static_cast<float> (i);
        const float o = fi / 7.0f;
        const float h = s.ping * ramp (0.45f, o);

        // Spread scales each ratio's distance from 1; the pitch variation detunes higher modes
        // more, by 0.35..1.12 of it.
        float hz = (1.0f + (shape.liftBase + shape.liftSlope * o) * h * (shape.liftFloor + shape.liftFromPitch * a))
                   * (1.0f + (shape.ratios[i] - 1.0f) * spread) * s.baseFrequency
                   * (1.0f + (0.35f + 0.11f * fi) * s.pitchVariation);
        hz = dsp::clampf (hz, 80.0f, 18500.0f);

        const float gain = (bodyShift + spectralTilt * o) * kBaseGains[i]
                           * (1.0f + s.bell * kGainBellWeights[i] + (shape.gainLiftBase + shape.gainLiftSlope * o) * h)
                           * (1.0f + s.wash * (0.2f + 0.95f * o));

        const float seconds = (1.0f + (0.7f - 0.06f * fi) * s.decayVariation)
                              * (1.0f + (kDecayScale[i] - 1.0f) * (0.72f + 0.2f * s.brightness)) * s.modeDecayTime
                              * (1.0f - shape.decayShortening * std::min (h, 1.0f));
        // The two fixed exponents equal 7.130899 / (seconds * 48000) at 4 ms and 8 s, so this
        // holds the time to 4 ms..8 s; a NaN time takes the 4 ms radius.
        const float r = modeRadius (seconds, 7.130899f, 0.004f, 8.0f, 0.037140097f, 1.857005e-5f);

        auto& m = modes[i];
        m.frequency = hz;
        m.radius = r;
        m.radiusSquared = r * r;
        m.a1 = resonatorA1 (r, hz);
        m.gain = dsp::clampf (gain, 0.0f, 1.5f);
        // Uses the gain before its clamp, then holds the share to 0.002..0.045.
        injection[i] = dsp::clampf (injectionScale * gain, 0.002f, 0.045f);
    }
}

void configureCluster (const ClusterShape& shape, float b, float ping, float brightness, float wash,
                       float baseFrequency, float pitchVariation,
                       float (&increments)[6], float (&amplitudes)[6]) noexcept
{
    const float centre = (shape.centreBase + shape.centreFromB * b + shape.centreFromPing * ping) * baseFrequency;
    const float m = shape.pingDepth * ping;
    const float e = shape.levelBase + shape.levelFromBrightness * brightness + shape.levelFromWash * wash;
    for (int k = 0; k < 6; ++k)
    {
        const float hz = shape.ratios[k] * centre * (1.0f + kClusterSpreads[k] * pitchVariation);
        // Hz held to 120..19000, divided by 48000 to a phase step per sample.
        increments[k] = dsp::clampf (hz, 120.0f, 19000.0f) / kRate;
        amplitudes[k] = (kClusterPingShares[k] * m + e) * shape.levels[k];
    }
}

float strikeTiltWeight (float o, float tiltVariation) noexcept
{
    const float tilt = dsp::clampf (tiltVariation, -0.4f, 0.4f);
    // Peaks where o equals the tilt: with tilt 0, mode 0 gets 1.02 and mode 7 gets 0.42.
    return dsp::clampf (0.72f + 0.3f * std::cos (dsp::kPi * (o - tilt)), 0.25f, 1.15f);
}

} // namespace brevanto::zentradrums::metal
