#pragma once

#include "BrevantoEdition.h"

namespace brevanto
{

// The single-module edition: one module of three voices on one output.
const EditionDescription& brevantoSingleModuleEdition();

} // namespace brevanto
