/*
 * Tests how the built plug-in's state goes through JUCE's VST3 host and through the headless host
 * tool. A saved state must restore into a new instance with the same parameter values and the same
 * sound, and damaged component states must be logged and refused without stopping the plug-in. The
 * tool's --state-in option must refuse unusable files with a message and without writing a render.
 * componentStateOf and hostStateWithComponent unwrap the plug-in's own bytes from the host state
 * and wrap them back in, so a test can damage the plug-in's part alone. Each action is preceded by
 * newLogLines, so the log then shows only that action's lines.
 */
#include "E2eSupport.h"

#include <cmath>

namespace
{
    // The plug-in's own state block inside a host state of JUCE's VST3 host:
    // base64 in the "IComponent" element, followed by the JUCE wrapper's
    // private data.
    juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& plugin)
    {
        // Asks the hosted instance for its full host state, as a host would when saving a project.
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        EXPECT_NE (xml, nullptr);
        juce::MemoryBlock component;
        // An unreadable host state or a missing "IComponent" child leaves the returned block
        // empty; callers then fail their size check.
        if (xml != nullptr)
        {
            if (auto* element = xml->getChildByName ("IComponent"))
            {
                EXPECT_TRUE (component.fromBase64Encoding (element->getAllSubText()));
            }
        }
        return component;
    }

    // A host state that hands the given bytes to the plug-in as its state.
    juce::MemoryBlock hostStateWithComponent (const juce::MemoryBlock& component)
    {
        // Builds only the "IComponent" child and leaves out the JUCE wrapper's private data, yet
        // the good state at the end of the damage test still restores from this shape.
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }

    // Lays text out as a header int, the text's UTF-8 byte count, the text and a zero byte: the
    // layout getXmlFromBinary reads. This lets a test hand the plug-in hand-written XML as its
    // component state.
    juce::MemoryBlock wrapText (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        // The terminating zero is not included in the byte count written above.
        out.writeByte (0);
        return { out.getData(), out.getDataSize() };
    }

    // The list includes the bypass and keeps getParameters order, so two instances compare index
    // by index.
    std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (auto* p : plugin.getParameters())
            values.push_back (p->getValue());
        return values;
    }

    // Walks a's channels and samples, so b must have at least as many of each.
    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float worst = 0.0f;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return worst;
    }

    // The log lines written since the last call, without time stamps.
    juce::StringArray newLogLines()
    {
        // Deleting the log after reading it means the next call returns only lines written after
        // this one.
        const auto lines = diagnosticsLogMessages();
        diagnosticsLogFile().deleteFile();
        return lines;
    }

    // Two seconds at 48 kHz, rendered in 512-sample blocks.
    const brevanto::host::RenderOptions kTwoSeconds { 48000.0, 512, 2.0, false };
} // namespace

TEST_P (HostedPlugin, SavedStateRestoresInANewInstanceAndSoundsTheSame)
{
    const auto& e = edition();
    const int last = e.numVoices() - 1;
    // setRaw takes values in the parameter's own units: 4.0 selects algorithm entry 4 and 5.0 is
    // the LFO rate. setAlgorithm selects an entry by its name.
    setRaw (e.soundId (0, "algorithm"), 4.0f);
    setRaw (e.soundId (0, "tone"), 0.2f);
    setAlgorithm (1, "Clap");
    setRaw (e.soundId (last - 1, "volume"), 1.5f);
    setAlgorithm (last, "Ride");
    setRaw (e.lfoId (2, "enable"), 1.0f);
    setRaw (e.lfoId (2, "rate"), 5.0f);
    setRaw (e.lfoId (2, "depth"), 0.6f);
    setRaw (e.outputGainId(), 0.8f);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    // More than 100 bytes rules out an empty or header-only state.
    ASSERT_GT (state.getSize(), 100u);

    const auto notes = brevanto::host::demoPattern (kTwoSeconds.seconds);
    const auto original = brevanto::host::render (*plugin, notes, kTwoSeconds);

    auto restored = loadBuiltPlugin (e);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    // The values must match exactly, not within a tolerance.
    EXPECT_EQ (parameterValues (*restored), parameterValues (*plugin));

    const auto copy = brevanto::host::render (*restored, notes, kTwoSeconds);
    ASSERT_EQ (copy.getNumSamples(), original.getNumSamples());
    EXPECT_GT (peak (original, 0), 0.01f);
    EXPECT_TRUE (allFinite (copy));
    // The bound of 1e-6 allows only float rounding between two renders of the same notes.
    EXPECT_LE (maxDifference (original, copy), 1.0e-6f);

    // A default instance sounds different, so the comparison above means something.
    auto fresh = loadBuiltPlugin (e);
    ASSERT_NE (fresh, nullptr);
    // A default instance must differ by more than 0.01, which shows the chosen settings change the
    // sound.
    EXPECT_GT (maxDifference (original, brevanto::host::render (*fresh, notes, kTwoSeconds)), 0.01f);
}

