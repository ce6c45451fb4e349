// Every factory preset's sound, fixed to the bit: each preset is applied to a
// prepared processor and a groove rendered on all buses; the fingerprints
// are compared with the recorded table.

#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "RenderHash.h"

#include <gtest/gtest.h>

TEST (RenderHash, FactoryPresets)
{
    RENDER_HASH_SKIP_ON_OTHER_CPUS();
    constexpr int notes[6] = { 36, 38, 42, 35, 39, 46 };
    renderhash::Table table { BREVANTO_X2_RENDER_HASHES };
    const int numPresets = BrevantoAudioProcessor (brevanto::brevantoX2Edition()).getFactoryPresetNames().size();
    ASSERT_GT (numPresets, 0);

    for (int index = 0; index < numPresets; ++index)
    {
        BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
        processor.enableAllBuses();
        const auto out = renderhash::renderGroove (processor, 48000.0, 256, 2.0, notes, [&] (int block) {
            if (block == 0)
                processor.applyFactoryPreset (index);
        });
        table.check ("preset-" + std::to_string (index), out);
    }
}
