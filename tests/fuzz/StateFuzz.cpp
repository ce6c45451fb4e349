// Randomised robustness run of host state restore and user preset loading.
//
// Valid state blocks and preset files are mutated (bit flips, truncation,
// splices, deep nesting, huge attributes, odd numbers and entities, wrapper
// header damage) and fed to setStateInformation and loadUserPreset. After
// every input the processor must hold only legal parameter values and a
// consistent preset display state, render finite audio, and save a state that
// a second instance restores to the same values; a failed preset load must
// change nothing. Fixed seed and iteration counts: every run is the same run.
//
//   state_fuzz [stateIterations presetIterations [seed]]

#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "BrevantoUserPresets.h"
#include "BrevantoXmlInput.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <mutex>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Bytes = std::string;

// Default seed used when no third argument is given; with it and the default counts every run
// mutates and feeds the same sequence of inputs.
constexpr std::uint32_t kDefaultSeed = 0x42725a31u;
constexpr int kDefaultStateIterations = 2500;
constexpr int kDefaultPresetIterations = 1200;
// Upper bound on a mutated input, 1100 * 1024 = 1,126,400 bytes: mutate cuts anything longer back
// to this size, and the repeat mutation only doubles inputs below half of it.
constexpr std::size_t kMaxInputBytes = 1100 * 1024;

// Count of failed checks across the whole run; main turns it into the exit status.
int failures = 0;

// Records a failed check, printing the condition text, the context and the source position, and
// exits with status 1 on the 21st failure. The do/while (false) wrapper makes the macro act as one
// statement after an if.
#define FUZZ_CHECK(condition, context)                                                              \
    do                                                                                              \
    {                                                                                               \
        if (! (condition))                                                                          \
        {                                                                                           \
            ++failures;                                                                             \
            std::fprintf (stderr, "FAILED: %s (%s) at %s:%d\n", #condition, juce::String (context).toRawUTF8(), __FILE__, __LINE__); \
            if (failures > 20)                                                                      \
                std::exit (1);                                                                      \
        }                                                                                           \
    } while (false)

// Parameters without an ID all map to the empty string, so in snapshot they would share one key.
juce::String idOf (juce::AudioProcessorParameter* p)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        return withId->paramID;
    return {};
}

// Maps each parameter ID to the raw value held in the parameter tree; two snapshots compare equal
// only if every ID holds exactly the same float.
std::map<juce::String, float> snapshot (BrevantoAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* param : p.getParameters())
        values[idOf (param)] = p.apvts.getRawParameterValue (idOf (param))->load();
    return values;
}

// The preset display state compared by the round-trip and failed-load checks; operator== requires
// all four fields to match.
struct Display
{
    juce::String kind, name;
    int index;
    BrevantoSkin skin;

    bool operator== (const Display& o) const { return kind == o.kind && name == o.name && index == o.index && skin == o.skin; }
};

Display displayOf (BrevantoAudioProcessor& p)
{
    return { p.getCurrentPresetKind(), p.getCurrentPresetName(), p.getCurrentFactoryPresetIndex(), p.getEditorSkin() };
}

// Checks the invariants every input must leave behind, whatever it contained.
void checkConsistent (BrevantoAudioProcessor& p, const juce::String& context)
{
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        FUZZ_CHECK (ranged != nullptr, context);
        // Skips the value checks so a parameter without a range is never dereferenced.
        if (ranged == nullptr)
            continue;
        const auto id = ranged->paramID;
        const float raw = p.apvts.getRawParameterValue (id)->load();
        const auto& range = ranged->getNormalisableRange();
        FUZZ_CHECK (std::isfinite (raw), context + " " + id);
        FUZZ_CHECK (raw >= range.start && raw <= range.end, context + " " + id + "=" + juce::String (raw));
        // Requires the value to lie on a legal step: converting to 0..1 and back snaps to the
        // range, so with an interval of 1 a stored 3.6 returns as 4 and fails.
        FUZZ_CHECK (raw == ranged->convertFrom0to1 (ranged->convertTo0to1 (raw)), context + " off-step " + id + "=" + juce::String (raw));
        const float normalised = ranged->getValue();
        FUZZ_CHECK (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f, context + " " + id);
    }

    const auto d = displayOf (p);
    const auto names = p.getFactoryPresetNames();
    FUZZ_CHECK (d.skin == BrevantoSkin::Dark || d.skin == BrevantoSkin::Light, context);
    // A factory kind needs an index into the factory list whose name matches; any other kind must
    // be "user" with index -1 and a non-empty name without outer spaces.
    if (d.kind == "factory")
    {
        FUZZ_CHECK (d.index >= 0 && d.index < names.size(), context + " index " + juce::String (d.index));
        FUZZ_CHECK (d.name == names[d.index], context + " name " + d.name);
    }
    else
    {
        FUZZ_CHECK (d.kind == "user", context + " kind " + d.kind);
        FUZZ_CHECK (d.index == -1, context);
        FUZZ_CHECK (d.name.isNotEmpty() && d.name == d.name.trim(), context + " name '" + d.name + "'");
    }
}

