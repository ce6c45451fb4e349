// The audio callback must not allocate or open files. This test binary
// replaces the allocation functions and the file-open calls with counting
// versions that are active only on a thread that asked for it.

#include "BrevantoAudioProcessor.h"
#include "BrevantoSingleModuleEdition.h"
#include "BrevantoX2Edition.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>

// These are glibc's own allocator entry points. The replacements below forward to them directly,
// so they never call the replaced malloc and never recurse into themselves.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

namespace
{
    // Tracking is per thread, so only the thread inside a Tracked scope is counted. Allocations
    // made by other threads at the same time do not show up.
    thread_local bool tracking = false;
    // The counters are atomic because the replacements can run on any thread. Relaxed ordering is
    // enough, since only the totals matter and the same thread reads them after processBlock.
    std::atomic<int> allocations { 0 };
    std::atomic<int> fileOpens { 0 };

    void noteAllocation() noexcept
    {
        if (tracking)
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    void noteOpen() noexcept
    {
        if (tracking)
            fileOpens.fetch_add (1, std::memory_order_relaxed);
    }

    // Looks up the next definition of a symbol after this binary's own, which is the C library's,
    // and casts it to the given function pointer type. The open and fopen replacements use it to
    // forward their calls.
    template <typename Fn>
    Fn nextSymbol (const char* name)
    {
        return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
    }
} // namespace

extern "C"
{
    // Each allocating entry point counts once and then forwards. free only releases memory, so it
    // is never counted.
    void* malloc (size_t n) { noteAllocation(); return __libc_malloc (n); }
    void* calloc (size_t a, size_t b) { noteAllocation(); return __libc_calloc (a, b); }
    void* realloc (void* p, size_t n) { noteAllocation(); return __libc_realloc (p, n); }
    void free (void* p) { __libc_free (p); }
    // aligned_alloc and memalign both go to __libc_memalign with the caller's alignment.
    void* aligned_alloc (size_t alignment, size_t n) { noteAllocation(); return __libc_memalign (alignment, n); }
    void* memalign (size_t alignment, size_t n) { noteAllocation(); return __libc_memalign (alignment, n); }
    // posix_memalign reports failure through its return value rather than errno: ENOMEM when the
    // underlying allocation gives null, and 0 otherwise.
    int posix_memalign (void** out, size_t alignment, size_t n)
    {
        noteAllocation();
        *out = __libc_memalign (alignment, n);
        return *out != nullptr ? 0 : ENOMEM;
    }

    // Counts the call, reads the mode argument from the variable arguments and forwards all three
    // to the real open. The real pointer sits in a function-local static, so the dlsym lookup runs
    // only on the first call.
    int open (const char* path, int flags, ...)
    {
        noteOpen();
        va_list args;
        va_start (args, flags);
        const auto mode = va_arg (args, int);
        va_end (args);
        static const auto real = nextSymbol<int (*) (const char*, int, ...)> ("open");
        return real (path, flags, mode);
    }
    int open64 (const char* path, int flags, ...)
    {
        noteOpen();
        va_list args;
        va_start (args, flags);
        const auto mode = va_arg (args, int);
        va_end (args);
        static const auto real = nextSymbol<int (*) (const char*, int, ...)> ("open64");
        return real (path, flags, mode);
    }
    // Same scheme as open, with the directory descriptor passed through unchanged.
    int openat (int dir, const char* path, int flags, ...)
    {
        noteOpen();
        va_list args;
        va_start (args, flags);
        const auto mode = va_arg (args, int);
        va_end (args);
        static const auto real = nextSymbol<int (*) (int, const char*, int, ...)> ("openat");
        return real (dir, path, flags, mode);
    }
    // The fopen variants are counted the same way as open and forward their arguments unchanged.
    FILE* fopen (const char* path, const char* mode)
    {
        noteOpen();
        static const auto real = nextSymbol<FILE* (*) (const char*, const char*)> ("fopen");
        return real (path, mode);
    }
    FILE* fopen64 (const char* path, const char* mode)
    {
        noteOpen();
        static const auto real = nextSymbol<FILE* (*) (const char*, const char*)> ("fopen64");
        return real (path, mode);
    }
}

// Counts the request, then allocates with a size of 0 turned into 1, so a zero-size new still gets
// a real block. A null result becomes std::bad_alloc.
void* operator new (size_t n)
{
    noteAllocation();
    if (auto* p = __libc_malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
// The array form delegates to the scalar form, so each new[] counts exactly once.
void* operator new[] (size_t n) { return operator new (n); }
// The nothrow forms count the request too, but pass a null result back instead of throwing.
void* operator new (size_t n, const std::nothrow_t&) noexcept { noteAllocation(); return __libc_malloc (n == 0 ? 1 : n); }
void* operator new[] (size_t n, const std::nothrow_t&) noexcept { noteAllocation(); return __libc_malloc (n == 0 ? 1 : n); }
// Aligned new passes the requested alignment to memalign and has the same zero-size and failure
// rules as plain new.
void* operator new (size_t n, std::align_val_t a)
{
    noteAllocation();
    if (auto* p = __libc_memalign (static_cast<size_t> (a), n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (size_t n, std::align_val_t a) { return operator new (n, a); }
// Every delete form releases through __libc_free and ignores the size and alignment. Deallocation
// is never counted.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }

namespace
{
    // Constructing a Tracked resets both counters and starts counting on the current thread;
    // destroying it stops counting. Because of the reset, every scope starts from zero, and
    // callers add up the per-scope counts themselves.
    struct Tracked
    {
        Tracked() { allocations = 0; fileOpens = 0; tracking = true; }
        ~Tracked() { tracking = false; }
    };

    // Each edition's processor.
    struct RealtimeFixture : ::testing::TestWithParam<const brevanto::EditionDescription& (*)()>
    {
        // GetParam yields an edition function, which is called to get the edition description for
        // the processor.
        BrevantoAudioProcessor processor { GetParam()() };

        void set (const char* id, float raw) { setRawParameter (processor, id, raw); }

        // Declared after processor, so it is built once the processor exists and can read the
        // processor's edition.
        brevanto::EditionParameters parameters { processor.getEdition() };
        int numModules() const { return processor.getEdition().numModules(); }
        // Unlike setGlobal, this dereferences the result of voice() without a check, so the role
        // must exist for that module and slot.
        const char* voiceId (int module, int slot, brevanto::VoiceRole role)
        {
            return parameters.voice (module, slot, role)->id.c_str();
        }

        // Sets a global parameter the edition has.
        void setGlobal (brevanto::GlobalRole role, float raw)
        {
            // A global role the edition lacks is skipped, so the same scenarios can run on every
            // edition.
            if (const auto* p = parameters.global (role))
                set (p->id.c_str(), raw);
        }

        // Makes every output bus stereo, so each block renders into all buses.
        void enableAllBuses()
        {
            auto layout = processor.getBusesLayout();
            for (auto& bus : layout.outputBuses)
                bus = juce::AudioChannelSet::stereo();
            ASSERT_TRUE (processor.setBusesLayout (layout));
        }

        // Runs blocks with every note and returns allocations and opens seen.
        std::pair<int, int> runTrackedBlocks (int blockSize, int numBlocks)
        {
            // The buffer and the MIDI events are built before the Tracked scope opens, so any
            // allocation they cause is not counted. Only processBlock is measured.
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);
            juce::MidiBuffer midi;
            int seenAllocations = 0, seenOpens = 0;
            for (int b = 0; b < numBlocks; ++b)
            {
                midi.clear();
                const int notes[] = { 35, 36, 38, 39, 42, 46 };
                for (int k = 0; k < 6; ++k)
                    midi.addEvent (juce::MidiMessage::noteOn (1 + k, notes[k], (juce::uint8) (20 + 17 * k)), (k * 13) % blockSize);
                midi.addEvent (juce::MidiMessage::noteOff (1, 36), 0);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 20), 0);
                const juce::uint8 sysex[24] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 };
                midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, 20), 0);

                // A new Tracked on every pass zeroes the counters, so each block's allocations and
                // opens are added to the totals exactly once.
                Tracked tracked;
                processor.processBlock (buffer, midi);
                seenAllocations += allocations.load();
                seenOpens += fileOpens.load();
            }
            return { seenAllocations, seenOpens };
        }
    };
} // namespace

