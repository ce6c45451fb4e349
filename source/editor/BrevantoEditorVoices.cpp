#include "BrevantoEditorVoices.h"

namespace brevanto::editor
{

namespace
{
    // Knob slot parameters by voice slot: bass, snare, hat.
    const std::array<std::array<const char*, 8>, 3> kKnobEndings { {
        { "frequency", "punch", "analog_attack", "tone", "analog_drive", "decay", "digitalplus_click", "digitalplus_feedback" },
        { "frequency", "analog_modes", "snappy", "tone", "analog_snap", "decay", "digitalplus_snap", "digitalplus_resonance" },
        { "frequency", "analog_spread", "snappy", "tone", "analog_drive", "decay", "digitalplus_spread", "digitalplus_grit" },
    } };

    const std::array<const char*, 8> kLfoEndings { "lfo_enable", "lfo_rate", "lfo_depth", "lfo_shape",
                                                   "lfo_sync", "lfo_division", "lfo_destination", "lfo_reset" };
    const std::array<const char*, 4> kEnvelopeEndings { "env_attack", "env_decay", "env_depth", "env_destination" };
} // namespace

VoicePanelIds voicePanelIds (const juce::String& title, const std::string& modulePrefix, int voiceInModule,
                             int voiceNumber)
{
    const auto voice = modulePrefix + "voice" + std::to_string (voiceInModule) + "_";
    const auto shared = "voice" + std::to_string (voiceNumber) + "_";
    const auto& endings = kKnobEndings[(size_t) juce::jlimit (0, 2, voiceInModule - 1)];

    VoicePanelIds ids;
    ids.title = title;
    for (size_t i = 0; i < ids.knobs.size(); ++i)
        ids.knobs[i] = voice + endings[i];
    ids.volume = voice + "volume";
    ids.mute = voice + "mute";
    ids.algorithm = voice + "algorithm";

    size_t k = 0;
    ids.modulation[k++] = shared + "mod_type";
    for (const auto* e : kLfoEndings)
        ids.modulation[k++] = voice + e;
    for (const auto* e : kEnvelopeEndings)
        ids.modulation[k++] = shared + e;
    return ids;
}

const std::array<VoicePanelIds, 6>& twoModuleVoicePanels()
{
    static const std::array<VoicePanelIds, 6> panels {
        voicePanelIds ("Voice 1 - Bass (C1 / MIDI 36)", "m1_", 1, 1),
        voicePanelIds ("Voice 2 - Snare/Hat (D1 / MIDI 38)", "m1_", 2, 2),
        voicePanelIds ("Voice 3 - Snare/Hat (F#1 / MIDI 42)", "m1_", 3, 3),
        voicePanelIds ("Voice 4 - Bass (B0 / MIDI 35)", "m2_", 1, 4),
        voicePanelIds ("Voice 5 - Snare/Hat (D#1 / MIDI 39)", "m2_", 2, 5),
        voicePanelIds ("Voice 6 - Snare/Hat (A#1 / MIDI 46)", "m2_", 3, 6),
    };
    return panels;
}

} // namespace brevanto::editor
