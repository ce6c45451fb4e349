// Window, overlay and dialog geometry, and the product logo's crop and slot.

#include "BrevantoEditorLayout.h"
#include "BrevantoLogos.h"

#include <gtest/gtest.h>

using namespace brevanto::editor;
using Rect = juce::Rectangle<int>;

namespace
{
    // Pairs a part's computed rectangle with the expected one under a name, so that expectAll can
    // say which part differs and print both.
    struct Named
    {
        const char* name;
        Rect actual;
        Rect expected;
    };

    void expectAll (std::initializer_list<Named> items)
    {
        for (const auto& i : items)
            EXPECT_EQ (i.actual, i.expected) << i.name << ": " << i.actual.toString() << " != " << i.expected.toString();
    }

    // Checks only that width and height are not negative; positions may lie anywhere, and the
    // window size is printed on failure.
    void expectNoNegativeSize (std::initializer_list<Rect> rects, int width, int height)
    {
        for (const auto& r : rects)
            EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << r.toString() << " at " << width << " x " << height;
    }
} // namespace

TEST (EditorLayout, WindowRectanglesAtItsSize)
{
    // Two columns 560 wide with margins of 12 and a gap of 16; panels sit 4 inside the columns
    // with 8 between them, and their heights 194, 194 and 196 fill the column's inner 600; the
    // footer starts 8 below the columns, at 692, and ends 12 above the bottom (692 + 56 = 748).
    const auto l = computeEditorLayout (1160, 760);
    expectAll ({
        { "saveButton", l.saveButton, { 468, 18, 34, 28 } },
        { "presetBox", l.presetBox, { 510, 18, 240, 28 } },
        { "legalHitZone", l.legalHitZone, { 974, 15, 172, 34 } },
        { "column 1", l.moduleColumns[0], { 12, 76, 560, 608 } },
        { "column 2", l.moduleColumns[1], { 588, 76, 560, 608 } },
        { "m1 voice 1", l.panels[0], { 16, 80, 552, 194 } },
        { "m1 voice 2", l.panels[1], { 16, 282, 552, 194 } },
        { "m1 voice 3", l.panels[2], { 16, 484, 552, 196 } },
        { "m2 voice 1", l.panels[3], { 592, 80, 552, 194 } },
        { "m2 voice 2", l.panels[4], { 592, 282, 552, 194 } },
        { "m2 voice 3", l.panels[5], { 592, 484, 552, 196 } },
        { "footer", l.footer, { 12, 692, 1136, 56 } },
        { "masterLabel", l.masterLabel, { 20, 699, 64, 24 } },
        { "masterSlider", l.masterSlider, { 84, 699, 1056, 24 } },
        { "skinToggle", l.skinToggle, { 20, 727, 24, 18 } },
        { "modulationButton", l.modulationButton, { 58, 725, 118, 22 } },
        { "sendToMainButton", l.sendToMainButton, { 186, 725, 164, 22 } },
        { "velocityLabel", l.velocityLabel, { 926, 727, 52, 18 } },
        { "velocityToggle", l.velocityToggle, { 978, 727, 36, 18 } },
        { "velocitySlider", l.velocitySlider, { 1022, 725, 116, 22 } },
        { "aboutOverlay", l.aboutOverlay, { 0, 0, 1160, 760 } },
    });
}

TEST (EditorLayout, SingleModuleWindowRectanglesAtItsSize)
{
    // The single-module window has no columns: its three panels span the width less 12 on each
    // side (796) and are 185 high with 8 between them, and it has no send-to-main button, so that
    // rectangle is empty.
    const auto l = computeSingleModuleEditorLayout (820, 740);
    EXPECT_TRUE (l.moduleColumns.empty());
    ASSERT_EQ (l.panels.size(), 3u);
    expectAll ({
        { "saveButton", l.saveButton, { 277, 18, 34, 28 } },
        { "presetBox", l.presetBox, { 319, 18, 240, 28 } },
        { "legalHitZone", l.legalHitZone, { 634, 15, 172, 34 } },
        { "voice 1", l.panels[0], { 12, 76, 796, 185 } },
        { "voice 2", l.panels[1], { 12, 269, 796, 185 } },
        { "voice 3", l.panels[2], { 12, 462, 796, 185 } },
        { "footer", l.footer, { 12, 655, 796, 56 } },
        { "masterLabel", l.masterLabel, { 20, 659, 64, 24 } },
        { "masterSlider", l.masterSlider, { 84, 659, 716, 24 } },
        { "skinToggle", l.skinToggle, { 20, 686, 24, 18 } },
        { "modulationButton", l.modulationButton, { 58, 683, 118, 24 } },
        { "sendToMainButton", l.sendToMainButton, { 0, 0, 0, 0 } },
        { "velocityLabel", l.velocityLabel, { 586, 683, 52, 24 } },
        { "velocityToggle", l.velocityToggle, { 638, 686, 36, 18 } },
        { "velocitySlider", l.velocitySlider, { 682, 686, 116, 18 } },
        { "aboutOverlay", l.aboutOverlay, { 0, 0, 820, 740 } },
    });
    // The footer ends 17 pixels above the content's bottom edge.
    EXPECT_EQ (l.footer.getBottom(), 711);
    // The footer's bottom, 655 + 56 = 711, stays 17 above the 12-pixel bottom margin's edge, 728.
    EXPECT_EQ (740 - 12 - l.footer.getBottom(), 17);
}

