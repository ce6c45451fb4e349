/*
 * Checks that every factory preset of each edition leaves the processor in exactly the state a
 * hand-written table expects. Each table row gives a preset's menu index, its name, the algorithm
 * of every voice and the parameters that differ from their defaults. expectState folds the
 * algorithms into the listed values, converts each one with stored(), and compares every processor
 * parameter against either that value or its default. A fixture prepares the processor at 48 kHz
 * and clears pending preset transitions by running one block. Further two-module tests cover
 * module 1 values mirrored into module 2, the repair of out-of-range preset writes, and the host
 * gesture around each write.
 */
#include "BrevantoAudioProcessor.h"
#include "BrevantoSingleModuleEdition.h"
#include "BrevantoX2Edition.h"
#include "BrevantoParameters.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

using namespace presettest;

namespace
{
    // One expected parameter: its id and the value the preset is meant to set, before the
    // parameter's own stored conversion.
    struct ExpectedValue
    {
        const char* id;
        float value;
    };

    // The sound each factory preset must leave: the algorithm (stored index)
    // of every voice, module after module, and every other parameter that
    // differs from its default. Anything not listed must hold its default.
    struct ExpectedPreset
    {
        // Menu position, used both to apply the preset and to look up its name in the menu list.
        int index;
        const char* name;
        // One stored algorithm index per voice, in voice order within each module, module after
        // module. expectState asserts that the size equals the edition's voice count.
        std::vector<int> algorithms;
        // Only parameters other than the algorithms; anything not listed here must read its
        // default.
        std::vector<ExpectedValue> values;
    };

