#pragma once

// The parameter kinds and rows the editions are built from. Every edition's
// module has the same 72 rows in the same order; an edition that takes a
// kind of its own for a row passes it in.

#include "BrevantoEdition.h"

#include <vector>

namespace brevanto::editionrows
{

extern const ParameterKind kNorm;             // 0..1, default 0.5
extern const ParameterKind kNormHigh;         // 0..1, default 1
extern const ParameterKind kDigitalPlusExtra; // 0..1, default 0.5, also when a document lacks it
extern const ParameterKind kVolume;
extern const ParameterKind kAlgorithm;
extern const ParameterKind kSwitch;
extern const ParameterKind kSwitchOn;
extern const ParameterKind kDepth;
extern const ParameterKind kLfoShape;
extern const ParameterKind kLfoDivision;
extern const ParameterKind kDestination;
extern const ParameterKind kFunction;
extern const ParameterKind kEnvelopeAttack;
extern const ParameterKind kEnvelopeDecay;
extern const ParameterKind kOutputGain;
extern const ParameterKind kVelocityAmount;

// One module's rows: each voice's frequency, punch or snappy, tone, decay,
// volume and algorithm; the analog and digital-plus extras; the mutes; then
// each voice's LFO, function and envelope rows.
std::vector<VoiceParameterRow> moduleRows (const ParameterKind& lfoRate);
constexpr int kNumModuleRows = 72;

// One module's stored identifiers: each voice's sound, mixer, algorithm and
// analog rows, the output gain and velocity amount, the digital-plus rows,
// the velocity switch and send to main (those of the given globals), then the
// modulation rows.
std::vector<ParameterPlace> storedPerModule (const std::vector<GlobalParameterRow>& globals);

} // namespace brevanto::editionrows
