#pragma once

// Small helpers shared by the voice frame tests.

#include "ZentraDrumVoice.h"
#include "ZentraFixedPoint.h"

#include <cstdint>
#include <vector>

namespace zentra_test
{

using brevanto::zentradrums::ZentraDrumPatch;
using brevanto::zentradrums::ZentraDrumVoice;
using brevanto::zentradrums::ZentraDrumVoiceType;
using zentra::Random;

// The seed the processor stores into the shared noise on every preparation.
constexpr std::uint32_t kProcessorSeed = 0x42726576u;

#if defined(BREVANTO_SANITIZED_BUILD)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

inline ZentraDrumVoiceType typeAt (int i)
{
    return static_cast<ZentraDrumVoiceType> (i);
}

inline ZentraDrumPatch uniformPatch (std::uint16_t word, bool halfMode = false)
{
    ZentraDrumPatch p;
    p.words.fill (word);
    p.halfMode = halfMode;
    return p;
}

inline ZentraDrumPatch makePatch (std::uint16_t w0, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3,
                                  std::uint16_t w4 = 32768, std::uint16_t w5 = 32768, bool halfMode = false)
{
    ZentraDrumPatch p;
    p.words = { { w0, w1, w2, w3, w4, w5 } };
    p.halfMode = halfMode;
    return p;
}

// A voice of the given type with the patch applied, as the engine prepares one.
inline ZentraDrumVoice makeVoice (int type, const ZentraDrumPatch& patch)
{
    ZentraDrumVoice v (typeAt (type));
    v.applyPatch (patch);
    return v;
}

inline float step (ZentraDrumVoice& v)
{
    short out = 0;
    v.processInternalSample (out);
    return v.output();
}

inline std::vector<float> render (ZentraDrumVoice& v, int n)
{
    std::vector<float> y (static_cast<std::size_t> (n));
    for (auto& s : y)
        s = step (v);
    return y;
}

// The engine's change of type: read the last sample, set the type, reset, fade
// over from the sample read, then apply the slot's patch again.
inline void changeType (ZentraDrumVoice& v, ZentraDrumVoiceType t, const ZentraDrumPatch& patch)
{
    const float held = v.output();
    v.setType (t);
    v.reset();
    v.startCrossfade (held);
    v.applyPatch (patch);
}

} // namespace zentra_test
