#pragma once

// The parameter layout of an edition, built from its rows, and the
// identifiers and names the rows expand to.

#include "BrevantoEdition.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <string>
#include <vector>

namespace BrevantoParameters
{

// The algorithms as plain indices of brevanto::DrumAlgorithm, for tables
// keyed by int (an edition's stored index maps to these through its
// algorithm order).
enum BrevantoDrumAlgorithm : int
{
    Classic808 = static_cast<int> (brevanto::DrumAlgorithm::Classic808),
    ClassicExpert = static_cast<int> (brevanto::DrumAlgorithm::ClassicExpert),
    Digital = static_cast<int> (brevanto::DrumAlgorithm::Digital),
    DigitalExpert = static_cast<int> (brevanto::DrumAlgorithm::DigitalExpert),
    Analog = static_cast<int> (brevanto::DrumAlgorithm::Analog),
    AnalogExpert = static_cast<int> (brevanto::DrumAlgorithm::AnalogExpert),
    DigitalPlus = static_cast<int> (brevanto::DrumAlgorithm::DigitalPlus),
    DigitalPlusExpert = static_cast<int> (brevanto::DrumAlgorithm::DigitalPlusExpert),
    Toms = static_cast<int> (brevanto::DrumAlgorithm::Toms),
    WoodCongaTom = static_cast<int> (brevanto::DrumAlgorithm::WoodCongaTom),
    WoodRimshot = static_cast<int> (brevanto::DrumAlgorithm::WoodRimshot),
    WoodClave = static_cast<int> (brevanto::DrumAlgorithm::WoodClave),
    Clap = static_cast<int> (brevanto::DrumAlgorithm::Clap),
    Ride = static_cast<int> (brevanto::DrumAlgorithm::Ride),
    Cowbell = static_cast<int> (brevanto::DrumAlgorithm::Cowbell),
    Cymbal = static_cast<int> (brevanto::DrumAlgorithm::Cymbal)
};

constexpr int kNumAlgorithms = brevanto::kNumDrumAlgorithms;

// The algorithms' display texts in the order of brevanto::DrumAlgorithm.
const juce::StringArray& algorithmChoiceTexts();

} // namespace BrevantoParameters

namespace brevanto
{

// "m1_voice2_tone", "voice5_env_decay": the row's identifier in the module.
std::string voiceParameterId (const ModuleDescription& module, const VoiceParameterRow& row);

// "Module 1 Voice 2 Tone", or "Voice 2 Tone" for a module without a name.
juce::String voiceParameterName (const ModuleDescription& module, const VoiceParameterRow& row);

// The algorithm choice texts in the edition's stored order.
juce::StringArray algorithmChoices (const EditionDescription& edition);

// Every parameter of the edition in the host's order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const EditionDescription& edition);

// An identifier of the edition with the row it comes from.
struct ParameterInfo
{
    std::string id;
    const ParameterKind* kind = nullptr;
    int module = -1;                  // -1 for globals
    const VoiceParameterRow* row = nullptr;  // null for globals
    const GlobalParameterRow* global = nullptr;
};

// The edition's identifiers, expanded once.
class EditionParameters
{
public:
    explicit EditionParameters (const EditionDescription& edition);

    const EditionDescription& edition() const noexcept { return description; }

    // Every parameter in the host's order.
    const std::vector<ParameterInfo>& all() const noexcept { return parameters; }

    // The identifiers presets and the host state store, module after module
    // (globals once per module), and the same without repeats.
    const std::vector<const ParameterInfo*>& stored() const noexcept { return storedList; }
    const std::vector<const ParameterInfo*>& storedOnce() const noexcept { return storedUnique; }

    const ParameterInfo* find (const juce::String& id) const noexcept;
    const ParameterInfo* voice (int module, int slot, VoiceRole role) const noexcept;
    const ParameterInfo* global (GlobalRole role) const noexcept;

    // The value a document (host state, preset file) that lacks the parameter
    // gives it: its default for the parameters that have one for that case,
    // nothing for those that keep their current value.
    static std::optional<float> valueWhenMissing (const ParameterInfo& parameter) noexcept;

    // Parameters whose change means the voices' patches must be read again:
    // the sound and algorithm parameters of every module.
    bool changesPatches (const ParameterInfo& parameter) const noexcept;

private:
    const EditionDescription& description;
    std::vector<ParameterInfo> parameters;
    std::vector<const ParameterInfo*> storedList, storedUnique;
};

} // namespace brevanto
