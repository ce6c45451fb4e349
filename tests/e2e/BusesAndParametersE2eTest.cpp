// What a VST3 host sees of the plug-in: buses, layouts and parameters.

#include "E2eSupport.h"

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    // Builds the baseline layout for every layout case: the plug-in's current layout with bus 0
    // set to stereo and every other output bus disabled, whatever earlier tests left behind, so
    // each case differs from the baseline in only the one change it makes.
    Layout stereoMainOnly (juce::AudioPluginInstance& p)
    {
        auto l = p.getBusesLayout();
        for (int i = 0; i < l.outputBuses.size(); ++i)
            l.outputBuses.getReference (i) = i == 0 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
        return l;
    }

    // One row of a layout table: `what` labels a failure, `change` edits a baseline copy, and
    // `accepted` is the answer expected from checkBusesLayoutSupported.
    struct LayoutCase
    {
        const char* what;
        std::function<void (Layout&)> change;
        bool accepted;
    };

    // Each case starts from a fresh baseline, so changes never add up from one row to the next;
    // checkBusesLayoutSupported only answers the question and leaves the plug-in's own layout as
    // it was.
    void expectLayouts (juce::AudioPluginInstance& plugin, const std::vector<LayoutCase>& cases)
    {
        for (const auto& c : cases)
        {
            auto layout = stereoMainOnly (plugin);
            c.change (layout);
            EXPECT_EQ (plugin.checkBusesLayoutSupported (layout), c.accepted) << c.what;
        }
    }
} // namespace

// There must be one output bus for each name the edition lists and no input bus. Each bus defaults
// to stereo, but only bus 0 starts enabled.
TEST_P (HostedPlugin, OutputBusesWithNamesAndDefaults)
{
    const auto& names = edition().outputBuses;
    ASSERT_EQ (plugin->getBusCount (false), (int) names.size());
    EXPECT_EQ (plugin->getBusCount (true), 0);
    for (int i = 0; i < (int) names.size(); ++i)
    {
        auto* bus = plugin->getBus (false, i);
        ASSERT_NE (bus, nullptr);
        EXPECT_EQ (bus->getName(), juce::String (names[(size_t) i]));
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo()) << names[(size_t) i];
        EXPECT_EQ (bus->isEnabled(), i == 0) << names[(size_t) i];
    }
    // Two channels means the enabled stereo main bus alone; the disabled voice buses add nothing.
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
}

TEST_P (HostedPlugin, MainOutputTakesMonoOrStereoOnly)
{
    // Bus 0 accepts only one or two channels, and any input bus is refused because the plug-in has
    // none.
    expectLayouts (*plugin, {
        { "stereo main", [] (Layout&) {}, true },
        { "mono main", [] (Layout& l) { l.outputBuses.getReference (0) = juce::AudioChannelSet::mono(); }, true },
        { "5.1 main", [] (Layout& l) { l.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1(); }, false },
        { "quad main", [] (Layout& l) { l.outputBuses.getReference (0) = juce::AudioChannelSet::quadraphonic(); }, false },
        { "a stereo input", [] (Layout& l) { l.inputBuses.add (juce::AudioChannelSet::stereo()); }, false },
    });
}

// Output buses 1 to 6 are the voice outputs here, with bus 1 labelled "M1 Voice 1" in the cases.
// Each voice bus may be stereo or disabled independently of the others, but mono and quad are
// refused even though the main bus takes mono.
TEST_F (HostedTwoModule, VoiceOutputsTakeStereoOrNothing)
{
    expectLayouts (*plugin, {
        { "all voice outputs stereo", [] (Layout& l) { for (int i = 1; i < 7; ++i) l.outputBuses.getReference (i) = juce::AudioChannelSet::stereo(); }, true },
        { "one voice output stereo", [] (Layout& l) { l.outputBuses.getReference (4) = juce::AudioChannelSet::stereo(); }, true },
        { "mono M1 Voice 1", [] (Layout& l) { l.outputBuses.getReference (1) = juce::AudioChannelSet::mono(); }, false },
        { "quad voice output", [] (Layout& l) { l.outputBuses.getReference (6) = juce::AudioChannelSet::quadraphonic(); }, false },
    });
}

