#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace brevanto
{

// Reads a parameter's raw (unnormalised) value by identifier. A value that is
// not finite reads as the parameter's default and every value is limited to
// the parameter's range, so nothing a host writes can put NaN or an
// out-of-range number into the audio path. Lock-free and allocation-free.
std::optional<float> tryReadParameter (const juce::AudioProcessorValueTreeState& state, const char* id) noexcept;

// As above; 0 when no parameter has that identifier.
inline float readParameter (const juce::AudioProcessorValueTreeState& state, const char* id) noexcept
{
    return tryReadParameter (state, id).value_or (0.0f);
}

// Float to int truncating toward zero, with non-finite values giving 0 and
// out-of-range values limited to the int range.
int truncateToInt (float v) noexcept;

} // namespace brevanto
