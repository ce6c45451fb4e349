#include "BrevantoDiagnostics.h"

#include <atomic>

namespace brevanto::diagnostics
{

namespace
{
    juce::CriticalSection gLogLock;
    std::atomic<bool> gFirstProcessBlockSeen { false };
    std::atomic<bool> gFirstProcessBlockPending { false };
    std::atomic<bool> gCpuFeaturesLogged { false };

    juce::String cpuInfoEntry (const juce::StringArray& lines, const char* key)
    {
        for (const auto& line : lines)
        {
            if (line.upToFirstOccurrenceOf (":", false, false).trim() == key)
                return line.fromFirstOccurrenceOf (":", false, false).trim();
        }
        return {};
    }

    const char* flag (bool b) { return b ? "1" : "0"; }
} // namespace

juce::File getLogFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("DelvanneDSP")
        .getChildFile ("Brevanto")
        .getChildFile ("Diagnostics")
        .getChildFile ("startup.log");
}

juce::String formatLogLine (const juce::Time& time, const juce::String& message)
{
    const auto cleaned = message.trim().replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ');
    return time.toISO8601 (true) + " | " + cleaned + "\n";
}

void logStartupEvent (const juce::String& message)
{
    const juce::ScopedLock lock (gLogLock);
    try
    {
        const auto file = getLogFile();
        const auto folder = file.getParentDirectory();
        if (! folder.createDirectory())
            return;

        if (file.existsAsFile() && file.getSize() > kMaxLogFileBytes)
            file.deleteFile();

        const auto line = formatLogLine (juce::Time::getCurrentTime(), message);

        juce::FileOutputStream out (file);
        if (out.openedOk())
        {
            out.writeText (line, false, false, nullptr);
            out.flush();
        }
    }
    catch (...)
    {
    }
}

void markFirstProcessBlockSeen() noexcept
{
    bool expected = false;
    if (gFirstProcessBlockSeen.compare_exchange_strong (expected, true))
        gFirstProcessBlockPending.store (true);
}

void flushRealtimeMarkers()
{
    if (gFirstProcessBlockPending.exchange (false))
        logStartupEvent ("first processBlock observed");
}

void logCpuFeaturesOnce()
{
    bool expected = false;
    if (! gCpuFeaturesLogged.compare_exchange_strong (expected, true))
        return;

    try
    {
        juce::StringArray lines;
        lines.addLines (juce::File ("/proc/cpuinfo").loadFileAsString());

        const auto model = cpuInfoEntry (lines, "model name");
        auto vendor = cpuInfoEntry (lines, "vendor_id");
        if (vendor.isEmpty())
            vendor = model;

        juce::String line;
        line << "cpu vendor=\"" << vendor << "\""
             << " model=\"" << model << "\""
             << " logical=" << juce::SystemStats::getNumCpus()
             << " physical=" << juce::SystemStats::getNumPhysicalCpus()
             << " sse=" << flag (juce::SystemStats::hasSSE())
             << " sse2=" << flag (juce::SystemStats::hasSSE2())
             << " sse3=" << flag (juce::SystemStats::hasSSE3())
             << " ssse3=" << flag (juce::SystemStats::hasSSSE3())
             << " sse41=" << flag (juce::SystemStats::hasSSE41())
             << " sse42=" << flag (juce::SystemStats::hasSSE42())
             << " avx=" << flag (juce::SystemStats::hasAVX())
             << " avx2=" << flag (juce::SystemStats::hasAVX2());
        logStartupEvent (line);
    }
    catch (...)
    {
    }
}

} // namespace brevanto::diagnostics