TEST (EditorLayout, HeaderRowKeepsItsWidthLimits)
{
    // The row is 202 to 282 wide and centred in the space right of the logo.
    struct Case { int width; int x; int boxWidth; };
    // The row is a 34-wide save button, an 8 gap and a box of 160 to 240, centred in the space
    // from 262 to width - 204 but never left of 262: at 1160 the space is 694, the row is capped
    // at 282 and starts at 262 + (694 - 282) / 2 = 468; at 740 a space of 274 leaves a 232 box; at
    // 640 and 0 the box keeps its minimum of 160.
    const Case cases[] = {
        { 1160, 468, 240 },
        { 1000, 388, 240 },
        { 740, 262, 232 },
        { 700, 262, 192 },
        { 640, 262, 160 },
        { 0, 262, 160 },
    };
    for (const auto& c : cases)
    {
        const auto row = computeHeaderRow (c.width, 262);
        EXPECT_EQ (row.saveButton, Rect (c.x, 18, 34, 28)) << c.width;
        EXPECT_EQ (row.presetBox, Rect (c.x + 42, 18, c.boxWidth, 28)) << c.width;
        // The legal hit zone is 172 wide and ends 14 from the right edge at every width, so at
        // width 0 it lies left of the window.
        EXPECT_EQ (row.legalHitZone, Rect (c.width - 186, 15, 172, 34)) << c.width;
    }
}

TEST (EditorLayout, TinyWindowsGiveNoNegativeSizes)
{
    // Sizes down to zero, and ones roomy in only one direction, must still give no negative widths
    // or heights in either layout.
    for (const auto& size : { std::pair<int, int> { 0, 0 }, { 10, 10 }, { 100, 60 }, { 300, 120 }, { 1160, 80 }, { 820, 300 } })
    {
        const auto single = computeSingleModuleEditorLayout (size.first, size.second);
        expectNoNegativeSize ({ single.panels[0], single.panels[1], single.panels[2], single.footer, single.masterLabel,
                                single.masterSlider, single.skinToggle, single.modulationButton, single.velocityLabel,
                                single.velocityToggle, single.velocitySlider },
                              size.first, size.second);

        const auto l = computeEditorLayout (size.first, size.second);
        expectNoNegativeSize ({ l.moduleColumns[0], l.moduleColumns[1], l.panels[0], l.panels[1], l.panels[2],
                                l.panels[3], l.panels[4], l.panels[5], l.footer, l.masterLabel, l.masterSlider,
                                l.skinToggle, l.modulationButton, l.sendToMainButton, l.velocityLabel,
                                l.velocityToggle, l.velocitySlider },
                              size.first, size.second);
    }
}

TEST (AboutOverlayLayout, CardAndChildrenInTheSingleModuleWindow)
{
    // The 560 x 430 card is centred, at (820 - 560) / 2 = 130 and (740 - 430) / 2 = 155, and its
    // children move with it.
    const auto l = computeAboutOverlayLayout (820, 740);
    expectAll ({
        { "card", l.card, { 130, 155, 560, 430 } },
        { "close", l.closeButton, { 590, 171, 82, 26 } },
        { "version", l.versionLabel, { 148, 169, 442, 30 } },
        { "text", l.aboutText, { 148, 209, 524, 178 } },
    });
}

