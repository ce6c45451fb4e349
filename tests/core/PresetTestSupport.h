#pragma once

// Helpers shared by the preset, host state and log tests.

#include "BrevantoAudioProcessor.h"
#include "BrevantoDiagnostics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace presettest
{

inline juce::RangedAudioParameter& parameter (BrevantoAudioProcessor& p, const juce::String& id)
{
    auto* param = p.apvts.getParameter (id);
    if (param == nullptr)
        ADD_FAILURE() << "no parameter " << id;
    return *param;
}

inline float raw (BrevantoAudioProcessor& p, const juce::String& id)
{
    auto* v = p.apvts.getRawParameterValue (id);
    if (v == nullptr)
    {
        ADD_FAILURE() << "no parameter " << id;
        return std::nanf ("");
    }
    return v->load();
}

// The value a parameter holds after being given x: snapped to its step and
// limited to its range, as the parameter itself stores it.
inline float stored (const juce::RangedAudioParameter& param, float x)
{
    return param.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, param.convertTo0to1 (x)));
}

inline float defaultOf (const juce::RangedAudioParameter& param)
{
    return param.convertFrom0to1 (param.getDefaultValue());
}

inline juce::String idOf (juce::AudioProcessorParameter* p)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        return withId->paramID;
    return {};
}

// Raw value of every parameter, by identifier.
inline std::map<juce::String, float> snapshot (BrevantoAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* param : p.getParameters())
        values[idOf (param)] = raw (p, idOf (param));
    return values;
}

// Sets every parameter to a value away from its default, different per
// parameter, so that a round trip that drops or swaps anything shows.
inline void setDistinctValues (BrevantoAudioProcessor& p)
{
    int i = 0;
    for (auto* param : p.getParameters())
    {
        const auto steps = param->getNumSteps();
        float n = std::fmod (0.137f * static_cast<float> (i + 1) + 0.05f, 1.0f);
        if (steps == 2)
            n = param->getDefaultValue() < 0.5f ? 1.0f : 0.0f;
        param->setValueNotifyingHost (n);
        ++i;
    }
}

// The host state wrapper around XML text (magic, length, text, zero byte).
inline juce::MemoryBlock wrapState (const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (0);
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    juce::MemoryBlock block (out.getData(), out.getDataSize());
    const auto length = static_cast<juce::uint32> (block.getSize() - 9);
    block.copyFrom (&length, 4, 4);
    return block;
}

inline juce::String stateXmlText (BrevantoAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    if (block.getSize() < 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, static_cast<int> (block.getSize()) - 9);
}

// The diagnostics log as lines without their time stamps.
inline std::vector<juce::String> logMessages()
{
    juce::StringArray lines;
    lines.addLines (brevanto::diagnostics::getLogFile().loadFileAsString());
    std::vector<juce::String> messages;
    for (const auto& line : lines)
        if (line.isNotEmpty())
            messages.push_back (line.fromFirstOccurrenceOf (" | ", false, false));
    return messages;
}

inline void clearLog()
{
    brevanto::diagnostics::getLogFile().deleteFile();
}

} // namespace presettest
