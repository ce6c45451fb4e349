#pragma once

// Building blocks of the 16-bit fixed-point drum generators: 32-bit wrapping
// integer helpers, the process-wide noise generator, the decaying excitation
// pulse, the state-variable filter and the envelope lookups.
//
// All arithmetic follows 32-bit two's complement rules: sums and products wrap
// modulo 2^32 (computed in unsigned arithmetic, so nothing overflows a signed
// type), and a right shift of a signed value rounds toward minus infinity.

#include "ZentraTables.h"

#include <atomic>
#include <cstdint>

namespace zentra
{

//==============================================================================
// Wrapping integer helpers.

// The signed 32-bit value whose bit pattern is u.
constexpr std::int32_t toInt32 (std::uint32_t u) noexcept
{
    return u <= 0x7FFFFFFFu ? static_cast<std::int32_t> (u)
                            : static_cast<std::int32_t> (u - 0x80000000u) + INT32_MIN;
}

// The low 16 bits of v as a signed value.
constexpr std::int16_t toInt16 (std::int32_t v) noexcept
{
    const auto u = static_cast<std::uint32_t> (static_cast<std::uint32_t> (v) & 0xFFFFu);
    return static_cast<std::int16_t> (u >= 0x8000u ? static_cast<std::int32_t> (u) - 65536
                                                   : static_cast<std::int32_t> (u));
}

// The low 16 bits of v as an unsigned value.
constexpr std::uint16_t toUint16 (std::int32_t v) noexcept
{
    return static_cast<std::uint16_t> (static_cast<std::uint32_t> (v) & 0xFFFFu);
}

constexpr std::int32_t addWrap (std::int32_t a, std::int32_t b) noexcept
{
    return toInt32 (static_cast<std::uint32_t> (a) + static_cast<std::uint32_t> (b));
}

constexpr std::int32_t subWrap (std::int32_t a, std::int32_t b) noexcept
{
    return toInt32 (static_cast<std::uint32_t> (a) - static_cast<std::uint32_t> (b));
}

constexpr std::int32_t mulWrap (std::int32_t a, std::int32_t b) noexcept
{
    return toInt32 (static_cast<std::uint32_t> (a) * static_cast<std::uint32_t> (b));
}

constexpr std::int32_t clampInt (std::int32_t v, std::int32_t lo, std::int32_t hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// a + ((b - a) * t >> 16) with a wrapping signed product.
constexpr std::int32_t lerp16 (std::int32_t a, std::int32_t b, std::int32_t t) noexcept
{
    return addWrap (a, mulWrap (subWrap (b, a), t) >> 16);
}

// a + b, stopping at 0xFFFFFFFF.
constexpr std::uint32_t addSaturating (std::uint32_t a, std::uint32_t b) noexcept
{
    return a > 0xFFFFFFFFu - b ? 0xFFFFFFFFu : a + b;
}

//==============================================================================
// The one noise generator shared by every fixed-point generator of the process:
// a 32-bit linear congruential state in a lock-free atomic word, so voices of
// instances rendering on different threads never race (they only interleave
// the sequence).
class Random
{
public:
    static constexpr std::uint32_t kInitialState = 33u;

    // Stores a new state (the processor seeds it on every preparation).
    static void seed (std::uint32_t newState) noexcept;

    // Advances the state and returns its upper 16 bits as a signed value.
    static std::int16_t next() noexcept;

    static std::uint32_t getState() noexcept;

    // The state that follows s.
    static constexpr std::uint32_t step (std::uint32_t s) noexcept { return s * 1664525u + 1013904223u; }

    // The value next() returns for a new state s.
    static constexpr std::int16_t valueOf (std::uint32_t s) noexcept { return toInt16 (static_cast<std::int32_t> (s >> 16)); }

    // The state count steps after s, in O(log count) steps.
    static std::uint32_t jump (std::uint32_t s, std::uint32_t count) noexcept;

    // Takes the next count values at once, as count calls of next() would:
    // returns the state before them and leaves the state after them.
    static std::uint32_t reserve (std::uint32_t count) noexcept;

private:
    static std::atomic<std::uint32_t> state;
};

//==============================================================================
// Where a generator takes its noise values from.

// The shared generator itself, value by value.
struct SharedNoise
{
    std::int16_t next() noexcept { return Random::next(); }
    void skip (std::uint32_t count) noexcept { Random::reserve (count); }
};

// The shared values that one voice takes within a run of samples reserved at
// once, in which `stride` voices each draw one value per sample in a fixed
// order and this voice is the `rank`-th of them (from 0): its values are
// those it would have drawn had the voices been rendered sample by sample.
class NoiseLane
{
public:
    NoiseLane (std::uint32_t start, std::uint32_t rank, std::uint32_t stride) noexcept;
    // A lane of a run with no values reserved, for a voice that draws none.
    NoiseLane() noexcept : upcoming (0), multiplier (1), increment (0) {}

    std::int16_t next() noexcept
    {
        const auto value = Random::valueOf (upcoming);
        upcoming = upcoming * multiplier + increment;
        return value;
    }

    // Passes over count of this voice's values.
    void skip (std::uint32_t count) noexcept;

private:
    std::uint32_t upcoming;    // the state whose value comes next
    std::uint32_t multiplier;  // one step of the lane: stride steps of the generator
    std::uint32_t increment;
};

//==============================================================================
// An exponentially decaying pulse that fires `delay` samples after a trigger.
struct DecayPulse
{
    std::int32_t delay = 0;
    std::int32_t decay = 0;    // per-sample factor in 1/4096
    std::int32_t counter = 0;  // samples left until the pulse fires, 0 when done
    std::uint32_t state = 0;   // current magnitude
    std::int32_t level = 0;    // pulse height; its sign is the output's sign

    void init (std::int32_t newDelay, std::int32_t newDecay) noexcept
    {
        delay = newDelay;
        decay = newDecay;
        counter = 0;
        state = 0;
        level = 0;
    }

    void trigger (std::int32_t newLevel) noexcept
    {
        level = newLevel;
        counter = addWrap (delay, 1);
    }

    std::int32_t step() noexcept
    {
        state = (state * static_cast<std::uint32_t> (decay)) >> 12;
        if (counter > 0)
        {
            --counter;
            if (counter == 0)
            {
                const auto magnitude = level < 0 ? 0u - static_cast<std::uint32_t> (level)
                                                 : static_cast<std::uint32_t> (level);
                state += magnitude;
            }
        }
        return level < 0 ? toInt32 (0u - state) : toInt32 (state);
    }

    void done() noexcept { counter = 0; }
};

//==============================================================================
enum class SvfMode : int
{
    BandPass = 1,
    HighPass = 2
};

// Fixed-point state-variable filter on 16-bit samples. The pitch is 7.7 fixed
// point (128 units per semitone); the coefficients are derived from the
// lookup tables whenever `dirty` is set.
struct Svf
{
    bool dirty = true;
    std::int16_t frequency = 0;
    std::int16_t resonance = 0;  // 0 wide .. 32767 narrow
    std::int32_t punch = 0;      // 0..255
    std::int32_t f = 0;
    std::int32_t damp = 0;
    std::int32_t lp = 0;
    std::int32_t bp = 0;

    void init (std::int16_t newFrequency, std::int16_t newResonance, std::int32_t newPunch) noexcept
    {
        dirty = true;
        frequency = newFrequency;
        resonance = newResonance;
        punch = newPunch;
        lp = 0;
        bp = 0;
    }

    void updateCoefficients() noexcept
    {
        f = interpolate (lut_svf_cutoff(), frequency);
        damp = interpolate (lut_svf_damp(), resonance);
        dirty = false;
    }

    template <SvfMode mode>
    std::int32_t Process (std::int32_t in) noexcept
    {
        if (dirty)
            updateCoefficients();

        std::int32_t fc = f;
        std::int32_t dc = damp;
        if (punch != 0)
        {
            if (lp > 4096)
            {
                fc = addWrap (fc, mulWrap (punch, lp >> 4) >> 9);
                dc = addWrap (dc, subWrap (lp, 2048) >> 3);
            }
            else
            {
                fc = addWrap (fc, mulWrap (punch, 128) >> 9);
            }
        }

        return stepRarelyLimited<mode> (in, fc, dc, lp, bp);
    }

    // The filter step proper, with the coefficients in effect for it, on the
    // given states: the definition of what Process does once the coefficients
    // are settled, which it does in the form of stepRarelyLimited.
    template <SvfMode mode>
    static std::int32_t step (std::int32_t in, std::int32_t fc, std::int32_t dc, std::int32_t& lp, std::int32_t& bp) noexcept
    {
        lp = clampInt (addWrap (lp, mulWrap (fc, bp) >> 15), -32767, 32767);
        const std::int32_t hp = subWrap (subWrap (in, mulWrap (dc, bp) >> 15), lp);
        bp = clampInt (addWrap (bp, mulWrap (fc, hp) >> 15), -32767, 32767);
        return mode == SvfMode::BandPass ? bp : hp;
    }

    // The step with the same results, faster while the filter seldom
    // reaches its limits (as the drums' filters do): the limits
    // are tested beside the chain of dependent operations that carries the
    // state from step to step and applied on a branch taken only when a state
    // is out of range, where limiting every time puts two compare-and-select
    // pairs on that chain twice per step. The input minus the damping term is
    // formed before the low-pass state arrives, so the high-pass takes one
    // subtraction after it.
    template <SvfMode mode>
    static std::int32_t stepRarelyLimited (std::int32_t in, std::int32_t fc, std::int32_t dc,
                                           std::int32_t& lp, std::int32_t& bp) noexcept
    {
        std::int32_t l = addWrap (lp, mulWrap (fc, bp) >> 15);
        if (__builtin_expect (outOfRange (l), 0))
            l = limited (l);
        std::int32_t undamped = subWrap (in, mulWrap (dc, bp) >> 15);
        keepInRegister (undamped);
        const std::int32_t hp = subWrap (undamped, l);
        std::int32_t b = addWrap (bp, mulWrap (fc, hp) >> 15);
        if (__builtin_expect (outOfRange (b), 0))
            b = limited (b);
        lp = l;
        bp = b;
        return mode == SvfMode::BandPass ? b : hp;
    }

    // Table value at the 7.7 position v (v & 0x7FFF), kept to 16 bits.
    static std::int32_t interpolate (const std::array<std::uint16_t, 257>& table, std::int16_t v) noexcept
    {
        const std::int32_t position = static_cast<std::int32_t> (v) & 0x7FFF;
        const std::int32_t i = position >> 7;
        const std::int32_t t = (position & 0x7F) << 9;
        return toUint16 (lerp16 (table[static_cast<std::size_t> (i)], table[static_cast<std::size_t> (i + 1)], t));
    }

private:
    // Outside the states' range -32767..32767.
    static bool outOfRange (std::int32_t v) noexcept
    {
        return static_cast<std::uint32_t> (v) + 32767u > 65534u;
    }

    static std::int32_t limited (std::int32_t v) noexcept
    {
        return clampInt (v, -32767, 32767);
    }

    // Makes the compiler form v as written instead of folding it into a later
    // sum, which would leave two operations after the value that arrives last.
    static void keepInRegister (std::int32_t& v) noexcept
    {
#if defined(__GNUC__)
        asm ("" : "+r"(v));
#else
        (void) v;
#endif
    }
};

//==============================================================================
// Envelope lookups of the FM drum.

// Phase increment per sample of an envelope with the 16-bit decay d.
std::uint32_t envelopeIncrement (std::uint16_t decay) noexcept;

// Envelope value at a 32-bit phase: rises from 0 to 65535 as the phase runs out.
std::uint16_t envelopeValue (std::uint32_t phase) noexcept;

} // namespace zentra
