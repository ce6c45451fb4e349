/*
 * Implements a bare VST3 host for the tests: a GoogleTest global environment opens the shared
 * library, calls ModuleEntry and records the component and controller class ids from the factory
 * before any test runs. Instance then creates, initialises and connects one component/controller
 * pair through that factory. Renderer drives the processor with NaN-prefilled output buffers and
 * collects per-channel history. The host-side objects (attribute lists, messages, memory streams,
 * event lists and parameter changes) serve the plug-in during those calls. The environment must be
 * set up before an Instance is built, and Instance::start must run before a Renderer processes
 * audio.
 */
#include "Vst3RawHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <limits>

namespace vst3raw
{
    //==========================================================================
    std::string toUtf8 (const TChar* text, size_t maxChars)
    {
        std::string result;
        // Stops at the first zero or after maxChars units, whichever comes first, so a fixed-size
        // field with no terminator is read only within its bounds.
        for (size_t i = 0; i < maxChars && text[i] != 0; ++i)
        {
            const auto c = static_cast<char32_t> (text[i]);
            // Picks the encoded length from the code unit's value: below 0x80 one byte, below
            // 0x800 two bytes, anything else three bytes.
            if (c < 0x80)
                result += static_cast<char> (c);
            else if (c < 0x800)
            {
                // Example: 0xE9 gives 0xC0|(0xE9>>6)=0xC3 and 0x80|(0xE9&0x3F)=0xA9.
                result += static_cast<char> (0xC0 | (c >> 6));
                result += static_cast<char> (0x80 | (c & 0x3F));
            }
            else
            {
                // Example: 0x20AC gives 0xE2, then 0x80|0x02=0x82, then 0x80|0x2C=0xAC.
                result += static_cast<char> (0xE0 | (c >> 12));
                result += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
                result += static_cast<char> (0x80 | (c & 0x3F));
            }
        }
        return result;
    }

    std::u16string toTChars (const std::string& text)
    {
        // The strings the tests send are plain ASCII.
        return std::u16string (text.begin(), text.end());
    }

    // Writes the 16 id bytes as 32 uppercase hex digits, two per byte, in memory order.
    std::string uidToString (const TUID uid)
    {
        std::string result;
        // Room for two hex digits plus the terminator that snprintf writes.
        char hex[3];
        for (int i = 0; i < 16; ++i)
        {
            std::snprintf (hex, sizeof (hex), "%02X", static_cast<unsigned char> (uid[i]));
            result += hex;
        }
        return result;
    }

