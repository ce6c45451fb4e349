#include "BrevantoAudioProcessor.h"

#include "BrevantoDiagnostics.h"
#include "BrevantoEditorFactory.h"
#include "ZentraFixedPoint.h"

#include <cmath>

namespace diagnostics = brevanto::diagnostics;
using brevanto::GlobalRole;

namespace
{
    juce::AudioProcessorValueTreeState::ParameterLayout createLayoutLogged (const brevanto::EditionDescription& edition)
    {
        diagnostics::logStartupEvent ("parameter creation start");
        auto layout = brevanto::createParameterLayout (edition);
        diagnostics::logStartupEvent ("parameter creation end");
        return layout;
    }
} // namespace

//==============================================================================
juce::AudioProcessor::BusesProperties BrevantoAudioProcessor::busesFor (const brevanto::EditionDescription& edition)
{
    auto buses = BusesProperties().withOutput (edition.mainBusName,
                                                                     juce::AudioChannelSet::stereo(), true);
    for (const auto& module : edition.modules)
        for (const char* name : module.voiceBusNames)
            if (name != nullptr && *name != 0)
                buses = buses.withOutput (name, juce::AudioChannelSet::stereo(), false);
    return buses;
}

BrevantoAudioProcessor::BrevantoAudioProcessor (const brevanto::EditionDescription& e, EditorFactory factory)
    : juce::AudioProcessor (busesFor (e)),
      edition (e),
      editorFactory (factory),
      parameters (e),
      apvts (*this, nullptr, e.stateType, createLayoutLogged (e)),
      voiceAlgorithmSnapshot ((size_t) e.numVoices()),
      voiceLevelSnapshot ((size_t) e.numVoices()),
      voiceTriggerCountSnapshot ((size_t) e.numVoices()),
      table (apvts, e),
      presetWriter (apvts, changeGate),
      factoryPresets (e, parameters),
      userPresetFiles (apvts, parameters),
      hostState (apvts, parameters),
      currentPresetName (e.initialPresetName)
{
    frame.prepare (table);
    // The main bus's view and one per voice bus; never fewer than one.
    busViews.resize ((size_t) std::max (1, getBusCount (false)));
    busLive.assign (busViews.size(), 0);
    // Voice buses follow the main bus in the order busesFor declares them.
    int nextBus = 1;
    for (const auto& module : edition.modules)
    {
        auto& index = voiceBusIndex.emplace_back();
        for (size_t k = 0; k < index.size(); ++k)
        {
            const char* name = module.voiceBusNames[k];
            index[k] = name != nullptr && *name != 0 ? nextBus++ : -1;
        }
    }
    voiceBusViews.resize (voiceBusIndex.size());
    for (int m = 0; m < edition.numModules(); ++m)
        modules.push_back (std::make_unique<brevanto::DrumModule> (edition, m, table));

    diagnostics::logStartupEvent (juce::String ("processor constructor start product=") + edition.productName);
    diagnostics::logCpuFeaturesOnce();

    registerParameterListeners (true);

    diagnostics::logStartupEvent (juce::String ("processor constructor end product=") + edition.productName);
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
    for (const auto& parameter : parameters.all())
    {
        if (! parameters.changesPatches (parameter))
            continue;
        if (add)
            apvts.addParameterListener (parameter.id, this);
        else
            apvts.removeParameterListener (parameter.id, this);
    }
}

//==============================================================================
const juce::String BrevantoAudioProcessor::getName() const { return edition.productName; }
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
    markPatchesDirty();
}

void BrevantoAudioProcessor::markPatchesDirty() noexcept
{
    // A read-modify-write, not a store: when the audio thread takes the flag
    // from a later writer's raise, it still sees the values of every earlier
    // writer whose raise it overwrote.
    patchesDirty.exchange (true, std::memory_order_acq_rel);
}

void BrevantoAudioProcessor::requestPresetTransition() noexcept
{
    changeGate.open();
    markPatchesDirty();
    changeGate.close (true);
}

