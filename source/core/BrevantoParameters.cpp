#include "BrevantoParameters.h"

#include <cmath>
#include <cstring>

namespace BrevantoParameters
{

const ModuleParameterIds module1Parameters {
    "m1_voice1_frequency",
    "m1_voice1_punch",
    "m1_voice1_tone",
    "m1_voice1_decay",
    "m1_voice1_volume",
    "m1_voice1_mute",
    "m1_voice1_algorithm",
    "m1_voice1_analog_attack",
    "m1_voice1_analog_drive",
    "m1_voice2_frequency",
    "m1_voice2_tone",
    "m1_voice2_snappy",
    "m1_voice2_decay",
    "m1_voice2_volume",
    "m1_voice2_mute",
    "m1_voice2_algorithm",
    "m1_voice2_analog_modes",
    "m1_voice2_analog_snap",
    "m1_voice3_frequency",
    "m1_voice3_tone",
    "m1_voice3_snappy",
    "m1_voice3_decay",
    "m1_voice3_volume",
    "m1_voice3_mute",
    "m1_voice3_algorithm",
    "m1_voice3_analog_spread",
    "m1_voice3_analog_drive",
    "m1_voice1_digitalplus_click",
    "m1_voice1_digitalplus_feedback",
    "m1_voice2_digitalplus_snap",
    "m1_voice2_digitalplus_resonance",
    "m1_voice3_digitalplus_spread",
    "m1_voice3_digitalplus_grit",
};

const ModuleParameterIds module2Parameters {
    "m2_voice1_frequency",
    "m2_voice1_punch",
    "m2_voice1_tone",
    "m2_voice1_decay",
    "m2_voice1_volume",
    "m2_voice1_mute",
    "m2_voice1_algorithm",
    "m2_voice1_analog_attack",
    "m2_voice1_analog_drive",
    "m2_voice2_frequency",
    "m2_voice2_tone",
    "m2_voice2_snappy",
    "m2_voice2_decay",
    "m2_voice2_volume",
    "m2_voice2_mute",
    "m2_voice2_algorithm",
    "m2_voice2_analog_modes",
    "m2_voice2_analog_snap",
    "m2_voice3_frequency",
    "m2_voice3_tone",
    "m2_voice3_snappy",
    "m2_voice3_decay",
    "m2_voice3_volume",
    "m2_voice3_mute",
    "m2_voice3_algorithm",
    "m2_voice3_analog_spread",
    "m2_voice3_analog_drive",
    "m2_voice1_digitalplus_click",
    "m2_voice1_digitalplus_feedback",
    "m2_voice2_digitalplus_snap",
    "m2_voice2_digitalplus_resonance",
    "m2_voice3_digitalplus_spread",
    "m2_voice3_digitalplus_grit",
};

const ModuleLfoParameterIds module1LfoParameters {
    "m1_voice1_lfo_enable",
    "m1_voice1_lfo_rate",
    "m1_voice1_lfo_depth",
    "m1_voice1_lfo_shape",
    "m1_voice1_lfo_sync",
    "m1_voice1_lfo_division",
    "m1_voice1_lfo_destination",
    "m1_voice1_lfo_reset",
    "voice1_mod_type",
    "voice1_env_attack",
    "voice1_env_decay",
    "voice1_env_depth",
    "voice1_env_destination",
    "m1_voice2_lfo_enable",
    "m1_voice2_lfo_rate",
    "m1_voice2_lfo_depth",
    "m1_voice2_lfo_shape",
    "m1_voice2_lfo_sync",
    "m1_voice2_lfo_division",
    "m1_voice2_lfo_destination",
    "m1_voice2_lfo_reset",
    "voice2_mod_type",
    "voice2_env_attack",
    "voice2_env_decay",
    "voice2_env_depth",
    "voice2_env_destination",
    "m1_voice3_lfo_enable",
    "m1_voice3_lfo_rate",
    "m1_voice3_lfo_depth",
    "m1_voice3_lfo_shape",
    "m1_voice3_lfo_sync",
    "m1_voice3_lfo_division",
    "m1_voice3_lfo_destination",
    "m1_voice3_lfo_reset",
    "voice3_mod_type",
    "voice3_env_attack",
    "voice3_env_decay",
    "voice3_env_depth",
    "voice3_env_destination",
};

const ModuleLfoParameterIds module2LfoParameters {
    "m2_voice1_lfo_enable",
    "m2_voice1_lfo_rate",
    "m2_voice1_lfo_depth",
    "m2_voice1_lfo_shape",
    "m2_voice1_lfo_sync",
    "m2_voice1_lfo_division",
    "m2_voice1_lfo_destination",
    "m2_voice1_lfo_reset",
    "voice4_mod_type",
    "voice4_env_attack",
    "voice4_env_decay",
    "voice4_env_depth",
    "voice4_env_destination",
    "m2_voice2_lfo_enable",
    "m2_voice2_lfo_rate",
    "m2_voice2_lfo_depth",
    "m2_voice2_lfo_shape",
    "m2_voice2_lfo_sync",
    "m2_voice2_lfo_division",
    "m2_voice2_lfo_destination",
    "m2_voice2_lfo_reset",
    "voice5_mod_type",
    "voice5_env_attack",
    "voice5_env_decay",
    "voice5_env_depth",
    "voice5_env_destination",
    "m2_voice3_lfo_enable",
    "m2_voice3_lfo_rate",
    "m2_voice3_lfo_depth",
    "m2_voice3_lfo_shape",
    "m2_voice3_lfo_sync",
    "m2_voice3_lfo_division",
    "m2_voice3_lfo_destination",
    "m2_voice3_lfo_reset",
    "voice6_mod_type",
    "voice6_env_attack",
    "voice6_env_decay",
    "voice6_env_depth",
    "voice6_env_destination",
};

const ModuleParameterIds::Field ModuleParameterIds::fields[numFields] {
    &ModuleParameterIds::voice1Frequency,
    &ModuleParameterIds::voice1Punch,
    &ModuleParameterIds::voice1Tone,
    &ModuleParameterIds::voice1Decay,
    &ModuleParameterIds::voice1Volume,
    &ModuleParameterIds::voice1Mute,
    &ModuleParameterIds::voice1Algorithm,
    &ModuleParameterIds::voice1AnalogAttack,
    &ModuleParameterIds::voice1AnalogDrive,
    &ModuleParameterIds::voice2Frequency,
    &ModuleParameterIds::voice2Tone,
    &ModuleParameterIds::voice2Snappy,
    &ModuleParameterIds::voice2Decay,
    &ModuleParameterIds::voice2Volume,
    &ModuleParameterIds::voice2Mute,
    &ModuleParameterIds::voice2Algorithm,
    &ModuleParameterIds::voice2AnalogModes,
    &ModuleParameterIds::voice2AnalogSnap,
    &ModuleParameterIds::voice3Frequency,
    &ModuleParameterIds::voice3Tone,
    &ModuleParameterIds::voice3Snappy,
    &ModuleParameterIds::voice3Decay,
    &ModuleParameterIds::voice3Volume,
    &ModuleParameterIds::voice3Mute,
    &ModuleParameterIds::voice3Algorithm,
    &ModuleParameterIds::voice3AnalogSpread,
    &ModuleParameterIds::voice3AnalogDrive,
    &ModuleParameterIds::voice1DigitalPlusClick,
    &ModuleParameterIds::voice1DigitalPlusFeedback,
    &ModuleParameterIds::voice2DigitalPlusSnap,
    &ModuleParameterIds::voice2DigitalPlusResonance,
    &ModuleParameterIds::voice3DigitalPlusSpread,
    &ModuleParameterIds::voice3DigitalPlusGrit,
};

const ModuleLfoParameterIds::Field ModuleLfoParameterIds::fields[numFields] {
    &ModuleLfoParameterIds::voice1LfoEnable,
    &ModuleLfoParameterIds::voice1LfoRate,
    &ModuleLfoParameterIds::voice1LfoDepth,
    &ModuleLfoParameterIds::voice1LfoShape,
    &ModuleLfoParameterIds::voice1LfoSync,
    &ModuleLfoParameterIds::voice1LfoDivision,
    &ModuleLfoParameterIds::voice1LfoDestination,
    &ModuleLfoParameterIds::voice1LfoReset,
    &ModuleLfoParameterIds::voice1ModType,
    &ModuleLfoParameterIds::voice1EnvAttack,
    &ModuleLfoParameterIds::voice1EnvDecay,
    &ModuleLfoParameterIds::voice1EnvDepth,
    &ModuleLfoParameterIds::voice1EnvDestination,
    &ModuleLfoParameterIds::voice2LfoEnable,
    &ModuleLfoParameterIds::voice2LfoRate,
    &ModuleLfoParameterIds::voice2LfoDepth,
    &ModuleLfoParameterIds::voice2LfoShape,
    &ModuleLfoParameterIds::voice2LfoSync,
    &ModuleLfoParameterIds::voice2LfoDivision,
    &ModuleLfoParameterIds::voice2LfoDestination,
    &ModuleLfoParameterIds::voice2LfoReset,
    &ModuleLfoParameterIds::voice2ModType,
    &ModuleLfoParameterIds::voice2EnvAttack,
    &ModuleLfoParameterIds::voice2EnvDecay,
    &ModuleLfoParameterIds::voice2EnvDepth,
    &ModuleLfoParameterIds::voice2EnvDestination,
    &ModuleLfoParameterIds::voice3LfoEnable,
    &ModuleLfoParameterIds::voice3LfoRate,
    &ModuleLfoParameterIds::voice3LfoDepth,
    &ModuleLfoParameterIds::voice3LfoShape,
    &ModuleLfoParameterIds::voice3LfoSync,
    &ModuleLfoParameterIds::voice3LfoDivision,
    &ModuleLfoParameterIds::voice3LfoDestination,
    &ModuleLfoParameterIds::voice3LfoReset,
    &ModuleLfoParameterIds::voice3ModType,
    &ModuleLfoParameterIds::voice3EnvAttack,
    &ModuleLfoParameterIds::voice3EnvDecay,
    &ModuleLfoParameterIds::voice3EnvDepth,
    &ModuleLfoParameterIds::voice3EnvDestination,
};

const std::array<ModuleParameterIds, 2> moduleParameterSets { { module1Parameters, module2Parameters } };
const std::array<ModuleLfoParameterIds, 2> moduleLfoParameterSets { { module1LfoParameters, module2LfoParameters } };

const juce::StringArray& algorithmChoiceTexts()
{
    static const juce::StringArray texts { "Classic 808", "Classic Expert", "Digital", "Digital Expert",
                                           "Analog", "Analog Expert", "Digital+", "Digital+ Expert",
                                           "Toms", "Wood Conga/Tom", "Wood Rimshot", "Wood Clave",
                                           "Clap", "Ride", "Cowbell", "Cymbal" };
    return texts;
}

PresetParameterIds presetParameterIdsForModule (const ModuleParameterIds& ids)
{
    PresetParameterIds out {};
    int n = 0;
    for (int f = 0; f <= 26; ++f)
        out[(size_t) n++] = ids[f];
    out[(size_t) n++] = "brevantox2_global_output_gain";
    out[(size_t) n++] = "brevantox2_global_velocity_sensitivity";
    for (int f = 27; f <= 32; ++f)
        out[(size_t) n++] = ids[f];
    out[(size_t) n++] = "brevantox2_global_velocity_sensitivity_enabled";
    out[(size_t) n++] = "send_voices_to_main";

    const bool isModule2 = std::strcmp (ids.voice1Frequency, "m2_voice1_frequency") == 0;
    const auto& lfo = isModule2 ? module2LfoParameters : module1LfoParameters;
    for (int f = 0; f < ModuleLfoParameterIds::numFields; ++f)
        out[(size_t) n++] = lfo[f];

    jassert (n == kNumPresetParameterIds);
    return out;
}

const char* module2CounterpartForModule1Id (const char* id)
{
    if (id == nullptr)
        return nullptr;

    const auto m1 = presetParameterIdsForModule (module1Parameters);
    const auto m2 = presetParameterIdsForModule (module2Parameters);
    for (size_t i = 0; i < m1.size(); ++i)
        if (std::strcmp (m1[i], id) == 0)
            return m2[i];
    return nullptr;
}

namespace
{
    juce::ParameterID pid (const char* id) { return juce::ParameterID { id, 1 }; }