    namespace
    {
        // Shared queryInterface body: answers the named interface and FUnknown with the same
        // Interface pointer, and anything else with kNoInterface and a null out pointer.
        template <typename Interface, typename Object>
        tresult answer (Object* self, const TUID iid, void** obj)
        {
            if (FUnknownPrivate::iidEqual (iid, Interface::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            {
                // queryInterface hands out a new reference, so the caller owns one release for
                // each successful answer.
                self->addRef();
                *obj = static_cast<Interface*> (self);
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }
    } // namespace

    //==========================================================================
    tresult PLUGIN_API AttributeList::queryInterface (const TUID iid, void** obj) { return answer<IAttributeList> (this, iid, obj); }

    // Keys are copied into std::string, so the plug-in's id buffer need not outlive the call. Each
    // value type has its own map, so one id can hold an int and a float at once. Setting an id
    // again overwrites the old value.
    tresult PLUGIN_API AttributeList::setInt (AttrID id, int64 value)
    {
        if (id == nullptr)
            return kInvalidArgument;
        ints[id] = value;
        return kResultTrue;
    }

    tresult PLUGIN_API AttributeList::getInt (AttrID id, int64& value)
    {
        // A null id is treated like a missing key, giving kResultFalse rather than an error.
        const auto it = id != nullptr ? ints.find (id) : ints.end();
        if (it == ints.end())
            return kResultFalse;
        value = it->second;
        return kResultTrue;
    }

    tresult PLUGIN_API AttributeList::setFloat (AttrID id, double value)
    {
        if (id == nullptr)
            return kInvalidArgument;
        floats[id] = value;
        return kResultTrue;
    }

    tresult PLUGIN_API AttributeList::getFloat (AttrID id, double& value)
    {
        const auto it = id != nullptr ? floats.find (id) : floats.end();
        if (it == floats.end())
            return kResultFalse;
        value = it->second;
        return kResultTrue;
    }

    tresult PLUGIN_API AttributeList::setString (AttrID id, const TChar* string)
    {
        if (id == nullptr || string == nullptr)
            return kInvalidArgument;
        // Copies the string up to its terminator, so the caller's buffer may be freed afterwards.
        strings[id] = std::u16string (reinterpret_cast<const char16_t*> (string));
        return kResultTrue;
    }

    tresult PLUGIN_API AttributeList::getString (AttrID id, TChar* string, uint32 sizeInBytes)
    {
        const auto it = id != nullptr ? strings.find (id) : strings.end();
        if (it == strings.end() || string == nullptr || sizeInBytes < sizeof (TChar))
            return kResultFalse;
        // Leaves one slot for the terminator and truncates longer strings. Example: 10 bytes give
        // 5 TChars, so at most 4 characters plus the zero.
        const auto maxChars = sizeInBytes / sizeof (TChar) - 1;
        const auto n = std::min<size_t> (maxChars, it->second.size());
        std::memcpy (string, it->second.data(), n * sizeof (TChar));
        string[n] = 0;
        return kResultTrue;
    }

    tresult PLUGIN_API AttributeList::setBinary (AttrID id, const void* data, uint32 sizeInBytes)
    {
        // A null pointer is accepted only with size zero, which stores an empty entry.
        if (id == nullptr || (data == nullptr && sizeInBytes > 0))
            return kInvalidArgument;
        const auto* bytes = static_cast<const char*> (data);
        binaries[id] = std::vector<char> (bytes, bytes + sizeInBytes);
        return kResultTrue;
    }

    tresult PLUGIN_API AttributeList::getBinary (AttrID id, const void*& data, uint32& sizeInBytes)
    {
        const auto it = id != nullptr ? binaries.find (id) : binaries.end();
        if (it == binaries.end())
            return kResultFalse;
        // The pointer refers to the stored vector and stays valid until that id is set again or
        // the list is destroyed.
        data = it->second.data();
        sizeInBytes = (uint32) it->second.size();
        return kResultTrue;
    }

    tresult PLUGIN_API Message::queryInterface (const TUID iid, void** obj) { return answer<IMessage> (this, iid, obj); }

    //==========================================================================
    tresult PLUGIN_API HostApplication::queryInterface (const TUID iid, void** obj) { return answer<IHostApplication> (this, iid, obj); }

    tresult PLUGIN_API HostApplication::getName (String128 name)
    {
        const auto text = toTChars ("Conformance Host");
        // Zeroing all 128 units first keeps the name terminated and clears leftovers from the
        // caller's buffer.
        std::fill (name, name + 128, TChar (0));
        std::copy (text.begin(), text.end(), name);
        return kResultOk;
    }

    tresult PLUGIN_API HostApplication::createInstance (TUID cid, TUID iid, void** obj)
    {
        if (obj == nullptr)
            return kInvalidArgument;
        *obj = nullptr;

        // Both the class id and the requested interface must be the message interface; any other
        // pairing falls through to kResultFalse with *obj left null.
        if (FUnknownPrivate::iidEqual (cid, IMessage::iid) && FUnknownPrivate::iidEqual (iid, IMessage::iid))
        {
            // Counts the messages handed out, so tests can check how much the plug-in's halves
            // talk through the host.
            ++messagesCreated;
            *obj = static_cast<IMessage*> (new Message());
            return kResultTrue;
        }

        if (FUnknownPrivate::iidEqual (cid, IAttributeList::iid) && FUnknownPrivate::iidEqual (iid, IAttributeList::iid))
        {
            *obj = static_cast<IAttributeList*> (new AttributeList());
            return kResultTrue;
        }

        return kResultFalse;
    }

    HostApplication& hostApplication()
    {
        // One host object shared by every instance and the factory. It is owned by the test, so
        // releases from the plug-in never delete it.
        static HostApplication host;
        return host;
    }

    tresult PLUGIN_API ComponentHandler::queryInterface (const TUID iid, void** obj) { return answer<IComponentHandler> (this, iid, obj); }
    tresult PLUGIN_API ConnectionProxy::queryInterface (const TUID iid, void** obj) { return answer<IConnectionPoint> (this, iid, obj); }

    //==========================================================================
    tresult PLUGIN_API MemoryStream::queryInterface (const TUID iid, void** obj)
    {
        // Checked before answer(), which knows only one interface. The cast yields the
        // ISizeableStream base pointer, not the IBStream one.
        if (FUnknownPrivate::iidEqual (iid, ISizeableStream::iid))
        {
            addRef();
            *obj = static_cast<ISizeableStream*> (this);
            return kResultOk;
        }
        return answer<IBStream> (this, iid, obj);
    }

    tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
    {
        if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
            return kInvalidArgument;
        // Clamped at zero, because seek may leave the position past the end. Reading there returns
        // 0 bytes and still succeeds.
        const auto available = std::max<int64> (0, (int64) bytes.size() - position);
        const auto n = (int32) std::min<int64> (numBytes, available);
        if (n > 0)
            std::memcpy (buffer, bytes.data() + position, (size_t) n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }

    tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
    {
        if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
            return kInvalidArgument;
        // Writing past the end grows the buffer to fit. A gap left by an earlier seek beyond the
        // end is zero-filled by resize.
        const auto end = (size_t) position + (size_t) numBytes;
        if (end > bytes.size())
            bytes.resize (end);
        if (numBytes > 0)
            std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }

    tresult PLUGIN_API MemoryStream::seek (int64 pos, int32 mode, int64* result)
    {
        int64 base = 0;
        switch (mode)
        {
            case kIBSeekSet: base = 0; break;
            case kIBSeekCur: base = position; break;
            case kIBSeekEnd: base = (int64) bytes.size(); break;
            default: return kInvalidArgument;
        }
        // Only a negative target is refused; seeking past the end is allowed, and a later read
        // there returns nothing.
        if (base + pos < 0)
            return kResultFalse;
        position = base + pos;
        if (result != nullptr)
            *result = position;
        return kResultTrue;
    }

    tresult PLUGIN_API MemoryStream::tell (int64* pos)
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = position;
        return kResultTrue;
    }

    tresult PLUGIN_API MemoryStream::getStreamSize (int64& size)
    {
        size = (int64) bytes.size();
        return kResultOk;
    }

    tresult PLUGIN_API MemoryStream::setStreamSize (int64 size)
    {
        if (size < 0)
            return kInvalidArgument;
        bytes.resize ((size_t) size);
        // Shrinking the stream pulls the position back to the new end; growing it leaves the
        // position unchanged.
        position = std::min (position, size);
        return kResultOk;
    }

    //==========================================================================
    tresult PLUGIN_API EventList::queryInterface (const TUID iid, void** obj) { return answer<IEventList> (this, iid, obj); }

    tresult PLUGIN_API EventList::getEvent (int32 index, Event& e)
    {
        // An out-of-range index answers kInvalidArgument and leaves e untouched.
        if (index < 0 || index >= (int32) events.size())
            return kInvalidArgument;
        e = events[(size_t) index];
        return kResultOk;
    }

    tresult PLUGIN_API EventList::addEvent (Event& e)
    {
        events.push_back (e);
        return kResultOk;
    }

    void EventList::addNoteOn (int pitch, float velocity, int sampleOffset, int channel)
    {
        // Value-initialised so flags, ppqPosition and unused union fields are zero; only bus 0 is
        // used.
        Event e {};
        e.busIndex = 0;
        e.sampleOffset = sampleOffset;
        e.type = Event::kNoteOnEvent;
        e.noteOn.channel = (int16) channel;
        e.noteOn.pitch = (int16) pitch;
        e.noteOn.velocity = velocity;
        // -1 is the VST3 value for an event without a note id.
        e.noteOn.noteId = -1;
        events.push_back (e);
    }

    void EventList::addNoteOff (int pitch, int sampleOffset, int channel)
    {
        Event e {};
        e.busIndex = 0;
        e.sampleOffset = sampleOffset;
        e.type = Event::kNoteOffEvent;
        e.noteOff.channel = (int16) channel;
        e.noteOff.pitch = (int16) pitch;
        e.noteOff.velocity = 0.0f;
        e.noteOff.noteId = -1;
        events.push_back (e);
    }

    tresult PLUGIN_API ParamValueQueue::queryInterface (const TUID iid, void** obj) { return answer<IParamValueQueue> (this, iid, obj); }

    tresult PLUGIN_API ParamValueQueue::getPoint (int32 index, int32& sampleOffset, ParamValue& value)
    {
        // Out-of-range indices answer kResultFalse and leave the outputs unchanged.
        if (index < 0 || index >= (int32) points.size())
            return kResultFalse;
        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }

    tresult PLUGIN_API ParamValueQueue::addPoint (int32 sampleOffset, ParamValue value, int32& index)
    {
        // Points are appended in call order without sorting, so callers must add them in ascending
        // sampleOffset order themselves.
        index = (int32) points.size();
        points.emplace_back (sampleOffset, value);
        return kResultTrue;
    }

    tresult PLUGIN_API ParameterChanges::queryInterface (const TUID iid, void** obj) { return answer<IParameterChanges> (this, iid, obj); }

    IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
    {
        if (index < 0 || index >= (int32) queues.size())
            return nullptr;
        return queues[(size_t) index].get();
    }

    IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const ParamID& id, int32& index)
    {
        // Linear search keeps a single queue per parameter id; asking again for the same id
        // returns the existing queue and its index.
        for (size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i]->getParameterId() == id)
            {
                index = (int32) i;
                return queues[i].get();
            }
        }
        index = (int32) queues.size();
        // Each queue lives in its own heap object, so pointers already given to the plug-in stay
        // valid when the vector grows.
        queues.push_back (std::make_unique<ParamValueQueue> (id));
        return queues.back().get();
    }

