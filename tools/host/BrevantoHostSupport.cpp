/*
 * Host-side helpers built on JUCE. They load a VST3 plug-in, find its parameters by identifier,
 * build time-sorted note lists from a built-in pattern or a MIDI file, and render those lists
 * offline block by block. They also write and read 32-bit WAV files, restore saved states after
 * checking them, describe a plug-in, and show its editor in a window. render consumes the note
 * list with a single forward cursor, so its input must be sorted by time, as both note builders
 * ensure.
 */
#include "BrevantoHostSupport.h"

#include <algorithm>
#include <cmath>

namespace brevanto::host
{

// Only the first description found in the bundle is used. On failure, error is filled by
// createInstanceFromDescription, and descriptionOut is written only on success.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error,
                                                       juce::PluginDescription* descriptionOut)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    if (instance != nullptr && descriptionOut != nullptr)
        *descriptionOut = *descriptions[0];
    return instance;
}

juce::String vst3ParameterIdFor (const juce::String& identifier)
{
    // Yields the decimal text of the masked hash, matching the form in which hosted VST3 parameter
    // ids are compared below.
    return juce::String (static_cast<juce::uint32> (identifier.hashCode()) & 0x7fffffffu);
}

// A parameter matches on either the hashed decimal id or the raw identifier, and the first match
// is returned. Parameters that are not HostedAudioProcessorParameter are skipped.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& identifier)
{
    const auto vstId = vst3ParameterIdFor (identifier);
    for (auto* p : plugin.getParameters())
    {
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
        {
            const auto id = hosted->getParameterID();
            if (id == vstId || id == identifier)
                return p;
        }
    }
    return nullptr;
}

std::vector<NoteEvent> demoPattern (double seconds, double bpm)
{
    // Sixteen steps per bar: module 1 kick/snare/hat on notes 36/38/42,
    // module 2 voices on 35/39/46.
    struct Step { int step; int note; int velocity; };
    static const Step bar[] = {
        { 0, 36, 127 }, { 0, 42, 90 }, { 2, 42, 60 }, { 4, 38, 118 }, { 4, 42, 90 },
        { 6, 42, 60 }, { 7, 35, 80 }, { 8, 36, 120 }, { 8, 42, 90 }, { 10, 36, 100 },
        { 10, 46, 70 }, { 12, 38, 122 }, { 12, 42, 90 }, { 13, 39, 90 }, { 14, 42, 60 },
        { 15, 35, 95 }
    };

    std::vector<NoteEvent> events;
    // One step is a sixteenth note. At 120 bpm a step is 0.125 s and a bar 2 s, so seconds = 3
    // gives one full bar plus steps 0..7 of the second.
    const double stepSeconds = 60.0 / bpm / 4.0;
    for (int barIndex = 0;; ++barIndex)
    {
        const double barStart = barIndex * 16 * stepSeconds;
        if (barStart >= seconds)
            break;
        for (const auto& s : bar)
        {
            const double t = barStart + s.step * stepSeconds;
            if (t < seconds)
            {
                // Channel 10, with a note-off half a step later. Only the note-on is tested
                // against seconds, so a note-off may fall just past the end.
                events.push_back ({ t, s.note, s.velocity, 10, true });
                events.push_back ({ t + stepSeconds * 0.5, s.note, 0, 10, false });
            }
        }
    }
    // A stable sort keeps events with equal times in pattern order.
    std::stable_sort (events.begin(), events.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.timeSeconds < b.timeSeconds; });
    return events;
}

// On failure it returns an empty list with error set. A valid file with no notes gives an empty
// list with error untouched.
std::vector<NoteEvent> readMidiFile (const juce::File& file, juce::String& error)
{
    std::vector<NoteEvent> events;
    juce::FileInputStream in (file);
    if (! in.openedOk())
    {
        error = "cannot open " + file.getFullPathName();
        return events;
    }

    juce::MidiFile midiFile;
    if (! midiFile.readFrom (in))
    {
        error = "not a Standard MIDI File: " + file.getFullPathName();
        return events;
    }
    midiFile.convertTimestampTicksToSeconds();

    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        const auto* track = midiFile.getTrack (t);
        for (const auto* holder : *track)
        {
            const auto& m = holder->message;
            // isNoteOn(true) also accepts velocity-0 note-ons and isNoteOff(false) excludes them,
            // so they are kept as note-ons of velocity 0. Channels are 1..16.
            if (m.isNoteOn (true))
                events.push_back ({ m.getTimeStamp(), m.getNoteNumber(), m.getVelocity(), m.getChannel(), true });
            else if (m.isNoteOff (false))
                events.push_back ({ m.getTimeStamp(), m.getNoteNumber(), 0, m.getChannel(), false });
        }
    }
    std::stable_sort (events.begin(), events.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.timeSeconds < b.timeSeconds; });
    return events;
}

