#pragma once

// A bare VST3 host for conformance tests: loads the built bundle with dlopen
// and talks to it only through the VST3 interfaces, the way third-party hosts
// and validators do. Nothing here links JUCE.

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vst3raw
{
    using namespace Steinberg;
    using namespace Steinberg::Vst;

    constexpr int kMaxOutputBuses = 7; // the most any deliverable has
    constexpr int kMaxChannels = 2;

    //==========================================================================
    // The deliverable under test. One test program checks one bundle, chosen
    // by the environment variable BREVANTO_VST3_EDITION (its product name; the
    // two-module deliverable when unset); the build registers the program once
    // per deliverable. This is what a host must see of it.

    struct BundleUnderTest
    {
        std::string name, bundlePath;
        std::string pluginCode;               // four letters, as built
        std::vector<std::string> outputBuses; // main bus first
        int numParameters = 0;                // without the bypass
        std::vector<int> notes;               // every voice's trigger note
        std::string stateType, otherStateType;
        std::string firstVoicePrefix;         // of the first voice's identifiers ("m1_")
        std::string moduleTitle;              // before "Voice 1 ..." in parameter titles ("Module 1 ")
    };

    const BundleUnderTest& bundleUnderTest();
    inline int numOutputBuses() { return (int) bundleUnderTest().outputBuses.size(); }

    //==========================================================================
    // Strings

    std::string toUtf8 (const TChar* text, size_t maxChars = 128);
    std::u16string toTChars (const std::string& text);
    std::string uidToString (const TUID uid);

    template <size_t N>
    std::string fixedString (const char8 (&text)[N])
    {
        return std::string (text, strnlen (text, N));
    }

    template <typename Interface>
    IPtr<Interface> queryAs (FUnknown* object)
    {
        Interface* result = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result)) != kResultOk)
            return {};
        return IPtr<Interface>::adopt (result);
    }

    //==========================================================================
    // Reference counting for host objects. Objects the test owns by value
    // keep their storage when the plug-in drops its last reference; objects
    // handed over to the plug-in (messages) delete themselves.

#define VST3RAW_OWNED_BY_TEST                                                          \
    std::atomic<uint32> refCount { 1 };                                                \
    uint32 PLUGIN_API addRef() override { return ++refCount; }                         \
    uint32 PLUGIN_API release() override { return --refCount; }

