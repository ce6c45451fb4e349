#pragma once

// PLACEHOLDER: the voice frame with its final public interface; the full frame
// and the fixed-point generators replace this.

#include "ZentraDrumTypes.h"

namespace brevanto::zentradrums
{

class ZentraDrumVoice
{
public:
    explicit ZentraDrumVoice (ZentraDrumVoiceType t = ClassicBassDrum) noexcept : type (t) { reset(); }

    ZentraDrumVoiceType getType() const noexcept { return type; }
    // Stores the type only; callers reset and crossfade as they need.
    void setType (ZentraDrumVoiceType t) noexcept { type = t; }

    void reset() noexcept;
    void applyPatch (const ZentraDrumPatch& patch) noexcept;
    void processInternalSample (short& out) noexcept;
    void commitRenderedSample (float x, short& out) noexcept;
    void trigger (float level) noexcept;
    void startCrossfade (float heldSample) noexcept;
    float output() const noexcept { return out_; }

    const ZentraDrumPatch& getStoredPatch() const noexcept { return storedPatch; }

private:
    ZentraDrumVoiceType type;
    ZentraDrumPatch storedPatch;
    bool hasPatch = false;
    bool triggerPending = false;
    float velocity = 1.0f;
    float out_ = 0.0f;
    float crossfadeHeld = 0.0f;
    int crossfadeCounter = 0;
};

} // namespace brevanto::zentradrums
