/*
 * Builds the description of every voice panel for an edition and turns descriptions into drum
 * panels. voicePanels walks each module and voice slot, looks up each role's parameter through
 * EditionParameters, and stores the identifiers with a title in a VoicePanelIds. makeVoicePanel
 * then hands those strings to the BrevantoDrumPanel constructor in the slot order the panel
 * expects. noteName formats the trigger notes shown in the titles.
 */
#include "BrevantoEditorVoices.h"

#include "BrevantoParameters.h"

namespace brevanto::editor
{

namespace
{
    using R = VoiceRole;

    // Knob slot roles by kind of voice: the bass voice shows its punch before
    // its first analog extra, the others their first analog extra before
    // their snappy.
    constexpr std::array<R, 8> kBassKnobs { R::Frequency, R::Character, R::AnalogFirst, R::Tone,
                                            R::AnalogSecond, R::Decay, R::DigitalPlusFirst, R::DigitalPlusSecond };
    // Differs from kBassKnobs only in slots 1 and 2, which are swapped.
    constexpr std::array<R, 8> kSnareHatKnobs { R::Frequency, R::AnalogFirst, R::Character, R::Tone,
                                                R::AnalogSecond, R::Decay, R::DigitalPlusFirst, R::DigitalPlusSecond };
    // Same order as the thirteen modulation identifiers the panel constructor takes.
    constexpr std::array<R, 13> kModulation { R::Function, R::LfoEnable, R::LfoRate, R::LfoDepth, R::LfoShape,
                                              R::LfoSync, R::LfoDivision, R::LfoDestination, R::LfoReset,
                                              R::EnvelopeAttack, R::EnvelopeDecay, R::EnvelopeDepth,
                                              R::EnvelopeDestination };
} // namespace

std::unique_ptr<BrevantoDrumPanel> makeVoicePanel (BrevantoAudioProcessor& processor, const VoicePanelIds& ids,
                                                   const BrevantoPanelStyle& style)
{
    const auto& k = ids.knobs;
    const auto& m = ids.modulation;
    // The c_str pointers stay valid for the whole call because ids outlives the expression. The 8
    // knob and 13 modulation entries match numKnobSlots and numModulationIds.
    return std::make_unique<BrevantoDrumPanel> (
        ids.title, processor,
        std::initializer_list<const char*> { k[0].c_str(), k[1].c_str(), k[2].c_str(), k[3].c_str(),
                                             k[4].c_str(), k[5].c_str(), k[6].c_str(), k[7].c_str() },
        ids.volume.c_str(), ids.mute.c_str(), ids.algorithm.c_str(),
        std::initializer_list<const char*> { m[0].c_str(), m[1].c_str(), m[2].c_str(), m[3].c_str(), m[4].c_str(),
                                             m[5].c_str(), m[6].c_str(), m[7].c_str(), m[8].c_str(), m[9].c_str(),
                                             m[10].c_str(), m[11].c_str(), m[12].c_str() },
        style);
}

juce::String noteName (int midiNote)
{
    static const char* const names[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Integer division truncates toward zero, so negative notes subtract 11 first to round down.
    // The - 2 makes MIDI 60 read as C3: note 36 gives C1, and note -1 gives octave -3.
    const int octave = (midiNote >= 0 ? midiNote / 12 : (midiNote - 11) / 12) - 2;
    // Adding 12 before the second modulo keeps the index in 0 to 11 for negative notes.
    const int pitch = ((midiNote % 12) + 12) % 12;
    return juce::String (names[pitch]) + juce::String (octave);
}

std::vector<VoicePanelIds> voicePanels (const EditionDescription& edition)
{
    const EditionParameters parameters (edition);
    // A role that the edition has no parameter for yields an empty identifier rather than a
    // failure.
    const auto id = [&parameters] (int module, int slot, R role) -> std::string {
        const auto* p = parameters.voice (module, slot, role);
        return p != nullptr ? p->id : std::string();
    };

    std::vector<VoicePanelIds> panels;
    for (int m = 0; m < edition.numModules(); ++m)
    {
        for (int slot = 0; slot < kVoicesPerModule; ++slot)
        {
            const int note = edition.modules[(size_t) m].triggerNotes[(size_t) slot];
            VoicePanelIds ids;
            // Voices are numbered across modules from 1. Module 0, slot 0 with note 36 reads
            // "Voice 1 - Bass (C1 / MIDI 36)".
            ids.title = "Voice " + juce::String (m * kVoicesPerModule + slot + 1) + (slot == 0 ? " - Bass (" : " - Snare/Hat (")
                        + noteName (note) + " / MIDI " + juce::String (note) + ")";

            // Slot 0 is the bass voice; every other slot uses the snare/hat order.
            const auto& knobs = slot == 0 ? kBassKnobs : kSnareHatKnobs;
            for (size_t k = 0; k < knobs.size(); ++k)
                ids.knobs[k] = id (m, slot, knobs[k]);
            ids.volume = id (m, slot, R::Volume);
            ids.mute = id (m, slot, R::Mute);
            ids.algorithm = id (m, slot, R::Algorithm);
            for (size_t k = 0; k < kModulation.size(); ++k)
                ids.modulation[k] = id (m, slot, kModulation[k]);
            panels.push_back (std::move (ids));
        }
    }
    return panels;
}

} // namespace brevanto::editor
