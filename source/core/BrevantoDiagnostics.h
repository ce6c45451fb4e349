#pragma once

#include <juce_core/juce_core.h>

namespace brevanto::diagnostics
{

// Appends one timestamped line to the shared diagnostics log. Never throws;
// never call it from the audio thread.
void logStartupEvent (const juce::String& message);

// Audio thread: notes the first block of the process. Lock-free, no I/O.
void markFirstProcessBlockSeen() noexcept;

// Writes the line for a pending first-block marker (non-audio threads).
void flushRealtimeMarkers();

// Logs the CPU line, once per process.
void logCpuFeaturesOnce();

// The log file ("startup.log" under the user application data folder).
juce::File getLogFile();

// Formats one log line (time stamp, separator, cleaned message, line feed).
juce::String formatLogLine (const juce::Time& time, const juce::String& message);

constexpr juce::int64 kMaxLogFileBytes = 262144;

} // namespace brevanto::diagnostics
