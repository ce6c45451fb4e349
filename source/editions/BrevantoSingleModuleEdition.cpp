/*
 * Builds the description of the single-module edition: one module of three voices mixed into one
 * output, with its own LFO rate kind, three global rows, a parameter layout, preset file naming
 * and a table of factory presets. makeEdition fills an EditionDescription field by field. It takes
 * the module rows and the stored identifiers from the shared editionrows helpers and sets
 * everything else inline. brevantoSingleModuleEdition builds that description on its first call
 * and hands out the same instance afterwards. The preset keys are spelled with the prefixes the
 * module entry sets, so the two must change together. The one order the code needs is that the
 * global rows are assigned before the stored identifiers are derived from them.
 */
#include "BrevantoSingleModuleEdition.h"

#include "BrevantoEditionRows.h"

namespace brevanto
{

namespace
{
    using A = DrumAlgorithm;
    using namespace editionrows;

    // This is the one parameter kind the edition supplies itself. moduleRows gives it to each
    // voice's LFO rate row, and every other row uses a shared kind from editionrows. BrevantoX2
    // builds its own kLfoRate with other numbers, so changing this one affects only this edition.
    // The presets below write LFO rates of 0.2, 0.42, 0.18, 0.11 and 0.36 straight onto this row,
    // so a change to its bounds should keep those values inside them.
    const ParameterKind kLfoRate { ParameterKind::Type::Float, 0.05f, 20.0f, 0.001f, 0.45f, 1.0f, {}, true };

