// Component state through host streams (save in one instance, load in
// another), damaged states, and instance lifecycles.

#include "Vst3RawHost.h"

#include <cmath>
#include <cstdint>
#include <random>

using namespace vst3raw;

namespace
{
    // Normalised values of every parameter as the controller reports them.
    std::vector<double> controllerValues (const Instance& instance, const std::vector<ParameterInfo>& params)
    {
        std::vector<double> values;
        for (const auto& p : params)
            values.push_back (instance.controller->getParamNormalized (p.id));
        return values;
    }

    void loadIntoController (Instance& instance, const std::vector<char>& bytes)
    {
        MemoryStream stream (bytes);
        const auto result = instance.controller->setComponentState (&stream);
        EXPECT_TRUE (result == kResultOk || result == kNotImplemented) << result;
    }

    void expectPlays (Instance& instance, const char* when)
    {
        SCOPED_TRACE (when);
        instance.start();
        Renderer renderer (*instance.processor);
        renderer.renderNotes (9600, 512, bundleUnderTest().notes);
        EXPECT_TRUE (renderer.historyFinite (0));
        EXPECT_GT (renderer.historyPeak (0), 0.0f);
        EXPECT_LE (renderer.historyPeak (0), 8.0f);
        instance.stop();
    }

    // A block in JUCE's binary XML wrapper: magic, length, text and a zero.
    std::vector<char> wrappedXml (const std::string& xml, std::uint32_t claimedLength)
    {
        std::vector<char> bytes;
        auto putInt = [&] (std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back ((char) ((v >> (8 * i)) & 0xff));
        };
        putInt (0x21324356u);
        putInt (claimedLength);
        bytes.insert (bytes.end(), xml.begin(), xml.end());
        bytes.push_back (0);
        return bytes;
    }

    // Sends parameters new values through the audio side, in one silent
    // block: valueFor (index, info) gives each value, a negative one leaves
    // the parameter alone. The bypass is never touched.
    template <typename ValueFor>
    void setThroughProcess (Instance& instance, const std::vector<ParameterInfo>& params, ValueFor&& valueFor)
    {
        ParameterChanges changes;
        for (size_t i = 0; i < params.size(); ++i)
        {
            if (params[i].flags & ParameterInfo::kIsBypass)
                continue;
            const double v = valueFor (i, params[i]);
            if (v >= 0.0)
                changes.add (params[i].id, v);
        }
        instance.start();
        Renderer renderer (*instance.processor);
        EXPECT_EQ (renderer.process (512, nullptr, &changes), kResultOk);
        instance.stop();
    }

    // Activates and, as hosts do after loading a project, runs one silent
    // block before the notes.
    std::vector<float> renderMain (Instance& instance)
    {
        instance.start();
        Renderer renderer (*instance.processor);
        EXPECT_EQ (renderer.process (512), kResultOk);
        renderer.renderNotes (9600, 512, bundleUnderTest().notes);
        instance.stop();
        auto out = renderer.history[0];
        out.insert (out.end(), renderer.history[1].begin(), renderer.history[1].end());
        return out;
    }
} // namespace

