// Per-voice modulation: an LFO or an attack-decay envelope per voice offsets
// one patch word, once per render slice, on the audio thread.

#include "BrevantoModulation.h"


#include <algorithm>
#include <cmath>

namespace brevanto::zentradrums
{

namespace
{
    // Rates an LFO may take, in Hz; lfoTargetRate limits every target to this range.
    constexpr double kTwoPi = 6.283185307179586476925286766559;
    constexpr float kMinLfoRate = 0.01f;
    constexpr float kMaxLfoRate = 40.0f;
    // Fraction of the remaining distance to the target rate and depth covered per slice; e.g. rate
    // 1 Hz heading for 2 Hz becomes 1.2, then 1.36.
    constexpr float kGlide = 0.2f;
    // Depths whose magnitude is at or below this count as off.
    constexpr float kDepthFloor = 0.000001f;

    // Per algorithm and destination 1..5: the word for slot 1, the word for
    // slots 2 and 3, and the scale. -1: no such destination.
    struct TargetCell
    {
        int wordSlot1;
        int wordSlots23;
        float scale;
    };

    constexpr TargetCell kNone { -1, -1, 0.0f };

    // Indexed [algorithm][destination - 1], since destination 1 (pitch) is column 0.
    constexpr TargetCell kTargets[kNumDrumAlgorithms][5] = {
        // Pitch/Tune      Decay             Tone/Color          Punch/Snappy        Expert/Texture
        { { 0, 0, 0.72f }, { 1, 1, 0.85f }, { 0, 0, 0.74f }, { 1, 1, 0.78f }, kNone },               // 0 Classic 808
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 1, 0.74f }, { 1, 2, 0.78f }, kNone },               // 1 Classic Expert
        { { 0, 0, 0.72f }, { 1, 1, 0.85f }, { 0, 0, 0.74f }, { 1, 1, 0.78f }, kNone },               // 2 Digital
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 1, 0.74f }, { 1, 2, 0.78f }, kNone },               // 3 Digital Expert
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 1, 0.74f }, { 1, 2, 0.78f }, kNone },               // 4 Analog
        { { 0, 0, 0.72f }, { 5, 5, 0.85f }, { 3, 3, 0.74f }, { 1, 2, 0.78f }, { 4, 4, 0.76f } },     // 5 Analog Expert
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 2, 0.74f }, { 1, 2, 0.78f }, kNone },               // 6 Digital+
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 2, 0.74f }, { 1, 2, 0.78f }, { 5, 5, 0.88f } },     // 7 Digital+ Expert
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 2, 0.82f }, { 1, 1, 0.78f }, kNone },               // 8 Toms
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 2, 0.84f }, { 1, 1, 0.88f }, { 4, 4, 0.92f } },     // 9 Wood Conga/Tom
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 2, 0.84f }, { 1, 1, 0.88f }, { 4, 4, 0.92f } },     // 10 Wood Rimshot
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 2, 0.84f }, { 1, 1, 0.88f }, { 4, 4, 0.92f } },     // 11 Wood Clave
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 2, 0.82f }, { 1, 1, 0.84f }, { 4, 4, 0.90f } },     // 12 Clap
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 2, 0.86f }, { 1, 1, 0.88f }, { 4, 4, 0.92f } },     // 13 Ride
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 2, 0.84f }, { 1, 1, 0.86f }, { 4, 4, 0.90f } },     // 14 Cowbell
        { { 0, 0, 0.72f }, { 3, 3, 0.85f }, { 2, 2, 0.86f }, { 1, 1, 0.88f }, { 4, 4, 0.92f } },     // 15 Cymbal
    };

    // Length of a step over a ramp: ceil(r) samples, at least 1, at most
    // what is left of the slice (a NaN or huge r takes the rest).
    int stepLength (float r, int samplesLeft) noexcept
    {
        // E.g. r = 2.3 gives 3 samples, r = 0 gives 1, and with 2 samples left r = 7 gives 2.
        const float c = std::ceil (r);
        const int n = (c < static_cast<float> (samplesLeft)) ? static_cast<int> (c) : samplesLeft;
        return std::max (1, n);
    }
} // namespace

BrevantoModTarget modulationTargetFor (DrumAlgorithm algorithm, int slot, int destination) noexcept
{
    const auto a = static_cast<int> (algorithm);
    if (a < 0 || a >= kNumDrumAlgorithms || slot < 0 || slot > 2
        || destination < modDestinationPitch || destination > modDestinationTexture)
        return {};

    // E.g. algorithm 1, destination 3 (tone) reads { 2, 1, 0.74 }: slot 0 gets word 2, slots 1 and
    // 2 get word 1, both with scale 0.74.
    const auto& cell = kTargets[a][destination - 1];
    if (cell.wordSlot1 < 0)
        return {};
    return { slot == 0 ? cell.wordSlot1 : cell.wordSlots23, cell.scale };
}