// Renders two 64-sample blocks, the size passed to prepareToPlay, after six note-ons on channel 1
// at velocity 110 at sample 0; the MIDI is cleared after the first block so the second renders
// only what those notes left sounding. Every output sample must be finite.
void renderAndCheck (BrevantoAudioProcessor& p, const juce::String& context)
{
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), 64);
    juce::MidiBuffer midi;
    for (int note : { 35, 36, 38, 39, 42, 46 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
    for (int block = 0; block < 2; ++block)
    {
        p.processBlock (buffer, midi);
        midi.clear();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                FUZZ_CHECK (std::isfinite (buffer.getSample (ch, i)), context);
    }
}

// Builds an 8-byte header, the fixed magic and then the text length, each written least
// significant byte first, followed by the text and a closing NUL: a 100-byte text gives 109 bytes
// with length bytes 0x64 0 0 0.
Bytes wrap (const Bytes& text)
{
    Bytes block (8, '\0');
    const auto length = static_cast<std::uint32_t> (text.size());
    const std::uint32_t magic = 0x21324356u;
    for (int i = 0; i < 4; ++i)
    {
        block[(size_t) i] = static_cast<char> ((magic >> (8 * i)) & 0xff);
        block[(size_t) i + 4] = static_cast<char> ((length >> (8 * i)) & 0xff);
    }
    return block + text + '\0';
}

// All randomness comes from the one seeded generator, so the same seed and the same order of calls
// give the same mutations.
class Mutator
{
public:
    explicit Mutator (std::uint32_t seed) : rng (seed) {}

    // Uniform over 0..n-1; for n of 0 or 1 it returns 0 without drawing from the generator.
    int below (int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int> (0, n - 1) (rng); }
    // Ranges over 0..size inclusive, so insertions can land at the very end and an empty input
    // gives 0.
    std::size_t position (const Bytes& b) { return static_cast<std::size_t> (below (static_cast<int> (b.size()) + 1)); }
    // True with probability 1 / oneIn: chance (3) holds about one time in three.
    bool chance (int oneIn) { return below (oneIn) == 0; }

    // Requires a non-empty vector.
    template <typename T>
    const T& pick (const std::vector<T>& items) { return items[(size_t) below ((int) items.size())]; }

    // Applies one to four mutations, then caps the result at kMaxInputBytes.
    void mutate (Bytes& b, const std::vector<Bytes>& corpus)
    {
        const int steps = 1 + below (4);
        for (int s = 0; s < steps; ++s)
            mutateOnce (b, corpus);
        if (b.size() > kMaxInputBytes)
            b.resize (kMaxInputBytes);
    }

    // Public so stateIteration can draw a raw 32-bit value for the header length.
    std::mt19937 rng;

private:
    void mutateOnce (Bytes& b, const std::vector<Bytes>& corpus)
    {
        // Fragments inserted whole at a random position by case 9.
        static const std::vector<Bytes> tokens {
            "&#1114112;", "&#99999999999;", "&#x110000;", "&#xFFFFFFFF;", "&#0;", "&#x0;", "&amp;", "&lt;", "&unknown;", "&",
            "<!DOCTYPE x [<!ENTITY a 'b'>]>", "<!ENTITY e \"&e;\">", "<![CDATA[ x ]]>", "<![CDATA[", "<!-- c -->", "<!--",
            "<?pi x?>", "<?xml version=\"1.0\"?>", "</PARAM>", "</", "/>", "<", ">", "\"", "'",
            "<PARAM id=\"m1_voice1_volume\" value=\"5\"/>", "<PARAM id=\"send_voices_to_main\"/>",
            " id=\"voice4_env_decay\" value=\"-1e9\"", " base64:blob=\"AAAA\"", " base64:bad=\"!!!\"",
            " currentPresetKind=\"user\" currentPresetName=\" \"", " currentFactoryPresetIndex=\"-2147483648\"",
            " editorSkin=\"TRUE\"", " m1_voice2_mute=\"1\"", " name=\"\"",
            "\xc0\x80", "\xf4\x90\x80\x80", "\xff\xfe", "\xfe\xff", "\xef\xbb\xbf", "\xe2\x82", "\x00", "\t\r\n",
        };
        // Replacement values for a quoted attribute in case 8.
        static const std::vector<Bytes> numbers {
            "nan", "NaN", "inf", "-inf", "Infinity", "1e99999999999", "-1e99999999999", "1e-99999999999", "-2147483648",
            "2147483648", "4294967296", "99999999999999999999999", "0x10", "", " ", "-", "--1", "1e", ".", "-.5e+3",
            "3.6", "7.3", "-0.5", "0.5abc", "1.0000001", Bytes (400, '9'), "0." + Bytes (500, '0') + "1",
        };
        // Case 10 replaces one occurrence of the first string with the second.
        static const std::vector<std::pair<Bytes, Bytes>> renames {
            { "BrevantoX2State", "brevantox2state" }, { "BrevantoX2State", "BrevantoState" }, { "PARAM", "param" },
            { "id=", "ID=" }, { "value=", "Value=" }, { "BrevantoX2Preset", "BrevantoPreset" },
            { "BrevantoX2Preset", "brevantox2preset" }, { "m1_", "m2_" }, { "voice1", "voice4" }, { "\"", "'" },
        };

        // Thirteen equally likely outcomes: cases 0 to 11 and, for 12 only, random byte insertion.
        switch (below (13))
        {
            case 0: // bit flips
                // One to eight flips, each toggling one bit of a random byte; the loop stops at
                // once on an empty input.
                for (int n = 1 + below (8); n > 0 && ! b.empty(); --n)
                    b[(size_t) below ((int) b.size())] ^= static_cast<char> (1 << below (8));
                break;
            case 1: // interesting bytes
            {
                static const char interesting[] = { 0, '\xff', '<', '>', '"', '\'', '&', '/', '=', ' ', '\x80', '\xc3', '\xf4', '?', '!', '-', ';' };
                for (int n = 1 + below (4); n > 0 && ! b.empty(); --n)
                    b[(size_t) below ((int) b.size())] = interesting[below ((int) sizeof (interesting))];
                break;
            }
            case 2: // truncation
                // The new length is 0..size, so the input may become empty or stay whole.
                b.resize (position (b));
                break;
            case 3: // erase a range
            {
                const auto at = position (b);
                // std::string::erase clamps a count running past the end, and position never
                // exceeds the size.
                b.erase (at, (size_t) (1 + below (256)));
                break;
            }
            case 4: // duplicate a range
            {
                const auto at = position (b);
                // substr clamps to the end, so a start at the end yields an empty chunk; the
                // insertion point is drawn separately, so the copy lands elsewhere.
                const auto chunk = b.substr (at, (size_t) (1 + below (512)));
                b.insert (position (b), chunk);
                break;
            }
            case 5: // splice from another input
            {
                const auto& other = pick (corpus);
                // The donor may be any state or preset seed, this input's own source included; up
                // to 1024 bytes are taken.
                const auto from = position (other);
                b.insert (position (b), other.substr (from, (size_t) (1 + below (1024))));
                break;
            }
            case 6: // deep nesting
            {
                // Builds elements n0..n(depth-1), each with one attribute; half the time they are
                // closed in reverse order, otherwise left open. Depth 2 closed gives <n0 a="1"><n1
                // a="1"></n1></n0>.
                const int depth = 1 + below (90);
                Bytes open, close;
                for (int i = 0; i < depth; ++i)
                {
                    open += "<n" + std::to_string (i) + " a=\"1\">";
                    close = "</n" + std::to_string (i) + ">" + close;
                }
                b.insert (position (b), chance (2) ? open + close : open);
                break;
            }
            case 7: // huge attribute or text
            {
                // Zero to 299,999 copies of one character, inserted six bytes past the first
                // matching tag (anywhere if none matches), raw one time in three and otherwise as
                // a huge attribute.
                const auto size = (size_t) below (300000);
                const auto content = Bytes (size, chance (2) ? 'A' : '9');
                const auto tag = b.find (chance (2) ? "<PARAM" : "<Brevanto");
                const auto at = tag == Bytes::npos ? position (b) : tag + 6;
                b.insert (at, chance (3) ? content : " huge=\"" + content + "\" ");
                break;
            }
            case 8: // odd numbers in an attribute value
            {
                // Looks for an attribute opening from a random point, wrapping to the first one,
                // and swaps its quoted value for an odd number; nothing changes without a closing
                // quote.
                auto at = b.find ("=\"", position (b));
                if (at == Bytes::npos)
                    at = b.find ("=\"");
                if (at == Bytes::npos)
                    break;
                const auto end = b.find ('"', at + 2);
                if (end == Bytes::npos)
                    break;
                b.replace (at + 2, end - at - 2, pick (numbers));
                break;
            }
            case 9: // tokens
                b.insert (position (b), pick (tokens));
                break;
            case 10: // renamed tags and identifiers
            {
                const auto& [from, to] = pick (renames);
                auto at = b.find (from, position (b));
                if (at == Bytes::npos)
                    at = b.find (from);
                if (at != Bytes::npos)
                    b.replace (at, from.size(), to);
                break;
            }
            case 11: // repeat the whole input
                // The size check keeps the doubled input below kMaxInputBytes.
                if (b.size() < kMaxInputBytes / 2)
                    b += b;
                break;
            default: // random bytes
                // One to sixteen single bytes, each inserted at its own random position.
                for (int n = 1 + below (16); n > 0; --n)
                    b.insert (position (b), 1, static_cast<char> (below (256)));
                break;
        }
    }
};

// Turns a hang into a failure with the input that caused it: when no input
// has finished for kHangSeconds, the current input is printed and the run is
// aborted.
class Watchdog
{
public:
    static constexpr int kHangSeconds = 20;

    // The thread is the last member, so the mutex, counter and flag exist before watch starts.
    Watchdog() : thread ([this] { watch(); }) {}

    // watch sees the flag within one 200 ms sleep, so join waits at most about that long.
    ~Watchdog()
    {
        stop = true;
        thread.join();
    }

    // Called before each input is fed; the counter bump is the only progress signal watch reads,
    // so a hang covers everything until the next call, checks and rendering included.
    void starting (const juce::String& what, const Bytes& input)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        current = what;
        currentInput = input;
        ++progress;
    }

private:
    // Polls every 200 ms and restarts the clock whenever the counter has moved since the last
    // poll.
    void watch()
    {
        auto last = progress.load();
        auto since = std::chrono::steady_clock::now();
        while (! stop)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (200));
            const auto now = std::chrono::steady_clock::now();
            if (progress.load() != last)
            {
                last = progress.load();
                since = now;
            }
            else if (now - since > std::chrono::seconds (kHangSeconds))
            {
                // The lock keeps the name and input from being read while starting rewrites them.
                const std::lock_guard<std::mutex> lock (mutex);
                std::fprintf (stderr, "HANG: %s did not finish; input (%zu bytes, C escaped):\n", current.toRawUTF8(), currentInput.size());
                // Prints at most 4096 bytes; printable ASCII other than backslash and double quote
                // is printed as is, everything else as \xNN, so a NUL byte appears as \x00.
                for (unsigned char c : currentInput.substr (0, 4096))
                    std::fprintf (stderr, (c >= 32 && c < 127 && c != '\\' && c != '"') ? "%c" : "\\x%02x", c);
                std::fprintf (stderr, "\n");
                std::abort();
            }
        }
    }

    std::mutex mutex;
    juce::String current;
    Bytes currentInput;
    std::atomic<std::uint64_t> progress { 0 };
    std::atomic<bool> stop { false };
    std::thread thread;
};

