// The sound of every generator, fixed to the bit at the voice level: scripted
// notes on every type with several patches (retriggers at other velocities,
// patch changes while ringing, zero velocity, ringing out and starting again,
// crossfades and type changes), and three voices driven at random the way an
// engine drives them. Fingerprints of every committed sample and of the shared
// noise state are compared with a recorded table. This reaches what the
// plug-in table cannot: patch words and velocities the parameter layout never
// produces in those scenarios, and single voices ringing out in full.

#include "FingerprintTable.h"
#include "VoiceScript.h"

#include <gtest/gtest.h>

#include <string>

using namespace brevanto::zentradrums;
using namespace zentra_test;

TEST (ZentraDrumVoiceFingerprint, EveryTypeWithScriptedNotes)
{
    FINGERPRINT_SKIP_ON_OTHER_CPUS();
    fingerprint::Table table { BREVANTO_VOICE_FINGERPRINTS };

    for (int type = 0; type < kNumZentraDrumVoiceTypes; ++type)
        for (int set = 0; set < kNumScriptPatchSets; ++set)
        {
            const auto script = scriptedNotes (type, set);
            table.checkHash ("type-" + std::to_string (type) + "-set-" + std::to_string (set),
                             fingerprintOf (script, renderSampleBySample));
        }
}

TEST (ZentraDrumVoiceFingerprint, ThreeVoicesDrivenAtRandom)
{
    FINGERPRINT_SKIP_ON_OTHER_CPUS();
    fingerprint::Table table { BREVANTO_VOICE_FINGERPRINTS };

    for (std::uint32_t seed = 1; seed <= 6; ++seed)
    {
        const auto script = randomKit (seed, 48000);
        table.checkHash ("kit-" + std::to_string (seed), fingerprintOf (script, renderSampleBySample));
    }
}
