#pragma once

// Shared fixture of the end-to-end tests: loads the built VST3 bundle through
// JUCE's VST3 hosting.

#include "BrevantoHostSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

inline juce::File builtBundle()
{
    return juce::File (BREVANTO_X2_BUNDLE_PATH);
}

inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double rate = 48000.0, int block = 512,
                                                                   juce::PluginDescription* description = nullptr)
{
    juce::String error;
    auto p = brevanto::host::loadPlugin (builtBundle(), rate, block, error, description);
    EXPECT_NE (p, nullptr) << error;
    return p;
}

struct HostedPlugin : ::testing::Test
{
    void SetUp() override
    {
        plugin = loadBuiltPlugin (48000.0, 512, &description);
        ASSERT_NE (plugin, nullptr);
    }

    void TearDown() override { plugin.reset(); }

    juce::AudioProcessorParameter& param (const char* id)
    {
        auto* p = brevanto::host::findParameter (*plugin, id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Sets a parameter from a plain (unnormalised) value through its text.
    void setRaw (const char* id, float value)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.getValueForText (juce::String (value)));
    }

    void setNormalised (const char* id, float value) { param (id).setValueNotifyingHost (value); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::PluginDescription description;
};

inline bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

inline float peak (const juce::AudioBuffer<float>& b, int channel, int start = 0, int length = -1)
{
    if (length < 0)
        length = b.getNumSamples() - start;
    return b.getMagnitude (channel, start, length);
}