TEST (AboutOverlayLayout, CardAndChildren)
{
    // At 1160 x 760 the card starts at 300, 165; the close button ends 18 inside the card's right
    // edge and sits 16 below its top, the version label runs from 18 in up to the close button,
    // and the text starts 10 below the label and is the card's width less 18 on each side.
    const auto l = computeAboutOverlayLayout (1160, 760);
    expectAll ({
        { "card", l.card, { 300, 165, 560, 430 } },
        { "close", l.closeButton, { 760, 181, 82, 26 } },
        { "version", l.versionLabel, { 318, 179, 442, 30 } },
        { "text", l.aboutText, { 318, 219, 524, 178 } },
    });

    const auto small = computeAboutOverlayLayout (820, 740);
    expectAll ({
        { "card", small.card, { 130, 155, 560, 430 } },
        { "close", small.closeButton, { 590, 171, 82, 26 } },
        { "version", small.versionLabel, { 148, 169, 442, 30 } },
        { "text", small.aboutText, { 148, 209, 524, 178 } },
    });

    // Windows smaller than the card; only the children's sizes are checked here.
    for (const auto& size : { std::pair<int, int> { 69, 40 }, { 70, 60 }, { 100, 20 } })
    {
        const auto t = computeAboutOverlayLayout (size.first, size.second);
        expectNoNegativeSize ({ t.closeButton, t.versionLabel, t.aboutText }, size.first, size.second);
    }
}

TEST (DialogLayout, PresetNameAndInfoDialogs)
{
    // Margins of 16, with the editor at y 50; the buttons are 96 x 30 with 8 between them, cancel
    // ends 16 from the right edge (278 + 96 = 374), and both sit 12 below the editor's bottom at
    // 82.
    const auto name = computePresetNameDialogLayout (390, 150);
    expectAll ({
        { "title", name.title, { 16, 14, 358, 28 } },
        { "name", name.nameEditor, { 16, 50, 358, 32 } },
        { "save", name.saveButton, { 174, 94, 96, 30 } },
        { "cancel", name.cancelButton, { 278, 94, 96, 30 } },
    });

    // The close button is 100 x 26 and ends 16 from the right and 14 from the bottom (180 + 26 =
    // 206); the message fills the space from 50 down to 10 above it.
    const auto info = computeInfoDialogLayout (500, 220);
    expectAll ({
        { "title", info.title, { 16, 14, 468, 30 } },
        { "message", info.message, { 16, 50, 468, 120 } },
        { "close", info.closeButton, { 384, 180, 100, 26 } },
    });

    for (const auto& size : { std::pair<int, int> { 0, 0 }, { 40, 30 }, { 150, 60 } })
    {
        const auto n = computePresetNameDialogLayout (size.first, size.second);
        const auto i = computeInfoDialogLayout (size.first, size.second);
        expectNoNegativeSize ({ n.title, n.nameEditor, n.saveButton, n.cancelButton, i.title, i.message, i.closeButton },
                              size.first, size.second);
    }
}

namespace
{
    // Fills the whole image with white at alphaElsewhere, then paints the block opaque red; an
    // empty block leaves only the background.
    juce::Image imageWithOpaqueBlock (int w, int h, Rect block, juce::uint8 alphaElsewhere = 0)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), juce::Colours::white.withAlpha (alphaElsewhere));
        image.clear (block, juce::Colours::red);
        return image;
    }
} // namespace

