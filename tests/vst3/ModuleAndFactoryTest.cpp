// The module and its factory as a host scans them: entry points, factory
// info and the two exported classes.

#include "Vst3RawHost.h"

#include <dlfcn.h>

#include <set>
#include <sys/stat.h>

using namespace vst3raw;

namespace
{
    bool isFile (const std::string& path)
    {
        struct stat st {};
        return stat (path.c_str(), &st) == 0 && S_ISREG (st.st_mode);
    }
} // namespace

TEST (Vst3Module, BundleLayoutAndEntryPoints)
{
    auto& m = loadedModule();

    // Hosts look for Contents/<arch>-linux/<bundle name>.so.
    EXPECT_TRUE (isFile (m.libraryPath)) << m.libraryPath;
    EXPECT_NE (m.bundlePath.find ("/" + bundleUnderTest().name + ".vst3"), std::string::npos) << m.bundlePath;

    // ModuleEntry / ModuleExit nest: a second pair must succeed and leave the
    // module usable.
    EXPECT_TRUE (m.moduleEntry (m.handle));
    EXPECT_TRUE (m.moduleExit());

    // Every GetPluginFactory call hands out a reference to one factory.
    auto again = IPtr<IPluginFactory>::adopt (m.getPluginFactory());
    ASSERT_TRUE (again);
    EXPECT_EQ (again.get(), m.factory.get());
    again = nullptr;

    // Still usable after the extra reference went away.
    EXPECT_EQ (m.factory->countClasses(), 2);
    Instance instance (Connection::none);
    EXPECT_TRUE (instance.component);
}

// The diagnostics log functions are exported by the library, next to the
// VST3 entry points.
TEST (Vst3Module, ExportsTheLogFunctions)
{
    auto& m = loadedModule();
    for (const char* symbol : { "_ZN8brevanto11diagnostics15logStartupEventERKN4juce6StringE",
                                "_ZN8brevanto11diagnostics25markFirstProcessBlockSeenEv",
                                "_ZN8brevanto11diagnostics20flushRealtimeMarkersEv",
                                "_ZN8brevanto11diagnostics18logCpuFeaturesOnceEv" })
        EXPECT_NE (dlsym (m.handle, symbol), nullptr) << symbol;
}

// Nothing else is: the sound generators (with the loader-time pickers of their
// second builds), the embedded resources and the processor stay local, so a
// host defining the same names neither takes over the plug-in's calls nor has
// its own taken over.
TEST (Vst3Module, ExportsNothingOfItsInternals)
{
    auto& m = loadedModule();
    for (const char* symbol : { "_ZN8brevanto11zentradrums20BrevantoTomDrumVoice12processSliceEPfi",
                                "_ZN8brevanto11zentradrums28BrevantoDigitalPlusDrumVoice17processSnareSliceEPfi",
                                "_ZN10BinaryData16getNamedResourceEPKcRi",
                                "_ZN10BinaryData17namedResourceListE",
                                "_Z18createPluginFilterv" })
        EXPECT_EQ (dlsym (m.handle, symbol), nullptr) << symbol;
}

TEST (Vst3Module, FactoryInfoAndClasses)
{
    auto& factory = *loadedModule().factory;

    PFactoryInfo factoryInfo {};
    ASSERT_EQ (factory.getFactoryInfo (&factoryInfo), kResultOk);
    EXPECT_EQ (fixedString (factoryInfo.vendor), "DelvanneDSP");
    EXPECT_TRUE (factoryInfo.flags & PFactoryInfo::kUnicode) << "VST3 factories declare unicode strings";

    auto factory2 = queryAs<IPluginFactory2> (&factory);
    auto factory3 = queryAs<IPluginFactory3> (&factory);
    ASSERT_TRUE (factory2);
    ASSERT_TRUE (factory3);

    const auto count = factory.countClasses();
    ASSERT_EQ (count, 2);

    std::multiset<std::string> categories;
    std::set<std::string> ids;
    for (int32 i = 0; i < count; ++i)
    {
        SCOPED_TRACE ("class " + std::to_string (i));

        PClassInfo info {};
        ASSERT_EQ (factory.getClassInfo (i, &info), kResultOk);
        PClassInfo2 info2 {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info2), kResultOk);
        PClassInfoW infoW {};
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &infoW), kResultOk);

        const auto category = fixedString (info2.category);
        categories.insert (category);
        ids.insert (uidToString (info2.cid));

        // The three views of one class agree.
        EXPECT_EQ (uidToString (info.cid), uidToString (info2.cid));
        EXPECT_EQ (uidToString (infoW.cid), uidToString (info2.cid));
        EXPECT_EQ (fixedString (info.category), category);
        EXPECT_EQ (fixedString (infoW.category), category);

        // The class ids end in the maker's and the deliverable's codes, so
        // two deliverables never share one.
        EXPECT_EQ (std::string (reinterpret_cast<const char*> (info2.cid) + 8, 8), "DlVn" + bundleUnderTest().pluginCode);

        EXPECT_EQ (info2.cardinality, PClassInfo::kManyInstances);
        const auto& name = bundleUnderTest().name;
        EXPECT_EQ (fixedString (info.name), name);
        EXPECT_EQ (fixedString (info2.name), name);
        EXPECT_EQ (toUtf8 (infoW.name, PClassInfo::kNameSize), name);
        EXPECT_EQ (fixedString (info2.subCategories), "Instrument|Synth");
        EXPECT_EQ (fixedString (infoW.subCategories), "Instrument|Synth");
        EXPECT_EQ (fixedString (info2.version), "1.1.2");
        EXPECT_EQ (toUtf8 (infoW.version, PClassInfo2::kVersionSize), "1.1.2");
        EXPECT_EQ (fixedString (info2.vendor), "DelvanneDSP");
        EXPECT_EQ (toUtf8 (infoW.vendor, PClassInfo2::kVendorSize), "DelvanneDSP");
        EXPECT_EQ (fixedString (info2.sdkVersion).rfind ("VST 3", 0), 0u) << fixedString (info2.sdkVersion);
    }

    EXPECT_EQ (categories, (std::multiset<std::string> { kVstAudioEffectClass, kVstComponentControllerClass }));
    EXPECT_EQ (ids.size(), 2u) << "class ids must be unique";
}

TEST (Vst3Module, FactoryCreatesOnlyWhatItExports)
{
    auto& m = loadedModule();

    // The component names the controller class that the factory exports.
    Instance instance (Connection::none);
    ASSERT_TRUE (instance.component);
    TUID controllerCid {};
    ASSERT_EQ (instance.component->getControllerClassId (controllerCid), kResultOk);
    EXPECT_EQ (uidToString (controllerCid), uidToString (m.controllerCid));

    // Each class answers for its own interface.
    void* object = nullptr;
    ASSERT_EQ (m.factory->createInstance (m.controllerCid, IEditController::iid, &object), kResultOk);
    ASSERT_NE (object, nullptr);
    static_cast<IEditController*> (object)->release();

    // An unknown class id gives an error and no object.
    TUID unknown = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    object = reinterpret_cast<void*> (0x1);
    EXPECT_NE (m.factory->createInstance (unknown, IComponent::iid, &object), kResultOk);
    EXPECT_EQ (object, nullptr);
}