// 14 channels is seven stereo buses: the main bus and six voice buses. Channel 2 is the left
// channel of bus 1, so the peak check shows that the single note reaches a voice output as well as
// the main output. 4800 samples at 48 kHz is 0.1 s, rendered in 256-sample blocks.
TEST_F (HostedTwoModule, AllBusesCanBeEnabledAndRendered)
{
    ASSERT_TRUE (brevanto::host::configureBuses (*plugin, true));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 14);
    {
        BlockRunner runner (*plugin, 48000.0, 256);
        const auto out = runner.run (4800, { { 0, 36, 127 } });
        EXPECT_GT (peak (out, 0), 0.0f);
        EXPECT_GT (peak (out, 2), 0.0f);
        EXPECT_TRUE (allFinite (out));
    }

    // Switching the extra buses off again brings the channel count back to the stereo main bus
    // alone.
    ASSERT_TRUE (brevanto::host::configureBuses (*plugin, false));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

namespace
{
    // Groups parameters that share a default text and a step count; defaultTextAndSteps maps each
    // kind to both values.
    enum class Kind
    {
        norm, normFull, volume, algorithm, mute, lfoSwitch, lfoRate, depth, shape, division, destination, function,
        attack, decay, outputGain, velocityAmount, switchOn
    };

    struct Row
    {
        const char* suffix; // identifier without the module prefix
        const char* name;   // display name without the module name
        Kind kind;
    };

    // One module block in host order.
    const Row voiceRows[] = {
        { "voice1_frequency", "Voice 1 Frequency", Kind::norm }, { "voice1_punch", "Voice 1 Punch", Kind::norm },
        { "voice1_tone", "Voice 1 Tone", Kind::norm }, { "voice1_decay", "Voice 1 Decay", Kind::norm },
        { "voice1_volume", "Voice 1 Volume", Kind::volume }, { "voice1_algorithm", "Voice 1 Algorithm", Kind::algorithm },
        { "voice2_frequency", "Voice 2 Frequency", Kind::norm }, { "voice2_tone", "Voice 2 Tone", Kind::norm },
        { "voice2_snappy", "Voice 2 Snappy", Kind::norm }, { "voice2_decay", "Voice 2 Decay", Kind::norm },
        { "voice2_volume", "Voice 2 Volume", Kind::volume }, { "voice2_algorithm", "Voice 2 Algorithm", Kind::algorithm },
        { "voice3_frequency", "Voice 3 Frequency", Kind::normFull }, { "voice3_tone", "Voice 3 Tone", Kind::normFull },
        { "voice3_snappy", "Voice 3 Snappy", Kind::normFull }, { "voice3_decay", "Voice 3 Decay", Kind::normFull },
        { "voice3_volume", "Voice 3 Volume", Kind::volume }, { "voice3_algorithm", "Voice 3 Algorithm", Kind::algorithm },
        { "voice1_analog_attack", "Voice 1 Analog Attack", Kind::norm }, { "voice1_analog_drive", "Voice 1 Analog Drive", Kind::norm },
        { "voice2_analog_modes", "Voice 2 Analog Modes", Kind::norm }, { "voice2_analog_snap", "Voice 2 Analog Snap", Kind::norm },
        { "voice3_analog_spread", "Voice 3 Analog Spread", Kind::norm }, { "voice3_analog_drive", "Voice 3 Analog Drive", Kind::norm },
        { "voice1_digitalplus_click", "Voice 1 Digital+ Click", Kind::norm },
        { "voice1_digitalplus_feedback", "Voice 1 Digital+ Feedback", Kind::norm },
        { "voice2_digitalplus_snap", "Voice 2 Digital+ Snap", Kind::norm },
        { "voice2_digitalplus_resonance", "Voice 2 Digital+ Resonance", Kind::norm },
        { "voice3_digitalplus_spread", "Voice 3 Digital+ Spread", Kind::norm },
        { "voice3_digitalplus_grit", "Voice 3 Digital+ Grit", Kind::norm },
        { "voice1_mute", "Voice 1 Mute", Kind::mute }, { "voice2_mute", "Voice 2 Mute", Kind::mute },
        { "voice3_mute", "Voice 3 Mute", Kind::mute },
    };

