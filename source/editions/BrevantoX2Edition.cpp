/*
 * Builds the BrevantoX2 edition: two three-voice modules with their own prefixes, numbers and
 * named voice buses, four global rows including send-to-main, and factory presets that set both
 * modules. It fills an EditionDescription the way the single-module edition does, from the shared
 * editionrows helpers plus a kLfoRate of its own. brevantoX2Edition builds that description once
 * and returns the same instance afterwards. The layout lists module 1's rows, then module 2's,
 * then the globals. The preset settings also name the single edition's root tag as foreign. As in
 * the other edition, globalRows must be set before storedPerModule reads them.
 */
#include "BrevantoX2Edition.h"

#include "BrevantoEditionRows.h"

namespace brevanto
{

namespace
{
    using A = DrumAlgorithm;
    using namespace editionrows;

    // This edition's LFO rate kind, with numbers different from the single-module one. moduleRows
    // gives it to the LFO rate rows of both modules. Jak2 writes 10.94 to m2_voice1_lfo_rate, so
    // the bounds must keep admitting that value.
    const ParameterKind kLfoRate { ParameterKind::Type::Float, 0.01f, 40.0f, 0.01f, 0.42f, 1.0f, {}, true };

    // Each preset lists six algorithms, twice the single edition's three, then identifier/value
    // pairs. Anything a preset does not list keeps its default.
    std::vector<FactoryPreset> factoryPresets()
    {
        // Sound and LFO keys carry the m1_ or m2_ prefix, and globals use the brevantox2_
        // identifiers. The envelope keys in Easy Rider and Hotline are unprefixed and run from
        // voice1 to voice6 across both modules. Values are in each parameter's own units: volumes
        // reach 2.0 and the output gain 1.13 in Cortex. Several presets repeat the same values for
        // both modules, as Classic 808 Sweet Spot does for tone, decay and volumes.
        return {
        { "Classic Advanced View",
          { A::ClassicExpert, A::ClassicExpert, A::ClassicExpert, A::Toms, A::Toms, A::Toms },
          { } },
        { "Classic 808 Sweet Spot",
          { A::Classic808, A::Classic808, A::Classic808, A::WoodCongaTom, A::WoodCongaTom, A::WoodCongaTom },
          {
            { "m1_voice1_tone", 1.0f }, { "m1_voice1_decay", 1.0f }, { "m1_voice2_volume", 0.85f },
            { "m1_voice3_volume", 0.55f }, { "brevantox2_global_output_gain", 0.9f }, { "m2_voice1_tone", 1.0f },
            { "m2_voice1_decay", 1.0f }, { "m2_voice2_volume", 0.85f }, { "m2_voice3_volume", 0.55f }
          } },
        { "Digital Kit",
          { A::Digital, A::Digital, A::Digital, A::Toms, A::WoodCongaTom, A::WoodClave },
          {
            { "m1_voice1_frequency", 0.22f }, { "m1_voice1_punch", 0.35f }, { "m1_voice1_volume", 0.95f },
            { "m1_voice2_frequency", 0.55f }, { "m1_voice2_tone", 0.7f }, { "m1_voice2_volume", 0.8f },
            { "m1_voice3_frequency", 0.82f }, { "m1_voice3_tone", 0.45f }, { "m1_voice3_volume", 0.65f },
            { "brevantox2_global_output_gain", 0.9f }, { "m2_voice1_frequency", 0.22f },
            { "m2_voice1_punch", 0.35f }, { "m2_voice1_volume", 0.95f }, { "m2_voice2_frequency", 0.55f },
            { "m2_voice2_tone", 1.0f }, { "m2_voice2_snappy", 1.0f }, { "m2_voice2_decay", 1.0f },
            { "m2_voice2_volume", 0.8f }, { "m2_voice3_frequency", 0.0f }, { "m2_voice3_tone", 0.0f },
            { "m2_voice3_volume", 1.47f }, { "m2_voice3_analog_drive", 0.116f }
          } },
        { "Digital Expert Kit",
          { A::DigitalExpert, A::DigitalExpert, A::DigitalExpert, A::Ride, A::Clap, A::Ride },
          {
            { "m1_voice1_frequency", 0.22f }, { "m1_voice1_punch", 0.55f }, { "m1_voice1_tone", 0.6f },
            { "m1_voice1_decay", 0.35f }, { "m1_voice1_volume", 0.9f }, { "m1_voice2_frequency", 0.58f },
            { "m1_voice2_tone", 0.4f }, { "m1_voice2_snappy", 0.55f }, { "m1_voice2_decay", 0.75f },
            { "m1_voice2_volume", 0.8f }, { "m1_voice3_frequency", 0.82f }, { "m1_voice3_tone", 0.7f },
            { "m1_voice3_snappy", 0.35f }, { "m1_voice3_decay", 0.45f }, { "m1_voice3_volume", 0.65f },
            { "brevantox2_global_output_gain", 0.9f }, { "m2_voice1_frequency", 0.22f },
            { "m2_voice1_punch", 0.55f }, { "m2_voice1_tone", 0.6f }, { "m2_voice1_decay", 0.35f },
            { "m2_voice1_volume", 0.9f }, { "m2_voice2_frequency", 0.832f }, { "m2_voice2_tone", 0.4f },
            { "m2_voice2_snappy", 0.55f }, { "m2_voice2_decay", 0.75f }, { "m2_voice2_volume", 0.8f },
            { "m2_voice3_frequency", 0.82f }, { "m2_voice3_tone", 0.7f }, { "m2_voice3_snappy", 0.35f },
            { "m2_voice3_decay", 0.45f }, { "m2_voice3_volume", 0.65f }
          } },
        { "Analog",
          { A::Analog, A::Analog, A::Analog, A::Toms, A::WoodCongaTom, A::WoodRimshot },
          {
            { "m1_voice1_frequency", 0.568f }, { "m1_voice1_punch", 1.0f }, { "m1_voice1_tone", 0.384f },
            { "m1_voice1_decay", 0.096f }, { "m1_voice2_frequency", 0.0f }, { "m1_voice2_decay", 0.0f },
            { "m1_voice3_snappy", 0.68f }, { "m1_voice3_decay", 0.0f }, { "m2_voice1_frequency", 0.88f },
            { "m2_voice1_punch", 1.0f }, { "m2_voice1_tone", 0.384f }, { "m2_voice1_decay", 0.456f },
            { "m2_voice2_frequency", 0.444f }, { "m2_voice2_decay", 0.0f }, { "m2_voice3_frequency", 0.272f },
            { "m2_voice3_snappy", 0.68f }, { "m2_voice3_decay", 0.76f }, { "m2_voice3_analog_drive", 1.0f }
          } },
        { "Digital+",
          { A::DigitalPlus, A::DigitalPlus, A::DigitalPlus, A::DigitalPlus, A::Clap, A::Ride },
          {
            { "m1_voice1_frequency", 0.22f }, { "m1_voice1_punch", 0.002000012f }, { "m1_voice1_tone", 0.672f },
            { "m1_voice1_decay", 0.48999998f }, { "m1_voice1_volume", 0.9f }, { "m1_voice2_frequency", 0.06799998f },
            { "m1_voice2_tone", 0.4f }, { "m1_voice2_snappy", 0.43400002f }, { "m1_voice2_decay", 0.0f },
            { "m1_voice2_volume", 0.63f }, { "m1_voice3_frequency", 0.544f }, { "m1_voice3_snappy", 0.528f },
            { "m1_voice3_decay", 0.0f }, { "m1_voice3_volume", 0.73f }, { "brevantox2_global_output_gain", 0.9f },
            { "m2_voice1_frequency", 0.22f }, { "m2_voice1_punch", 0.002000012f }, { "m2_voice1_tone", 0.03599999f },
            { "m2_voice1_decay", 0.38199997f }, { "m2_voice1_volume", 0.9f }, { "m2_voice2_frequency", 0.06799998f },
            { "m2_voice2_tone", 0.4f }, { "m2_voice2_snappy", 0.43400002f }, { "m2_voice2_decay", 0.0f },
            { "m2_voice2_volume", 0.63f }, { "m2_voice3_snappy", 0.224f }, { "m2_voice3_decay", 0.12f },
            { "m2_voice3_volume", 0.73f }, { "m2_voice3_digitalplus_grit", 1.0f }
          } },
        { "Brevanto",
          { A::ClassicExpert, A::AnalogExpert, A::AnalogExpert, A::ClassicExpert, A::AnalogExpert, A::AnalogExpert },
          {
            { "m1_voice1_frequency", 0.564f }, { "m1_voice1_punch", 0.788f }, { "m1_voice1_tone", 0.408f },
            { "m1_voice2_frequency", 0.0f }, { "m1_voice2_tone", 0.296f }, { "m1_voice2_snappy", 0.18400003f },
            { "m1_voice2_decay", 0.0f }, { "m1_voice2_volume", 1.47f }, { "m1_voice2_analog_modes", 1.0f },
            { "m1_voice2_analog_snap", 1.0f }, { "m1_voice3_decay", 0.0f },
            { "brevantox2_global_velocity_sensitivity", 0.35f }, { "m2_voice1_frequency", 0.564f },
            { "m2_voice1_punch", 0.788f }, { "m2_voice1_tone", 0.408f }, { "m2_voice2_frequency", 0.0f },
            { "m2_voice2_tone", 0.296f }, { "m2_voice2_snappy", 0.18400003f }, { "m2_voice2_decay", 0.0f },
            { "m2_voice2_volume", 1.47f }, { "m2_voice2_analog_modes", 1.0f }, { "m2_voice2_analog_snap", 1.0f },
            { "m2_voice3_decay", 0.0f }
          } },
        { "Toms",
          { A::Toms, A::Toms, A::Toms, A::Toms, A::Toms, A::Toms },
          {
            { "m1_voice1_frequency", 0.33999997f }, { "m1_voice1_punch", 0.902f }, { "m1_voice1_tone", 0.156f },
            { "m1_voice1_decay", 1.0f }, { "m1_voice1_volume", 1.47f }, { "m1_voice2_frequency", 0.38399994f },
            { "m1_voice2_tone", 0.0f }, { "m1_voice2_snappy", 0.43400002f }, { "m1_voice2_decay", 1.0f },
            { "m1_voice2_volume", 0.97f }, { "m1_voice3_frequency", 0.0f }, { "m1_voice3_tone", 0.0f },
            { "m1_voice3_snappy", 0.0f }, { "m1_voice3_volume", 1.08f }, { "brevantox2_global_output_gain", 0.96f },
            { "m2_voice1_frequency", 0.33999997f }, { "m2_voice1_punch", 0.902f }, { "m2_voice1_tone", 0.156f },
            { "m2_voice1_decay", 1.0f }, { "m2_voice1_volume", 1.47f }, { "m2_voice2_frequency", 0.38399994f },
            { "m2_voice2_tone", 0.0f }, { "m2_voice2_snappy", 0.43400002f }, { "m2_voice2_decay", 1.0f },
            { "m2_voice2_volume", 0.97f }, { "m2_voice3_frequency", 0.0f }, { "m2_voice3_tone", 0.0f },
            { "m2_voice3_snappy", 0.0f }, { "m2_voice3_volume", 1.08f }
          } },
        { "Tribal",
          { A::DigitalPlus, A::Toms, A::Toms, A::Cymbal, A::WoodCongaTom, A::Toms },
          {
            { "m1_voice1_frequency", 0.42f }, { "m1_voice1_punch", 0.002000012f }, { "m1_voice1_tone", 0.0f },
            { "m1_voice1_decay", 0.778f }, { "m1_voice1_volume", 0.9f }, { "m1_voice2_frequency", 0.88399994f },
            { "m1_voice2_tone", 0.4f }, { "m1_voice2_snappy", 0.43400002f }, { "m1_voice2_decay", 0.924f },
            { "m1_voice2_volume", 0.82f }, { "m1_voice3_frequency", 0.26f }, { "m1_voice3_snappy", 0.528f },
            { "m1_voice3_decay", 0.904f }, { "m1_voice3_volume", 0.73f }, { "brevantox2_global_output_gain", 0.9f },
            { "m2_voice1_frequency", 0.18399999f }, { "m2_voice1_punch", 0.002000012f }, { "m2_voice1_tone", 0.0f },
            { "m2_voice1_decay", 0.0f }, { "m2_voice1_volume", 0.9f }, { "m2_voice1_analog_drive", 0.236f },
            { "m2_voice2_frequency", 0.88399994f }, { "m2_voice2_tone", 0.4f }, { "m2_voice2_snappy", 1.0f },
            { "m2_voice2_decay", 0.924f }, { "m2_voice2_volume", 0.82f }, { "m2_voice3_frequency", 0.784f },
            { "m2_voice3_snappy", 0.528f }, { "m2_voice3_decay", 0.772f }, { "m2_voice3_volume", 0.73f }
          } },
        { "Cortex",
          { A::Toms, A::Toms, A::Toms, A::AnalogExpert, A::Toms, A::DigitalPlus },
          {
            { "m1_voice1_frequency", 1.0f }, { "m1_voice1_punch", 0.702f }, { "m1_voice1_tone", 0.264f },
            { "m1_voice1_decay", 0.312f }, { "m1_voice1_volume", 1.47f }, { "m1_voice2_frequency", 0.38399994f },
            { "m1_voice2_tone", 0.0f }, { "m1_voice2_snappy", 0.43400002f }, { "m1_voice2_decay", 1.0f },
            { "m1_voice2_volume", 0.97f }, { "m1_voice3_frequency", 0.0f }, { "m1_voice3_tone", 0.0f },
            { "m1_voice3_snappy", 0.0f }, { "m1_voice3_volume", 1.08f }, { "brevantox2_global_output_gain", 1.13f },
            { "brevantox2_global_velocity_sensitivity", 0.68f },
            { "brevantox2_global_velocity_sensitivity_enabled", 1.0f }, { "m2_voice1_frequency", 0.668f },
            { "m2_voice1_punch", 0.902f }, { "m2_voice1_tone", 0.56f }, { "m2_voice1_decay", 0.168f },
            { "m2_voice1_volume", 1.47f }, { "m2_voice1_analog_attack", 0.596f },
            { "m2_voice1_analog_drive", 0.564f }, { "m2_voice2_frequency", 0.38399994f }, { "m2_voice2_tone", 0.0f },
            { "m2_voice2_snappy", 0.43400002f }, { "m2_voice2_decay", 1.0f }, { "m2_voice2_volume", 0.97f },
            { "m2_voice3_frequency", 0.48f }, { "m2_voice3_tone", 0.612f }, { "m2_voice3_snappy", 0.648f },
            { "m2_voice3_decay", 0.0f }, { "m2_voice3_volume", 1.08f }
          } },
        { "Easy Rider",
          { A::ClassicExpert, A::ClassicExpert, A::Ride, A::ClassicExpert, A::AnalogExpert, A::Ride },
          {
            { "m1_voice3_frequency", 0.0f }, { "m1_voice3_snappy", 0.028000025f },
            { "m1_voice3_decay", 0.056000005f }, { "m1_voice3_volume", 2.0f },
            { "m1_voice3_analog_drive", 0.22399999f }, { "m1_voice3_digitalplus_grit", 0.0f },
            { "m1_voice1_lfo_destination", 0.0f }, { "voice1_env_destination", 0.0f },
            { "m1_voice2_lfo_destination", 0.0f }, { "voice2_env_destination", 0.0f },
            { "m1_voice3_lfo_destination", 0.0f }, { "voice3_env_destination", 0.0f },
            { "m2_voice2_frequency", 0.0f }, { "m2_voice2_tone", 0.828f }, { "m2_voice2_snappy", 0.0f },
            { "m2_voice2_decay", 0.0f }, { "m2_voice2_volume", 1.06f }, { "m2_voice2_analog_modes", 0.0f },
            { "m2_voice2_analog_snap", 0.0f }, { "m2_voice2_digitalplus_resonance", 0.0f },
            { "m2_voice1_lfo_destination", 0.0f }, { "voice4_env_destination", 0.0f },
            { "m2_voice2_lfo_destination", 0.0f }, { "voice5_env_destination", 0.0f },
            { "m2_voice3_lfo_destination", 0.0f }, { "voice6_env_destination", 0.0f }
          } },
        { "Hotline",
          { A::ClassicExpert, A::Clap, A::ClassicExpert, A::ClassicExpert, A::WoodCongaTom, A::Ride },
          {
            { "m1_voice2_frequency", 0.0f }, { "m1_voice2_tone", 0.268f }, { "m1_voice2_snappy", 0.59999996f },
            { "m1_voice2_decay", 0.392f }, { "m1_voice2_analog_snap", 0.22f },
            { "brevantox2_global_velocity_sensitivity", 1.0f }, { "m1_voice2_digitalplus_resonance", 0.604f },
            { "brevantox2_global_velocity_sensitivity_enabled", 1.0f }, { "m1_voice1_lfo_destination", 0.0f },
            { "voice1_env_destination", 0.0f }, { "m1_voice2_lfo_destination", 0.0f },
            { "voice2_env_destination", 0.0f }, { "m1_voice3_lfo_destination", 0.0f },
            { "voice3_env_destination", 0.0f }, { "m2_voice2_snappy", 0.448f }, { "m2_voice3_frequency", 0.66f },
            { "m2_voice3_snappy", 0.95600003f }, { "m2_voice3_decay", 0.0f }, { "m2_voice3_analog_drive", 0.0f },
            { "m2_voice3_digitalplus_grit", 1.0f }, { "m2_voice1_lfo_destination", 0.0f },
            { "voice4_env_destination", 0.0f }, { "m2_voice2_lfo_destination", 0.0f },
            { "voice5_env_destination", 0.0f }, { "m2_voice3_lfo_destination", 0.0f },
            { "voice6_env_destination", 0.0f }
          } },
        { "Jak2",
          { A::DigitalPlus, A::DigitalPlus, A::ClassicExpert, A::Analog, A::ClassicExpert, A::ClassicExpert },
          {
            { "m1_voice1_punch", 0.0f }, { "m1_voice1_decay", 0.54800004f }, { "m1_voice2_frequency", 0.028f },
            { "m1_voice2_tone", 1.0f }, { "m1_voice2_snappy", 0.376f }, { "m1_voice2_decay", 0.0f },
            { "m1_voice2_volume", 0.79f }, { "m1_voice1_lfo_destination", 0.0f },
            { "m1_voice2_lfo_destination", 0.0f }, { "m1_voice3_lfo_destination", 0.0f },
            { "m2_voice1_punch", 0.0f }, { "m2_voice1_tone", 0.0f }, { "m2_voice1_decay", 0.08800001f },
            { "m2_voice1_volume", 1.07f }, { "m2_voice1_lfo_enable", 1.0f }, { "m2_voice1_lfo_rate", 10.94f },
            { "m2_voice1_lfo_depth", 0.261f }, { "m2_voice1_lfo_sync", 1.0f }, { "m2_voice1_lfo_division", 3.0f },
            { "m2_voice1_lfo_reset", 1.0f }, { "m2_voice2_lfo_destination", 0.0f },
            { "m2_voice3_lfo_destination", 0.0f }
          } }
        };
    }

