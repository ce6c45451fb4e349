/*
 * Builds the factory presets of the two-module edition and applies one to the processor's
 * parameters. applyFactoryPreset first returns every parameter to its default, then writes the
 * chosen preset in one of three forms: code for presets 0 and 1, an ordered identifier/value list
 * for 6 and 7, or a 148-entry value table for the rest, matched by position to
 * importedFactoryPresetParameterIds(). Every write goes through setParameterFromPreset, which,
 * while factoryPresetMirroring is set, copies each module 1 value to its module 2 counterpart, so
 * module 2 writes must come after the module 1 writes they override. Last, it records the preset's
 * kind, index and name under presetStateLock and calls requestPresetTransition.
 */
#include "BrevantoFactoryPresets.h"

#include "BrevantoAudioProcessor.h"
#include "BrevantoParameters.h"

#include <cmath>
#include <cstring>

namespace brevanto
{

// Returns one array built on the first call and shared afterwards; the value tables depend on its
// order, since entry i of every FactoryPresetValueTable is written to ids[i].
const std::array<const char*, kNumImportedFactoryPresetParameters>& importedFactoryPresetParameterIds()
{
    // The lambda runs once, because C++ initialises a function-local static only once even when
    // first calls come from several threads.
    static const auto kImportedFactoryPresetParameterIds = [] {
        std::array<const char*, kNumImportedFactoryPresetParameters> ids {};
        std::size_t n = 0;
        // Module 1's identifiers come first so that, when a table is applied in this order, their
        // mirrored copies reach module 2 before module 2's own entries, which then replace them.
        for (const char* id : BrevantoParameters::presetParameterIdsForModule (BrevantoParameters::module1Parameters))
            ids[n++] = id;
        // Module 2's voice fields, taken by field index, form the next block; it must line up with
        // the 33-value module 2 voice block of each table.
        for (int f = 0; f < BrevantoParameters::ModuleParameterIds::numFields; ++f)
            ids[n++] = BrevantoParameters::module2Parameters[f];
        // Module 2's modulation fields close the array, matching the last 39 values of each table.
        for (int f = 0; f < BrevantoParameters::ModuleLfoParameterIds::numFields; ++f)
            ids[n++] = BrevantoParameters::module2LfoParameters[f];
        // Checks in debug builds that the three blocks together fill exactly
        // kNumImportedFactoryPresetParameters (148) slots.
        jassert (n == ids.size());
        return ids;
    }();
    return kImportedFactoryPresetParameterIds;
}

// The position in this list is the preset number: applyFactoryPreset and valueTableForPreset
// branch on these indices, so inserting or reordering a name changes which preset each number
// applies.
const juce::StringArray& factoryPresetNameList()
{
    // Thirteen names, as kNumFactoryPresets states; numbers 0 and 1 are written in code, 6
    // "Brevanto" and 7 "Toms" use the lists below, and the rest use value tables.
    static const juce::StringArray names { "Classic Advanced View",
                                           "Classic 808 Sweet Spot",
                                           "Digital Kit",
                                           "Digital Expert Kit",
                                           "Analog",
                                           "Digital+",
                                           "Brevanto",
                                           "Toms",
                                           "Tribal",
                                           "Cortex",
                                           "Easy Rider",
                                           "Hotline",
                                           "Jak2" };
    return names;
}

} // namespace brevanto