    void ParameterChanges::add (ParamID id, ParamValue value, int32 sampleOffset)
    {
        int32 index = 0;
        // index is only an out value here: it first receives the queue index and is then
        // overwritten by the point index, which is discarded.
        addParameterData (id, index)->addPoint (sampleOffset, value, index);
    }

    //==========================================================================
    const BundleUnderTest& bundleUnderTest()
    {
        // Function-local static, so the environment variable is read once, on first use, and every
        // later call returns the same description.
        static const BundleUnderTest bundle = [] {
            const char* chosen = std::getenv ("BREVANTO_VST3_EDITION");
            // An unset or empty variable selects the default edition.
            const std::string name = chosen != nullptr && *chosen != 0 ? chosen : "BrevantoX2";
            BundleUnderTest b;
            b.name = name;
            // Any other name leaves bundlePath empty, which the module environment's SetUp reports
            // as a failure before loading anything.
            if (name == "BrevantoX2")
            {
                b.bundlePath = BREVANTO_X2_BUNDLE_PATH;
                b.pluginCode = BREVANTO_X2_PLUGIN_CODE;
                b.outputBuses = { "Main", "M1 Voice 1", "M1 Voice 2", "M1 Voice 3", "M2 Voice 1", "M2 Voice 2", "M2 Voice 3" };
                b.numParameters = 148;
                b.notes = { 36, 38, 42, 35, 39, 46 };
                b.stateType = "BrevantoX2State";
                b.otherStateType = "BrevantoState";
                b.firstVoicePrefix = "m1_";
                b.moduleTitle = "Module 1 ";
            }
#ifdef BREVANTO_SINGLE_BUNDLE_PATH
            else if (name == "Brevanto")
            {
                b.bundlePath = BREVANTO_SINGLE_BUNDLE_PATH;
                b.pluginCode = BREVANTO_SINGLE_PLUGIN_CODE;
                b.outputBuses = { "Output" };
                b.numParameters = 75;
                b.notes = { 36, 38, 42 };
                b.stateType = "BrevantoState";
                b.otherStateType = "BrevantoX2State";
                b.firstVoicePrefix = "brevanto_";
                b.moduleTitle = "";
            }
#endif
            return b;
        }();
        return bundle;
    }

