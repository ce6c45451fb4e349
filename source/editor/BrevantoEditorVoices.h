#pragma once

// Titles and parameter identifiers of the editor's voice panels.

#include <juce_core/juce_core.h>

#include <array>
#include <string>

namespace brevanto::editor
{

struct VoicePanelIds
{
    juce::String title;
    // Knob slots 0 to 7.
    std::array<std::string, 8> knobs;
    std::string volume, mute, algorithm;
    // Modulator type, LFO enable, rate, depth, shape, sync, division,
    // destination, reset, envelope attack, decay, depth, destination.
    std::array<std::string, 13> modulation;
};

// The identifiers of one voice panel. modulePrefix is the prefix of the
// module's voice parameters ("m1_"); voiceInModule is 1 (bass) to 3 (hat);
// voiceNumber counts the voices across all modules from 1 and names the
// modulator-type and envelope parameters.
VoicePanelIds voicePanelIds (const juce::String& title, const std::string& modulePrefix, int voiceInModule,
                             int voiceNumber);

// The six panels of the two-module window: module 1 voices 1 to 3, then module 2.
const std::array<VoicePanelIds, 6>& twoModuleVoicePanels();

} // namespace brevanto::editor
