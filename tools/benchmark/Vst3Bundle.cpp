/*
 * Loads a VST3 bundle on Linux with dlopen, enters its module, and picks the first factory class
 * whose category is the audio effect class; processor instances are made from that class later.
 * The constructor builds a Module step by step and stores it only when every step succeeds.
 * Otherwise lastError gives the reason and isOpen reports false. createInstance initialises a
 * component with the shared host application, queries its audio processor and wraps both in
 * BundleInstance. BundleInstance owns the buffers, event list and parameter queues that each
 * process call points the plug-in at. Every host-side object answers queryInterface only for its
 * own interface and FUnknown, with fixed reference counts.
 */
#include "Vst3Bundle.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace brevanto::benchmark
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
    // Host objects live as long as the instance that hands them out; the
    // plug-in's reference counting on them is not needed.
#define BENCHMARK_NOT_COUNTED                                                       \
    uint32 PLUGIN_API addRef() override { return 1; }                               \
    uint32 PLUGIN_API release() override { return 1; }

    // Sets obj to self when asked for Interface or FUnknown, otherwise to null. No reference is
    // added, which the fixed counts allow.
    template <typename Interface>
    tresult answerQuery (Interface* self, const TUID queried, void** obj)
    {
        if (FUnknownPrivate::iidEqual (queried, Interface::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
        {
            *obj = self;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

    class HostApplication final : public IHostApplication
    {
    public:
        BENCHMARK_NOT_COUNTED
        tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerQuery<IHostApplication> (this, queried, obj); }
        // String128 holds 128 TChars, so copying stops at 127 to leave index i free for the
        // terminator. Each ASCII char is widened as it is copied.
        tresult PLUGIN_API getName (String128 name) override
        {
            const char* text = "brevanto-benchmark";
            size_t i = 0;
            for (; text[i] != 0 && i < 127; ++i)
                name[i] = static_cast<TChar> (text[i]);
            name[i] = 0;
            return kResultOk;
        }
        // The host creates no objects for the plug-in, so any such request gets a null pointer and
        // kNotImplemented.
        tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
        {
            *obj = nullptr;
            return kNotImplemented;
        }
    };

    // A function-local static, built on first use. The factory context and every component's
    // initialise share it, and it outlives any instance.
    HostApplication& hostApplication()
    {
        static HostApplication host;
        return host;
    }

    class EventList final : public IEventList
    {
    public:
        BENCHMARK_NOT_COUNTED
        tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerQuery<IEventList> (this, queried, obj); }
        int32 PLUGIN_API getEventCount() override { return static_cast<int32> (events.size()); }
        // Indexes outside 0..count-1 get kInvalidArgument and leave e untouched.
        tresult PLUGIN_API getEvent (int32 index, Event& e) override
        {
            if (index < 0 || index >= getEventCount())
                return kInvalidArgument;
            e = events[(size_t) index];
            return kResultOk;
        }
        tresult PLUGIN_API addEvent (Event& e) override
        {
            events.push_back (e);
            return kResultOk;
        }

        std::vector<Event> events;
    };

    // One value per parameter at the start of the block.
    class ParameterChanges final : public IParameterChanges
    {
    public:
        // Holds exactly one point, at sample offset 0. addPoint refuses with kResultFalse, so the
        // plug-in cannot write to the queue.
        class Queue final : public IParamValueQueue
        {
        public:
            BENCHMARK_NOT_COUNTED
            tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerQuery<IParamValueQueue> (this, queried, obj); }
            ParamID PLUGIN_API getParameterId() override { return id; }
            int32 PLUGIN_API getPointCount() override { return 1; }
            tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& v) override
            {
                if (index != 0)
                    return kInvalidArgument;
                sampleOffset = 0;
                v = value;
                return kResultOk;
            }
            tresult PLUGIN_API addPoint (int32, ParamValue, int32&) override { return kResultFalse; }

            ParamID id = 0;
            ParamValue value = 0.0;
        };

        BENCHMARK_NOT_COUNTED
        tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerQuery<IParameterChanges> (this, queried, obj); }
        int32 PLUGIN_API getParameterCount() override { return static_cast<int32> (queues.size()); }
        // Out-of-range indexes give null rather than a queue.
        IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            return index >= 0 && index < getParameterCount() ? &queues[(size_t) index] : nullptr;
        }
        // The plug-in cannot add queues; it always gets null.
        IParamValueQueue* PLUGIN_API addParameterData (const ParamID&, int32&) override { return nullptr; }

        std::vector<Queue> queues;
    };

    // The number a JUCE plug-in gives a parameter: the identifier's 32-bit
    // string hash (multiplier 31) without its top bit.
    ParamID parameterIdFor (const std::string& identifier)
    {
        // Unsigned arithmetic wraps mod 2^32, and each char is read as a byte 0..255. Example:
        // "ab" gives 31*97+98 = 3105. The mask then keeps the result within the non-negative int32
        // range.
        std::uint32_t h = 0;
        for (const char c : identifier)
            h = 31u * h + static_cast<std::uint8_t> (c);
        return h & 0x7fffffffu;
    }

    template <typename Interface>
    IPtr<Interface> queryAs (FUnknown* object)
    {
        Interface* result = nullptr;
        // A null object or a failed query gives an empty IPtr. On success, adopt takes over the
        // reference that queryInterface handed out without adding another.
        if (object == nullptr || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result)) != kResultOk)
            return {};
        return IPtr<Interface>::adopt (result);
    }
} // namespace