namespace
{
using brevanto::FactoryPresetValueTable;
using brevanto::PresetParameterValue;

// Value tables, in the identifier order of importedFactoryPresetParameterIds():
// module 1's voice fields (one line of nine per voice), output gain and
// velocity sensitivity, module 1's six digital-plus fields, the velocity
// switch and send to main, module 1's modulation (one line of thirteen per
// voice), then module 2's voice fields and modulation in the same shape.
// Module 1's entries are also written to module 2 (the applying code mirrors
// them), so a module-2 entry is present only where module 2 ends up different
// from that mirrored value, or from its own default where module 1 writes
// nothing.

// 2 "Digital Kit"
constexpr FactoryPresetValueTable kDigitalKitPresetValues { {
    // module 1 voices
    0.22f, 0.35f, -1.0f, -1.0f, 0.95f, -1.0f, 2.0f, -1.0f, -1.0f,
    0.55f, 0.7f, -1.0f, -1.0f, 0.8f, -1.0f, 2.0f, -1.0f, -1.0f,
    0.82f, 0.45f, -1.0f, -1.0f, 0.65f, -1.0f, 2.0f, -1.0f, -1.0f,
    // output gain, velocity sensitivity
    0.9f, -1.0f,
    // module 1 digital-plus
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // velocity switch, send to main
    -1.0f, -1.0f,
    // module 1 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 voices
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 8.0f, -1.0f, -1.0f,
    -1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 9.0f, -1.0f, -1.0f,
    0.0f, 0.0f, -1.0f, -1.0f, 1.47f, -1.0f, 11.0f, -1.0f, 0.116f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f
} };

// 3 "Digital Expert Kit"
constexpr FactoryPresetValueTable kDigitalExpertKitPresetValues { {
    // module 1 voices
    0.22f, 0.55f, 0.6f, 0.35f, 0.9f, -1.0f, 3.0f, -1.0f, -1.0f,
    0.58f, 0.4f, 0.55f, 0.75f, 0.8f, -1.0f, 3.0f, -1.0f, -1.0f,
    0.82f, 0.7f, 0.35f, 0.45f, 0.65f, -1.0f, 3.0f, -1.0f, -1.0f,
    // output gain, velocity sensitivity
    0.9f, -1.0f,
    // module 1 digital-plus
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // velocity switch, send to main
    -1.0f, -1.0f,
    // module 1 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 voices
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 13.0f, -1.0f, -1.0f,
    0.832f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 12.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 13.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f
} };

// 4 "Analog"
constexpr FactoryPresetValueTable kAnalogPresetValues { {
    // module 1 voices
    0.568f, 1.0f, 0.384f, 0.096f, -1.0f, -1.0f, 4.0f, -1.0f, -1.0f,
    0.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 4.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, 0.68f, 0.0f, -1.0f, -1.0f, 4.0f, -1.0f, -1.0f,
    // output gain, velocity sensitivity
    -1.0f, -1.0f,
    // module 1 digital-plus
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // velocity switch, send to main
    -1.0f, -1.0f,
    // module 1 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 voices
    0.88f, -1.0f, -1.0f, 0.456f, -1.0f, -1.0f, 8.0f, -1.0f, -1.0f,
    0.444f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 9.0f, -1.0f, -1.0f,
    0.272f, -1.0f, -1.0f, 0.76f, -1.0f, -1.0f, 10.0f, -1.0f, 1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f
} };

// 5 "Digital+"
constexpr FactoryPresetValueTable kDigitalPlusPresetValues { {
    // module 1 voices
    0.22f, 0.002000012f, 0.672f, 0.48999998f, 0.9f, -1.0f, 6.0f, -1.0f, -1.0f,
    0.06799998f, 0.4f, 0.43400002f, 0.0f, 0.63f, -1.0f, 6.0f, -1.0f, -1.0f,
    0.544f, -1.0f, 0.528f, 0.0f, 0.73f, -1.0f, 6.0f, -1.0f, -1.0f,
    // output gain, velocity sensitivity
    0.9f, -1.0f,
    // module 1 digital-plus
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // velocity switch, send to main
    -1.0f, -1.0f,
    // module 1 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 voices
    -1.0f, -1.0f, 0.03599999f, 0.38199997f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 12.0f, -1.0f, -1.0f,
    1.0f, -1.0f, 0.224f, 0.12f, -1.0f, -1.0f, 13.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f,
    // module 2 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f
} };

// 8 "Tribal"
constexpr FactoryPresetValueTable kTribalPresetValues { {
    // module 1 voices
    0.42f, 0.002000012f, 0.0f, 0.778f, 0.9f, -1.0f, 6.0f, -1.0f, -1.0f,
    0.88399994f, 0.4f, 0.43400002f, 0.924f, 0.82f, -1.0f, 8.0f, -1.0f, -1.0f,
    0.26f, -1.0f, 0.528f, 0.904f, 0.73f, -1.0f, 8.0f, -1.0f, -1.0f,
    // output gain, velocity sensitivity
    0.9f, -1.0f,
    // module 1 digital-plus
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // velocity switch, send to main
    -1.0f, -1.0f,
    // module 1 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 voices
    0.18399999f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 15.0f, -1.0f, 0.236f,
    -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 9.0f, -1.0f, -1.0f,
    0.784f, -1.0f, -1.0f, 0.772f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f
} };

// 9 "Cortex"
constexpr FactoryPresetValueTable kCortexPresetValues { {
    // module 1 voices
    1.0f, 0.702f, 0.264f, 0.312f, 1.47f, -1.0f, 8.0f, -1.0f, -1.0f,
    0.38399994f, 0.0f, 0.43400002f, 1.0f, 0.97f, -1.0f, 8.0f, -1.0f, -1.0f,
    0.0f, 0.0f, 0.0f, -1.0f, 1.08f, -1.0f, 8.0f, -1.0f, -1.0f,
    // output gain, velocity sensitivity
    1.13f, 0.68f,
    // module 1 digital-plus
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // velocity switch, send to main
    1.0f, -1.0f,
    // module 1 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 voices
    0.668f, 0.902f, 0.56f, 0.168f, -1.0f, -1.0f, 5.0f, 0.596f, 0.564f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    0.48f, 0.612f, 0.648f, 0.0f, -1.0f, -1.0f, 6.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f
} };

// 10 "Easy Rider"
constexpr FactoryPresetValueTable kEasyRiderPresetValues { {
    // module 1 voices
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f,
    0.0f, -1.0f, 0.028000025f, 0.056000005f, 2.0f, -1.0f, 13.0f, -1.0f, 0.22399999f,
    // output gain, velocity sensitivity
    -1.0f, -1.0f,
    // module 1 digital-plus
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f,
    // velocity switch, send to main
    -1.0f, -1.0f,
    // module 1 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f,
    // module 2 voices
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    0.0f, 0.828f, 0.0f, 0.0f, 1.06f, -1.0f, 5.0f, 0.0f, 0.0f,
    1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 0.5f,
    -1.0f, -1.0f, -1.0f, 0.0f, -1.0f, 0.5f,
    // module 2 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f
} };

// 11 "Hotline"
constexpr FactoryPresetValueTable kHotlinePresetValues { {
    // module 1 voices
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f,
    0.0f, 0.268f, 0.59999996f, 0.392f, -1.0f, -1.0f, 12.0f, -1.0f, 0.22f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f,
    // output gain, velocity sensitivity
    -1.0f, 1.0f,
    // module 1 digital-plus
    -1.0f, -1.0f, -1.0f, 0.604f, -1.0f, -1.0f,
    // velocity switch, send to main
    1.0f, -1.0f,
    // module 1 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f,
    // module 2 voices
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    0.5f, 0.5f, 0.448f, 0.5f, -1.0f, -1.0f, 9.0f, -1.0f, 0.5f,
    0.66f, -1.0f, 0.95600003f, 0.0f, -1.0f, -1.0f, 13.0f, -1.0f, 0.0f,
    -1.0f, -1.0f, -1.0f, 0.5f, -1.0f, 1.0f,
    // module 2 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f
} };

// 12 "Jak2"
constexpr FactoryPresetValueTable kJak2PresetValues { {
    // module 1 voices
    -1.0f, 0.0f, -1.0f, 0.54800004f, -1.0f, -1.0f, 6.0f, -1.0f, -1.0f,
    0.028f, 1.0f, 0.376f, 0.0f, 0.79f, -1.0f, 6.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f,
    // output gain, velocity sensitivity
    -1.0f, -1.0f,
    // module 1 digital-plus
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // velocity switch, send to main
    -1.0f, -1.0f,
    // module 1 modulation
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 voices
    -1.0f, -1.0f, 0.0f, 0.08800001f, 1.07f, -1.0f, 4.0f, -1.0f, -1.0f,
    0.5f, 0.5f, 0.5f, 0.5f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // module 2 modulation
    1.0f, 10.94f, 0.261f, -1.0f, 1.0f, 3.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f
} };

// 6 "Brevanto": written as a list, module 1 values mirrored to module 2.
constexpr PresetParameterValue kBrevantoPresetList[] = {
    { "m1_voice1_algorithm", 1.0f },
    { "m1_voice2_algorithm", 5.0f },
    { "m1_voice3_algorithm", 5.0f },
    { "m1_voice1_frequency", 0.564f },
    { "m1_voice1_punch", 0.788f },
    { "m1_voice1_tone", 0.408f },
    { "m1_voice1_decay", 0.5f },
    { "m1_voice2_frequency", 0.0f },
    { "m1_voice2_tone", 0.296f },
    { "m1_voice2_snappy", 0.18400003f },
    { "m1_voice2_decay", 0.0f },
    { "m1_voice3_frequency", 1.0f },
    { "m1_voice3_tone", 1.0f },
    { "m1_voice3_snappy", 1.0f },
    { "m1_voice3_decay", 0.0f },
    { "m1_voice1_volume", 1.0f },
    { "m1_voice2_volume", 1.47f },
    { "m1_voice3_volume", 1.0f },
    { "m1_voice1_mute", 0.0f },
    { "m1_voice2_mute", 0.0f },
    { "m1_voice3_mute", 0.0f },
    { "brevantox2_global_output_gain", 1.0f },
    { "brevantox2_global_velocity_sensitivity", 0.35f },
    { "brevantox2_global_velocity_sensitivity_enabled", 0.0f },
    { "m1_voice2_analog_modes", 1.0f },
    { "m1_voice2_analog_snap", 1.0f },
};
// The list has no module 2 entries, so module 2 gets only what mirroring copies from each module 1
// write; the assert stops compilation if an entry is added or dropped without updating this count.
static_assert (std::size (kBrevantoPresetList) == 26);

// 7 "Toms": written as a list, module 1 values mirrored to module 2.
constexpr PresetParameterValue kTomsPresetList[] = {
    { "m1_voice1_algorithm", 8.0f },
    { "m1_voice2_algorithm", 8.0f },
    { "m1_voice3_algorithm", 8.0f },
    { "m1_voice1_frequency", 0.33999997f },
    { "m1_voice1_punch", 0.902f },
    { "m1_voice1_tone", 0.156f },
    { "m1_voice1_decay", 1.0f },
    { "m1_voice2_frequency", 0.38399994f },
    { "m1_voice2_tone", 0.0f },
    { "m1_voice2_snappy", 0.43400002f },
    { "m1_voice2_decay", 1.0f },
    { "m1_voice3_frequency", 0.0f },
    { "m1_voice3_tone", 0.0f },
    { "m1_voice3_snappy", 0.0f },
    { "m1_voice3_decay", 1.0f },
    { "m1_voice1_volume", 1.47f },
    { "m1_voice2_volume", 0.97f },
    { "m1_voice3_volume", 1.08f },
    { "m1_voice1_mute", 0.0f },
    { "m1_voice2_mute", 0.0f },
    { "m1_voice3_mute", 0.0f },
    { "brevantox2_global_output_gain", 0.96f },
    { "brevantox2_global_velocity_sensitivity", 0.0f },
    { "brevantox2_global_velocity_sensitivity_enabled", 0.0f },
    { "m1_voice1_analog_attack", 0.5f },
    { "m1_voice1_analog_drive", 0.5f },
    { "m1_voice2_analog_modes", 0.5f },
    { "m1_voice2_analog_snap", 0.5f },
    { "m1_voice3_analog_spread", 0.5f },
    { "m1_voice3_analog_drive", 0.5f },
    { "m1_voice1_digitalplus_click", 0.5f },
    { "m1_voice1_digitalplus_feedback", 0.5f },
    { "m1_voice2_digitalplus_snap", 0.5f },
    { "m1_voice2_digitalplus_resonance", 0.5f },
    { "m1_voice3_digitalplus_spread", 0.5f },
    { "m1_voice3_digitalplus_grit", 0.5f },
};
// Same count check for the Toms list, whose extra analog and digital-plus entries all write 0.5.
static_assert (std::size (kTomsPresetList) == 36);

// Maps a preset number to its value table and returns nullptr for numbers without one (0, 1, 6, 7,
// and anything outside 0–12), which applyFactoryPreset handles in its other branches.
const FactoryPresetValueTable* valueTableForPreset (int index) noexcept
{
    switch (index)
    {
        // The case numbers are positions in factoryPresetNameList(), e.g. 2 is "Digital Kit";
        // moving a table to another case applies it under a different name.
        case 2:  return &kDigitalKitPresetValues;
        case 3:  return &kDigitalExpertKitPresetValues;
        case 4:  return &kAnalogPresetValues;
        case 5:  return &kDigitalPlusPresetValues;
        case 8:  return &kTribalPresetValues;
        case 9:  return &kCortexPresetValues;
        case 10: return &kEasyRiderPresetValues;
        case 11: return &kHotlinePresetValues;
        case 12: return &kJak2PresetValues;
        default: return nullptr;
    }
}

// Writes one parameter as a preset does: a non-finite value gives the
// default, anything else is snapped and limited to the range.
void writePresetValue (juce::AudioProcessorValueTreeState& apvts, const char* identifier, float value)
{
    // A missing identifier is ignored without notice, so a list entry or literal identifier that
    // names no parameter does nothing.
    auto* parameter = apvts.getParameter (identifier);
    if (parameter == nullptr)
        return;

    // The default is held normalised, so it is converted back into the parameter's own range
    // before being treated like any other value.
    if (! std::isfinite (value))
        value = parameter->convertFrom0to1 (parameter->getDefaultValue());

    // Passing through the normalised form limits out-of-range values to the nearest end: a value
    // above the range maximum normalises to at least 1 and is written as 1.
    const float normalised = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (value));
    // Each write is wrapped in its own begin/end gesture so the host sees one complete, separate
    // change per parameter.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}
} // namespace

