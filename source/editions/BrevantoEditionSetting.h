#pragma once

// The build-time edition setting: each deliverable compiles its entry point
// with BREVANTO_EDITION set to one of these (see brevanto_add_plugin), and
// everything that differs between the plug-ins follows from the edition and
// window descriptions the entry point picks for it.

namespace brevanto
{

enum class BrevantoEdition
{
    TwoModule,   // BrevantoX2
    SingleModule // Brevanto
};

} // namespace brevanto
