#include "ParameterAccess.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace brevanto
{

namespace
{
    float sanitise (float v, float defaultValue, float start, float end) noexcept
    {
        if (! std::isfinite (v))
            v = defaultValue;
        if (! std::isfinite (v))
            v = start;
        return v < start ? start : (v > end ? end : v);
    }
} // namespace

std::optional<float> tryReadParameter (const juce::AudioProcessorValueTreeState& state, const char* id) noexcept
{
    if (id == nullptr)
        return std::nullopt;

    auto* param = state.getParameter (juce::StringRef (id));
    auto* raw = state.getRawParameterValue (juce::StringRef (id));
    if (param == nullptr || raw == nullptr)
        return std::nullopt;

    const auto& range = param->getNormalisableRange();
    return sanitise (raw->load (std::memory_order_relaxed), range.convertFrom0to1 (param->getDefaultValue()),
                     range.start, range.end);
}


std::uint32_t ParameterCache::hashOf (const char* id) noexcept
{
    std::uint32_t h = 2166136261u;
    for (auto* p = reinterpret_cast<const unsigned char*> (id); *p != 0; ++p)
        h = (h ^ *p) * 16777619u;
    return h;
}

void ParameterCache::build (const juce::AudioProcessorValueTreeState& state)
{
    entries.clear();
    for (auto* p : state.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        const auto* raw = state.getRawParameterValue (ranged->paramID);
        if (raw == nullptr)
            continue;

        Entry e;
        e.id = ranged->paramID.toStdString();
        e.hash = hashOf (e.id.c_str());
        e.raw = raw;
        const auto& range = ranged->getNormalisableRange();
        e.start = range.start;
        e.end = range.end;
        e.defaultValue = range.convertFrom0to1 (ranged->getDefaultValue());
        entries.push_back (std::move (e));
    }

    size_t size = 16;
    while (size < entries.size() * 4)
        size *= 2;
    slots.assign (size, -1);
    mask = static_cast<std::uint32_t> (size - 1);

    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto slot = entries[i].hash & mask;
        while (slots[slot] >= 0)
            slot = (slot + 1) & mask;
        slots[slot] = static_cast<std::int32_t> (i);
    }
}

std::optional<float> ParameterCache::tryRead (const char* id) const noexcept
{
    if (id == nullptr || slots.empty())
        return std::nullopt;

    const auto h = hashOf (id);
    for (auto slot = h & mask; slots[slot] >= 0; slot = (slot + 1) & mask)
    {
        const auto& e = entries[(size_t) slots[slot]];
        if (e.hash == h && std::strcmp (e.id.c_str(), id) == 0)
            return sanitise (e.raw->load (std::memory_order_relaxed), e.defaultValue, e.start, e.end);
    }
    return std::nullopt;
}

int truncateToInt (float v) noexcept
{
    if (! std::isfinite (v))
        return 0;
    if (v >= 2147483520.0f)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int> (v);
}

} // namespace brevanto
