#pragma once

#include "BrevantoEdition.h"
#include "LinearGainRamp.h"
#include "ZentraDrumVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace brevanto::zentradrums
{

// One drum module: three voices rendered at 48 kHz, their patches, a queue of
// scheduled triggers, volume ramps and mute fades, the conversion to the host
// rate and the mix into the voice buses and the main bus. The processor, the
// adapter and the modulation write its members directly.
class ZentraDrumEngine
{
public:
    static constexpr int kNumVoices = 3;
    static constexpr int kQueueCapacity = 256;
    static constexpr double kInternalRate = 48000.0;

    // Limits of what buffers are sized from; the host may still call with
    // any rate and block length, which is then rendered in smaller pieces.
    static constexpr int kMaxSizingBlock = 65536;
    static constexpr double kMinSizingRate = 8000.0;
    static constexpr double kMaxSizingRate = 768000.0;

    struct QueuedTrigger
    {
        std::int32_t voice = 0;
        float velocity = 1.0f;
        float gain = 1.0f;
        double time = 0.0;
        bool fired = false;
    };

    struct ResamplerState
    {
        double position = 1.0;
    };

    // Internal samples a voice's buffer keeps in front of each run: the last
    // ones taken in by the conversion, oldest first.
    static constexpr int kResampleHistory = 5;

    ZentraDrumEngine();

    void prepare (double sampleRate, int blockSize);
    void beginBlock (int numSamples) noexcept;
    void setVoiceType (int slot, ZentraDrumVoiceType type) noexcept;
    void scheduleTrigger (int voice, float velocity, int offset) noexcept;

    void processRange (juce::AudioBuffer<float>& main, int start, int count,
                       juce::AudioBuffer<float>* bus0,
                       juce::AudioBuffer<float>* bus1,
                       juce::AudioBuffer<float>* bus2) noexcept;

    // Mixes count host samples of the three voices (voiceSamples[k][0 ..
    // count - 1]) from host index first on: volume ramps, mute fades, the
    // voice buses and the main bus, voice by voice with each bus's write
    // pointers fetched once.
    // knownSilent, when given, marks voices whose samples are all zeros.
    void mixHostSamples (juce::AudioBuffer<float>& main,
                         juce::AudioBuffer<float>* const* buses,
                         int first, const float* const* voiceSamples, int count,
                         const bool* knownSilent = nullptr) noexcept;

    // One host sample of the three voices.
    void mixHostSample (juce::AudioBuffer<float>& main,
                        juce::AudioBuffer<float>* const* buses,
                        int index, float s0, float s1, float s2) noexcept;

    // Fourth-order Lagrange polynomial through (-2, x0) .. (2, x4) at t.
    static float interpolate (float x0, float x1, float x2, float x3, float x4, float t) noexcept
    {
        return x0 * (t + 1.0f) * t * (t - 1.0f) * (t - 2.0f) / 24.0f
             - x1 * (t + 2.0f) * t * (t - 1.0f) * (t - 2.0f) / 6.0f
             + x2 * (t + 2.0f) * (t + 1.0f) * (t - 1.0f) * (t - 2.0f) / 4.0f
             - x3 * (t + 2.0f) * (t + 1.0f) * t * (t - 2.0f) / 6.0f
             + x4 * (t + 2.0f) * (t + 1.0f) * t * (t - 1.0f) / 24.0f;
    }

    bool isPrepared() const noexcept { return prepared; }
    int internalCapacity() const noexcept { return static_cast<int> (internalBuffers[0].size()) - kResampleHistory; }

    std::array<ZentraDrumVoice, kNumVoices> voices;
    std::array<ZentraDrumPatch, kNumVoices> patches {};
    std::array<bool, kNumVoices> patchDirty { { true, true, true } };
    std::array<LinearGainRamp, kNumVoices> volumeRamps {};
    std::array<bool, kNumVoices> muted { { false, false, false } };
    std::array<bool, kNumVoices> muteResetDone { { false, false, false } };
    std::array<float, kNumVoices> muteFade { { 1.0f, 1.0f, 1.0f } };
    std::array<float, kNumVoices> voiceLevel { { 0.0f, 0.0f, 0.0f } };
    double hostSampleRate = 48000.0;
    double internalStep = 1.0;
    float velocitySensitivity = 0.0f;
    float muteFadeStep = 0.00390625f;
    bool velocitySensitivityEnabled = false;
    std::int32_t maxBlockSize = 512;
    std::int32_t currentBlockLength = 0;
    bool prepared = false;
    MixRule mixRule = MixRule::VoiceBusesAndMain;
    double resamplePosition = 1.0;
    double internalClock = 0.0;
    double blockStartClock = 0.0;
    // Each voice's last kResampleHistory internal samples, then the run
    // being rendered (see internalRun()).
    std::array<std::vector<float>, kNumVoices> internalBuffers;
    std::array<std::vector<float>, kNumVoices> hostBuffers;
    std::array<ResamplerState, kNumVoices> resamplers {};
    std::array<QueuedTrigger, kQueueCapacity> triggerQueue {};
    std::uint64_t triggerQueueSize = 0;
    // Unsigned, so a long session wraps instead of overflowing.
    std::array<std::uint32_t, kNumVoices> triggerCount { { 0, 0, 0 } };

private:
    void fireDueTriggers (double clock) noexcept;
    // Renders need internal samples of every voice into internalBuffers.
    void renderInternal (int need) noexcept;
    // Returns true when the voice knew its run to be silent.
    bool renderVoice (int voice, int need, zentra::NoiseLane& noise) noexcept;
    // Where each of the next host samples is read between the internal ones
    // (the same for every voice), then one voice's conversion.
    void planResampling (int numHostSamples) noexcept;
    // Returns true when the voice's host samples are zeros (then not written).
    bool resample (int voice, int need, int numHostSamples) noexcept;
    // Volume, mute fade and level of one voice's samples; returns the mixed
    // samples in mixed[0 .. count - 1], and whether they are all zeros of a
    // voice at full volume that was silent throughout.
    bool mixVoice (int voice, const float* samples, float* mixed, int count, bool knownSilent) noexcept;
    // Unmuted, fully faded in and at its volume: the mix scales its samples
    // by the volume alone.
    bool isSettled (int voice) const noexcept
    {
        return ! muted[(size_t) voice] && muteFade[(size_t) voice] == 1.0f && ! volumeRamps[(size_t) voice].isSmoothing();
    }

    // The run of internal samples a voice renders into, behind its history.
    float* internalRun (int voice) noexcept { return internalBuffers[(size_t) voice].data() + kResampleHistory; }

    // The plan of planResampling.
    std::vector<int> resampleTaken;
    std::vector<float> resampleAt;
    // The factors of the interpolation that depend on where a sample is read
    // alone: t + 2, t + 1, t - 1 and t - 2 for each host sample, the same for
    // every voice.
    std::array<std::vector<float>, 4> resampleFactors;
    int resampleTotal = 0;
    double resampleEnd = 1.0;
    // What the plan was made for: the count, the starting position and the step.
    bool planValid = false;
    int plannedCount = 0;
    double plannedStart = 0.0;
    double plannedStep = 0.0;

    // Voices whose last internal run was silent.
    std::array<bool, kNumVoices> internalSilent {};

    // One chunk of mixed voice samples.
    std::array<std::array<float, 512>, kNumVoices> mixedScratch {};
};

} // namespace brevanto::zentradrums
