// Placeholder until presets and host state land: a plain value-tree round trip.
#include "BrevantoAudioProcessor.h"

juce::StringArray BrevantoAudioProcessor::getFactoryPresetNames() const { return {}; }
void BrevantoAudioProcessor::applyFactoryPreset (int) {}

// Takes a plain value and converts it to the parameter's 0..1 range. An identifier without a
// parameter is ignored.
void BrevantoAudioProcessor::setParameterFromPreset (const char* identifier, float value)
{
    if (auto* p = apvts.getParameter (identifier))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

juce::File BrevantoAudioProcessor::getUserPresetDirectory() const { return {}; }
bool BrevantoAudioProcessor::saveUserPreset (const juce::String&, juce::String&, juce::String& outError)
{
    outError = "Could not write preset file.";
    return false;
}
bool BrevantoAudioProcessor::loadUserPreset (const juce::File&, juce::String& outError)
{
    outError = "Could not read preset file.";
    return false;
}
void BrevantoAudioProcessor::setCurrentUserPresetDisplayState (const juce::String&) {}

void BrevantoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The whole value tree state is stored as XML in JUCE's binary wrapping.
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void BrevantoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that does not parse, or whose root tag differs from the state's type, leaves the
    // current state untouched.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (apvts.state.getType()))
        {
            apvts.replaceState (juce::ValueTree::fromXml (*xml));
            // Called only after a state was accepted and replaced.
            requestPresetTransition();
        }
}
