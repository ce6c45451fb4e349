#pragma once

// PLACEHOLDER: silent stand-in with the final interface; the real generator replaces this file.

namespace brevanto::zentradrums
{

class BrevantoLegacyCymbalVoice
{
public:
    void configure (float, float, float, float, float, float) noexcept {}
    // Clears the running state, then configures again with the stored arguments.
    void reset() noexcept {}
    void trigger (float) noexcept {}
    bool isActive() const noexcept { return false; }
    float process() noexcept { return 0.0f; }
};

} // namespace brevanto::zentradrums
