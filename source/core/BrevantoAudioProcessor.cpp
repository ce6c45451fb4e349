#include "BrevantoAudioProcessor.h"

#include "BrevantoDiagnostics.h"
#include "ParameterAccess.h"
#include "ZentraFixedPoint.h"

#include <xmmintrin.h>

#include <cmath>

using namespace brevanto::zentradrums;
using brevanto::readParameter;
using brevanto::truncateToInt;
namespace diagnostics = brevanto::diagnostics;

namespace
{
    constexpr const char* kProductName = "BrevantoX2";
} // namespace

juce::AudioProcessor::BusesProperties BrevantoAudioProcessor::makeBusesProperties()
{
    return BusesProperties()
        .withOutput ("Main", juce::AudioChannelSet::stereo(), true)
        .withOutput ("M1 Voice 1", juce::AudioChannelSet::stereo(), false)
        .withOutput ("M1 Voice 2", juce::AudioChannelSet::stereo(), false)
        .withOutput ("M1 Voice 3", juce::AudioChannelSet::stereo(), false)
        .withOutput ("M2 Voice 1", juce::AudioChannelSet::stereo(), false)
        .withOutput ("M2 Voice 2", juce::AudioChannelSet::stereo(), false)
        .withOutput ("M2 Voice 3", juce::AudioChannelSet::stereo(), false);
}

namespace
{
    juce::AudioProcessorValueTreeState::ParameterLayout createLayoutLogged()
    {
        diagnostics::logStartupEvent ("parameter creation start");
        auto layout = BrevantoParameters::createParameterLayout();
        diagnostics::logStartupEvent ("parameter creation end");
        return layout;
    }

    // Per-block snapshot of one module's mixer parameters.
    struct ModuleRuntimeSettings
    {
        float volume[3] {};
        bool mute[3] {};
        std::int32_t algorithm[3] {};
    };

    ModuleRuntimeSettings readModuleSettings (const brevanto::ParameterCache& state,
                                              const BrevantoParameters::ModuleParameterIds& ids) noexcept
    {
        const char* volumes[3] = { ids.voice1Volume, ids.voice2Volume, ids.voice3Volume };
        const char* mutes[3] = { ids.voice1Mute, ids.voice2Mute, ids.voice3Mute };
        const char* algorithms[3] = { ids.voice1Algorithm, ids.voice2Algorithm, ids.voice3Algorithm };

        ModuleRuntimeSettings s;
        for (int k = 0; k < 3; ++k)
        {
            s.volume[k] = readParameter (state, volumes[k]);
            s.mute[k] = readParameter (state, mutes[k]) >= 0.5f;
            s.algorithm[k] = juce::jlimit (0, 15, truncateToInt (readParameter (state, algorithms[k])));
        }
        return s;
    }

    void applyModuleSettings (ZentraDrumEngine& engine, const ModuleRuntimeSettings& settings,
                              float sensitivity, bool enabled) noexcept
    {
        for (size_t k = 0; k < 3; ++k)
        {
            engine.volumeRamps[k].setTargetValue (juce::jlimit (0.0f, 2.0f, settings.volume[k]));

            if (settings.mute[k] != engine.muted[k])
            {
                engine.muted[k] = settings.mute[k];
                engine.muteResetDone[k] = false;
                if (! settings.mute[k] && engine.muteFade[k] <= 0.0f)
                {
                    engine.voices[k].reset();
                    engine.patchDirty[k] = true;
                }
            }
        }

        engine.velocitySensitivity = juce::jlimit (0.0f, 1.0f, sensitivity);
        engine.velocitySensitivityEnabled = enabled;
    }

    // Sets flush-to-zero and denormals-are-zero for its lifetime.
    struct ScopedFlushDenormals
    {
        ScopedFlushDenormals() noexcept : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040u); }
        ~ScopedFlushDenormals() noexcept { _mm_setcsr (saved); }
        unsigned int saved;
    };
} // namespace