// Copies the bytes to a block of exactly their size, so that a read beyond
// them is caught by the address sanitizer.
std::unique_ptr<char[]> exactCopy (const Bytes& b)
{
    // An empty input still gets a one-byte block so the pointer is non-null; memcpy then copies
    // nothing.
    std::unique_ptr<char[]> copy (new char[b.empty() ? 1 : b.size()]);
    std::memcpy (copy.get(), b.data(), b.size());
    return copy;
}

Bytes textOf (const juce::MemoryBlock& block)
{
    // Takes the bytes between an 8-byte header and the last byte, the layout wrap builds; the
    // block must hold at least 9 bytes.
    return Bytes (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
}

struct Run
{
    Mutator mutator;
    Watchdog watchdog;
    // Only this instance is prepared and fuzzed; second only restores saved states for comparison.
    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    BrevantoAudioProcessor second { brevanto::brevantoX2Edition() };
    std::vector<Bytes> stateTexts;
    std::vector<Bytes> presetTexts;
    std::vector<Bytes> corpus;

    explicit Run (std::uint32_t seed) : mutator (seed)
    {
        // 64 matches the block size renderAndCheck uses.
        processor.prepareToPlay (48000.0, 64);
        buildSeeds();
    }

    // Seeds 13 factory presets with alternating skins (even indices dark), a user display state
    // taken from preset 12's values, and one hand-written state with unknown attributes, a PARAM
    // nested in an unknown element and factory index 20: fifteen state texts.
    void buildSeeds()
    {
        juce::MemoryBlock block;
        for (int i = 0; i < 13; ++i)
        {
            processor.applyFactoryPreset (i);
            processor.setEditorSkin (i % 2 == 0 ? BrevantoSkin::Dark : BrevantoSkin::Light);
            processor.getStateInformation (block);
            stateTexts.push_back (textOf (block));
        }
        processor.setCurrentUserPresetDisplayState ("My Sound");
        processor.getStateInformation (block);
        stateTexts.push_back (textOf (block));
        stateTexts.push_back ("<BrevantoX2State editorSkin=\"light\" m1_voice1_mute=\"1\" send_voices_to_main=\"0\" "
                              "currentPresetKind=\"factory\" currentFactoryPresetIndex=\"20\" currentPresetName=\"Tribal\">"
                              "<PARAM id=\"m1_voice1_volume\" value=\"7.3\"/><X><PARAM id=\"voice1_env_decay\" value=\"900\"/></X>"
                              "</BrevantoX2State>");

        // Each seed preset is saved, read back as text and its file deleted, so the preset folder
        // starts the fuzz loop without them.
        juce::String name, error;
        for (int i : { 0, 4, 12 })
        {
            processor.applyFactoryPreset (i);
            if (processor.saveUserPreset ("seed", name, error))
            {
                const auto file = processor.getUserPresetDirectory().getChildFile (name + processor.getEdition().presetExtension);
                presetTexts.push_back (file.loadFileAsString().toStdString());
                file.deleteFile();
            }
        }
        FUZZ_CHECK (presetTexts.size() == 3, "seed presets");
        // Adds an older-format preset and a minimal PARAM-only preset, giving five preset texts.
        presetTexts.push_back ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<BrevantoPreset version=\"1\" name=\"Old\" "
                               "brevanto_voice1_volume=\"0.2\" voice1_mod_type=\"1\" voice2_env_decay=\"900\" voice3_env_destination=\"4\"/>");
        presetTexts.push_back ("<BrevantoX2Preset><PARAM id=\"m1_voice1_tone\" value=\"0.3\"/><PARAM id=\"m2_voice3_mute\" value=\"1\"/></BrevantoX2Preset>");

        // The splice mutation draws from all twenty seeds.
        corpus = stateTexts;
        corpus.insert (corpus.end(), presetTexts.begin(), presetTexts.end());
    }

    void stateIteration (int i)
    {
        const juce::String context = "state " + juce::String (i);
        auto text = mutator.pick (stateTexts);
        Bytes block;
        // One time in three the whole block is mutated, header included; otherwise the text is
        // mutated and wrapped with a matching header.
        if (mutator.chance (3))
        {
            block = wrap (text);
            mutator.mutate (block, corpus); // the wrapper itself damaged
        }
        else
        {
            mutator.mutate (text, corpus);
            block = wrap (text);
            if (mutator.chance (10))
            {
                // One in ten of the correctly wrapped blocks gets a random length field, copied in
                // host byte order rather than byte by byte.
                const auto length = static_cast<std::uint32_t> (mutator.rng());
                std::memcpy (block.data() + 4, &length, 4);
            }
        }

        watchdog.starting (context, block);
        // The processor reads from an exact-size copy so any read past the input hits the end of
        // its allocation.
        const auto copy = exactCopy (block);
        processor.setStateInformation (copy.get(), static_cast<int> (block.size()));
        // Every restore, valid or not, must request a preset transition.
        FUZZ_CHECK (processor.isPresetTransitionRequested(), context);
        checkConsistent (processor, context);

        // Every eighth input, the first included, is rendered.
        if (i % 8 == 0)
            renderAndCheck (processor, context);

        // Every sixteenth state is saved and restored into second, which must end with the same
        // parameter values and display state.
        if (i % 16 == 0)
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            // A saved block must hold more than the 8-byte header and closing byte.
            FUZZ_CHECK (saved.getSize() > 9, context);
            if (saved.getSize() <= brevanto::kMaxExternalDocumentBytes)
            {
                second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
                const auto restored = snapshot (second);
                const auto original = snapshot (processor);
                juce::String differences;
                // at throws if second lacks an ID; both instances are built from the same edition.
                for (const auto& [id, value] : original)
                    if (restored.at (id) != value)
                        differences << " " << id << ": " << value << " -> " << restored.at (id);
                FUZZ_CHECK (differences.isEmpty(), context + " round trip:" + differences);
                FUZZ_CHECK (displayOf (second) == displayOf (processor), context + " round trip display");
            }
        }
    }

    void presetIteration (int i)
    {
        const juce::String context = "preset " + juce::String (i);
        auto text = mutator.pick (presetTexts);
        mutator.mutate (text, corpus);

        const auto folder = processor.getUserPresetDirectory();
        folder.createDirectory();
        // Every iteration overwrites the same file, so a successful load must report the name
        // "fuzz".
        const auto file = folder.getChildFile ("fuzz.brevantox2preset");
        FUZZ_CHECK (file.replaceWithData (text.data(), text.size()), context);

        // Taken before the load so a failed load can be checked to have changed nothing.
        const auto before = snapshot (processor);
        const auto displayBefore = displayOf (processor);
        watchdog.starting (context, text);
        juce::String error;
        if (processor.loadUserPreset (file, error))
        {
            FUZZ_CHECK (error.isEmpty(), context);
            FUZZ_CHECK (processor.getCurrentPresetKind() == "user" && processor.getCurrentPresetName() == "fuzz", context);
        }
        else
        {
            // A failed load may report only the read or the invalid error.
            FUZZ_CHECK (error == brevanto::kPresetErrorRead || error == brevanto::kPresetErrorInvalid, context + " " + error);
            FUZZ_CHECK (snapshot (processor) == before, context + " failed load changed parameters");
            FUZZ_CHECK (displayOf (processor) == displayBefore, context + " failed load changed the display state");
        }
        checkConsistent (processor, context);

        if (i % 8 == 0)
            renderAndCheck (processor, context);

        // Every 64th iteration also saves, then deletes the saved file by the name the save
        // returns.
        if (i % 64 == 0)
        {
            juce::String name;
            FUZZ_CHECK (processor.saveUserPreset ("fuzz save", name, error), context + " " + error);
            folder.getChildFile (name + processor.getEdition().presetExtension).deleteFile();
        }
    }
};

