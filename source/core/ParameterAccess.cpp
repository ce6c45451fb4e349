/*
 * Resolves every parameter into a reference to its atomic raw value, with its default and range,
 * and hands those values to the audio thread one block at a time. ParameterTable is built once
 * from the state and the edition. ParameterFrame::prepare fills a frame from the table, and
 * refresh reads all raw values again under ParameterChangeGate, a sequence that writers make odd
 * in open and even again in close. A refresh that saw the sequence odd, or saw it move while
 * reading, keeps the previous values. Otherwise it cleans again only the values whose raw bits
 * changed, and draws a new process-wide generation when any did.
 */
#include "ParameterAccess.h"

#include "BrevantoParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace brevanto
{

ParameterRef ParameterRef::to (const juce::RangedAudioParameter& parameter, const std::atomic<float>* raw) noexcept
{
    const auto& range = parameter.getNormalisableRange();
    // getDefaultValue is normalised, so it is converted into the raw range that clean() works in;
    // start and end are the raw bounds clean() limits to.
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
    // Uses the same clean() as the audio thread, so a non-finite raw value reads as the default
    // here too.
    return ParameterRef::to (*parameter, raw).read();
}

//==============================================================================
ParameterTable::ParameterTable (const juce::AudioProcessorValueTreeState& state, const EditionDescription& edition)
    : voices ((size_t) edition.numVoices())
{
    // -1 stands for no parameter in every voice and global slot the edition rows do not fill, and
    // add also returns -1 when the state lacks the identifier, so a lookup never lands on another
    // parameter's entry.
    for (auto& v : voices)
        v.fill (-1);
    globals.fill (-1);

    const auto add = [this, &state] (const juce::String& id) {
        auto* parameter = state.getParameter (id);
        auto* raw = state.getRawParameterValue (id);
        if (parameter == nullptr || raw == nullptr)
            return -1;
        refs.push_back (ParameterRef::to (*parameter, raw));
        raws.push_back (raw);
        // refs and raws grow together, so the new entry's index is size() - 1: the third parameter
        // found gets 2.
        return size() - 1;
    };

    // Entries are placed at m * kVoicesPerModule + slot, the same position voice() reads.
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
    // The lock stays held from this open to the matching close, so other writers wait for the
    // whole change; a nested open on the same thread re-enters it.
    writerLock.enter();
    if (depth++ == 0)
    {
        // Only the outermost open moves the sequence, from even to odd; the fence keeps that store
        // ahead of the parameter writes that follow.
        sequence.store (sequence.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
    }
}

void ParameterChangeGate::close (bool requestTransition)
{
    // A transition asked for by any nested close is kept until the outermost close.
    transitionPending = transitionPending || requestTransition;
    if (--depth == 0)
    {
        // Open took the sequence from 2k to 2k+1, so closed is the even 2k+2; a requested
        // transition records it so that only frames taken at or after it take the crossfade.
        const auto closed = sequence.load (std::memory_order_relaxed) + 1;
        if (transitionPending)
            transitionAt.store (closed, std::memory_order_relaxed);
        transitionPending = false;
        // The release store lets a reader that loads this even value see every parameter written
        // during the change.
        sequence.store (closed, std::memory_order_release);
    }
    writerLock.exit();
}

bool ParameterChangeGate::endRead (std::uint32_t begun) const noexcept
{
    std::atomic_thread_fence (std::memory_order_acquire);
    // A read counts only if it began at an even sequence and the sequence is unchanged now; the
    // acquire fence keeps the raw-value loads from moving past this check.
    return (begun & 1u) == 0 && sequence.load (std::memory_order_relaxed) == begun;
}

bool ParameterChangeGate::takeTransition (std::uint32_t frameSequence) noexcept
{
    auto due = transitionAt.load (std::memory_order_acquire);
    // Sequences only grow (modulo 2^32): a request is held by the frame when
    // it is not newer than the frame.
    if (due == 0 || static_cast<std::int32_t> (frameSequence - due) < 0)
        return false;
    // The exchange makes the transition taken once; if a later close stored a newer request in the
    // meantime, it fails and that request stays due.
    return transitionAt.compare_exchange_strong (due, 0);
}

//==============================================================================
namespace
{
    // A generation no frame has had yet (skipping 0 when the count wraps).
    std::uint32_t freshGeneration() noexcept
    {
        // Shared by every frame in the process, which is what makes generations unique across
        // frames.
        static std::atomic<std::uint32_t> last { 0 };
        auto g = last.fetch_add (1, std::memory_order_relaxed) + 1;
        // fetch_add wraps at 2^32; a result of 0 is drawn again so that 0 is never handed out.
        while (g == 0)
            g = last.fetch_add (1, std::memory_order_relaxed) + 1;
        return g;
    }
} // namespace

void ParameterFrame::prepare (const ParameterTable& table)
{
    const auto n = (size_t) table.size();
    values.resize (n);
    rawBits.resize (n);
    scratch.resize (n);
    valuesGeneration = freshGeneration();
    for (size_t i = 0; i < n; ++i)
    {
        const auto& ref = table.ref ((int) i);
        const float raw = ref.raw->load (std::memory_order_relaxed);
        // Bits are kept rather than floats so that refresh compares exact patterns; a NaN never
        // equals itself as a float, and -0 equals +0.
        std::memcpy (&rawBits[i], &raw, sizeof (raw));
        values[i] = ref.clean (raw);
    }
}

bool ParameterFrame::refresh (const ParameterTable& table, const ParameterChangeGate& gate) noexcept
{
    // Limited to the frame's buffers, so a table larger than the one prepared never writes past
    // them; before prepare, n is 0 and nothing is read.
    const int n = std::min (table.size(), static_cast<int> (scratch.size()));
    const auto begun = gate.beginRead();
    // Odd means a change is open now: nothing is read and the previous values stand.
    if ((begun & 1u) != 0)
        return false;

    // Null only when n is 0, in which case no loop below reads it.
    const ParameterRef* const refs = n > 0 ? &table.ref (0) : nullptr;
    const std::atomic<float>* const* const raws = table.rawValues();
    const std::uint32_t* const held = rawBits.data();
    const auto bitsOf = [raws] (int i) noexcept
    {
        const float raw = raws[i]->load (std::memory_order_relaxed);
        std::uint32_t bits;
        std::memcpy (&bits, &raw, sizeof (raw));
        return bits;
    };

    // Most blocks change nothing: a first pass only looks for a difference.
    std::uint32_t changed = 0;
#pragma GCC unroll 4
    // The OR of the XORs is nonzero exactly when some raw value differs in some bit.
    for (int i = 0; i < n; ++i)
        changed |= bitsOf (i) ^ held[i];

    // Otherwise every value is read again and kept aside until the gate
    // confirms that no change was open meanwhile; what differs from the held
    // values is then what this frame takes (a value written between the two
    // passes is simply taken too).
    std::uint32_t* const read = scratch.data();
    if (changed != 0)
    {
        changed = 0;
#pragma GCC unroll 4
        for (int i = 0; i < n; ++i)
        {
            const auto bits = bitsOf (i);
            read[i] = bits;
            changed |= bits ^ held[i];
        }
    }

    // Nothing has been written to values or rawBits yet, so a failed read leaves the previous
    // block's frame whole.
    if (! gate.endRead (begun))
        return false;

    // A value is cleaned from its raw value alone, so an unchanged raw value
    // (to the bit) keeps its cleaned value.
    if (changed != 0)
        valuesGeneration = freshGeneration();
    // The loop is skipped when the second pass found every value back to what is held.
    for (int i = 0; changed != 0 && i < n; ++i)
    {
        if (read[i] == held[i])
            continue;
        rawBits[(size_t) i] = read[i];
        float raw;
        std::memcpy (&raw, &read[i], sizeof (raw));
        values[(size_t) i] = refs[i].clean (raw);
    }
    // Always an even sequence here; takeTransition compares it with the sequence a change closed
    // at.
    takenAt = begun;
    return true;
}

} // namespace brevanto