    // Each preset writes its algorithms and the values listed; every other
    // parameter keeps its default.
    std::vector<FactoryPreset> factoryPresets()
    {
        // Each entry holds a name, three algorithms (one per voice, in voice order), then
        // identifier/value pairs. Sound keys carry the brevanto_ prefix set in makeEdition,
        // globals use their full identifiers, and modulation keys such as voice2_env_decay carry
        // no prefix, matching the empty LFO prefix. The values are not all 0..1 positions: volumes
        // of 1.47, envelope decays of 190 to 420, a depth of -0.06 and destinations of 4.0 appear.
        // Each is therefore in its parameter's own units, with whole numbers for switches and
        // choices. Renaming a prefix or a row's identifier leaves these strings stale.
        return {
        { "Classic Advanced View",
          { A::ClassicExpert, A::ClassicExpert, A::ClassicExpert },
          { } },
        { "Classic 808 Sweet Spot",
          { A::Classic808, A::Classic808, A::Classic808 },
          {
            { "brevanto_voice1_tone", 1.0f }, { "brevanto_voice1_decay", 1.0f }, { "brevanto_voice2_volume", 0.85f },
            { "brevanto_voice3_volume", 0.55f }, { "brevanto_global_output_gain", 0.9f }
          } },
        { "Digital Kit",
          { A::Digital, A::Digital, A::Digital },
          {
            { "brevanto_voice1_frequency", 0.22f }, { "brevanto_voice1_punch", 0.35f },
            { "brevanto_voice1_volume", 0.95f }, { "brevanto_voice2_frequency", 0.55f },
            { "brevanto_voice2_tone", 0.7f }, { "brevanto_voice2_volume", 0.8f },
            { "brevanto_voice3_frequency", 0.82f }, { "brevanto_voice3_tone", 0.45f },
            { "brevanto_voice3_volume", 0.65f }, { "brevanto_global_output_gain", 0.9f }
          } },
        { "Digital Expert Kit",
          { A::DigitalExpert, A::DigitalExpert, A::DigitalExpert },
          {
            { "brevanto_voice1_frequency", 0.22f }, { "brevanto_voice1_punch", 0.55f },
            { "brevanto_voice1_tone", 0.6f }, { "brevanto_voice1_decay", 0.35f }, { "brevanto_voice1_volume", 0.9f },
            { "brevanto_voice2_frequency", 0.58f }, { "brevanto_voice2_tone", 0.4f },
            { "brevanto_voice2_snappy", 0.55f }, { "brevanto_voice2_decay", 0.75f },
            { "brevanto_voice2_volume", 0.8f }, { "brevanto_voice3_frequency", 0.82f },
            { "brevanto_voice3_tone", 0.7f }, { "brevanto_voice3_snappy", 0.35f },
            { "brevanto_voice3_decay", 0.45f }, { "brevanto_voice3_volume", 0.65f },
            { "brevanto_global_output_gain", 0.9f }
          } },
        { "Analog",
          { A::Analog, A::Analog, A::Analog },
          {
            { "brevanto_voice1_frequency", 0.568f }, { "brevanto_voice1_punch", 1.0f },
            { "brevanto_voice1_tone", 0.384f }, { "brevanto_voice1_decay", 0.096f },
            { "brevanto_voice2_frequency", 0.0f }, { "brevanto_voice2_decay", 0.0f },
            { "brevanto_voice3_snappy", 0.68f }, { "brevanto_voice3_decay", 0.0f }
          } },
        { "Digital+",
          { A::DigitalPlus, A::DigitalPlus, A::DigitalPlus },
          {
            { "brevanto_voice1_frequency", 0.22f }, { "brevanto_voice1_punch", 0.002f },
            { "brevanto_voice1_tone", 0.672f }, { "brevanto_voice1_decay", 0.49f },
            { "brevanto_voice1_volume", 0.9f }, { "brevanto_voice2_frequency", 0.068f },
            { "brevanto_voice2_tone", 0.4f }, { "brevanto_voice2_snappy", 0.434f },
            { "brevanto_voice2_decay", 0.0f }, { "brevanto_voice2_volume", 0.63f },
            { "brevanto_voice3_snappy", 0.528f }, { "brevanto_voice3_decay", 0.0f },
            { "brevanto_voice3_volume", 0.73f }, { "brevanto_global_output_gain", 0.9f }
          } },
        { "Brevanto",
          { A::ClassicExpert, A::AnalogExpert, A::AnalogExpert },
          {
            { "brevanto_voice1_frequency", 0.564f }, { "brevanto_voice1_punch", 0.788f },
            { "brevanto_voice1_tone", 0.408f }, { "brevanto_voice2_frequency", 0.0f },
            { "brevanto_voice2_tone", 0.296f }, { "brevanto_voice2_snappy", 0.184f },
            { "brevanto_voice2_decay", 0.0f }, { "brevanto_voice2_volume", 1.47f },
            { "brevanto_voice2_analog_modes", 1.0f }, { "brevanto_voice2_analog_snap", 1.0f },
            { "brevanto_voice3_decay", 0.0f }, { "brevanto_global_velocity_sensitivity", 0.35f }
          } },
        { "Toms",
          { A::Toms, A::Toms, A::Toms },
          {
            { "brevanto_voice1_frequency", 0.34f }, { "brevanto_voice1_punch", 0.902f },
            { "brevanto_voice1_tone", 0.156f }, { "brevanto_voice1_decay", 1.0f },
            { "brevanto_voice1_volume", 1.47f }, { "brevanto_voice2_frequency", 0.384f },
            { "brevanto_voice2_tone", 0.0f }, { "brevanto_voice2_snappy", 0.434f },
            { "brevanto_voice2_decay", 1.0f }, { "brevanto_voice2_volume", 0.97f },
            { "brevanto_voice3_frequency", 0.0f }, { "brevanto_voice3_tone", 0.0f },
            { "brevanto_voice3_snappy", 0.0f }, { "brevanto_voice3_volume", 1.08f },
            { "brevanto_global_output_gain", 0.96f }
          } },
        { "Tribal",
          { A::DigitalPlus, A::Toms, A::Toms },
          {
            { "brevanto_voice1_frequency", 0.42f }, { "brevanto_voice1_punch", 0.002f },
            { "brevanto_voice1_tone", 0.0f }, { "brevanto_voice1_decay", 0.778f },
            { "brevanto_voice1_volume", 0.9f }, { "brevanto_voice2_frequency", 0.884f },
            { "brevanto_voice2_tone", 0.4f }, { "brevanto_voice2_snappy", 0.434f },
            { "brevanto_voice2_decay", 0.924f }, { "brevanto_voice2_volume", 0.82f },
            { "brevanto_voice3_frequency", 0.26f }, { "brevanto_voice3_snappy", 0.528f },
            { "brevanto_voice3_decay", 0.904f }, { "brevanto_voice3_volume", 0.73f },
            { "brevanto_global_output_gain", 0.9f }
          } },
        { "Dark 808 Handclap",
          { A::Classic808, A::Clap, A::Cymbal },
          {
            { "brevanto_voice1_frequency", 0.3f }, { "brevanto_voice1_punch", 0.58f },
            { "brevanto_voice1_tone", 0.34f }, { "brevanto_voice1_decay", 0.48f },
            { "brevanto_voice1_volume", 0.64f }, { "brevanto_voice2_frequency", 0.36f },
            { "brevanto_voice2_tone", 0.31f }, { "brevanto_voice2_snappy", 0.72f },
            { "brevanto_voice2_decay", 0.58f }, { "brevanto_voice2_volume", 0.94f },
            { "brevanto_voice3_frequency", 0.42f }, { "brevanto_voice3_tone", 0.28f },
            { "brevanto_voice3_snappy", 0.62f }, { "brevanto_voice3_decay", 0.42f },
            { "brevanto_voice3_volume", 0.34f }, { "brevanto_global_output_gain", 0.86f },
            { "brevanto_global_velocity_sensitivity", 0.18f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
            { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 190.0f }, { "voice2_env_depth", 0.11f },
            { "voice2_env_destination", 4.0f }
          } },
        { "Bright 909 Crowd Clap",
          { A::DigitalPlus, A::Clap, A::Ride },
          {
            { "brevanto_voice1_frequency", 0.38f }, { "brevanto_voice1_punch", 0.78f },
            { "brevanto_voice1_tone", 0.62f }, { "brevanto_voice1_decay", 0.42f },
            { "brevanto_voice1_volume", 0.78f }, { "brevanto_voice1_digitalplus_click", 0.62f },
            { "brevanto_voice1_digitalplus_feedback", 0.44f }, { "brevanto_voice2_frequency", 0.58f },
            { "brevanto_voice2_tone", 0.78f }, { "brevanto_voice2_snappy", 0.86f },
            { "brevanto_voice2_decay", 0.44f }, { "brevanto_voice2_volume", 0.76f },
            { "brevanto_voice3_frequency", 0.86f }, { "brevanto_voice3_tone", 0.9f },
            { "brevanto_voice3_snappy", 0.78f }, { "brevanto_voice3_decay", 0.44f },
            { "brevanto_voice3_volume", 0.42f }, { "brevanto_global_output_gain", 0.8f },
            { "brevanto_global_velocity_sensitivity", 0.22f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
            { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 145.0f }, { "voice2_env_depth", 0.09f },
            { "voice2_env_destination", 3.0f }, { "voice3_lfo_enable", 1.0f }, { "voice3_lfo_rate", 0.2f },
            { "voice3_lfo_depth", 0.024f }, { "voice3_lfo_shape", 0.0f }, { "voice3_lfo_destination", 1.0f }
          } },
        { "Wooden Rim Machine",
          { A::WoodCongaTom, A::WoodRimshot, A::WoodClave },
          {
            { "brevanto_voice1_frequency", 0.2f }, { "brevanto_voice1_punch", 0.58f },
            { "brevanto_voice1_tone", 0.28f }, { "brevanto_voice1_decay", 0.64f },
            { "brevanto_voice1_volume", 0.82f }, { "brevanto_voice2_frequency", 0.54f },
            { "brevanto_voice2_snappy", 0.66f }, { "brevanto_voice2_decay", 0.29f },
            { "brevanto_voice2_volume", 0.86f }, { "brevanto_voice3_frequency", 0.84f },
            { "brevanto_voice3_tone", 0.72f }, { "brevanto_voice3_snappy", 0.56f },
            { "brevanto_voice3_decay", 0.24f }, { "brevanto_voice3_volume", 0.58f },
            { "brevanto_global_output_gain", 0.88f }, { "brevanto_global_velocity_sensitivity", 0.2f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
            { "voice1_env_attack", 0.0f }, { "voice1_env_decay", 260.0f }, { "voice1_env_depth", 0.07f },
            { "voice1_env_destination", 2.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 0.0f },
            { "voice2_env_decay", 170.0f }, { "voice2_env_depth", 0.1f }, { "voice2_env_destination", 3.0f },
            { "voice3_mod_type", 1.0f }, { "voice3_env_attack", 0.0f }, { "voice3_env_decay", 110.0f },
            { "voice3_env_depth", -0.06f }, { "voice3_env_destination", 2.0f }
          } },
        { "Industrial Wood Rim",
          { A::WoodCongaTom, A::WoodRimshot, A::Cowbell },
          {
            { "brevanto_voice1_frequency", 0.34f }, { "brevanto_voice1_punch", 0.9f },
            { "brevanto_voice1_tone", 0.3f }, { "brevanto_voice1_decay", 0.42f },
            { "brevanto_voice1_volume", 0.86f }, { "brevanto_voice2_frequency", 0.66f },
            { "brevanto_voice2_tone", 0.74f }, { "brevanto_voice2_snappy", 0.82f },
            { "brevanto_voice2_decay", 0.28f }, { "brevanto_voice2_volume", 0.76f },
            { "brevanto_voice3_frequency", 0.6f }, { "brevanto_voice3_tone", 0.67f },
            { "brevanto_voice3_snappy", 0.72f }, { "brevanto_voice3_decay", 0.48f },
            { "brevanto_voice3_volume", 0.58f }, { "brevanto_global_output_gain", 0.82f },
            { "brevanto_global_velocity_sensitivity", 0.24f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
            { "voice1_env_attack", 0.0f }, { "voice1_env_decay", 130.0f }, { "voice1_env_depth", 0.09f },
            { "voice1_env_destination", 4.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 0.0f },
            { "voice2_env_decay", 160.0f }, { "voice2_env_depth", 0.08f }, { "voice2_env_destination", 5.0f },
            { "voice3_lfo_enable", 1.0f }, { "voice3_lfo_rate", 0.42f }, { "voice3_lfo_depth", 0.035f },
            { "voice3_lfo_shape", 1.0f }, { "voice3_lfo_destination", 3.0f }
          } },
        { "Hollow Wood Conga",
          { A::WoodCongaTom, A::WoodRimshot, A::Cymbal },
          {
            { "brevanto_voice1_frequency", 0.18f }, { "brevanto_voice1_punch", 0.46f },
            { "brevanto_voice1_tone", 0.22f }, { "brevanto_voice1_decay", 0.74f },
            { "brevanto_voice1_volume", 0.92f }, { "brevanto_voice2_frequency", 0.46f },
            { "brevanto_voice2_tone", 0.42f }, { "brevanto_voice2_snappy", 0.64f },
            { "brevanto_voice2_decay", 0.34f }, { "brevanto_voice2_volume", 0.78f },
            { "brevanto_voice3_frequency", 0.58f }, { "brevanto_voice3_tone", 0.52f },
            { "brevanto_voice3_snappy", 0.58f }, { "brevanto_voice3_decay", 0.48f },
            { "brevanto_voice3_volume", 0.5f }, { "brevanto_global_output_gain", 0.86f },
            { "brevanto_global_velocity_sensitivity", 0.26f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
            { "voice1_env_attack", 0.0f }, { "voice1_env_decay", 320.0f }, { "voice1_env_depth", 0.1f },
            { "voice1_env_destination", 2.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 8.0f },
            { "voice2_env_decay", 280.0f }, { "voice2_env_depth", 0.08f }, { "voice2_env_destination", 3.0f },
            { "voice3_mod_type", 1.0f }, { "voice3_env_attack", 0.0f }, { "voice3_env_decay", 210.0f },
            { "voice3_env_depth", -0.05f }, { "voice3_env_destination", 1.0f }
          } },
        { "Ritual Tom Body",
          { A::WoodCongaTom, A::WoodRimshot, A::Cowbell },
          {
            { "brevanto_voice1_frequency", 0.3f }, { "brevanto_voice1_punch", 0.8f },
            { "brevanto_voice1_tone", 0.2f }, { "brevanto_voice1_decay", 0.88f },
            { "brevanto_voice1_volume", 1.02f }, { "brevanto_voice2_tone", 0.34f },
            { "brevanto_voice2_snappy", 0.68f }, { "brevanto_voice2_decay", 0.34f },
            { "brevanto_voice2_volume", 0.76f }, { "brevanto_voice3_frequency", 0.7f },
            { "brevanto_voice3_tone", 0.56f }, { "brevanto_voice3_snappy", 0.66f },
            { "brevanto_voice3_decay", 0.5f }, { "brevanto_voice3_volume", 0.52f },
            { "brevanto_global_output_gain", 0.78f }, { "brevanto_global_velocity_sensitivity", 0.3f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
            { "voice1_env_attack", 2.0f }, { "voice1_env_decay", 420.0f }, { "voice1_env_depth", 0.13f },
            { "voice1_env_destination", 4.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 6.0f },
            { "voice2_env_decay", 360.0f }, { "voice2_env_depth", 0.1f }, { "voice2_env_destination", 2.0f },
            { "voice3_mod_type", 1.0f }, { "voice3_env_attack", 0.0f }, { "voice3_env_decay", 260.0f },
            { "voice3_env_depth", 0.08f }, { "voice3_env_destination", 3.0f }
          } },
        { "Modular Kit",
          { A::DigitalPlus, A::Clap, A::Ride },
          {
            { "brevanto_voice1_frequency", 0.34f }, { "brevanto_voice1_punch", 0.78f },
            { "brevanto_voice1_tone", 0.64f }, { "brevanto_voice1_decay", 0.36f },
            { "brevanto_voice1_volume", 0.74f }, { "brevanto_voice1_digitalplus_click", 0.68f },
            { "brevanto_voice1_digitalplus_feedback", 0.38f }, { "brevanto_voice2_frequency", 0.58f },
            { "brevanto_voice2_tone", 0.78f }, { "brevanto_voice2_snappy", 0.74f },
            { "brevanto_voice2_decay", 0.42f }, { "brevanto_voice2_volume", 0.68f },
            { "brevanto_voice3_frequency", 0.97f }, { "brevanto_voice3_tone", 0.96f },
            { "brevanto_voice3_snappy", 0.9f }, { "brevanto_voice3_decay", 0.44f },
            { "brevanto_voice3_volume", 0.5f }, { "brevanto_global_output_gain", 0.78f },
            { "brevanto_global_velocity_sensitivity", 0.16f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
            { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 135.0f }, { "voice2_env_depth", 0.08f },
            { "voice2_env_destination", 4.0f }, { "voice3_lfo_enable", 1.0f }, { "voice3_lfo_rate", 0.18f },
            { "voice3_lfo_depth", 0.03f }, { "voice3_lfo_shape", 0.0f }, { "voice3_lfo_destination", 1.0f }
          } },
        { "Dark Techno Ride",
          { A::AnalogExpert, A::WoodRimshot, A::Ride },
          {
            { "brevanto_voice1_frequency", 0.32f }, { "brevanto_voice1_punch", 0.58f },
            { "brevanto_voice1_tone", 0.22f }, { "brevanto_voice1_decay", 0.82f },
            { "brevanto_voice1_volume", 0.7f }, { "brevanto_voice1_analog_attack", 0.42f },
            { "brevanto_voice1_analog_drive", 0.62f }, { "brevanto_voice2_tone", 0.32f },
            { "brevanto_voice2_snappy", 0.58f }, { "brevanto_voice2_decay", 0.28f },
            { "brevanto_voice2_volume", 0.62f }, { "brevanto_voice3_frequency", 0.62f },
            { "brevanto_voice3_tone", 0.42f }, { "brevanto_voice3_snappy", 0.66f },
            { "brevanto_voice3_decay", 0.92f }, { "brevanto_voice3_volume", 0.44f },
            { "brevanto_global_output_gain", 0.84f }, { "brevanto_global_velocity_sensitivity", 0.18f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
            { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 190.0f }, { "voice2_env_depth", 0.07f },
            { "voice2_env_destination", 3.0f }, { "voice3_lfo_enable", 1.0f }, { "voice3_lfo_rate", 0.11f },
            { "voice3_lfo_depth", 0.022f }, { "voice3_lfo_shape", 1.0f }, { "voice3_lfo_destination", 1.0f }
          } },
        { "Broken Metal Pattern",
          { A::DigitalPlus, A::WoodRimshot, A::Cowbell },
          {
            { "brevanto_voice1_frequency", 0.58f }, { "brevanto_voice1_punch", 0.74f },
            { "brevanto_voice1_tone", 0.58f }, { "brevanto_voice1_decay", 0.42f },
            { "brevanto_voice1_volume", 0.7f }, { "brevanto_voice1_digitalplus_click", 0.58f },
            { "brevanto_voice1_digitalplus_feedback", 0.62f }, { "brevanto_voice2_frequency", 0.58f },
            { "brevanto_voice2_tone", 0.72f }, { "brevanto_voice2_snappy", 0.82f },
            { "brevanto_voice2_decay", 0.28f }, { "brevanto_voice2_volume", 0.7f },
            { "brevanto_voice3_frequency", 0.52f }, { "brevanto_voice3_tone", 0.64f },
            { "brevanto_voice3_snappy", 0.78f }, { "brevanto_voice3_decay", 0.24f },
            { "brevanto_voice3_volume", 0.76f }, { "brevanto_global_output_gain", 0.82f },
            { "brevanto_global_velocity_sensitivity", 0.2f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
            { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 150.0f }, { "voice2_env_depth", 0.12f },
            { "voice2_env_destination", 4.0f }, { "voice3_lfo_enable", 1.0f }, { "voice3_lfo_rate", 0.36f },
            { "voice3_lfo_depth", 0.028f }, { "voice3_lfo_shape", 2.0f }, { "voice3_lfo_destination", 3.0f }
          } },
        { "Ride Bright Ping",
          { A::DigitalPlus, A::Clap, A::Ride },
          {
            { "brevanto_voice1_frequency", 0.42f }, { "brevanto_voice1_punch", 0.002f },
            { "brevanto_voice1_tone", 0.0f }, { "brevanto_voice1_decay", 0.778f },
            { "brevanto_voice1_volume", 0.9f }, { "brevanto_voice2_frequency", 0.884f },
            { "brevanto_voice2_tone", 0.0f }, { "brevanto_voice2_snappy", 0.0f },
            { "brevanto_voice2_decay", 0.748f }, { "brevanto_voice2_volume", 0.82f },
            { "brevanto_voice2_digitalplus_resonance", 1.0f }, { "brevanto_voice3_snappy", 0.108f },
            { "brevanto_voice3_decay", 0.132f }, { "brevanto_voice3_volume", 0.73f },
            { "brevanto_voice3_analog_drive", 1.0f }, { "brevanto_voice3_digitalplus_grit", 1.0f },
            { "brevanto_global_output_gain", 0.9f }
          } },
        { "Minimal",
          { A::Analog, A::WoodRimshot, A::WoodClave },
          {
            { "brevanto_voice1_frequency", 0.2f }, { "brevanto_voice1_punch", 0.58f },
            { "brevanto_voice1_tone", 0.28f }, { "brevanto_voice1_decay", 0.64f },
            { "brevanto_voice1_volume", 0.87f }, { "brevanto_voice2_frequency", 0.54f },
            { "brevanto_voice2_snappy", 0.66f }, { "brevanto_voice2_decay", 0.29f },
            { "brevanto_voice2_volume", 0.86f }, { "brevanto_voice3_frequency", 0.84f },
            { "brevanto_voice3_tone", 0.72f }, { "brevanto_voice3_snappy", 0.56f },
            { "brevanto_voice3_decay", 0.24f }, { "brevanto_voice3_volume", 0.58f },
            { "brevanto_global_output_gain", 0.88f }, { "brevanto_global_velocity_sensitivity", 0.2f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
            { "voice1_env_attack", 0.0f }, { "voice1_env_decay", 260.0f }, { "voice1_env_depth", 0.07f },
            { "voice1_env_destination", 2.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 0.0f },
            { "voice2_env_decay", 170.0f }, { "voice2_env_depth", 0.1f }, { "voice2_env_destination", 3.0f },
            { "voice3_mod_type", 1.0f }, { "voice3_env_attack", 0.0f }, { "voice3_env_decay", 110.0f },
            { "voice3_env_depth", -0.06f }, { "voice3_env_destination", 2.0f }
          } },
        { "Deep",
          { A::Classic808, A::Clap, A::AnalogExpert },
          {
            { "brevanto_voice1_frequency", 0.3f }, { "brevanto_voice1_punch", 0.58f },
            { "brevanto_voice1_tone", 0.34f }, { "brevanto_voice1_decay", 0.48f },
            { "brevanto_voice1_volume", 0.7f }, { "brevanto_voice2_frequency", 0.36f },
            { "brevanto_voice2_tone", 0.31f }, { "brevanto_voice2_snappy", 0.72f },
            { "brevanto_voice2_decay", 0.58f }, { "brevanto_voice2_volume", 0.8f },
            { "brevanto_voice3_tone", 0.092f }, { "brevanto_voice3_snappy", 0.62f },
            { "brevanto_voice3_decay", 0.0f }, { "brevanto_voice3_volume", 0.34f },
            { "brevanto_global_output_gain", 0.86f }, { "brevanto_global_velocity_sensitivity", 1.0f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
            { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 190.0f }, { "voice2_env_depth", 0.0f },
            { "voice2_env_destination", 4.0f }
          } },
        { "Club Kit",
          { A::AnalogExpert, A::Clap, A::AnalogExpert },
          {
            { "brevanto_voice1_frequency", 0.3f }, { "brevanto_voice1_punch", 0.764f },
            { "brevanto_voice1_tone", 0.34f }, { "brevanto_voice1_decay", 0.48f },
            { "brevanto_voice1_volume", 0.7f }, { "brevanto_voice1_analog_drive", 0.596f },
            { "brevanto_voice2_frequency", 0.36f }, { "brevanto_voice2_tone", 0.31f },
            { "brevanto_voice2_snappy", 0.72f }, { "brevanto_voice2_decay", 0.0f },
            { "brevanto_voice2_volume", 0.8f }, { "brevanto_voice3_tone", 0.092f },
            { "brevanto_voice3_snappy", 0.62f }, { "brevanto_voice3_decay", 0.0f },
            { "brevanto_voice3_volume", 0.34f }, { "brevanto_global_output_gain", 0.86f },
            { "brevanto_global_velocity_sensitivity", 1.0f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
            { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 190.0f }, { "voice2_env_depth", 0.0f },
            { "voice2_env_destination", 4.0f }
          } },
        { "Ritual Funk",
          { A::AnalogExpert, A::WoodCongaTom, A::Ride },
          {
            { "brevanto_voice1_frequency", 0.444f }, { "brevanto_voice1_punch", 0.8f },
            { "brevanto_voice1_tone", 0.2f }, { "brevanto_voice1_decay", 0.588f },
            { "brevanto_voice1_volume", 1.02f }, { "brevanto_voice1_analog_attack", 0.524f },
            { "brevanto_voice1_analog_drive", 0.0f }, { "brevanto_voice2_frequency", 0.536f },
            { "brevanto_voice2_tone", 0.596f }, { "brevanto_voice2_snappy", 0.68f },
            { "brevanto_voice2_decay", 0.584f }, { "brevanto_voice2_volume", 1.01f },
            { "brevanto_voice2_analog_snap", 1.0f }, { "brevanto_voice3_tone", 0.788f },
            { "brevanto_voice3_snappy", 0.0f }, { "brevanto_voice3_decay", 0.024f },
            { "brevanto_voice3_volume", 0.64f }, { "brevanto_voice3_analog_drive", 0.192f },
            { "brevanto_voice3_digitalplus_grit", 0.836f }, { "brevanto_global_output_gain", 0.78f },
            { "brevanto_global_velocity_sensitivity", 0.3f },
            { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
            { "voice1_env_attack", 2.0f }, { "voice1_env_decay", 420.0f }, { "voice1_env_depth", 0.13f },
            { "voice1_env_destination", 4.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 6.0f },
            { "voice2_env_decay", 360.0f }, { "voice2_env_depth", 0.1f }, { "voice2_env_destination", 2.0f },
            { "voice3_mod_type", 1.0f }, { "voice3_env_attack", 0.0f }, { "voice3_env_decay", 260.0f },
            { "voice3_env_depth", 0.08f }, { "voice3_env_destination", 3.0f }
          } }
        };
    }

    // Fills an EditionDescription field by field. Most assignments are independent of each other.
    // The exception is storedPerModule, which reads e.globalRows, so it must come after the
    // globals are assigned; moved above them, it would see whatever that field held before. The
    // only caller is the static initialiser in brevantoSingleModuleEdition, so the row vectors and
    // the preset table are built once per process.
    EditionDescription makeEdition()
    {
        // Starts default-constructed. Any field not assigned below keeps its default, for example
        // foreignPresetRootTags, which BrevantoX2 sets and this edition leaves alone.
        EditionDescription e;
        // The product name; the preset folder below repeats the same text.
        e.productName = "Brevanto";
        // Four characters, as BrevantoX2's BvX2 is, and different from it.
        e.pluginCode = "Brvt";
        // Differs from BrevantoX2's BrevantoX2State, so saved states of the two editions carry
        // different type names.
        e.stateType = "BrevantoState";
        // Name of the single output bus. BrevantoX2 calls its main bus Main and adds named voice
        // buses beside it.
        e.mainBusName = "Output";
        // Everything goes to the main bus, which fits the module entry below having three empty
        // voice-bus names. BrevantoX2 instead pairs VoiceBusesAndMain with named voice buses.
        e.mixRule = MixRule::SumToMain;

        // No module name in the display names, "brevanto_" before the sound
        // identifiers, none before the LFO identifiers, no voice buses.
        e.modules = {
            { "", "brevanto_", "", 1, { { 36, 38, 42 } }, 1, { { "", "", "" } } },
        };

        // These are the same sixteen algorithms BrevantoX2 lists, but Clap sits straight after
        // Toms here and after WoodClave there. Positions 9 to 12 (counting from 0) therefore hold
        // different algorithms in the two editions, and positions 0 to 8 and 13 to 15 agree.
        // DigitalPlusExpert is listed even though no factory preset in this file selects it.
        e.algorithmOrder = { { A::Classic808, A::ClassicExpert, A::Digital, A::DigitalExpert, A::Analog, A::AnalogExpert,
                               A::DigitalPlus, A::DigitalPlusExpert, A::Toms, A::Clap, A::WoodCongaTom, A::WoodRimshot,
                               A::WoodClave, A::Ride, A::Cowbell, A::Cymbal } };

        // This is the shared 72-row module layout, with this file's kLfoRate taking the LFO rate
        // rows. The order of these rows is what the row ranges in e.layout count into: rows 0 to
        // 17 are the voices' main rows, 18 to 29 the analog and digital-plus extras, and 30 onward
        // the mutes and modulation.
        e.moduleRows = moduleRows (kLfoRate);
        // There are three globals and no send-to-main row. Their order matters because the
        // layout's Global places index into this list: 0 is output gain, 1 velocity amount, 2 the
        // velocity switch. Reordering these entries changes which global lands where in the
        // layout. The identifiers are the ones the presets write, as in
        // brevanto_global_velocity_sensitivity_enabled set to 1.0 alongside an amount.
        e.globalRows = {
            { GlobalRole::OutputGain, "brevanto_global_output_gain", "Output Gain", &kOutputGain },
            { GlobalRole::VelocitySensitivity, "brevanto_global_velocity_sensitivity", "Velocity Sensitivity", &kVelocityAmount },
            { GlobalRole::VelocitySensitivityEnabled, "brevanto_global_velocity_sensitivity_enabled", "Velocity Sensitivity On", &kSwitch },
        };
        // The voices' main rows, the output gain and velocity amount, the
        // analog and digital-plus rows, the velocity switch, the mutes, then
        // the modulation rows.
        e.layout = {
            { ParameterPlace::Of::ModuleRow, 0, 0, 18 },
            { ParameterPlace::Of::Global, 0, 0, 2 },
            { ParameterPlace::Of::ModuleRow, 0, 18, 12 },
            { ParameterPlace::Of::Global, 0, 2, 1 },
            { ParameterPlace::Of::ModuleRow, 0, 30, kNumModuleRows - 30 },
        };
        // The layout just set places 18 + 2 + 12 + 1 + 42 = 75 parameters: all 72 module rows plus
        // the three globals, each exactly once. storedPerModule reads the globals assigned above,
        // which is why this line follows them. Because this edition has no SendToMain row, the
        // stored list has no send-to-main identifier to take from them.
        e.storedPerModule = storedPerModule (e.globalRows);

        // File extension of saved presets. BrevantoX2 uses .brevantox2preset, so the two editions'
        // files can be told apart by name.
        e.presetExtension = ".brevantopreset";
        // Root tag of this edition's preset documents. BrevantoX2 lists this same string among its
        // foreign root tags, so renaming it here leaves that entry naming a tag nothing writes.
        e.presetRootTag = "BrevantoPreset";
        // Folder name for presets, the same text as the product name.
        e.presetFolder = "Brevanto";

        // Matches the first factory preset, whose value list is empty. Starting from it puts
        // ClassicExpert on all three voices and leaves every other parameter at its default.
        e.initialPresetName = "Classic Advanced View";
        // Built here and only here. Since makeEdition runs once, the presets' strings and vectors
        // are created once as well.
        e.factoryPresets = factoryPresets();
        return e;
    }
} // namespace

// Returns the same description on every call. The reference refers to a function-local static, so
// it stays valid for the rest of the program.
const EditionDescription& brevantoSingleModuleEdition()
{
    // Built on the first call. C++ runs this initialisation once even if several threads make that
    // first call together, and later calls return the stored object without rebuilding anything.
    static const EditionDescription edition = makeEdition();
    return edition;
}

} // namespace brevanto
