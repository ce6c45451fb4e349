#pragma once

// User preset files: names, the file format's fixed texts, and the file
// operations behind saving and loading.

#include "BrevantoParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace brevanto
{

constexpr const char* kPresetErrorCreateFolder = "Could not create preset folder.";
constexpr const char* kPresetErrorWrite = "Could not write preset file.";
constexpr const char* kPresetErrorRead = "Could not read preset file.";
constexpr const char* kPresetErrorInvalid = "Invalid Brevanto preset.";

// Trims the text and replaces every character other than a letter or digit
// (iswalnum), a blank, '-' or '_' by '_'; "User Preset" when nothing is left.
// The result cannot name a path outside its folder: it holds no separator and
// no '.'.
juce::String cleanUserPresetName (const juce::String& text);

// The name a preset is saved under before de-duplication: the requested name,
// or "User Preset " and the time ("%Y-%m-%d %H-%M-%S") when it is blank;
// cleaned; " User" appended when it equals a factory name ignoring case.
juce::String userPresetNameFor (const juce::String& requestedName, const juce::StringArray& factoryNames, juce::Time now);

// Saves a new file in folder under name + extension, else name + " 2" +
// extension, " 3", ...; contentFor (storedName) gives the bytes for the name
// the file gets (the file name without extension). The bytes are written and
// flushed to disk in a file without a name (where the file system has none, a
// hidden temporary one), which is then linked in under the first free name: a
// name taken meanwhile by anyone else is never overwritten, the next one is
// tried. The file thus appears complete or not at all, and a failed save
// leaves nothing behind. Nothing when no file was saved.
std::optional<juce::File> writeNewPresetFile (const juce::File& folder, const juce::String& name, const juce::String& extension,
                                              const std::function<std::optional<juce::MemoryBlock> (const juce::String&)>& contentFor);

// Reads a regular file of at most maxBytes. False for anything else (missing,
// a folder or device, larger, unreadable).
bool readRegularFileBounded (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out);

// A parameter value to write, by identifier.
struct ParameterWrite
{
    const char* identifier;
    float value;
};

// The edition's user preset files: the folder, saving the current values and
// reading a file into the values a load writes.
class UserPresetFiles
{
public:
    UserPresetFiles (const juce::AudioProcessorValueTreeState& state, const EditionParameters& parameters);

    // "DelvanneDSP" / the edition's folder / "Presets" under the user
    // application data folder (not created).
    juce::File directory() const;

    // Writes every stored parameter's current value to a new file named after
    // the request; outName is the name stored.
    bool save (const juce::String& requestedName, const juce::StringArray& factoryNames, juce::String& outName,
               juce::String& outError) const;

    // Reads and checks a preset file (this edition's, or a sister edition's)
    // and gives the writes a load makes: every stored parameter the file has,
    // and for the others the value a missing parameter takes, if any. Nothing
    // is changed here.
    bool read (const juce::File& file, std::vector<ParameterWrite>& writes, juce::String& outError) const;

private:
    const juce::AudioProcessorValueTreeState& state;
    const EditionParameters& parameters;
};

} // namespace brevanto
