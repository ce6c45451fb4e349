#pragma once

// User preset files: names, the file format's fixed texts, and the file
// operations behind saving and loading.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace brevanto
{

constexpr const char* kUserPresetExtension = ".brevantox2preset";
constexpr const char* kUserPresetRootTag = "BrevantoX2Preset";
constexpr const char* kSingleModulePresetRootTag = "BrevantoPreset";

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

// The value a preset load writes for an identifier that the file lacks; no
// value for identifiers that keep their current value.
std::optional<float> missingUserPresetValue (const char* identifier);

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

} // namespace brevanto
