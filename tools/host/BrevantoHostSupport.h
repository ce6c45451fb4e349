#pragma once

// Headless VST3 hosting helpers: load a bundle, drive it with notes, render
// audio, read and write WAV files and plug-in state.

#include "BrevantoXErrors.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace brevanto::host
{

struct NoteEvent
{
    double timeSeconds = 0.0;
    int note = 36;
    int velocity = 127; // 0 sends a note-on of velocity 0
    int channel = 1;
    bool noteOn = true;
};

struct RenderOptions
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double seconds = 4.0;
    bool allBuses = false;
};

// Loads the first plug-in class of a .vst3 bundle. Null with an error text on failure.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error,
                                                       juce::PluginDescription* descriptionOut = nullptr);

// The identifier a VST3 host sees for a parameter identifier string.
juce::String vst3ParameterIdFor (const juce::String& identifier);

// Finds a hosted parameter by its identifier string (or its VST3 number).
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& identifier);

// The built-in demo: a two-bar groove on all six voices, repeated.
std::vector<NoteEvent> demoPattern (double seconds, double bpm = 120.0);

// Every note-on and note-off of a Standard MIDI File, in seconds.
std::vector<NoteEvent> readMidiFile (const juce::File& file, juce::String& error);

// Enables every output bus (true) or only the main bus (false).
bool configureBuses (juce::AudioPluginInstance& plugin, bool allBuses);

// Prepares the plug-in and renders the given notes. The result holds every
// channel of every enabled output bus.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin,
                                 const std::vector<NoteEvent>& notes,
                                 const RenderOptions& options);

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error);
bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error);

// Restores a state written by --state-out (JUCE's VST3 host format: the
// plug-in's component state, base64 in an "IComponent" element). A state that
// is not in that format, whose component part is not a readable plug-in state,
// or whose root element is not the one this plug-in writes, is not handed to
// the plug-in: false with the reason in error.
bool restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state, juce::String& error);

// Identity, buses and parameters as text.
juce::String describe (juce::AudioPluginInstance& plugin, const juce::PluginDescription& description);

//==============================================================================
// Editor hosting. The host and the plug-in carry two copies of JUCE, and either
// may leave Xlib's default error handler in place: opening and closing a
// window installs a non-fatal one (BrevantoXErrors.h).

// Runs the message loop for the given time.
void pumpMessages (int milliseconds);

// The plug-in's own editor (through the VST3 view), shown in a top-level window
// on the desktop. Closing deletes the window and then the editor.
class EditorWindow
{
public:
    // Null with an error text when the plug-in has no editor or there is no display.
    static std::unique_ptr<EditorWindow> open (juce::AudioPluginInstance& plugin, juce::String& error);
    ~EditorWindow();

    juce::AudioProcessorEditor& getEditor() const noexcept { return *editor; }
    juce::Component& getWindow() const noexcept { return *window; }

private:
    EditorWindow() = default;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
};

} // namespace brevanto::host
