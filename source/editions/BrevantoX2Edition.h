#pragma once

#include "BrevantoEdition.h"

namespace brevanto
{

// The two-module edition: modules M1 and M2 of three voices, a main output and
// one output per voice.
const EditionDescription& brevantoX2Edition();

} // namespace brevanto