//==============================================================================
struct Vst3Bundle::Module
{
    void* handle = nullptr;
    bool (*moduleExit)() = nullptr;
    IPtr<IPluginFactory> factory;
    TUID componentCid {};
    // True only after ModuleEntry returned true, so ModuleExit is called only to pair a successful
    // entry.
    bool entered = false;

    // The factory is released while the library is still mapped, then the module is exited, then
    // the library is unloaded. Reversing this would run factory code from unmapped memory.
    ~Module()
    {
        factory = nullptr;
        if (entered && moduleExit != nullptr)
            moduleExit();
        if (handle != nullptr)
            dlclose (handle);
    }
};

Vst3Bundle::Vst3Bundle (const std::string& path) : bundlePath (path)
{
    // Stays local until the end. On any early return its destructor undoes what was done so far:
    // exit if entered, then dlclose.
    auto m = std::make_unique<Module>();

    // Trailing slashes are stripped before the last path component is taken. With no slash,
    // find_last_of gives npos and npos+1 wraps to 0, keeping the whole name. Example:
    // "/x/Kit.vst3/" becomes "Kit.vst3", then "Kit".
    auto name = bundlePath;
    while (! name.empty() && name.back() == '/')
        name.pop_back();
    name = name.substr (name.find_last_of ('/') + 1);
    if (name.size() > 5 && name.compare (name.size() - 5, 5, ".vst3") == 0)
        name.resize (name.size() - 5);
    const auto library = bundlePath + "/Contents/x86_64-linux/" + name + ".so";

    // RTLD_NOW resolves every symbol at load, so unresolved ones fail here rather than during
    // processing. RTLD_LOCAL keeps this bundle's symbols out of later lookups.
    m->handle = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m->handle == nullptr)
    {
        const char* reason = dlerror();
        lastError = reason != nullptr ? reason : "cannot open " + library;
        return;
    }

    // All three exports are required. A bundle lacking any of them is rejected before ModuleEntry
    // runs.
    const auto moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (m->handle, "ModuleEntry"));
    m->moduleExit = reinterpret_cast<bool (*)()> (dlsym (m->handle, "ModuleExit"));
    const auto getPluginFactory = reinterpret_cast<IPluginFactory* (*)()> (dlsym (m->handle, "GetPluginFactory"));
    if (moduleEntry == nullptr || m->moduleExit == nullptr || getPluginFactory == nullptr)
    {
        lastError = library + " lacks the VST3 entry points";
        return;
    }
    if (! moduleEntry (m->handle))
    {
        lastError = "ModuleEntry failed for " + library;
        return;
    }
    m->entered = true;

    // The pointer from GetPluginFactory is adopted without an extra reference; ~Module releases
    // it.
    m->factory = IPtr<IPluginFactory>::adopt (getPluginFactory());
    if (! m->factory)
    {
        lastError = "no plug-in factory in " + library;
        return;
    }
    // Only an IPluginFactory3 takes a host context; older factories skip this step.
    if (auto factory3 = queryAs<IPluginFactory3> (m->factory))
        factory3->setHostContext (&hostApplication());

    // The first class whose category matches wins. strncmp is bounded by the array size, so a
    // category filling the whole array still compares safely.
    for (int32 i = 0; i < m->factory->countClasses(); ++i)
    {
        PClassInfo info {};
        if (m->factory->getClassInfo (i, &info) == kResultOk
            && std::strncmp (info.category, kVstAudioEffectClass, sizeof (info.category)) == 0)
        {
            std::memcpy (m->componentCid, info.cid, sizeof (TUID));
            module = std::move (m);
            return;
        }
    }
    // Reached when no class matches, including a factory with zero classes.
    lastError = "no audio processor class in " + library;
}

Vst3Bundle::~Vst3Bundle() = default;

bool Vst3Bundle::isOpen() const noexcept
{
    return module != nullptr;
}

