#pragma once

// The deliverables as the tests expect to see them from outside: names,
// bundles, trigger notes, buses, parameter identifiers, files. Tests that
// check behaviour both plug-ins share run once per entry of editions::built();
// what differs is read from here or tested against one edition.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editions
{

struct Edition
{
    std::string name;          // product name, also the bundle's name
    std::string bundlePath;    // the built .vst3 bundle
    std::string renderHashes;  // recorded render fingerprints
    std::string pluginCode;
    int numModules = 1;
    std::vector<int> notes;    // trigger note of each voice, module after module
    std::vector<std::string> outputBuses; // names, main bus first
    int numParameters = 0;     // without the host's bypass
    std::string stateType;
    std::string wrongStateType; // the other edition's state type
    std::string globalPrefix;  // of the output gain and velocity identifiers
    bool hasSendToMain = false;
    // Weight of one voice's volume-scaled sample on the main bus.
    float voiceOnMain = 0.5f;
    std::vector<std::string> algorithmNames; // choice texts in index order
    std::vector<int> defaultAlgorithms;      // per voice
    std::string presetRootTag, presetExtension, presetFolder;
    int numFactoryPresets = 0;
    std::string productLogoSvgFile; // the product logo's SVG, as its load is logged
    std::string productMarkAsset;   // the product logo's fallback image resource
    int editorWidth = 0, editorHeight = 0;

    // Per-voice identifier prefixes, module after module.
    std::vector<std::string> soundPrefixes;  // "m1_" / "brevanto_"
    std::vector<std::string> lfoPrefixes;    // "m1_" / ""

    int numVoices() const { return static_cast<int> (notes.size()); }
    bool hasVoiceBuses() const { return outputBuses.size() > 1; }

    // voice counts 0 .. numVoices() - 1 over all modules.
    std::string soundId (int voice, const std::string& suffix) const
    {
        return soundPrefixes[(size_t) voice] + "voice" + std::to_string (voice % 3 + 1) + "_" + suffix;
    }
    std::string lfoId (int voice, const std::string& suffix) const
    {
        return lfoPrefixes[(size_t) voice] + "voice" + std::to_string (voice % 3 + 1) + "_lfo_" + suffix;
    }
    // Function and envelope identifiers number the voices across the modules.
    std::string functionId (int voice, const std::string& suffix) const
    {
        return "voice" + std::to_string (voice + 1) + "_" + suffix;
    }
    std::string globalId (const std::string& suffix) const { return globalPrefix + suffix; }
    std::string outputGainId() const { return globalId ("output_gain"); }

    int algorithmIndex (const std::string& algorithmName) const
    {
        for (size_t i = 0; i < algorithmNames.size(); ++i)
            if (algorithmNames[i] == algorithmName)
                return static_cast<int> (i);
        ADD_FAILURE() << name << " has no algorithm " << algorithmName;
        return -1;
    }

    juce::File bundle() const { return juce::File (bundlePath); }
};

inline std::vector<std::string> repeated (const std::string& text, int count)
{
    return std::vector<std::string> ((size_t) count, text);
}

inline const Edition& twoModule()
{
    static const Edition e = [] {
        Edition x;
        x.name = "BrevantoX2";
        x.bundlePath = BREVANTO_X2_BUNDLE_PATH;
#ifdef BREVANTO_X2_RENDER_HASHES
        x.renderHashes = BREVANTO_X2_RENDER_HASHES;
#endif
        x.pluginCode = BREVANTO_X2_PLUGIN_CODE;
        x.numModules = 2;
        x.notes = { 36, 38, 42, 35, 39, 46 };
        x.outputBuses = { "Main", "M1 Voice 1", "M1 Voice 2", "M1 Voice 3", "M2 Voice 1", "M2 Voice 2", "M2 Voice 3" };
        x.numParameters = 148;
        x.stateType = "BrevantoX2State";
        x.wrongStateType = "BrevantoState";
        x.globalPrefix = "brevantox2_global_";
        x.hasSendToMain = true;
        x.voiceOnMain = 0.25f;
        x.algorithmNames = { "Classic 808", "Classic Expert", "Digital", "Digital Expert", "Analog", "Analog Expert",
                             "Digital+", "Digital+ Expert", "Toms", "Wood Conga/Tom", "Wood Rimshot", "Wood Clave",
                             "Clap", "Ride", "Cowbell", "Cymbal" };
        x.defaultAlgorithms = { 1, 1, 1, 8, 8, 8 };
        x.presetRootTag = "BrevantoX2Preset";
        x.presetExtension = ".brevantox2preset";
        x.presetFolder = "BrevantoX2";
        x.numFactoryPresets = 13;
        x.productLogoSvgFile = "brevanto_x2_merged.svg";
        x.productMarkAsset = "brevanto_x2_transparent_png";
        x.editorWidth = 1160;
        x.editorHeight = 760;
        x.soundPrefixes = { "m1_", "m1_", "m1_", "m2_", "m2_", "m2_" };
        x.lfoPrefixes = x.soundPrefixes;
        return x;
    }();
    return e;
}

#ifdef BREVANTO_SINGLE_BUNDLE_PATH
inline const Edition& singleModule()
{
    static const Edition e = [] {
        Edition x;
        x.name = "Brevanto";
        x.bundlePath = BREVANTO_SINGLE_BUNDLE_PATH;
 #ifdef BREVANTO_SINGLE_RENDER_HASHES
        x.renderHashes = BREVANTO_SINGLE_RENDER_HASHES;
 #endif
        x.pluginCode = BREVANTO_SINGLE_PLUGIN_CODE;
        x.numModules = 1;
        x.notes = { 36, 38, 42 };
        x.outputBuses = { "Output" };
        x.numParameters = 75;
        x.stateType = "BrevantoState";
        x.wrongStateType = "BrevantoX2State";
        x.globalPrefix = "brevanto_global_";
        x.hasSendToMain = false;
        x.voiceOnMain = 0.5f;
        x.algorithmNames = { "Classic 808", "Classic Expert", "Digital", "Digital Expert", "Analog", "Analog Expert",
                             "Digital+", "Digital+ Expert", "Toms", "Clap", "Wood Conga/Tom", "Wood Rimshot",
                             "Wood Clave", "Ride", "Cowbell", "Cymbal" };
        x.defaultAlgorithms = { 1, 1, 1 };
        x.presetRootTag = "BrevantoPreset";
        x.presetExtension = ".brevantopreset";
        x.presetFolder = "Brevanto";
        x.numFactoryPresets = 23;
        x.productLogoSvgFile = "brevanto_mark_final_outlined (2).svg";
        x.productMarkAsset = "brevanto_mark_png";
        x.editorWidth = 820;
        x.editorHeight = 740;
        x.soundPrefixes = repeated ("brevanto_", 3);
        x.lfoPrefixes = repeated ("", 3);
        return x;
    }();
    return e;
}
#endif

// Every deliverable this build made.
inline const std::vector<const Edition*>& built()
{
    static const std::vector<const Edition*> list {
        &twoModule(),
#ifdef BREVANTO_SINGLE_BUNDLE_PATH
        &singleModule(),
#endif
    };
    return list;
}

// Test names carry the edition: "Editions/Fixture.Test/BrevantoX2".
inline std::string nameOf (const ::testing::TestParamInfo<const Edition*>& info)
{
    return info.param->name;
}

} // namespace editions

// Runs a parameterised fixture once per built edition.
#define INSTANTIATE_FOR_EVERY_EDITION(Fixture) \
    INSTANTIATE_TEST_SUITE_P (Editions, Fixture, ::testing::ValuesIn (editions::built()), editions::nameOf)
