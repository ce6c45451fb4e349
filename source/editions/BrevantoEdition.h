#pragma once

// What one deliverable is, as data: its name and codes, buses and mixing,
// drum modules, algorithm order, parameter rows, preset files and factory
// presets. The shared code takes one of these and never asks which product it
// builds; each deliverable hands its own to the processor in its entry point.

#include <array>
#include <cstdint>
#include <vector>

namespace brevanto
{

// The drum algorithms, each under one name whatever index an edition stores
// it at. Generator, patch-word and modulation tables are keyed by these.
enum class DrumAlgorithm : std::uint8_t
{
    Classic808,
    ClassicExpert,
    Digital,
    DigitalExpert,
    Analog,
    AnalogExpert,
    DigitalPlus,
    DigitalPlusExpert,
    Toms,
    WoodCongaTom,
    WoodRimshot,
    WoodClave,
    Clap,
    Ride,
    Cowbell,
    Cymbal
};

constexpr int kNumDrumAlgorithms = 16;

// The algorithm's display text ("Classic 808", ...).
const char* drumAlgorithmName (DrumAlgorithm algorithm) noexcept;

// What a per-voice parameter means to the engine, the patch builder and the
// modulation. Character is the bass slot's punch and the other slots' snappy;
// the analog and digital-plus extras are the slot's first and second.
enum class VoiceRole : std::uint8_t
{
    Frequency,
    Character,
    Tone,
    Decay,
    AnalogFirst,
    AnalogSecond,
    DigitalPlusFirst,
    DigitalPlusSecond,
    Volume,
    Mute,
    Algorithm,
    LfoEnable,
    LfoRate,
    LfoDepth,
    LfoShape,
    LfoSync,
    LfoDivision,
    LfoDestination,
    LfoReset,
    Function,
    EnvelopeAttack,
    EnvelopeDecay,
    EnvelopeDepth,
    EnvelopeDestination,
    Count
};

constexpr int kNumVoiceRoles = static_cast<int> (VoiceRole::Count);
constexpr int kVoicesPerModule = 3;

// Parameters outside the modules.
enum class GlobalRole : std::uint8_t
{
    OutputGain,
    VelocitySensitivity,
    VelocitySensitivityEnabled,
    SendToMain,
    Count
};

constexpr int kNumGlobalRoles = static_cast<int> (GlobalRole::Count);

// How a parameter is made: its class, range, default and choices.
struct ParameterKind
{
    enum class Type : std::uint8_t
    {
        Float,
        Choice,
        Switch,
        Algorithm // a choice of the edition's algorithms, default from the module
    };

    Type type = Type::Float;
    float start = 0.0f, end = 1.0f, interval = 0.0f, skew = 1.0f;
    float defaultValue = 0.0f;
    std::vector<const char*> choices;

    // A document (host state, preset file) that lacks this parameter gives it
    // its default; parameters without this keep their current value.
    bool defaultWhenMissing = false;
};

// One per-voice parameter of a module. The identifier is the module's prefix
// for the row's group, "voice", the voice number and "_" + suffix; the display
// name is the module's name (if any), "Voice", the slot number and the name.
struct VoiceParameterRow
{
    VoiceRole role;
    int slot; // 0..2
    const char* suffix;
    const char* name;
    const ParameterKind* kind;
};

struct GlobalParameterRow
{
    GlobalRole role;
    const char* id;
    const char* name;
    const ParameterKind* kind;
};

// A place in an ordered list of the edition's parameters: a module's row or a
// global row.
struct ParameterPlace
{
    enum class Of : std::uint8_t
    {
        ModuleRow,
        Global
    };

    Of of;
    int index; // into moduleRows or globalRows
};

// A run of places in the host's parameter order; module rows name their
// module.
struct LayoutRun
{
    ParameterPlace::Of of;
    int module; // for module rows
    int first;
    int count;
};

struct ModuleDescription
{
    const char* name;                 // display prefix ("Module 1"), empty for none
    const char* soundPrefix;          // identifier prefix of the sound, mixer and algorithm rows
    const char* lfoPrefix;            // identifier prefix of the LFO rows
    int firstFunctionVoiceNumber;     // voice number of slot 1 in the function and envelope identifiers
    std::array<int, kVoicesPerModule> triggerNotes;
    int defaultAlgorithm;             // stored index
    std::array<const char*, kVoicesPerModule> voiceBusNames; // empty when the module has no voice buses
};

// How voices reach the outputs.
enum class MixRule : std::uint8_t
{
    // Each voice x 0.5 to its own bus and the sum of those x 0.5 to the main
    // bus; the published level is taken after the x 0.5.
    VoiceBusesAndMain,
    // The sum of the voices x 0.5 stored on the main bus; the published level
    // is taken before the x 0.5.
    SumToMain
};

// A factory preset: every parameter starts from its default, then the
// algorithms (by name, one per voice, module after module) and the listed
// values are written.
struct FactoryPreset
{
    struct Value
    {
        const char* id;
        float value;
    };

    const char* name;
    std::vector<DrumAlgorithm> algorithms;
    std::vector<Value> values;
};

struct EditionDescription
{
    const char* productName;
    const char* pluginCode;
    const char* stateType;
    const char* mainBusName;
    MixRule mixRule;

    std::vector<ModuleDescription> modules;

    // Stored algorithm index -> algorithm.
    std::array<DrumAlgorithm, kNumDrumAlgorithms> algorithmOrder;

    std::vector<VoiceParameterRow> moduleRows;
    std::vector<GlobalParameterRow> globalRows;
    std::vector<LayoutRun> layout;

    // The identifiers that presets and the host state store, as one module's
    // list (global places included); the full list is this for every module in
    // turn, so globals may come more than once.
    std::vector<ParameterPlace> storedPerModule;

    const char* presetExtension;
    const char* presetRootTag;
    const char* presetFolder;
    // Other roots the preset loader accepts (files of a sister edition).
    std::vector<const char*> foreignPresetRootTags;

    const char* initialPresetName;
    std::vector<FactoryPreset> factoryPresets;

    int numModules() const noexcept { return static_cast<int> (modules.size()); }
    int numVoices() const noexcept { return numModules() * kVoicesPerModule; }

    // The stored index of an algorithm, -1 when the edition has none.
    int storedIndexOf (DrumAlgorithm algorithm) const noexcept;
};

} // namespace brevanto
