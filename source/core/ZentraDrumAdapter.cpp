#include "ZentraDrumAdapter.h"

#include "ParameterAccess.h"

namespace brevanto::zentradrums
{

using BrevantoParameters::ModuleParameterIds;

namespace
{
    // Which field of the module's identifiers feeds each patch word; -1 is
    // an unfed word (32768).
    using WordFields = std::array<int, 6>;

    // Field numbers of ModuleParameterIds.
    enum F : int
    {
        v1Freq = 0, v1Punch = 1, v1Tone = 2, v1Decay = 3, v1AnAttack = 7, v1AnDrive = 8,
        v2Freq = 9, v2Tone = 10, v2Snappy = 11, v2Decay = 12, v2AnModes = 16, v2AnSnap = 17,
        v3Freq = 18, v3Tone = 19, v3Snappy = 20, v3Decay = 21, v3AnSpread = 25, v3AnDrive = 26,
        v1DpClick = 27, v1DpFeedback = 28, v2DpSnap = 29, v2DpResonance = 30, v3DpSpread = 31, v3DpGrit = 32,
        none = -1
    };

    WordFields wordFieldsFor (int algorithm, int slot) noexcept
    {
        switch (algorithm)
        {
            case 0:
            {
                static constexpr WordFields t[3] { { v1Tone, v1Decay, none, none, none, none },
                                                   { v2Tone, v2Snappy, none, none, none, none },
                                                   { v3Tone, v3Snappy, none, none, none, none } };
                return t[slot];
            }
            case 1: case 2: case 3: case 4:
            {
                static constexpr WordFields t[3] { { v1Freq, v1Punch, v1Tone, v1Decay, none, none },
                                                   { v2Freq, v2Tone, v2Snappy, v2Decay, none, none },
                                                   { v3Freq, v3Tone, v3Snappy, v3Decay, none, none } };
                return t[slot];
            }
            case 5:
            {
                static constexpr WordFields t[3] { { v1Freq, v1Punch, v1AnAttack, v1Tone, v1AnDrive, v1Decay },
                                                   { v2Freq, v2AnModes, v2Snappy, v2Tone, v2AnSnap, v2Decay },
                                                   { v3Freq, v3AnSpread, v3Snappy, v3Tone, v3AnDrive, v3Decay } };
                return t[slot];
            }
            case 6:
            {
                static constexpr WordFields t[3] { { v1Freq, v1Punch, v1Tone, v1Decay, none, none },
                                                   { v2Freq, v2Snappy, v2Tone, v2Decay, none, none },
                                                   { v3Freq, v3Snappy, v3Tone, v3Decay, none, none } };
                return t[slot];
            }
            case 7:
            {
                static constexpr WordFields t[3] { { v1Freq, v1Punch, v1Tone, v1Decay, v1DpClick, v1DpFeedback },
                                                   { v2Freq, v2Snappy, v2Tone, v2Decay, v2DpSnap, v2DpResonance },
                                                   { v3Freq, v3Snappy, v3Tone, v3Decay, v3DpSpread, v3DpGrit } };
                return t[slot];
            }
            default:
            {
                static constexpr WordFields t[3] { { v1Freq, v1Punch, v1Tone, v1Decay, v1AnDrive, v1DpFeedback },
                                                   { v2Freq, v2Snappy, v2Tone, v2Decay, v2AnSnap, v2DpResonance },
                                                   { v3Freq, v3Snappy, v3Tone, v3Decay, v3AnDrive, v3DpGrit } };
                return t[slot];
            }
        }
    }

