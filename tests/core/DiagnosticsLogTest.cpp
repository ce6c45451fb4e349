/*
 * Tests the startup diagnostics log: where its file lives, how each line is stamped and cleaned,
 * and that the file restarts only once it is past its size limit. It also checks that an event is
 * dropped without throwing when its folder cannot be made, and that lines from many threads or
 * processes never mix. Tests that need a fresh process or a resource limit run this program again
 * through spawnSelf, naming one child test and setting an environment variable. Each child test
 * skips when its variable is absent, so it does nothing in an ordinary run. The parent then checks
 * the log, or the copy of it the child wrote.
 */
#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "BrevantoDiagnostics.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <regex>
#include <sys/resource.h>
#include <thread>

using namespace presettest;
namespace diagnostics = brevanto::diagnostics;

namespace
{
    // An ISO 8601 time with milliseconds and either Z or a ±hh:mm offset; it is the prefix of
    // every log line, before " | ".
    const std::string kStampPattern = R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}(?:Z|[+-][0-9]{2}:[0-9]{2}))";

    std::string logText()
    {
        return diagnostics::getLogFile().loadFileAsString().toStdString();
    }

    struct LogFixture : ::testing::Test
    {
        void SetUp() override
        {
            // Pending realtime markers are written out before the log is cleared, so none left
            // over from an earlier test lands in this test's log.
            diagnostics::flushRealtimeMarkers();
            clearLog();
        }
        void TearDown() override { clearLog(); }
    };
} // namespace

TEST_F (LogFixture, FileLocation)
{
    EXPECT_EQ (diagnostics::getLogFile(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("DelvanneDSP/Brevanto/Diagnostics/startup.log"));
}

TEST_F (LogFixture, LineFormat)
{
    struct Case
    {
        const char* message;
        const char* written;
    };
    // Leading and trailing whitespace is trimmed and each inner CR or LF becomes one space, so CR
    // LF gives two spaces. An empty message still yields a stamp, the separator and a line feed.
    const Case cases[] = {
        { "plain", "plain" },
        { "  \t padded \n", "padded" },
        { " a\r\nb ", "a  b" },
        { "one\ntwo\rthree", "one two three" },
        { "", "" },
    };

    // JUCE months count from 0, so month 2 is March, and 45 ms prints as .045. The last argument
    // selects local time, hence either Z or an offset.
    const juce::Time time (2024, 2, 5, 7, 8, 9, 45, true);
    for (const auto& c : cases)
    {
        const auto line = diagnostics::formatLogLine (time, c.message).toStdString();
        // The expected text has its regex metacharacters escaped: $& puts each match back after a
        // backslash.
        EXPECT_TRUE (std::regex_match (line, std::regex ("2024-03-05T07:08:09\\.045(Z|[+-][0-9]{2}:[0-9]{2}) \\| "
                                                         + std::regex_replace (std::string (c.written), std::regex (R"([.^$|()\\[\]{}*+?])"), R"(\$&)")
                                                         + "\n")))
            << line;
    }
    // The stamp must be exactly JUCE's own ISO 8601 text for the time, milliseconds included.
    EXPECT_TRUE (diagnostics::formatLogLine (time, "x").startsWith (time.toISO8601 (true) + " | "));
}

TEST_F (LogFixture, AppendsUtf8Lines)
{
    diagnostics::logStartupEvent ("first");
    // A non-ASCII message with spaces around it must come out trimmed, byte for byte in UTF-8.
    diagnostics::logStartupEvent (juce::String::fromUTF8 (" gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 "));

    const auto text = logText();
    EXPECT_TRUE (std::regex_match (text, std::regex (kStampPattern + R"( \| first\n)" + kStampPattern + " \\| gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93\n")))
        << text;
}

TEST_F (LogFixture, FileIsRestartedOnlyWhenAboveTheLimit)
{
    const auto file = diagnostics::getLogFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    // Sizes just below, at and just above kMaxLogFileBytes. A file at or under the limit keeps its
    // content and gets the line appended; a file one byte over starts afresh with only the new
    // line.
    for (const juce::int64 size : { diagnostics::kMaxLogFileBytes - 1, diagnostics::kMaxLogFileBytes, diagnostics::kMaxLogFileBytes + 1 })
    {
        SCOPED_TRACE (size);
        const std::string filler ((size_t) size, 'x');
        ASSERT_TRUE (file.replaceWithData (filler.data(), filler.size()));

        diagnostics::logStartupEvent ("after filler");
        const auto text = logText();
        if (size <= diagnostics::kMaxLogFileBytes)
        {
            EXPECT_EQ (text.compare (0, filler.size(), filler), 0);
            EXPECT_TRUE (std::regex_match (text.substr (filler.size()), std::regex (kStampPattern + R"( \| after filler\n)")));
        }
        else
        {
            EXPECT_TRUE (std::regex_match (text, std::regex (kStampPattern + R"( \| after filler\n)"))) << text.size();
        }
    }
}

TEST_F (LogFixture, EventIsDroppedWhenTheFolderCannotBeMade)
{
    // A file where the log's folder should be.
    const auto blocker = diagnostics::getLogFile().getParentDirectory().getParentDirectory();
    // The folder two levels above the log file is replaced by a plain file, so the log's own
    // folder cannot be created beneath it.
    blocker.deleteRecursively();
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));

    // The event is lost without an exception and the blocking file stays in place. Once that file
    // is gone, the next event makes the folders and is the only line in the log.
    EXPECT_NO_THROW (diagnostics::logStartupEvent ("lost"));
    EXPECT_TRUE (blocker.existsAsFile());

    blocker.deleteFile();
    diagnostics::logStartupEvent ("kept");
    EXPECT_EQ (logMessages(), std::vector<juce::String> { "kept" });
}

