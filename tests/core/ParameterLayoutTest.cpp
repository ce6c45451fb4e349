/*
 * Pins the parameter layout of the X2 edition as the host and the saved state see it. It checks
 * the count and host order of its 148 parameters, that every module row is exactly one parameter,
 * and the names, ranges, defaults and choice lists. It also checks the per-module
 * stored-identifier lists with and without repeats. A fixture builds one processor per test and
 * finds parameters by id, either by position in the host's list or through the value tree state.
 * The last test writes non-finite normalised values through the parameter objects and checks that
 * neither the parameters nor the saved state keep anything but numbers.
 */
#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "BrevantoParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>

namespace
{
    struct ProcessorFixture : ::testing::Test
    {
        BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };

        // Linear search of the host list, matching paramID through AudioProcessorParameterWithID.
        // Entries without an id are skipped, and -1 means not found.
        int hostIndexOf (const char* id)
        {
            const auto& params = processor.getParameters();
            for (int i = 0; i < params.size(); ++i)
                if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]))
                    if (p->paramID == id)
                        return i;
            return -1;
        }

        // A missing id is reported with the id in the failure message.
        juce::RangedAudioParameter& param (const char* id)
        {
            auto* p = processor.apvts.getParameter (id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }
    };
} // namespace

TEST_F (ProcessorFixture, LayoutHas148ParametersInHostOrder)
{
    // 148 = 2 modules × 72 parameters + 4 globals. Module 2 starts at 72 and repeats module 1's
    // offsets, so voice4_mod_type sits at 72 + 41 = 113, just as voice1_mod_type sits at 41. The
    // globals fill 144 through 147.
    EXPECT_EQ (processor.getParameters().size(), 148);
    EXPECT_EQ (hostIndexOf ("m1_voice1_frequency"), 0);
    EXPECT_EQ (hostIndexOf ("m1_voice1_algorithm"), 5);
    EXPECT_EQ (hostIndexOf ("m1_voice1_mute"), 30);
    EXPECT_EQ (hostIndexOf ("m1_voice1_lfo_enable"), 33);
    EXPECT_EQ (hostIndexOf ("voice1_mod_type"), 41);
    EXPECT_EQ (hostIndexOf ("voice3_env_destination"), 71);
    EXPECT_EQ (hostIndexOf ("m2_voice1_frequency"), 72);
    EXPECT_EQ (hostIndexOf ("voice4_mod_type"), 72 + 41);
    EXPECT_EQ (hostIndexOf ("voice6_env_destination"), 143);
    EXPECT_EQ (hostIndexOf ("brevantox2_global_output_gain"), 144);
    EXPECT_EQ (hostIndexOf ("send_voices_to_main"), 147);
}

TEST_F (ProcessorFixture, EveryRowOfEveryModuleIsOneParameter)
{
    const auto& edition = processor.getEdition();
    const brevanto::EditionParameters parameters (edition);
    std::set<std::string> seen;
    // Every described parameter must exist in the state, and no id may repeat.
    for (const auto& info : parameters.all())
    {
        EXPECT_NE (processor.apvts.getParameter (info.id), nullptr) << info.id;
        EXPECT_TRUE (seen.insert (info.id).second) << info.id;
    }
    EXPECT_EQ (seen.size(), 148u);

    // Each module has every role of every voice slot once.
    for (int m = 0; m < edition.numModules(); ++m)
        for (int slot = 0; slot < brevanto::kVoicesPerModule; ++slot)
            for (int role = 0; role < brevanto::kNumVoiceRoles; ++role)
                EXPECT_NE (parameters.voice (m, slot, static_cast<brevanto::VoiceRole> (role)), nullptr)
                    << "module " << m << " slot " << slot << " role " << role;

    // The algorithm order names every algorithm once.
    std::set<brevanto::DrumAlgorithm> algorithms (edition.algorithmOrder.begin(), edition.algorithmOrder.end());
    EXPECT_EQ (algorithms.size(), (size_t) brevanto::kNumDrumAlgorithms);
}

