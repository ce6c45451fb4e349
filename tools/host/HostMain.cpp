// brevanto-host: a headless VST3 host for rendering and inspecting the plug-in.

#include "BrevantoHostSupport.h"

#include <iostream>

namespace
{
    void printUsage()
    {
        std::cout <<
            "usage: brevanto-host info <bundle.vst3>\n"
            "       brevanto-host render <bundle.vst3> --out <file.wav> [options]\n"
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
            "  --state-out <file>        save the plug-in state after rendering\n";
    }

    bool splitAssignment (const juce::String& arg, juce::String& key, juce::String& value)
    {
        if (! arg.contains ("="))
            return false;
        key = arg.upToFirstOccurrenceOf ("=", false, false);
        value = arg.fromFirstOccurrenceOf ("=", false, false);
        return key.isNotEmpty();
    }

    int fail (const juce::String& message)
    {
        std::cerr << "brevanto-host: " << message << std::endl;
        return 1;
    }

    int run (const juce::StringArray& args)
    {
        if (args.size() < 2 || args[0] == "--help" || args[0] == "-h")
        {
            printUsage();
            return args.size() < 2 ? 2 : 0;
        }

        const auto command = args[0];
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
        auto plugin = brevanto::host::loadPlugin (bundle, options.sampleRate, options.blockSize, error, &description);
        if (plugin == nullptr)
            return fail (error);

        if (command == "info")
        {
            std::cout << brevanto::host::describe (*plugin, description);
            return 0;
        }

        if (command != "render")
            return fail ("unknown command " + command);
        if (outFile == juce::File())
            return fail ("render needs --out <file.wav>");
        if (options.sampleRate <= 0.0 || options.blockSize <= 0 || options.seconds < 0.0)
            return fail ("rate and block must be positive");

        if (! brevanto::host::configureBuses (*plugin, options.allBuses))
            return fail ("the plug-in refused the bus layout");

        if (stateIn != juce::File())
        {
            juce::MemoryBlock state;
            if (! stateIn.loadFileAsData (state))
                return fail ("cannot read " + stateIn.getFullPathName());
            plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        }

        for (const auto& s : textSets)
        {
            juce::String key, value;
            if (! splitAssignment (s, key, value))
                return fail ("--set wants <id>=<text>");
            auto* p = brevanto::host::findParameter (*plugin, key);
            if (p == nullptr)
                return fail ("no parameter " + key);
            p->setValueNotifyingHost (p->getValueForText (value));
        }
        for (const auto& s : normalisedSets)
        {
            juce::String key, value;
            if (! splitAssignment (s, key, value))
                return fail ("--set-normalised wants <id>=<value>");
            auto* p = brevanto::host::findParameter (*plugin, key);
            if (p == nullptr)
                return fail ("no parameter " + key);
            p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value.getFloatValue()));
        }

        if (midiFile != juce::File())
        {
            auto fromFile = brevanto::host::readMidiFile (midiFile, error);
            if (error.isNotEmpty())
                return fail (error);
            notes.insert (notes.end(), fromFile.begin(), fromFile.end());
        }
        if (demo || notes.empty())
        {
            auto pattern = brevanto::host::demoPattern (options.seconds, bpm);
            notes.insert (notes.end(), pattern.begin(), pattern.end());
        }
        std::stable_sort (notes.begin(), notes.end(),
                          [] (const auto& a, const auto& b) { return a.timeSeconds < b.timeSeconds; });

        const auto audio = brevanto::host::render (*plugin, notes, options);

        if (! brevanto::host::writeWav (outFile, audio, options.sampleRate, error))
            return fail (error);

        if (stateOut != juce::File())
        {
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            if (! stateOut.replaceWithData (state.getData(), state.getSize()))
                return fail ("cannot write " + stateOut.getFullPathName());
        }

        float peak = 0.0f;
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
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return run (args);
}
