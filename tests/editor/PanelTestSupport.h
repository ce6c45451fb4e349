#pragma once

// Voice panels built with the identifiers of a module-1 voice, as the
// window builds them, and parameter access for the panel tests.

#include "BrevantoAudioProcessor.h"
#include "BrevantoDrumPanel.h"
#include "BrevantoEditorVoices.h"
#include "BrevantoX2Edition.h"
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
    return brevanto::editor::voicePanels (brevanto::brevantoX2Edition())[(size_t) voiceSlot];
}

inline std::unique_ptr<BrevantoDrumPanel> makePanel (BrevantoAudioProcessor& processor, VoiceIds ids,
                                                     const juce::String& title = "Voice 1 - Bass (C1 / MIDI 36)",
                                                     const BrevantoPanelStyle& style = kBrevantoPanelStyle)
{
    ids.title = title;
    return brevanto::editor::makeVoicePanel (processor, ids, style);
}

// The captions of the knobs a panel shows, in display order.
inline juce::StringArray visibleCaptions (BrevantoDrumPanel& panel)
{
    juce::StringArray captions;
    for (int slot : panel.getVisibleSlots())
        captions.add (panel.knobLabels[(size_t) slot]->getText());
    return captions;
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