// One instance saves its state; a second instance, whose every setting
// differs, restores it: its controller then reports the first instance's
// values.
TEST (Vst3State, SavedInOneInstanceRestoredInAnother)
{
    enum Source { changedThroughProcess, minimalState };
    for (const auto source : { changedThroughProcess, minimalState })
    {
        SCOPED_TRACE (source == changedThroughProcess ? "settings changed through the audio side"
                                                      : "after a state without any parameter");
        Instance first;
        ASSERT_TRUE (first.controller);
        const auto params = first.parameters();
        ASSERT_EQ (params.size(), (size_t) bundleUnderTest().numParameters + 1);

        if (source == changedThroughProcess)
        {
            // Every third parameter, away from its default; the output stays audible.
            setThroughProcess (first, params, [] (size_t i, const ParameterInfo& p) {
                const auto title = toUtf8 (p.title);
                if (i % 3 != 0 || title.find ("Mute") != std::string::npos || title.find ("Send voices") != std::string::npos)
                    return -1.0;
                double v = p.stepCount > 0 ? std::round ((0.3 + 0.4 * (double) (i % 2)) * p.stepCount) / p.stepCount
                                           : 0.13 + 0.7 * std::fmod ((double) i * 0.37, 1.0);
                if (title.find ("Volume") != std::string::npos || title.find ("Output Gain") != std::string::npos)
                    v = 0.3 + 0.4 * v;
                if (std::abs (v - p.defaultNormalizedValue) < 1.0e-3)
                    v = p.defaultNormalizedValue < 0.5 ? 1.0 : 0.0;
                return v;
            });
        }
        else
        {
            const auto root = "<" + bundleUnderTest().stateType + "/>";
            MemoryStream minimal (wrappedXml (root, (std::uint32_t) root.size() + 1));
            EXPECT_EQ (first.component->setState (&minimal), kResultOk);
        }

        const auto saved = first.componentState();
        ASSERT_FALSE (saved.empty());
        loadIntoController (first, saved);
        const auto expected = controllerValues (first, params);
        if (source == changedThroughProcess)
        {
            int moved = 0;
            for (size_t i = 0; i < params.size(); ++i)
                moved += std::abs (expected[i] - params[i].defaultNormalizedValue) > 1.0e-3 ? 1 : 0;
            // A third of the parameters were changed (mutes left alone): at
            // least 40 of 148, in proportion for fewer parameters.
            EXPECT_GE (moved, (bundleUnderTest().numParameters * 40 + 147) / 148) << "the changes did not reach the component";
        }

        Instance second;
        ASSERT_TRUE (second.controller);
        setThroughProcess (second, params, [&] (size_t i, const ParameterInfo& p) {
            const double v = std::abs (expected[i] - 0.8) > 0.1 ? 0.8 : 0.2;
            return p.stepCount > 0 ? std::round (v * p.stepCount) / p.stepCount : v;
        });
        MemoryStream stream (saved);
        EXPECT_EQ (second.component->setState (&stream), kResultOk);
        loadIntoController (second, saved);

        const auto restored = controllerValues (second, params);
        for (size_t i = 0; i < params.size(); ++i)
            EXPECT_NEAR (restored[i], expected[i], 1.0e-6) << toUtf8 (params[i].title);

        expectPlays (second, "after restoring");

        // The controller's own state (hosts save it beside the component's)
        // goes out and back in without harm.
        MemoryStream controllerState;
        const auto got = second.controller->getState (&controllerState);
        EXPECT_TRUE (got == kResultOk || got == kNotImplemented) << got;
        controllerState.rewind();
        const auto set = second.controller->setState (&controllerState);
        EXPECT_TRUE (set == kResultOk || set == kNotImplemented) << set;
    }
}