TEST_F (ProcessorFixture, NamesRangesAndDefaults)
{
    struct Case
    {
        const char* id;
        const char* name;
        float start, end, interval, skew, defaultValue;
    };
    // Unprefixed voice ids number voices across modules: voice1–3 belong to module 1 and voice4–6
    // to module 2, so voice5 is "Module 2 Voice 2". Defaults can differ between voices of the same
    // role, for example decay 1.0 on voice 3 against 0.5 on voice 2.
    const Case cases[] = {
        { "m1_voice1_frequency", "Module 1 Voice 1 Frequency", 0, 1, 0, 1, 0.5f },
        { "m1_voice3_decay", "Module 1 Voice 3 Decay", 0, 1, 0, 1, 1.0f },
        { "m1_voice2_decay", "Module 1 Voice 2 Decay", 0, 1, 0, 1, 0.5f },
        { "m2_voice3_tone", "Module 2 Voice 3 Tone", 0, 1, 0, 1, 1.0f },
        { "m1_voice2_volume", "Module 1 Voice 2 Volume", 0, 2, 0.01f, 1, 1.0f },
        { "m1_voice3_digitalplus_grit", "Module 1 Voice 3 Digital+ Grit", 0, 1, 0, 1, 0.5f },
        { "m2_voice2_lfo_rate", "Module 2 Voice 2 LFO Rate", 0.01f, 40, 0.01f, 0.42f, 1.0f },
        { "m1_voice1_lfo_depth", "Module 1 Voice 1 LFO Depth", -1, 1, 0.001f, 1, 0.0f },
        { "voice5_env_attack", "Module 2 Voice 2 Envelope Attack", 0, 500, 0.1f, 0.55f, 0.0f },
        { "voice3_env_decay", "Module 1 Voice 3 Envelope Decay", 1, 5000, 0.1f, 0.45f, 250.0f },
        { "voice6_env_depth", "Module 2 Voice 3 Envelope Depth", -1, 1, 0.001f, 1, 0.0f },
        { "brevantox2_global_output_gain", "Output Gain", 0, 2, 0.01f, 1, 1.0f },
        { "brevantox2_global_velocity_sensitivity", "Velocity Sensitivity", 0, 1, 0.01f, 1, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto& p = param (c.id);
        const auto& r = p.getNormalisableRange();
        // A length of 100 keeps the full name from being shortened.
        EXPECT_EQ (p.getName (100), c.name) << c.id;
        EXPECT_FLOAT_EQ (r.start, c.start) << c.id;
        EXPECT_FLOAT_EQ (r.end, c.end) << c.id;
        EXPECT_FLOAT_EQ (r.interval, c.interval) << c.id;
        EXPECT_FLOAT_EQ (r.skew, c.skew) << c.id;
        EXPECT_FALSE (r.symmetricSkew) << c.id;
        // The default is checked twice: through the range's conversion of the normalised default,
        // and as the raw value the freshly built state holds.
        EXPECT_NEAR (r.convertFrom0to1 (p.getDefaultValue()), c.defaultValue, 1e-4f) << c.id;
        EXPECT_NEAR (*processor.apvts.getRawParameterValue (c.id), c.defaultValue, 1e-4f) << c.id;
    }
}

TEST_F (ProcessorFixture, ChoicesAndSwitches)
{
    struct Case
    {
        const char* id;
        const char* name;
        std::vector<std::string> choices;
        int defaultIndex;
    };
    // Order matters because the stored value is the index: algorithm index 1 is "Classic Expert",
    // and index 8, module 2 voice 2's default, is "Toms".
    const std::vector<std::string> algorithms { "Classic 808", "Classic Expert", "Digital", "Digital Expert",
                                                "Analog", "Analog Expert", "Digital+", "Digital+ Expert",
                                                "Toms", "Wood Conga/Tom", "Wood Rimshot", "Wood Clave",
                                                "Clap", "Ride", "Cowbell", "Cymbal" };
    const std::vector<std::string> destinations { "Off", "Pitch/Tune", "Decay", "Tone/Color", "Punch/Snappy", "Expert/Texture" };
    const Case cases[] = {
        { "m1_voice1_algorithm", "Module 1 Voice 1 Algorithm", algorithms, 1 },
        { "m1_voice3_algorithm", "Module 1 Voice 3 Algorithm", algorithms, 1 },
        { "m2_voice2_algorithm", "Module 2 Voice 2 Algorithm", algorithms, 8 },
        { "m1_voice1_lfo_shape", "Module 1 Voice 1 LFO Shape", { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "Random/S&H" }, 0 },
        { "m2_voice3_lfo_division", "Module 2 Voice 3 LFO Division", { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32" }, 2 },
        { "m1_voice2_lfo_destination", "Module 1 Voice 2 LFO Destination", destinations, 1 },
        { "voice4_env_destination", "Module 2 Voice 1 Envelope Destination", destinations, 1 },
        { "voice2_mod_type", "Module 1 Voice 2 Function", { "LFO", "Envelope" }, 0 },
    };

    for (const auto& c : cases)
    {
        auto* p = dynamic_cast<juce::AudioParameterChoice*> (&param (c.id));
        ASSERT_NE (p, nullptr) << c.id;
        EXPECT_EQ (p->getName (100), c.name);
        ASSERT_EQ ((size_t) p->choices.size(), c.choices.size()) << c.id;
        for (size_t i = 0; i < c.choices.size(); ++i)
            EXPECT_EQ (p->choices[(int) i].toStdString(), c.choices[i]) << c.id;
        // Right after construction the current index is the default index.
        EXPECT_EQ (p->getIndex(), c.defaultIndex) << c.id;
    }

    struct BoolCase { const char* id; const char* name; bool on; };
    const BoolCase bools[] = {
        { "m1_voice1_mute", "Module 1 Voice 1 Mute", false },
        { "m2_voice3_lfo_enable", "Module 2 Voice 3 LFO Enable", false },
        { "m1_voice2_lfo_sync", "Module 1 Voice 2 LFO Sync", false },
        { "m1_voice3_lfo_reset", "Module 1 Voice 3 LFO Reset", false },
        { "brevantox2_global_velocity_sensitivity_enabled", "Velocity Sensitivity On", false },
        { "send_voices_to_main", "Send voices to Main Out", true },
    };
    for (const auto& b : bools)
    {
        auto* p = dynamic_cast<juce::AudioParameterBool*> (&param (b.id));
        ASSERT_NE (p, nullptr) << b.id;
        EXPECT_EQ (p->getName (100), b.name);
        EXPECT_EQ (p->get(), b.on) << b.id;
    }
}

TEST (ParameterTables, StoredIdentifiersPerModule)
{
    const brevanto::EditionParameters parameters (brevanto::brevantoX2Edition());
    const auto& stored = parameters.stored();
    // 152 = 2 × 76: each module's list holds its own 72 parameters plus the 4 globals. The stored
    // order differs from host order, with mute at position 5 here against host index 30.
    ASSERT_EQ (stored.size(), 152u);
    const auto at = [&] (int module, int position) { return stored[(size_t) (module * 76 + position)]->id; };

    EXPECT_EQ (at (0, 0), "m1_voice1_frequency");
    EXPECT_EQ (at (0, 5), "m1_voice1_mute");
    EXPECT_EQ (at (0, 26), "m1_voice3_analog_drive");
    EXPECT_EQ (at (0, 29), "m1_voice1_digitalplus_click");
    EXPECT_EQ (at (0, 37), "m1_voice1_lfo_enable");
    EXPECT_EQ (at (0, 75), "voice3_env_destination");
    EXPECT_EQ (at (1, 0), "m2_voice1_frequency");
    EXPECT_EQ (at (1, 45), "voice4_mod_type");
    // The globals sit at the same positions, 27, 28, 35 and 36, in both modules' lists.
    for (int i : { 27, 28, 35, 36 })
        EXPECT_EQ (at (0, i), at (1, i)) << i;
    EXPECT_EQ (at (0, 27), "brevantox2_global_output_gain");
    EXPECT_EQ (at (0, 36), "send_voices_to_main");

    // Without repeats: every parameter once, module 1's list first.
    const auto& once = parameters.storedOnce();
    // Dropping repeats gives 76 + 72 = 148. Module 1's full list comes first, so module 2's own
    // parameters run from index 76 to 147.
    ASSERT_EQ (once.size(), 148u);
    EXPECT_EQ (once[76]->id, "m2_voice1_frequency");
    EXPECT_EQ (once[147]->id, "voice6_env_destination");
    std::set<std::string> ids;
    for (const auto* p : once)
        ids.insert (p->id);
    EXPECT_EQ (ids.size(), 148u);
}

// A parameter never holds a value that is not finite. Where one would be
// stored, the default is: NaN in a continuous parameter, NaN or infinity in a
// switch. (JUCE limits infinity to the range of continuous and choice
// parameters and makes an index of NaN before the value is stored.)
TEST_F (ProcessorFixture, NonFiniteValuesNeverReachTheParameters)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Both markers lie outside the normalised 0..1 range, so neither can be mistaken for a real
    // expected value.
    constexpr float theDefault = -1.0f, anyLegalValue = -2.0f;

    struct Case
    {
        const char* id;
        float given;
        float stored; // normalised, or one of the two above
    };
    const Case cases[] = {
        { "m1_voice1_tone", nan, theDefault },        { "m1_voice1_tone", inf, 1.0f },        { "m1_voice1_tone", -inf, 0.0f },
        { "m1_voice1_lfo_rate", nan, theDefault },    { "m2_voice3_volume", nan, theDefault },
        { "m1_voice1_algorithm", nan, anyLegalValue }, { "m1_voice1_algorithm", inf, 1.0f }, { "m1_voice1_algorithm", -inf, 0.0f },
        { "m1_voice1_mute", nan, theDefault },        { "m1_voice1_mute", inf, theDefault },  { "m1_voice1_mute", -inf, theDefault },
        { "send_voices_to_main", nan, theDefault },   { "send_voices_to_main", inf, theDefault },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " given " + juce::String (c.given));
        auto& p = param (c.id);
        const float expected = c.stored == theDefault ? p.getDefaultValue() : c.stored;

        // Away from where it ends up, so that the change shows.
        p.setValueNotifyingHost (expected < 0.5f ? 1.0f : 0.0f);
        p.setValueNotifyingHost (c.given);

        const float raw = processor.apvts.getRawParameterValue (c.id)->load();
        ASSERT_TRUE (std::isfinite (p.getValue()));
        // The state's raw atomic must agree with the parameter object's denormalised value.
        EXPECT_EQ (raw, p.convertFrom0to1 (p.getValue()));
        // For NaN in a choice only finiteness and agreement are checked, since which index NaN
        // becomes is not pinned down.
        if (c.stored != anyLegalValue)
        {
            EXPECT_EQ (p.getValue(), expected);
        }
    }

    // Nothing in the saved state but numbers.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto text = state.toString();
    // A quote followed by nan or inf would be an attribute value that starts with a non-finite
    // number.
    for (const char* nonFinite : { "\"nan", "\"-nan", "\"inf", "\"-inf" })
        EXPECT_FALSE (text.contains (nonFinite)) << nonFinite;
}
