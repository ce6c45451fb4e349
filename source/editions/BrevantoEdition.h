#pragma once

// Build-time edition setting: the same sources build the two-module and the
// single-module deliverable; nothing stored records which one wrote it.

#ifndef BREVANTO_EDITION_SINGLE_MODULE
 #define BREVANTO_EDITION_SINGLE_MODULE 0
#endif

enum class BrevantoEdition
{
    TwoModule,
    SingleModule
};

constexpr BrevantoEdition kBrevantoEdition = BREVANTO_EDITION_SINGLE_MODULE ? BrevantoEdition::SingleModule
                                                                            : BrevantoEdition::TwoModule;

constexpr bool kBrevantoIsTwoModule = kBrevantoEdition == BrevantoEdition::TwoModule;
