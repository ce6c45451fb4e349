#include "ParameterAccess.h"

#include <cmath>
#include <limits>

namespace brevanto
{

std::optional<float> tryReadParameter (const juce::AudioProcessorValueTreeState& state, const char* id) noexcept
{
    if (id == nullptr)
        return std::nullopt;

    auto* param = state.getParameter (juce::StringRef (id));
    auto* raw = state.getRawParameterValue (juce::StringRef (id));
    if (param == nullptr || raw == nullptr)
        return std::nullopt;

    const auto& range = param->getNormalisableRange();
    float v = raw->load (std::memory_order_relaxed);
    if (! std::isfinite (v))
        v = range.convertFrom0to1 (param->getDefaultValue());
    if (! std::isfinite (v))
        v = range.start;
    return juce::jlimit (range.start, range.end, v);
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
