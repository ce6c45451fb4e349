#pragma once

#include <cstdint>

// Editor skin, stored in the host state as "dark" or "light".
enum class BrevantoSkin : std::uint8_t
{
    Dark = 0,
    Light = 1
};
