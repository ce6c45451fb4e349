#pragma once

// Bit-exact fingerprints of rendered samples, checked against a table of
// recorded values. Plain C++ and GoogleTest, so the voice tests (built without
// JUCE) and the plug-in tests share it.
//
// The table is a text file of "<scenario> <16 hex digits>" lines. To record a
// new table (only when a change is meant to alter the sound, or for a new
// scenario set), run the tests with BREVANTO_RECORD_RENDER_HASHES set to a
// folder: each test writes its lines to "<folder>/<test name>.txt" instead of
// comparing; concatenate those files into the table.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fingerprint
{
    // glibc chooses its maths routines by CPU: on x86-64 with FMA and AVX2 it
    // runs variants whose last bits can differ from the plain SSE2 ones. The
    // tables are recorded on such a CPU; elsewhere the fingerprints are not
    // comparable, so the tests skip.
    inline bool cpuMatchesRecording()
    {
        return __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
    }

#define FINGERPRINT_SKIP_ON_OTHER_CPUS()                                                            \
    do                                                                                              \
    {                                                                                               \
        if (! fingerprint::cpuMatchesRecording())                                                   \
            GTEST_SKIP() << "render fingerprints are recorded on x86-64 with FMA and AVX2";         \
    } while (false)

    // FNV-1a over 32-bit words, least significant byte first.
    struct Fnv1a
    {
        std::uint64_t value = 1469598103934665603ull;

        void add (std::uint32_t bits) noexcept
        {
            for (int b = 0; b < 4; ++b)
            {
                value ^= (bits >> (8 * b)) & 0xffu;
                value *= 1099511628211ull;
            }
        }

        // The bit pattern of a sample.
        void add (float sample) noexcept
        {
            std::uint32_t bits;
            std::memcpy (&bits, &sample, sizeof bits);
            add (bits);
        }
    };

    inline std::string toHex (std::uint64_t h)
    {
        char text[17];
        std::snprintf (text, sizeof text, "%016llx", static_cast<unsigned long long> (h));
        return text;
    }

    // The recorded table of one set of scenarios, and the check of one
    // scenario's fingerprint against it.
    class Table
    {
    public:
        explicit Table (const std::string& path)
        {
            std::ifstream in (path);
            std::string line;
            while (std::getline (in, line))
            {
                std::istringstream fields (line);
                std::string name, hash;
                if (fields >> name >> hash)
                    expected[name] = hash;
            }
            loaded = ! expected.empty();
        }

        ~Table()
        {
            if (recorded.empty())
                return;
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string file = recordFolder();
            file += "/";
            std::string test = info != nullptr ? std::string (info->test_suite_name()) + "." + info->name() : "hashes";
            for (auto& c : test)
                if (c == '/')
                    c = '_'; // parameterised tests carry slashes in their names
            file += test;
            std::ofstream out (file + ".txt");
            out << recorded;
        }

        void checkHash (const std::string& scenario, std::uint64_t hash)
        {
            const auto actual = toHex (hash);
            if (recordFolder() != nullptr)
            {
                recorded += scenario + " " + actual + "\n";
                return;
            }
            ASSERT_TRUE (loaded) << "no recorded fingerprints";
            const auto found = expected.find (scenario);
            ASSERT_NE (found, expected.end()) << "no recorded fingerprint for " << scenario;
            EXPECT_EQ (found->second, actual) << "the rendered output of '" << scenario << "' changed";
        }

    private:
        static const char* recordFolder()
        {
            const char* folder = std::getenv ("BREVANTO_RECORD_RENDER_HASHES");
            return folder != nullptr && *folder != 0 ? folder : nullptr;
        }

        std::map<std::string, std::string> expected;
        std::string recorded;
        bool loaded = false;
    };
} // namespace fingerprint
