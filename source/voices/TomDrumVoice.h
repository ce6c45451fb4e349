#pragma once

// PLACEHOLDER: silent stand-in with the final interface; the real generator replaces this file.

namespace brevanto::zentradrums
{

class BrevantoTomDrumVoice
{
public:
    void configure (float, float, float, float) noexcept {}
    // kind 0 low, 1 mid, 2 high; on a change: store, clear running state, reconfigure.
    void setKind (int) noexcept {}
    // Clears the running state with the kind unchanged.
    void reset() noexcept {}
    void trigger (float) noexcept {}
    bool isActive() const noexcept { return false; }
    float process() noexcept { return 0.0f; }
};

} // namespace brevanto::zentradrums