//==============================================================================
BrevantoAudioProcessor::BrevantoAudioProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      apvts (*this, nullptr, "BrevantoX2State", createLayoutLogged())
{
    parameterCache.build (apvts);
    diagnostics::logStartupEvent (juce::String ("processor constructor start product=") + kProductName);
    diagnostics::logCpuFeaturesOnce();

    module1Adapter.ids = &BrevantoParameters::module1Parameters;
    module1Adapter.notes = { { 36, 38, 42 } };
    module2Adapter.ids = &BrevantoParameters::module2Parameters;
    module2Adapter.notes = { { 35, 39, 46 } };

    registerParameterListeners (true);

    diagnostics::logStartupEvent (juce::String ("processor constructor end product=") + kProductName);
}

BrevantoAudioProcessor::~BrevantoAudioProcessor()
{
    diagnostics::flushRealtimeMarkers();
    diagnostics::logStartupEvent ("processor destructor start");
    registerParameterListeners (false);
    diagnostics::logStartupEvent ("processor destructor end");
}

void BrevantoAudioProcessor::registerParameterListeners (bool add)
{
    for (const auto& ids : BrevantoParameters::moduleParameterSets)
    {
        for (int f = 0; f < BrevantoParameters::ModuleParameterIds::numFields; ++f)
        {
            const char* id = ids[f];
            if (id == ids.voice1Volume || id == ids.voice2Volume || id == ids.voice3Volume
                || id == ids.voice1Mute || id == ids.voice2Mute || id == ids.voice3Mute)
                continue;

            if (add)
                apvts.addParameterListener (id, this);
            else
                apvts.removeParameterListener (id, this);
        }
    }
}

//==============================================================================
const juce::String BrevantoAudioProcessor::getName() const { return kProductName; }
void BrevantoAudioProcessor::releaseResources() {}
double BrevantoAudioProcessor::getTailLengthSeconds() const { return 3.0; }
bool BrevantoAudioProcessor::acceptsMidi() const { return true; }
bool BrevantoAudioProcessor::producesMidi() const { return false; }
bool BrevantoAudioProcessor::isMidiEffect() const { return false; }
bool BrevantoAudioProcessor::hasEditor() const { return true; }
int BrevantoAudioProcessor::getNumPrograms() { return 1; }
int BrevantoAudioProcessor::getCurrentProgram() { return 0; }
void BrevantoAudioProcessor::setCurrentProgram (int) {}
// A named program: hosts and validators reject a program without a name.
const juce::String BrevantoAudioProcessor::getProgramName (int) { return "Default"; }
void BrevantoAudioProcessor::changeProgramName (int, const juce::String&) {}

bool BrevantoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();
    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    for (int i = 1; i < layouts.outputBuses.size(); ++i)
    {
        const auto& set = layouts.outputBuses.getReference (i);
        if (! set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;
    }

    return layouts.getMainInputChannelSet().isDisabled();
}

void BrevantoAudioProcessor::parameterChanged (const juce::String&, float)
{
    patchesDirty.store (true);
}

void BrevantoAudioProcessor::requestPresetTransition() noexcept
{
    presetTransitionRequested.store (true);
    patchesDirty.store (true);
}