    namespace
    {
        LoadedModule& moduleStorage()
        {
            static LoadedModule module;
            return module;
        }

        // Opens the bundle, enters the module and fetches the factory before
        // the first test; leaves it in the reverse order after the last one.
        class ModuleEnvironment final : public ::testing::Environment
        {
        public:
            void SetUp() override
            {
                auto& m = moduleStorage();
                // A failed ASSERT returns from SetUp at once, so later steps, including setting
                // entered, do not run.
                ASSERT_FALSE (bundleUnderTest().bundlePath.empty()) << "no bundle for " << bundleUnderTest().name;
                m.bundlePath = bundleUnderTest().bundlePath;
                // Uses the VST3 Linux bundle layout: the library inside the bundle's
                // Contents/x86_64-linux folder, named after the edition.
                m.libraryPath = m.bundlePath + "/Contents/x86_64-linux/" + bundleUnderTest().name + ".so";

                // RTLD_NOW makes unresolved symbols fail here rather than mid-test; RTLD_LOCAL
                // keeps the plug-in's symbols out of the global namespace.
                m.handle = dlopen (m.libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
                ASSERT_NE (m.handle, nullptr) << dlerror();

                m.moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (m.handle, "ModuleEntry"));
                m.moduleExit = reinterpret_cast<bool (*)()> (dlsym (m.handle, "ModuleExit"));
                m.getPluginFactory = reinterpret_cast<IPluginFactory* (*)()> (dlsym (m.handle, "GetPluginFactory"));
                ASSERT_NE (m.moduleEntry, nullptr) << "ModuleEntry is not exported";
                ASSERT_NE (m.moduleExit, nullptr) << "ModuleExit is not exported";
                ASSERT_NE (m.getPluginFactory, nullptr) << "GetPluginFactory is not exported";

                ASSERT_TRUE (m.moduleEntry (m.handle));
                // Set only after ModuleEntry succeeded, so TearDown calls ModuleExit only to match
                // a successful entry.
                entered = true;

                // adopt takes over the reference GetPluginFactory returns without adding another.
                m.factory = IPtr<IPluginFactory>::adopt (m.getPluginFactory());
                ASSERT_TRUE (m.factory);

                // The host context is passed only when the factory offers IPluginFactory3; older
                // factories skip this step.
                if (auto factory3 = queryAs<IPluginFactory3> (m.factory))
                    EXPECT_EQ (factory3->setHostContext (&hostApplication()), kResultTrue);

                bool haveComponent = false, haveController = false;
                // Every class is scanned; if a category appears more than once, the last one
                // listed wins.
                for (int32 i = 0; i < m.factory->countClasses(); ++i)
                {
                    PClassInfo info {};
                    ASSERT_EQ (m.factory->getClassInfo (i, &info), kResultOk);
                    const auto category = fixedString (info.category);
                    if (category == kVstAudioEffectClass)
                    {
                        std::memcpy (m.componentCid, info.cid, sizeof (TUID));
                        haveComponent = true;
                    }
                    else if (category == kVstComponentControllerClass)
                    {
                        std::memcpy (m.controllerCid, info.cid, sizeof (TUID));
                        haveController = true;
                    }
                }
                ASSERT_TRUE (haveComponent) << "no audio module class in the factory";
                ASSERT_TRUE (haveController) << "no controller class in the factory";
            }

