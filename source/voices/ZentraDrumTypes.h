#pragma once

#include <array>
#include <cstdint>

namespace brevanto::zentradrums
{

// The 28 sound generators a voice can run. The adapter derives the type from
// the algorithm and the voice slot; it is never stored.
enum ZentraDrumVoiceType : int
{
    ClassicBassDrum = 0,
    ClassicSnareDrum = 1,
    DigitalBassDrum = 2,
    DigitalSnareDrum = 3,
    AnalogKick = 4,
    AnalogKickExpert = 5,
    AnalogSnare = 6,
    AnalogSnareExpert = 7,
    AnalogHat = 8,
    AnalogHatExpert = 9,
    DigitalPlusKick = 10,
    DigitalPlusSnare = 11,
    DigitalPlusHat = 12,
    DigitalPlusKickExpert = 13,
    DigitalPlusSnareExpert = 14,
    DigitalPlusHatExpert = 15,
    TomLow = 16,
    TomMid = 17,
    TomHigh = 18,
    WoodCongaLow = 19,
    WoodCongaMid = 20,
    WoodCongaHigh = 21,
    WoodRimshot = 22,
    WoodClave = 23,
    Clap = 24,
    Ride = 25,
    Cowbell = 26,
    LegacyCymbal = 27
};

constexpr int kNumZentraDrumVoiceTypes = 28;

// Six 16-bit parameter words (normalised value x 65535) plus the flag of the
// simplified two-knob mode read by the fixed-point types.
struct ZentraDrumPatch
{
    std::array<std::uint16_t, 6> words { { 32768, 32768, 32768, 32768, 32768, 32768 } };
    bool halfMode = false;
};

inline bool operator== (const ZentraDrumPatch& a, const ZentraDrumPatch& b) noexcept
{
    return a.words == b.words && a.halfMode == b.halfMode;
}

inline bool operator!= (const ZentraDrumPatch& a, const ZentraDrumPatch& b) noexcept
{
    return ! (a == b);
}

} // namespace brevanto::zentradrums
