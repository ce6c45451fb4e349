#pragma once

#include <vector>

// Which knob slots a voice panel shows for an algorithm and under which
// captions. Knob slot N is the N-th of the eight sound parameters a panel is
// built with: 0 frequency; 1 punch, analog modes or analog spread; 2 analog
// attack or snappy; 3 tone; 4 analog drive or analog snap; 5 decay; 6 and 7
// the digital-plus pair.
struct BrevantoControlModel
{
    std::vector<int> slots;             // in display order
    std::vector<const char*> captions;  // one per slot
};

// Voice slots within a module.
enum class BrevantoVoiceSlot : int
{
    Bass = 0,
    Snare = 1,
    Hat = 2
};

// The model of a sound family, numbered as the two-module edition numbers its
// algorithms (0 "Classic 808" to 15 "Cymbal"). Any other algorithm value gets
// the "Analog" model, any other voice slot the snare one.
const BrevantoControlModel& brevantoControlModel (int algorithm, int voiceSlot);
