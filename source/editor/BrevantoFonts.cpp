/*
 * Turns embedded font data into JUCE typefaces and fonts. Each face is parsed from its resource
 * once, on the first call of its accessor, and kept in a function-local static. Before JUCE sees
 * the data, FreeType test-opens it, so data that cannot be opened yields null instead. makeFont is
 * the one path from typeface to font. It falls back to the default sans-serif face when the
 * typeface is null, so a face that failed to load still produces text in the default font.
 */
#include "BrevantoFonts.h"

#include "BrevantoAssets.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
    // Whether FreeType opens the data as face 0. JUCE's typeface from memory
    // does not check this itself and dereferences the missing face.
    bool freeTypeOpens (const void* data, size_t numBytes)
    {
        // Each call uses a private FreeType library. The face (when opened) and then the library
        // are released before returning, whatever the result.
        FT_Library library = nullptr;
        if (FT_Init_FreeType (&library) != 0)
            return false;

        FT_Face face = nullptr;
        // Only face index 0 is tried. A non-zero error code means FreeType could not read the data
        // as a font.
        const bool opened = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) numBytes, 0, &face) == 0;
        if (opened)
            FT_Done_Face (face);
        FT_Done_FreeType (library);
        return opened;
    }
} // namespace

juce::Typeface::Ptr createTypefaceFromFontData (const void* data, size_t numBytes)
{
    // Null, empty or unreadable data is rejected before JUCE's loader is called.
    if (data == nullptr || numBytes == 0 || ! freeTypeOpens (data, numBytes))
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, numBytes);
    // A typeface that comes back without a name is treated as a failure as well.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;
    return typeface;
}

juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height)
{
    if (typeface != nullptr)
    {
        juce::Font font (typeface);
        font.setHeight (height);
        return font;
    }

    // This is the fallback for a null typeface: the platform's default sans-serif face in style
    // "Regular".
    juce::Font font (juce::Font::getDefaultSansSerifFontName(), "Regular", height);
    font.setHeight (height);
    return font;
}

namespace
{
    juce::Typeface::Ptr fontFromResource (const char* name)
    {
        // Whatever the resource lookup returns goes through createTypefaceFromFontData's checks,
        // so null data or a zero size gives a null typeface.
        const auto resource = embeddedResource (name);
        return createTypefaceFromFontData (resource.data, (size_t) resource.size);
    }
} // namespace

namespace BrevantoFonts
{
    juce::Typeface::Ptr regularTypeface()
    {
        // The static is initialised once per process, and a null result is kept as well. A face
        // that failed is never parsed again.
        static const juce::Typeface::Ptr typeface =
            fontFromResource ("BarlowRegular_ttf");
        return typeface;
    }

    juce::Typeface::Ptr boldTypeface()
    {
        static const juce::Typeface::Ptr typeface =
            fontFromResource ("BarlowBold_ttf");
        return typeface;
    }

    juce::Typeface::Ptr condensedBoldTypeface()
    {
        static const juce::Typeface::Ptr typeface =
            fontFromResource ("BarlowCondensedBold_ttf");
        return typeface;
    }

    // Each call builds a new Font from the shared typeface at the requested height.
    juce::Font regular (float height) { return makeFont (regularTypeface(), height); }
    juce::Font bold (float height) { return makeFont (boldTypeface(), height); }
    juce::Font condensedBold (float height) { return makeFont (condensedBoldTypeface(), height); }
} // namespace BrevantoFonts