            void TearDown() override
            {
                auto& m = moduleStorage();
                // The factory reference is released before ModuleExit and dlclose, so no plug-in
                // object is released after its code is unloaded.
                m.factory = nullptr;
                if (entered)
                    EXPECT_TRUE (m.moduleExit()) << "ModuleExit failed";
                entered = false;
                if (m.handle != nullptr)
                    EXPECT_EQ (dlclose (m.handle), 0) << dlerror();
                m.handle = nullptr;
            }

        private:
            bool entered = false;
        };

        // Registered during static initialisation, so it runs before the first test; GoogleTest
        // takes ownership of the environment object.
        [[maybe_unused]] auto* const moduleEnvironment = ::testing::AddGlobalTestEnvironment (new ModuleEnvironment());
    } // namespace

    LoadedModule& loadedModule() { return moduleStorage(); }

    //==========================================================================
    namespace
    {
        template <typename Interface>
        IPtr<Interface> createFromFactory (const TUID cid)
        {
            Interface* object = nullptr;
            // Uses EXPECT, not ASSERT, so a failure yields a null IPtr that callers test before
            // going on.
            const auto result = loadedModule().factory->createInstance (cid, Interface::iid, reinterpret_cast<void**> (&object));
            EXPECT_EQ (result, kResultOk);
            return IPtr<Interface>::adopt (object);
        }
    } // namespace

