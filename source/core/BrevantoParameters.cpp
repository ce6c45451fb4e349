/*
 * Builds the host parameters of an edition from its description and keeps a lookup table over
 * them. createParameterLayout and the EditionParameters constructor walk edition.layout in the
 * same order, so each ParameterInfo lines up with the parameter made for it, and both derive voice
 * ids with voiceParameterId. Every parameter is a JUCE float, choice or bool wrapped so that a
 * non-finite stored value reverts to its default. Algorithm choices list names in the edition's
 * algorithmOrder; algorithmChoiceTexts instead lists them in enum order. After filling its list,
 * the constructor resolves the edition's per-module stored places into pointers to its entries.
 */
#include "BrevantoParameters.h"

#include <algorithm>
#include <cmath>

namespace BrevantoParameters
{

const juce::StringArray& algorithmChoiceTexts()
{
    // Built once on first call, as a function-local static.
    static const juce::StringArray texts = [] {
        juce::StringArray t;
        for (int a = 0; a < kNumAlgorithms; ++a)
            t.add (brevanto::drumAlgorithmName (static_cast<brevanto::DrumAlgorithm> (a)));
        return t;
    }();
    return texts;
}

} // namespace BrevantoParameters

namespace brevanto
{

const char* drumAlgorithmName (DrumAlgorithm algorithm) noexcept
{
    static constexpr const char* names[kNumDrumAlgorithms] {
        "Classic 808", "Classic Expert", "Digital", "Digital Expert", "Analog", "Analog Expert", "Digital+",
        "Digital+ Expert", "Toms", "Wood Conga/Tom", "Wood Rimshot", "Wood Clave", "Clap", "Ride", "Cowbell", "Cymbal"
    };
    const auto index = static_cast<int> (algorithm);
    // Values outside the table give an empty name.
    return index >= 0 && index < kNumDrumAlgorithms ? names[index] : "";
}

int EditionDescription::storedIndexOf (DrumAlgorithm algorithm) const noexcept
{
    // Position of the algorithm in the edition's order, which is its choice index; -1 when the
    // edition lacks it.
    for (int i = 0; i < kNumDrumAlgorithms; ++i)
        if (algorithmOrder[(size_t) i] == algorithm)
            return i;
    return -1;
}

namespace
{
    // Both tests rely on the enum order: LFO roles run from LfoEnable to LfoReset, and every role
    // from Function on is a function role.
    bool isLfoRole (VoiceRole role) noexcept { return role >= VoiceRole::LfoEnable && role <= VoiceRole::LfoReset; }
    bool isFunctionRole (VoiceRole role) noexcept { return role >= VoiceRole::Function; }
} // namespace

std::string voiceParameterId (const ModuleDescription& module, const VoiceParameterRow& row)
{
    std::string prefix = module.soundPrefix;
    // Slots are 0-based and ids 1-based: slot 0 gives soundPrefix + "voice1_" + suffix. A function
    // row drops the prefix and numbers from firstFunctionVoiceNumber, e.g. 9 with slot 2 gives
    // "voice11_".
    int number = row.slot + 1;
    if (isLfoRole (row.role))
    {
        prefix = module.lfoPrefix;
    }
    else if (isFunctionRole (row.role))
    {
        prefix.clear();
        number = module.firstFunctionVoiceNumber + row.slot;
    }
    return prefix + "voice" + std::to_string (number) + "_" + row.suffix;
}

juce::String voiceParameterName (const ModuleDescription& module, const VoiceParameterRow& row)
{
    const juce::String name = juce::String ("Voice ") + juce::String (row.slot + 1) + " " + row.name;
    const juce::String moduleName (module.name);
    // E.g. slot 2 gives "Voice 3 " plus the row name, with the module name in front when the
    // module has one.
    return moduleName.isEmpty() ? name : moduleName + " " + name;
}

juce::StringArray algorithmChoices (const EditionDescription& edition)
{
    juce::StringArray texts;
    for (auto algorithm : edition.algorithmOrder)
        texts.add (drumAlgorithmName (algorithm));
    return texts;
}

namespace
{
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
            // setValue stores the default through the same path, so this runs once more with a
            // finite value and stops.
            auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);
            if (! std::isfinite (parameter.getValue()))
                parameter.setValue (parameter.getDefaultValue());
        }
    };

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const juce::String& id, const juce::String& name,
                                                               const ParameterKind& kind, const juce::StringArray& algorithms,
                                                               int defaultAlgorithm)
    {
        // Every parameter gets version hint 1.
        const juce::ParameterID pid { id, 1 };
        switch (kind.type)
        {
            case ParameterKind::Type::Float:
                return std::make_unique<FiniteParameter<juce::AudioParameterFloat, float>> (
                    pid, name, juce::NormalisableRange<float> (kind.start, kind.end, kind.interval, kind.skew, false),
                    kind.defaultValue);
            case ParameterKind::Type::Choice:
            {
                juce::StringArray choices;
                for (const char* c : kind.choices)
                    choices.add (c);
                return std::make_unique<FiniteParameter<juce::AudioParameterChoice, int>> (pid, name, choices,
                                                                                  static_cast<int> (kind.defaultValue));
            }
            case ParameterKind::Type::Switch:
                // A switch is on by default when its default is 0.5 or more.
                return std::make_unique<FiniteParameter<juce::AudioParameterBool, bool>> (pid, name, kind.defaultValue >= 0.5f);
            case ParameterKind::Type::Algorithm:
                // Algorithm parameters choose among the edition's algorithms in algorithmOrder; a
                // voice row takes its module's default index and a global row index 0.
                return std::make_unique<FiniteParameter<juce::AudioParameterChoice, int>> (pid, name, algorithms, defaultAlgorithm);
        }
        // A kind type not listed above gives a null parameter.
        return {};
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const EditionDescription& edition)
{
    const auto algorithms = algorithmChoices (edition);
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& run : edition.layout)
    {
        // Each run adds rows first through first + count - 1 of either globalRows or moduleRows,
        // in this order.
        for (int i = run.first; i < run.first + run.count; ++i)
        {
            if (run.of == ParameterPlace::Of::Global)
            {
                const auto& row = edition.globalRows[(size_t) i];
                layout.add (makeParameter (row.id, row.name, *row.kind, algorithms, 0));
            }
            else
            {
                const auto& module = edition.modules[(size_t) run.module];
                const auto& row = edition.moduleRows[(size_t) i];
                layout.add (makeParameter (voiceParameterId (module, row), voiceParameterName (module, row), *row.kind,
                                           algorithms, module.defaultAlgorithm));
            }
        }
    }
    return layout;
}

