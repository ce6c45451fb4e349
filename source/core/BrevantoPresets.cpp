/*
 * Writes parameter values as host-visible change gestures, and applies factory presets through
 * that writer. A preset first sets every parameter back to its default, then sets each voice's
 * algorithm, then writes the preset's listed values.
 */
#include "BrevantoPresets.h"

#include <cmath>

namespace brevanto
{

PresetWriter::PresetWriter (juce::AudioProcessorValueTreeState& s, ParameterChangeGate& g)
    : state (s), gate (g)
{
}

void PresetWriter::write (const char* identifier, float value)
{
    if (identifier == nullptr)
        return;

    auto* parameter = state.getParameter (identifier);
    if (parameter == nullptr)
        return;

    // The default is turned into plain units, so the conversion below yields the default's own
    // normalised value.
    if (! std::isfinite (value))
        value = parameter->convertFrom0to1 (parameter->getDefaultValue());

    const float normalised = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (value));
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

void PresetWriter::writeDefaults()
{
    for (auto* parameter : state.processor.getParameters())
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        parameter->endChangeGesture();
    }
}

//==============================================================================
FactoryPresets::FactoryPresets (const EditionDescription& e, const EditionParameters& p)
    : edition (e), parameters (p)
{
    for (const auto& preset : edition.factoryPresets)
        presetNames.add (preset.name);
}

int FactoryPresets::apply (int index, PresetWriter& writer) const
{
    // An index such as -1 or the count selects the first preset; with no presets only the defaults
    // are written and 0 is returned.
    if (index < 0 || index >= presetNames.size())
        index = 0;

    writer.writeDefaults();
    if (presetNames.isEmpty())
        return index;

    const auto& preset = edition.factoryPresets[(size_t) index];
    // Voice v is slot v % kVoicesPerModule of module v / kVoicesPerModule. The value written is
    // the edition's stored index of the algorithm, not the enum value.
    for (int v = 0; v < static_cast<int> (preset.algorithms.size()) && v < edition.numVoices(); ++v)
        if (const auto* info = parameters.voice (v / kVoicesPerModule, v % kVoicesPerModule, VoiceRole::Algorithm))
            writer.write (info->id.c_str(), static_cast<float> (edition.storedIndexOf (preset.algorithms[(size_t) v])));

    // These are written after the algorithms, so a listed value for an algorithm parameter wins.
    for (const auto& value : preset.values)
        writer.write (value.id, value.value);
    return index;
}

} // namespace brevanto
