#pragma once

// PLACEHOLDER: silent stand-in with the final interface; the real generator replaces this file.

namespace brevanto::zentradrums
{

class BrevantoClapDrumVoice
{
public:
    void configure (float, float, float, float, float, float) noexcept {}
    void reset() noexcept {}
    void trigger (float) noexcept {}
    float process() noexcept { return 0.0f; }
};

} // namespace brevanto::zentradrums
