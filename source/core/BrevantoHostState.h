#pragma once

// Host state: reading, repairing and interpreting the value tree that the
// host stores with its project, and the tree search shared with the user
// preset loader.

#include "BrevantoPresets.h"
#include "BrevantoSkin.h"
#include "BrevantoUserPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

namespace brevanto
{

// Depth-first search from tree for a parameter value, in either form: a
// property named by the identifier ("flat" form), or an element whose "id"
// property equals the identifier and which has a "value" property. The first
// hit in document order wins. False (out untouched) when nothing matches.
bool readParameterFromState (const juce::ValueTree& tree, const char* identifier, float& out);

// Replaces element's property (when present) with a legal value of the
// parameter: the stored number (its default when not finite), normalised,
// clamped to 0..1 and converted back, which also snaps it to the step.
void sanitiseStateValueForParameter (const juce::RangedAudioParameter& parameter,
                                     juce::ValueTree& element,
                                     const juce::Identifier& property);

// Repairs every occurrence of the identifier's value in element and all its
// descendants (both forms). Does nothing for an invalid element, a null
// identifier or an identifier that no parameter of state has.
void sanitiseParameterInStateTree (const juce::AudioProcessorValueTreeState& state,
                                   juce::ValueTree& element,
                                   const char* identifier);

// The two functions above for many identifiers in one walk of the tree, with
// the same results: values[i] is what readParameterFromState gives for
// identifiers[i] (nothing when it finds none), and every identifier is
// repaired as sanitiseParameterInStateTree repairs it.
std::vector<std::optional<float>> readParametersFromState (const juce::ValueTree& tree,
                                                            const std::vector<const char*>& identifiers);
void sanitiseParametersInStateTree (const juce::AudioProcessorValueTreeState& state,
                                    juce::ValueTree& element,
                                    const std::vector<const char*>& identifiers);

// Outcome of reading a host state block.
enum class HostStateCategory
{
    ok,
    empty,       // no data
    badXml,      // not the wrapper, no text, unparsable, oversized or too deeply nested
    wrongTag,    // root element of another type
    invalidTree  // no value tree could be made from the XML
};

// The word logged for a rejected block ("empty", "bad_xml", ...).
const char* hostStateCategoryName (HostStateCategory category) noexcept;

struct DecodedHostState
{
    HostStateCategory category = HostStateCategory::empty;
    juce::ValueTree tree;
};

// Unwraps and parses a host state block (JUCE's XML state wrapper) whose root
// must be stateType, ignoring letter case. Reads nothing beyond size bytes.
DecodedHostState decodeHostState (const void* data, int size, const juce::Identifier& stateType);

// Skin and preset display state kept in the root properties of a host state.
struct StoredDisplayState
{
    BrevantoSkin skin = BrevantoSkin::Dark;
    juce::String kind { "factory" };
    int factoryIndex = 0;
    juce::String name;
};

// Interprets the root properties "editorSkin", "currentPresetKind",
// "currentPresetName" and "currentFactoryPresetIndex" against the factory
// preset names, giving a consistent display state whatever was stored.
StoredDisplayState readStoredDisplayState (const juce::ValueTree& root, const juce::StringArray& factoryNames);

// The host state of an edition: saving the parameters with the display state,
// and reading a block back into what a restore changes.
class HostState
{
public:
    HostState (juce::AudioProcessorValueTreeState& state, const EditionParameters& parameters);

    // The state block: the parameter tree with the display state as its root
    // properties, in JUCE's XML state wrapper. Empty when nothing could be made.
    juce::MemoryBlock save (const PresetDisplayState& display) const;

    // A block read, checked and repaired, and what restoring it changes.
    struct Restore
    {
        HostStateCategory category = HostStateCategory::empty;
        juce::ValueTree tree;                // the repaired parameter state
        PresetDisplayState display;
        std::vector<ParameterWrite> writes; // after the tree has replaced the state
    };

    Restore read (const void* data, int size, const juce::StringArray& factoryNames) const;

    // Replaces the parameter state with the restore's tree and makes its
    // writes. The caller holds a change of the gate open.
    void apply (const Restore& restore, PresetWriter& writer) const;

private:
    juce::AudioProcessorValueTreeState& state;
    const EditionParameters& parameters;
};

} // namespace brevanto