//==============================================================================
void BrevantoAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    diagnostics::flushRealtimeMarkers();
    diagnostics::logStartupEvent ("prepareToPlay start sampleRate=" + juce::String (sampleRate, 1)
                                  + " block=" + juce::String (maximumExpectedSamplesPerBlock));

    try
    {
        const bool rateUsable = std::isfinite (sampleRate) && sampleRate > 0.0;
        if (! rateUsable || sampleRate < ZentraDrumEngine::kMinSizingRate || sampleRate > ZentraDrumEngine::kMaxSizingRate
            || maximumExpectedSamplesPerBlock > ZentraDrumEngine::kMaxSizingBlock)
        {
            diagnostics::logStartupEvent ("prepareToPlay limits buffers sampleRate=" + juce::String (sampleRate, 1)
                                          + " block=" + juce::String (maximumExpectedSamplesPerBlock));
        }

        module2Adapter.engine = &module2Engine;
        module1Adapter.engine = &module1Engine;

        zentra::Random::seed (0x42726576u);

        module1Engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
        module2Engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);

        const double r = rateUsable ? sampleRate : 48000.0;
        for (auto& module : lfoStates)
            for (auto& lfo : module)
            {
                lfo.sampleRate = r;
                lfo.phase = 0.0;
                lfo.rate = 1.0f;
                lfo.depth = 0.0f;
                lfo.heldValue = 0.0f;
                lfo.active = false;
            }
        for (auto& module : envelopeStates)
            for (auto& env : module)
            {
                env.sampleRate = r;
                env.level = 0.0f;
                env.stage = 0;
            }
        modulationActive = { { false, false } };

        patchesDirty.store (false);
        module1Adapter.syncPatchesFromApvts (parameterCache);
        module2Adapter.syncPatchesFromApvts (parameterCache);

        // Ramp length from the host's own rate (none for a rate of 0 or less);
        // absurdly high rates are limited so the length stays a sane int.
        const int rampSteps = rateUsable
                                  ? static_cast<int> (std::floor (std::min (sampleRate, ZentraDrumEngine::kMaxSizingRate) * 0.007))
                                  : 0;
        outputGainSmoothed.reset (rampSteps);
        outputGainSmoothed.setCurrentAndTargetValue (readParameter (parameterCache, "brevantox2_global_output_gain"));
        sendToMainSmoothed.reset (rampSteps);
        sendToMainSmoothed.setCurrentAndTargetValue (readParameter (parameterCache, "send_voices_to_main") >= 0.5f ? 1.0f : 0.0f);

        prepared = true;
        presetTransitionRequested.store (false);
        diagnostics::logStartupEvent ("prepareToPlay end");
    }
    catch (...)
    {
        prepared = false;
        diagnostics::logStartupEvent ("prepareToPlay exception");
    }
}

