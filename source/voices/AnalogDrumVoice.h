#pragma once

// PLACEHOLDER: silent stand-in with the final interface; the real generator replaces this file.

namespace brevanto::zentradrums
{

class BrevantoAnalogDrumVoice
{
public:
    void configure (float, float, float, float, float, float) noexcept {}
    // Stores kind (0 kick, 1 snare, 2 hat) and expert flag; when either differs from the
    // current values: reset, then configure again with the stored arguments.
    void setKindAndExpert (int, bool) noexcept {}
    int getKind() const noexcept { return 0; }
    bool isExpert() const noexcept { return false; }
    void reset() noexcept {}
    void trigger (float) noexcept {}
    float process() noexcept { return 0.0f; }
};

} // namespace brevanto::zentradrums
