#pragma once

// PLACEHOLDER: silent stand-in with the final interface; the real generator replaces this file.

namespace brevanto::zentradrums
{

class BrevantoDigitalPlusDrumVoice
{
public:
    void configure (float, float, float, float, float, float) noexcept {}
    // kind 0 kick, 1 snare, 2 hat; no-op when unchanged, else clears and reconfigures.
    void setKind (int, bool) noexcept {}
    // Clears the running state (kind, arguments and settings stay).
    void reset() noexcept {}
    void trigger (float) noexcept {}
    float process() noexcept { return 0.0f; }
};

} // namespace brevanto::zentradrums
