#include "ParameterAccess.h"

#include "BrevantoParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brevanto
{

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

ParameterRef ParameterRef::to (const juce::RangedAudioParameter& parameter, const std::atomic<float>* raw) noexcept
{
    const auto& range = parameter.getNormalisableRange();
    return { raw, range.convertFrom0to1 (parameter.getDefaultValue()), range.start, range.end };
}

std::optional<float> tryReadParameter (const juce::AudioProcessorValueTreeState& state, const char* id) noexcept
{
    if (id == nullptr)
        return std::nullopt;

    auto* parameter = state.getParameter (juce::StringRef (id));
    auto* raw = state.getRawParameterValue (juce::StringRef (id));
    if (parameter == nullptr || raw == nullptr)
        return std::nullopt;
    return ParameterRef::to (*parameter, raw).read();
}

//==============================================================================
ParameterTable::ParameterTable (const juce::AudioProcessorValueTreeState& state, const EditionDescription& edition)
    : voices ((size_t) edition.numVoices())
{
    for (auto& v : voices)
        v.fill (-1);
    globals.fill (-1);

    const auto add = [this, &state] (const juce::String& id) {
        auto* parameter = state.getParameter (id);
        auto* raw = state.getRawParameterValue (id);
        if (parameter == nullptr || raw == nullptr)
            return -1;
        refs.push_back (ParameterRef::to (*parameter, raw));
        return size() - 1;
    };

    for (int m = 0; m < edition.numModules(); ++m)
        for (const auto& row : edition.moduleRows)
            voices[(size_t) (m * kVoicesPerModule + row.slot)][(size_t) row.role]
                = add (voiceParameterId (edition.modules[(size_t) m], row));
    for (const auto& row : edition.globalRows)
        globals[(size_t) row.role] = add (row.id);
}

//==============================================================================
void ParameterChangeGate::open()
{
    writerLock.enter();
    if (depth++ == 0)
    {
        sequence.store (sequence.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
    }
}

void ParameterChangeGate::close (bool requestTransition)
{
    transitionPending = transitionPending || requestTransition;
    if (--depth == 0)
    {
        const auto closed = sequence.load (std::memory_order_relaxed) + 1;
        if (transitionPending)
            transitionAt.store (closed, std::memory_order_relaxed);
        transitionPending = false;
        sequence.store (closed, std::memory_order_release);
    }
    writerLock.exit();
}

bool ParameterChangeGate::endRead (std::uint32_t begun) const noexcept
{
    std::atomic_thread_fence (std::memory_order_acquire);
    return (begun & 1u) == 0 && sequence.load (std::memory_order_relaxed) == begun;
}

bool ParameterChangeGate::takeTransition (std::uint32_t frameSequence) noexcept
{
    auto due = transitionAt.load (std::memory_order_acquire);
    // Sequences only grow (modulo 2^32): a request is held by the frame when
    // it is not newer than the frame.
    if (due == 0 || static_cast<std::int32_t> (frameSequence - due) < 0)
        return false;
    return transitionAt.compare_exchange_strong (due, 0);
}

//==============================================================================
void ParameterFrame::prepare (const ParameterTable& table)
{
    values.resize ((size_t) table.size());
    scratch.resize ((size_t) table.size());
    for (int i = 0; i < table.size(); ++i)
        values[(size_t) i] = table.ref (i).read();
}

bool ParameterFrame::refresh (const ParameterTable& table, const ParameterChangeGate& gate) noexcept
{
    const int n = std::min (table.size(), static_cast<int> (scratch.size()));
    const auto begun = gate.beginRead();
    if ((begun & 1u) != 0)
        return false;

    for (int i = 0; i < n; ++i)
        scratch[(size_t) i] = table.ref (i).read();

    if (! gate.endRead (begun))
        return false;

    values.swap (scratch);
    takenAt = begun;
    return true;
}

} // namespace brevanto