    // A modulation row, repeated once for each voice of a module.
    struct ModRow
    {
        const char* suffix;
        const char* name;
        Kind kind;
        bool lfo; // LFO ids carry the module's LFO prefix; function/envelope ids number the voices
    };
    // Thirteen rows per voice: eight LFO rows first, then the function selector and the four
    // envelope rows.
    const ModRow modRows[] = {
        { "lfo_enable", "LFO Enable", Kind::lfoSwitch, true }, { "lfo_rate", "LFO Rate", Kind::lfoRate, true },
        { "lfo_depth", "LFO Depth", Kind::depth, true }, { "lfo_shape", "LFO Shape", Kind::shape, true },
        { "lfo_sync", "LFO Sync", Kind::lfoSwitch, true }, { "lfo_division", "LFO Division", Kind::division, true },
        { "lfo_destination", "LFO Destination", Kind::destination, true }, { "lfo_reset", "LFO Reset", Kind::lfoSwitch, true },
        { "mod_type", "Function", Kind::function, false }, { "env_attack", "Envelope Attack", Kind::attack, false },
        { "env_decay", "Envelope Decay", Kind::decay, false }, { "env_depth", "Envelope Depth", Kind::depth, false },
        { "env_destination", "Envelope Destination", Kind::destination, false },
    };

    // `module` is 1 or 2 for a module's parameters and 0 for globals; defaultTextAndSteps uses it
    // to pick that module's default algorithm.
    struct Expected
    {
        std::string id, name;
        Kind kind;
        int module;
    };

    // Two modules in turn, each its voice rows then its modulation rows, then
    // the globals; display names carry the module's name.
    std::vector<Expected> twoModuleHostOrder()
    {
        // The list holds 2 × (33 voice rows + 3 voices × 13 modulation rows) + 4 globals = 148
        // entries.
        std::vector<Expected> list;
        for (int m = 1; m <= 2; ++m)
        {
            const auto moduleName = "Module " + std::to_string (m) + " ";
            for (const auto& r : voiceRows)
                list.push_back ({ "m" + std::to_string (m) + "_" + r.suffix, moduleName + r.name, r.kind, m });
            for (int v = 1; v <= 3; ++v)
                for (const auto& r : modRows)
                {
                    // LFO ids carry the module and the voice within the module, while function and
                    // envelope ids number voices across both modules. For m = 2 and v = 1,
                    // "lfo_rate" gives "m2_voice1_lfo_rate" and "env_attack" gives
                    // "voice4_env_attack", since 1 + 3 × 1 = 4.
                    const auto id = r.lfo ? "m" + std::to_string (m) + "_voice" + std::to_string (v) + "_" + r.suffix
                                          : "voice" + std::to_string (v + 3 * (m - 1)) + "_" + r.suffix;
                    list.push_back ({ id, moduleName + "Voice " + std::to_string (v) + " " + r.name, r.kind, m });
                }
        }
        // The two-module globals use their own id prefix; the last one's id has no prefix at all.
        list.push_back ({ "brevantox2_global_output_gain", "Output Gain", Kind::outputGain, 0 });
        list.push_back ({ "brevantox2_global_velocity_sensitivity", "Velocity Sensitivity", Kind::velocityAmount, 0 });
        list.push_back ({ "brevantox2_global_velocity_sensitivity_enabled", "Velocity Sensitivity On", Kind::lfoSwitch, 0 });
        list.push_back ({ "send_voices_to_main", "Send voices to Main Out", Kind::switchOn, 0 });
        return list;
    }