// A project load: an instance restores a saved state while inactive and
// plays. After the first block (in which restored volumes ramp in over 7 ms
// and changed generators declick over 128 samples) its notes sound exactly
// like the same notes in the instance that saved the state. (Both instances
// get the same processing history: the free-running parts of the voices make
// the sound depend on it.)
TEST (Vst3State, RestoredInstancePlaysLikeTheOriginalFromTheFirstNote)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> titleParts; // parameters whose title contains one of these
        double value;
    };
    const Case cases[] = {
        { "output gain", { "Output Gain" }, 0.8 },
        { "voice volumes", { "Voice 1 Volume", "Voice 2 Volume", "Voice 3 Volume" }, 0.8 },
        { "voice algorithms", { "Voice 1 Algorithm", "Voice 2 Algorithm", "Voice 3 Algorithm" }, 0.2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Instance source, restored;
        const auto params = source.parameters();

        // The source takes the change through one silent block; the other
        // instance gets a silent block without it.
        setThroughProcess (source, params, [&] (size_t, const ParameterInfo& p) {
            const auto title = toUtf8 (p.title);
            for (const auto& part : c.titleParts)
                if (title.find (part) != std::string::npos)
                    return p.stepCount > 0 ? std::round (c.value * p.stepCount) / p.stepCount : c.value;
            return -1.0;
        });
        setThroughProcess (restored, params, [] (size_t, const ParameterInfo&) { return -1.0; });

        const auto saved = source.componentState();
        MemoryStream stream (saved);
        ASSERT_EQ (restored.component->setState (&stream), kResultOk);

        const auto expected = renderMain (source);
        const auto got = renderMain (restored);
        ASSERT_EQ (expected.size(), got.size());
        ASSERT_GT (peak (expected.data(), (int) expected.size()), 0.0f);

        const size_t perChannel = expected.size() / 2;
        size_t firstDiff = perChannel, lastDiff = 0;
        float worst = 0.0f;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const float d = std::abs (expected[i] - got[i]);
            if (d > 1.0e-6f)
            {
                firstDiff = std::min (firstDiff, i % perChannel);
                lastDiff = std::max (lastDiff, i % perChannel);
            }
            worst = std::max (worst, d);
        }
        EXPECT_LE (worst, 1.0e-6f) << "the first note after the restore differs by up to " << worst
                                   << " during samples " << firstDiff << ".." << lastDiff << " of the note (peak "
                                   << peak (expected.data(), (int) expected.size()) << ")";
    }
}