    // Each early return leaves the members set so far; the destructor checks every one before
    // using it, so a partly built instance is still taken down in order.
    Instance::Instance (Connection c) : connection (c)
    {
        auto& m = loadedModule();
        component = createFromFactory<IComponent> (m.componentCid);
        if (! component)
            return;
        EXPECT_EQ (component->initialize (&hostApplication()), kResultOk);
        processor = queryAs<IAudioProcessor> (component);
        EXPECT_TRUE (processor) << "the component has no IAudioProcessor";

        if (connection == Connection::none)
            return;

        // The controller class comes from the component's own answer, not from the factory scan,
        // as a host would ask for it.
        TUID controllerCid {};
        EXPECT_EQ (component->getControllerClassId (controllerCid), kResultOk);
        controller = createFromFactory<IEditController> (controllerCid);
        if (! controller)
            return;
        EXPECT_EQ (controller->initialize (&hostApplication()), kResultOk);
        EXPECT_EQ (controller->setComponentHandler (&handler), kResultOk);

        componentPoint = queryAs<IConnectionPoint> (component);
        controllerPoint = queryAs<IConnectionPoint> (controller);
        if (! componentPoint || ! controllerPoint)
            return;

        // Direct wiring connects the halves to each other; otherwise each half is wired only to a
        // proxy that forwards its notify calls to the other half.
        if (connection == Connection::direct)
        {
            EXPECT_EQ (componentPoint->connect (controllerPoint), kResultOk);
            EXPECT_EQ (controllerPoint->connect (componentPoint), kResultOk);
        }
        else
        {
            // Each proxy wraps one side: connect records the other half as its target and connects
            // the wrapped half to the proxy itself.
            componentSide = std::make_unique<ConnectionProxy> (componentPoint);
            controllerSide = std::make_unique<ConnectionProxy> (controllerPoint);
            EXPECT_EQ (componentSide->connect (controllerPoint), kResultOk);
            EXPECT_EQ (controllerSide->connect (componentPoint), kResultOk);
        }

        // The controller starts from the component's state, as in a host.
        MemoryStream state;
        if (component->getState (&state) == kResultOk)
        {
            // getState leaves the position at the end of what it wrote, so the stream is rewound
            // before the controller reads it.
            state.rewind();
            controller->setComponentState (&state);
        }
    }