// Output bus 0 is always stereo; the other buses are stereo or disabled. The result says whether
// the plug-in accepted the layout.
bool configureBuses (juce::AudioPluginInstance& plugin, bool allBuses)
{
    auto layout = plugin.getBusesLayout();
    for (int i = 0; i < layout.outputBuses.size(); ++i)
    {
        if (i == 0)
            layout.outputBuses.getReference (i) = juce::AudioChannelSet::stereo();
        else
            layout.outputBuses.getReference (i) = allBuses ? juce::AudioChannelSet::stereo()
                                                           : juce::AudioChannelSet::disabled();
    }
    return plugin.setBusesLayout (layout);
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin,
                                 const std::vector<NoteEvent>& notes,
                                 const RenderOptions& options)
{
    // A block size below 1 is raised to 1. Example: 2 s at 48000 Hz is 96000 samples, which is 187
    // blocks of 512 and a last block of 256.
    const int blockSize = std::max (1, options.blockSize);
    plugin.setRateAndBufferSizeDetails (options.sampleRate, blockSize);
    plugin.prepareToPlay (options.sampleRate, blockSize);

    const int numChannels = std::max (plugin.getTotalNumOutputChannels(), plugin.getTotalNumInputChannels());
    const auto total = static_cast<int> (std::llround (options.seconds * options.sampleRate));
    juce::AudioBuffer<float> out (numChannels, std::max (0, total));
    out.clear();

    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    size_t next = 0;

    for (int pos = 0; pos < total; pos += blockSize)
    {
        const int n = std::min (blockSize, total - pos);
        // Shrinking for the last block keeps the allocation (avoidReallocating), so no memory is
        // freed or reallocated mid-render.
        block.setSize (numChannels, n, false, false, true);
        block.clear();
        midi.clear();

        while (next < notes.size())
        {
            const auto& e = notes[next];
            // Events at or after the block end wait for a later block. Earlier ones, such as
            // negative times, are clamped to offset 0. Events at or after the total length are
            // never sent.
            const auto at = static_cast<int> (std::floor (e.timeSeconds * options.sampleRate));
            if (at >= pos + n)
                break;
            const int offset = juce::jlimit (0, n - 1, at - pos);
            const auto message = e.noteOn ? juce::MidiMessage::noteOn (e.channel, e.note, static_cast<juce::uint8> (e.velocity))
                                          : juce::MidiMessage::noteOff (e.channel, e.note);
            midi.addEvent (message, offset);
            ++next;
        }

        // numChannels is the larger of the input and output totals, so processBlock gets room for
        // both.
        plugin.processBlock (block, midi);
        for (int ch = 0; ch < numChannels; ++ch)
            out.copyFrom (ch, pos, block, ch, 0, n);
    }

    plugin.releaseResources();
    return out;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
{
    // An existing file is deleted first; otherwise FileOutputStream would append after its end.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot create a WAV writer";
        return false;
    }
    stream.release(); // owned by the writer now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        error = "writing samples failed";
        return false;
    }
    return true;
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
{
    juce::WavAudioFormat wav;
    // The reader owns the stream and deletes it even if opening fails. Samples are read into the
    // whole buffer and the file's own rate is returned.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }
    audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    sampleRate = reader->sampleRate;
    return true;
}

namespace
{
    // The plug-in's own state inside a host state: its XML, or null.
    std::unique_ptr<juce::XmlElement> componentXml (const juce::MemoryBlock& hostState, juce::String& error)
    {
        // Expects the VST3 wrapper's layout: a binary XML VST3PluginState whose IComponent child
        // holds base64 that decodes to the plug-in's own binary XML.
        const auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (outer == nullptr || ! outer->hasTagName ("VST3PluginState"))
        {
            error = "it is not a plug-in state saved with --state-out";
            return nullptr;
        }

        juce::MemoryBlock component;
        const auto* element = outer->getChildByName ("IComponent");
        if (element == nullptr || ! component.fromBase64Encoding (element->getAllSubText()) || component.isEmpty())
        {
            error = "it holds no plug-in component state";
            return nullptr;
        }

        auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
        if (xml == nullptr)
            error = "its plug-in component state is damaged";
        return xml;
    }
} // namespace

