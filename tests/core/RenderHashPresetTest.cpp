// Every factory preset's sound, fixed to the bit: each preset is applied to a
// prepared processor and a groove rendered on all buses; the fingerprints
// are compared with the edition's recorded table.

#include "BrevantoAudioProcessor.h"
#include "BrevantoSingleModuleEdition.h"
#include "BrevantoX2Edition.h"
#include "RenderHash.h"

#include <gtest/gtest.h>

namespace
{
    struct EditionHashes
    {
        const brevanto::EditionDescription& (*edition)();
        const char* table;
    };

    struct RenderHashPresets : ::testing::TestWithParam<EditionHashes>
    {
    };
} // namespace

TEST_P (RenderHashPresets, FactoryPresets)
{
    RENDER_HASH_SKIP_ON_OTHER_CPUS();
    const auto& edition = GetParam().edition();
    renderhash::Table table { GetParam().table };

    // The groove's six parts on the edition's voices (repeated when it has three).
    int notes[6];
    for (int k = 0; k < 6; ++k)
    {
        const auto& module = edition.modules[(size_t) ((k / 3) % edition.numModules())];
        notes[k] = module.triggerNotes[(size_t) (k % 3)];
    }

    const int numPresets = (int) edition.factoryPresets.size();
    ASSERT_GT (numPresets, 0);
    for (int index = 0; index < numPresets; ++index)
    {
        BrevantoAudioProcessor processor { edition };
        processor.enableAllBuses();
        const auto out = renderhash::renderGroove (processor, 48000.0, 256, 2.0, notes, [&] (int block) {
            if (block == 0)
                processor.applyFactoryPreset (index);
        });
        table.check ("preset-" + std::to_string (index), out);
    }
}

INSTANTIATE_TEST_SUITE_P (Editions, RenderHashPresets,
                          ::testing::Values (EditionHashes { brevanto::brevantoX2Edition, BREVANTO_X2_RENDER_HASHES },
                                             EditionHashes { brevanto::brevantoSingleModuleEdition, BREVANTO_SINGLE_RENDER_HASHES }),
                          [] (const auto& p) { return std::string (p.param.edition().productName); });
