/*
 * Implements the shared noise generator: its atomic stepping, jumps and bulk reservations, the
 * per-voice noise lanes cut from a reserved run, and the envelope table lookups. Each multi-step
 * move is one affine step s -> a * s + c modulo 2^32, composed from precomputed entries of 2^k
 * steps each. reserve moves the shared state past a whole run in one atomic update and returns the
 * state before it. Each NoiseLane then draws its values from that state locally.
 */
#include "ZentraFixedPoint.h"

namespace zentra
{

static_assert (std::atomic<std::uint32_t>::is_always_lock_free, "the shared noise state must be lock-free");

std::atomic<std::uint32_t> Random::state { Random::kInitialState };

void Random::seed (std::uint32_t newState) noexcept
{
    state.store (newState, std::memory_order_relaxed);
}

std::int16_t Random::next() noexcept
{
    std::uint32_t current = state.load (std::memory_order_relaxed);
    std::uint32_t advanced = step (current);
    // On failure compare_exchange_weak loads the value another thread stored into current, so the
    // step is recomputed from it; each successful call owns one distinct state of the sequence.
    while (! state.compare_exchange_weak (current, advanced, std::memory_order_relaxed, std::memory_order_relaxed))
        advanced = step (current);
    return valueOf (advanced);
}

std::uint32_t Random::getState() noexcept
{
    return state.load (std::memory_order_relaxed);
}

namespace
{
    // The step s -> multiplier * s + increment applied count times, as one
    // such step (binary powers of the step, composed).
    void powerOfStep (std::uint32_t multiplier, std::uint32_t increment, std::uint32_t count,
                      std::uint32_t& totalMultiplier, std::uint32_t& totalIncrement) noexcept
    {
        totalMultiplier = 1u;
        totalIncrement = 0u;
        while (count != 0)
        {
            if ((count & 1u) != 0)
            {
                totalMultiplier *= multiplier;
                totalIncrement = totalIncrement * multiplier + increment;
            }
            // Doubling the step: (m, c) applied twice is (m*m, (m+1)*c), so the increment must
            // change before the multiplier is squared; count 3 yields (m^3, (m^2+m+1)*c).
            increment = (multiplier + 1u) * increment;
            multiplier *= multiplier;
            count >>= 1;
        }
    }

    constexpr std::uint32_t kMultiplier = 1664525u;
    constexpr std::uint32_t kIncrement = 1013904223u;

    // The generator's step applied 2^k times, as one step s -> multiplier * s
    // + increment, for every k.
    struct BinaryPowers
    {
        std::uint32_t multiplier[32] {};
        std::uint32_t increment[32] {};

        constexpr BinaryPowers()
        {
            std::uint32_t a = kMultiplier, c = kIncrement;
            for (int k = 0; k < 32; ++k)
            {
                multiplier[k] = a;
                increment[k] = c;
                c = (a + 1u) * c;
                a *= a;
            }
        }
    };
    constexpr BinaryPowers kBinaryPowers;

    // The generator's step applied count times, as one step: the binary
    // powers of the count's set bits, composed. Powers of one step commute,
    // so this is the same step powerOfStep gives.
    void generatorSteps (std::uint32_t count, std::uint32_t& totalMultiplier, std::uint32_t& totalIncrement) noexcept
    {
        totalMultiplier = 1u;
        totalIncrement = 0u;
        // count &= count - 1 clears the lowest set bit and ctz gives its index, defined because
        // count is nonzero inside the loop; count 5 composes entries 0 and 2.
        for (; count != 0; count &= count - 1u)
        {
            const auto k = static_cast<std::size_t> (__builtin_ctz (count));
            totalMultiplier *= kBinaryPowers.multiplier[k];
            totalIncrement = totalIncrement * kBinaryPowers.multiplier[k] + kBinaryPowers.increment[k];
        }
    }
} // namespace

std::uint32_t Random::jump (std::uint32_t s, std::uint32_t count) noexcept
{
    std::uint32_t a = 1u, c = 0u;
    generatorSteps (count, a, c);
    return a * s + c;
}

std::uint32_t Random::reserve (std::uint32_t count) noexcept
{
    if (count == 0)
        return state.load (std::memory_order_relaxed);
    std::uint32_t a = 1u, c = 0u;
    generatorSteps (count, a, c);
    std::uint32_t current = state.load (std::memory_order_relaxed);
    while (! state.compare_exchange_weak (current, a * current + c, std::memory_order_relaxed, std::memory_order_relaxed))
    {
    }
    // After the exchange succeeds current holds the state before the run; the run's values are
    // valueOf of the count states after it.
    return current;
}

// A lane's first value is the (rank + 1)-th state after start, because next() returns the value of
// the state it advances to; with stride 3 and rank 1 the lane takes states 2, 5, 8 after start.
NoiseLane::NoiseLane (std::uint32_t start, std::uint32_t rank, std::uint32_t stride) noexcept
    : upcoming (Random::jump (start, rank + 1u))
{
    generatorSteps (stride, multiplier, increment);
}

void NoiseLane::skip (std::uint32_t count) noexcept
{
    std::uint32_t a = 1u, c = 0u;
    // The lane's own step is the base, so count lane values pass count * stride generator steps.
    powerOfStep (multiplier, increment, count, a, c);
    upcoming = a * upcoming + c;
}

std::uint32_t envelopeIncrement (std::uint16_t decay) noexcept
{
    const auto& table = lut_env_increments();
    // The upper byte of decay picks the entry and the lower byte moves u/256 of the way to the
    // next: 0x0180 lands halfway between entries 1 and 2.
    const std::size_t j = static_cast<std::size_t> (decay >> 8);
    const std::uint32_t u = decay & 255u;
    const std::uint32_t a = table[j];
    const std::uint32_t b = table[j + 1];
    return a - (((a - b) * u) >> 8);
}

std::uint16_t envelopeValue (std::uint32_t phase) noexcept
{
    const auto& table = lut_env_expo();
    // The phase's top 8 bits pick the entry, the next 16 bits are the interpolation fraction, and
    // its low 8 bits are dropped.
    const std::size_t j = static_cast<std::size_t> (phase >> 24);
    const auto t = static_cast<std::int32_t> ((phase >> 8) & 0xFFFFu);
    return toUint16 (lerp16 (table[j], table[j + 1], t));
}

} // namespace zentra
