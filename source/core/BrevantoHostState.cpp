#include "BrevantoHostState.h"

#include "BrevantoAudioProcessor.h"
#include "BrevantoDiagnostics.h"
#include "BrevantoParameters.h"
#include "BrevantoXmlInput.h"

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace brevanto
{

namespace
{
    constexpr juce::uint32 kStateWrapperMagic = 0x21324356; // "VC2!" little-endian

    const juce::Identifier& idProperty()
    {
        static const juce::Identifier id ("id");
        return id;
    }

    const juce::Identifier& valueProperty()
    {
        static const juce::Identifier id ("value");
        return id;
    }

    bool idEquals (const juce::ValueTree& node, const char* identifier)
    {
        const auto* id = node.getPropertyPointer (idProperty());
        return id != nullptr && id->toString() == identifier;
    }

    // Position k of any voice slot of either module's modulation table.
    bool isModulationId (const char* identifier, int position)
    {
        if (identifier == nullptr)
            return false;
        for (const auto& ids : BrevantoParameters::moduleLfoParameterSets)
            for (int v = 0; v < 3; ++v)
                if (std::strcmp (ids.forVoice (v, position), identifier) == 0)
                    return true;
        return false;
    }
} // namespace

bool readParameterFromState (const juce::ValueTree& tree, const char* identifier, float& out)
{
    if (! tree.isValid() || identifier == nullptr || *identifier == 0)
        return false;

    const juce::Identifier name (identifier);

    // Pre-order walk without recursion: children are pushed last-first so the
    // first child is visited next.
    std::vector<juce::ValueTree> pending { tree };
    while (! pending.empty())
    {
        const auto node = pending.back();
        pending.pop_back();

        if (const auto* flat = node.getPropertyPointer (name))
        {
            out = varToFloat (*flat);
            return true;
        }

        if (idEquals (node, identifier))
        {
            if (const auto* value = node.getPropertyPointer (valueProperty()))
            {
                out = varToFloat (*value);
                return true;
            }
        }

        for (int i = node.getNumChildren(); --i >= 0;)
            pending.push_back (node.getChild (i));
    }

    return false;
}

void sanitiseStateValueForParameter (const juce::RangedAudioParameter& parameter,
                                     juce::ValueTree& element,
                                     const juce::Identifier& property)
{
    const auto* stored = element.getPropertyPointer (property);
    if (stored == nullptr)
        return;

    float value = varToFloat (*stored);
    if (! std::isfinite (value))
        value = parameter.convertFrom0to1 (parameter.getDefaultValue());

    const float normalised = juce::jlimit (0.0f, 1.0f, parameter.convertTo0to1 (value));
    const float legal = parameter.convertFrom0to1 (normalised);
    element.setProperty (property, static_cast<double> (legal), nullptr);
}

void sanitiseParameterInStateTree (const juce::AudioProcessorValueTreeState& state,
                                   juce::ValueTree& element,
                                   const char* identifier)
{
    if (! element.isValid() || identifier == nullptr || *identifier == 0)
        return;

    const auto* parameter = state.getParameter (identifier);
    if (parameter == nullptr)
        return;

    const juce::Identifier name (identifier);
    std::vector<juce::ValueTree> pending { element };
    while (! pending.empty())
    {
        auto node = pending.back();
        pending.pop_back();

        sanitiseStateValueForParameter (*parameter, node, name);
        if (idEquals (node, identifier))
            sanitiseStateValueForParameter (*parameter, node, valueProperty());

        for (int i = node.getNumChildren(); --i >= 0;)
            pending.push_back (node.getChild (i));
    }
}

namespace
{
    // Identifiers are pooled, so the address of the pooled text names one.
    const void* keyOf (const juce::Identifier& id) noexcept { return id.getCharPointer().getAddress(); }

    template <typename Visit>
    void walkPreOrder (const juce::ValueTree& root, Visit&& visit)
    {
        std::vector<juce::ValueTree> pending { root };
        while (! pending.empty())
        {
            auto node = pending.back();
            pending.pop_back();
            if (! visit (node))
                return;
            for (int i = node.getNumChildren(); --i >= 0;)
                pending.push_back (node.getChild (i));
        }
    }
} // namespace

std::vector<std::optional<float>> readParametersFromState (const juce::ValueTree& tree,
                                                            const std::vector<const char*>& identifiers)
{
    std::vector<std::optional<float>> values (identifiers.size());
    if (! tree.isValid())
        return values;

    // Identifier -> its positions in the request (an identifier may be asked
    // for more than once).
    std::map<const void*, std::vector<std::size_t>> byName;
    std::map<juce::String, std::vector<std::size_t>> byText;
    for (std::size_t i = 0; i < identifiers.size(); ++i)
    {
        if (identifiers[i] == nullptr || *identifiers[i] == 0)
            continue;
        byName[keyOf (juce::Identifier (identifiers[i]))].push_back (i);
        byText[juce::String (identifiers[i])].push_back (i);
    }

    std::size_t remaining = byText.size();
    auto take = [&values, &remaining] (const std::vector<std::size_t>& positions, const juce::var& v) {
        if (values[positions.front()].has_value())
            return;
        const float value = varToFloat (v);
        for (auto i : positions)
            values[i] = value;
        --remaining;
    };

    walkPreOrder (tree, [&] (const juce::ValueTree& node) {
        for (int p = 0; p < node.getNumProperties(); ++p)
        {
            const auto name = node.getPropertyName (p);
            const auto it = byName.find (keyOf (name));
            if (it != byName.end())
                take (it->second, node.getProperty (name));
        }
        if (const auto* id = node.getPropertyPointer (idProperty()))
        {
            const auto it = byText.find (id->toString());
            if (it != byText.end())
                if (const auto* value = node.getPropertyPointer (valueProperty()))
                    take (it->second, *value);
        }
        return remaining > 0;
    });

    return values;
}

void sanitiseParametersInStateTree (const juce::AudioProcessorValueTreeState& state,
                                    juce::ValueTree& element,
                                    const std::vector<const char*>& identifiers)
{
    if (! element.isValid())
        return;

    std::map<const void*, const juce::RangedAudioParameter*> byName;
    std::map<juce::String, const juce::RangedAudioParameter*> byText;
    for (const char* id : identifiers)
    {
        if (id == nullptr || *id == 0)
            continue;
        if (const auto* parameter = state.getParameter (id))
        {
            byName[keyOf (juce::Identifier (id))] = parameter;
            byText[juce::String (id)] = parameter;
        }
    }
    if (byText.empty())
        return;

    walkPreOrder (element, [&] (juce::ValueTree& node) {
        for (int p = 0; p < node.getNumProperties(); ++p)
        {
            const auto name = node.getPropertyName (p);
            const auto it = byName.find (keyOf (name));
            if (it != byName.end())
                sanitiseStateValueForParameter (*it->second, node, name);
        }
        if (const auto* id = node.getPropertyPointer (idProperty()))
        {
            const auto it = byText.find (id->toString());
            if (it != byText.end())
                sanitiseStateValueForParameter (*it->second, node, valueProperty());
        }
        return true;
    });
}

float lfoDefaultValue (const char* identifier)
{
    using namespace BrevantoParameters;
    if (isModulationId (identifier, lfoRate))
        return 1.0f;
    if (isModulationId (identifier, lfoDivision))
        return 2.0f;
    if (isModulationId (identifier, lfoDestination))
        return 1.0f;
    return 0.0f;
}

float envelopeDefaultValue (const char* identifier)
{
    using namespace BrevantoParameters;
    if (isModulationId (identifier, envDecay))
        return 250.0f;
    if (isModulationId (identifier, envDestination))
        return 1.0f;
    return 0.0f;
}

const char* hostStateCategoryName (HostStateCategory category) noexcept
{
    switch (category)
    {
        case HostStateCategory::ok:          return "ok";
        case HostStateCategory::empty:       return "empty";
        case HostStateCategory::badXml:      return "bad_xml";
        case HostStateCategory::wrongTag:    return "wrong_tag";
        case HostStateCategory::invalidTree: return "invalid_tree";
    }
    return "bad_xml";
}

DecodedHostState decodeHostState (const void* data, int size, const juce::Identifier& stateType)
{
    DecodedHostState result;
    if (data == nullptr || size <= 0)
    {
        result.category = HostStateCategory::empty;
        return result;
    }

    result.category = HostStateCategory::badXml;
    const auto total = static_cast<std::size_t> (size);
    if (total <= 8 || total > kMaxExternalDocumentBytes)
        return result;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kStateWrapperMagic)
        return result;

    const auto storedLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength < 1 || storedLength > 0x7fffffffu)
        return result;

    const auto textBytes = std::min<std::size_t> (total - 8, storedLength);
    auto xml = parseExternalXml (decodeUtf8 (bytes + 8, textBytes));
    if (xml == nullptr)
        return result;

    if (! xml->getTagName().equalsIgnoreCase (stateType.toString()))
    {
        result.category = HostStateCategory::wrongTag;
        return result;
    }

    auto tree = valueTreeFromExternalXml (*xml);
    if (! tree.isValid())
    {
        result.category = HostStateCategory::invalidTree;
        return result;
    }

    result.category = HostStateCategory::ok;
    result.tree = std::move (tree);
    return result;
}

