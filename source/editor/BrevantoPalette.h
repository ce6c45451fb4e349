#pragma once

#include "BrevantoSkin.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace juce { class Component; }

// The editor's colours for one skin. Components name a colour by its index
// (0 to 56) and read the palette that applies to them through
// brevantoPaletteFor.
struct BrevantoPalette
{
    static constexpr int numColours = 57;

    std::array<juce::Colour, numColours> colours {};
    bool isLight = false;

    const juce::Colour& operator[] (int index) const noexcept { return colours[(size_t) index]; }
};

// The palette of a skin; any value other than dark gives the light palette.
BrevantoPalette makeBrevantoPalette (BrevantoSkin skin);

// The palette of the component's BrevantoLookAndFeel, or a fixed dark palette
// for a component that is drawn by any other look and feel.
const BrevantoPalette& brevantoPaletteFor (const juce::Component& component);

// The process-wide dark palette that brevantoPaletteFor falls back to.
const BrevantoPalette& brevantoFallbackPalette();
