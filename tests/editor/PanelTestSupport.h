#pragma once

// Voice panels built with the identifiers of a module-1 voice, as the
// window builds them, and parameter access for the panel tests.

#include "BrevantoAudioProcessor.h"
#include "BrevantoDrumPanel.h"
#include "BrevantoEditorVoices.h"
#include "EditorTestSupport.h"

#include <array>
#include <memory>
#include <string>

namespace editortest
{

// The parameter identifiers of module 1's voice in a voice slot (0 bass,
// 1 snare, 2 hat), in the order the panel takes them, as the window uses them.
using VoiceIds = brevanto::editor::VoicePanelIds;

inline VoiceIds module1VoiceIds (int voiceSlot)
{
    return brevanto::editor::voicePanelIds ({}, "m1_", voiceSlot + 1, voiceSlot + 1);
}

inline std::unique_ptr<BrevantoDrumPanel> makePanel (BrevantoAudioProcessor& processor, const VoiceIds& ids,
                                                     const juce::String& title = "Voice 1 - Bass (C1 / MIDI 36)")
{
    const auto& k = ids.knobs;
    const auto& m = ids.modulation;
    return std::make_unique<BrevantoDrumPanel> (
        title, processor,
        std::initializer_list<const char*> { k[0].c_str(), k[1].c_str(), k[2].c_str(), k[3].c_str(),
                                             k[4].c_str(), k[5].c_str(), k[6].c_str(), k[7].c_str() },
        ids.volume.c_str(), ids.mute.c_str(), ids.algorithm.c_str(),
        std::initializer_list<const char*> { m[0].c_str(), m[1].c_str(), m[2].c_str(), m[3].c_str(), m[4].c_str(),
                                             m[5].c_str(), m[6].c_str(), m[7].c_str(), m[8].c_str(), m[9].c_str(),
                                             m[10].c_str(), m[11].c_str(), m[12].c_str() });
}

inline void setRaw (BrevantoAudioProcessor& processor, const std::string& id, float raw)
{
    auto* p = processor.apvts.getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (raw));
}

inline float getRaw (BrevantoAudioProcessor& processor, const std::string& id)
{
    auto* value = processor.apvts.getRawParameterValue (id);
    return value != nullptr ? value->load() : -1.0f;
}

} // namespace editortest
