#include "ZentraDrumVoice.h"

#include <cmath>

namespace brevanto::zentradrums
{

void ZentraDrumVoice::reset() noexcept
{
    velocity = 1.0f;
    out_ = 0.0f;
    crossfadeHeld = 0.0f;
    crossfadeCounter = 0;
    triggerPending = false;
}

void ZentraDrumVoice::applyPatch (const ZentraDrumPatch& patch) noexcept
{
    storedPatch = patch;
    hasPatch = true;
}

void ZentraDrumVoice::processInternalSample (short& out) noexcept
{
    triggerPending = false;
    commitRenderedSample (0.0f, out);
}

void ZentraDrumVoice::commitRenderedSample (float x, short& out) noexcept
{
    if (! std::isfinite (x))
        x = 0.0f;
    x = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
    if (crossfadeCounter > 0)
    {
        const float w = static_cast<float> (crossfadeCounter) / 128.0f;
        --crossfadeCounter;
        x = x * (1.0f - w) + w * crossfadeHeld;
    }
    out_ = x;
    long v = std::lround (x * 32767.0f);
    out = static_cast<short> (v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

void ZentraDrumVoice::trigger (float level) noexcept
{
    triggerPending = true;
    velocity = level < 1.0f ? level : 1.0f;
}

void ZentraDrumVoice::startCrossfade (float heldSample) noexcept
{
    crossfadeHeld = heldSample;
    crossfadeCounter = 128;
}

} // namespace brevanto::zentradrums
