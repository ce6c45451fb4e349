/*
 * Holds a fixed table of control models: for each of 16 algorithms and each of the three voice
 * slots (bass, snare, hat), the knob slots a panel shows and their captions, in display order. The
 * table is built once on first use. brevantoControlModel looks a model up by algorithm index and
 * voice slot and falls back to a default row or slot for out-of-range input. Callers receive
 * references into static storage that stays valid for the rest of the program.
 */
#include "BrevantoControlModel.h"

#include <array>
#include <cstddef>

namespace
{
    using Row = std::array<BrevantoControlModel, 3>;   // bass, snare, hat

    // Slots and captions are filled in step, so they always have the same length and entry i of
    // one goes with entry i of the other. The pairs keep the order they are given in, which is the
    // display order.
    BrevantoControlModel model (std::initializer_list<std::pair<int, const char*>> knobs)
    {
        BrevantoControlModel m;
        for (const auto& [slot, caption] : knobs)
        {
            m.slots.push_back (slot);
            m.captions.push_back (caption);
        }
        return m;
    }

    // Rows whose hat voice shows what the snare voice shows.
    Row snareTwice (BrevantoControlModel bass, BrevantoControlModel snare)
    {
        // The bass model is moved in, and the snare model is copied into both the snare and hat
        // positions.
        return { std::move (bass), snare, snare };
    }