//==============================================================================
void BrevantoAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    using brevanto::zentradrums::ZentraDrumEngine;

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

        zentra::Random::seed (0x42726576u);

        for (auto& module : modules)
            module->prepare (sampleRate, maximumExpectedSamplesPerBlock);

        patchesDirty.store (false);
        frame.prepare (table);
        for (auto& module : modules)
            module->syncPatches (frame);

        // Ramp length from the host's own rate (none for a rate of 0 or less);
        // absurdly high rates are limited so the length stays a sane int.
        const int rampSteps = rateUsable
                                  ? static_cast<int> (std::floor (std::min (sampleRate, ZentraDrumEngine::kMaxSizingRate) * 0.007))
                                  : 0;
        outputGainSmoothed.reset (rampSteps);
        outputGainSmoothed.setCurrentAndTargetValue (frame[table.global (GlobalRole::OutputGain)]);
        sendToMainSmoothed.reset (rampSteps);
        sendToMainSmoothed.setCurrentAndTargetValue (frame[table.global (GlobalRole::SendToMain)] >= 0.5f ? 1.0f : 0.0f);

        prepared = true;
        mixerGeneration = 0;
        changeGate.clearTransition();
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
    const juce::ScopedNoDenormals noDenormals;
    diagnostics::markFirstProcessBlockSeen();

    buffer.clear();

    if (! prepared)
        return;
    for (const auto& module : modules)
        if (! module->isPrepared())
            return;

    // The flag is taken before the values are read: a change made after
    // this point raises it again for the next block, and one made before it
    // is in the values read below.
    const bool patchesWereDirty = patchesDirty.exchange (false, std::memory_order_acq_rel);

    // A frame that a preset or a restored state is still being written
    // across is not taken: the block keeps the previous values, and the
    // change arrives whole, with its crossfade, in a later block; the flag
    // stays raised for it.
    const bool freshFrame = frame.refresh (table, changeGate);
    if (patchesWereDirty && ! freshFrame)
        markPatchesDirty();

    const float outputGain = frame[table.global (GlobalRole::OutputGain)];
    const int sendIndex = table.global (GlobalRole::SendToMain);
    const float sensitivity = frame[table.global (GlobalRole::VelocitySensitivity)];
    const bool sensitivityOn = frame[table.global (GlobalRole::VelocitySensitivityEnabled)] >= 0.5f;

    // The mixer settings and the published algorithms depend on the frame's
    // values alone: a frame that has not changed since they were applied
    // would apply the same again.
    if (mixerGeneration == 0 || mixerGeneration != frame.generation())
    {
        for (size_t m = 0; m < modules.size(); ++m)
        {
            auto& module = *modules[m];
            module.applyMixer (frame, sensitivity, sensitivityOn);
            for (int k = 0; k < brevanto::kVoicesPerModule; ++k)
                voiceAlgorithmSnapshot[m * brevanto::kVoicesPerModule + (size_t) k].store (module.storedAlgorithm (frame, k),
                                                                                       std::memory_order_relaxed);
        }
        mixerGeneration = frame.generation();
    }

    const int n = buffer.getNumSamples();
    for (auto& module : modules)
        module->beginBlock (n);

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
        for (auto& module : modules)
            module->noteOn (note, v, event.samplePosition, frame);
    }

    if (freshFrame)
    {
        const bool transition = changeGate.takeTransition (frame.sequence());
        if (transition)
            for (auto& module : modules)
                module->startTransition();

        if (patchesWereDirty || transition)
            for (auto& module : modules)
                module->syncPatches (frame);
    }

    // Bus 0 is the main bus; modules with voice buses take the next three
    // each. Each bus's channels follow the previous bus's in the buffer (what
    // getBusBuffer works out for every bus from the first one again). The
    // views are pointed at this block's channels in place: they refer to the
    // host's memory and own nothing, so nothing is built or freed per block.
    // A switched-off voice bus has no channels, which the engine treats as no
    // bus at all: its voices get none, and its view is left alone.
    const int numBusViews = std::min (getBusCount (false), static_cast<int> (busViews.size()));
    auto& mainBus = busViews[0];
    {
        float* const* channels = buffer.getArrayOfWritePointers();
        mainBus.setDataToReferTo (channels + getChannelIndexInProcessBlockBuffer (false, 0, 0), getChannelCountOfBus (false, 0), n);
        int channelOffset = getChannelCountOfBus (false, 0);
        for (int b = 1; b < numBusViews; ++b)
        {
            const int busChannels = getChannelCountOfBus (false, b);
            busLive[(size_t) b] = busChannels > 0;
            if (busChannels > 0)
                busViews[(size_t) b].setDataToReferTo (channels + channelOffset, busChannels, n);
            channelOffset += busChannels;
        }
        for (size_t m = 0; m < voiceBusIndex.size(); ++m)
            for (size_t k = 0; k < voiceBusIndex[m].size(); ++k)
            {
                const int b = voiceBusIndex[m][k];
                voiceBusViews[m][k] = b >= 1 && b < numBusViews && busLive[(size_t) b] ? &busViews[(size_t) b] : nullptr;
            }
    }

    // The host's tempo is asked for once, and only when a synced LFO runs.
    brevanto::BlockTempo tempo { getPlayHead() };
    for (int start = 0; start < n; start += 64)
    {
        const int len = std::min (64, n - start);
        for (size_t m = 0; m < modules.size(); ++m)
        {
            modules[m]->updateModulation (frame, tempo, len);
            modules[m]->render (mainBus, start, len, voiceBusViews[m]);
        }
    }

    if (sendIndex >= 0)
    {
        sendToMainSmoothed.setTargetValue (frame[sendIndex] >= 0.5f ? 1.0f : 0.0f);
        sendToMainSmoothed.applyGain (mainBus, n);
    }

    outputGainSmoothed.setTargetValue (outputGain);
    outputGainSmoothed.applyGain (buffer, n);

    for (size_t m = 0; m < modules.size(); ++m)
    {
        const auto& engine = modules[m]->getEngine();
        for (size_t k = 0; k < brevanto::kVoicesPerModule; ++k)
        {
            voiceLevelSnapshot[m * brevanto::kVoicesPerModule + k].store (engine.voiceLevel[k], std::memory_order_relaxed);
            voiceTriggerCountSnapshot[m * brevanto::kVoicesPerModule + k].store (engine.triggerCount[k], std::memory_order_relaxed);
        }
    }
}