    // One of JUCE's parameter types that never holds a non-finite value: when
    // one would be stored (NaN in a continuous parameter, NaN or infinity in a
    // switch, which keeps what it is given), the parameter stores its default
    // instead, before the caller goes on to notify anyone. (Continuous and
    // choice parameters limit infinity to their range, and a choice turns
    // NaN into an index, before storing.) Host values reach the parameters
    // through the VST3 client, which gives every non-finite one the default.
    template <typename Base, typename Value>
    class FiniteParameter final : public Base
    {
    public:
        using Base::Base;

    private:
        // Runs inside the base's store of every new value.
        void valueChanged (Value) override
        {
            auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);
            if (! std::isfinite (parameter.getValue()))
                parameter.setValue (parameter.getDefaultValue());
        }
    };

    std::unique_ptr<juce::RangedAudioParameter> makeFloat (const char* id, const juce::String& name,
                                                           float start, float end, float interval,
                                                           float skew, float defaultValue)
    {
        return std::make_unique<FiniteParameter<juce::AudioParameterFloat, float>> (
            pid (id), name, juce::NormalisableRange<float> (start, end, interval, skew, false), defaultValue);
    }

    std::unique_ptr<juce::RangedAudioParameter> makeChoice (const char* id, const juce::String& name,
                                                            const juce::StringArray& choices, int defaultIndex)
    {
        return std::make_unique<FiniteParameter<juce::AudioParameterChoice, int>> (pid (id), name, choices, defaultIndex);
    }