// The root tag of the given state is compared, ignoring case, with the root tag of the plug-in's
// current state. If the current state cannot be parsed, the check is skipped. The whole host
// state, not just the inner XML, is handed to the plug-in.
bool restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state, juce::String& error)
{
    const auto given = componentXml (state, error);
    if (given == nullptr)
        return false;

    // The plug-in's own state shows which root element it takes.
    juce::MemoryBlock current;
    plugin.getStateInformation (current);
    juce::String ignored;
    const auto own = componentXml (current, ignored);
    if (own != nullptr && ! given->getTagName().equalsIgnoreCase (own->getTagName()))
    {
        error = "it is a state of \"" + given->getTagName() + "\", not of this plug-in (\"" + own->getTagName() + "\")";
        return false;
    }

    plugin.setStateInformation (state.getData(), (int) state.getSize());
    return true;
}

juce::String describe (juce::AudioPluginInstance& plugin, const juce::PluginDescription& d)
{
    juce::String s;
    s << "name: " << d.name << "\n"
      << "vendor: " << d.manufacturerName << "\n"
      << "version: " << d.version << "\n"
      << "category: " << d.category << "\n"
      << "instrument: " << (d.isInstrument ? "yes" : "no") << "\n"
      << "uid: " << juce::String::toHexString (d.uniqueId) << "\n"
      << "accepts midi: " << (plugin.acceptsMidi() ? "yes" : "no") << "\n"
      << "output buses: " << plugin.getBusCount (false) << "\n";

    for (int i = 0; i < plugin.getBusCount (false); ++i)
    {
        auto* bus = plugin.getBus (false, i);
        // channels reports the bus's default layout size, not its current layout.
        s << "  [" << i << "] \"" << bus->getName() << "\" channels=" << bus->getDefaultLayout().size()
          << " enabled=" << (bus->isEnabled() ? "yes" : "no") << "\n";
    }

    s << "input buses: " << plugin.getBusCount (true) << "\n";
    const auto& params = plugin.getParameters();
    s << "parameters: " << params.size() << "\n";
    for (auto* p : params)
    {
        juce::String id;
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            id = hosted->getParameterID();
        s << "  [" << p->getParameterIndex() << "] \"" << p->getName (256) << "\" id=" << id
          << " default=" << p->getDefaultValue() << " steps=" << p->getNumSteps()
          << " value=\"" << p->getCurrentValueAsText() << "\"\n";
    }
    return s;
}

//==============================================================================
void pumpMessages (int milliseconds)
{
    // Dispatches in slices of at most 20 ms until the deadline. It stops early when the dispatch
    // loop returns false.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) std::max (0, milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        const auto left = (int) (end - juce::Time::getMillisecondCounter());
        if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (std::min (left, 20)))
            break;
    }
}

namespace
{
    // closeButtonPressed does nothing, so the title bar cannot close the window; its lifetime
    // belongs to EditorWindow.
    class PluginWindow final : public juce::DocumentWindow
    {
    public:
        explicit PluginWindow (const juce::String& title)
            : juce::DocumentWindow (title, juce::Colours::black, 0, true)
        {
            setUsingNativeTitleBar (true);
            setResizable (false, false);
        }

        void closeButtonPressed() override {}
    };
} // namespace

std::unique_ptr<EditorWindow> EditorWindow::open (juce::AudioPluginInstance& plugin, juce::String& error)
{
    keepXErrorsNonFatal();

    // Without a primary display no window can be shown, so opening fails before any editor is
    // made.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        error = "no display to open a window on";
        return nullptr;
    }
    // No hasEditor() first: a hosted VST3 plug-in answers it by creating and
    // destroying a whole view.
    std::unique_ptr<EditorWindow> result (new EditorWindow());
    // The editor is owned by result. If creation fails, result is destroyed on return.
    result->editor.reset (plugin.createEditorIfNeeded());
    if (result->editor == nullptr)
    {
        error = "the plug-in has no editor";
        return nullptr;
    }

    result->window = std::make_unique<PluginWindow> (plugin.getName());
    // The window shows the editor without owning it and resizes itself to the editor's size.
    result->window->setContentNonOwned (result->editor.get(), true);
    result->window->setTopLeftPosition (40, 40);
    result->window->setVisible (true);
    result->window->toFront (false);
    keepXErrorsNonFatal();
    return result;
}

// The content is detached before the window is destroyed, and the window goes before the editor,
// so the window never refers to a deleted editor.
EditorWindow::~EditorWindow()
{
    if (window != nullptr)
        window->clearContentComponent();
    window.reset();
    editor.reset();
    keepXErrorsNonFatal();
}

} // namespace brevanto::host
