#pragma once

// Titles and parameter identifiers of the editor's voice panels, taken from
// the edition.

#include "BrevantoDrumPanel.h"
#include "BrevantoEdition.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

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

// The panels of the edition's window, one per voice, module after module.
// A title names the voice's number across the modules, its kind (the first
// voice of a module is the bass, the others snare/hat) and its trigger note:
// "Voice 4 - Bass (B0 / MIDI 35)". Knob slot N holds the voice's parameter of
// the N-th role of its kind: frequency; punch, or the first analog extra;
// the first analog extra, or snappy; tone; the second analog extra; decay;
// the two digital-plus extras.
std::vector<VoicePanelIds> voicePanels (const EditionDescription& edition);

// A voice panel bound to the voice's parameters.
std::unique_ptr<BrevantoDrumPanel> makeVoicePanel (BrevantoAudioProcessor& processor, const VoicePanelIds& ids,
                                                   const BrevantoPanelStyle& style = kBrevantoPanelStyle);

// A MIDI note's name with its octave, MIDI 36 being "C1".
juce::String noteName (int midiNote);

} // namespace brevanto::editor
