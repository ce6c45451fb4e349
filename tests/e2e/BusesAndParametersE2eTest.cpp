// What a VST3 host sees of the plug-in: buses, layouts and parameters.

#include "E2eSupport.h"

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    Layout stereoMainOnly (juce::AudioPluginInstance& p)
    {
        auto l = p.getBusesLayout();
        for (int i = 0; i < l.outputBuses.size(); ++i)
            l.outputBuses.getReference (i) = i == 0 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
        return l;
    }
} // namespace

TEST_F (HostedPlugin, SevenOutputBusesWithNamesAndDefaults)
{
    const char* names[] = { "Main", "M1 Voice 1", "M1 Voice 2", "M1 Voice 3", "M2 Voice 1", "M2 Voice 2", "M2 Voice 3" };
    ASSERT_EQ (plugin->getBusCount (false), 7);
    EXPECT_EQ (plugin->getBusCount (true), 0);
    for (int i = 0; i < 7; ++i)
    {
        auto* bus = plugin->getBus (false, i);
        ASSERT_NE (bus, nullptr);
        EXPECT_EQ (bus->getName(), names[i]);
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo()) << names[i];
        EXPECT_EQ (bus->isEnabled(), i == 0) << names[i];
    }
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST_F (HostedPlugin, AcceptedAndRefusedLayouts)
{
    struct Case
    {
        const char* what;
        std::function<void (Layout&)> change;
        bool accepted;
    };
    const Case cases[] = {
        { "stereo main only", [] (Layout&) {}, true },
        { "mono main", [] (Layout& l) { l.outputBuses.getReference (0) = juce::AudioChannelSet::mono(); }, true },
        { "all voice outputs stereo", [] (Layout& l) { for (int i = 1; i < 7; ++i) l.outputBuses.getReference (i) = juce::AudioChannelSet::stereo(); }, true },
        { "one voice output stereo", [] (Layout& l) { l.outputBuses.getReference (4) = juce::AudioChannelSet::stereo(); }, true },
        { "mono M1 Voice 1", [] (Layout& l) { l.outputBuses.getReference (1) = juce::AudioChannelSet::mono(); }, false },
        { "5.1 main", [] (Layout& l) { l.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1(); }, false },
        { "quad voice output", [] (Layout& l) { l.outputBuses.getReference (6) = juce::AudioChannelSet::quadraphonic(); }, false },
    };

    for (const auto& c : cases)
    {
        auto layout = stereoMainOnly (*plugin);
        c.change (layout);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST_F (HostedPlugin, AllBusesCanBeEnabledAndRendered)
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

    ASSERT_TRUE (brevanto::host::configureBuses (*plugin, false));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

namespace
{
    enum class Kind { norm, normFull, volume, algorithm, mute, lfoSwitch, lfoRate, depth, shape, division, destination, function, attack, decay };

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

    struct ModRow
    {
        const char* suffix;
        const char* name;
        Kind kind;
        bool lfo; // LFO ids carry the module prefix; function/envelope ids number six voices
    };
    const ModRow modRows[] = {
        { "lfo_enable", "LFO Enable", Kind::lfoSwitch, true }, { "lfo_rate", "LFO Rate", Kind::lfoRate, true },
        { "lfo_depth", "LFO Depth", Kind::depth, true }, { "lfo_shape", "LFO Shape", Kind::shape, true },
        { "lfo_sync", "LFO Sync", Kind::lfoSwitch, true }, { "lfo_division", "LFO Division", Kind::division, true },
        { "lfo_destination", "LFO Destination", Kind::destination, true }, { "lfo_reset", "LFO Reset", Kind::lfoSwitch, true },
        { "mod_type", "Function", Kind::function, false }, { "env_attack", "Envelope Attack", Kind::attack, false },
        { "env_decay", "Envelope Decay", Kind::decay, false }, { "env_depth", "Envelope Depth", Kind::depth, false },
        { "env_destination", "Envelope Destination", Kind::destination, false },
    };

    struct Expected
    {
        std::string id, name;
        Kind kind;
        int module;
    };

    std::vector<Expected> expectedHostOrder()
    {
        std::vector<Expected> list;
        for (int m = 1; m <= 2; ++m)
        {
            const auto moduleName = "Module " + std::to_string (m) + " ";
            for (const auto& r : voiceRows)
                list.push_back ({ "m" + std::to_string (m) + "_" + r.suffix, moduleName + r.name, r.kind, m });
            for (int v = 1; v <= 3; ++v)
                for (const auto& r : modRows)
                {
                    const auto id = r.lfo ? "m" + std::to_string (m) + "_voice" + std::to_string (v) + "_" + r.suffix
                                          : "voice" + std::to_string (v + 3 * (m - 1)) + "_" + r.suffix;
                    list.push_back ({ id, moduleName + "Voice " + std::to_string (v) + " " + r.name, r.kind, m });
                }
        }
        list.push_back ({ "brevantox2_global_output_gain", "Output Gain", Kind::volume, 0 });
        list.push_back ({ "brevantox2_global_velocity_sensitivity", "Velocity Sensitivity", Kind::norm, 0 });
        list.push_back ({ "brevantox2_global_velocity_sensitivity_enabled", "Velocity Sensitivity On", Kind::lfoSwitch, 0 });
        list.push_back ({ "send_voices_to_main", "Send voices to Main Out", Kind::mute, 0 });
        return list;
    }

    // Default value as the plug-in's own text, and the host's step count.
    std::pair<std::string, int> defaultTextAndSteps (const Expected& e)
    {
        constexpr int continuous = 0x7fffffff;
        if (e.id == "brevantox2_global_velocity_sensitivity")
            return { "0.00", continuous };
        if (e.id == "send_voices_to_main")
            return { "On", 2 };
        switch (e.kind)
        {
            case Kind::norm:        return { "0.5000000", continuous };
            case Kind::normFull:    return { "1.0000000", continuous };
            case Kind::volume:      return { "1.00", continuous };
            case Kind::algorithm:   return { e.module == 1 ? "Classic Expert" : "Toms", 16 };
            case Kind::mute:        return { "Off", 2 };
            case Kind::lfoSwitch:   return { "Off", 2 };
            case Kind::lfoRate:     return { "1.00", continuous };
            case Kind::depth:       return { "0.000", continuous };
            case Kind::shape:       return { "Sine", 6 };
            case Kind::division:    return { "1/4", 6 };
            case Kind::destination: return { "Pitch/Tune", 6 };
            case Kind::function:    return { "LFO", 2 };
            case Kind::attack:      return { "0.0", continuous };
            case Kind::decay:       return { "250.0", continuous };
        }
        return {};
    }
} // namespace

TEST_F (HostedPlugin, ParametersInHostOrderWithIdsNamesDefaultsAndSteps)
{
    const auto expected = expectedHostOrder();
    ASSERT_EQ (expected.size(), 148u);

    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 149) << "148 parameters plus the host's bypass";

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        auto* p = params[(int) i];
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        ASSERT_NE (hosted, nullptr);
        SCOPED_TRACE (e.id);
        EXPECT_EQ (hosted->getParameterID(), brevanto::host::vst3ParameterIdFor (e.id));
        EXPECT_EQ (p->getName (256).toStdString(), e.name);
        EXPECT_TRUE (p->isAutomatable());

        const auto [text, steps] = defaultTextAndSteps (e);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 256).toStdString(), text);
        EXPECT_EQ (p->getCurrentValueAsText().toStdString(), text);
        EXPECT_EQ (p->getNumSteps(), steps);
    }

    EXPECT_EQ (params[148]->getName (256), "Bypass");
}

TEST_F (HostedPlugin, ParameterRangesThroughTextConversion)
{
    struct Case
    {
        const char* id;
        float normalised;
        const char* text;
    };
    const Case cases[] = {
        { "m1_voice1_volume", 0.0f, "0.00" }, { "m1_voice1_volume", 1.0f, "2.00" },
        { "m2_voice1_lfo_rate", 0.0f, "0.01" }, { "m2_voice1_lfo_rate", 1.0f, "40.00" },
        { "m1_voice3_lfo_depth", 0.0f, "-1.000" }, { "m1_voice3_lfo_depth", 1.0f, "1.000" },
        { "voice2_env_attack", 1.0f, "500.0" }, { "voice5_env_decay", 0.0f, "1.0" }, { "voice5_env_decay", 1.0f, "5000.0" },
        { "m1_voice2_algorithm", 0.0f, "Classic 808" }, { "m1_voice2_algorithm", 1.0f, "Cymbal" },
        { "brevantox2_global_output_gain", 1.0f, "2.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (param (c.id).getText (c.normalised, 256), c.text) << c.id << " at " << c.normalised;
}
