// brevanto-host: a headless VST3 host for rendering and inspecting the plug-in.

#include "BrevantoHostSupport.h"

#include <cstdlib>
#include <iostream>
#include <unistd.h>
#include <vector>

namespace
{
    // Also returned for a bare invocation, where run exits with status 2.
    void printUsage()
    {
        std::cout <<
            "usage: brevanto-host info <bundle.vst3>\n"
            "       brevanto-host render <bundle.vst3> --out <file.wav> [options]\n"
            "       brevanto-host editor <bundle.vst3> [--seconds <s>]\n"
            "options for render:\n"
            "  --rate <Hz>               sample rate (default 48000)\n"
            "  --block <samples>         block size (default 512)\n"
            "  --seconds <s>             length (default 4)\n"
            "  --demo                    play the built-in pattern (default when no notes are given)\n"
            "  --bpm <bpm>               tempo of the built-in pattern (default 120)\n"
            "  --midi <file.mid>         play a Standard MIDI File\n"
            "  --note <sec>:<note>:<vel> add one note-on (repeatable)\n"
            "  --all-buses               enable and write every output bus (else the main bus only)\n"
            "  --set <id>=<text>         set a parameter from its display text (repeatable)\n"
            "  --set-normalised <id>=<v> set a parameter's normalised value 0..1 (repeatable)\n"
            "  --state-in <file>         restore this plug-in state before rendering\n"
            "  --state-out <file>        save the plug-in state after rendering\n"
            "editor opens the plug-in's own window for --seconds (default 3) and closes it;\n"
            "without a display it runs itself under xvfb-run. With BREVANTO_CAPTURE_SCREENSHOTS=1\n"
            "the plug-in writes PNG images of its window into GuiScreenshots next to the bundle.\n";
    }

    bool splitAssignment (const juce::String& arg, juce::String& key, juce::String& value)
    {
        // Without an equals sign the argument is not an assignment at all.
        if (! arg.contains ("="))
            return false;
        // Only the first equals sign splits, so "mode=a=b" gives key "mode" and value "a=b"; an
        // empty value such as "gain=" still succeeds, but "=5" fails because the key is empty.
        key = arg.upToFirstOccurrenceOf ("=", false, false);
        value = arg.fromFirstOccurrenceOf ("=", false, false);
        return key.isNotEmpty();
    }

    int fail (const juce::String& message)
    {
        // Returns 1 so every caller can end with "return fail (...)" and hand the exit status
        // straight back to main.
        std::cerr << "brevanto-host: " << message << std::endl;
        return 1;
    }

    int showEditor (juce::AudioPluginInstance& plugin, const juce::File& bundle, double seconds)
    {
        // A negative time would reach roundToInt and pumpMessages as a negative millisecond count,
        // so it is rejected first.
        if (seconds < 0.0)
            return fail ("--seconds must not be negative");

        juce::String error;
        auto window = brevanto::host::EditorWindow::open (plugin, error);
        if (window == nullptr)
            return fail (error);

        const auto& editor = window->getEditor();
        std::cout << "editor open " << editor.getWidth() << " x " << editor.getHeight() << std::endl;
        // Keeps the editor on screen by running the message loop, e.g. 2.5 s becomes 2500 ms.
        brevanto::host::pumpMessages (juce::roundToInt (seconds * 1000.0));
        // Deleting the window before returning makes the close happen while the plug-in is still
        // loaded.
        window.reset();
        // Gives the message loop another 50 ms after the window and editor are deleted, before the
        // screenshot folder is listed.
        brevanto::host::pumpMessages (50);
        std::cout << "editor closed" << std::endl;

        // Any non-empty value turns on the listing, not only "1"; only .png files directly inside
        // the folder are printed.
        if (juce::SystemStats::getEnvironmentVariable ("BREVANTO_CAPTURE_SCREENSHOTS", {}).isNotEmpty())
        {
            const auto folder = bundle.getParentDirectory().getChildFile ("GuiScreenshots");
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.png"))
                std::cout << "screenshot " << f.getFullPathName() << std::endl;
        }
        return 0;
    }