TEST_P (HostedPlugin, DamagedStatesLeaveThePluginRunning)
{
    const auto& e = edition();
    setRaw (e.soundId (0, "tone"), 0.3f);
    // 14.0 selects algorithm entry 14 on the last voice, so `before` differs from the defaults in
    // a choice parameter as well.
    setRaw (e.soundId (e.numVoices() - 1, "algorithm"), 14.0f);
    const auto before = parameterValues (*plugin);
    const auto component = componentStateOf (*plugin);
    ASSERT_GT (component.getSize(), 100u);

    // The same byte pattern on every run, so a failure repeats.
    juce::MemoryBlock garbage (5000);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = static_cast<char> ((i * 7919u + 13u) & 0xff);

    // 2000 open `<n>` elements that are never closed.
    juce::String deep;
    for (int i = 0; i < 2000; ++i)
        deep << "<n>";

    struct Case
    {
        const char* name;
        juce::MemoryBlock component;
        const char* outcome;
    };
    const juce::String root (e.stateType), other (e.wrongStateType);
    // "wrapper only" keeps the first 8 bytes of the real state, so the header and length with no
    // text; "truncated" keeps one third. Only the out-of-range values case gets as far as "state
    // restore end".
    const std::vector<Case> cases {
        { "garbage", garbage, "state restore skipped category=bad_xml" },
        { "truncated", juce::MemoryBlock (component.getData(), component.getSize() / 3), "state restore skipped category=bad_xml" },
        { "wrapper only", juce::MemoryBlock (component.getData(), 8), "state restore skipped category=bad_xml" },
        { "the other edition's root", wrapText ("<" + other + "/>"), "state restore skipped category=wrong_tag" },
        { "deeply nested", wrapText ("<" + root + ">" + deep), "state restore skipped category=bad_xml" },
        { "oversized", wrapText ("<" + root + ">" + juce::String::repeatedString ("<a/>", 600000) + "</" + root + ">"),
          "state restore skipped category=bad_xml" },
        { "values out of range", wrapText ("<" + root + "><PARAM id=\"" + e.soundId (0, "volume") + "\" value=\"1e30\"/>"
                                           "<PARAM id=\"" + e.soundId (0, "algorithm") + "\" value=\"-7\"/><PARAM id=\""
                                           + e.soundId (0, "tone") + "\" value=\"nan\"/></" + root + ">"),
          "state restore end" },
    };

    const auto notes = brevanto::host::demoPattern (0.5);
    const brevanto::host::RenderOptions halfSecond { 48000.0, 512, 0.5, false };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto hostState = hostStateWithComponent (c.component);
        // Clears the log so the lines read below belong to this restore only.
        newLogLines();
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());

        const auto lines = newLogLines();
        // The start line gives the byte count of the component part the plug-in received.
        EXPECT_TRUE (lines.contains ("state restore start bytes=" + juce::String ((int) c.component.getSize()))) << lines.joinIntoString ("\n");
        EXPECT_TRUE (lines.contains (c.outcome)) << lines.joinIntoString ("\n");
        // Refused states must leave every parameter as it was. The out-of-range case is applied,
        // so its values are not compared.
        if (juce::String (c.outcome) != "state restore end")
        {
            EXPECT_EQ (parameterValues (*plugin), before);
        }

        // With no notes the output must be exactly zero, even after a refused or odd state.
        const auto quiet = brevanto::host::render (*plugin, {}, halfSecond);
        EXPECT_TRUE (allFinite (quiet));
        EXPECT_EQ (peak (quiet, 0), 0.0f) << "no notes, no sound";

        const auto played = brevanto::host::render (*plugin, notes, halfSecond);
        EXPECT_TRUE (allFinite (played));
        EXPECT_GT (peak (played, 0), 0.0f);
        // After any of these states the notes must still sound, with a peak between 0 and 4.
        EXPECT_LE (peak (played, 0), 4.0f);
    }

    // And it still takes a good state afterwards.
    const auto good = hostStateWithComponent (component);
    // The good component restores `before` even after the out-of-range case changed the
    // parameters.
    plugin->setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_EQ (parameterValues (*plugin), before);
}

