#include "BrevantoAudioProcessor.h"
#include "BrevantoDiagnostics.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace presettest;
namespace diagnostics = brevanto::diagnostics;

namespace
{
    const std::string kStampPattern = R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}(Z|[+-][0-9]{2}:[0-9]{2}))";

    std::string logText()
    {
        return diagnostics::getLogFile().loadFileAsString().toStdString();
    }

    struct LogFixture : ::testing::Test
    {
        void SetUp() override
        {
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
    const Case cases[] = {
        { "plain", "plain" },
        { "  \t padded \n", "padded" },
        { " a\r\nb ", "a  b" },
        { "one\ntwo\rthree", "one two three" },
        { "", "" },
    };

    const juce::Time time (2024, 2, 5, 7, 8, 9, 45, true);
    for (const auto& c : cases)
    {
        const auto line = diagnostics::formatLogLine (time, c.message).toStdString();
        EXPECT_TRUE (std::regex_match (line, std::regex ("2024-03-05T07:08:09\\.045(Z|[+-][0-9]{2}:[0-9]{2}) \\| "
                                                         + std::regex_replace (std::string (c.written), std::regex (R"([.^$|()\\[\]{}*+?])"), R"(\$&)")
                                                         + "\n")))
            << line;
    }
    EXPECT_TRUE (diagnostics::formatLogLine (time, "x").startsWith (time.toISO8601 (true) + " | "));
}

TEST_F (LogFixture, AppendsUtf8Lines)
{
    diagnostics::logStartupEvent ("first");
    diagnostics::logStartupEvent (juce::String::fromUTF8 (" gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 "));

    const auto text = logText();
    EXPECT_TRUE (std::regex_match (text, std::regex (kStampPattern + R"( \| first\n)" + kStampPattern + " \\| gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93\n")))
        << text;
}

TEST_F (LogFixture, FileIsRestartedOnlyWhenAboveTheLimit)
{
    const auto file = diagnostics::getLogFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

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
    blocker.deleteRecursively();
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));

    EXPECT_NO_THROW (diagnostics::logStartupEvent ("lost"));
    EXPECT_TRUE (blocker.existsAsFile());

    blocker.deleteFile();
    diagnostics::logStartupEvent ("kept");
    EXPECT_EQ (logMessages(), std::vector<juce::String> { "kept" });
}

TEST_F (LogFixture, ConcurrentWritersNeverInterleave)
{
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

    void runOneLife (double rate, int block, bool restoreState)
    {
        auto processor = std::make_unique<BrevantoAudioProcessor>();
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

    ASSERT_TRUE (diagnostics::getLogFile().copyFileTo (juce::File (out)));
}

TEST (DiagnosticsLog, LinesOfAProcessLife)
{
    const auto out = juce::File::createTempFile ("cycle.log");
    const auto exe = juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName().toStdString();

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back (*e);
    env.push_back (std::string (kCycleOutputVariable) + "=" + out.getFullPathName().toStdString());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    std::string filter = "--gtest_filter=DiagnosticsLogChild.OneProcessLife";
    char* argv[] = { const_cast<char*> (exe.c_str()), filter.data(), nullptr };

    // The child's own test report is not wanted in ours.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const int spawned = posix_spawn (&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy (&actions);
    ASSERT_EQ (spawned, 0);
    int status = 0;
    ASSERT_EQ (waitpid (pid, &status, 0), pid);
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "child status " << status;

    juce::StringArray lines;
    lines.addLines (out.loadFileAsString());
    lines.removeEmptyStrings();
    out.deleteFile();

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