StoredDisplayState readStoredDisplayState (const juce::ValueTree& root, const juce::StringArray& factoryNames)
{
    StoredDisplayState s;

    if (const auto* skin = root.getPropertyPointer ("editorSkin"))
    {
        const auto text = skin->toString();
        if (text.equalsIgnoreCase ("light") || text.equalsIgnoreCase ("true") || text == "1")
            s.skin = BrevantoSkin::Light;
    }

    const auto* kind = root.getPropertyPointer ("currentPresetKind");
    s.kind = kind != nullptr ? kind->toString() : juce::String ("factory");
    if (s.kind != "user" && s.kind != "factory")
        s.kind = "factory";

    const auto* name = root.getPropertyPointer ("currentPresetName");
    s.name = name != nullptr ? name->toString().trim() : juce::String();

    const auto* index = root.getPropertyPointer ("currentFactoryPresetIndex");
    s.factoryIndex = index != nullptr ? varToInt (*index) : -1;

    const int numFactory = factoryNames.size();
    if (s.kind == "factory")
    {
        if (s.factoryIndex < 0 || s.factoryIndex >= numFactory)
            s.factoryIndex = s.name.isEmpty() ? 0 : juce::jmax (0, factoryNames.indexOf (s.name, false));
        s.name = factoryNames[s.factoryIndex];
    }
    else if (s.name.isNotEmpty())
    {
        s.factoryIndex = -1;
    }
    else
    {
        s.kind = "factory";
        s.factoryIndex = 0;
        s.name = factoryNames[0];
    }

    return s;
}

} // namespace brevanto