    Instance::~Instance()
    {
        // Processing is stopped before the halves are disconnected or terminated.
        if (active)
            stop();

        // Disconnects in the same arrangement used for connecting, before either half is
        // terminated.
        if (componentPoint && controllerPoint)
        {
            if (connection == Connection::direct)
            {
                componentPoint->disconnect (controllerPoint);
                controllerPoint->disconnect (componentPoint);
            }
            else if (componentSide && controllerSide)
            {
                componentSide->disconnect (controllerPoint);
                controllerSide->disconnect (componentPoint);
            }
        }
        componentPoint = nullptr;
        controllerPoint = nullptr;

        // The component handler is detached before terminate, so the controller holds no pointer
        // to this instance's handler when the handler is destroyed.
        if (controller)
        {
            controller->setComponentHandler (nullptr);
            EXPECT_EQ (controller->terminate(), kResultOk);
        }
        controller = nullptr;
        processor = nullptr;
        if (component)
            EXPECT_EQ (component->terminate(), kResultOk);
        component = nullptr;
    }

    std::vector<ParameterInfo> Instance::parameters() const
    {
        std::vector<ParameterInfo> result;
        if (! controller)
            return result;
        // Queries each index from 0 to the count; a failed query is reported with its index but
        // its zeroed info is still kept.
        const auto count = controller->getParameterCount();
        for (int32 i = 0; i < count; ++i)
        {
            ParameterInfo info {};
            EXPECT_EQ (controller->getParameterInfo (i, info), kResultOk) << "parameter index " << i;
            result.push_back (info);
        }
        return result;
    }

    ParamID Instance::parameterId (const std::string& title) const
    {
        for (const auto& info : parameters())
            if (toUtf8 (info.title) == title)
                return info.id;
        // Returns 0 after recording the failure, so the test continues with an id that may not
        // exist.
        ADD_FAILURE() << "no parameter titled " << title;
        return 0;
    }

    void Instance::start (double sampleRate, int maxBlock)
    {
        // 32-bit realtime processing. Only output bus 0 and event input bus 0 are activated; other
        // buses stay as the plug-in's defaults.
        ProcessSetup setup { kRealtime, kSample32, maxBlock, sampleRate };
        EXPECT_EQ (processor->setupProcessing (setup), kResultOk);
        EXPECT_EQ (component->activateBus (kAudio, kOutput, 0, true), kResultTrue);
        EXPECT_EQ (component->activateBus (kEvent, kInput, 0, true), kResultTrue);
        EXPECT_EQ (component->setActive (true), kResultOk);
        // A plug-in may answer kNotImplemented here; both are fine.
        const auto r = processor->setProcessing (true);
        EXPECT_TRUE (r == kResultOk || r == kNotImplemented) << r;
        // Set even when an expectation above failed, so the destructor still calls stop.
        active = true;
    }

    void Instance::stop()
    {
        const auto r = processor->setProcessing (false);
        EXPECT_TRUE (r == kResultOk || r == kNotImplemented) << r;
        EXPECT_EQ (component->setActive (false), kResultOk);
        active = false;
    }

    std::vector<char> Instance::componentState() const
    {
        MemoryStream stream;
        EXPECT_EQ (component->getState (&stream), kResultOk);
        // Returns a copy of the stream's bytes, since the stream is destroyed on return.
        return stream.data();
    }

    //==========================================================================
    Renderer::Renderer (IAudioProcessor& p, int maxBlock) : processor (p), maxBlockSize (maxBlock)
    {
        // By default every bus gets two real channels. Tests change provided, channels and
        // nullEntries before calling process.
        provided.fill (true);
        channels.fill (2);
        for (size_t b = 0; b < storage.size(); ++b)
            for (auto& ch : storage[b])
                ch.assign ((size_t) std::max (1, maxBlock), 0.0f);

        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numInputs = 0;
        data.inputs = nullptr;
        // data.outputs points into this object's buses array, so the Renderer must stay at the
        // same address while it is used.
        data.numOutputs = numOutputBuses();
        data.outputs = buses.data();
    }

