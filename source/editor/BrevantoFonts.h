#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's three embedded faces. Each is parsed once per process, on its
// first use, and shared by every editor instance; all editor text is set in
// one of them.
namespace BrevantoFonts
{
    juce::Font regular (float height);
    juce::Font bold (float height);
    juce::Font condensedBold (float height);

    // The parsed faces themselves; null when the embedded data could not be
    // opened (every font of that face then falls back to the default one).
    juce::Typeface::Ptr regularTypeface();
    juce::Typeface::Ptr boldTypeface();
    juce::Typeface::Ptr condensedBoldTypeface();
} // namespace BrevantoFonts

// A typeface from font file data: face 0, Unicode character map. Null when
// the data cannot be opened as a font.
juce::Typeface::Ptr createTypefaceFromFontData (const void* data, size_t numBytes);

// The one place where editor fonts are made: the typeface at the height, or
// the platform's default sans-serif typeface (style "Regular") at the height
// when there is no typeface.
juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height);
