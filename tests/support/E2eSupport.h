#pragma once

// Shared fixture of the end-to-end tests: loads the built VST3 bundle through
// JUCE's VST3 hosting.

#include "BrevantoHostSupport.h"
#include "Editions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (const editions::Edition& edition,
                                                                   double rate = 48000.0, int block = 512,
                                                                   juce::PluginDescription* description = nullptr)
{
    juce::String error;
    auto p = brevanto::host::loadPlugin (edition.bundle(), rate, block, error, description);
    EXPECT_NE (p, nullptr) << error;
    return p;
}

// One hosted instance of an edition's bundle.
struct HostedEdition : ::testing::Test
{
    virtual const editions::Edition& edition() const = 0;

    void SetUp() override
    {
        plugin = loadBuiltPlugin (edition(), 48000.0, 512, &description);
        ASSERT_NE (plugin, nullptr);
    }

    void TearDown() override { plugin.reset(); }

    juce::AudioProcessorParameter& param (const std::string& id)
    {
        auto* p = brevanto::host::findParameter (*plugin, id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Sets a parameter from a plain (unnormalised) value through its text.
    void setRaw (const std::string& id, float value)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.getValueForText (juce::String (value)));
    }

    void setNormalised (const std::string& id, float value) { param (id).setValueNotifyingHost (value); }

    // Sets a choice parameter to an index.
    void setChoice (const std::string& id, int index, int numChoices)
    {
        param (id).setValueNotifyingHost ((float) index / (float) (numChoices - 1));
    }

    // Sets a voice's algorithm by its name.
    void setAlgorithm (int voice, const std::string& algorithmName)
    {
        setChoice (edition().soundId (voice, "algorithm"), edition().algorithmIndex (algorithmName), 16);
    }

    // Runs one short preparation so pending parameter changes reach the
    // plug-in and a changed generator has finished its declick before the
    // next render starts.
    void settle()
    {
        plugin->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (std::max (1, plugin->getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        plugin->releaseResources();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::PluginDescription description;
};

// Behaviour every deliverable shares: runs once per built edition
// (INSTANTIATE_FOR_EVERY_EDITION in each file that uses it).
struct HostedPlugin : HostedEdition, ::testing::WithParamInterface<const editions::Edition*>
{
    const editions::Edition& edition() const override { return *GetParam(); }
};

// What only the two-module deliverable has.
struct HostedTwoModule : HostedEdition
{
    const editions::Edition& edition() const override { return editions::twoModule(); }
};

// A fresh instance per render, once per built edition.
struct EveryEdition : ::testing::TestWithParam<const editions::Edition*>
{
    const editions::Edition& edition() const { return *GetParam(); }
};

// Drives a hosted plug-in block by block with notes at chosen samples.
struct BlockRunner
{
    BlockRunner (juce::AudioPluginInstance& p, double rate, int block)
        : plugin (p), sampleRate (rate), blockSize (block)
    {
        plugin.setRateAndBufferSizeDetails (rate, block);
        plugin.prepareToPlay (rate, block);
        numChannels = std::max (plugin.getTotalNumOutputChannels(), 1);
    }

    ~BlockRunner() { plugin.releaseResources(); }

    struct Note
    {
        juce::int64 sample;
        int note;
        int velocity;
        bool on = true;
        int channel = 1;
    };

    // Renders numSamples samples in blocks of the runner's size.
    juce::AudioBuffer<float> run (juce::int64 numSamples, const std::vector<Note>& notes = {})
    {
        juce::AudioBuffer<float> out (numChannels, static_cast<int> (numSamples));
        out.clear();
        juce::AudioBuffer<float> buffer (numChannels, std::max (blockSize, 1));
        juce::MidiBuffer midi;

        for (juce::int64 pos = 0; pos < numSamples; pos += blockSize)
        {
            const int n = static_cast<int> (std::min<juce::int64> (blockSize, numSamples - pos));
            buffer.setSize (numChannels, n, false, false, true);
            midi.clear();
            for (const auto& note : notes)
            {
                const auto at = note.sample - (position + pos);
                if (at >= 0 && at < n)
                    midi.addEvent (note.on ? juce::MidiMessage::noteOn (note.channel, note.note, (juce::uint8) note.velocity)
                                           : juce::MidiMessage::noteOff (note.channel, note.note),
                                   static_cast<int> (at));
            }
            plugin.processBlock (buffer, midi);
            for (int ch = 0; ch < numChannels; ++ch)
                out.copyFrom (ch, static_cast<int> (pos), buffer, ch, 0, n);
        }
        position += numSamples;
        return out;
    }

    juce::AudioPluginInstance& plugin;
    double sampleRate;
    int blockSize;
    int numChannels = 2;
    juce::int64 position = 0;
};

// The channel on which a voice is heard on its own: its voice bus when the
// edition has voice buses (all enabled, stereo), else the main output.
inline int voiceChannel (const editions::Edition& edition, int voice)
{
    return edition.hasVoiceBuses() ? 2 * (voice + 1) : 0;
}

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

// The messages of the diagnostics log that every plug-in instance of this
// process writes to (under the test's fresh HOME), without their time stamps.
inline juce::File diagnosticsLogFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("DelvanneDSP/Brevanto/Diagnostics/startup.log");
}

inline juce::StringArray diagnosticsLogMessages()
{
    juce::StringArray lines, messages;
    lines.addLines (diagnosticsLogFile().loadFileAsString());
    for (const auto& line : lines)
        if (line.isNotEmpty())
            messages.add (line.fromFirstOccurrenceOf (" | ", false, false));
    return messages;
}

// The messages appear in this order (others may lie between them).
inline ::testing::AssertionResult appearInOrder (const juce::StringArray& messages, const juce::StringArray& expected)
{
    int from = 0;
    for (const auto& e : expected)
    {
        const int at = messages.indexOf (e, false, from);
        if (at < 0)
            return ::testing::AssertionFailure() << "missing or out of order: \"" << e << "\" in\n"
                                                 << messages.joinIntoString ("\n");
        from = at + 1;
    }
    return ::testing::AssertionSuccess();
}
