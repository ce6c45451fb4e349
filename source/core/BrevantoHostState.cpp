/*
 * Reads and writes the plug-in's saved host state and repairs the parameter values in it. save
 * copies the parameter tree, adds the editor skin and current preset as properties, and stores it
 * with JUCE's binary XML wrapper; read undoes that through decodeHostState, classifies any
 * failure, limits every stored parameter value to its range, rebuilds the display state and lists
 * extra writes for switch and missing parameters. Nothing changes until apply, which replaces the
 * tree and then performs those writes through a PresetWriter. A parameter may appear as a property
 * named after it or as a node carrying id and value properties, and both the lookup and the repair
 * accept either form.
 */
#include "BrevantoHostState.h"

#include "BrevantoXmlInput.h"

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace brevanto
{

namespace
{
    // Compared with the first four bytes of the block, read little-endian, before any length or
    // text is read.
    constexpr juce::uint32 kStateWrapperMagic = 0x21324356; // "VC2!" little-endian

    // Built once and returned by reference so the tree walks do not construct an Identifier for
    // every node.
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

} // namespace

// Rewrites one stored property as a legal value: an absent property is left alone, a non-finite
// one becomes the default, and any other is normalised, limited to 0–1 and converted back, which
// for a stepped parameter also snaps to a step. Example: with a 0–2 range, a stored 5 normalises
// to 1 after the limit and is stored back as 2.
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
    // Stored as a double, replacing whatever type the property held before.
    element.setProperty (property, static_cast<double> (legal), nullptr);
}

namespace
{
    // Identifiers are pooled, so the address of the pooled text names one.
    const void* keyOf (const juce::Identifier& id) noexcept { return id.getCharPointer().getAddress(); }

    // Visits root and then its descendants in document order, using an explicit stack instead of
    // recursion so a deeply nested tree cannot exhaust the call stack; stops as soon as visit
    // returns false.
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
            // Children are pushed last-to-first so the first child is popped next, which keeps the
            // visit in pre-order.
            for (int i = node.getNumChildren(); --i >= 0;)
                pending.push_back (node.getChild (i));
        }
    }
} // namespace

// Returns one slot per requested identifier, left empty where the tree holds no value; an invalid
// tree, or a null or empty identifier, gives an empty slot.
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
        // Each identifier goes into both maps: byName matches properties named after the
        // parameter, byText matches nodes whose id property holds the name.
        byName[keyOf (juce::Identifier (identifiers[i]))].push_back (i);
        byText[juce::String (identifiers[i])].push_back (i);
    }

    // Counts distinct identifiers so the walk can stop once each has a value. Example: a request
    // {"a", "b", "a"} starts at 2, and finding "a" fills slots 0 and 2 and leaves 1.
    std::size_t remaining = byText.size();
    auto take = [&values, &remaining] (const std::vector<std::size_t>& positions, const juce::var& v) {
        // The first value met in pre-order wins; a later occurrence of the same identifier, in
        // either form, is ignored and not counted again.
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
        // A node with a matching id but no value property supplies nothing, and the search goes
        // on.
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

// out is left untouched when the identifier is not found; the return value says whether it was
// written.
bool readParameterFromState (const juce::ValueTree& tree, const char* identifier, float& out)
{
    const auto value = readParametersFromState (tree, { identifier }).front();
    if (value.has_value())
        out = *value;
    return value.has_value();
}

void sanitiseParameterInStateTree (const juce::AudioProcessorValueTreeState& state,
                                   juce::ValueTree& element,
                                   const char* identifier)
{
    sanitiseParametersInStateTree (state, element, { identifier });
}

// Identifiers that are null, empty or not parameters of state are skipped; with none left the tree
// is not walked.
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

    // Every occurrence in the whole tree is repaired, so unlike the reader this walk never stops
    // early.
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
    // Values outside the listed enumerators also map to "bad_xml".
    return "bad_xml";
}

// Expects the block save writes through copyXmlToBinary: the magic number, a little-endian text
// length, then UTF-8 XML whose root tag must equal stateType ignoring case. Only null data or a
// non-positive size counts as empty; any failure up to parsing is badXml.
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
    // A block of eight bytes or fewer has no room for text, and one above
    // kMaxExternalDocumentBytes is refused before any parsing.
    if (total <= 8 || total > kMaxExternalDocumentBytes)
        return result;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kStateWrapperMagic)
        return result;

    const auto storedLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength < 1 || storedLength > 0x7fffffffu)
        return result;

    // Reads no more than the block holds: with 20 bytes and a stored length of 100, only the 12
    // bytes after the header are decoded; bytes beyond the stored length are ignored.
    const auto textBytes = std::min<std::size_t> (total - 8, storedLength);
    auto xml = parseExternalXml (decodeUtf8 (bytes + 8, textBytes));
    if (xml == nullptr)
        return result;

    if (! xml->getTagName().equalsIgnoreCase (stateType.toString()))
    {
        result.category = HostStateCategory::wrongTag;
        return result;
    }

    // A parsed root with the right tag can still fail conversion to a tree, which is reported
    // separately as invalidTree.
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