//==============================================================================
namespace
{
    class BundleInstance final : public Vst3Bundle::Instance
    {
    public:
        // Follows the host sequence: setupProcessing before any activation, then bus activation
        // and setActive, then setProcessing last. Only audio output bus 0 and event input bus 0
        // are switched on.
        BundleInstance (IPtr<IComponent> c, IPtr<IAudioProcessor> p, double sampleRate, int maxBlockSize)
            : component (std::move (c)), processor (std::move (p)), maxBlock (maxBlockSize)
        {
            ProcessSetup setup { kRealtime, kSample32, maxBlock, sampleRate };
            processor->setupProcessing (setup);
            component->activateBus (kAudio, kOutput, 0, true);
            component->activateBus (kEvent, kInput, 0, true);
            component->setActive (true);
            processor->setProcessing (true);

            // Buffers are made for every output bus, active or not, two channels each with
            // maxBlock zeroed samples. All vectors are sized before any data() pointer is taken
            // and never resized afterwards, so the pointers in buses stay valid.
            const int numBuses = component->getBusCount (kAudio, kOutput);
            storage.resize ((size_t) numBuses);
            pointers.resize ((size_t) numBuses);
            buses.resize ((size_t) numBuses);
            for (int b = 0; b < numBuses; ++b)
            {
                for (size_t ch = 0; ch < 2; ++ch)
                {
                    storage[(size_t) b][ch].assign ((size_t) maxBlock, 0.0f);
                    pointers[(size_t) b][ch] = storage[(size_t) b][ch].data();
                }
                buses[(size_t) b].numChannels = 2;
                buses[(size_t) b].channelBuffers32 = pointers[(size_t) b].data();
            }

            // The event list and parameter changes are members, so the addresses stored in data
            // last as long as the instance.
            data.processMode = kRealtime;
            data.symbolicSampleSize = kSample32;
            data.numOutputs = numBuses;
            data.outputs = buses.data();
            data.inputEvents = &events;
            // Reserving up front lets a block with up to 64 notes avoid reallocation inside
            // process.
            events.events.reserve (64);
        }

        // Teardown runs in the reverse order: stop processing, deactivate, drop the processor
        // interface, then terminate the component before its own IPtr is released.
        ~BundleInstance() override
        {
            processor->setProcessing (false);
            component->setActive (false);
            processor = nullptr;
            component->terminate();
        }

        // Each call appends a queue, even for an id already queued. The queues apply only to the
        // next process call, which clears them.
        void setParameter (const std::string& identifier, double normalised) override
        {
            ParameterChanges::Queue queue;
            queue.id = parameterIdFor (identifier);
            queue.value = normalised;
            changes.queues.push_back (queue);
        }

        // Blocks longer than maxBlock would overrun the buffers, so they are refused. Events are
        // rebuilt from scratch on each call, and only note-ons are sent.
        bool process (int numSamples, const std::vector<BlockNote>& notes) override
        {
            if (numSamples > maxBlock)
                return false;

            events.events.clear();
            for (const auto& n : notes)
            {
                Event e {};
                e.type = Event::kNoteOnEvent;
                e.sampleOffset = n.offset;
                // Channel 9 counts from 0, so it is the tenth MIDI channel. noteId -1 marks the
                // note as having no id.
                e.noteOn.channel = 9;
                e.noteOn.pitch = static_cast<int16> (n.pitch);
                e.noteOn.velocity = n.velocity;
                e.noteOn.noteId = -1;
                events.events.push_back (e);
            }

            data.numSamples = numSamples;
            // Null when nothing is queued, so the plug-in sees no parameter changes at all.
            data.inputParameterChanges = changes.queues.empty() ? nullptr : &changes;
            const bool ok = processor->process (data) == kResultOk;
            // Cleared whatever the result, so a failed block still uses up its queued changes.
            changes.queues.clear();
            return ok;
        }

    private:
        IPtr<IComponent> component;
        IPtr<IAudioProcessor> processor;
        int maxBlock;
        std::vector<std::array<std::vector<float>, 2>> storage;
        std::vector<std::array<float*, 2>> pointers;
        std::vector<AudioBusBuffers> buses;
        EventList events;
        ParameterChanges changes;
        ProcessData data;
    };
} // namespace

// Returns null without touching lastError when the bundle is not open; every other failure sets
// lastError.
std::unique_ptr<Vst3Bundle::Instance> Vst3Bundle::createInstance (double sampleRate, int maxBlockSize)
{
    if (module == nullptr)
        return nullptr;

    IComponent* raw = nullptr;
    if (module->factory->createInstance (module->componentCid, IComponent::iid, reinterpret_cast<void**> (&raw)) != kResultOk
        || raw == nullptr)
    {
        lastError = "the factory made no component";
        return nullptr;
    }
    auto component = IPtr<IComponent>::adopt (raw);
    // If initialise fails, the component is only released, without terminate.
    if (component->initialize (&hostApplication()) != kResultOk)
    {
        lastError = "the component did not initialise";
        return nullptr;
    }
    auto processor = queryAs<IAudioProcessor> (component);
    if (! processor)
    {
        lastError = "the component has no audio processor";
        // initialise succeeded, so terminate must pair it before the component is released.
        component->terminate();
        return nullptr;
    }
    return std::make_unique<BundleInstance> (std::move (component), std::move (processor), sampleRate, maxBlockSize);
}

} // namespace brevanto::benchmark