    // Without a display, runs this same command again under a virtual X server.
    void reexecUnderXvfbIfNoDisplay (int argc, char* argv[])
    {
        const char* display = std::getenv ("DISPLAY");
        // The marker variable is set before the exec below, so the copy started under xvfb-run
        // never tries to re-exec itself.
        if ((display != nullptr && *display != 0) || std::getenv ("BREVANTO_HOST_UNDER_XVFB") != nullptr)
            return;

        // The buffer is zeroed and readlink may fill at most one byte less than its size, so the
        // path always ends in a terminator.
        char self[4096] = {};
        // If the executable's path cannot be read, the command simply goes on without a display.
        if (readlink ("/proc/self/exe", self, sizeof (self) - 1) <= 0)
            return;

        setenv ("BREVANTO_HOST_UNDER_XVFB", "1", 1);
        std::vector<char*> command { const_cast<char*> ("xvfb-run"), const_cast<char*> ("-a"), self };
        for (int i = 1; i < argc; ++i)
            command.push_back (argv[i]);
        command.push_back (nullptr);
        // execvp only returns when it fails; the process then carries on in main without a
        // display.
        execvp (command[0], command.data());
        std::cerr << "brevanto-host: no display, and xvfb-run could not be started" << std::endl;
    }

    int run (const juce::StringArray& args)
    {
        // With fewer than two arguments the usage goes out with status 2, even for a lone
        // "--help"; "--help <anything>" exits 0.
        if (args.size() < 2 || args[0] == "--help" || args[0] == "-h")
        {
            printUsage();
            return args.size() < 2 ? 2 : 0;
        }

        const auto command = args[0];
        // A relative bundle path is resolved against the current working directory, as are all the
        // file options below.
        const juce::File bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);

        brevanto::host::RenderOptions options;
        juce::File outFile, midiFile, stateIn, stateOut;
        bool demo = false;
        double bpm = 120.0;
        std::vector<brevanto::host::NoteEvent> notes;
        juce::StringArray textSets, normalisedSets;

        for (int i = 2; i < args.size(); ++i)
        {
            const auto& a = args[i];
            // Consumes the following argument by advancing i, or yields an empty string at the end
            // of the list, which then parses as 0 (e.g. a trailing "--rate" leaves sampleRate 0
            // and render later refuses it).
            const auto next = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };

