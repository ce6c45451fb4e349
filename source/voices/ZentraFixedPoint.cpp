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
    while (! state.compare_exchange_weak (current, advanced, std::memory_order_relaxed, std::memory_order_relaxed))
        advanced = step (current);
    return valueOf (advanced);
}

std::uint32_t Random::getState() noexcept
{
    return state.load (std::memory_order_relaxed);
}

std::uint32_t envelopeIncrement (std::uint16_t decay) noexcept
{
    const auto& table = lut_env_increments();
    const std::size_t j = static_cast<std::size_t> (decay >> 8);
    const std::uint32_t u = decay & 255u;
    const std::uint32_t a = table[j];
    const std::uint32_t b = table[j + 1];
    return a - (((a - b) * u) >> 8);
}

std::uint16_t envelopeValue (std::uint32_t phase) noexcept
{
    const auto& table = lut_env_expo();
    const std::size_t j = static_cast<std::size_t> (phase >> 24);
    const auto t = static_cast<std::int32_t> ((phase >> 8) & 0xFFFFu);
    return toUint16 (lerp16 (table[j], table[j + 1], t));
}

} // namespace zentra
