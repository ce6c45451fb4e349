#pragma once

// Writing parameters the way presets and the host state do, and the factory
// presets of an edition.

#include "BrevantoParameters.h"
#include "BrevantoSkin.h"
#include "ParameterAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brevanto
{

// What the editor's preset box shows and the host state stores besides the
// parameters. Kept by the processor under its preset state lock.
struct PresetDisplayState
{
    BrevantoSkin skin = BrevantoSkin::Dark;
    juce::String kind { "factory" };
    int factoryIndex = 0;
    juce::String name;
};

// The one way presets, preset files and the host state write a parameter.
// Every write of one operation happens inside a change of the gate, so the
// audio thread sees the operation as one step.
class PresetWriter
{
public:
    PresetWriter (juce::AudioProcessorValueTreeState& state, ParameterChangeGate& gate);

    // A value outside the range is limited, a value that is not finite gives
    // the default; the host sees one change gesture. An identifier without a
    // parameter is ignored.
    void write (const char* identifier, float value);

    // Every parameter back to its default, in the host's order.
    void writeDefaults();

    ParameterChangeGate& getGate() noexcept { return gate; }

private:
    juce::AudioProcessorValueTreeState& state;
    ParameterChangeGate& gate;
};

// The edition's factory presets.
class FactoryPresets
{
public:
    FactoryPresets (const EditionDescription& edition, const EditionParameters& parameters);

    const juce::StringArray& names() const noexcept { return presetNames; }

    // Writes preset index (the first one for an index outside the list) and
    // returns the index applied. The caller holds a change of the gate open.
    int apply (int index, PresetWriter& writer) const;

private:
    const EditionDescription& edition;
    const EditionParameters& parameters;
    juce::StringArray presetNames;
};

} // namespace brevanto