#define VST3RAW_SELF_DELETING                                                          \
    std::atomic<uint32> refCount { 1 };                                                \
    uint32 PLUGIN_API addRef() override { return ++refCount; }                         \
    uint32 PLUGIN_API release() override                                               \
    {                                                                                  \
        const auto left = --refCount;                                                  \
        if (left == 0)                                                                 \
            delete this;                                                               \
        return left;                                                                   \
    }

    //==========================================================================
    // Host side objects

    class AttributeList final : public IAttributeList
    {
    public:
        VST3RAW_SELF_DELETING
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

        tresult PLUGIN_API setInt (AttrID id, int64 value) override;
        tresult PLUGIN_API getInt (AttrID id, int64& value) override;
        tresult PLUGIN_API setFloat (AttrID id, double value) override;
        tresult PLUGIN_API getFloat (AttrID id, double& value) override;
        tresult PLUGIN_API setString (AttrID id, const TChar* string) override;
        tresult PLUGIN_API getString (AttrID id, TChar* string, uint32 sizeInBytes) override;
        tresult PLUGIN_API setBinary (AttrID id, const void* data, uint32 sizeInBytes) override;
        tresult PLUGIN_API getBinary (AttrID id, const void*& data, uint32& sizeInBytes) override;

    private:
        std::map<std::string, int64> ints;
        std::map<std::string, double> floats;
        std::map<std::string, std::u16string> strings;
        std::map<std::string, std::vector<char>> binaries;
    };

    class Message final : public IMessage
    {
    public:
        VST3RAW_SELF_DELETING
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

        FIDString PLUGIN_API getMessageID() override { return id.c_str(); }
        void PLUGIN_API setMessageID (FIDString newId) override { id = newId != nullptr ? newId : ""; }
        IAttributeList* PLUGIN_API getAttributes() override { return attributes; }

    private:
        virtual ~Message() = default;
        std::string id;
        IPtr<AttributeList> attributes = IPtr<AttributeList>::adopt (new AttributeList());
    };

    // Name and object factory of the host. It creates messages and attribute
    // lists, which plug-ins use to talk between their two halves.
    class HostApplication final : public IHostApplication
    {
    public:
        VST3RAW_OWNED_BY_TEST
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
        tresult PLUGIN_API getName (String128 name) override;
        tresult PLUGIN_API createInstance (TUID cid, TUID iid, void** obj) override;

        std::atomic<int> messagesCreated { 0 };
    };

    HostApplication& hostApplication();

    // Records what the controller reports to the host. The controller may call
    // it from its own message thread.
    class ComponentHandler final : public IComponentHandler
    {
    public:
        VST3RAW_OWNED_BY_TEST
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
        tresult PLUGIN_API beginEdit (ParamID) override { return kResultOk; }
        tresult PLUGIN_API performEdit (ParamID, ParamValue) override { return kResultOk; }
        tresult PLUGIN_API endEdit (ParamID) override { return kResultOk; }
        tresult PLUGIN_API restartComponent (int32 flags) override
        {
            restartFlags |= flags;
            return kResultOk;
        }

        std::atomic<int32> restartFlags { 0 };
    };

    // Stands between the two halves of the plug-in, as hosts that run the
    // halves apart do: each side only sees the proxy, never the other object.
    class ConnectionProxy final : public IConnectionPoint
    {
    public:
        explicit ConnectionProxy (IConnectionPoint* source) : src (source) {}

        VST3RAW_OWNED_BY_TEST
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

        tresult PLUGIN_API connect (IConnectionPoint* other) override
        {
            dst = other;
            return src->connect (this);
        }

        tresult PLUGIN_API disconnect (IConnectionPoint*) override
        {
            const auto result = src->disconnect (this);
            dst = nullptr;
            return result;
        }

        tresult PLUGIN_API notify (IMessage* message) override
        {
            ++forwarded;
            return dst != nullptr ? dst->notify (message) : kResultFalse;
        }

        std::atomic<int> forwarded { 0 };

    private:
        IConnectionPoint* src = nullptr;
        IConnectionPoint* dst = nullptr;
    };

    // A growable in-memory stream. The plug-in may ask for its size
    // (ISizeableStream) as hosts' memory streams offer it.
    class MemoryStream final : public IBStream, public ISizeableStream
    {
    public:
        MemoryStream() = default;
        explicit MemoryStream (std::vector<char> initial) : bytes (std::move (initial)) {}

        VST3RAW_OWNED_BY_TEST
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

        tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override;
        tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override;
        tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override;
        tresult PLUGIN_API tell (int64* pos) override;
        tresult PLUGIN_API getStreamSize (int64& size) override;
        tresult PLUGIN_API setStreamSize (int64 size) override;

        const std::vector<char>& data() const { return bytes; }
        void rewind() { position = 0; }

    private:
        std::vector<char> bytes;
        int64 position = 0;
    };

    class EventList final : public IEventList
    {
    public:
        VST3RAW_OWNED_BY_TEST
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
        int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }
        tresult PLUGIN_API getEvent (int32 index, Event& e) override;
        tresult PLUGIN_API addEvent (Event& e) override;

        void addNoteOn (int pitch, float velocity, int sampleOffset, int channel = 0);
        void addNoteOff (int pitch, int sampleOffset, int channel = 0);
        void clear() { events.clear(); }

    private:
        std::vector<Event> events;
    };

    class ParamValueQueue final : public IParamValueQueue
    {
    public:
        explicit ParamValueQueue (ParamID paramId) : id (paramId) {}

        VST3RAW_OWNED_BY_TEST
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
        ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }
        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& value) override;
        tresult PLUGIN_API addPoint (int32 sampleOffset, ParamValue value, int32& index) override;

    private:
        ParamID id;
        std::vector<std::pair<int32, ParamValue>> points;
    };

    class ParameterChanges final : public IParameterChanges
    {
    public:
        VST3RAW_OWNED_BY_TEST
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
        int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
        IParamValueQueue* PLUGIN_API getParameterData (int32 index) override;
        IParamValueQueue* PLUGIN_API addParameterData (const ParamID& id, int32& index) override;

        void add (ParamID id, ParamValue value, int32 sampleOffset = 0);
        void clear() { queues.clear(); }

    private:
        std::vector<std::unique_ptr<ParamValueQueue>> queues;
    };

    //==========================================================================
    // The loaded module: opened once per test process by a global test
    // environment, closed again after the last test.

    struct LoadedModule
    {
        std::string bundlePath, libraryPath;
        void* handle = nullptr;
        bool (*moduleEntry) (void*) = nullptr;
        bool (*moduleExit)() = nullptr;
        IPluginFactory* (*getPluginFactory)() = nullptr;
        IPtr<IPluginFactory> factory;
        TUID componentCid {};
        TUID controllerCid {};
    };

    LoadedModule& loadedModule();

    //==========================================================================
    // One plug-in instance: component, audio processor and (optionally) its
    // controller, created, initialised and connected as a host does it, and
    // taken down again in the reverse order.

    enum class Connection { none, direct, proxied };

    struct Instance
    {
        explicit Instance (Connection connection = Connection::direct);
        ~Instance();

        Instance (const Instance&) = delete;
        Instance& operator= (const Instance&) = delete;

        IPtr<IComponent> component;
        IPtr<IAudioProcessor> processor;
        IPtr<IEditController> controller;
        ComponentHandler handler;
        std::unique_ptr<ConnectionProxy> componentSide, controllerSide;
        IPtr<IConnectionPoint> componentPoint, controllerPoint;
        Connection connection;
        bool active = false;

        // Controller parameter list (empty without a controller).
        std::vector<ParameterInfo> parameters() const;
        // The id of the parameter with the given title; fails the test if none.
        ParamID parameterId (const std::string& title) const;

        // setupProcessing + main bus and event bus on + setActive + setProcessing.
        void start (double sampleRate = 48000.0, int maxBlock = 512);
        void stop();

        std::vector<char> componentState() const;
    };

    //==========================================================================
    // Output buffers for every bus and a ProcessData pointing at them.

    struct Renderer
    {
        explicit Renderer (IAudioProcessor& processorToUse, int maxBlock = 512);

        // Which buses get real channel pointers; the others get null ones.
        std::array<bool, kMaxOutputBuses> provided {};
        // Channels per bus given to the plug-in.
        std::array<int, kMaxOutputBuses> channels {};
        // For buses without buffers: an array of null channel pointers
        // instead of a null array.
        std::array<bool, kMaxOutputBuses> nullEntries {};

        // Renders one block; events and changes may be null. Every provided
        // channel is filled with NaN first, so untouched output is noticed.
        tresult process (int numSamples, IEventList* events = nullptr, IParameterChanges* changes = nullptr);

        // Renders total samples in blocks of blockSize, notes at the start of
        // the first block, and appends every block's output to the history.
        void renderNotes (int total, int blockSize, const std::vector<int>& notes, float velocity = 1.0f);

        const float* channel (int bus, int ch) const { return storage[(size_t) bus][(size_t) ch].data(); }

        // Output collected by renderNotes / appendToHistory, one vector per
        // channel of every bus (index bus * kMaxChannels + channel).
        std::array<std::vector<float>, kMaxOutputBuses * kMaxChannels> history;
        void clearHistory();
        void appendToHistory (int numSamples);
        float historyPeak (int bus) const;
        bool historyFinite (int bus) const;

        IAudioProcessor& processor;
        int maxBlockSize;
        std::array<std::array<std::vector<float>, kMaxChannels>, kMaxOutputBuses> storage;
        std::array<std::array<float*, kMaxChannels>, kMaxOutputBuses> pointers {};
        std::array<std::array<float*, kMaxChannels>, kMaxOutputBuses> nullPointers {};
        std::array<AudioBusBuffers, kMaxOutputBuses> buses {};
        ProcessData data;
    };

    float peak (const float* samples, int numSamples);
    bool allFinite (const float* samples, int numSamples);

} // namespace vst3raw
