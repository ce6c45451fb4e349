#pragma once

// Factory presets of the two-module edition.

#include <juce_core/juce_core.h>

#include <array>

namespace brevanto
{

constexpr int kNumFactoryPresets = 13;
constexpr int kNumImportedFactoryPresetParameters = 148;

// One entry of a preset given as a list: applied in list order.
struct PresetParameterValue
{
    const char* parameterId;
    float value;
};

// A preset given as a value table: entry i belongs to identifier i of
// importedFactoryPresetParameterIds(); kPresetValueNotWritten leaves the
// parameter alone.
using FactoryPresetValueTable = std::array<float, kNumImportedFactoryPresetParameters>;
constexpr float kPresetValueNotWritten = -1.0f;

// Module 1's 76 preset identifiers, then module 2's 33 voice identifiers and
// its 39 modulation identifiers, each in field order.
const std::array<const char*, kNumImportedFactoryPresetParameters>& importedFactoryPresetParameterIds();

// The factory preset names in menu order; the index is the preset number.
const juce::StringArray& factoryPresetNameList();

} // namespace brevanto