    tresult Renderer::process (int numSamples, IEventList* events, IParameterChanges* changes)
    {
        for (size_t b = 0; b < buses.size(); ++b)
        {
            for (size_t c = 0; c < (size_t) kMaxChannels; ++c)
            {
                // Refilled before every block: any sample the plug-in leaves unwritten stays NaN
                // and shows up in allFinite and historyFinite.
                std::fill (storage[b][c].begin(), storage[b][c].end(), std::numeric_limits<float>::quiet_NaN());
                pointers[b][c] = storage[b][c].data();
            }
            buses[b] = AudioBusBuffers();
            buses[b].numChannels = channels[b];
            // Three cases: real pointers when provided, otherwise an array of null channel
            // pointers when nullEntries is set, otherwise a null array. numChannels keeps the
            // bus's count in all three.
            buses[b].channelBuffers32 = provided[b] ? pointers[b].data() : nullEntries[b] ? nullPointers[b].data() : nullptr;
        }
        data.numSamples = numSamples;
        data.inputEvents = events;
        data.inputParameterChanges = changes;
        // numSamples must not exceed maxBlockSize, because the plug-in writes numSamples values
        // into each channel's storage.
        return processor.process (data);
    }

    void Renderer::clearHistory()
    {
        for (auto& h : history)
            h.clear();
    }

    void Renderer::appendToHistory (int numSamples)
    {
        for (int b = 0; b < numOutputBuses(); ++b)
            for (int c = 0; c < kMaxChannels; ++c)
                if (provided[(size_t) b] && c < channels[(size_t) b])
                    history[(size_t) (b * kMaxChannels + c)].insert (history[(size_t) (b * kMaxChannels + c)].end(),
                                                                      channel (b, c), channel (b, c) + numSamples);
    }

    void Renderer::renderNotes (int total, int blockSize, const std::vector<int>& notes, float velocity)
    {
        EventList events;
        for (int done = 0; done < total; done += blockSize)
        {
            // The last block takes the remainder. Example: total 1000 with blockSize 512 gives
            // blocks of 512 and 488.
            const int n = std::min (blockSize, total - done);
            // Later blocks get an empty event list, not a null one, so each note-on is sent
            // exactly once.
            events.clear();
            if (done == 0)
                for (int note : notes)
                    events.addNoteOn (note, velocity, 0);
            EXPECT_EQ (process (n, &events), kResultOk);
            appendToHistory (n);
        }
    }

    float Renderer::historyPeak (int bus) const
    {
        float result = 0.0f;
        for (int c = 0; c < kMaxChannels; ++c)
        {
            const auto& h = history[(size_t) (bus * kMaxChannels + c)];
            // An empty history counts as 0. NaN samples never raise the peak, because std::max
            // keeps the first argument when a comparison with NaN is false; historyFinite is the
            // check that catches NaN.
            result = std::max (result, peak (h.data(), (int) h.size()));
        }
        return result;
    }

    bool Renderer::historyFinite (int bus) const
    {
        for (int c = 0; c < kMaxChannels; ++c)
        {
            const auto& h = history[(size_t) (bus * kMaxChannels + c)];
            // Channels that were never appended are empty and count as finite.
            if (! allFinite (h.data(), (int) h.size()))
                return false;
        }
        return true;
    }

    float peak (const float* samples, int numSamples)
    {
        float result = 0.0f;
        for (int i = 0; i < numSamples; ++i)
            result = std::max (result, std::abs (samples[i]));
        return result;
    }

    bool allFinite (const float* samples, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
                return false;
        return true;
    }
} // namespace vst3raw
