#pragma once

// User preset files: names, the file format's fixed texts, and the file
// operations behind saving and loading.

#include <juce_core/juce_core.h>

#include <cstddef>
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

// Claims a free file name in folder: name + extension, else name + " 2" +
// extension, " 3", ... The claimed file is created empty and exclusively, so
// two saves never pick the same file. Nothing when no file could be created.
std::optional<juce::File> claimNewPresetFile (const juce::File& folder, const juce::String& name, const juce::String& extension);

// Fills a claimed file: the bytes go to a temporary file in the same folder,
// every write and the flush to disk are checked, and the temporary file is
// then renamed over the claimed one. On failure the temporary and the claimed
// file are removed and false is returned.
bool fillClaimedPresetFile (const juce::File& claimed, const void* data, std::size_t numBytes);

// Reads a regular file of at most maxBytes. False for anything else (missing,
// a folder or device, larger, unreadable).
bool readRegularFileBounded (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out);

} // namespace brevanto
