#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The same reads, by identifier, through a table built once per processor.
// Looking a parameter up in the value-tree state walks a string-keyed map;
// this table hashes the identifier into a fixed open-addressed index and
// reads the same atomic raw value, so the audio thread can read parameters
// by name many times per block at little cost. Built on the message thread;
// lookups are lock-free and allocation-free.
class ParameterCache
{
public:
    // Indexes every ranged parameter of the processor that owns the state.
    void build (const juce::AudioProcessorValueTreeState& state);

    std::optional<float> tryRead (const char* id) const noexcept;
    float read (const char* id) const noexcept { return tryRead (id).value_or (0.0f); }
    int size() const noexcept { return static_cast<int> (entries.size()); }

private:
    struct Entry
    {
        std::string id;
        std::uint32_t hash = 0;
        const std::atomic<float>* raw = nullptr;
        float defaultValue = 0.0f;
        float start = 0.0f;
        float end = 1.0f;
    };

    static std::uint32_t hashOf (const char* id) noexcept;

    std::vector<Entry> entries;
    std::vector<std::int32_t> slots; // indices into entries, -1 where empty
    std::uint32_t mask = 0;
};

inline std::optional<float> tryReadParameter (const ParameterCache& cache, const char* id) noexcept
{
    return cache.tryRead (id);
}

inline float readParameter (const ParameterCache& cache, const char* id) noexcept
{
    return cache.read (id);
}

// Float to int truncating toward zero, with non-finite values giving 0 and
// out-of-range values limited to the int range.
int truncateToInt (float v) noexcept;

} // namespace brevanto