// Turns the stored skin and preset properties into a consistent display state: a factory kind ends
// with a valid index and the list's own name, a user kind keeps its name with index -1, and
// anything else becomes factory preset 0.
StoredDisplayState readStoredDisplayState (const juce::ValueTree& root, const juce::StringArray& factoryNames)
{
    StoredDisplayState s;

    if (const auto* skin = root.getPropertyPointer ("editorSkin"))
    {
        const auto text = skin->toString();
        // Only "light" or "true" in any case, or "1", choose the light skin; any other text keeps
        // the default of StoredDisplayState.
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
        // A missing or out-of-range index falls back to a case-sensitive lookup of the stored
        // name, then to 0. Example: index 20 with name "Toms" gives 7; an unknown name gives 0.
        if (s.factoryIndex < 0 || s.factoryIndex >= numFactory)
            s.factoryIndex = s.name.isEmpty() ? 0 : juce::jmax (0, factoryNames.indexOf (s.name, false));
        // The stored name is replaced by the list entry, so a factory preset always shows the
        // list's name rather than what was stored.
        s.name = factoryNames[s.factoryIndex];
    }
    else if (s.name.isNotEmpty())
    {
        s.factoryIndex = -1;
    }
    else
    {
        // A user preset without a name becomes factory preset 0; with an empty name list,
        // factoryNames[0] is an empty string.
        s.kind = "factory";
        s.factoryIndex = 0;
        s.name = factoryNames[0];
    }

    return s;
}

//==============================================================================
HostState::HostState (juce::AudioProcessorValueTreeState& s, const EditionParameters& p)
    : state (s), parameters (p)
{
}

// The display properties are added to a copy, so the live parameter state is unchanged; if the
// tree cannot become XML the returned block is empty.
juce::MemoryBlock HostState::save (const PresetDisplayState& display) const
{
    auto tree = state.copyState();
    tree.setProperty ("editorSkin", display.skin == BrevantoSkin::Light ? "light" : "dark", nullptr);
    tree.setProperty ("currentPresetKind", display.kind, nullptr);
    tree.setProperty ("currentPresetName", display.name, nullptr);
    tree.setProperty ("currentFactoryPresetIndex", display.factoryIndex, nullptr);

    juce::MemoryBlock block;
    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

// Changes nothing in the processor: it decodes, repairs and interprets the data into a Restore for
// apply. On any category other than ok the Restore carries only that category.
HostState::Restore HostState::read (const void* data, int size, const juce::StringArray& factoryNames) const
{
    Restore restore;
    auto decoded = decodeHostState (data, size, state.state.getType());
    restore.category = decoded.category;
    if (decoded.category != HostStateCategory::ok)
        return restore;

    // Everything is read and repaired before anything is changed.
    restore.tree = std::move (decoded.tree);
    std::vector<const char*> stored;
    for (const auto* parameter : parameters.stored())
        stored.push_back (parameter->id.c_str());
    // Limits each stored parameter in the tree so replaceState never loads an out-of-range or
    // non-finite value.
    sanitiseParametersInStateTree (state, restore.tree, stored);

    const auto display = readStoredDisplayState (restore.tree, factoryNames);
    restore.display = { display.skin, display.kind, display.factoryIndex, display.name };

    // After the tree replaces the state: switches the tree has (in either
    // form) get a definite 0 or 1, and parameters it lacks get the value a
    // missing parameter takes, so an old state never inherits what the
    // previous sound had.
    std::vector<const char*> once;
    for (const auto* parameter : parameters.storedOnce())
        once.push_back (parameter->id.c_str());
    // found[i] matches once[i], which was built in the order of storedOnce(), so i below refers to
    // the same parameter in all three.
    const auto found = readParametersFromState (restore.tree, once);
    for (std::size_t i = 0; i < once.size(); ++i)
    {
        const auto& parameter = *parameters.storedOnce()[i];
        if (found[i].has_value())
        {
            // Example: a switch stored as 0.7 is written as 1.0 and one stored as 0.3 as 0.0; a
            // found non-switch is left at the value replaceState loads.
            if (parameter.kind != nullptr && parameter.kind->type == ParameterKind::Type::Switch)
                restore.writes.push_back ({ once[i], *found[i] >= 0.5f ? 1.0f : 0.0f });
        }
        else if (const auto fallback = EditionParameters::valueWhenMissing (parameter))
        {
            restore.writes.push_back ({ once[i], *fallback });
        }
    }
    return restore;
}

// replaceState must come first: the writes then override what the tree loaded, whereas in the
// other order the tree would overwrite them.
void HostState::apply (const Restore& restore, PresetWriter& writer) const
{
    state.replaceState (restore.tree);
    for (const auto& w : restore.writes)
        writer.write (w.identifier, w.value);
}

} // namespace brevanto