// Checks the hooks themselves. Inside a scope, new, malloc and a heap-backed juce::String give at
// least 3 allocations, and one open gives exactly one open. After the scope ends, a new is no
// longer counted.
TEST (RealtimeHooks, CountAllocationsAndOpensOnlyWhileTracking)
{
    {
        Tracked tracked;
        auto* p = new int (3);
        delete p;
        void* m = std::malloc (10);
        std::free (m);
        juce::String s ("a fairly long string that needs heap storage");
        EXPECT_GE (allocations.load(), 3);
        const int fd = ::open ("/dev/null", O_RDONLY);
        if (fd >= 0)
            ::close (fd);
        EXPECT_EQ (fileOpens.load(), 1);
    }
    allocations = 0;
    auto* q = new int (4);
    delete q;
    EXPECT_EQ (allocations.load(), 0);
}

// Each scenario's change runs untracked, because setting a parameter from the test thread may
// allocate. Then 20 tracked 512-sample blocks with every note must show no allocation and no file
// open.
TEST_P (RealtimeFixture, ProcessBlockNeitherAllocatesNorOpensFiles)
{
    enableAllBuses();
    processor.prepareToPlay (44100.0, 512);

    struct Scenario
    {
        const char* what;
        std::function<void()> change;
    };
    const Scenario scenarios[] = {
        { "plain playing", [] {} },
        { "a sound parameter changed", [this] { set (voiceId (0, 0, brevanto::VoiceRole::Tone), 0.2f); } },
        { "algorithms changed on every voice", [this] {
              for (int m = 0; m < numModules(); ++m)
              {
                  set (voiceId (m, 0, brevanto::VoiceRole::Algorithm), 6.0f);
                  set (voiceId (m, 1, brevanto::VoiceRole::Algorithm), 12.0f);
                  set (voiceId (m, 2, brevanto::VoiceRole::Algorithm), 15.0f);
              }
          } },
        { "a preset transition", [this] { processor.requestPresetTransition(); } },
        { "mutes and volumes", [this] {
              set (voiceId (0, 1, brevanto::VoiceRole::Mute), 1.0f);
              set (voiceId (numModules() - 1, 2, brevanto::VoiceRole::Volume), 1.7f);
          } },
        { "LFOs on every voice", [this] {
              for (int m = 0; m < numModules(); ++m)
                  for (int v = 0; v < 3; ++v)
                  {
                      set (voiceId (m, v, brevanto::VoiceRole::LfoEnable), 1.0f);
                      set (voiceId (m, v, brevanto::VoiceRole::LfoDepth), 0.8f);
                      set (voiceId (m, v, brevanto::VoiceRole::LfoShape), 5.0f);
                      set (voiceId (m, v, brevanto::VoiceRole::LfoReset), 1.0f);
                  }
          } },
        { "envelopes on every voice", [this] {
              for (int m = 0; m < numModules(); ++m)
                  for (int v = 0; v < 3; ++v)
                  {
                      set (voiceId (m, v, brevanto::VoiceRole::Function), 1.0f);
                      set (voiceId (m, v, brevanto::VoiceRole::EnvelopeDepth), -0.6f);
                      set (voiceId (m, v, brevanto::VoiceRole::EnvelopeAttack), 3.0f);
                  }
          } },
        { "modulation switched off again", [this] {
              for (int m = 0; m < numModules(); ++m)
                  for (int v = 0; v < 3; ++v)
                  {
                      set (voiceId (m, v, brevanto::VoiceRole::Function), 0.0f);
                      set (voiceId (m, v, brevanto::VoiceRole::LfoEnable), 0.0f);
                  }
          } },
        { "send off and output gain", [this] {
              setGlobal (brevanto::GlobalRole::SendToMain, 0.0f);
              setGlobal (brevanto::GlobalRole::OutputGain, 0.3f);
          } },
        { "velocity sensitivity", [this] {
              setGlobal (brevanto::GlobalRole::VelocitySensitivityEnabled, 1.0f);
              setGlobal (brevanto::GlobalRole::VelocitySensitivity, 0.7f);
          } },
    };

    for (const auto& s : scenarios)
    {
        s.change();
        const auto [allocs, opens] = runTrackedBlocks (512, 20);
        EXPECT_EQ (allocs, 0) << s.what;
        EXPECT_EQ (opens, 0) << s.what;
    }

    // Blocks shorter than announced, a single sample and an empty block.
    for (int n : { 1, 7, 64, 333, 0 })
    {
        // std::max turns n = 0 into a one-sample buffer. This also keeps (k * 13) % blockSize in
        // runTrackedBlocks from dividing by zero.
        const auto [allocs, opens] = runTrackedBlocks (std::max (n, 1), 10);
        EXPECT_EQ (allocs, 0) << n;
        EXPECT_EQ (opens, 0) << n;
    }
}

// Uses a mono main bus and prepares at rates below, at and above 48 kHz. Each rate must then run
// 30 tracked 256-sample blocks with no allocation and no file open.
TEST_P (RealtimeFixture, ResamplingRatesAndMonoMainAreAllocationFree)
{
    auto layout = processor.getBusesLayout();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));

    for (double rate : { 22050.0, 48000.0, 96000.0, 192000.0 })
    {
        processor.prepareToPlay (rate, 256);
        const auto [allocs, opens] = runTrackedBlocks (256, 30);
        EXPECT_EQ (allocs, 0) << rate;
        EXPECT_EQ (opens, 0) << rate;
    }
}

// Runs every RealtimeFixture test once for each edition and names each instance after the
// edition's product name.
INSTANTIATE_TEST_SUITE_P (Editions, RealtimeFixture,
                          ::testing::Values (brevanto::brevantoX2Edition, brevanto::brevantoSingleModuleEdition),
                          [] (const auto& p) { return std::string (p.param().productName); });