TEST_F (LogFixture, ConcurrentWritersNeverInterleave)
{
    // Eight threads write 100 lines each, and every one of the 800 lines must come out whole with
    // its own stamp.
    constexpr int numThreads = 8, linesEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([t] {
            for (int i = 0; i < linesEach; ++i)
                diagnostics::logStartupEvent ("writer " + juce::String (t) + " line " + juce::String (i) + " " + juce::String::repeatedString ("z", 50));
        });
    for (auto& th : threads)
        th.join();

    juce::StringArray lines;
    lines.addLines (diagnostics::getLogFile().loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), numThreads * linesEach);
    const std::regex pattern (kStampPattern + R"( \| writer [0-9] line [0-9]+ z{50})");
    for (const auto& line : lines)
        EXPECT_TRUE (std::regex_match (line.toStdString(), pattern)) << line;
}

//==============================================================================
// The lines of a whole plug-in life, run in a fresh process of this program:
// the CPU line and the first-block line are written once per process.
namespace
{
    const char* const kCycleOutputVariable = "BREVANTO_LOG_CYCLE_OUT";

    // Constructs the processor, prepares it and runs three blocks with the same note-on at sample
    // 0 each time. It then optionally saves and restores state and destroys the processor, and
    // each step logs its lines.
    void runOneLife (double rate, int block, bool restoreState)
    {
        auto processor = std::make_unique<BrevantoAudioProcessor> (brevanto::brevantoX2Edition());
        processor->prepareToPlay (rate, block);

        juce::AudioBuffer<float> buffer (processor->getTotalNumOutputChannels(), block);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        for (int i = 0; i < 3; ++i)
            processor->processBlock (buffer, midi);

        if (restoreState)
        {
            juce::MemoryBlock state;
            processor->getStateInformation (state);
            processor->setStateInformation (state.getData(), (int) state.getSize());
        }
        processor.reset();
    }
} // namespace

// The once-per-process CPU and first-block lines need a process that has not yet built a
// processor. So this runs only as the child spawned below, which is told through the environment
// variable where to copy the log.
TEST (DiagnosticsLogChild, OneProcessLife)
{
    const char* out = std::getenv (kCycleOutputVariable);
    if (out == nullptr)
        GTEST_SKIP() << "runs as the child of DiagnosticsLog.LinesOfAProcessLife";

    clearLog();
    runOneLife (44100.0, 256, true);
    runOneLife (48000.0, 512, false);

    // A later first block of the same process raises nothing new.
    diagnostics::markFirstProcessBlockSeen();
    diagnostics::flushRealtimeMarkers();

    // The copy is what the parent reads; the parent deletes it after loading the lines.
    ASSERT_TRUE (diagnostics::getLogFile().copyFileTo (juce::File (out)));
}