//==============================================================================
void BrevantoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const ScopedFlushDenormals flushDenormals;
    diagnostics::markFirstProcessBlockSeen();

    buffer.clear();

    if (! prepared || ! module1Engine.isPrepared() || ! module2Engine.isPrepared())
        return;

    outputGain = readParameter (parameterCache, "brevantox2_global_output_gain");
    const float sendToMain = readParameter (parameterCache, "send_voices_to_main");
    const float sensitivity = readParameter (parameterCache, "brevantox2_global_velocity_sensitivity");
    const bool sensitivityOn = readParameter (parameterCache, "brevantox2_global_velocity_sensitivity_enabled") >= 0.5f;

    const auto settings1 = readModuleSettings (parameterCache, BrevantoParameters::module1Parameters);
    const auto settings2 = readModuleSettings (parameterCache, BrevantoParameters::module2Parameters);
    applyModuleSettings (module1Engine, settings1, sensitivity, sensitivityOn);
    applyModuleSettings (module2Engine, settings2, sensitivity, sensitivityOn);

    for (int k = 0; k < 3; ++k)
    {
        voiceAlgorithmSnapshot[(size_t) k].store (settings1.algorithm[k], std::memory_order_relaxed);
        voiceAlgorithmSnapshot[(size_t) k + 3].store (settings2.algorithm[k], std::memory_order_relaxed);
    }

    const int n = buffer.getNumSamples();
    module1Engine.beginBlock (n);
    module2Engine.beginBlock (n);

    for (const auto event : midi)
    {
        if (event.numBytes < 3 || event.data == nullptr)
            continue;

        const int status = event.data[0] & 0xF0;
        const int note = event.data[1];
        const int velocity = event.data[2];
        if (status != 0x90 || velocity == 0)
            continue; // note-offs (and note-ons of velocity 0) and everything else

        const float v = static_cast<float> (velocity) * (1.0f / 127.0f);
        const int position = event.samplePosition;

        ZentraDrumAdapter* adapters[2] = { &module1Adapter, &module2Adapter };
        ZentraDrumEngine* engines[2] = { &module1Engine, &module2Engine };
        for (int m = 0; m < 2; ++m)
        {
            if (adapters[m]->engine == nullptr)
                continue;
            for (int k = 0; k < 3; ++k)
            {
                if (adapters[m]->notes[(size_t) k] != note)
                    continue;
                engines[m]->scheduleTrigger (k, v, position);
                resetLfoPhaseForVoice (BrevantoParameters::moduleLfoParameterSets[(size_t) m], lfoStates[(size_t) m], k);
                auto& env = envelopeStates[(size_t) m][(size_t) k];
                env.level = 0.0f;
                env.stage = 1;
                break;
            }
        }
    }

    if (presetTransitionRequested.exchange (false))
    {
        for (auto* engine : { &module1Engine, &module2Engine })
            for (auto& voice : engine->voices)
                voice.startCrossfade (voice.output());
    }

    if (patchesDirty.exchange (false))
    {
        module1Adapter.syncPatchesFromApvts (parameterCache);
        module2Adapter.syncPatchesFromApvts (parameterCache);
    }

    auto mainBus = getBusBuffer (buffer, false, 0);
    juce::AudioBuffer<float> voiceBuses[6];
    for (int b = 0; b < 6; ++b)
        voiceBuses[b] = getBusBuffer (buffer, false, b + 1);

    for (int start = 0; start < n; start += 64)
    {
        const int len = std::min (64, n - start);
        updateLfoModulation (module1Engine, module1Adapter, BrevantoParameters::module1Parameters,
                             BrevantoParameters::module1LfoParameters, lfoStates[0], envelopeStates[0],
                             modulationActive[0], len);
        module1Engine.processRange (mainBus, start, len, &voiceBuses[0], &voiceBuses[1], &voiceBuses[2]);
        updateLfoModulation (module2Engine, module2Adapter, BrevantoParameters::module2Parameters,
                             BrevantoParameters::module2LfoParameters, lfoStates[1], envelopeStates[1],
                             modulationActive[1], len);
        module2Engine.processRange (mainBus, start, len, &voiceBuses[3], &voiceBuses[4], &voiceBuses[5]);
    }

    sendToMainSmoothed.setTargetValue (sendToMain >= 0.5f ? 1.0f : 0.0f);
    sendToMainSmoothed.applyGain (mainBus, n);

    outputGainSmoothed.setTargetValue (outputGain);
    outputGainSmoothed.applyGain (buffer, n);

    for (int k = 0; k < 3; ++k)
    {
        voiceLevelSnapshot[(size_t) k].store (module1Engine.voiceLevel[(size_t) k], std::memory_order_relaxed);
        voiceLevelSnapshot[(size_t) k + 3].store (module2Engine.voiceLevel[(size_t) k], std::memory_order_relaxed);
        voiceTriggerCountSnapshot[(size_t) k].store (module1Engine.triggerCount[(size_t) k], std::memory_order_relaxed);
        voiceTriggerCountSnapshot[(size_t) k + 3].store (module2Engine.triggerCount[(size_t) k], std::memory_order_relaxed);
    }
}

//==============================================================================
juce::AudioProcessorEditor* BrevantoAudioProcessor::createEditor()
{
    diagnostics::flushRealtimeMarkers();
    diagnostics::logStartupEvent ("createEditor start");
    juce::AudioProcessorEditor* editor = nullptr;
    try
    {
        editor = new juce::GenericAudioProcessorEditor (*this);
    }
    catch (...)
    {
        diagnostics::logStartupEvent ("createEditor exception");
        return nullptr;
    }
    diagnostics::logStartupEvent ("createEditor end");
    return editor;
}

//==============================================================================
juce::String BrevantoAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock lock (presetStateLock);
    return currentPresetName;
}

juce::String BrevantoAudioProcessor::getCurrentPresetKind() const
{
    const juce::ScopedLock lock (presetStateLock);
    return currentPresetKind;
}

int BrevantoAudioProcessor::getCurrentFactoryPresetIndex() const
{
    const juce::ScopedLock lock (presetStateLock);
    return currentFactoryPresetIndex;
}

BrevantoSkin BrevantoAudioProcessor::getEditorSkin() const
{
    const juce::ScopedLock lock (presetStateLock);
    return editorSkin;
}

void BrevantoAudioProcessor::setEditorSkin (BrevantoSkin skin)
{
    const juce::ScopedLock lock (presetStateLock);
    editorSkin = skin;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrevantoAudioProcessor();
}