    std::unique_ptr<juce::RangedAudioParameter> makeBool (const char* id, const juce::String& name, bool defaultValue)
    {
        return std::make_unique<FiniteParameter<juce::AudioParameterBool, bool>> (pid (id), name, defaultValue);
    }

    std::unique_ptr<juce::RangedAudioParameter> makeDepth (const char* id, const juce::String& name)
    {
        return makeFloat (id, name, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    }

    std::unique_ptr<juce::RangedAudioParameter> makeDestination (const char* id, const juce::String& name)
    {
        return makeChoice (id, name, { "Off", "Pitch/Tune", "Decay", "Tone/Color", "Punch/Snappy", "Expert/Texture" }, 1);
    }
} // namespace

std::unique_ptr<juce::RangedAudioParameter> makeNorm (const char* id, const juce::String& name, float defaultValue)
{
    return makeFloat (id, name, 0.0f, 1.0f, 0.0f, 1.0f, defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> makeVolume (const char* id, const juce::String& name)
{
    return makeFloat (id, name, 0.0f, 2.0f, 0.01f, 1.0f, 1.0f);
}

std::unique_ptr<juce::RangedAudioParameter> makeAlgorithm (const char* id, const juce::String& name, BrevantoDrumAlgorithm defaultAlgorithm)
{
    return makeChoice (id, name, algorithmChoiceTexts(), static_cast<int> (defaultAlgorithm));
}

std::unique_ptr<juce::RangedAudioParameter> makeMute (const char* id, const juce::String& name)
{
    return makeBool (id, name, false);
}

std::unique_ptr<juce::RangedAudioParameter> makeLfoBool (const char* id, const juce::String& name, bool defaultValue)
{
    return makeBool (id, name, defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> makeLfoRate (const char* id, const juce::String& name)
{
    return makeFloat (id, name, 0.01f, 40.0f, 0.01f, 0.42f, 1.0f);
}

std::unique_ptr<juce::RangedAudioParameter> makeLfoDepth (const char* id, const juce::String& name) { return makeDepth (id, name); }
std::unique_ptr<juce::RangedAudioParameter> makeEnvelopeDepth (const char* id, const juce::String& name) { return makeDepth (id, name); }

std::unique_ptr<juce::RangedAudioParameter> makeLfoShape (const char* id, const juce::String& name)
{
    return makeChoice (id, name, { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "Random/S&H" }, 0);
}

std::unique_ptr<juce::RangedAudioParameter> makeLfoDivision (const char* id, const juce::String& name)
{
    return makeChoice (id, name, { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32" }, 2);
}

std::unique_ptr<juce::RangedAudioParameter> makeLfoDestination (const char* id, const juce::String& name) { return makeDestination (id, name); }
std::unique_ptr<juce::RangedAudioParameter> makeEnvelopeDestination (const char* id, const juce::String& name) { return makeDestination (id, name); }

std::unique_ptr<juce::RangedAudioParameter> makeModulatorType (const char* id, const juce::String& name)
{
    return makeChoice (id, name, { "LFO", "Envelope" }, 0);
}

std::unique_ptr<juce::RangedAudioParameter> makeEnvelopeAttack (const char* id, const juce::String& name)
{
    return makeFloat (id, name, 0.0f, 500.0f, 0.1f, 0.55f, 0.0f);
}

std::unique_ptr<juce::RangedAudioParameter> makeEnvelopeDecay (const char* id, const juce::String& name)
{
    return makeFloat (id, name, 1.0f, 5000.0f, 0.1f, 0.45f, 250.0f);
}

void addModuleParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                          const ModuleParameterIds& ids,
                          const juce::String& moduleName,
                          BrevantoDrumAlgorithm defaultAlgorithm)
{
    enum class Kind { norm, normFull, volume, algorithm, mute };
    struct Row { int field; const char* name; Kind kind; };

    static constexpr Row rows[] {
        { 0, "Voice 1 Frequency", Kind::norm },
        { 1, "Voice 1 Punch", Kind::norm },
        { 2, "Voice 1 Tone", Kind::norm },
        { 3, "Voice 1 Decay", Kind::norm },
        { 4, "Voice 1 Volume", Kind::volume },
        { 6, "Voice 1 Algorithm", Kind::algorithm },
        { 9, "Voice 2 Frequency", Kind::norm },
        { 10, "Voice 2 Tone", Kind::norm },
        { 11, "Voice 2 Snappy", Kind::norm },
        { 12, "Voice 2 Decay", Kind::norm },
        { 13, "Voice 2 Volume", Kind::volume },
        { 15, "Voice 2 Algorithm", Kind::algorithm },
        { 18, "Voice 3 Frequency", Kind::normFull },
        { 19, "Voice 3 Tone", Kind::normFull },
        { 20, "Voice 3 Snappy", Kind::normFull },
        { 21, "Voice 3 Decay", Kind::normFull },
        { 22, "Voice 3 Volume", Kind::volume },
        { 24, "Voice 3 Algorithm", Kind::algorithm },
        { 7, "Voice 1 Analog Attack", Kind::norm },
        { 8, "Voice 1 Analog Drive", Kind::norm },
        { 16, "Voice 2 Analog Modes", Kind::norm },
        { 17, "Voice 2 Analog Snap", Kind::norm },
        { 25, "Voice 3 Analog Spread", Kind::norm },
        { 26, "Voice 3 Analog Drive", Kind::norm },
        { 27, "Voice 1 Digital+ Click", Kind::norm },
        { 28, "Voice 1 Digital+ Feedback", Kind::norm },
        { 29, "Voice 2 Digital+ Snap", Kind::norm },
        { 30, "Voice 2 Digital+ Resonance", Kind::norm },
        { 31, "Voice 3 Digital+ Spread", Kind::norm },
        { 32, "Voice 3 Digital+ Grit", Kind::norm },
        { 5, "Voice 1 Mute", Kind::mute },
        { 14, "Voice 2 Mute", Kind::mute },
        { 23, "Voice 3 Mute", Kind::mute },
    };

    for (const auto& row : rows)
    {
        const char* id = ids[row.field];
        const auto name = moduleName + " " + row.name;
        switch (row.kind)
        {
            case Kind::norm:      layout.add (makeNorm (id, name, 0.5f)); break;
            case Kind::normFull:  layout.add (makeNorm (id, name, 1.0f)); break;
            case Kind::volume:    layout.add (makeVolume (id, name)); break;
            case Kind::algorithm: layout.add (makeAlgorithm (id, name, defaultAlgorithm)); break;
            case Kind::mute:      layout.add (makeMute (id, name)); break;
        }
    }
}

void addModuleLfoParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                             const ModuleLfoParameterIds& lfoIds,
                             const juce::String& moduleName)
{
    for (int v = 0; v < 3; ++v)
    {
        const auto voice = moduleName + " Voice " + juce::String (v + 1);
        const auto lfo = voice + " LFO ";
        const auto id = [&] (int k) { return lfoIds.forVoice (v, k); };

        layout.add (makeLfoBool (id (lfoEnable), lfo + "Enable", false));
        layout.add (makeLfoRate (id (lfoRate), lfo + "Rate"));
        layout.add (makeLfoDepth (id (lfoDepth), lfo + "Depth"));
        layout.add (makeLfoShape (id (lfoShape), lfo + "Shape"));
        layout.add (makeLfoBool (id (lfoSync), lfo + "Sync", false));
        layout.add (makeLfoDivision (id (lfoDivision), lfo + "Division"));
        layout.add (makeLfoDestination (id (lfoDestination), lfo + "Destination"));
        layout.add (makeLfoBool (id (lfoReset), lfo + "Reset", false));
        layout.add (makeModulatorType (id (modType), voice + " Function"));
        layout.add (makeEnvelopeAttack (id (envAttack), voice + " Envelope Attack"));
        layout.add (makeEnvelopeDecay (id (envDecay), voice + " Envelope Decay"));
        layout.add (makeEnvelopeDepth (id (envDepth), voice + " Envelope Depth"));
        layout.add (makeEnvelopeDestination (id (envDestination), voice + " Envelope Destination"));
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    addModuleParameters (layout, module1Parameters, "Module 1", ClassicExpert);
    addModuleLfoParameters (layout, module1LfoParameters, "Module 1");
    addModuleParameters (layout, module2Parameters, "Module 2", Toms);
    addModuleLfoParameters (layout, module2LfoParameters, "Module 2");

    layout.add (makeFloat ("brevantox2_global_output_gain", "Output Gain", 0.0f, 2.0f, 0.01f, 1.0f, 1.0f));
    layout.add (makeFloat ("brevantox2_global_velocity_sensitivity", "Velocity Sensitivity", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f));
    layout.add (makeLfoBool ("brevantox2_global_velocity_sensitivity_enabled", "Velocity Sensitivity On", false));
    layout.add (makeBool ("send_voices_to_main", "Send voices to Main Out", true));
    return layout;
}

} // namespace BrevantoParameters
