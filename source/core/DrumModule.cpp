/*
 * Turns one drum module's slice of the parameter frame into state for its engine. BlockTempo reads
 * the host tempo lazily, once per block. DrumModule's methods write shared engine fields: the
 * volume ramps, the mute flags, and the per-voice patches together with their patchDirty flags.
 * updateModulation rebuilds a voice's patch from the frame with one word offset, and stores it in
 * engine.patches. syncPatches writes back the plain patches, and modulationActive records whether
 * that restore is still owed.
 */
#include "DrumModule.h"

namespace brevanto
{

using namespace zentradrums;

double BlockTempo::bpm() noexcept
{
    // The first call caches its result, and known is set before the host is asked. A missing or
    // unusable tempo is therefore not asked for again; later calls return the same 120.
    if (known)
        return value;
    known = true;
    value = 120.0;
    if (playHead == nullptr)
        return value;
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return value;
    const auto hostBpm = position->getBpm();
    if (hostBpm.hasValue() && std::isfinite (*hostBpm) && *hostBpm > 0.0)
        value = *hostBpm;
    return value;
}

DrumModule::DrumModule (const EditionDescription& e, int index, const ParameterTable& table)
    : edition (e), notes (e.modules[(size_t) index].triggerNotes)
{
    for (int slot = 0; slot < kVoicesPerModule; ++slot)
        voices[(size_t) slot] = table.voice (index, slot);
    engine.mixRule = e.mixRule;
}

void DrumModule::prepare (double sampleRate, int blockSize)
{
    engine.prepare (sampleRate, blockSize);

    // A NaN, infinite, zero or negative rate falls back to 48000 for the LFOs and envelopes only.
    // The engine was already given the rate unchanged.
    const bool rateUsable = std::isfinite (sampleRate) && sampleRate > 0.0;
    const double r = rateUsable ? sampleRate : 48000.0;
    for (auto& lfo : lfos)
    {
        lfo.sampleRate = r;
        lfo.phase = 0.0;
        lfo.rate = 1.0f;
        lfo.depth = 0.0f;
        lfo.heldValue = 0.0f;
        lfo.active = false;
    }
    for (auto& env : envelopes)
    {
        env.sampleRate = r;
        env.level = 0.0f;
        env.stage = 0;
    }
    modulationActive = false;
}

void DrumModule::applyMixer (const ParameterFrame& frame, float sensitivity, bool sensitivityOn) noexcept
{
    for (size_t k = 0; k < kVoicesPerModule; ++k)
    {
        const float volume = frame[voices[k][(size_t) VoiceRole::Volume]];
        const bool mute = frame[voices[k][(size_t) VoiceRole::Mute]] >= 0.5f;

        // The volume is clamped to 0..2 before it reaches the ramp. A target that is nearly equal
        // to the current one leaves a running ramp alone.
        engine.volumeRamps[k].setTargetValue (juce::jlimit (0.0f, 2.0f, volume));

        // Work is done only when the mute state changes, not on every block. Unmuting once the
        // fade has reached 0 resets the voice and marks its patch to be sent again.
        if (mute != engine.muted[k])
        {
            engine.muted[k] = mute;
            engine.muteResetDone[k] = false;
            if (! mute && engine.muteFade[k] <= 0.0f)
            {
                engine.voices[k].reset();
                engine.patchDirty[k] = true;
            }
        }
    }

    engine.velocitySensitivity = juce::jlimit (0.0f, 1.0f, sensitivity);
    engine.velocitySensitivityEnabled = sensitivityOn;
}

int DrumModule::storedAlgorithm (const ParameterFrame& frame, int slot) const noexcept
{
    // The stored value is truncated and then clamped to the index range. A value past the last
    // algorithm reads as the last one, and a negative one reads as 0.
    return juce::jlimit (0, kNumDrumAlgorithms - 1, truncateToInt (frame[voice (slot)[(size_t) VoiceRole::Algorithm]]));
}

void DrumModule::noteOn (int note, float velocity, int offset, const ParameterFrame& frame) noexcept
{
    // Only the first slot whose trigger note matches is used. If two slots share a note, only the
    // lower slot fires.
    for (int k = 0; k < kVoicesPerModule; ++k)
    {
        if (notes[(size_t) k] != note)
            continue;
        engine.scheduleTrigger (k, velocity, offset);
        resetLfoPhase (frame, k);
        auto& env = envelopes[(size_t) k];
        // The envelope restarts from silence at stage 1, whether or not the voice uses it.
        env.level = 0.0f;
        env.stage = 1;
        return;
    }
}

void DrumModule::startTransition() noexcept
{
    for (auto& v : engine.voices)
        v.startCrossfade (v.output());
}

ZentraDrumPatch DrumModule::unmodulatedPatch (const ParameterFrame& frame, int slot) const noexcept
{
    const auto algorithm = ZentraDrumAdapter::algorithmFor (edition, frame, voice (slot));
    return ZentraDrumAdapter::patchFor (algorithm, slot, frame, voice (slot));
}

void DrumModule::syncPatches (const ParameterFrame& frame) noexcept
{
    for (int k = 0; k < kVoicesPerModule; ++k)
    {
        const auto algorithm = ZentraDrumAdapter::algorithmFor (edition, frame, voice (k));
        engine.setVoiceType (k, ZentraDrumAdapter::voiceTypeFor (algorithm, k));
        engine.patches[(size_t) k] = ZentraDrumAdapter::patchFor (algorithm, k, frame, voice (k));
        engine.patchDirty[(size_t) k] = true;
    }
}

void DrumModule::resetLfoPhase (const ParameterFrame& frame, int slot) noexcept
{
    if (slot < 0 || slot >= kVoicesPerModule)
        return;
    // The test is negated rather than written as < 0.5, so a NaN switch counts as off.
    if (! (frame[voice (slot)[(size_t) VoiceRole::LfoReset]] >= 0.5f))
        return;

    auto& lfo = lfos[(size_t) slot];
    lfo.phase = 0.0;
    drawLfoHeldValue (lfo);
}

void DrumModule::updateModulation (const ParameterFrame& frame, BlockTempo& tempo, int numSamples) noexcept
{
    bool anyModulated = false;

    // Which voices have a switched-off LFO depends on the frame's values
    // alone: worked out again only when they may have changed.
    if (lfoOffGeneration == 0 || lfoOffGeneration != frame.generation())
    {
        // A voice's LFO is off only when the voice uses the LFO (Function below 0.5) and LfoEnable
        // is also below 0.5. An envelope voice never counts as off here.
        for (int v = 0; v < kVoicesPerModule; ++v)
            lfoOff[(size_t) v] = ! (frame[voice (v)[(size_t) VoiceRole::Function]] >= 0.5f)
                                 && ! (frame[voice (v)[(size_t) VoiceRole::LfoEnable]] >= 0.5f);
        lfoOffGeneration = frame.generation();
    }

    for (int v = 0; v < kVoicesPerModule; ++v)
    {
        if (lfoOff[(size_t) v])
        {
            // A switched-off LFO gives nothing and starts afresh when
            // switched on: what runLfoSlice makes of it, without the other
            // settings.
            lfos[(size_t) v].active = false;
            continue;
        }

        const auto& ids = voice (v);
        const auto param = [&] (VoiceRole role) { return frame[ids[(size_t) role]]; };

        float x = 0.0f;
        int destination = modDestinationOff;

        if (! (param (VoiceRole::Function) >= 0.5f))
        {
            BrevantoLfoSettings settings;
            settings.enable = param (VoiceRole::LfoEnable);
            settings.rate = param (VoiceRole::LfoRate);
            settings.depth = param (VoiceRole::LfoDepth);
            settings.shape = truncateToInt (param (VoiceRole::LfoShape));
            settings.sync = param (VoiceRole::LfoSync);
            settings.division = truncateToInt (param (VoiceRole::LfoDivision));
            settings.destination = truncateToInt (param (VoiceRole::LfoDestination));
            destination = settings.destination;
            // Only a synced LFO's rate depends on the tempo.
            const double bpm = settings.sync >= 0.5f ? tempo.bpm() : 120.0;
            // A false result means the LFO gives no offset this slice. The voice's patch is then
            // left as it is.
            if (! runLfoSlice (lfos[(size_t) v], settings, bpm, numSamples, x))
                continue;
        }
        else
        {
            BrevantoEnvelopeSettings settings;
            settings.attackMs = param (VoiceRole::EnvelopeAttack);
            settings.decayMs = param (VoiceRole::EnvelopeDecay);
            settings.depth = param (VoiceRole::EnvelopeDepth);
            settings.destination = truncateToInt (param (VoiceRole::EnvelopeDestination));
            destination = settings.destination;
            if (! runEnvelopeSlice (envelopes[(size_t) v], settings, numSamples, x))
                continue;
        }

        // Destinations below pitch, and an offset of exactly 0, change nothing. They also do not
        // count toward anyModulated.
        if (destination < modDestinationPitch || x == 0.0f)
            continue;

        const auto algorithm = ZentraDrumAdapter::algorithmFor (edition, frame, ids);
        const auto target = modulationTargetFor (algorithm, v, destination);
        if (! target.exists())
            continue;

        // The patch is rebuilt from the frame on each slice, so offsets never accumulate. Exactly
        // one word takes the scaled offset.
        auto patch = ZentraDrumAdapter::patchFor (algorithm, v, frame, ids);
        auto& word = patch.words[(size_t) target.word];
        word = modulatedWord (word, target.scale, x);

        engine.patches[(size_t) v] = patch;
        engine.patchDirty[(size_t) v] = true;
        anyModulated = true;
    }

    // When no voice was modulated this slice but some voice was before, syncPatches restores every
    // plain patch once. After that, idle slices do no work.
    if (anyModulated)
    {
        modulationActive = true;
    }
    else if (modulationActive)
    {
        syncPatches (frame);
        modulationActive = false;
    }
}

void DrumModule::render (juce::AudioBuffer<float>& main, int start, int count,
                         const std::array<juce::AudioBuffer<float>*, kVoicesPerModule>& voiceBuses) noexcept
{
    // The first three entries of voiceBuses are passed as the engine's three per-voice outputs.
    engine.processRange (main, start, count, voiceBuses[0], voiceBuses[1], voiceBuses[2]);
}

} // namespace brevanto