TEST (DiagnosticsLog, LinesOfAProcessLife)
{
    const auto out = juce::File::createTempFile ("cycle.log");
    ASSERT_TRUE (childPassed (spawnSelf ("DiagnosticsLogChild.OneProcessLife",
                                         { std::string (kCycleOutputVariable) + "=" + out.getFullPathName().toStdString() })));

    juce::StringArray lines;
    lines.addLines (out.loadFileAsString());
    lines.removeEmptyStrings();
    out.deleteFile();

    // The second life repeats neither the CPU line nor the first-block line, although it processes
    // blocks, and with restoreState false it has no restore lines. Saving state writes no line in
    // either life.
    const std::vector<std::string> expected {
        "parameter creation start",
        "parameter creation end",
        "processor constructor start product=BrevantoX2",
        R"(cpu vendor="[^"]*" model="[^"]*" logical=[0-9]+ physical=[0-9]+ sse=[01] sse2=[01] sse3=[01] ssse3=[01] sse41=[01] sse42=[01] avx=[01] avx2=[01])",
        "processor constructor end product=BrevantoX2",
        R"(prepareToPlay start sampleRate=44100\.0 block=256)",
        "prepareToPlay end",
        "first processBlock observed",
        "state restore start bytes=[1-9][0-9]+",
        "state restore end",
        "processor destructor start",
        "processor destructor end",
        "parameter creation start",
        "parameter creation end",
        "processor constructor start product=BrevantoX2",
        "processor constructor end product=BrevantoX2",
        R"(prepareToPlay start sampleRate=48000\.0 block=512)",
        "prepareToPlay end",
        "processor destructor start",
        "processor destructor end",
    };

    ASSERT_EQ ((size_t) lines.size(), expected.size()) << lines.joinIntoString ("\n");
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE (std::regex_match (lines[(int) i].toStdString(), std::regex (kStampPattern + R"( \| )" + expected[i])))
            << "line " << i << ": " << lines[(int) i];
}

//==============================================================================
// Several processes append to one log at once, as hosts that run each plug-in
// in a process of its own do.
namespace
{
    const char* const kWriterVariable = "BREVANTO_LOG_WRITER";
    // Six child processes plus this one, which acts as writer 6, each append 150 lines.
    constexpr int kWriterProcesses = 6, kLinesPerWriter = 150;

    // Line i of writer w; lengths vary from short to a few hundred bytes.
    juce::String writerLine (int writer, int i)
    {
        return "writer " + juce::String (writer) + " line " + juce::String (i) + " "
               + juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) ('a' + writer)), 1 + (i * 37 + writer * 11) % 300);
    }
} // namespace

TEST (DiagnosticsLogChild, WriteLines)
{
    const char* writer = std::getenv (kWriterVariable);
    if (writer == nullptr || ! useParentHome())
        GTEST_SKIP() << "runs as a child of DiagnosticsLog.ProcessesAppendingAtOnceNeverMixLines";
    const int w = std::atoi (writer);
    for (int i = 0; i < kLinesPerWriter; ++i)
        diagnostics::logStartupEvent (writerLine (w, i));
}