//==============================================================================
juce::AudioProcessorEditor* BrevantoAudioProcessor::createEditor()
{
    // Without an editor of the deliverable, the generic editor is the editor.
    return brevanto::createEditorWithFallbacks (
        [this]() -> juce::AudioProcessorEditor*
        {
            if (editorFactory != nullptr)
                return editorFactory (*this);
            return new juce::GenericAudioProcessorEditor (*this);
        },
        [this] { return new juce::GenericAudioProcessorEditor (*this); });
}

//==============================================================================
// Presets, preset files and host state

juce::StringArray BrevantoAudioProcessor::getFactoryPresetNames() const
{
    return factoryPresets.names();
}

void BrevantoAudioProcessor::setParameterFromPreset (const char* identifier, float value)
{
    presetWriter.write (identifier, value);
}

void BrevantoAudioProcessor::applyFactoryPreset (int index)
{
    const brevanto::ParameterChangeGate::ScopedChange change (changeGate);
    markPatchesDirty();
    const int applied = factoryPresets.apply (index, presetWriter);
    setDisplayState ({ getEditorSkin(), "factory", applied, factoryPresets.names()[applied] });
}

juce::File BrevantoAudioProcessor::getUserPresetDirectory() const
{
    return userPresetFiles.directory();
}

void BrevantoAudioProcessor::setCurrentUserPresetDisplayState (const juce::String& name)
{
    const auto trimmed = name.trim();
    setDisplayState ({ getEditorSkin(), "user", -1, trimmed.isNotEmpty() ? trimmed : juce::String ("User Preset") });
}

bool BrevantoAudioProcessor::saveUserPreset (const juce::String& requestedName, juce::String& outName, juce::String& outError)
{
    if (! userPresetFiles.save (requestedName, getFactoryPresetNames(), outName, outError))
        return false;
    setCurrentUserPresetDisplayState (outName);
    return true;
}

bool BrevantoAudioProcessor::loadUserPreset (const juce::File& file, juce::String& outError)
{
    // Read and check everything first; parameters change only for a good file.
    std::vector<brevanto::ParameterWrite> writes;
    if (! userPresetFiles.read (file, writes, outError))
        return false;

    {
        const brevanto::ParameterChangeGate::ScopedChange change (changeGate);
        markPatchesDirty();
        for (const auto& w : writes)
            presetWriter.write (w.identifier, w.value);
    }
    setCurrentUserPresetDisplayState (file.getFileNameWithoutExtension());
    return true;
}

void BrevantoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        // Built aside and swapped in, so the destination never holds a
        // partly written block.
        auto block = hostState.save (displayState());
        if (block.getSize() > 0)
        {
            destData.swapWith (block);
            return;
        }
    }
    catch (...)
    {
    }

    destData.reset();
    diagnostics::logStartupEvent ("state save exception");
}

void BrevantoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    diagnostics::flushRealtimeMarkers();
    diagnostics::logStartupEvent ("state restore start bytes=" + juce::String (sizeInBytes));

    try
    {
        const auto restore = hostState.read (data, sizeInBytes, getFactoryPresetNames());
        if (restore.category != brevanto::HostStateCategory::ok)
        {
            diagnostics::logStartupEvent (juce::String ("state restore skipped category=")
                                          + brevanto::hostStateCategoryName (restore.category));
            requestPresetTransition();
            return;
        }

        setDisplayState (restore.display);
        {
            const brevanto::ParameterChangeGate::ScopedChange change (changeGate);
            markPatchesDirty();
            hostState.apply (restore, presetWriter);
        }
        diagnostics::logStartupEvent ("state restore end");
    }
    catch (...)
    {
        diagnostics::logStartupEvent ("state restore exception");
        requestPresetTransition();
    }
}

//==============================================================================
brevanto::PresetDisplayState BrevantoAudioProcessor::displayState() const
{
    const juce::ScopedLock lock (presetStateLock);
    return { editorSkin, currentPresetKind, currentFactoryPresetIndex, currentPresetName };
}

void BrevantoAudioProcessor::setDisplayState (const brevanto::PresetDisplayState& state)
{
    const juce::ScopedLock lock (presetStateLock);
    editorSkin = state.skin;
    currentPresetKind = state.kind;
    currentFactoryPresetIndex = state.factoryIndex;
    currentPresetName = state.name;
}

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