    template <typename Source>
    std::uint16_t wordFor (const Source& state, const char* id) noexcept
    {
        const auto value = tryReadParameter (state, id);
        if (! value.has_value())
            return 32767;
        const float x = *value;
        if (x < 0.0f)
            return 0;
        if (x > 1.0f)
            return 65535;
        return static_cast<std::uint16_t> (x * 65535.0f);
    }
} // namespace

ZentraDrumVoiceType ZentraDrumAdapter::voiceTypeFor (int algorithm, int slot) noexcept
{
    if (slot < 0 || slot > 2)
        slot = 0;

    switch (algorithm)
    {
        case 0: case 1: return slot == 0 ? ClassicBassDrum : ClassicSnareDrum;
        case 2: case 3: return slot == 0 ? DigitalBassDrum : DigitalSnareDrum;
        case 4:  return static_cast<ZentraDrumVoiceType> (AnalogKick + 2 * slot);
        case 5:  return static_cast<ZentraDrumVoiceType> (AnalogKickExpert + 2 * slot);
        case 6:  return static_cast<ZentraDrumVoiceType> (DigitalPlusKick + slot);
        case 7:  return static_cast<ZentraDrumVoiceType> (DigitalPlusKickExpert + slot);
        case 8:  return static_cast<ZentraDrumVoiceType> (TomLow + slot);
        case 9:  return static_cast<ZentraDrumVoiceType> (WoodCongaLow + slot);
        case 10: return WoodRimshot;
        case 11: return WoodClave;
        case 12: return Clap;
        case 13: return Ride;
        case 14: return Cowbell;
        case 15: return LegacyCymbal;
        default: return slot == 0 ? ClassicBassDrum : ClassicSnareDrum;
    }
}

namespace
{
    template <typename Source>
    ZentraDrumPatch patchFrom (const Source& state, int slot, int a, const ModuleParameterIds& ids) noexcept
    {
        if (a < 0 || a > 15)
            a = 1;
        if (slot < 0 || slot > 2)
            slot = 0;

        ZentraDrumPatch patch;
        patch.halfMode = (a == 0 || a == 2);

        const auto fields = wordFieldsFor (a, slot);
        for (size_t w = 0; w < fields.size(); ++w)
            if (fields[w] >= 0)
                patch.words[w] = wordFor (state, ids[fields[w]]);
        return patch;
    }

    template <typename Source>
    int algorithmFrom (const Source& state, int slot, const ModuleParameterIds& ids) noexcept
    {
        const char* id = slot == 0 ? ids.voice1Algorithm : (slot == 1 ? ids.voice2Algorithm : ids.voice3Algorithm);
        const auto raw = tryReadParameter (state, id);
        if (! raw.has_value())
            return 1;
        const int a = truncateToInt (*raw);
        return (a < 1 || a > 15) ? 0 : a;
    }

    template <typename Source>
    void syncFrom (ZentraDrumAdapter& adapter, const Source& state) noexcept
    {
        if (adapter.engine == nullptr || adapter.ids == nullptr)
            return;

        for (int k = 0; k < ZentraDrumEngine::kNumVoices; ++k)
        {
            const int algorithm = algorithmFrom (state, k, *adapter.ids);
            adapter.engine->setVoiceType (k, ZentraDrumAdapter::voiceTypeFor (algorithm, k));
            adapter.engine->patches[(size_t) k] = patchFrom (state, k, algorithm, *adapter.ids);
            adapter.engine->patchDirty[(size_t) k] = true;
        }
    }
} // namespace

ZentraDrumPatch ZentraDrumAdapter::patchFromApvts (const juce::AudioProcessorValueTreeState& state, int slot,
                                                   BrevantoParameters::BrevantoDrumAlgorithm algorithm,
                                                   const ModuleParameterIds& ids) noexcept
{
    return patchFrom (state, slot, static_cast<int> (algorithm), ids);
}

ZentraDrumPatch ZentraDrumAdapter::patchFromApvts (const brevanto::ParameterCache& parameters, int slot,
                                                   BrevantoParameters::BrevantoDrumAlgorithm algorithm,
                                                   const ModuleParameterIds& ids) noexcept
{
    return patchFrom (parameters, slot, static_cast<int> (algorithm), ids);
}

int ZentraDrumAdapter::algorithmFromApvts (const juce::AudioProcessorValueTreeState& state, int slot,
                                           const ModuleParameterIds& ids) noexcept
{
    return algorithmFrom (state, slot, ids);
}

int ZentraDrumAdapter::algorithmFromApvts (const brevanto::ParameterCache& parameters, int slot,
                                           const ModuleParameterIds& ids) noexcept
{
    return algorithmFrom (parameters, slot, ids);
}

void ZentraDrumAdapter::syncPatchesFromApvts (const juce::AudioProcessorValueTreeState& state) noexcept
{
    syncFrom (*this, state);
}

void ZentraDrumAdapter::syncPatchesFromApvts (const brevanto::ParameterCache& parameters) noexcept
{
    syncFrom (*this, parameters);
}

} // namespace brevanto::zentradrums
