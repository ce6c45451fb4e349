#pragma once

// Scripted driving of one or three voices the way an engine drives them:
// events (triggers, patches, type changes, crossfades, resets) at sample
// positions, rendered by an exchangeable span renderer, and a fingerprint of
// every committed sample plus the shared noise state at the end.

#include "FingerprintTable.h"
#include "ZentraDrumVoiceTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace zentra_test
{

using brevanto::zentradrums::kNumZentraDrumVoiceTypes;

struct VoiceEvent
{
    enum class Kind
    {
        Trigger,     // trigger (velocity)
        Patch,       // new patch for the slot, applied at once
        ChangeType,  // the engine's type change: reset, crossfade, patch again
        Crossfade,   // crossfade from the voice's own output, no reset
        Reset,       // the engine's reset of a muted voice: reset, patch again
        Poke         // poke (voice): a state forced from outside
    };

    int at = 0;
    int voice = 0;
    Kind kind = Kind::Trigger;
    float velocity = 1.0f;
    ZentraDrumPatch patch {};
    int type = 0;
    void (*poke) (ZentraDrumVoice&) = nullptr;
};

struct VoiceScript
{
    int numVoices = 1;
    int types[3] = { 0, 0, 0 };
    ZentraDrumPatch patches[3] {};
    std::uint32_t noiseSeed = kProcessorSeed;
    int length = 0;
    std::vector<VoiceEvent> events; // in order of position
};

// Renders numSamples samples of every voice into out[voice][0 .. numSamples - 1].
using SpanRenderer = void (*) (ZentraDrumVoice* voices, int numVoices, int numSamples, float* const* out);

// One sample of every voice in slot order, then the next sample.
inline void renderSampleBySample (ZentraDrumVoice* voices, int numVoices, int numSamples, float* const* out)
{
    for (int i = 0; i < numSamples; ++i)
        for (int k = 0; k < numVoices; ++k)
            out[k][i] = step (voices[k]);
}

// What a voice shows of its frame after a script.
struct FrameState
{
    float output = 0.0f;
    int crossfadeCounter = 0;
    short watchdogLastSample = 0;
    std::int32_t watchdogRepeatCount = 0;
    std::int32_t samplesSinceTrigger = 0;
    bool triggeredSinceReset = false;
    short lastFixedPointSample = 0;

    static FrameState of (const ZentraDrumVoice& v)
    {
        return { v.output(), v.getCrossfadeCounter(), v.getWatchdogLastSample(), v.getWatchdogRepeatCount(),
                 v.getSamplesSinceTrigger(), v.isTriggeredSinceReset(), v.getLastFixedPointSample() };
    }

    bool operator== (const FrameState& o) const
    {
        return std::memcmp (&output, &o.output, sizeof output) == 0 && crossfadeCounter == o.crossfadeCounter
               && watchdogLastSample == o.watchdogLastSample && watchdogRepeatCount == o.watchdogRepeatCount
               && samplesSinceTrigger == o.samplesSinceTrigger && triggeredSinceReset == o.triggeredSinceReset
               && lastFixedPointSample == o.lastFixedPointSample;
    }
};

struct ScriptResult
{
    std::vector<float> samples[3];
    std::uint32_t noiseState = 0;
    FrameState frames[3];
};

inline ScriptResult runScript (const VoiceScript& script, SpanRenderer render)
{
    Random::seed (script.noiseSeed);
    std::vector<ZentraDrumVoice> voices;
    voices.reserve (3);
    ZentraDrumPatch patches[3];
    for (int k = 0; k < script.numVoices; ++k)
    {
        voices.emplace_back (typeAt (script.types[k]));
        patches[k] = script.patches[k];
        voices[(size_t) k].applyPatch (patches[k]);
    }

    ScriptResult result;
    for (int k = 0; k < script.numVoices; ++k)
        result.samples[k].assign ((size_t) script.length, 0.0f);

    int pos = 0;
    size_t e = 0;
    while (pos < script.length)
    {
        for (; e < script.events.size() && script.events[e].at <= pos; ++e)
        {
            const auto& ev = script.events[e];
            auto& v = voices[(size_t) ev.voice];
            switch (ev.kind)
            {
                case VoiceEvent::Kind::Trigger:
                    v.trigger (ev.velocity);
                    break;
                case VoiceEvent::Kind::Patch:
                    patches[ev.voice] = ev.patch;
                    v.applyPatch (ev.patch);
                    break;
                case VoiceEvent::Kind::ChangeType:
                    if (v.getType() != typeAt (ev.type))
                        changeType (v, typeAt (ev.type), patches[ev.voice]);
                    break;
                case VoiceEvent::Kind::Crossfade:
                    v.startCrossfade (v.output());
                    break;
                case VoiceEvent::Kind::Reset:
                    v.reset();
                    v.applyPatch (patches[ev.voice]);
                    break;
                case VoiceEvent::Kind::Poke:
                    ev.poke (v);
                    break;
            }
        }

        const int next = e < script.events.size() ? std::min (script.events[e].at, script.length) : script.length;
        float* out[3] = {};
        for (int k = 0; k < script.numVoices; ++k)
            out[k] = result.samples[k].data() + pos;
        render (voices.data(), script.numVoices, next - pos, out);
        pos = next;
    }

    result.noiseState = Random::getState();
    for (int k = 0; k < script.numVoices; ++k)
        result.frames[k] = FrameState::of (voices[(size_t) k]);
    return result;
}

inline std::uint64_t fingerprintOf (const ScriptResult& r)
{
    fingerprint::Fnv1a h;
    for (const auto& samples : r.samples)
        for (const float s : samples)
            h.add (s);
    h.add (r.noiseState);
    return h.value;
}

inline std::uint64_t fingerprintOf (const VoiceScript& script, SpanRenderer render)
{
    return fingerprintOf (runScript (script, render));
}

//==============================================================================
// A small deterministic generator for scripts.
struct ScriptRandom
{
    std::uint32_t state;

    double uniform()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double> (state >> 8) / 16777216.0;
    }
    bool chance (double p) { return uniform() < p; }
    int below (int n) { return std::min (n - 1, static_cast<int> (uniform() * n)); }

    std::uint16_t word()
    {
        // Often the edges and the hi-hat switch band.
        static constexpr std::uint16_t kSpecial[] = { 0, 1, 32767, 32768, 64499, 64500, 64800, 65000, 65534, 65535 };
        if (chance (0.3))
            return kSpecial[below (10)];
        return static_cast<std::uint16_t> (uniform() * 65535.0);
    }

    ZentraDrumPatch patch()
    {
        ZentraDrumPatch p;
        for (auto& w : p.words)
            w = word();
        p.halfMode = chance (0.3);
        return p;
    }

    float velocity()
    {
        if (chance (0.03))
        {
            static const float kOdd[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity(), -0.25f, 1.5f, 1.0e-30f };
            return kOdd[below (6)];
        }
        if (chance (0.1))
            return chance (0.5) ? 0.0f : 0.9999995f;
        return static_cast<float> (uniform());
    }
};

