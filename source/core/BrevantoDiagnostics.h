#pragma once

#include <juce_core/juce_core.h>

// The log functions are part of the plug-in library's exported interface.
#define BREVANTO_DIAGNOSTICS_EXPORT __attribute__ ((visibility ("default")))

namespace brevanto::diagnostics
{

// Appends one timestamped line to the shared diagnostics log. Never throws;
// never call it from the audio thread.
BREVANTO_DIAGNOSTICS_EXPORT void logStartupEvent (const juce::String& message);

// Audio thread: notes the first block of the process. Lock-free, no I/O.
BREVANTO_DIAGNOSTICS_EXPORT void markFirstProcessBlockSeen() noexcept;

// Writes the line for a pending first-block marker (non-audio threads).
BREVANTO_DIAGNOSTICS_EXPORT void flushRealtimeMarkers();

// Logs the CPU line, once per process.
BREVANTO_DIAGNOSTICS_EXPORT void logCpuFeaturesOnce();

// The log file ("startup.log" under the user application data folder).
juce::File getLogFile();

// Formats one log line (time stamp, separator, cleaned message, line feed).
juce::String formatLogLine (const juce::Time& time, const juce::String& message);

constexpr juce::int64 kMaxLogFileBytes = 262144;

} // namespace brevanto::diagnostics