    std::array<Row, 16> makeTable()
    {
        // A row's position in this array is its algorithm index; the number in each comment gives
        // that index.
        std::array<Row, 16> rows {
            // 0 Classic 808
            snareTwice (model ({ { 3, "BD Tone" }, { 5, "BD Decay" } }),
                        model ({ { 3, "SD Tone" }, { 2, "Snappy" } })),
            // 1 Classic Expert
            snareTwice (model ({ { 0, "Base" }, { 1, "Punch" }, { 3, "Tone" }, { 5, "Decay" } }),
                        model ({ { 0, "Base" }, { 3, "Tone" }, { 2, "Snappy" }, { 5, "Decay" } })),
            // 2 Digital
            snareTwice (model ({ { 0, "BD Morph" }, { 1, "BD Variation" } }),
                        model ({ { 0, "SD Morph" }, { 3, "SD Variation" } })),
            // 3 Digital Expert
            snareTwice (model ({ { 0, "Frequency" }, { 1, "FM Intensity" }, { 3, "Env Decay" }, { 5, "Color" } }),
                        model ({ { 0, "Frequency" }, { 3, "FM Intensity" }, { 2, "Env Decay" }, { 5, "Color" } })),
            // 4 Analog
            Row { model ({ { 0, "Pitch" }, { 1, "Punch" }, { 3, "Tone" }, { 5, "Decay" } }),
                  model ({ { 0, "Body" }, { 3, "Tone" }, { 2, "Snappy" }, { 5, "Decay" } }),
                  model ({ { 0, "Metal" }, { 3, "Tone" }, { 2, "Noise" }, { 5, "Decay" } }) },
            // 5 Analog Expert
            Row { model ({ { 0, "Pitch" }, { 1, "Punch" }, { 3, "Tone" }, { 5, "Decay" }, { 2, "Attack" }, { 4, "Drive" } }),
                  model ({ { 0, "Body" }, { 3, "Tone" }, { 2, "Snappy" }, { 5, "Decay" }, { 1, "Modes" }, { 4, "Snap Shape" } }),
                  model ({ { 0, "Metal" }, { 2, "Noise" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 1, "Spread" } }) },
            // 6 Digital+
            Row { model ({ { 0, "Pitch" }, { 1, "FM" }, { 3, "Color" }, { 5, "Decay" } }),
                  model ({ { 0, "Body" }, { 2, "Noise" }, { 3, "Filter" }, { 5, "Decay" } }),
                  model ({ { 0, "Metal" }, { 2, "Dust" }, { 3, "Filter" }, { 5, "Decay" } }) },
            // 7 Digital+ Expert
            Row { model ({ { 0, "Pitch" }, { 1, "FM" }, { 3, "Color" }, { 5, "Decay" }, { 6, "Click" }, { 7, "Feedback" } }),
                  model ({ { 0, "Body" }, { 2, "Noise" }, { 3, "Filter" }, { 5, "Decay" }, { 6, "Snap" }, { 7, "Resonance" } }),
                  model ({ { 0, "Metal" }, { 2, "Dust" }, { 3, "Filter" }, { 5, "Decay" }, { 6, "Spread" }, { 7, "Grit" } }) },
            // 8 Toms
            Row { model ({ { 0, "Tune" }, { 1, "Sweep" }, { 3, "Tone" }, { 5, "Decay" } }),
                  model ({ { 0, "Tune" }, { 2, "Attack" }, { 3, "Tone" }, { 5, "Decay" } }),
                  model ({ { 0, "Tune" }, { 2, "Bend" }, { 3, "Tone" }, { 5, "Decay" } }) },
            // 9 Wood Conga/Tom
            snareTwice (model ({ { 0, "Tune" }, { 1, "Bend" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" } }),
                        model ({ { 0, "Tune" }, { 2, "Bend" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" } })),
            // 10 Wood Rimshot
            snareTwice (model ({ { 0, "Tune" }, { 1, "Body" }, { 3, "Snap" }, { 5, "Decay" }, { 4, "Bite" } }),
                        model ({ { 0, "Tune" }, { 2, "Body" }, { 3, "Snap" }, { 5, "Decay" }, { 4, "Bite" } })),
            // 11 Wood Clave
            snareTwice (model ({ { 0, "Tune" }, { 1, "Wood" }, { 3, "Hit" }, { 5, "Decay" }, { 4, "Drive" } }),
                        model ({ { 0, "Tune" }, { 2, "Wood" }, { 3, "Hit" }, { 5, "Decay" }, { 4, "Drive" } })),
            // 12 Clap
            snareTwice (model ({ { 0, "Tune" }, { 1, "Crowd" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 7, "Room" } }),
                        model ({ { 0, "Tune" }, { 2, "Crowd" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 7, "Room" } })),
            // 13 Ride
            snareTwice (model ({ { 0, "Tune" }, { 1, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Metal" }, { 7, "Air" } }),
                        model ({ { 0, "Tune" }, { 2, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Metal" }, { 7, "Air" } })),
            // 14 Cowbell
            snareTwice (model ({ { 0, "Tune" }, { 1, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 7, "Shell" } }),
                        model ({ { 0, "Tune" }, { 2, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 7, "Shell" } })),
            Row {},   // 15 Cymbal, filled in below
        };
        // The cymbal row is set after the array is built because the initializer cannot refer to
        // element 13. The assignment copies the whole ride row into it.
        rows[15] = rows[13];   // the cymbal shows the ride's knobs
        return rows;
    }

    const std::array<Row, 16>& table()
    {
        // A function-local static is initialized once, on the first call, and C++11 makes that
        // initialization thread-safe. Every later call returns the same table.
        static const std::array<Row, 16> rows = makeTable();
        return rows;
    }
} // namespace

const BrevantoControlModel& brevantoControlModel (int algorithm, int voiceSlot)
{
    constexpr int analog = 4;
    const auto& rows = table();
    // An algorithm index outside 0..15, such as -1 or 16, falls back to row 4, the Analog row.
    const auto& row = rows[(std::size_t) (algorithm >= 0 && algorithm < (int) rows.size() ? algorithm : analog)];
    // A voice slot outside 0..2 falls back to 1, the snare. For example, algorithm 0 with slot 7
    // returns the snare model with SD Tone and Snappy. Slot 2 of row 0 also returns that model,
    // because the row was built with snareTwice.
    return row[(std::size_t) (voiceSlot >= 0 && voiceSlot < 3 ? voiceSlot : 1)];
}
