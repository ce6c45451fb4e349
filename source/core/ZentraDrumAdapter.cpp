/*
 * Turns a drum voice's frame values into what its generator needs. algorithmFor reads the voice's
 * algorithm parameter and maps the stored index through the edition's order. voiceTypeFor picks a
 * generator type from the algorithm and the slot. patchFor fills the patch words from the voice's
 * parameters through a word table chosen by algorithm and slot. None of them keeps state: each
 * reads only the frame and the index array it is given.
 */
#include "ZentraDrumAdapter.h"

namespace brevanto::zentradrums
{

namespace
{
    // Which role feeds each patch word; Count marks an unfed word (32768).
    using WordRoles = std::array<VoiceRole, 6>;

    // Every letter except N names the role whose index in the voice's VoiceParameterIndices feeds
    // that word.
    constexpr auto F = VoiceRole::Frequency, C = VoiceRole::Character, T = VoiceRole::Tone, D = VoiceRole::Decay,
                   A1 = VoiceRole::AnalogFirst, A2 = VoiceRole::AnalogSecond, P1 = VoiceRole::DigitalPlusFirst,
                   P2 = VoiceRole::DigitalPlusSecond, N = VoiceRole::Count;

    // Words of the bass slot and of the two other slots. Slots 2 and 3 put
    // tone before snappy on the classic, digital and analog algorithms and
    // snappy first from digital-plus on; analog expert interleaves its extras.
    struct WordTable
    {
        WordRoles bass, others;
    };

    // Algorithms that break, and any value outside the enumerators, get the table after the
    // switch: frequency, character, tone, decay, then the second analog and second digital-plus
    // roles, the same for every slot.
    WordTable wordTableFor (DrumAlgorithm algorithm) noexcept
    {
        switch (algorithm)
        {
            case DrumAlgorithm::Classic808:
                // Classic808 feeds only the first two words: tone and decay on the bass slot, tone
                // and character on the others.
                return { { T, D, N, N, N, N }, { T, C, N, N, N, N } };
            case DrumAlgorithm::ClassicExpert:
            case DrumAlgorithm::Digital:
            case DrumAlgorithm::DigitalExpert:
            case DrumAlgorithm::Analog:
                return { { F, C, T, D, N, N }, { F, T, C, D, N, N } };
            case DrumAlgorithm::AnalogExpert:
                return { { F, C, A1, T, A2, D }, { F, A1, C, T, A2, D } };
            case DrumAlgorithm::DigitalPlus:
                return { { F, C, T, D, N, N }, { F, C, T, D, N, N } };
            case DrumAlgorithm::DigitalPlusExpert:
                return { { F, C, T, D, P1, P2 }, { F, C, T, D, P1, P2 } };
            case DrumAlgorithm::Toms:
            case DrumAlgorithm::WoodCongaTom:
            case DrumAlgorithm::WoodRimshot:
            case DrumAlgorithm::WoodClave:
            case DrumAlgorithm::Clap:
            case DrumAlgorithm::Ride:
            case DrumAlgorithm::Cowbell:
            case DrumAlgorithm::Cymbal:
                break;
        }
        return { { F, C, T, D, A2, P2 }, { F, C, T, D, A2, P2 } };
    }

    // Maps a value in 0..1 onto 0..65535, truncating: 0.5 gives 32767.5 and so 32767. Values
    // outside 0..1 saturate, so 1.2 gives 65535.
    std::uint16_t wordOf (const ParameterFrame& frame, int index) noexcept
    {
        const auto value = frame.find (index);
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

ZentraDrumVoiceType ZentraDrumAdapter::voiceTypeFor (DrumAlgorithm algorithm, int slot) noexcept
{
    // Any slot outside 0..2 is treated as the bass slot.
    if (slot < 0 || slot > 2)
        slot = 0;

    switch (algorithm)
    {
        case DrumAlgorithm::Classic808:
        // These families have one bass type and one snare type, so slots 1 and 2 share the snare
        // type.
        case DrumAlgorithm::ClassicExpert:     return slot == 0 ? ClassicBassDrum : ClassicSnareDrum;
        case DrumAlgorithm::Digital:
        case DrumAlgorithm::DigitalExpert:     return slot == 0 ? DigitalBassDrum : DigitalSnareDrum;
        // Analog types are taken two apart per slot: slot 2 gives AnalogKick + 4.
        case DrumAlgorithm::Analog:            return static_cast<ZentraDrumVoiceType> (AnalogKick + 2 * slot);
        case DrumAlgorithm::AnalogExpert:      return static_cast<ZentraDrumVoiceType> (AnalogKickExpert + 2 * slot);
        // Digital-plus, toms and wood conga types are consecutive per slot.
        case DrumAlgorithm::DigitalPlus:       return static_cast<ZentraDrumVoiceType> (DigitalPlusKick + slot);
        case DrumAlgorithm::DigitalPlusExpert: return static_cast<ZentraDrumVoiceType> (DigitalPlusKickExpert + slot);
        case DrumAlgorithm::Toms:              return static_cast<ZentraDrumVoiceType> (TomLow + slot);
        case DrumAlgorithm::WoodCongaTom:      return static_cast<ZentraDrumVoiceType> (WoodCongaLow + slot);
        // The remaining algorithms use one type whatever the slot.
        case DrumAlgorithm::WoodRimshot:       return WoodRimshot;
        case DrumAlgorithm::WoodClave:         return WoodClave;
        case DrumAlgorithm::Clap:              return Clap;
        case DrumAlgorithm::Ride:              return Ride;
        case DrumAlgorithm::Cowbell:           return Cowbell;
        case DrumAlgorithm::Cymbal:            return LegacyCymbal;
    }
    // Reached only for a value outside the enumerators.
    return slot == 0 ? ClassicBassDrum : ClassicSnareDrum;
}

ZentraDrumPatch ZentraDrumAdapter::patchFor (DrumAlgorithm algorithm, int slot, const ParameterFrame& frame,
                                             const VoiceParameterIndices& voice) noexcept
{
    ZentraDrumPatch patch;
    // Set only for Classic808 and Digital.
    patch.halfMode = algorithm == DrumAlgorithm::Classic808 || algorithm == DrumAlgorithm::Digital;

    const auto table = wordTableFor (algorithm);
    // Slot 0 uses the bass row; slots 1 and 2 share the other row.
    const auto& roles = slot == 0 ? table.bass : table.others;
    for (size_t w = 0; w < roles.size(); ++w)
        if (roles[w] != N)
            patch.words[w] = wordOf (frame, voice[(size_t) roles[w]]);
    return patch;
}

DrumAlgorithm ZentraDrumAdapter::algorithmFor (const EditionDescription& edition, const ParameterFrame& frame,
                                               const VoiceParameterIndices& voice) noexcept
{
    // An index of -1, for a parameter the edition lacks, is reported by find as missing.
    const auto raw = frame.find (voice[(size_t) VoiceRole::Algorithm]);
    int stored = 1;
    if (raw.has_value())
    {
        // The stored index is held as a float and truncated, so 3.7 gives 3. An index below 1, or
        // at or above kNumDrumAlgorithms, falls back to 0.
        stored = truncateToInt (*raw);
        if (stored < 1 || stored >= kNumDrumAlgorithms)
            stored = 0;
    }
    // Out-of-range stored values therefore always select the edition's entry 0.
    return edition.algorithmOrder[(size_t) stored];
}

} // namespace brevanto::zentradrums