            if (a == "--rate") options.sampleRate = next().getDoubleValue();
            else if (a == "--block") options.blockSize = next().getIntValue();
            else if (a == "--seconds") options.seconds = next().getDoubleValue();
            else if (a == "--out") outFile = juce::File::getCurrentWorkingDirectory().getChildFile (next());
            else if (a == "--midi") midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (next());
            else if (a == "--demo") demo = true;
            else if (a == "--bpm") bpm = next().getDoubleValue();
            else if (a == "--all-buses") options.allBuses = true;
            else if (a == "--set") textSets.add (next());
            else if (a == "--set-normalised") normalisedSets.add (next());
            else if (a == "--state-in") stateIn = juce::File::getCurrentWorkingDirectory().getChildFile (next());
            else if (a == "--state-out") stateOut = juce::File::getCurrentWorkingDirectory().getChildFile (next());
            else if (a == "--note")
            {
                juce::StringArray parts;
                // "1.5:38:100" becomes a note-on at 1.5 s of note 38, velocity 100, on channel 1.
                parts.addTokens (next(), ":", "");
                if (parts.size() != 3)
                    return fail ("--note wants <sec>:<note>:<velocity>");
                notes.push_back ({ parts[0].getDoubleValue(), parts[1].getIntValue(), parts[2].getIntValue(), 1, true });
            }
            else
                return fail ("unknown option " + a);
        }

        juce::String error;
        juce::PluginDescription description;
        // The plug-in is loaded for every command, using the --rate and --block values even for
        // info and editor.
        auto plugin = brevanto::host::loadPlugin (bundle, options.sampleRate, options.blockSize, error, &description);
        if (plugin == nullptr)
            return fail (error);

        if (command == "editor")
            return showEditor (*plugin, bundle, args.contains ("--seconds") ? options.seconds : 3.0);

        if (command == "info")
        {
            std::cout << brevanto::host::describe (*plugin, description);
            return 0;
        }

        if (command != "render")
            return fail ("unknown command " + command);
        if (outFile == juce::File())
            return fail ("render needs --out <file.wav>");
        // A negative --seconds is also refused here, although the message names only rate and
        // block.
        if (options.sampleRate <= 0.0 || options.blockSize <= 0 || options.seconds < 0.0)
            return fail ("rate and block must be positive");

        // Buses are set before the state is restored and before any rendering, so the render sees
        // the chosen layout.
        if (! brevanto::host::configureBuses (*plugin, options.allBuses))
            return fail ("the plug-in refused the bus layout");

        // The state is restored before the --set options, so explicit parameter settings override
        // values from the state file.
        if (stateIn != juce::File())
        {
            juce::MemoryBlock state;
            if (! stateIn.existsAsFile() || ! stateIn.loadFileAsData (state))
                return fail ("cannot read the state file " + stateIn.getFullPathName());
            if (! brevanto::host::restoreState (*plugin, state, error))
                return fail ("the state file " + stateIn.getFullPathName() + " is rejected: " + error);
        }

        for (const auto& s : textSets)
        {
            juce::String key, value;
            if (! splitAssignment (s, key, value))
                return fail ("--set wants <id>=<text>");
            auto* p = brevanto::host::findParameter (*plugin, key);
            if (p == nullptr)
                return fail ("no parameter " + key);
            // The display text is turned into a normalised value by the parameter itself.
            p->setValueNotifyingHost (p->getValueForText (value));
        }
        // Normalised settings run after the text ones, so when both name the same parameter the
        // normalised value wins.
        for (const auto& s : normalisedSets)
        {
            juce::String key, value;
            if (! splitAssignment (s, key, value))
                return fail ("--set-normalised wants <id>=<value>");
            auto* p = brevanto::host::findParameter (*plugin, key);
            if (p == nullptr)
                return fail ("no parameter " + key);
            // Out-of-range input is clamped, e.g. "1.7" becomes 1.0 and non-numeric text becomes
            // 0.
            p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value.getFloatValue()));
        }

        if (midiFile != juce::File())
        {
            auto fromFile = brevanto::host::readMidiFile (midiFile, error);
            // Failure is judged by the error text, not by an empty result, so a valid file with no
            // notes is accepted.
            if (error.isNotEmpty())
                return fail (error);
            notes.insert (notes.end(), fromFile.begin(), fromFile.end());
        }
        // The demo pattern is added to any given notes when --demo is set, and used alone when
        // neither --note nor --midi supplied any.
        if (demo || notes.empty())
        {
            auto pattern = brevanto::host::demoPattern (options.seconds, bpm);
            notes.insert (notes.end(), pattern.begin(), pattern.end());
        }
        // A stable sort keeps events with equal times in the order they were collected, so a MIDI
        // note-off and note-on at the same instant stay in file order.
        std::stable_sort (notes.begin(), notes.end(),
                          [] (const auto& a, const auto& b) { return a.timeSeconds < b.timeSeconds; });

        const auto audio = brevanto::host::render (*plugin, notes, options);

        if (! brevanto::host::writeWav (outFile, audio, options.sampleRate, error))
            return fail (error);

        if (stateOut != juce::File())
        {
            juce::MemoryBlock state;
            // The state is taken after rendering, so it includes the restored state, the --set
            // values and anything the plug-in changed while playing.
            plugin->getStateInformation (state);
            if (! stateOut.replaceWithData (state.getData(), state.getSize()))
                return fail ("cannot write " + stateOut.getFullPathName());
        }

        float peak = 0.0f;
        // The reported peak is the largest absolute sample over all channels of all written buses.
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            peak = std::max (peak, audio.getMagnitude (ch, 0, audio.getNumSamples()));
        std::cout << "rendered " << audio.getNumSamples() << " samples x " << audio.getNumChannels()
                  << " channels at " << options.sampleRate << " Hz to " << outFile.getFullPathName()
                  << " (peak " << peak << ")" << std::endl;
        return 0;
    }
} // namespace

int main (int argc, char* argv[])
{
    // The display check happens before JUCE is initialised, so the process that execvp replaces
    // has set nothing up; only the editor command needs a display.
    if (argc > 1 && juce::String (argv[1]) == "editor")
        reexecUnderXvfbIfNoDisplay (argc, argv);

    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return run (args);
}
