#pragma once

// PLACEHOLDER: silent stand-in with the final interface; the real generator replaces this file.

namespace brevanto::zentradrums
{

class BrevantoWoodPercussionVoice
{
public:
    void configure (float, float, float, float, float, float) noexcept {}
    // kind 0..2 conga low/mid/high, 3 rimshot, 4 clave; on a change: store, clear, reconfigure.
    void setKind (int) noexcept {}
    // Clears the running state (the random state is kept).
    void reset() noexcept {}
    void trigger (float) noexcept {}
    float process() noexcept { return 0.0f; }
};

} // namespace brevanto::zentradrums
