#pragma once

// Helpers shared by the preset, host state and log tests.

#include "BrevantoAudioProcessor.h"
#include "BrevantoDiagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace presettest
{

inline juce::RangedAudioParameter& parameter (BrevantoAudioProcessor& p, const juce::String& id)
{
    auto* param = p.apvts.getParameter (id);
    if (param == nullptr)
        ADD_FAILURE() << "no parameter " << id;
    return *param;
}

inline float raw (BrevantoAudioProcessor& p, const juce::String& id)
{
    auto* v = p.apvts.getRawParameterValue (id);
    if (v == nullptr)
    {
        ADD_FAILURE() << "no parameter " << id;
        return std::nanf ("");
    }
    return v->load();
}

// The value a parameter holds after being given x: snapped to its step and
// limited to its range, as the parameter itself stores it.
inline float stored (const juce::RangedAudioParameter& param, float x)
{
    return param.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, param.convertTo0to1 (x)));
}

inline float defaultOf (const juce::RangedAudioParameter& param)
{
    return param.convertFrom0to1 (param.getDefaultValue());
}

inline juce::String idOf (juce::AudioProcessorParameter* p)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        return withId->paramID;
    return {};
}

// Raw value of every parameter, by identifier.
inline std::map<juce::String, float> snapshot (BrevantoAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* param : p.getParameters())
        values[idOf (param)] = raw (p, idOf (param));
    return values;
}

// Sets every parameter to a value away from its default, different per
// parameter, so that a round trip that drops or swaps anything shows.
inline void setDistinctValues (BrevantoAudioProcessor& p)
{
    int i = 0;
    for (auto* param : p.getParameters())
    {
        const auto steps = param->getNumSteps();
        float n = std::fmod (0.137f * static_cast<float> (i + 1) + 0.05f, 1.0f);
        if (steps == 2)
            n = param->getDefaultValue() < 0.5f ? 1.0f : 0.0f;
        param->setValueNotifyingHost (n);
        ++i;
    }
}

// The host state wrapper around XML text (magic, length, text, zero byte).
inline juce::MemoryBlock wrapState (const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (0);
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    juce::MemoryBlock block (out.getData(), out.getDataSize());
    const auto length = static_cast<juce::uint32> (block.getSize() - 9);
    block.copyFrom (&length, 4, 4);
    return block;
}

inline juce::String stateXmlText (BrevantoAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    if (block.getSize() < 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, static_cast<int> (block.getSize()) - 9);
}

// The diagnostics log as lines without their time stamps.
inline std::vector<juce::String> logMessages()
{
    juce::StringArray lines;
    lines.addLines (brevanto::diagnostics::getLogFile().loadFileAsString());
    std::vector<juce::String> messages;
    for (const auto& line : lines)
        if (line.isNotEmpty())
            messages.push_back (line.fromFirstOccurrenceOf (" | ", false, false));
    return messages;
}

inline void clearLog()
{
    brevanto::diagnostics::getLogFile().deleteFile();
}

//==============================================================================
// Tests that need processes of their own run this program again with a test
// filter that picks a child test, which finds its orders in the environment.

// Starts the child with these variables ("NAME=value") set in its
// environment; its standard output goes nowhere. -1 when it did not start.
inline pid_t spawnSelf (const std::string& childTest, const std::vector<std::string>& variables)
{
    const auto exe = juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName().toStdString();

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        const auto replaced = [&entry] (const std::string& v) { return entry.compare (0, v.find ('=') + 1, v, 0, v.find ('=') + 1) == 0; };
        if (std::none_of (variables.begin(), variables.end(), replaced))
            env.push_back (entry);
    }
    env.insert (env.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    std::string filter = "--gtest_filter=" + childTest;
    char* argv[] = { const_cast<char*> (exe.c_str()), filter.data(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const int spawned = posix_spawn (&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy (&actions);
    EXPECT_EQ (spawned, 0);
    return spawned == 0 ? pid : -1;
}

// Waits for the child; true when it ran its test and passed.
inline bool childPassed (pid_t pid)
{
    int status = 0;
    if (pid <= 0 || waitpid (pid, &status, 0) != pid)
        return false;
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "child status " << status;
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

// The test main gives every process a home of its own; a child that is to
// work on its parent's files (log, presets) takes the parent's home.
constexpr const char* kParentHomeVariable = "BREVANTO_PARENT_HOME";

inline std::string parentHomeAssignment()
{
    return std::string (kParentHomeVariable) + "=" + std::getenv ("HOME");
}

// False when this process is not such a child.
inline bool useParentHome()
{
    const char* home = std::getenv (kParentHomeVariable);
    if (home == nullptr)
        return false;
    setenv ("HOME", home, 1);
    return true;
}

} // namespace presettest