//==============================================================================
// The headless host's --state-in: a state it cannot read or that the plug-in
// would not take stops the run with a message instead of rendering the
// default sound.
namespace
{
    // `exitCode` stays -1 when the tool could not be started.
    struct ToolRun
    {
        int exitCode = -1;
        juce::String output;
    };

    // All output is read before the wait, and a run longer than 120 s counts as a failure.
    ToolRun runHostTool (const juce::StringArray& args)
    {
        juce::StringArray command { BREVANTO_HOST_TOOL_PATH };
        command.addArray (args);
        juce::ChildProcess process;
        ToolRun result;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            ADD_FAILURE() << "cannot start " << BREVANTO_HOST_TOOL_PATH;
            return result;
        }
        result.output = process.readAllProcessOutput();
        EXPECT_TRUE (process.waitForProcessToFinish (120000));
        result.exitCode = (int) process.getExitCode();
        return result;
    }

    // On a read failure the failure is recorded and an empty buffer is returned.
    juce::AudioBuffer<float> readRender (const juce::File& file)
    {
        juce::AudioBuffer<float> audio;
        double rate = 0.0;
        juce::String error;
        EXPECT_TRUE (brevanto::host::readWav (file, audio, rate, error)) << error;
        return audio;
    }
} // namespace

TEST_P (EveryEdition, HostToolRefusesUnusableStatesWithAMessage)
{
    const auto& e = edition();
    // A new, uniquely named folder, so files from earlier runs cannot affect the cases.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("state-in", "");
    ASSERT_TRUE (folder.createDirectory());
    const auto bundle = e.bundle().getFullPathName();

    // A state the tool saved itself, with one setting away from its default.
    const auto saved = folder.getChildFile ("saved.state");
    const auto withSetting = folder.getChildFile ("with-setting.wav");
    // Renders with output gain at normalised 0.3 and saves the state, so the state carries a
    // setting a default render lacks.
    const auto run = runHostTool ({ "render", bundle, "--seconds", "0.5", "--set-normalised", juce::String (e.outputGainId()) + "=0.3",
                                    "--out", withSetting.getFullPathName(), "--state-out", saved.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    juce::MemoryBlock hostState;
    ASSERT_TRUE (saved.loadFileAsData (hostState));

    auto plugin = loadBuiltPlugin (e);
    ASSERT_NE (plugin, nullptr);
    // Loading the tool's state into an instance here yields the plug-in's own component bytes for
    // the damaged cases.
    plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
    const auto component = componentStateOf (*plugin);
    ASSERT_GT (component.getSize(), 100u);

    auto write = [&] (const char* name, const juce::MemoryBlock& bytes) {
        const auto file = folder.getChildFile (name);
        // (Replacing with no data would delete the file.)
        EXPECT_TRUE (bytes.isEmpty() ? file.create().wasOk() : file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file.getFullPathName();
    };

    juce::MemoryBlock halfComponent (component.getData(), component.getSize() / 2);
    juce::MemoryBlock noComponent;
    // A host state with no "IComponent" child at all.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("VST3PluginState"), noComponent);
    juce::Random random (99);
    juce::MemoryBlock noise (4096);
    // Seed 99 fixes the noise bytes between runs.
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    struct Case
    {
        const char* what;
        juce::String path;
        const char* message;
    };
    // The message must name both the rejected state type and this plug-in's type.
    const juce::String otherEdition = "is rejected: it is a state of \"" + e.wrongStateType + "\", not of this plug-in (\""
                                      + e.stateType + "\")";
    const Case cases[] = {
        { "missing file", folder.getChildFile ("missing.state").getFullPathName(), "cannot read the state file" },
        { "a folder", folder.getFullPathName(), "cannot read the state file" },
        { "empty file", write ("empty.state", {}), "is rejected: it is not a plug-in state saved with --state-out" },
        { "random bytes", write ("noise.state", noise), "is rejected: it is not a plug-in state saved with --state-out" },
        { "the plug-in's own state without the host's wrapping", write ("bare.state", component),
          "is rejected: it is not a plug-in state saved with --state-out" },
        { "a host state without the plug-in's part", write ("empty-host.state", noComponent),
          "is rejected: it holds no plug-in component state" },
        { "the plug-in's part cut in half", write ("half.state", hostStateWithComponent (halfComponent)),
          "is rejected: its plug-in component state is damaged" },
        { "a state of the other edition", write ("other.state", hostStateWithComponent (wrapText ("<" + e.wrongStateType + "/>"))),
          otherEdition.toRawUTF8() },
    };

    // Each unusable state must end with a nonzero exit, the expected message, the file's path in
    // the output and no render.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case writes to the same path; since none may create the file, it never has to be
        // removed.
        const auto out = folder.getChildFile ("rejected.wav");
        const auto r = runHostTool ({ "render", bundle, "--seconds", "0.5", "--state-in", c.path, "--out", out.getFullPathName() });
        EXPECT_NE (r.exitCode, 0);
        EXPECT_TRUE (r.output.contains (c.message)) << r.output;
        EXPECT_TRUE (r.output.contains (c.path)) << r.output;
        EXPECT_FALSE (out.exists()) << "rendered although the state was not used";
    }

    // The saved state itself is taken, also with its root element in other letter case.
    auto lowerCase = wrapText (juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize())
                                   ->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                   .replace (e.stateType, juce::String (e.stateType).toLowerCase()));
    // Both the tool's own saved file and a rebuilt state whose root element is lower-cased must
    // render within 1e-6 of the render that carried the setting.
    for (const auto& path : { saved.getFullPathName(), write ("lower-case.state", hostStateWithComponent (lowerCase)) })
    {
        SCOPED_TRACE (path);
        const auto restored = folder.getChildFile ("restored.wav");
        const auto r = runHostTool ({ "render", bundle, "--seconds", "0.5", "--state-in", path, "--out", restored.getFullPathName() });
        ASSERT_EQ (r.exitCode, 0) << r.output;
        EXPECT_LE (maxDifference (readRender (restored), readRender (withSetting)), 1.0e-6f);
        // Deleted so the next path's check reads a file it rendered itself.
        restored.deleteFile();
    }

    const auto plain = folder.getChildFile ("default.wav");
    ASSERT_EQ (runHostTool ({ "render", bundle, "--seconds", "0.5", "--out", plain.getFullPathName() }).exitCode, 0);
    // The default render must differ by more than 0.01, so the restore checks above show that the
    // setting came back.
    EXPECT_GT (maxDifference (readRender (plain), readRender (withSetting)), 0.01f) << "the setting makes no difference";

    // Reached only when no ASSERT above stopped the test early.
    folder.deleteRecursively();
}