// Returns the shared name list by value.
juce::StringArray BrevantoAudioProcessor::getFactoryPresetNames() const
{
    return brevanto::factoryPresetNameList();
}

// Single entry point for every preset write: a null identifier is ignored; otherwise the value
// goes through writePresetValue and, while factoryPresetMirroring is true, is written again to the
// module 2 counterpart.
void BrevantoAudioProcessor::setParameterFromPreset (const char* identifier, float value)
{
    if (identifier == nullptr)
        return;

    writePresetValue (apvts, identifier, value);

    // Mirroring passes on the unconverted value, so module 2's parameter does its own default
    // substitution and limiting against its own range.
    if (factoryPresetMirroring)
    {
        const char* counterpart = BrevantoParameters::module2CounterpartForModule1Id (identifier);
        // Skipped when there is no counterpart or the lookup gives back the identifier itself, so
        // one call never writes the same parameter twice.
        if (counterpart != nullptr && std::strcmp (counterpart, identifier) != 0)
            writePresetValue (apvts, counterpart, value);
    }
}

// Parameters the chosen preset does not name end at their defaults, because every parameter is
// reset before the preset is written.
void BrevantoAudioProcessor::applyFactoryPreset (int index)
{
    // Module 1 values are mirrored to module 2 while the preset is written;
    // the previous setting comes back however this function is left.
    const juce::ScopedValueSetter<bool> mirroring (factoryPresetMirroring, true);

    const auto& names = brevanto::factoryPresetNameList();
    // Example: index 13 or -1 applies "Classic Advanced View" and is recorded as index 0, which
    // keeps names[index] below in range.
    if (index < 0 || index >= names.size())
        index = 0;

    // The reset writes defaults directly rather than through set, so it is not mirrored; it must
    // run before the preset writes or it would undo them.
    for (auto* parameter : getParameters())
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        parameter->endChangeGesture();
    }

    // Every preset write below goes through this lambda so that each one is mirrored.
    auto set = [this] (const char* id, float v) { setParameterFromPreset (id, v); };
    const auto& m1 = BrevantoParameters::module1Parameters;
    const auto& m2 = BrevantoParameters::module2Parameters;

    if (index == 0)
    {
        // Module 1's algorithms are written first and mirrored to module 2 as 1; the module 2 loop
        // must follow to replace those copies with 8, and swapping the two loops would leave
        // module 2 at 1.
        for (const char* id : { m1.voice1Algorithm, m1.voice2Algorithm, m1.voice3Algorithm })
            set (id, 1.0f);
        for (const char* id : { m2.voice1Algorithm, m2.voice2Algorithm, m2.voice3Algorithm })
            set (id, 8.0f);
        // Frequency, punch, tone and decay of voices 1 and 2 go to 0.5 and voice 3's four fields
        // to 1, all mirrored to module 2.
        for (const char* id : { m1.voice1Frequency, m1.voice1Punch, m1.voice1Tone, m1.voice1Decay,
                                m1.voice2Frequency, m1.voice2Tone, m1.voice2Snappy, m1.voice2Decay })
            set (id, 0.5f);
        for (const char* id : { m1.voice3Frequency, m1.voice3Tone, m1.voice3Snappy, m1.voice3Decay })
            set (id, 1.0f);
        for (const char* id : { m1.voice1Volume, m1.voice2Volume, m1.voice3Volume })
            set (id, 1.0f);
        for (const char* id : { m1.voice1Mute, m1.voice2Mute, m1.voice3Mute })
            set (id, 0.0f);
        // Global settings are written by literal identifier; one that does not exist in the state
        // is dropped by writePresetValue without notice.
        set ("brevantox2_global_output_gain", 1.0f);
        set ("brevantox2_global_velocity_sensitivity", 0.0f);
        set ("brevantox2_global_velocity_sensitivity_enabled", 0.0f);
    }
    else if (index == 1)
    {
        // Same order as preset 0: module 1 algorithms 0 and mirrored, then module 2's replaced
        // with 9.
        for (const char* id : { m1.voice1Algorithm, m1.voice2Algorithm, m1.voice3Algorithm })
            set (id, 0.0f);
        for (const char* id : { m2.voice1Algorithm, m2.voice2Algorithm, m2.voice3Algorithm })
            set (id, 9.0f);
        // Only these voice fields are set; fields not listed, such as the frequencies, keep the
        // defaults from the reset.
        set (m1.voice1Tone, 1.0f);
        set (m1.voice1Decay, 1.0f);
        set (m1.voice2Tone, 0.5f);
        set (m1.voice2Snappy, 0.5f);
        set (m1.voice3Tone, 1.0f);
        set (m1.voice3Snappy, 1.0f);
        set (m1.voice1Volume, 1.0f);
        set (m1.voice2Volume, 0.85f);
        set (m1.voice3Volume, 0.55f);
        for (const char* id : { m1.voice1Mute, m1.voice2Mute, m1.voice3Mute })
            set (id, 0.0f);
        set ("brevantox2_global_output_gain", 0.9f);
        set ("brevantox2_global_velocity_sensitivity", 0.0f);
        set ("brevantox2_global_velocity_sensitivity_enabled", 0.0f);
    }
    else if (index == 6)
    {
        // List presets write in list order, so a later entry for the same identifier would win.
        for (const auto& entry : kBrevantoPresetList)
            set (entry.parameterId, entry.value);
    }
    else if (index == 7)
    {
        for (const auto& entry : kTomsPresetList)
            set (entry.parameterId, entry.value);
    }
    else if (const auto* table = valueTableForPreset (index))
    {
        // Table presets write entry i to identifier i and skip kPresetValueNotWritten (-1.0), so a
        // table can never set a parameter to exactly -1. Since module 1 precedes module 2 in this
        // order, Digital Kit's seventh voice-1 value 2.0 is first mirrored to module 2 and then
        // replaced by module 2's 8.0.
        const auto& ids = brevanto::importedFactoryPresetParameterIds();
        for (std::size_t i = 0; i < ids.size(); ++i)
            if ((*table)[i] != brevanto::kPresetValueNotWritten)
                set (ids[i], (*table)[i]);
    }

    {
        // Kind, index and name are changed together under presetStateLock, so code holding the
        // same lock never sees them half-updated.
        const juce::ScopedLock lock (presetStateLock);
        currentPresetKind = "factory";
        currentFactoryPresetIndex = index;
        // index was clamped above, so this always names one of the thirteen presets.
        currentPresetName = names[index];
    }

    // Called after the lock's scope has ended, once every parameter write and the recorded preset
    // are in place.
    requestPresetTransition();
}
