#pragma once

#include <cstdint>

namespace brevanto::zentradrums
{

// Per-voice LFO state, owned by the processor and advanced once per slice.
struct BrevantoVoiceLfo
{
    double sampleRate = 48000.0;
    double phase = 0.0;
    float rate = 1.0f;
    float depth = 0.0f;
    float heldValue = 0.0f;
    std::uint32_t randomState = 0x424c464fu;
    bool active = false;
};

// Per-voice attack-decay modulation envelope.
struct BrevantoVoiceEnvelope
{
    double sampleRate = 48000.0;
    float level = 0.0f;
    int stage = 0; // 0 idle, 1 attack, 2 decay
};

} // namespace brevanto::zentradrums