// Creates a unique folder under TMPDIR, or /tmp when it is unset or empty, and aborts if that
// fails; HOME points at it and XDG_CONFIG_HOME is removed so locations derived from them fall
// inside it.
juce::File makeFreshHome()
{
    const char* tmp = std::getenv ("TMPDIR");
    std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/brevanto-fuzz-home-XXXXXX";
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();
    setenv ("HOME", pattern.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    return juce::File (pattern);
}
} // namespace

// Iteration counts are read only when both are given; with a single argument the defaults apply,
// and a non-numeric count becomes 0.
int main (int argc, char** argv)
{
    const int stateIterations = argc > 2 ? std::atoi (argv[1]) : kDefaultStateIterations;
    const int presetIterations = argc > 2 ? std::atoi (argv[2]) : kDefaultPresetIterations;
    // strtoul with base 0 accepts decimal, or hex with a 0x prefix.
    const auto seed = argc > 3 ? static_cast<std::uint32_t> (std::strtoul (argv[3], nullptr, 0)) : kDefaultSeed;

    // The folder is created and HOME set before JUCE starts up, and deleted only after it has shut
    // down.
    const auto home = makeFreshHome();
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        {
            // The inner scope destroys both processors and joins the watchdog before timing ends
            // and before the JUCE initialiser is torn down.
            Run run (seed);
            for (int i = 0; i < stateIterations; ++i)
                run.stateIteration (i);
            for (int i = 0; i < presetIterations; ++i)
                run.presetIteration (i);
        }
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        std::printf ("state_fuzz: seed 0x%08x, %d state blocks, %d preset files, %.1f s, %d failures\n",
                     seed, stateIterations, presetIterations, seconds, failures);
    }
    home.deleteRecursively();
    // Exits 0 only when no check failed.
    return failures == 0 ? 0 : 1;
}
