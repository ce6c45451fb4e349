#include "BrevantoDiagnostics.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevanto::diagnostics
{

namespace
{
    // The one lock of all log writers. Made on first use and never destroyed,
    // so a line logged while the library is being loaded or unloaded (static
    // construction or destruction in any order) still finds a working lock.
    juce::CriticalSection& logLock()
    {
        static auto* lock = new juce::CriticalSection();
        return *lock;
    }

    // Made when the library is loaded, before any instance can log.
    [[maybe_unused]] juce::CriticalSection& gLogLock = logLock();

    std::atomic<bool> gFirstProcessBlockSeen { false };
    std::atomic<bool> gFirstProcessBlockPending { false };
    std::atomic<bool> gCpuFeaturesLogged { false };

    const char* flag (bool b) { return b ? "1" : "0"; }

    // Appends the line with a single write to the file opened for appending:
    // the kernel then places it at the end as one piece, so lines of several
    // processes sharing the file never mix. A short write (disk full, file size
    // limit) is cut off again, when nothing has been appended behind it, so the
    // next line starts on a line of its own.
    void appendLine (const juce::File& file, const juce::String& line)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;

        const auto bytes = line.toStdString();
        ssize_t written = 0;
        do
            written = ::write (fd, bytes.data(), bytes.size());
        while (written < 0 && errno == EINTR);

        if (written > 0 && (size_t) written < bytes.size())
        {
            const auto end = ::lseek (fd, 0, SEEK_CUR);
            struct stat info {};
            if (end >= written && ::fstat (fd, &info) == 0 && info.st_size == end)
                while (::ftruncate (fd, end - written) != 0 && errno == EINTR) {}
        }

        ::close (fd);
    }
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
    const juce::ScopedLock lock (logLock());
    try
    {
        const auto file = getLogFile();
        const auto folder = file.getParentDirectory();
        if (! folder.createDirectory())
            return;

        if (file.existsAsFile() && file.getSize() > kMaxLogFileBytes)
            file.deleteFile();

        appendLine (file, formatLogLine (juce::Time::getCurrentTime(), message));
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
        // Both read from /proc/cpuinfo; the vendor falls back to the model
        // name when "vendor_id" is missing or empty.
        const auto vendor = juce::SystemStats::getCpuVendor();
        const auto model = juce::SystemStats::getCpuModel();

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
