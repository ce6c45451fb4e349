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

// How far the title and the page label ("MODE", "FUNCTION") stand out from
// the header band behind them, in an image that shows the panel at `origin`:
// each label's area within the band (given in panel coordinates), against the
// band's plain colour just inside the label's border, clear of its text (the
// title is set from the left, the page label from the right).
struct HeaderTextContrast
{
    double title = 1.0;
    double pageLabel = 1.0;
};

inline HeaderTextContrast headerTextContrast (const juce::Image& image, const BrevantoDrumPanel& panel,
                                              juce::Rectangle<int> band, juce::Point<int> origin = {})
{
    const auto measure = [&] (const juce::Label& label, int plainX) {
        const auto area = label.getBounds().getIntersection (band);
        const auto plain = image.getPixelAt (origin.x + plainX, origin.y + area.getCentreY());
        return textContrast (image, area + origin, plain);
    };
    const auto title = panel.titleLabel.getBounds(), page = panel.modeLabel.getBounds();
    return { measure (panel.titleLabel, title.getX() + 1), measure (panel.modeLabel, page.getRight() - 2) };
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