    // Same steps as the single-module makeEdition, with two modules and a fourth global. Only the
    // storedPerModule call depends on an earlier assignment.
    EditionDescription makeEdition()
    {
        // Starts default-constructed; fields not assigned below keep their defaults.
        EditionDescription e;
        // Differs from the single edition's Brevanto; the preset folder repeats this text.
        e.productName = "BrevantoX2";
        // Four characters, like the single edition's Brvt, and different from it.
        e.pluginCode = "BvX2";
        // Keeps this edition's saved state type apart from the single edition's BrevantoState.
        e.stateType = "BrevantoX2State";
        // Name of the main bus that sits alongside the six voice buses named in the module
        // entries.
        e.mainBusName = "Main";
        // Pairs with the voice-bus names given in each module entry below. The single edition uses
        // SumToMain with empty names instead.
        e.mixRule = MixRule::VoiceBusesAndMain;

        // Each module sets both prefixes to the same text, so its sound and LFO identifiers alike
        // start with m1_ or m2_. Module 1 keeps the three numbers the single edition gives its one
        // module, while module 2 has its own (35, 39, 46). The two single integers also differ, 1
        // and 1 against 4 and 8. Each module names three voice buses.
        e.modules = {
            { "Module 1", "m1_", "m1_", 1, { { 36, 38, 42 } }, 1, { { "M1 Voice 1", "M1 Voice 2", "M1 Voice 3" } } },
            { "Module 2", "m2_", "m2_", 4, { { 35, 39, 46 } }, 8, { { "M2 Voice 1", "M2 Voice 2", "M2 Voice 3" } } },
        };

        // The single edition's sixteen algorithms, with Clap moved to after WoodClave. Positions 9
        // to 12 (counting from 0) therefore hold different algorithms in the two editions.
        e.algorithmOrder = { { A::Classic808, A::ClassicExpert, A::Digital, A::DigitalExpert, A::Analog, A::AnalogExpert,
                               A::DigitalPlus, A::DigitalPlusExpert, A::Toms, A::WoodCongaTom, A::WoodRimshot,
                               A::WoodClave, A::Clap, A::Ride, A::Cowbell, A::Cymbal } };

        // The shared 72 rows, used by both modules, with this file's kLfoRate on the LFO rate
        // rows.
        e.moduleRows = moduleRows (kLfoRate);
        // Four globals. SendToMain, which the single edition lacks, sits at index 3 and uses
        // kSwitchOn rather than kSwitch. Its identifier has no brevantox2_ prefix, unlike the
        // other three.
        e.globalRows = {
            { GlobalRole::OutputGain, "brevantox2_global_output_gain", "Output Gain", &kOutputGain },
            { GlobalRole::VelocitySensitivity, "brevantox2_global_velocity_sensitivity", "Velocity Sensitivity", &kVelocityAmount },
            { GlobalRole::VelocitySensitivityEnabled, "brevantox2_global_velocity_sensitivity_enabled", "Velocity Sensitivity On", &kSwitch },
            { GlobalRole::SendToMain, "send_voices_to_main", "Send voices to Main Out", &kSwitchOn },
        };
        // 72 + 72 + 4 = 148 places: every row of module 1, every row of module 2, then globals 0
        // to 3 in list order. Unlike the single edition, module rows and globals are not
        // interleaved.
        e.layout = {
            { ParameterPlace::Of::ModuleRow, 0, 0, kNumModuleRows },
            { ParameterPlace::Of::ModuleRow, 1, 0, kNumModuleRows },
            { ParameterPlace::Of::Global, 0, 0, 4 },
        };
        // Reads the four globals just assigned. Here both the velocity switch and
        // send_voices_to_main are available to the stored list.
        e.storedPerModule = storedPerModule (e.globalRows);

        // Extension of this edition's preset files; the single edition uses .brevantopreset.
        e.presetExtension = ".brevantox2preset";
        // Root tag of this edition's preset documents.
        e.presetRootTag = "BrevantoX2Preset";
        // Folder name for presets, the same text as the product name.
        e.presetFolder = "BrevantoX2";
        // Lists the single-module edition's root tag, set there as BrevantoPreset, as foreign to
        // this edition. Renaming that tag in the other file means changing it here too.
        e.foreignPresetRootTags = { "BrevantoPreset" };

        // Matches the first factory preset, whose value list is empty. A fresh instance starts on
        // ClassicExpert for module 1's voices and Toms for module 2's, with every other parameter
        // at its default.
        e.initialPresetName = "Classic Advanced View";
        // Built once, since makeEdition runs only from the static below.
        e.factoryPresets = factoryPresets();
        return e;
    }
} // namespace

// Returns the same description on every call. It is a function-local static, so the reference
// stays valid for the rest of the program.
const EditionDescription& brevantoX2Edition()
{
    // Built on the first call. C++ runs this initialisation once even when several threads arrive
    // together, and later calls skip it.
    static const EditionDescription edition = makeEdition();
    return edition;
}

} // namespace brevanto
