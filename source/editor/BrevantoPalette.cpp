/*
 * Builds the palette of each skin from a fixed 57-entry colour table. fromTable copies a table
 * into a palette. makeBrevantoPalette then overwrites the derived entries with colours computed
 * from other entries of the same palette, so a derived colour follows its source entry when that
 * source changes. brevantoPaletteFor hands out the palette held by a component's
 * BrevantoLookAndFeel. For a component drawn by any other look and feel it returns one dark
 * palette, built on first use.
 */
#include "BrevantoPalette.h"

#include "BrevantoLookAndFeel.h"

namespace
{
    using ColourTable = std::array<juce::uint32, BrevantoPalette::numColours>;

    // Entries marked "derived" are overwritten from other entries below; the
    // literal there is what the rule gives and only documents it.
    constexpr ColourTable kDarkColours {
        0xFF0A0806, 0xFF0A0806, 0xFF0A0806, 0xFF141210, 0xFF1C1A14, 0xFF141210, 0xFFD43800, 0xFF141210, // 0-7
        0xFFE8E0C8, 0xFFC8A060, 0xFFE8E0C8, 0xFFE8E0C8, 0xFFE84A00, 0xFFD43800, 0xFFF5C800, 0xFF8B1A00, // 8-15
        0xFFF5EDD8, 0xFFD8BF8A, 0xFF9B6B35, 0xFF17120D, 0xFFE84A00, 0xFF7A4010, 0xFFD85000, 0xFF10100D, // 16-23
        0xFFC8A060, 0xFFF5C800, 0xFF0B0B09, 0xFFE8E0C8, 0xFF203438, 0xFF121715, 0xFFD43800, 0xFFE84A00, // 24-31
        0xFFF5EDD8, 0xFFE8E0C8, 0xFFC8A060, 0xFF7A4010,
        0xFF1F1D1B,   // 36 derived
        0xFFE8E0C8,
        0x80D43800,   // 38 derived
        0xEB1C1A14,   // 39 derived
        0xFFC8A060, 0xFF1C1A14, 0xFF141210, 0xFF8B1A00, 0xFF252321, 0xFF141210, 0xFFD43800, 0xFFE84A00, // 40-47
        0xFFE8E0C8,
        0xFFF5CD17,   // 49 derived
        0x33E84A00,   // 50 derived
        0xFFE84A00, 0xFFE84A00, 0xFFF5C800, 0xFFE84A00, 0xFF8B1A00, 0xFF7A4010                            // 51-56
    };

    constexpr ColourTable kLightColours {
        0xFF202523, 0xFF252927, 0xFF1F2422, 0xFFD8D6CA, 0xFFD3D0C4, 0xFF202422, 0xFFE84A00, 0xFF181D1B, // 0-7
        0xFF222222, 0xFF303530, 0xFFF0EADC, 0xFFF0EADC, 0xFFE84A00, 0xFFD43800, 0xFFF5C800, 0xFF8B1A00, // 8-15
        0xFFE8DFC8, 0xFFD8D2BD, 0xFFB8A888, 0xFF151816, 0xFFE84A00, 0xFF30332E, 0xFFF05A24, 0xFF151715, // 16-23
        0xFF60645E,
        0x59E84A00,   // 25 derived
        0xFF0D0F0D, 0xFFE8E0C8, 0xFF293536, 0xFF2B3738, 0xFFD43800, 0xFFE84A00,                          // 26-31
        0xFFE8D8B6, 0xFFD8C6A0, 0xFFC8A060, 0xFF7A4010, 0xFF1A1F1D, 0xFFF0EADC,                          // 32-37
        0x8CD43800,   // 38 derived
        0xF2202422,   // 39 derived
        0xFFC8A060, 0xFF252927, 0xFF202523, 0xFF8B1A00,                                                  // 40-43
        0xFF262B29,   // 44 derived
        0xFF141816,
        0xB2D43800,   // 46 derived
        0xD9E84A00,   // 47 derived
        0xFFF0EADC,
        0xEBE84A00,   // 49 derived
        0xE630332E,   // 50 derived
        0xFFE84A00,
        0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000                                       // 52-56 derived
    };

    // Each ARGB table entry becomes the juce::Colour at the same index. The table and the palette
    // both have numColours entries, so every index from 0 to 56 is filled.
    BrevantoPalette fromTable (const ColourTable& table, bool isLight)
    {
        BrevantoPalette palette;
        palette.isLight = isLight;
        for (size_t i = 0; i < table.size(); ++i)
            palette.colours[i] = juce::Colour (table[i]);
        return palette;
    }
} // namespace

// In both skins, each derivation reads only entries that are not derived in that skin. The order
// of the assignments below therefore does not matter.
BrevantoPalette makeBrevantoPalette (BrevantoSkin skin)
{
    if (skin == BrevantoSkin::Dark)
    {
        auto p = fromTable (kDarkColours, false);
        auto& c = p.colours;
        // brighter lightens entry 3 slightly. withAlpha replaces only the alpha and keeps the
        // colour, so entry 38 is entry 13 at half opacity.
        c[36] = c[3].brighter (0.05f);
        c[38] = c[13].withAlpha (0.5f);
        c[39] = c[4].withAlpha (0.92f);
        c[49] = c[14].brighter (0.1f);
        c[50] = c[12].withAlpha (0.2f);
        return p;
    }

    auto p = fromTable (kLightColours, true);
    auto& c = p.colours;
    c[25] = c[12].withAlpha (0.35f);
    c[38] = c[13].withAlpha (0.55f);
    c[39] = c[5].withAlpha (0.95f);
    // Entry 36 is a plain table value in the light skin, so entry 44 is always a little brighter
    // than it.
    c[44] = c[36].brighter (0.06f);
    c[46] = c[13].withAlpha (0.7f);
    c[47] = c[12].withAlpha (0.85f);
    c[49] = c[12].withAlpha (0.92f);
    c[50] = c[21].withAlpha (0.9f);
    // Entries 52 to 56 are fully transparent in the light skin, so anything painted with them
    // there draws nothing.
    for (int i = 52; i <= 56; ++i)
        c[(size_t) i] = juce::Colour (0x00000000);
    return p;
}

const BrevantoPalette& brevantoFallbackPalette()
{
    // The local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid.
    static const BrevantoPalette palette = makeBrevantoPalette (BrevantoSkin::Dark);
    return palette;
}

const BrevantoPalette& brevantoPaletteFor (const juce::Component& component)
{
    // The cast gives null for any look and feel that is not a BrevantoLookAndFeel. An example is
    // the default one that JUCE returns for a component with no such look and feel set on it or a
    // parent. The returned reference points into the look and feel, so it shows whatever palette
    // is assigned there later.
    if (auto* lookAndFeel = dynamic_cast<const BrevantoLookAndFeel*> (&component.getLookAndFeel()))
        return lookAndFeel->palette;
    return brevantoFallbackPalette();
}