//==============================================================================
EditionParameters::EditionParameters (const EditionDescription& edition)
    : description (edition)
{
    // Same walk as createParameterLayout, so the i-th entry describes the i-th parameter added to
    // the layout.
    for (const auto& run : edition.layout)
    {
        for (int i = run.first; i < run.first + run.count; ++i)
        {
            ParameterInfo info;
            if (run.of == ParameterPlace::Of::Global)
            {
                info.global = &edition.globalRows[(size_t) i];
                info.id = info.global->id;
                info.kind = info.global->kind;
            }
            else
            {
                info.module = run.module;
                info.row = &edition.moduleRows[(size_t) i];
                info.id = voiceParameterId (edition.modules[(size_t) run.module], *info.row);
                info.kind = info.row->kind;
            }
            parameters.push_back (std::move (info));
        }
    }

    // Runs only after parameters is complete: storedList and storedUnique point into it, and any
    // later push_back could move its elements and leave those pointers dangling.
    for (int m = 0; m < edition.numModules(); ++m)
    {
        for (const auto& place : edition.storedPerModule)
        {
            const ParameterInfo* info = nullptr;
            if (place.of == ParameterPlace::Of::Global)
            {
                // A global place resolves to the same entry for every module, so it repeats in
                // storedList; e.g. two modules put it there twice but in storedUnique once, at its
                // first position.
                info = global (edition.globalRows[(size_t) place.index].role);
            }
            else
            {
                const auto& row = edition.moduleRows[(size_t) place.index];
                info = voice (m, row.slot, row.role);
            }
            // Places with no matching parameter are dropped from both lists.
            if (info == nullptr)
                continue;
            storedList.push_back (info);
            if (std::find (storedUnique.begin(), storedUnique.end(), info) == storedUnique.end())
                storedUnique.push_back (info);
        }
    }
}

const ParameterInfo* EditionParameters::find (const juce::String& id) const noexcept
{
    // Linear search; the first entry whose id equals the string wins.
    for (const auto& p : parameters)
        if (id == p.id.c_str())
            return &p;
    return nullptr;
}

const ParameterInfo* EditionParameters::voice (int module, int slot, VoiceRole role) const noexcept
{
    for (const auto& p : parameters)
        if (p.row != nullptr && p.module == module && p.row->slot == slot && p.row->role == role)
            return &p;
    return nullptr;
}

const ParameterInfo* EditionParameters::global (GlobalRole role) const noexcept
{
    for (const auto& p : parameters)
        if (p.global != nullptr && p.global->role == role)
            return &p;
    return nullptr;
}

std::optional<float> EditionParameters::valueWhenMissing (const ParameterInfo& parameter) noexcept
{
    // Gives the kind's default only for kinds marked defaultWhenMissing; otherwise nothing.
    if (parameter.kind == nullptr || ! parameter.kind->defaultWhenMissing)
        return std::nullopt;
    return parameter.kind->defaultValue;
}

bool EditionParameters::changesPatches (const ParameterInfo& parameter) const noexcept
{
    if (parameter.row == nullptr)
        return false;
    const auto role = parameter.row->role;
    // Only voice parameters count: roles ordered before Volume, plus Algorithm. Global parameters
    // never do.
    return role < VoiceRole::Volume || role == VoiceRole::Algorithm;
}

} // namespace brevanto
