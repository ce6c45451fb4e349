/*
 * Builds the per-voice parameter rows every module shares and the order in which presets and host
 * state store one module's identifiers. moduleRows lays out 33 sound, mixer, algorithm, extra and
 * mute rows, then thirteen modulation rows for each slot, with the LFO rate's kind supplied by the
 * caller. storedPerModule names those rows by index, so its index list holds only while the row
 * order stays as built. Global places are found by role in the edition's global rows and left out
 * when the edition has no such row.
 */
#include "BrevantoEditionRows.h"

#include <algorithm>

namespace brevanto::editionrows
{

using Type = ParameterKind::Type;
using R = VoiceRole;

// kNorm defaults to 0.5; kNormHigh, used for slot 2's four sound rows, differs only in defaulting
// to 1.0.
const ParameterKind kNorm { Type::Float, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, {}, false };
const ParameterKind kNormHigh { Type::Float, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, {}, false };
// Same as kNorm except defaultWhenMissing, so a document without the digital-plus rows resets them
// to 0.5 instead of keeping their current values.
const ParameterKind kDigitalPlusExtra { Type::Float, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, {}, true };
const ParameterKind kVolume { Type::Float, 0.0f, 2.0f, 0.01f, 1.0f, 1.0f, {}, false };
// Range 0..15 in steps of 1, matching the sixteen stored algorithm indices.
const ParameterKind kAlgorithm { Type::Algorithm, 0.0f, 15.0f, 1.0f, 1.0f, 1.0f, {}, false };
const ParameterKind kSwitch { Type::Switch, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, {}, true };
const ParameterKind kSwitchOn { Type::Switch, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, {}, true };
// Bipolar depth, -1..1, shared by the LFO and envelope depth rows.
const ParameterKind kDepth { Type::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, {}, true };
const ParameterKind kLfoShape { Type::Choice, 0.0f, 5.0f, 1.0f, 1.0f, 0.0f,
                                { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "Random/S&H" }, true };
const ParameterKind kLfoDivision { Type::Choice, 0.0f, 5.0f, 1.0f, 1.0f, 2.0f,
                                   { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32" }, true };
const ParameterKind kDestination { Type::Choice, 0.0f, 5.0f, 1.0f, 1.0f, 1.0f,
                                   { "Off", "Pitch/Tune", "Decay", "Tone/Color", "Punch/Snappy", "Expert/Texture" }, true };
const ParameterKind kFunction { Type::Choice, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, { "LFO", "Envelope" }, true };
const ParameterKind kEnvelopeAttack { Type::Float, 0.0f, 500.0f, 0.1f, 0.55f, 0.0f, {}, true };
const ParameterKind kEnvelopeDecay { Type::Float, 1.0f, 5000.0f, 0.1f, 0.45f, 250.0f, {}, true };
const ParameterKind kOutputGain { Type::Float, 0.0f, 2.0f, 0.01f, 1.0f, 1.0f, {}, false };
const ParameterKind kVelocityAmount { Type::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f, {}, true };

std::vector<VoiceParameterRow> moduleRows (const ParameterKind& lfoRate)
{
    // The order here fixes each row's index: 0-5, 6-11 and 12-17 are slots 0, 1 and 2 (slot 1
    // lists tone before snappy), 18-23 the analog extras, 24-29 the digital-plus extras and 30-32
    // the mutes.
    std::vector<VoiceParameterRow> rows {
        { R::Frequency, 0, "frequency", "Frequency", &kNorm },
        { R::Character, 0, "punch", "Punch", &kNorm },
        { R::Tone, 0, "tone", "Tone", &kNorm },
        { R::Decay, 0, "decay", "Decay", &kNorm },
        { R::Volume, 0, "volume", "Volume", &kVolume },
        { R::Algorithm, 0, "algorithm", "Algorithm", &kAlgorithm },
        { R::Frequency, 1, "frequency", "Frequency", &kNorm },
        { R::Tone, 1, "tone", "Tone", &kNorm },
        { R::Character, 1, "snappy", "Snappy", &kNorm },
        { R::Decay, 1, "decay", "Decay", &kNorm },
        { R::Volume, 1, "volume", "Volume", &kVolume },
        { R::Algorithm, 1, "algorithm", "Algorithm", &kAlgorithm },
        { R::Frequency, 2, "frequency", "Frequency", &kNormHigh },
        { R::Tone, 2, "tone", "Tone", &kNormHigh },
        { R::Character, 2, "snappy", "Snappy", &kNormHigh },
        { R::Decay, 2, "decay", "Decay", &kNormHigh },
        { R::Volume, 2, "volume", "Volume", &kVolume },
        { R::Algorithm, 2, "algorithm", "Algorithm", &kAlgorithm },
        { R::AnalogFirst, 0, "analog_attack", "Analog Attack", &kNorm },
        { R::AnalogSecond, 0, "analog_drive", "Analog Drive", &kNorm },
        { R::AnalogFirst, 1, "analog_modes", "Analog Modes", &kNorm },
        { R::AnalogSecond, 1, "analog_snap", "Analog Snap", &kNorm },
        { R::AnalogFirst, 2, "analog_spread", "Analog Spread", &kNorm },
        { R::AnalogSecond, 2, "analog_drive", "Analog Drive", &kNorm },
        { R::DigitalPlusFirst, 0, "digitalplus_click", "Digital+ Click", &kDigitalPlusExtra },
        { R::DigitalPlusSecond, 0, "digitalplus_feedback", "Digital+ Feedback", &kDigitalPlusExtra },
        { R::DigitalPlusFirst, 1, "digitalplus_snap", "Digital+ Snap", &kDigitalPlusExtra },
        { R::DigitalPlusSecond, 1, "digitalplus_resonance", "Digital+ Resonance", &kDigitalPlusExtra },
        { R::DigitalPlusFirst, 2, "digitalplus_spread", "Digital+ Spread", &kDigitalPlusExtra },
        { R::DigitalPlusSecond, 2, "digitalplus_grit", "Digital+ Grit", &kDigitalPlusExtra },
        { R::Mute, 0, "mute", "Mute", &kSwitch },
        { R::Mute, 1, "mute", "Mute", &kSwitch },
        { R::Mute, 2, "mute", "Mute", &kSwitch },
    };

    // Each slot's thirteen rows follow the previous slot's, so slot s's modulation rows take
    // indices 33 + 13 * s through 45 + 13 * s.
    for (int slot = 0; slot < kVoicesPerModule; ++slot)
    {
        const VoiceParameterRow modulation[] {
            { R::LfoEnable, slot, "lfo_enable", "LFO Enable", &kSwitch },
            { R::LfoRate, slot, "lfo_rate", "LFO Rate", &lfoRate },
            { R::LfoDepth, slot, "lfo_depth", "LFO Depth", &kDepth },
            { R::LfoShape, slot, "lfo_shape", "LFO Shape", &kLfoShape },
            { R::LfoSync, slot, "lfo_sync", "LFO Sync", &kSwitch },
            { R::LfoDivision, slot, "lfo_division", "LFO Division", &kLfoDivision },
            { R::LfoDestination, slot, "lfo_destination", "LFO Destination", &kDestination },
            { R::LfoReset, slot, "lfo_reset", "LFO Reset", &kSwitch },
            { R::Function, slot, "mod_type", "Function", &kFunction },
            { R::EnvelopeAttack, slot, "env_attack", "Envelope Attack", &kEnvelopeAttack },
            { R::EnvelopeDecay, slot, "env_decay", "Envelope Decay", &kEnvelopeDecay },
            { R::EnvelopeDepth, slot, "env_depth", "Envelope Depth", &kDepth },
            { R::EnvelopeDestination, slot, "env_destination", "Envelope Destination", &kDestination },
        };
        rows.insert (rows.end(), std::begin (modulation), std::end (modulation));
    }
    return rows;
}

std::vector<ParameterPlace> storedPerModule (const std::vector<GlobalParameterRow>& globals)
{
    const auto row = [] (int index) { return ParameterPlace { ParameterPlace::Of::ModuleRow, index }; };

    std::vector<ParameterPlace> places;
    // Takes the first global row with the role; when none has it nothing is pushed, so the list's
    // length depends on the edition's globals.
    const auto global = [&] (GlobalRole role) {
        const auto found = std::find_if (globals.begin(), globals.end(), [role] (const auto& g) { return g.role == role; });
        if (found != globals.end())
            places.push_back ({ ParameterPlace::Of::Global, static_cast<int> (found - globals.begin()) });
    };

    // Groups each slot's rows: slot 0 is frequency, punch, tone, decay, volume (0-4), then its
    // mute (30), algorithm (5) and analog extras (18, 19); slots 1 and 2 follow the same pattern.
    for (int index : { 0, 1, 2, 3, 4, 30, 5, 18, 19, 6, 7, 8, 9, 10, 31, 11, 20, 21, 12, 13, 14, 15, 16, 32, 17, 22, 23 })
        places.push_back (row (index));
    global (GlobalRole::OutputGain);
    global (GlobalRole::VelocitySensitivity);
    // The six digital-plus extras come after output gain and velocity sensitivity, ahead of the
    // remaining globals.
    for (int index = 24; index < 30; ++index)
        places.push_back (row (index));
    global (GlobalRole::VelocitySensitivityEnabled);
    global (GlobalRole::SendToMain);
    // The modulation rows, from index 33 up to kNumModuleRows, are stored in the order moduleRows
    // built them.
    for (int index = 33; index < kNumModuleRows; ++index)
        places.push_back (row (index));
    return places;
}

} // namespace brevanto::editionrows