    // Thirteen two-module presets, indices 0 to 12, each with six algorithms: the first three for
    // module 1, the last three for module 2. Most module 2 entries repeat module 1's values,
    // because expectState checks every parameter, including those module 2 receives by mirroring.
    // Where the two differ, as voice 2 tone at 0.7 against 1.0 in index 2, the row carries module
    // 2's own value.
    const std::vector<ExpectedPreset>& twoModulePresets()
    {
        // A function-local static, so every call returns the same table and the reference held by
        // a fixture stays valid. The env destination ids here carry no module prefix; they number
        // the voices 1 to 6 across both modules. Values such as 0.002000012f go through stored()
        // like every listed value before comparison.
        static const std::vector<ExpectedPreset> presets {
    { 0, "Classic Advanced View", { 1, 1, 1, 8, 8, 8 },
      { } },
    { 1, "Classic 808 Sweet Spot", { 0, 0, 0, 9, 9, 9 },
      {
        { "m1_voice1_tone", 1.0f }, { "m1_voice1_decay", 1.0f }, { "m1_voice2_volume", 0.85f },
        { "m1_voice3_volume", 0.55f }, { "brevantox2_global_output_gain", 0.9f }, { "m2_voice1_tone", 1.0f },
        { "m2_voice1_decay", 1.0f }, { "m2_voice2_volume", 0.85f }, { "m2_voice3_volume", 0.55f }
      } },
    { 2, "Digital Kit", { 2, 2, 2, 8, 9, 11 },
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
    { 3, "Digital Expert Kit", { 3, 3, 3, 13, 12, 13 },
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
    { 4, "Analog", { 4, 4, 4, 8, 9, 10 },
      {
        { "m1_voice1_frequency", 0.568f }, { "m1_voice1_punch", 1.0f }, { "m1_voice1_tone", 0.384f },
        { "m1_voice1_decay", 0.096f }, { "m1_voice2_frequency", 0.0f }, { "m1_voice2_decay", 0.0f },
        { "m1_voice3_snappy", 0.68f }, { "m1_voice3_decay", 0.0f }, { "m2_voice1_frequency", 0.88f },
        { "m2_voice1_punch", 1.0f }, { "m2_voice1_tone", 0.384f }, { "m2_voice1_decay", 0.456f },
        { "m2_voice2_frequency", 0.444f }, { "m2_voice2_decay", 0.0f }, { "m2_voice3_frequency", 0.272f },
        { "m2_voice3_snappy", 0.68f }, { "m2_voice3_decay", 0.76f }, { "m2_voice3_analog_drive", 1.0f }
      } },
    { 5, "Digital+", { 6, 6, 6, 6, 12, 13 },
      {
        { "m1_voice1_frequency", 0.22f }, { "m1_voice1_punch", 0.002000012f }, { "m1_voice1_tone", 0.672f },
        { "m1_voice1_decay", 0.48999998f }, { "m1_voice1_volume", 0.9f },
        { "m1_voice2_frequency", 0.06799998f }, { "m1_voice2_tone", 0.4f },
        { "m1_voice2_snappy", 0.43400002f }, { "m1_voice2_decay", 0.0f }, { "m1_voice2_volume", 0.63f },
        { "m1_voice3_frequency", 0.544f }, { "m1_voice3_snappy", 0.528f }, { "m1_voice3_decay", 0.0f },
        { "m1_voice3_volume", 0.73f }, { "brevantox2_global_output_gain", 0.9f },
        { "m2_voice1_frequency", 0.22f }, { "m2_voice1_punch", 0.002000012f },
        { "m2_voice1_tone", 0.03599999f }, { "m2_voice1_decay", 0.38199997f }, { "m2_voice1_volume", 0.9f },
        { "m2_voice2_frequency", 0.06799998f }, { "m2_voice2_tone", 0.4f },
        { "m2_voice2_snappy", 0.43400002f }, { "m2_voice2_decay", 0.0f }, { "m2_voice2_volume", 0.63f },
        { "m2_voice3_snappy", 0.224f }, { "m2_voice3_decay", 0.12f }, { "m2_voice3_volume", 0.73f },
        { "m2_voice3_digitalplus_grit", 1.0f }
      } },
    { 6, "Brevanto", { 1, 5, 5, 1, 5, 5 },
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
    { 7, "Toms", { 8, 8, 8, 8, 8, 8 },
      {
        { "m1_voice1_frequency", 0.33999997f }, { "m1_voice1_punch", 0.902f }, { "m1_voice1_tone", 0.156f },
        { "m1_voice1_decay", 1.0f }, { "m1_voice1_volume", 1.47f }, { "m1_voice2_frequency", 0.38399994f },
        { "m1_voice2_tone", 0.0f }, { "m1_voice2_snappy", 0.43400002f }, { "m1_voice2_decay", 1.0f },
        { "m1_voice2_volume", 0.97f }, { "m1_voice3_frequency", 0.0f }, { "m1_voice3_tone", 0.0f },
        { "m1_voice3_snappy", 0.0f }, { "m1_voice3_volume", 1.08f },
        { "brevantox2_global_output_gain", 0.96f }, { "m2_voice1_frequency", 0.33999997f },
        { "m2_voice1_punch", 0.902f }, { "m2_voice1_tone", 0.156f }, { "m2_voice1_decay", 1.0f },
        { "m2_voice1_volume", 1.47f }, { "m2_voice2_frequency", 0.38399994f }, { "m2_voice2_tone", 0.0f },
        { "m2_voice2_snappy", 0.43400002f }, { "m2_voice2_decay", 1.0f }, { "m2_voice2_volume", 0.97f },
        { "m2_voice3_frequency", 0.0f }, { "m2_voice3_tone", 0.0f }, { "m2_voice3_snappy", 0.0f },
        { "m2_voice3_volume", 1.08f }
      } },
    { 8, "Tribal", { 6, 8, 8, 15, 9, 8 },
      {
        { "m1_voice1_frequency", 0.42f }, { "m1_voice1_punch", 0.002000012f }, { "m1_voice1_tone", 0.0f },
        { "m1_voice1_decay", 0.778f }, { "m1_voice1_volume", 0.9f }, { "m1_voice2_frequency", 0.88399994f },
        { "m1_voice2_tone", 0.4f }, { "m1_voice2_snappy", 0.43400002f }, { "m1_voice2_decay", 0.924f },
        { "m1_voice2_volume", 0.82f }, { "m1_voice3_frequency", 0.26f }, { "m1_voice3_snappy", 0.528f },
        { "m1_voice3_decay", 0.904f }, { "m1_voice3_volume", 0.73f },
        { "brevantox2_global_output_gain", 0.9f }, { "m2_voice1_frequency", 0.18399999f },
        { "m2_voice1_punch", 0.002000012f }, { "m2_voice1_tone", 0.0f }, { "m2_voice1_decay", 0.0f },
        { "m2_voice1_volume", 0.9f }, { "m2_voice1_analog_drive", 0.236f },
        { "m2_voice2_frequency", 0.88399994f }, { "m2_voice2_tone", 0.4f }, { "m2_voice2_snappy", 1.0f },
        { "m2_voice2_decay", 0.924f }, { "m2_voice2_volume", 0.82f }, { "m2_voice3_frequency", 0.784f },
        { "m2_voice3_snappy", 0.528f }, { "m2_voice3_decay", 0.772f }, { "m2_voice3_volume", 0.73f }
      } },
    { 9, "Cortex", { 8, 8, 8, 5, 8, 6 },
      {
        { "m1_voice1_frequency", 1.0f }, { "m1_voice1_punch", 0.702f }, { "m1_voice1_tone", 0.264f },
        { "m1_voice1_decay", 0.312f }, { "m1_voice1_volume", 1.47f }, { "m1_voice2_frequency", 0.38399994f },
        { "m1_voice2_tone", 0.0f }, { "m1_voice2_snappy", 0.43400002f }, { "m1_voice2_decay", 1.0f },
        { "m1_voice2_volume", 0.97f }, { "m1_voice3_frequency", 0.0f }, { "m1_voice3_tone", 0.0f },
        { "m1_voice3_snappy", 0.0f }, { "m1_voice3_volume", 1.08f },
        { "brevantox2_global_output_gain", 1.13f }, { "brevantox2_global_velocity_sensitivity", 0.68f },
        { "brevantox2_global_velocity_sensitivity_enabled", 1.0f }, { "m2_voice1_frequency", 0.668f },
        { "m2_voice1_punch", 0.902f }, { "m2_voice1_tone", 0.56f }, { "m2_voice1_decay", 0.168f },
        { "m2_voice1_volume", 1.47f }, { "m2_voice1_analog_attack", 0.596f },
        { "m2_voice1_analog_drive", 0.564f }, { "m2_voice2_frequency", 0.38399994f },
        { "m2_voice2_tone", 0.0f }, { "m2_voice2_snappy", 0.43400002f }, { "m2_voice2_decay", 1.0f },
        { "m2_voice2_volume", 0.97f }, { "m2_voice3_frequency", 0.48f }, { "m2_voice3_tone", 0.612f },
        { "m2_voice3_snappy", 0.648f }, { "m2_voice3_decay", 0.0f }, { "m2_voice3_volume", 1.08f }
      } },
    { 10, "Easy Rider", { 1, 1, 13, 1, 5, 13 },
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
    { 11, "Hotline", { 1, 12, 1, 1, 9, 13 },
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
    { 12, "Jak2", { 6, 6, 1, 4, 1, 1 },
      {
        { "m1_voice1_punch", 0.0f }, { "m1_voice1_decay", 0.54800004f }, { "m1_voice2_frequency", 0.028f },
        { "m1_voice2_tone", 1.0f }, { "m1_voice2_snappy", 0.376f }, { "m1_voice2_decay", 0.0f },
        { "m1_voice2_volume", 0.79f }, { "m1_voice1_lfo_destination", 0.0f },
        { "m1_voice2_lfo_destination", 0.0f }, { "m1_voice3_lfo_destination", 0.0f },
        { "m2_voice1_punch", 0.0f }, { "m2_voice1_tone", 0.0f }, { "m2_voice1_decay", 0.08800001f },
        { "m2_voice1_volume", 1.07f }, { "m2_voice1_lfo_enable", 1.0f }, { "m2_voice1_lfo_rate", 10.94f },
        { "m2_voice1_lfo_depth", 0.261f }, { "m2_voice1_lfo_sync", 1.0f },
        { "m2_voice1_lfo_division", 3.0f }, { "m2_voice1_lfo_reset", 1.0f },
        { "m2_voice2_lfo_destination", 0.0f }, { "m2_voice3_lfo_destination", 0.0f }
      } },
        };
        return presets;
    }

    // The single-module presets; the listed values include the modulation
    // each preset sets (an envelope as function type 1 with its four values,
    // an LFO switched on with its four values).
    const std::vector<ExpectedPreset>& singleModulePresets()
    {
        // Twenty-three single-module presets, indices 0 to 22, each with three algorithms. Indices
        // 0 to 8 repeat the names of the two-module table but use single-module ids and shorter
        // decimals (0.002 where that table has 0.002000012f). Envelope depths may be negative, as
        // −0.06 in index 11, and the envelope times here range from 0 to 420.
        static const std::vector<ExpectedPreset> presets {
    { 0, "Classic Advanced View", { 1, 1, 1 },
      { } },
    { 1, "Classic 808 Sweet Spot", { 0, 0, 0 },
      {
        { "brevanto_voice1_tone", 1.0f }, { "brevanto_voice1_decay", 1.0f }, { "brevanto_voice2_volume", 0.85f },
        { "brevanto_voice3_volume", 0.55f }, { "brevanto_global_output_gain", 0.9f }
      } },
    { 2, "Digital Kit", { 2, 2, 2 },
      {
        { "brevanto_voice1_frequency", 0.22f }, { "brevanto_voice1_punch", 0.35f },
        { "brevanto_voice1_volume", 0.95f }, { "brevanto_voice2_frequency", 0.55f },
        { "brevanto_voice2_tone", 0.7f }, { "brevanto_voice2_volume", 0.8f }, { "brevanto_voice3_frequency", 0.82f },
        { "brevanto_voice3_tone", 0.45f }, { "brevanto_voice3_volume", 0.65f },
        { "brevanto_global_output_gain", 0.9f }
      } },
    { 3, "Digital Expert Kit", { 3, 3, 3 },
      {
        { "brevanto_voice1_frequency", 0.22f }, { "brevanto_voice1_punch", 0.55f }, { "brevanto_voice1_tone", 0.6f },
        { "brevanto_voice1_decay", 0.35f }, { "brevanto_voice1_volume", 0.9f },
        { "brevanto_voice2_frequency", 0.58f }, { "brevanto_voice2_tone", 0.4f },
        { "brevanto_voice2_snappy", 0.55f }, { "brevanto_voice2_decay", 0.75f }, { "brevanto_voice2_volume", 0.8f },
        { "brevanto_voice3_frequency", 0.82f }, { "brevanto_voice3_tone", 0.7f },
        { "brevanto_voice3_snappy", 0.35f }, { "brevanto_voice3_decay", 0.45f }, { "brevanto_voice3_volume", 0.65f },
        { "brevanto_global_output_gain", 0.9f }
      } },
    { 4, "Analog", { 4, 4, 4 },
      {
        { "brevanto_voice1_frequency", 0.568f }, { "brevanto_voice1_punch", 1.0f },
        { "brevanto_voice1_tone", 0.384f }, { "brevanto_voice1_decay", 0.096f },
        { "brevanto_voice2_frequency", 0.0f }, { "brevanto_voice2_decay", 0.0f },
        { "brevanto_voice3_snappy", 0.68f }, { "brevanto_voice3_decay", 0.0f }
      } },
    { 5, "Digital+", { 6, 6, 6 },
      {
        { "brevanto_voice1_frequency", 0.22f }, { "brevanto_voice1_punch", 0.002f },
        { "brevanto_voice1_tone", 0.672f }, { "brevanto_voice1_decay", 0.49f }, { "brevanto_voice1_volume", 0.9f },
        { "brevanto_voice2_frequency", 0.068f }, { "brevanto_voice2_tone", 0.4f },
        { "brevanto_voice2_snappy", 0.434f }, { "brevanto_voice2_decay", 0.0f }, { "brevanto_voice2_volume", 0.63f },
        { "brevanto_voice3_snappy", 0.528f }, { "brevanto_voice3_decay", 0.0f }, { "brevanto_voice3_volume", 0.73f },
        { "brevanto_global_output_gain", 0.9f }
      } },
    { 6, "Brevanto", { 1, 5, 5 },
      {
        { "brevanto_voice1_frequency", 0.564f }, { "brevanto_voice1_punch", 0.788f },
        { "brevanto_voice1_tone", 0.408f }, { "brevanto_voice2_frequency", 0.0f },
        { "brevanto_voice2_tone", 0.296f }, { "brevanto_voice2_snappy", 0.184f }, { "brevanto_voice2_decay", 0.0f },
        { "brevanto_voice2_volume", 1.47f }, { "brevanto_voice2_analog_modes", 1.0f },
        { "brevanto_voice2_analog_snap", 1.0f }, { "brevanto_voice3_decay", 0.0f },
        { "brevanto_global_velocity_sensitivity", 0.35f }
      } },
    { 7, "Toms", { 8, 8, 8 },
      {
        { "brevanto_voice1_frequency", 0.34f }, { "brevanto_voice1_punch", 0.902f },
        { "brevanto_voice1_tone", 0.156f }, { "brevanto_voice1_decay", 1.0f }, { "brevanto_voice1_volume", 1.47f },
        { "brevanto_voice2_frequency", 0.384f }, { "brevanto_voice2_tone", 0.0f },
        { "brevanto_voice2_snappy", 0.434f }, { "brevanto_voice2_decay", 1.0f }, { "brevanto_voice2_volume", 0.97f },
        { "brevanto_voice3_frequency", 0.0f }, { "brevanto_voice3_tone", 0.0f }, { "brevanto_voice3_snappy", 0.0f },
        { "brevanto_voice3_volume", 1.08f }, { "brevanto_global_output_gain", 0.96f }
      } },
    { 8, "Tribal", { 6, 8, 8 },
      {
        { "brevanto_voice1_frequency", 0.42f }, { "brevanto_voice1_punch", 0.002f },
        { "brevanto_voice1_tone", 0.0f }, { "brevanto_voice1_decay", 0.778f }, { "brevanto_voice1_volume", 0.9f },
        { "brevanto_voice2_frequency", 0.884f }, { "brevanto_voice2_tone", 0.4f },
        { "brevanto_voice2_snappy", 0.434f }, { "brevanto_voice2_decay", 0.924f },
        { "brevanto_voice2_volume", 0.82f }, { "brevanto_voice3_frequency", 0.26f },
        { "brevanto_voice3_snappy", 0.528f }, { "brevanto_voice3_decay", 0.904f },
        { "brevanto_voice3_volume", 0.73f }, { "brevanto_global_output_gain", 0.9f }
      } },
    { 9, "Dark 808 Handclap", { 0, 9, 15 },
      {
        { "brevanto_voice1_frequency", 0.3f }, { "brevanto_voice1_punch", 0.58f }, { "brevanto_voice1_tone", 0.34f },
        { "brevanto_voice1_decay", 0.48f }, { "brevanto_voice1_volume", 0.64f },
        { "brevanto_voice2_frequency", 0.36f }, { "brevanto_voice2_tone", 0.31f },
        { "brevanto_voice2_snappy", 0.72f }, { "brevanto_voice2_decay", 0.58f }, { "brevanto_voice2_volume", 0.94f },
        { "brevanto_voice3_frequency", 0.42f }, { "brevanto_voice3_tone", 0.28f },
        { "brevanto_voice3_snappy", 0.62f }, { "brevanto_voice3_decay", 0.42f }, { "brevanto_voice3_volume", 0.34f },
        { "brevanto_global_output_gain", 0.86f }, { "brevanto_global_velocity_sensitivity", 0.18f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
        { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 190.0f }, { "voice2_env_depth", 0.11f },
        { "voice2_env_destination", 4.0f }
      } },
    { 10, "Bright 909 Crowd Clap", { 6, 9, 13 },
      {
        { "brevanto_voice1_frequency", 0.38f }, { "brevanto_voice1_punch", 0.78f },
        { "brevanto_voice1_tone", 0.62f }, { "brevanto_voice1_decay", 0.42f }, { "brevanto_voice1_volume", 0.78f },
        { "brevanto_voice1_digitalplus_click", 0.62f }, { "brevanto_voice1_digitalplus_feedback", 0.44f },
        { "brevanto_voice2_frequency", 0.58f }, { "brevanto_voice2_tone", 0.78f },
        { "brevanto_voice2_snappy", 0.86f }, { "brevanto_voice2_decay", 0.44f }, { "brevanto_voice2_volume", 0.76f },
        { "brevanto_voice3_frequency", 0.86f }, { "brevanto_voice3_tone", 0.9f },
        { "brevanto_voice3_snappy", 0.78f }, { "brevanto_voice3_decay", 0.44f }, { "brevanto_voice3_volume", 0.42f },
        { "brevanto_global_output_gain", 0.8f }, { "brevanto_global_velocity_sensitivity", 0.22f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
        { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 145.0f }, { "voice2_env_depth", 0.09f },
        { "voice2_env_destination", 3.0f }, { "voice3_lfo_enable", 1.0f }, { "voice3_lfo_rate", 0.2f },
        { "voice3_lfo_depth", 0.024f }, { "voice3_lfo_shape", 0.0f }, { "voice3_lfo_destination", 1.0f }
      } },
    { 11, "Wooden Rim Machine", { 10, 11, 12 },
      {
        { "brevanto_voice1_frequency", 0.2f }, { "brevanto_voice1_punch", 0.58f }, { "brevanto_voice1_tone", 0.28f },
        { "brevanto_voice1_decay", 0.64f }, { "brevanto_voice1_volume", 0.82f },
        { "brevanto_voice2_frequency", 0.54f }, { "brevanto_voice2_snappy", 0.66f },
        { "brevanto_voice2_decay", 0.29f }, { "brevanto_voice2_volume", 0.86f },
        { "brevanto_voice3_frequency", 0.84f }, { "brevanto_voice3_tone", 0.72f },
        { "brevanto_voice3_snappy", 0.56f }, { "brevanto_voice3_decay", 0.24f }, { "brevanto_voice3_volume", 0.58f },
        { "brevanto_global_output_gain", 0.88f }, { "brevanto_global_velocity_sensitivity", 0.2f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
        { "voice1_env_attack", 0.0f }, { "voice1_env_decay", 260.0f }, { "voice1_env_depth", 0.07f },
        { "voice1_env_destination", 2.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 0.0f },
        { "voice2_env_decay", 170.0f }, { "voice2_env_depth", 0.1f }, { "voice2_env_destination", 3.0f },
        { "voice3_mod_type", 1.0f }, { "voice3_env_attack", 0.0f }, { "voice3_env_decay", 110.0f },
        { "voice3_env_depth", -0.06f }, { "voice3_env_destination", 2.0f }
      } },
    { 12, "Industrial Wood Rim", { 10, 11, 14 },
      {
        { "brevanto_voice1_frequency", 0.34f }, { "brevanto_voice1_punch", 0.9f }, { "brevanto_voice1_tone", 0.3f },
        { "brevanto_voice1_decay", 0.42f }, { "brevanto_voice1_volume", 0.86f },
        { "brevanto_voice2_frequency", 0.66f }, { "brevanto_voice2_tone", 0.74f },
        { "brevanto_voice2_snappy", 0.82f }, { "brevanto_voice2_decay", 0.28f }, { "brevanto_voice2_volume", 0.76f },
        { "brevanto_voice3_frequency", 0.6f }, { "brevanto_voice3_tone", 0.67f },
        { "brevanto_voice3_snappy", 0.72f }, { "brevanto_voice3_decay", 0.48f }, { "brevanto_voice3_volume", 0.58f },
        { "brevanto_global_output_gain", 0.82f }, { "brevanto_global_velocity_sensitivity", 0.24f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
        { "voice1_env_attack", 0.0f }, { "voice1_env_decay", 130.0f }, { "voice1_env_depth", 0.09f },
        { "voice1_env_destination", 4.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 0.0f },
        { "voice2_env_decay", 160.0f }, { "voice2_env_depth", 0.08f }, { "voice2_env_destination", 5.0f },
        { "voice3_lfo_enable", 1.0f }, { "voice3_lfo_rate", 0.42f }, { "voice3_lfo_depth", 0.035f },
        { "voice3_lfo_shape", 1.0f }, { "voice3_lfo_destination", 3.0f }
      } },
    { 13, "Hollow Wood Conga", { 10, 11, 15 },
      {
        { "brevanto_voice1_frequency", 0.18f }, { "brevanto_voice1_punch", 0.46f },
        { "brevanto_voice1_tone", 0.22f }, { "brevanto_voice1_decay", 0.74f }, { "brevanto_voice1_volume", 0.92f },
        { "brevanto_voice2_frequency", 0.46f }, { "brevanto_voice2_tone", 0.42f },
        { "brevanto_voice2_snappy", 0.64f }, { "brevanto_voice2_decay", 0.34f }, { "brevanto_voice2_volume", 0.78f },
        { "brevanto_voice3_frequency", 0.58f }, { "brevanto_voice3_tone", 0.52f },
        { "brevanto_voice3_snappy", 0.58f }, { "brevanto_voice3_decay", 0.48f }, { "brevanto_voice3_volume", 0.5f },
        { "brevanto_global_output_gain", 0.86f }, { "brevanto_global_velocity_sensitivity", 0.26f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
        { "voice1_env_attack", 0.0f }, { "voice1_env_decay", 320.0f }, { "voice1_env_depth", 0.1f },
        { "voice1_env_destination", 2.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 8.0f },
        { "voice2_env_decay", 280.0f }, { "voice2_env_depth", 0.08f }, { "voice2_env_destination", 3.0f },
        { "voice3_mod_type", 1.0f }, { "voice3_env_attack", 0.0f }, { "voice3_env_decay", 210.0f },
        { "voice3_env_depth", -0.05f }, { "voice3_env_destination", 1.0f }
      } },
    { 14, "Ritual Tom Body", { 10, 11, 14 },
      {
        { "brevanto_voice1_frequency", 0.3f }, { "brevanto_voice1_punch", 0.8f }, { "brevanto_voice1_tone", 0.2f },
        { "brevanto_voice1_decay", 0.88f }, { "brevanto_voice1_volume", 1.02f }, { "brevanto_voice2_tone", 0.34f },
        { "brevanto_voice2_snappy", 0.68f }, { "brevanto_voice2_decay", 0.34f }, { "brevanto_voice2_volume", 0.76f },
        { "brevanto_voice3_frequency", 0.7f }, { "brevanto_voice3_tone", 0.56f },
        { "brevanto_voice3_snappy", 0.66f }, { "brevanto_voice3_decay", 0.5f }, { "brevanto_voice3_volume", 0.52f },
        { "brevanto_global_output_gain", 0.78f }, { "brevanto_global_velocity_sensitivity", 0.3f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
        { "voice1_env_attack", 2.0f }, { "voice1_env_decay", 420.0f }, { "voice1_env_depth", 0.13f },
        { "voice1_env_destination", 4.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 6.0f },
        { "voice2_env_decay", 360.0f }, { "voice2_env_depth", 0.1f }, { "voice2_env_destination", 2.0f },
        { "voice3_mod_type", 1.0f }, { "voice3_env_attack", 0.0f }, { "voice3_env_decay", 260.0f },
        { "voice3_env_depth", 0.08f }, { "voice3_env_destination", 3.0f }
      } },
    { 15, "Modular Kit", { 6, 9, 13 },
      {
        { "brevanto_voice1_frequency", 0.34f }, { "brevanto_voice1_punch", 0.78f },
        { "brevanto_voice1_tone", 0.64f }, { "brevanto_voice1_decay", 0.36f }, { "brevanto_voice1_volume", 0.74f },
        { "brevanto_voice1_digitalplus_click", 0.68f }, { "brevanto_voice1_digitalplus_feedback", 0.38f },
        { "brevanto_voice2_frequency", 0.58f }, { "brevanto_voice2_tone", 0.78f },
        { "brevanto_voice2_snappy", 0.74f }, { "brevanto_voice2_decay", 0.42f }, { "brevanto_voice2_volume", 0.68f },
        { "brevanto_voice3_frequency", 0.97f }, { "brevanto_voice3_tone", 0.96f },
        { "brevanto_voice3_snappy", 0.9f }, { "brevanto_voice3_decay", 0.44f }, { "brevanto_voice3_volume", 0.5f },
        { "brevanto_global_output_gain", 0.78f }, { "brevanto_global_velocity_sensitivity", 0.16f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
        { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 135.0f }, { "voice2_env_depth", 0.08f },
        { "voice2_env_destination", 4.0f }, { "voice3_lfo_enable", 1.0f }, { "voice3_lfo_rate", 0.18f },
        { "voice3_lfo_depth", 0.03f }, { "voice3_lfo_shape", 0.0f }, { "voice3_lfo_destination", 1.0f }
      } },
    { 16, "Dark Techno Ride", { 5, 11, 13 },
      {
        { "brevanto_voice1_frequency", 0.32f }, { "brevanto_voice1_punch", 0.58f },
        { "brevanto_voice1_tone", 0.22f }, { "brevanto_voice1_decay", 0.82f }, { "brevanto_voice1_volume", 0.7f },
        { "brevanto_voice1_analog_attack", 0.42f }, { "brevanto_voice1_analog_drive", 0.62f },
        { "brevanto_voice2_tone", 0.32f }, { "brevanto_voice2_snappy", 0.58f }, { "brevanto_voice2_decay", 0.28f },
        { "brevanto_voice2_volume", 0.62f }, { "brevanto_voice3_frequency", 0.62f },
        { "brevanto_voice3_tone", 0.42f }, { "brevanto_voice3_snappy", 0.66f }, { "brevanto_voice3_decay", 0.92f },
        { "brevanto_voice3_volume", 0.44f }, { "brevanto_global_output_gain", 0.84f },
        { "brevanto_global_velocity_sensitivity", 0.18f }, { "brevanto_global_velocity_sensitivity_enabled", 1.0f },
        { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 190.0f },
        { "voice2_env_depth", 0.07f }, { "voice2_env_destination", 3.0f }, { "voice3_lfo_enable", 1.0f },
        { "voice3_lfo_rate", 0.11f }, { "voice3_lfo_depth", 0.022f }, { "voice3_lfo_shape", 1.0f },
        { "voice3_lfo_destination", 1.0f }
      } },
    { 17, "Broken Metal Pattern", { 6, 11, 14 },
      {
        { "brevanto_voice1_frequency", 0.58f }, { "brevanto_voice1_punch", 0.74f },
        { "brevanto_voice1_tone", 0.58f }, { "brevanto_voice1_decay", 0.42f }, { "brevanto_voice1_volume", 0.7f },
        { "brevanto_voice1_digitalplus_click", 0.58f }, { "brevanto_voice1_digitalplus_feedback", 0.62f },
        { "brevanto_voice2_frequency", 0.58f }, { "brevanto_voice2_tone", 0.72f },
        { "brevanto_voice2_snappy", 0.82f }, { "brevanto_voice2_decay", 0.28f }, { "brevanto_voice2_volume", 0.7f },
        { "brevanto_voice3_frequency", 0.52f }, { "brevanto_voice3_tone", 0.64f },
        { "brevanto_voice3_snappy", 0.78f }, { "brevanto_voice3_decay", 0.24f }, { "brevanto_voice3_volume", 0.76f },
        { "brevanto_global_output_gain", 0.82f }, { "brevanto_global_velocity_sensitivity", 0.2f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
        { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 150.0f }, { "voice2_env_depth", 0.12f },
        { "voice2_env_destination", 4.0f }, { "voice3_lfo_enable", 1.0f }, { "voice3_lfo_rate", 0.36f },
        { "voice3_lfo_depth", 0.028f }, { "voice3_lfo_shape", 2.0f }, { "voice3_lfo_destination", 3.0f }
      } },
    { 18, "Ride Bright Ping", { 6, 9, 13 },
      {
        { "brevanto_voice1_frequency", 0.42f }, { "brevanto_voice1_punch", 0.002f },
        { "brevanto_voice1_tone", 0.0f }, { "brevanto_voice1_decay", 0.778f }, { "brevanto_voice1_volume", 0.9f },
        { "brevanto_voice2_frequency", 0.884f }, { "brevanto_voice2_tone", 0.0f },
        { "brevanto_voice2_snappy", 0.0f }, { "brevanto_voice2_decay", 0.748f }, { "brevanto_voice2_volume", 0.82f },
        { "brevanto_voice2_digitalplus_resonance", 1.0f }, { "brevanto_voice3_snappy", 0.108f },
        { "brevanto_voice3_decay", 0.132f }, { "brevanto_voice3_volume", 0.73f },
        { "brevanto_voice3_analog_drive", 1.0f }, { "brevanto_voice3_digitalplus_grit", 1.0f },
        { "brevanto_global_output_gain", 0.9f }
      } },
    { 19, "Minimal", { 4, 11, 12 },
      {
        { "brevanto_voice1_frequency", 0.2f }, { "brevanto_voice1_punch", 0.58f }, { "brevanto_voice1_tone", 0.28f },
        { "brevanto_voice1_decay", 0.64f }, { "brevanto_voice1_volume", 0.87f },
        { "brevanto_voice2_frequency", 0.54f }, { "brevanto_voice2_snappy", 0.66f },
        { "brevanto_voice2_decay", 0.29f }, { "brevanto_voice2_volume", 0.86f },
        { "brevanto_voice3_frequency", 0.84f }, { "brevanto_voice3_tone", 0.72f },
        { "brevanto_voice3_snappy", 0.56f }, { "brevanto_voice3_decay", 0.24f }, { "brevanto_voice3_volume", 0.58f },
        { "brevanto_global_output_gain", 0.88f }, { "brevanto_global_velocity_sensitivity", 0.2f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice1_mod_type", 1.0f },
        { "voice1_env_attack", 0.0f }, { "voice1_env_decay", 260.0f }, { "voice1_env_depth", 0.07f },
        { "voice1_env_destination", 2.0f }, { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 0.0f },
        { "voice2_env_decay", 170.0f }, { "voice2_env_depth", 0.1f }, { "voice2_env_destination", 3.0f },
        { "voice3_mod_type", 1.0f }, { "voice3_env_attack", 0.0f }, { "voice3_env_decay", 110.0f },
        { "voice3_env_depth", -0.06f }, { "voice3_env_destination", 2.0f }
      } },
    { 20, "Deep", { 0, 9, 5 },
      {
        { "brevanto_voice1_frequency", 0.3f }, { "brevanto_voice1_punch", 0.58f }, { "brevanto_voice1_tone", 0.34f },
        { "brevanto_voice1_decay", 0.48f }, { "brevanto_voice1_volume", 0.7f },
        { "brevanto_voice2_frequency", 0.36f }, { "brevanto_voice2_tone", 0.31f },
        { "brevanto_voice2_snappy", 0.72f }, { "brevanto_voice2_decay", 0.58f }, { "brevanto_voice2_volume", 0.8f },
        { "brevanto_voice3_tone", 0.092f }, { "brevanto_voice3_snappy", 0.62f }, { "brevanto_voice3_decay", 0.0f },
        { "brevanto_voice3_volume", 0.34f }, { "brevanto_global_output_gain", 0.86f },
        { "brevanto_global_velocity_sensitivity", 1.0f }, { "brevanto_global_velocity_sensitivity_enabled", 1.0f },
        { "voice2_mod_type", 1.0f }, { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 190.0f },
        { "voice2_env_depth", 0.0f }, { "voice2_env_destination", 4.0f }
      } },
    { 21, "Club Kit", { 5, 9, 5 },
      {
        { "brevanto_voice1_frequency", 0.3f }, { "brevanto_voice1_punch", 0.764f },
        { "brevanto_voice1_tone", 0.34f }, { "brevanto_voice1_decay", 0.48f }, { "brevanto_voice1_volume", 0.7f },
        { "brevanto_voice1_analog_drive", 0.596f }, { "brevanto_voice2_frequency", 0.36f },
        { "brevanto_voice2_tone", 0.31f }, { "brevanto_voice2_snappy", 0.72f }, { "brevanto_voice2_decay", 0.0f },
        { "brevanto_voice2_volume", 0.8f }, { "brevanto_voice3_tone", 0.092f }, { "brevanto_voice3_snappy", 0.62f },
        { "brevanto_voice3_decay", 0.0f }, { "brevanto_voice3_volume", 0.34f },
        { "brevanto_global_output_gain", 0.86f }, { "brevanto_global_velocity_sensitivity", 1.0f },
        { "brevanto_global_velocity_sensitivity_enabled", 1.0f }, { "voice2_mod_type", 1.0f },
        { "voice2_env_attack", 0.0f }, { "voice2_env_decay", 190.0f }, { "voice2_env_depth", 0.0f },
        { "voice2_env_destination", 4.0f }
      } },
    { 22, "Ritual Funk", { 5, 10, 13 },
      {
        { "brevanto_voice1_frequency", 0.444f }, { "brevanto_voice1_punch", 0.8f }, { "brevanto_voice1_tone", 0.2f },
        { "brevanto_voice1_decay", 0.588f }, { "brevanto_voice1_volume", 1.02f },
        { "brevanto_voice1_analog_attack", 0.524f }, { "brevanto_voice1_analog_drive", 0.0f },
        { "brevanto_voice2_frequency", 0.536f }, { "brevanto_voice2_tone", 0.596f },
        { "brevanto_voice2_snappy", 0.68f }, { "brevanto_voice2_decay", 0.584f },
        { "brevanto_voice2_volume", 1.01f }, { "brevanto_voice2_analog_snap", 1.0f },
        { "brevanto_voice3_tone", 0.788f }, { "brevanto_voice3_snappy", 0.0f }, { "brevanto_voice3_decay", 0.024f },
        { "brevanto_voice3_volume", 0.64f }, { "brevanto_voice3_analog_drive", 0.192f },
        { "brevanto_voice3_digitalplus_grit", 0.836f }, { "brevanto_global_output_gain", 0.78f },
        { "brevanto_global_velocity_sensitivity", 0.3f }, { "brevanto_global_velocity_sensitivity_enabled", 1.0f },
        { "voice1_mod_type", 1.0f }, { "voice1_env_attack", 2.0f }, { "voice1_env_decay", 420.0f },
        { "voice1_env_depth", 0.13f }, { "voice1_env_destination", 4.0f }, { "voice2_mod_type", 1.0f },
        { "voice2_env_attack", 6.0f }, { "voice2_env_decay", 360.0f }, { "voice2_env_depth", 0.1f },
        { "voice2_env_destination", 2.0f }, { "voice3_mod_type", 1.0f }, { "voice3_env_attack", 0.0f },
        { "voice3_env_decay", 260.0f }, { "voice3_env_depth", 0.08f }, { "voice3_env_destination", 3.0f }
      } },
        };
        return presets;
    }

    // Pairs an edition with its expected table as two function pointers, so one value can be
    // passed as a gtest parameter and also be a constexpr member.
    struct EditionPresets
    {
        // Returns the edition the processor is built from; its productName also names the
        // instantiated tests.
        const brevanto::EditionDescription& (*edition)();
        const std::vector<ExpectedPreset>& (*presets)();
    };

    // Base fixture for the parameterised and the two-module tests. It keeps a reference to the
    // EditionPresets it receives, so that object must outlive the fixture: in one case it is
    // gtest's parameter, in the other a static member.
    struct FactoryPresetFixtureBase : ::testing::Test
    {
        explicit FactoryPresetFixtureBase (const EditionPresets& e) : editionPresets (e) {}

        // Calls the table function each time; the function-local static makes every call return
        // the same vector.
        const std::vector<ExpectedPreset>& expectedPresets() const { return editionPresets.presets(); }

        void SetUp() override
        {
            // Every test starts from a processor prepared for 48 kHz with 64-sample blocks.
            processor.prepareToPlay (48000.0, 64);
            // No transition may be pending at the start, so any request seen later comes from the
            // test's own calls.
            ASSERT_FALSE (processor.isPresetTransitionRequested());
        }

        // Runs one empty block, which takes the transition request.
        void takeTransition()
        {
            // One short block sized to the processor's full output channel count. Its audio is not
            // checked; the block runs only so that processBlock takes the pending request.
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 16);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            // The request must be gone after the block, or a later isPresetTransitionRequested
            // check could see a stale request.
            ASSERT_FALSE (processor.isPresetTransitionRequested());
        }

        // Every parameter against the expected preset: listed ones hold the
        // listed value as the parameter stores it, all others their default.
        void expectState (const ExpectedPreset& preset)
        {
            std::map<juce::String, float> listed;
            for (const auto& v : preset.values)
            {
                // Each listed id is asserted to exist first. A misspelt id in a table then fails
                // here, instead of leaving the real parameter quietly expected at its default.
                ASSERT_NE (processor.apvts.getParameter (v.id), nullptr) << v.id;
                // Keyed by id, so a later duplicate entry in a row replaces an earlier one.
                listed[v.id] = v.value;
            }
            const brevanto::EditionParameters parameters (processor.getEdition());
            // The algorithm list must cover every voice of the edition: 6 for two modules, 3 for
            // one.
            ASSERT_EQ ((int) preset.algorithms.size(), processor.getEdition().numVoices());
            // Voice v maps to module index v / 3 and voice index v % 3 (v = 4 is module index 1,
            // voice index 1). The algorithms are written after the listed values, so they override
            // any algorithm entry in values.
            for (int v = 0; v < processor.getEdition().numVoices(); ++v)
                listed[parameters.voice (v / 3, v % 3, brevanto::VoiceRole::Algorithm)->id]
                    = static_cast<float> (preset.algorithms[(size_t) v]);

            int checked = 0;
            // Walks every parameter the processor exposes, not only the listed ones, so a value a
            // preset forgets to reset shows up as a mismatch with its default.
            for (auto* p : processor.getParameters())
            {
                // Each parameter is looked up again by id through the support helpers, so the id
                // and the parameter object must agree.
                const auto id = idOf (p);
                auto& param = parameter (processor, id);
                const auto it = listed.find (id);
                // Listed values go through stored() for this parameter and the rest come from
                // defaultOf(), so both sides are in the form raw() reads back. EXPECT_EQ then
                // requires exact float equality.
                const float expected = it != listed.end() ? stored (param, it->second) : defaultOf (param);
                // The message names the preset, the id, and whether the expectation came from the
                // table or from a default.
                EXPECT_EQ (raw (processor, id), expected)
                    << preset.name << ": " << id << (it != listed.end() ? " (listed)" : " (default)");
                ++checked;
            }
            // checked equals the parameter count, so no parameter was skipped by the loop.
            EXPECT_EQ (checked, processor.getParameters().size());
        }

        // Declared before processor, so the reference is bound when processor's initializer calls
        // edition(). Moving it below processor would make that initializer read an unbound
        // reference.
        const EditionPresets& editionPresets;
        // Built for the fixture's edition; each test gets a new processor.
        BrevantoAudioProcessor processor { editionPresets.edition() };
    };

    // Every edition against its own expected presets.
    struct FactoryPresets : FactoryPresetFixtureBase, ::testing::WithParamInterface<EditionPresets>
    {
        // Hands gtest's parameter to the base, which keeps a reference to it for the length of the
        // test.
        FactoryPresets() : FactoryPresetFixtureBase (GetParam()) {}
    };

    // What only the two-module presets do.
    struct FactoryPresetFixture : FactoryPresetFixtureBase
    {
        // A static constexpr value of two function pointers, so the reference the base keeps never
        // dangles.
        static constexpr EditionPresets twoModule { brevanto::brevantoX2Edition, twoModulePresets };
        FactoryPresetFixture() : FactoryPresetFixtureBase (twoModule) {}
    };
} // namespace

// Runs each TEST_P once per edition. The test suffix is the edition's productName, so that name
// must be valid in a gtest test name.
INSTANTIATE_TEST_SUITE_P (Editions, FactoryPresets,
                          ::testing::Values (EditionPresets { brevanto::brevantoX2Edition, twoModulePresets },
                                             EditionPresets { brevanto::brevantoSingleModuleEdition, singleModulePresets }),
                          [] (const auto& p) { return std::string (p.param.edition().productName); });

TEST_P (FactoryPresets, NamesInMenuOrder)
{
    const auto names = processor.getFactoryPresetNames();
    // The menu list length must equal the table size.
    ASSERT_EQ (names.size(), (int) expectedPresets().size());
    // The name at each preset's index must match, which checks order and spelling together.
    for (const auto& preset : expectedPresets())
        EXPECT_EQ (names[preset.index], preset.name);
}

// Each preset applied after another one (so that a missing reset shows)
// gives exactly its listed state, records itself and requests a transition.
TEST_P (FactoryPresets, EveryPresetGivesItsFullState)
{
    const int count = (int) expectedPresets().size();
    // The table size must match the edition's own preset list, so a preset added to the edition
    // without a table row fails here.
    ASSERT_EQ (count, (int) processor.getEdition().factoryPresets.size());
    for (const auto& preset : expectedPresets())
    {
        SCOPED_TRACE (preset.name);
        // setDistinctValues comes from the support header. After it, a different preset is applied
        // first at index (i + 7) % count: with 13 presets, index 8 comes before index 1 and index
        // 9 before index 2; with 23, index 20 comes before index 13.
        setDistinctValues (processor);
        processor.applyFactoryPreset ((preset.index + 7) % count);
        // Takes the first apply's transition, so the request flag checked below can only come from
        // the second apply.
        takeTransition();

        processor.applyFactoryPreset (preset.index);

        // The full-state check runs before any block is processed, so the values are those the
        // apply call itself wrote.
        expectState (preset);
        // Besides the values, the processor records the preset kind, index and name, and marks a
        // transition and dirty patches for the next block.
        EXPECT_EQ (processor.getCurrentPresetKind(), "factory");
        EXPECT_EQ (processor.getCurrentFactoryPresetIndex(), preset.index);
        EXPECT_EQ (processor.getCurrentPresetName(), preset.name);
        EXPECT_TRUE (processor.isPresetTransitionRequested());
        EXPECT_TRUE (processor.arePatchesDirty());
        // Clears the request so the next preset's first apply starts with none pending.
        takeTransition();
    }
}

TEST_F (FactoryPresetFixture, ModuleOneValuesAreMirroredUnlessModuleTwoHasItsOwn)
{
    // Only module 1's volume is written; module 2 follows it.
    processor.applyFactoryPreset (1);
    // Preset 1's row lists 0.85 for both modules. Module 2's raw value equals module 1's and
    // matches the stored form of 0.85.
    EXPECT_EQ (raw (processor, "m2_voice2_volume"), raw (processor, "m1_voice2_volume"));
    EXPECT_EQ (raw (processor, "m2_voice2_volume"), stored (parameter (processor, "m2_voice2_volume"), 0.85f));

    // Module 2's own entry, written after the mirrored value, wins.
    processor.applyFactoryPreset (2);
    // Preset 2 lists voice 2 tone as 0.7 for module 1 and 1.0 for module 2, and each reads back
    // exactly.
    EXPECT_EQ (raw (processor, "m1_voice2_tone"), 0.7f);
    EXPECT_EQ (raw (processor, "m2_voice2_tone"), 1.0f);

    // Mirroring is off again afterwards: a single write stays in module 1.
    processor.setParameterFromPreset ("m1_voice1_tone", 0.25f);
    EXPECT_EQ (raw (processor, "m1_voice1_tone"), 0.25f);
    // Preset 2 lists neither voice 1 tone, so module 2's stays at the 0.5 it had, and the single
    // write does not reach it.
    EXPECT_EQ (raw (processor, "m2_voice1_tone"), 0.5f);
}

// Indices past either end, including INT_MAX and INT_MIN where arithmetic on the index could
// overflow, must fall back to preset 0 with its index and name.
TEST_P (FactoryPresets, IndexOutsideTheListAppliesTheFirstPreset)
{
    const int count = (int) expectedPresets().size();
    for (int index : { count, count + 1, 100, -1, -13, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE (index);
        // Preset 9 exists in both editions (13 and 23 presets) and differs from preset 0, so the
        // fallback has to rewrite the state.
        processor.applyFactoryPreset (9);
        processor.applyFactoryPreset (index);
        // Preset 0 lists no values, so this checks every parameter at its default apart from the
        // algorithms.
        expectState (expectedPresets()[0]);
        EXPECT_EQ (processor.getCurrentFactoryPresetIndex(), 0);
        EXPECT_EQ (processor.getCurrentPresetName(), "Classic Advanced View");
    }
}

// Each row writes one value through the preset path and reads it back. Volume clamps to 0..2. The
// algorithm rounds (3.6 → 4) and clamps to 15. Decay clamps to 0..1, with NaN giving 0.5 and +inf
// giving 1. Mute reads 0.7 as on and 0.3 as off. Envelope decay gives 250 for −inf and caps at
// 5000. LFO rate stops at 0.01 and depth at −1.
TEST_F (FactoryPresetFixture, PresetWriteLimitsRepairsAndIgnores)
{
    struct Case
    {
        const char* id;
        float value;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "m1_voice1_volume", 7.3f, 2.0f },
        { "m1_voice1_volume", -3.0f, 0.0f },
        { "m1_voice1_volume", 0.854f, stored (parameter (processor, "m1_voice1_volume"), 0.85f) },
        { "m1_voice1_algorithm", 3.6f, 4.0f },
        { "m1_voice1_algorithm", 99.0f, 15.0f },
        { "m1_voice2_decay", -0.5f, 0.0f },
        { "m1_voice2_decay", nan, 0.5f },
        { "m1_voice3_decay", inf, 1.0f },
        { "m1_voice1_mute", 0.7f, 1.0f },
        { "m1_voice1_mute", 0.3f, 0.0f },
        { "voice1_env_decay", -inf, 250.0f },
        { "voice1_env_decay", 1.0e9f, 5000.0f },
        { "m2_voice1_lfo_rate", 0.0f, 0.01f },
        { "m1_voice1_lfo_depth", -2.0f, -1.0f },
    };

    // Rows run in order on one processor, so later rows overwrite earlier writes to the same id;
    // each row is checked right after its own write.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + juce::String (c.value));
        processor.setParameterFromPreset (c.id, c.value);
        // raw() reads the parameter directly, so the check sees the repaired value itself and not
        // a display form.
        EXPECT_EQ (raw (processor, c.id), c.expected);
    }

    // Snapshot of every parameter before the ignored writes.
    const auto before = snapshot (processor);
    processor.setParameterFromPreset ("no_such_parameter", 1.0f);
    // Ids are matched case-sensitively, so an upper-case spelling of a real id must be ignored.
    processor.setParameterFromPreset ("M1_VOICE1_VOLUME", 0.0f);
    processor.setParameterFromPreset (nullptr, 1.0f);
    // An unknown id, a case-mismatched id and a null id must each leave every parameter as it was.
    EXPECT_EQ (snapshot (processor), before);
}

namespace
{
    // Listener that counts value changes and gesture begins and ends. open tracks whether a
    // gesture is in progress, so a begin inside an open gesture, or an end without one, fails as
    // soon as it arrives.
    struct GestureCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        // Processor-level change notices are not counted.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
        {
            ++begins;
            EXPECT_FALSE (open);
            open = true;
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override
        {
            ++ends;
            EXPECT_TRUE (open);
            open = false;
        }

        // Totals compared after the preset has been applied.
        int changes = 0, begins = 0, ends = 0;
        bool open = false;
    };
} // namespace

// The host sees every write of a preset inside its own change gesture.
TEST_F (FactoryPresetFixture, EveryWriteIsOneHostGesture)
{
    GestureCounter counter;
    // Registered only around the apply call, so only that preset's writes are counted.
    processor.addListener (&counter);
    processor.applyFactoryPreset (12);
    // The counter is a local and must be removed before it goes out of scope.
    processor.removeListener (&counter);

    // Equal begins and ends with none left open mean every gesture was closed.
    EXPECT_EQ (counter.begins, counter.ends);
    EXPECT_FALSE (counter.open);
    // 148 resets, then the table's writes (module 1 writes count twice).
    EXPECT_GT (counter.begins, 148);
    // As many change notices as gestures, which fits one write inside each gesture.
    EXPECT_EQ (counter.changes, counter.begins);
}