std::uint16_t modulatedWord (std::uint16_t word, float scale, float x) noexcept
{
    // E.g. word 32768 (about 0.5), scale 0.72 and x = 1 gives about 1.22, limited to 65535; x = -1
    // gives a negative u, so 0.
    float u = static_cast<float> (word) / 65535.0f + scale * x;
    if (! std::isfinite (u) || u < 0.0f)
        u = 0.0f;
    else if (u > 1.0f)
        u = 1.0f;
    return static_cast<std::uint16_t> (std::lroundf (u * 65535.0f));
}

float lfoTargetRate (const BrevantoLfoSettings& settings, double bpm) noexcept
{
    double target;
    if (settings.sync >= 0.5f)
    {
        double beats;
        switch (settings.division)
        {
            case 0: beats = 4.0; break;
            case 1: beats = 2.0; break;
            case 2: beats = 1.0; break;
            case 3: beats = 0.5; break;
            case 4: beats = 0.25; break;
            default: beats = 0.125; break;
        }
        // E.g. 120 bpm with division 2 (one beat) gives 2 Hz, division 0 (four beats) 0.5 Hz; any
        // division outside 0..4 counts as 0.125 beats.
        target = (bpm / 60.0) / beats;
    }
    else
    {
        // A non-finite free rate falls back to 1 Hz.
        target = std::isfinite (settings.rate) ? static_cast<double> (settings.rate) : 1.0;
    }

    // A NaN tempo lands on the lower limit rather than in the state.
    if (! (target >= static_cast<double> (kMinLfoRate)))
        return kMinLfoRate;
    if (target > static_cast<double> (kMaxLfoRate))
        return kMaxLfoRate;
    return static_cast<float> (target);
}

float lfoShapeValue (int shape, double phase, float heldValue) noexcept
{
    const double p = phase;
    switch (shape)
    {
        // Triangle runs -1 at phase 0, +1 at 0.5, -1 at 1; sine and any unknown shape start at 0.
        case lfoShapeTriangle: return static_cast<float> (1.0 - 4.0 * std::abs (p - 0.5));
        case lfoShapeSawUp:    return static_cast<float> (2.0 * p - 1.0);
        case lfoShapeSawDown:  return static_cast<float> (1.0 - 2.0 * p);
        case lfoShapeSquare:   return p < 0.5 ? 1.0f : -1.0f;
        case lfoShapeRandom:   return heldValue;
        default:               return static_cast<float> (std::sin (kTwoPi * p));
    }
}

void drawLfoHeldValue (BrevantoVoiceLfo& lfo) noexcept
{
    // Xorshift step (shifts 13, 17, 5) on the stored state, so each voice's sequence depends only
    // on its own seed.
    std::uint32_t s = lfo.randomState;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    lfo.randomState = s;
    // The low 24 bits map 0 to -1 and 0xFFFFFF to +1.
    lfo.heldValue = static_cast<float> (s & 0xFFFFFFu) / 16777215.0f * 2.0f - 1.0f;
}

bool runLfoSlice (BrevantoVoiceLfo& lfo, const BrevantoLfoSettings& settings,
                  double bpm, int numSamples, float& x) noexcept
{
    // Zeroed first so every false return leaves x at 0.
    x = 0.0f;

    float targetDepth = settings.depth;
    // The negated comparison also treats a NaN enable as off; destinations above 5 pass here and
    // are dropped later by modulationTargetFor.
    if (! std::isfinite (targetDepth) || ! (settings.enable >= 0.5f)
        || settings.destination < modDestinationPitch || std::abs (targetDepth) <= kDepthFloor)
    {
        lfo.active = false;
        return false;
    }
    targetDepth = std::clamp (targetDepth, -1.0f, 1.0f);

    const float targetRate = lfoTargetRate (settings, bpm);

    // Coming back from off, rate and depth jump to their targets instead of gliding from stale
    // values.
    if (! lfo.active)
    {
        lfo.rate = targetRate;
        lfo.depth = targetDepth;
        lfo.active = true;
    }
    else
    {
        lfo.rate += (targetRate - lfo.rate) * kGlide;
        lfo.depth += (targetDepth - lfo.depth) * kGlide;
    }

    const double p = lfo.phase;
    // The value uses the phase at the start of the slice, before this slice's advance.
    const float s = lfoShapeValue (settings.shape, p, lfo.heldValue);

    const float depth = std::isfinite (lfo.depth) ? std::clamp (lfo.depth, -1.0f, 1.0f) : 0.0f;
    x = s * depth;

    // The state is only ever written by this file and prepareToPlay; a rate
    // that is not above 0 or a phase that went non-finite is still kept from
    // spreading.
    const double sampleRate = (lfo.sampleRate > 0.0 && std::isfinite (lfo.sampleRate)) ? lfo.sampleRate : 48000.0;
    // Unwrapped phase after the slice; e.g. 512 samples at 2 Hz and 48000 Hz adds about 0.021.
    const double h = static_cast<double> (std::max (0, numSamples)) * static_cast<double> (lfo.rate) / sampleRate + p;
    if (std::isfinite (h))
    {
        lfo.phase = h - std::floor (h);
        // A new held value is drawn when the phase wraps or moves backwards, at most once per
        // slice, so the random shape holds for a whole cycle.
        if (h >= 1.0 || h < p)
            drawLfoHeldValue (lfo);
    }
    else
    {
        // A non-finite phase restarts the cycle at 0.
        lfo.phase = 0.0;
    }

    if (! std::isfinite (x))
        x = 0.0f;
    return true;
}