// Damaged or foreign states are refused without a crash; the instance keeps
// its settings and still plays.
TEST (Vst3State, DamagedStatesLeaveTheInstanceIntact)
{
    std::vector<char> valid;
    {
        Instance source;
        valid = source.componentState();
    }
    ASSERT_GT (valid.size(), 16u);

    std::mt19937 rng (1234);
    auto randomBytes = [&] (size_t n) {
        std::vector<char> bytes (n);
        for (auto& b : bytes)
            b = (char) (rng() & 0xff);
        return bytes;
    };

    struct Case
    {
        const char* what;
        std::vector<char> bytes;
    };
    const auto& b = bundleUnderTest();
    const auto& root = b.stateType;
    const Case cases[] = {
        { "empty", {} },
        { "one byte", { 'x' } },
        { "64 random bytes", randomBytes (64) },
        { "4096 random bytes", randomBytes (4096) },
        { "valid state cut after its header", std::vector<char> (valid.begin(), valid.begin() + 8) },
        { "valid state cut in half", std::vector<char> (valid.begin(), valid.begin() + (long) valid.size() / 2) },
        { "wrapper claiming 2 GB around cut-off XML", wrappedXml ("<" + root + "><PARAM id=\"" + b.firstVoicePrefix, 0x7fffffffu) },
        { "wrapper claiming more than it holds around cut-off XML", wrappedXml ("<" + root + " a=\"1", 4000u) },
        { "well-formed XML of another plug-in", wrappedXml ("<SomethingElse value=\"1\"/>", 27u) },
        { "the other edition's state", wrappedXml ("<" + b.otherStateType + "/>", (std::uint32_t) b.otherStateType.size() + 4) },
        { "XML text without the wrapper", [&] { std::string t = "<" + root + "/>"; return std::vector<char> (t.begin(), t.end()); }() },
        { "zeros", std::vector<char> (1024, 0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Instance instance;
        ASSERT_TRUE (instance.component);

        // A non-default setting that must survive.
        instance.start();
        ParameterChanges changes;
        changes.add (instance.parameterId ("Output Gain"), 0.4);
        changes.add (instance.parameterId (b.moduleTitle + "Voice 1 Algorithm"), 0.2);
        Renderer renderer (*instance.processor);
        ASSERT_EQ (renderer.process (512, nullptr, &changes), kResultOk);
        instance.stop();
        const auto before = instance.componentState();

        MemoryStream stream (c.bytes);
        instance.component->setState (&stream); // either answer is fine
        EXPECT_EQ (instance.componentState(), before) << "settings changed by a refused state";

        expectPlays (instance, "after the damaged state");
    }
}

//==============================================================================
// JUCE's VST3 client ends every state with a trailer: a zero word, a private
// section (it holds the bypass), the section's size as a 64-bit little-endian
// number and the text "JUCEPrivateData". States whose trailer is damaged,
// states cut short and states with flipped bits go through IComponent::setState.
namespace
{
    constexpr size_t kMarkerBytes = 15;     // "JUCEPrivateData"
    constexpr size_t kSizeFieldBytes = 8;

    struct SavedState
    {
        std::vector<char> bytes;
        size_t pluginBlock = 0;   // the plug-in's own part: magic, length, text, zero
        size_t xmlEnd = 0;        // one past the root element's end tag

        explicit SavedState (std::vector<char> b) : bytes (std::move (b))
        {
            std::uint32_t length = 0;
            for (int i = 0; i < 4; ++i)
                length |= (std::uint32_t) (unsigned char) bytes[(size_t) (4 + i)] << (8 * i);
            pluginBlock = 8 + length + 1;
            xmlEnd = 8;
            for (size_t i = 8; i < pluginBlock && i < bytes.size(); ++i)
                if (bytes[i] == '>')
                    xmlEnd = i + 1;
        }

        size_t sizeField() const { return bytes.size() - kMarkerBytes - kSizeFieldBytes; }

        std::uint64_t storedPrivateSize() const
        {
            std::uint64_t v = 0;
            for (size_t i = 0; i < kSizeFieldBytes; ++i)
                v |= (std::uint64_t) (unsigned char) bytes[sizeField() + i] << (8 * i);
            return v;
        }

        // How many leading bytes of a state the wrapper hands to the plug-in:
        // all of them without the marker at the end; with the marker and a
        // size that fits, those in front of the zero word; with a size that
        // does not fit, those in front of the size field.
        static size_t bytesForPlugin (const std::vector<char>& state)
        {
            const auto n = state.size();
            if (n < kMarkerBytes + kSizeFieldBytes || std::string (state.end() - (long) kMarkerBytes, state.end()) != "JUCEPrivateData")
                return n;
            std::uint64_t size = 0;
            for (size_t i = 0; i < kSizeFieldBytes; ++i)
                size |= (std::uint64_t) (unsigned char) state[n - kMarkerBytes - kSizeFieldBytes + i] << (8 * i);
            const auto inFront = n - kMarkerBytes - kSizeFieldBytes;
            return inFront >= kSizeFieldBytes && size <= inFront - kSizeFieldBytes ? inFront - kSizeFieldBytes - (size_t) size : inFront;
        }

        std::vector<char> withPrivateSize (std::uint64_t v) const
        {
            auto copy = bytes;
            for (size_t i = 0; i < kSizeFieldBytes; ++i)
                copy[sizeField() + i] = (char) ((v >> (8 * i)) & 0xff);
            return copy;
        }
    };

    // An instance at one setting and the state of another: every restore that
    // takes the state moves the instance from `before` to `saved`.
    struct Vst3StateTrailer : ::testing::Test
    {
        void SetUp() override
        {
            ASSERT_TRUE (instance.controller);
            const auto params = instance.parameters();

            Instance source;
            setThroughProcess (source, params, [&] (size_t, const ParameterInfo& p) {
                const auto title = toUtf8 (p.title);
                return title == "Output Gain" ? 0.45 : title == "Module 1 Voice 1 Algorithm" ? 0.2 : -1.0;
            });
            saved = std::make_unique<SavedState> (source.componentState());

            setThroughProcess (instance, params, [&] (size_t, const ParameterInfo& p) {
                return toUtf8 (p.title) == "Output Gain" ? 0.3 : -1.0;
            });
            before = instance.componentState();
            ASSERT_NE (before, saved->bytes);
        }

        // Restores the bytes; the instance must then hold `saved` or `before`.
        void restore (const std::vector<char>& bytes, bool expectSaved)
        {
            ++statesTried;
            MemoryStream stream (bytes);
            instance.component->setState (&stream); // either answer is fine
            const auto now = instance.componentState();
            EXPECT_EQ (now, expectSaved ? saved->bytes : before)
                << (now == saved->bytes ? "took the state" : now == before ? "kept its settings" : "holds something else");
            if (now != before)
                putBack();
        }

        void putBack()
        {
            MemoryStream stream (before);
            ASSERT_EQ (instance.component->setState (&stream), kResultOk);
            ASSERT_EQ (instance.componentState(), before);
        }

        Instance instance;
        std::unique_ptr<SavedState> saved;
        std::vector<char> before;
        int statesTried = 0;
    };
} // namespace

TEST_F (Vst3StateTrailer, SavedStatesCarryTheTrailer)
{
    const auto& s = *saved;
    ASSERT_GT (s.bytes.size(), s.pluginBlock + 2 * kSizeFieldBytes + kMarkerBytes);
    EXPECT_EQ (std::string (s.bytes.end() - (long) kMarkerBytes, s.bytes.end()), "JUCEPrivateData");
    EXPECT_EQ (s.storedPrivateSize(), s.bytes.size() - s.pluginBlock - 2 * kSizeFieldBytes - kMarkerBytes);
    EXPECT_GT (s.storedPrivateSize(), 0u);
    EXPECT_EQ (std::vector<char> (s.bytes.begin() + (long) s.pluginBlock, s.bytes.begin() + (long) s.pluginBlock + 8), std::vector<char> (8, 0));
}

// A size that does not fit in the block is ignored: the plug-in still gets its
// own data. A size that fits is taken, even when it is wrong.
TEST_F (Vst3StateTrailer, DamagedPrivateSizeNeverLeavesTheBlock)
{
    const auto total = (std::uint64_t) saved->bytes.size();
    const auto room = total - kMarkerBytes - 2 * kSizeFieldBytes; // largest size that fits

    struct Case
    {
        const char* what;
        std::uint64_t size;
        bool pluginGetsItsData;
    };
    const Case cases[] = {
        { "as written", saved->storedPrivateSize(), true },
        { "zero", 0, true },
        { "one less than written", saved->storedPrivateSize() - 1, true },
        { "the largest that fits (the section would start at the block's first byte)", room, false },
        { "one more than fits", room + 1, true },
        { "the block's size", total, true },
        { "larger than the block", total + 4096, true },
        { "2^31", std::uint64_t (1) << 31, true },
        { "2^32 + the size written", (std::uint64_t (1) << 32) + saved->storedPrivateSize(), true },
        { "2^63", std::uint64_t (1) << 63, true },
        { "2^64 - 1", ~std::uint64_t (0), true },
        { "2^64 - 23 (adds up to zero with the marker and size field)", ~std::uint64_t (0) - 22, true },
        { "2^64 - the block's size", ~std::uint64_t (0) - total + 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restore (saved->withPrivateSize (c.size), c.pluginGetsItsData);
    }
    expectPlays (instance, "after the damaged trailers");
}

// The bypass travels in the private section; an intact trailer still brings it.
TEST_F (Vst3StateTrailer, IntactTrailerStillCarriesTheBypass)
{
    const auto params = instance.parameters();
    Instance source;
    setThroughProcess (source, params, [] (size_t, const ParameterInfo&) { return -1.0; });
    source.start();
    ParameterChanges changes;
    for (const auto& p : params)
        if (p.flags & ParameterInfo::kIsBypass)
            changes.add (p.id, 1.0);
    Renderer renderer (*source.processor);
    ASSERT_EQ (renderer.process (512, nullptr, &changes), kResultOk);
    source.stop();
    const auto bypassed = source.componentState();

    Instance fresh;
    MemoryStream stream (bypassed);
    ASSERT_EQ (fresh.component->setState (&stream), kResultOk);
    EXPECT_EQ (fresh.componentState(), bypassed);

    // With the size damaged the section is ignored: everything but the bypass arrives.
    Instance other;
    MemoryStream damaged (SavedState (bypassed).withPrivateSize (std::uint64_t (1) << 63));
    other.component->setState (&damaged);
    const auto got = SavedState (other.componentState());
    const auto want = SavedState (bypassed);
    EXPECT_EQ (std::vector<char> (got.bytes.begin(), got.bytes.begin() + (long) got.pluginBlock),
               std::vector<char> (want.bytes.begin(), want.bytes.begin() + (long) want.pluginBlock));
    EXPECT_NE (got.bytes, want.bytes) << "the bypass came through a trailer that was ignored";
}

// A state cut anywhere: the plug-in takes it exactly when the part handed to
// it holds its whole XML. (A cut right behind the private section's own
// "JUCEPrivateData" name leaves a trailer that fits and hides the end of the
// XML.)
TEST_F (Vst3StateTrailer, TruncatedStates)
{
    const auto& s = *saved;
    for (size_t n = 0; n < s.bytes.size(); ++n)
    {
        SCOPED_TRACE ("first " + std::to_string (n) + " of " + std::to_string (s.bytes.size()) + " bytes");
        const std::vector<char> cut (s.bytes.begin(), s.bytes.begin() + (long) n);
        restore (cut, SavedState::bytesForPlugin (cut) >= s.xmlEnd);
    }
    expectPlays (instance, "after the truncated states");
    RecordProperty ("statesTried", statesTried);
}

// Single flipped bits. In the plug-in's header and in the trailer a flip makes
// the instance either take the state or keep its settings; in the XML text it
// may also change a value, which must then be a legal one.
TEST_F (Vst3StateTrailer, FlippedBits)
{
    const auto& s = *saved;

    auto flipped = [&] (size_t bit) {
        auto copy = s.bytes;
        copy[bit / 8] = (char) (copy[bit / 8] ^ (1 << (bit % 8)));
        return copy;
    };

    std::vector<size_t> framingBits;
    for (size_t bit = 0; bit < 8 * 8; ++bit)
        framingBits.push_back (bit);
    for (size_t bit = 8 * s.pluginBlock; bit < 8 * (s.pluginBlock + kSizeFieldBytes); ++bit)
        framingBits.push_back (bit);
    for (size_t bit = 8 * s.sizeField(); bit < 8 * s.bytes.size(); ++bit)
        framingBits.push_back (bit);

    for (const auto bit : framingBits)
    {
        SCOPED_TRACE ("bit " + std::to_string (bit));
        ++statesTried;
        MemoryStream stream (flipped (bit));
        instance.component->setState (&stream);
        const auto now = instance.componentState();
        EXPECT_TRUE (now == before || now == s.bytes);
        if (now != before)
            putBack();
    }

    std::mt19937 rng (77);
    std::uniform_int_distribution<size_t> inText (8 * 8, 8 * s.xmlEnd - 1);
    for (int i = 0; i < 2000; ++i)
    {
        const auto bit = inText (rng);
        SCOPED_TRACE ("bit " + std::to_string (bit));
        ++statesTried;
        MemoryStream stream (flipped (bit));
        instance.component->setState (&stream);
        const auto now = instance.componentState();
        const SavedState held (now);
        const std::string text (now.begin() + 8, now.begin() + (long) held.xmlEnd);
        for (const char* nonFinite : { "=\"nan", "=\"-nan", "=\"inf", "=\"-inf" })
            EXPECT_EQ (text.find (nonFinite), std::string::npos) << nonFinite;
        if (now != before)
            putBack();
    }

    expectPlays (instance, "after the flipped states");
    RecordProperty ("statesTried", statesTried);
}

TEST (Vst3Lifecycle, TenInstancesInARow)
{
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE (i);
        Instance instance (i % 2 == 0 ? Connection::direct : Connection::none);
        ASSERT_TRUE (instance.component);
        instance.start (i % 3 == 0 ? 44100.0 : 48000.0, 256);
        Renderer renderer (*instance.processor, 256);
        renderer.renderNotes (2048, 256, { bundleUnderTest().notes[(size_t) i % bundleUnderTest().notes.size()] });
        EXPECT_GT (renderer.historyPeak (0), 0.0f);
        EXPECT_TRUE (renderer.historyFinite (0));
    }
}

TEST (Vst3Lifecycle, SeveralInstancesAliveAtOnce)
{
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<std::unique_ptr<Renderer>> renderers;
    for (int i = 0; i < 4; ++i)
    {
        instances.push_back (std::make_unique<Instance>());
        instances.back()->start();
        renderers.push_back (std::make_unique<Renderer> (*instances.back()->processor));
    }

    // Interleaved blocks, each instance with its own note.
    EventList events;
    for (int block = 0; block < 16; ++block)
    {
        for (size_t i = 0; i < instances.size(); ++i)
        {
            events.clear();
            if (block == 0)
                events.addNoteOn (bundleUnderTest().notes[(size_t) i % bundleUnderTest().notes.size()], 1.0f, 0);
            ASSERT_EQ (renderers[i]->process (512, &events), kResultOk);
            renderers[i]->appendToHistory (512);
        }
    }
    for (size_t i = 0; i < instances.size(); ++i)
    {
        EXPECT_GT (renderers[i]->historyPeak (0), 0.0f) << "instance " << i;
        EXPECT_TRUE (renderers[i]->historyFinite (0)) << "instance " << i;
    }

    // Released in creation order, not the reverse.
    renderers.clear();
    for (auto& instance : instances)
        instance.reset();
}

TEST (Vst3Lifecycle, TerminateAndInitializeAgain)
{
    auto& m = loadedModule();
    IComponent* rawComponent = nullptr;
    ASSERT_EQ (m.factory->createInstance (m.componentCid, IComponent::iid, reinterpret_cast<void**> (&rawComponent)), kResultOk);
    auto component = IPtr<IComponent>::adopt (rawComponent);

    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ (component->initialize (&hostApplication()), kResultOk) << "round " << round;
        EXPECT_EQ (component->terminate(), kResultOk) << "round " << round;
    }
    ASSERT_EQ (component->initialize (&hostApplication()), kResultOk);

    IEditController* rawController = nullptr;
    ASSERT_EQ (m.factory->createInstance (m.controllerCid, IEditController::iid, reinterpret_cast<void**> (&rawController)), kResultOk);
    auto controller = IPtr<IEditController>::adopt (rawController);
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ (controller->initialize (&hostApplication()), kResultOk) << "round " << round;
        EXPECT_EQ (controller->terminate(), kResultOk) << "round " << round;
    }
    ASSERT_EQ (controller->initialize (&hostApplication()), kResultOk);

    // After all that the pair connects and works as a fresh one.
    auto componentPoint = queryAs<IConnectionPoint> (component);
    auto controllerPoint = queryAs<IConnectionPoint> (controller);
    ASSERT_TRUE (componentPoint && controllerPoint);
    EXPECT_EQ (componentPoint->connect (controllerPoint), kResultOk);
    EXPECT_EQ (controllerPoint->connect (componentPoint), kResultOk);
    EXPECT_EQ (controller->getParameterCount(), bundleUnderTest().numParameters + 1);

    auto processor = queryAs<IAudioProcessor> (component);
    ProcessSetup setup { kRealtime, kSample32, 512, 48000.0 };
    ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
    ASSERT_EQ (component->activateBus (kAudio, kOutput, 0, true), kResultTrue);
    ASSERT_EQ (component->setActive (true), kResultOk);
    Renderer renderer (*processor);
    renderer.renderNotes (4096, 512, { 38 });
    EXPECT_GT (renderer.historyPeak (0), 0.0f);
    EXPECT_TRUE (renderer.historyFinite (0));
    ASSERT_EQ (component->setActive (false), kResultOk);

    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    EXPECT_EQ (controller->terminate(), kResultOk);
    EXPECT_EQ (component->terminate(), kResultOk);
}