TEST_F (LogFixture, ProcessesAppendingAtOnceNeverMixLines)
{
    std::vector<pid_t> children;
    for (int w = 0; w < kWriterProcesses; ++w)
        children.push_back (spawnSelf ("DiagnosticsLogChild.WriteLines", { parentHomeAssignment(), kWriterVariable + std::string ("=") + std::to_string (w) }));
    // This process writes at the same time.
    for (int i = 0; i < kLinesPerWriter; ++i)
        diagnostics::logStartupEvent (writerLine (kWriterProcesses, i));
    for (const auto pid : children)
        ASSERT_TRUE (childPassed (pid));

    const auto text = logText();
    ASSERT_FALSE (text.empty());
    // A final line feed shows that the last line written was not cut off.
    EXPECT_EQ (text.back(), '\n');

    juce::StringArray lines;
    lines.addLines (juce::String::fromUTF8 (text.data(), (int) text.size()));
    lines.removeEmptyStrings();
    EXPECT_EQ (lines.size(), (kWriterProcesses + 1) * kLinesPerWriter);

    // Every line whole, and each writer's lines all there and in order.
    std::vector<int> next (kWriterProcesses + 1, 0);
    const std::regex pattern (kStampPattern + R"( \| (writer ([0-9]) line ([0-9]+) [a-z]+))");
    int broken = 0;
    for (const auto& line : lines)
    {
        std::smatch m;
        const auto s = line.toStdString();
        if (! std::regex_match (s, m, pattern))
        {
            ++broken;
            continue;
        }
        // Each writer's lines must appear in order with no gap, and each line's text must equal
        // what writerLine gives for that writer and index.
        const int w = std::stoi (m[2]), i = std::stoi (m[3]);
        ASSERT_LE (w, kWriterProcesses);
        EXPECT_EQ (i, next[(size_t) w]) << "writer " << w;
        EXPECT_EQ (juce::String (m[1].str()), writerLine (w, i));
        next[(size_t) w] = i + 1;
    }
    // Lines that match no writer pattern count as broken, and the counts in next show that every
    // writer reached all 150 lines.
    EXPECT_EQ (broken, 0);
    for (int w = 0; w <= kWriterProcesses; ++w)
        EXPECT_EQ (next[(size_t) w], kLinesPerWriter) << "writer " << w;
}

//==============================================================================
// A write that does not fit (disk full, here a file size limit) leaves no
// partial line behind: the next line starts on a line of its own.
namespace
{
    const char* const kSizeLimitVariable = "BREVANTO_LOG_SIZE_LIMIT";
    const juce::String kLongMessage = "a line near the file size limit " + juce::String::repeatedString ("x", 100);
} // namespace

TEST (DiagnosticsLogChild, WriteUnderSizeLimit)
{
    const char* limit = std::getenv (kSizeLimitVariable);
    if (limit == nullptr || ! useParentHome())
        GTEST_SKIP() << "runs as a child of DiagnosticsLog.ShortWriteLeavesNoPartialLine";

    // Beyond the limit a write stops short (or fails) instead of ending the process.
    signal (SIGXFSZ, SIG_IGN);
    // The soft and hard limits are both set to the file size in bytes the child may reach, so an
    // append past that size stops short.
    const rlimit r { (rlim_t) std::atoll (limit), (rlim_t) std::atoll (limit) };
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &r), 0);
    diagnostics::logStartupEvent (kLongMessage);
}

TEST_F (LogFixture, ShortWriteLeavesNoPartialLine)
{
    diagnostics::logStartupEvent ("before");
    const auto before = logText();
    const auto size = (long long) before.size();

    // The stamp has a fixed width, so the line's byte length does not depend on the moment it is
    // formatted.
    const auto lineBytes = (long long) diagnostics::formatLogLine (juce::Time::getCurrentTime(), kLongMessage).getNumBytesAsUTF8();

    struct Case
    {
        const char* what;
        long long limit;
        bool written;
    };
    // The limits range from no room at all up to one byte short of the whole line. Only the last
    // case may append, and it must append exactly the whole line; every other case leaves the file
    // at its earlier size.
    const Case cases[] = {
        { "nothing fits", size, false },
        { "one byte fits", size + 1, false },
        { "the time stamp fits", size + 40, false },
        { "all but the line feed fits", size + lineBytes - 1, false },
        { "the whole line fits", size + lineBytes, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (childPassed (spawnSelf ("DiagnosticsLogChild.WriteUnderSizeLimit",
                                             { parentHomeAssignment(), kSizeLimitVariable + std::string ("=") + std::to_string (c.limit) })));
        EXPECT_EQ (logText().size(), (size_t) (c.written ? size + lineBytes : size));
        EXPECT_EQ (logText().compare (0, before.size(), before), 0);
    }

    diagnostics::logStartupEvent ("after");
    // The cases that wrote nothing left no fragment behind, so after the one full long line the
    // next event still starts a line of its own.
    EXPECT_EQ (logMessages(), (std::vector<juce::String> { "before", kLongMessage, "after" }));
}