    // One module: the voices' main rows, the output gain and velocity amount,
    // the analog and digital-plus rows, the velocity switch, the mutes, then
    // every voice's modulation; no module name in the display names.
    std::vector<Expected> singleModuleHostOrder()
    {
        std::vector<Expected> list;
        // Adds voiceRows[index] with the single-module "brevanto_" prefix and the display name
        // unchanged.
        const auto voiceRow = [&] (int index) {
            const auto& r = voiceRows[index];
            list.push_back ({ std::string ("brevanto_") + r.suffix, r.name, r.kind, 1 });
        };
        // Rows 0 to 17 are each voice's frequency-to-algorithm block for the three voices.
        for (int i = 0; i < 18; ++i)
            voiceRow (i);
        list.push_back ({ "brevanto_global_output_gain", "Output Gain", Kind::outputGain, 0 });
        list.push_back ({ "brevanto_global_velocity_sensitivity", "Velocity Sensitivity", Kind::velocityAmount, 0 });
        // Rows 18 to 29 are the analog and digital-plus rows, placed between the two global pairs.
        for (int i = 18; i < 30; ++i)
            voiceRow (i);
        list.push_back ({ "brevanto_global_velocity_sensitivity_enabled", "Velocity Sensitivity On", Kind::lfoSwitch, 0 });
        // Rows 30 to 32 are the three mutes. The total comes to 33 + 3 globals + 39 modulation
        // rows = 75.
        for (int i = 30; i < 33; ++i)
            voiceRow (i);
        // Here modulation ids have neither a module nor a "brevanto_" prefix; for example, v = 2
        // and "lfo_rate" give "voice2_lfo_rate".
        for (int v = 1; v <= 3; ++v)
            for (const auto& r : modRows)
                list.push_back ({ "voice" + std::to_string (v) + "_" + r.suffix, "Voice " + std::to_string (v) + " " + r.name, r.kind, 1 });
        return list;
    }

    // Any module count other than 2 is treated as the single-module layout.
    std::vector<Expected> expectedHostOrder (const editions::Edition& edition)
    {
        return edition.numModules == 2 ? twoModuleHostOrder() : singleModuleHostOrder();
    }

    // Default value as the plug-in's own text, and the host's step count.
    std::pair<std::string, int> defaultTextAndSteps (const editions::Edition& edition, const Expected& e)
    {
        // The largest int, expected as the step count of every continuous parameter.
        constexpr int continuous = 0x7fffffff;
        switch (e.kind)
        {
            case Kind::norm:           return { "0.5000000", continuous };
            case Kind::normFull:       return { "1.0000000", continuous };
            case Kind::volume:         return { "1.00", continuous };
            case Kind::outputGain:     return { "1.00", continuous };
            case Kind::velocityAmount: return { "0.00", continuous };
            case Kind::algorithm:
                // Every algorithm row of a module expects the default of that module's first
                // voice, at index (module − 1) × 3, so index 3 for module 2. There are 16 choices.
                return { edition.algorithmNames[(size_t) edition.defaultAlgorithms[(size_t) (e.module - 1) * 3]], 16 };
            case Kind::mute:           return { "Off", 2 };
            case Kind::lfoSwitch:      return { "Off", 2 };
            case Kind::switchOn:       return { "On", 2 };
            // Only the rate text differs between the editions: two decimals with two modules,
            // three with one.
            case Kind::lfoRate:        return { edition.numModules == 2 ? "1.00" : "1.000", continuous };
            case Kind::depth:          return { "0.000", continuous };
            case Kind::shape:          return { "Sine", 6 };
            case Kind::division:       return { "1/4", 6 };
            case Kind::destination:    return { "Pitch/Tune", 6 };
            case Kind::function:       return { "LFO", 2 };
            case Kind::attack:         return { "0.0", continuous };
            case Kind::decay:          return { "250.0", continuous };
        }
        // Reached only for a Kind value outside the enumerators.
        return {};
    }
} // namespace