bool runEnvelopeSlice (BrevantoVoiceEnvelope& envelope, const BrevantoEnvelopeSettings& settings,
                       int numSamples, float& x) noexcept
{
    x = 0.0f;

    const auto resetEnvelope = [&envelope]
    {
        envelope.level = 0.0f;
        envelope.stage = 0;
    };

    // A non-finite depth gives no value; the envelope returns to idle only when the destination is
    // also off.
    float depth = settings.depth;
    if (! std::isfinite (depth))
    {
        if (settings.destination < modDestinationPitch)
            resetEnvelope();
        return false;
    }
    depth = std::clamp (depth, -1.0f, 1.0f);
    if (settings.destination < modDestinationPitch)
    {
        resetEnvelope();
        return false;
    }
    // A depth this small returns before the stage loop, so level and stage hold where they are
    // until the depth grows.
    if (std::abs (depth) <= kDepthFloor)
        return false;

    const float attack = settings.attackMs;
    const float decay = settings.decayMs;
    // The negated comparison sends NaN, zero and negative attack times to an instant attack.
    const bool instantAttack = ! std::isfinite (attack) || ! (attack > 0.0f);

    // A voice in attack with no attack time gives full depth in this very slice.
    if (envelope.stage == 1 && instantAttack)
    {
        envelope.level = 1.0f;
        envelope.stage = 2;
    }

    const float level = envelope.level;
    x = depth * (std::isfinite (level) ? std::clamp (level, 0.0f, 1.0f) : 0.0f);

    // With no samples the value is still given but the level does not move.
    if (numSamples <= 0)
        return true;

    // Any finite positive host rate may arrive here; keep the conversion to
    // float within range.
    const double hostRate = std::isfinite (envelope.sampleRate) && envelope.sampleRate > 0.0 ? envelope.sampleRate : 48000.0;
    const auto rate = static_cast<float> (std::min (hostRate, 1.0e30));
    // E.g. 10 ms at 48000 Hz is 480 samples; decays under 1 ms count as 1 ms, and a non-finite
    // decay takes 0.25 s (12000 samples).
    const float attackSamples = instantAttack ? 1.0f : std::max (attack * 0.001f * rate, 1.0f);
    const float decaySamples = std::isfinite (decay) ? std::max (std::max (decay, 1.0f) * 0.001f * rate, 1.0f)
                                                     : std::max (0.25f * rate, 1.0f);

    int samplesLeft = numSamples;
    // Several stages can run in one slice; each pass uses at least one sample, except the
    // instant-attack pass, which only moves to decay.
    while (envelope.stage != 0)
    {
        if (envelope.stage == 1)
        {
            if (instantAttack)
            {
                envelope.level = 1.0f;
                envelope.stage = 2;
                continue;
            }

            // r is the samples still needed to reach 1; e.g. level 0.5 with 480 attack samples
            // gives 240, so a 512-sample slice reaches the peak and spends the other 272 in decay.
            const float lv = envelope.level;
            float r;
            if (! std::isfinite (lv) || lv < 0.0f)
                r = attackSamples;
            else if (lv > 1.0f)
                r = 0.0f;
            else
                r = (1.0f - lv) * attackSamples;

            const int n = stepLength (r, samplesLeft);
            envelope.level += static_cast<float> (n) / attackSamples;
            samplesLeft -= n;

            if (! std::isfinite (envelope.level) || envelope.level < 0.0f)
            {
                envelope.level = 0.0f;
            }
            else if (envelope.level >= 1.0f)
            {
                envelope.level = 1.0f;
                envelope.stage = 2;
            }
        }
        else if (envelope.stage == 2)
        {
            // r is the samples still needed to reach 0; a negative or NaN level gives r = 0, so
            // one sample pushes it to idle.
            const float lv = envelope.level;
            float r;
            if (! std::isfinite (lv) || lv < 0.0f)
                r = 0.0f;
            else if (lv > 1.0f)
                r = decaySamples;
            else
                r = lv * decaySamples;

            const int n = stepLength (r, samplesLeft);
            envelope.level -= static_cast<float> (n) / decaySamples;
            samplesLeft -= n;

            if (! std::isfinite (envelope.level) || envelope.level <= 0.0f)
                resetEnvelope();
            else if (envelope.level > 1.0f)
                envelope.level = 1.0f;
        }
        else
        {
            // A stage this code never sets: back to idle.
            resetEnvelope();
        }

        // The slice is used up; otherwise the loop goes on into the next stage or stops at idle.
        if (samplesLeft <= 0)
            break;
    }

    return true;
}

} // namespace brevanto::zentradrums
