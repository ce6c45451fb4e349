#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace BrevantoParameters
{

// Voice algorithm: the index of each voice's algorithm choice parameter.
enum BrevantoDrumAlgorithm : int
{
    Classic808 = 0,
    ClassicExpert = 1,
    Digital = 2,
    DigitalExpert = 3,
    Analog = 4,
    AnalogExpert = 5,
    DigitalPlus = 6,
    DigitalPlusExpert = 7,
    Toms = 8,
    WoodCongaTom = 9,
    WoodRimshot = 10,
    WoodClave = 11,
    Clap = 12,
    Ride = 13,
    Cowbell = 14,
    Cymbal = 15
};

constexpr int kNumAlgorithms = 16;

// Choice texts of the algorithm parameter, in index order.
const juce::StringArray& algorithmChoiceTexts();

// The 33 voice parameter identifiers of one module, named after the
// identifier without its module prefix.
struct ModuleParameterIds
{
    static constexpr int numFields = 33;
    using Field = const char* ModuleParameterIds::*;
    static const Field fields[numFields];

    // Identifier of field i (0..32) in declaration order.
    const char* operator[] (int i) const noexcept { return this->*fields[i]; }

    const char* voice1Frequency;
    const char* voice1Punch;
    const char* voice1Tone;
    const char* voice1Decay;
    const char* voice1Volume;
    const char* voice1Mute;
    const char* voice1Algorithm;
    const char* voice1AnalogAttack;
    const char* voice1AnalogDrive;
    const char* voice2Frequency;
    const char* voice2Tone;
    const char* voice2Snappy;
    const char* voice2Decay;
    const char* voice2Volume;
    const char* voice2Mute;
    const char* voice2Algorithm;
    const char* voice2AnalogModes;
    const char* voice2AnalogSnap;
    const char* voice3Frequency;
    const char* voice3Tone;
    const char* voice3Snappy;
    const char* voice3Decay;
    const char* voice3Volume;
    const char* voice3Mute;
    const char* voice3Algorithm;
    const char* voice3AnalogSpread;
    const char* voice3AnalogDrive;
    const char* voice1DigitalPlusClick;
    const char* voice1DigitalPlusFeedback;
    const char* voice2DigitalPlusSnap;
    const char* voice2DigitalPlusResonance;
    const char* voice3DigitalPlusSpread;
    const char* voice3DigitalPlusGrit;
};

// The 39 modulation parameter identifiers of one module: three groups of 13,
// one per voice slot.
struct ModuleLfoParameterIds
{
    static constexpr int numFields = 39;
    static constexpr int numPerVoice = 13;
    using Field = const char* ModuleLfoParameterIds::*;
    static const Field fields[numFields];

    const char* operator[] (int i) const noexcept { return this->*fields[i]; }
    // Position k (0..12) of voice slot v (0..2).
    const char* forVoice (int v, int k) const noexcept { return (*this)[v * numPerVoice + k]; }

    const char* voice1LfoEnable;
    const char* voice1LfoRate;
    const char* voice1LfoDepth;
    const char* voice1LfoShape;
    const char* voice1LfoSync;
    const char* voice1LfoDivision;
    const char* voice1LfoDestination;
    const char* voice1LfoReset;
    const char* voice1ModType;
    const char* voice1EnvAttack;
    const char* voice1EnvDecay;
    const char* voice1EnvDepth;
    const char* voice1EnvDestination;
    const char* voice2LfoEnable;
    const char* voice2LfoRate;
    const char* voice2LfoDepth;
    const char* voice2LfoShape;
    const char* voice2LfoSync;
    const char* voice2LfoDivision;
    const char* voice2LfoDestination;
    const char* voice2LfoReset;
    const char* voice2ModType;
    const char* voice2EnvAttack;
    const char* voice2EnvDecay;
    const char* voice2EnvDepth;
    const char* voice2EnvDestination;
    const char* voice3LfoEnable;
    const char* voice3LfoRate;
    const char* voice3LfoDepth;
    const char* voice3LfoShape;
    const char* voice3LfoSync;
    const char* voice3LfoDivision;
    const char* voice3LfoDestination;
    const char* voice3LfoReset;
    const char* voice3ModType;
    const char* voice3EnvAttack;
    const char* voice3EnvDecay;
    const char* voice3EnvDepth;
    const char* voice3EnvDestination;
};

// Positions within one voice's 13 modulation identifiers.
enum LfoPosition : int
{
    lfoEnable = 0,
    lfoRate,
    lfoDepth,
    lfoShape,
    lfoSync,
    lfoDivision,
    lfoDestination,
    lfoReset,
    modType,
    envAttack,
    envDecay,
    envDepth,
    envDestination
};

extern const ModuleParameterIds module1Parameters;
extern const ModuleParameterIds module2Parameters;
extern const ModuleLfoParameterIds module1LfoParameters;
extern const ModuleLfoParameterIds module2LfoParameters;
extern const std::array<ModuleParameterIds, 2> moduleParameterSets;
extern const std::array<ModuleLfoParameterIds, 2> moduleLfoParameterSets;

constexpr const char* globalOutputGain = "brevantox2_global_output_gain";
constexpr const char* globalVelocitySensitivity = "brevantox2_global_velocity_sensitivity";

constexpr int kNumParameters = 148;
constexpr int kNumPresetParameterIds = 76;

using PresetParameterIds = std::array<const char*, kNumPresetParameterIds>;

// The identifiers that presets and the host state store for one module.
PresetParameterIds presetParameterIdsForModule (const ModuleParameterIds& ids);

// Module-2 identifier at the position of a module-1 identifier in the preset
// lists; the globals map to themselves; null when the id is not in module 1's list.
const char* module2CounterpartForModule1Id (const char* id);

// Parameter factories.
std::unique_ptr<juce::RangedAudioParameter> makeNorm (const char* id, const juce::String& name, float defaultValue);
std::unique_ptr<juce::RangedAudioParameter> makeVolume (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeAlgorithm (const char* id, const juce::String& name, BrevantoDrumAlgorithm defaultAlgorithm);
std::unique_ptr<juce::RangedAudioParameter> makeMute (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeLfoBool (const char* id, const juce::String& name, bool defaultValue);
std::unique_ptr<juce::RangedAudioParameter> makeLfoRate (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeLfoDepth (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeEnvelopeDepth (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeLfoShape (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeLfoDivision (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeLfoDestination (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeEnvelopeDestination (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeModulatorType (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeEnvelopeAttack (const char* id, const juce::String& name);
std::unique_ptr<juce::RangedAudioParameter> makeEnvelopeDecay (const char* id, const juce::String& name);

void addModuleParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                          const ModuleParameterIds& ids,
                          const juce::String& moduleName,
                          BrevantoDrumAlgorithm defaultAlgorithm);

void addModuleLfoParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                             const ModuleLfoParameterIds& lfoIds,
                             const juce::String& moduleName);

// The whole layout in host order: module 1 voices and modulation, module 2
// voices and modulation, then the four globals.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace BrevantoParameters