TEST_P (HostedPlugin, ParametersInHostOrderWithIdsNamesDefaultsAndSteps)
{
    // Checks the built table against the edition's count first, so a wrong table fails here and
    // not as a long run of row mismatches.
    const auto expected = expectedHostOrder (edition());
    ASSERT_EQ ((int) expected.size(), edition().numParameters);

    const auto& params = plugin->getParameters();
    // The host appends its bypass after the plug-in's parameters, so host index i matches
    // expected[i].
    ASSERT_EQ (params.size(), edition().numParameters + 1) << "the parameters plus the host's bypass";

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        auto* p = params[(int) i];
        // Only the hosted parameter type exposes the VST3 id, so a failed cast stops this row.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        ASSERT_NE (hosted, nullptr);
        SCOPED_TRACE (e.id);
        // Host ids are derived from the string ids by vst3ParameterIdFor and are not the strings
        // themselves.
        EXPECT_EQ (hosted->getParameterID(), brevanto::host::vst3ParameterIdFor (e.id));
        EXPECT_EQ (p->getName (256).toStdString(), e.name);
        EXPECT_TRUE (p->isAutomatable());

        const auto [text, steps] = defaultTextAndSteps (edition(), e);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 256).toStdString(), text);
        // In a fresh instance the current value must already equal the default, so both give the
        // same text.
        EXPECT_EQ (p->getCurrentValueAsText().toStdString(), text);
        EXPECT_EQ (p->getNumSteps(), steps);
    }

    // The bypass sits at index numParameters, just after the last expected row.
    EXPECT_EQ (params[edition().numParameters]->getName (256), "Bypass");
}

// Checks the ends of each range by turning normalised values into the plug-in's display text.
TEST_P (HostedPlugin, ParameterRangesThroughTextConversion)
{
    struct Case
    {
        std::string id;
        float normalised;
        const char* text;
    };
    const auto& e = edition();
    const bool two = e.numModules == 2;
    // Index of the last voice, used for the parameters that should be the same across voices.
    const int last = e.numVoices() - 1;
    // The algorithm choice has 16 entries, so k/15 selects entry k: 9/15 selects entry 9 and 12/15
    // selects entry 12, and the editions order their algorithm names differently. Depth runs from
    // -1 to 1, envelope decay from 1 to 5000 and volume from 0 to 2.
    const std::vector<Case> cases {
        { e.soundId (0, "volume"), 0.0f, "0.00" }, { e.soundId (0, "volume"), 1.0f, "2.00" },
        { e.lfoId (last, "rate"), 0.0f, two ? "0.01" : "0.050" }, { e.lfoId (last, "rate"), 1.0f, two ? "40.00" : "20.000" },
        { e.lfoId (2, "depth"), 0.0f, "-1.000" }, { e.lfoId (2, "depth"), 1.0f, "1.000" },
        { e.functionId (1, "env_attack"), 1.0f, "500.0" }, { e.functionId (last, "env_decay"), 0.0f, "1.0" },
        { e.functionId (last, "env_decay"), 1.0f, "5000.0" },
        { e.soundId (1, "algorithm"), 0.0f, "Classic 808" }, { e.soundId (1, "algorithm"), 1.0f, "Cymbal" },
        { e.soundId (1, "algorithm"), 9.0f / 15.0f, two ? "Wood Conga/Tom" : "Clap" },
        { e.soundId (1, "algorithm"), 12.0f / 15.0f, two ? "Clap" : "Wood Clave" },
        { e.outputGainId(), 1.0f, "2.00" }, { e.globalId ("velocity_sensitivity"), 1.0f, "1.00" },
    };
    // The text is taken for an arbitrary normalised value; the parameter's stored value does not
    // change.
    for (const auto& c : cases)
        EXPECT_EQ (param (c.id).getText (c.normalised, 256), c.text) << c.id << " at " << c.normalised;
}