//==============================================================================
namespace
{
    // The parameter writes that follow the replacement of the parameter state.
    struct PresetWrite
    {
        const char* identifier;
        float value;
    };

    std::vector<PresetWrite> restoreWritesFor (const juce::ValueTree& tree)
    {
        using namespace BrevantoParameters;

        // Switches, which get definite values whether found or not.
        std::vector<const char*> switches { "brevantox2_global_velocity_sensitivity_enabled", "send_voices_to_main" };
        for (const auto& ids : moduleParameterSets)
            for (const char* id : { ids.voice1Mute, ids.voice2Mute, ids.voice3Mute })
                switches.push_back (id);
        for (const auto& lfoIds : moduleLfoParameterSets)
            for (int v = 0; v < 3; ++v)
                for (int k : { lfoEnable, lfoSync, lfoReset })
                    switches.push_back (lfoIds.forVoice (v, k));

        // Modulation parameters that get fixed values when the state lacks
        // them, so an old state never inherits what the previous sound had.
        std::vector<const char*> lfoValues, envelopeValues;
        for (const auto& lfoIds : moduleLfoParameterSets)
            for (int v = 0; v < 3; ++v)
            {
                for (int k : { lfoRate, lfoDepth, lfoShape, lfoDivision, lfoDestination })
                    lfoValues.push_back (lfoIds.forVoice (v, k));
                for (int k : { modType, envAttack, envDecay, envDepth, envDestination })
                    envelopeValues.push_back (lfoIds.forVoice (v, k));
            }

        std::vector<const char*> all (switches);
        all.insert (all.end(), lfoValues.begin(), lfoValues.end());
        all.insert (all.end(), envelopeValues.begin(), envelopeValues.end());
        const auto found = brevanto::readParametersFromState (tree, all);

        std::vector<PresetWrite> writes;
        writes.reserve (all.size());
        std::size_t i = 0;
        for (const char* id : switches)
        {
            const auto& v = found[i++];
            const bool whenMissing = std::strcmp (id, "send_voices_to_main") == 0;
            writes.push_back ({ id, (v.has_value() ? *v >= 0.5f : whenMissing) ? 1.0f : 0.0f });
        }
        for (const char* id : lfoValues)
            if (! found[i++].has_value())
                writes.push_back ({ id, brevanto::lfoDefaultValue (id) });
        for (const char* id : envelopeValues)
            if (! found[i++].has_value())
                writes.push_back ({ id, brevanto::envelopeDefaultValue (id) });

        return writes;
    }
} // namespace

void BrevantoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        auto state = apvts.copyState();

        BrevantoSkin skin;
        juce::String kind, name;
        int index;
        {
            const juce::ScopedLock lock (presetStateLock);
            skin = editorSkin;
            kind = currentPresetKind;
            name = currentPresetName;
            index = currentFactoryPresetIndex;
        }

        state.setProperty ("editorSkin", skin == BrevantoSkin::Light ? "light" : "dark", nullptr);
        state.setProperty ("currentPresetKind", kind, nullptr);
        state.setProperty ("currentPresetName", name, nullptr);
        state.setProperty ("currentFactoryPresetIndex", index, nullptr);

        if (auto xml = state.createXml())
        {
            // Built aside and swapped in, so the destination never holds a
            // partly written block.
            juce::MemoryBlock block;
            copyXmlToBinary (*xml, block);
            destData.swapWith (block);
            return;
        }
    }
    catch (...)
    {
    }

    destData.reset();
    brevanto::diagnostics::logStartupEvent ("state save exception");
}

void BrevantoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    namespace diagnostics = brevanto::diagnostics;

    diagnostics::flushRealtimeMarkers();
    diagnostics::logStartupEvent ("state restore start bytes=" + juce::String (sizeInBytes));

    try
    {
        auto decoded = brevanto::decodeHostState (data, sizeInBytes, apvts.state.getType());
        if (decoded.category != brevanto::HostStateCategory::ok)
        {
            diagnostics::logStartupEvent (juce::String ("state restore skipped category=")
                                          + brevanto::hostStateCategoryName (decoded.category));
            requestPresetTransition();
            return;
        }

        // Everything is read and repaired before anything is changed.
        auto& tree = decoded.tree;
        std::vector<const char*> stored;
        for (const auto& ids : BrevantoParameters::moduleParameterSets)
            for (const char* id : BrevantoParameters::presetParameterIdsForModule (ids))
                stored.push_back (id);
        brevanto::sanitiseParametersInStateTree (apvts, tree, stored);

        const auto display = brevanto::readStoredDisplayState (tree, getFactoryPresetNames());
        const auto writes = restoreWritesFor (tree);

        {
            const juce::ScopedLock lock (presetStateLock);
            editorSkin = display.skin;
            currentPresetKind = display.kind;
            currentFactoryPresetIndex = display.factoryIndex;
            currentPresetName = display.name;
        }

        apvts.replaceState (tree);

        const juce::ScopedValueSetter<bool> noMirroring (factoryPresetMirroring, false);
        for (const auto& w : writes)
            setParameterFromPreset (w.identifier, w.value);

        diagnostics::logStartupEvent ("state restore end");
        requestPresetTransition();
    }
    catch (...)
    {
        diagnostics::logStartupEvent ("state restore exception");
        requestPresetTransition();
    }
}