//==============================================================================
constexpr int kNumScriptPatchSets = 3;

// One voice of the type: notes at several velocities, a patch change while it
// rings, zero velocity, a long rest in which most sounds ring out, a new note,
// a crossfade from its own output and a type change while sounding.
inline VoiceScript scriptedNotes (int type, int set)
{
    static const ZentraDrumPatch kFirst[kNumScriptPatchSets] = {
        makePatch (30000, 40000, 20000, 20000, 10000, 60000),
        makePatch (8000, 65535, 3000, 0, 65535, 0, true),
        makePatch (64800, 65200, 65300, 20000, 40000, 50000),
    };
    static const ZentraDrumPatch kSecond[kNumScriptPatchSets] = {
        makePatch (52000, 12000, 61000, 45000, 33000, 5000),
        makePatch (65535, 65535, 65535, 65535, 0, 65535),
        makePatch (65535, 65100, 64600, 0, 65535, 1, true),
    };

    using K = VoiceEvent::Kind;
    VoiceScript s;
    s.numVoices = 1;
    s.types[0] = type;
    s.patches[0] = kFirst[set];
    s.length = 36000;
    s.events = {
        { 0, 0, K::Trigger, 1.0f },
        { 2400, 0, K::Trigger, 0.55f },
        { 4000, 0, K::Patch, 1.0f, kSecond[set] },
        { 6000, 0, K::Trigger, 0.0f },
        { 6100, 0, K::Trigger, 0.9999995f },
        { 9000, 0, K::Patch, 1.0f, kFirst[set] },
        { 30000, 0, K::Trigger, 0.8f },
        { 31000, 0, K::Crossfade },
        { 33000, 0, K::ChangeType, 1.0f, {}, (type + 7) % kNumZentraDrumVoiceTypes },
        { 33500, 0, K::Trigger, 1.0f },
        { 33501, 0, K::Trigger, 0.3f },
    };
    return s;
}

// One or three voices driven at random: patches, type changes, crossfades and
// resets at 64-sample boundaries, triggers (odd velocities, two before one
// sample) anywhere. The types are drawn from the first numTypes types.
inline VoiceScript randomKit (std::uint32_t seed, int length, int numVoices = 3,
                              int numTypes = kNumZentraDrumVoiceTypes)
{
    using K = VoiceEvent::Kind;
    ScriptRandom r { seed * 2654435761u };
    VoiceScript s;
    s.numVoices = numVoices;
    s.noiseSeed = kProcessorSeed + seed;
    s.length = length;
    for (int k = 0; k < numVoices; ++k)
    {
        s.types[k] = r.below (numTypes);
        s.patches[k] = r.patch();
    }

    for (int n = 0; n < length; ++n)
        for (int k = 0; k < numVoices; ++k)
        {
            if (n % 64 == 0)
            {
                if (r.chance (0.04))
                    s.events.push_back ({ n, k, K::ChangeType, 1.0f, {}, r.below (numTypes) });
                if (r.chance (0.01))
                    s.events.push_back ({ n, k, K::Crossfade });
                if (r.chance (0.005))
                    s.events.push_back ({ n, k, K::Reset });
                if (r.chance (0.3))
                    s.events.push_back ({ n, k, K::Patch, 1.0f, r.patch() });
            }
            if (r.chance (0.0015))
            {
                s.events.push_back ({ n, k, K::Trigger, r.velocity() });
                if (r.chance (0.3))
                    s.events.push_back ({ n, k, K::Trigger, r.velocity() });
            }
        }
    return s;
}

} // namespace zentra_test
