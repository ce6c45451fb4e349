#pragma once

// How parameter values travel: every parameter of the value-tree state is
// resolved once, when the processor is built, into a reference to its atomic
// raw value; the audio thread copies all values into a frame at the start of
// each block and every reader of that block (mixer, patches, modulation) uses
// the frame. Operations that change many parameters at once (presets, host
// state) open a change on the gate, and the audio thread never takes a frame
// in the middle of one.

#include "BrevantoEdition.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace brevanto
{

// Float to int truncating toward zero, with non-finite values giving 0 and
// out-of-range values limited to the int range.
inline int truncateToInt (float v) noexcept
{
    if (! std::isfinite (v))
        return 0;
    if (v >= 2147483520.0f)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int> (v);
}

// A parameter's raw (unnormalised) value by identifier, on the message thread.
// A value that is not finite reads as the parameter's default and every value
// is limited to the parameter's range. Nothing when no parameter has the
// identifier.
std::optional<float> tryReadParameter (const juce::AudioProcessorValueTreeState& state, const char* id) noexcept;

// One parameter's atomic raw value with what is needed to clean it: a value
// that is not finite reads as the default, every value is limited to the range.
struct ParameterRef
{
    const std::atomic<float>* raw = nullptr;
    float defaultValue = 0.0f;
    float start = 0.0f;
    float end = 1.0f;

    static ParameterRef to (const juce::RangedAudioParameter& parameter, const std::atomic<float>* raw) noexcept;

    // The raw value, a non-finite one replaced by the default (or the start
    // of the range when that is not finite either), limited to the range.
    float read() const noexcept { return clean (raw->load (std::memory_order_relaxed)); }

    // What read() makes of the raw value v.
    float clean (float v) const noexcept
    {
        if (! std::isfinite (v))
            v = std::isfinite (defaultValue) ? defaultValue : start;
        return v < start ? start : (v > end ? end : v);
    }
};

// Positions of one module's parameters in the table, by voice slot and role;
// -1 where the edition has no such parameter.
using VoiceParameterIndices = std::array<int, kNumVoiceRoles>;

// Every parameter of the processor in host order, resolved once.
class ParameterTable
{
public:
    ParameterTable (const juce::AudioProcessorValueTreeState& state, const EditionDescription& edition);

    int size() const noexcept { return static_cast<int> (refs.size()); }
    const ParameterRef& ref (int index) const noexcept { return refs[(size_t) index]; }
    // Every parameter's atomic raw value side by side, in table order (what
    // ref (i).raw holds), for the audio thread's pass over all of them.
    const std::atomic<float>* const* rawValues() const noexcept { return raws.data(); }

    const VoiceParameterIndices& voice (int module, int slot) const noexcept
    {
        return voices[(size_t) (module * kVoicesPerModule + slot)];
    }
    int global (GlobalRole role) const noexcept { return globals[(size_t) role]; }

private:
    std::vector<ParameterRef> refs;
    std::vector<const std::atomic<float>*> raws;
    std::vector<VoiceParameterIndices> voices;
    std::array<int, kNumGlobalRoles> globals {};
};

// Makes a change of many parameters reach the audio thread as one step. A
// writer opens a change, writes, and closes it, optionally asking every voice
// to crossfade into the result; the audio thread only takes frames that no
// change was open across, and takes the crossfade together with the first
// frame that holds the change. Writers are serialised by a lock the audio
// thread never takes; changes may nest (the outermost one counts).
class ParameterChangeGate
{
public:
    void open();
    void close (bool requestTransition);

    // Audio thread.
    std::uint32_t beginRead() const noexcept { return sequence.load (std::memory_order_acquire); }
    bool endRead (std::uint32_t begun) const noexcept;
    // True once when a transition is due and the frame taken under the given
    // sequence already holds the change that asked for it.
    bool takeTransition (std::uint32_t frameSequence) noexcept;

    bool isTransitionRequested() const noexcept { return transitionAt.load() != 0; }
    void clearTransition() noexcept { transitionAt.store (0); }

    // Opens a change for its lifetime; the change asks for a transition when
    // it closes, however the scope is left.
    struct ScopedChange
    {
        explicit ScopedChange (ParameterChangeGate& g) : gate (g) { gate.open(); }
        ~ScopedChange() { gate.close (true); }
        ParameterChangeGate& gate;
        JUCE_DECLARE_NON_COPYABLE (ScopedChange)
    };

private:
    juce::CriticalSection writerLock;
    int depth = 0;
    bool transitionPending = false;
    std::atomic<std::uint32_t> sequence { 0 };     // odd while a change is open
    std::atomic<std::uint32_t> transitionAt { 0 }; // sequence of the change that asked, 0 for none
};

// The values of one block.
class ParameterFrame
{
public:
    // Message thread: sizes the frame for the table and fills it.
    void prepare (const ParameterTable& table);

    // Audio thread: takes every value unless a change is open or was open
    // while reading, in which case the frame keeps the previous block's
    // values and false is returned.
    bool refresh (const ParameterTable& table, const ParameterChangeGate& gate) noexcept;

    // The sequence the frame was taken under.
    std::uint32_t sequence() const noexcept { return takenAt; }

    // Changes whenever the frame's values may have changed (prepare, or a
    // refresh that read a raw value different from the one held); readers
    // whose results depend on the values alone can keep them while it stays.
    // Generations are unique across all frames of the process and never 0,
    // so a reader may keep one generation for whichever frame it is given.
    std::uint32_t generation() const noexcept { return valuesGeneration; }

    std::optional<float> find (int index) const noexcept
    {
        if (index < 0 || index >= static_cast<int> (values.size()))
            return std::nullopt;
        return values[(size_t) index];
    }
    // 0 for a parameter the edition lacks.
    float operator[] (int index) const noexcept { return find (index).value_or (0.0f); }

private:
    std::vector<float> values;
    // The raw values the present values were cleaned from, and the raw
    // values being read: only those that differ are cleaned again.
    std::vector<std::uint32_t> rawBits;
    std::vector<std::uint32_t> scratch;
    std::uint32_t takenAt = 0;
    std::uint32_t valuesGeneration = 0;
};

} // namespace brevanto
