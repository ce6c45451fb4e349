// Test entry point: every test process runs with HOME pointing at a fresh
// temporary folder, so nothing touches the real user's presets or log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#if BREVANTO_TEST_INITIALISE_JUCE
 #include <juce_events/juce_events.h>
#endif

namespace
{
    std::string makeFreshHome()
    {
        const char* tmp = std::getenv ("TMPDIR");
        std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/brevanto-test-home-XXXXXX";
        if (mkdtemp (pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }
} // namespace

int main (int argc, char** argv)
{
    const auto home = makeFreshHome();
    setenv ("HOME", home.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    setenv ("BREVANTO_TEST_HOME", home.c_str(), 1);

    ::testing::InitGoogleTest (&argc, argv);

#if BREVANTO_TEST_INITIALISE_JUCE
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
#endif
    const int result = RUN_ALL_TESTS();

    // Leave the folder when asked, for looking at logs and presets.
    if (std::getenv ("BREVANTO_KEEP_TEST_HOME") == nullptr)
        std::system (("rm -rf '" + home + "'").c_str());
    return result;
}