TEST (ProductLogoCrop, VisiblePixelsGrownAndKeptInsideTheImage)
{
    struct Case
    {
        const char* name;
        juce::Image image;
        Rect expected;
    };
    // The crop is the bounds of the pixels with alpha above 8, grown by 2 on each side and clipped
    // to the image: 30,10,20,5 becomes 28,8,24,9, while the pixel at 99, 39 can only grow up and
    // left, to 97,37,3,3. With no such pixel the whole image is returned; an invalid image gives
    // an empty rectangle.
    const Case cases[] = {
        { "block in the middle", imageWithOpaqueBlock (100, 40, { 30, 10, 20, 5 }), { 28, 8, 24, 9 } },
        { "block at the border", imageWithOpaqueBlock (100, 40, { 0, 0, 10, 40 }), { 0, 0, 12, 40 } },
        { "single pixel", imageWithOpaqueBlock (100, 40, { 99, 39, 1, 1 }), { 97, 37, 3, 3 } },
        { "faint everywhere", imageWithOpaqueBlock (100, 40, {}, 8), { 0, 0, 100, 40 } },
        { "nothing visible", imageWithOpaqueBlock (64, 16, {}), { 0, 0, 64, 16 } },
        { "invalid image", juce::Image(), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (visiblePixelBounds (c.image), c.expected) << c.name;

    // Alpha 9 counts, alpha 8 does not.
    EXPECT_EQ (visiblePixelBounds (imageWithOpaqueBlock (50, 50, {}, 9)), Rect (0, 0, 50, 50));
    // A single pixel at alpha 9 on a background at 8 yields 18,18,5,5, which puts the threshold
    // between those two values.
    auto faintBlock = imageWithOpaqueBlock (50, 50, {}, 8);
    faintBlock.setPixelAt (20, 20, juce::Colours::black.withAlpha ((juce::uint8) 9));
    EXPECT_EQ (visiblePixelBounds (faintBlock), Rect (18, 18, 5, 5));
}

TEST (ProductLogoCrop, SlotKeepsTheAspect)
{
    struct Case
    {
        Rect crop;
        Rect expected;
    };
    // The slot is 210 x 40 at 20, 12, a ratio of 5.25. A narrower crop keeps the full height and
    // is centred across (20 + (210 - 100) / 2 = 75); a wider one keeps the full width and is
    // centred down (420 x 40 gives height 20 at 12 + 10). Halves round down (209 / 2 gives 104, so
    // x is 124), each side keeps at least one pixel, and a zero side gives an empty rectangle.
    const Case cases[] = {
        { { 0, 0, 210, 40 }, { 20, 12, 210, 40 } },   // exactly 5.25: the wide branch
        { { 5, 5, 100, 40 }, { 75, 12, 100, 40 } },   // narrower: full height, centred
        { { 0, 0, 10, 400 }, { 124, 12, 1, 40 } },    // very narrow: at least one pixel
        { { 0, 0, 420, 40 }, { 20, 22, 210, 20 } },   // wider: full width, centred
        { { 0, 0, 10000, 1 }, { 20, 31, 210, 1 } },   // very wide: at least one pixel
        { { 0, 0, 0, 40 }, {} },
        { { 0, 0, 40, 0 }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (productLogoImageBounds (c.crop), c.expected) << c.crop.toString();
}

TEST (ProductLogoCrop, FallbackImageIsLoadedAsItsVisiblePartAndDrawnIntoTheSlot)
{
    // Encodes the test image as a PNG in memory so that loadLogo takes the image path; the SVG
    // asset holds no data.
    juce::MemoryOutputStream png;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (imageWithOpaqueBlock (100, 40, { 30, 10, 20, 5 }), png));
    const LogoAsset noSvg { nullptr, 0, "missing.svg" };
    const LogoAsset image { png.getData(), (int) png.getDataSize(), "logo_png" };

    // Without cropping, the image keeps its full 100 x 40 and no drawable is made.
    const auto whole = loadLogo (noSvg, image, false);
    EXPECT_EQ (whole.drawable, nullptr);
    EXPECT_EQ (whole.image.getBounds(), Rect (0, 0, 100, 40));

    // The visible part, { 28, 8, 24, 9 } of the file: the block starts 2 in.
    const auto cropped = loadLogo (noSvg, image, true);
    ASSERT_EQ (cropped.image.getBounds(), Rect (0, 0, 24, 9));
    // Pixel 2, 2 of the crop is pixel 30, 10 of the file, the block's corner; pixel 1, 1 lies in
    // the transparent margin.
    EXPECT_EQ (cropped.image.getPixelAt (2, 2), juce::Colours::red);
    EXPECT_EQ (cropped.image.getPixelAt (1, 1).getAlpha(), 0);

    // Drawn at full slot height, centred: 24 x 9 becomes 107 x 40 at (71, 12).
    juce::Image window (juce::Image::ARGB, 260, 60, true);
    {
        // Scoped so that the graphics context is gone before the window's pixels are read.
        juce::Graphics g (window);
        drawProductLogo (g, nullptr, cropped.image);
    }
    // 24 * 40 / 9 = 106.7 rounds to 107, and 20 + (210 - 107) / 2 = 71.5 gives 71.
    EXPECT_EQ (productLogoImageBounds (cropped.image.getBounds()), Rect (71, 12, 107, 40));
    // Point 125, 32 falls inside the scaled block, while x 70 and x 180 lie just outside the drawn
    // span from 71 to 178.
    EXPECT_EQ (window.getPixelAt (125, 32), juce::Colours::red);
    EXPECT_EQ (window.getPixelAt (70, 32).getAlpha(), 0);
    EXPECT_EQ (window.getPixelAt (180, 32).getAlpha(), 0);
}
