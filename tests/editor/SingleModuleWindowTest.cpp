// The single-module window in-process: its size and one column of three
// panels without a send-to-main switch, the algorithm box and control models
// in that edition's algorithm order, its About text, its background and its
// preset menu. (Its own logos are checked through the built plug-in; this
// program embeds the two-module resources.)

#include "EditorTestWindow.h"
#include "EditorTestSupport.h"

using namespace editortest;

TEST_F (SingleModuleWindowFixture, OneColumnOfThreePanelsAndNoSendSwitch)
{
    open();
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 740);
    EXPECT_FALSE (editor->isResizable());

    const auto all = panels();
    ASSERT_EQ (all.size(), 3u);
    const juce::Rectangle<int> expected[] = { { 12, 76, 796, 185 }, { 12, 269, 796, 185 }, { 12, 462, 796, 185 } };
    const char* titles[] = { "Voice 1 - Bass (C1 / MIDI 36)", "Voice 2 - Snare/Hat (D1 / MIDI 38)",
                             "Voice 3 - Snare/Hat (F#1 / MIDI 42)" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (all[i]->getBounds(), expected[i]) << i;
        EXPECT_EQ (all[i]->titleLabel.getText(), titles[i]);
        // The panel's own 8-pixel layout.
        EXPECT_EQ (all[i]->getModeLabelX(), 538);
        EXPECT_EQ (all[i]->algorithmBox.getBounds(), juce::Rectangle<int> (604, 14, 168, 26));
    }

    // The edition has no send-to-main switch, so the window makes no button for one.
    EXPECT_EQ (childNamed<juce::TextButton> (*editor, "sendVoicesToMain"), nullptr);
    EXPECT_EQ (buttonWithText (*editor, "SEND TO MAIN"), nullptr);
    EXPECT_EQ (footerButton ("footerModulation").getBounds(), juce::Rectangle<int> (58, 683, 118, 24));
    EXPECT_EQ (footerButton ("velocityToggle").getBounds(), juce::Rectangle<int> (638, 686, 36, 18));
    EXPECT_EQ (footerButton ("skinToggle").getBounds(), juce::Rectangle<int> (20, 686, 24, 18));
    EXPECT_EQ (presetBox().getBounds(), juce::Rectangle<int> (319, 18, 240, 28));
    auto* velocity = childNamed<juce::Slider> (*editor, "velocitySensitivity");
    ASSERT_NE (velocity, nullptr);
    EXPECT_EQ (velocity->getBounds(), juce::Rectangle<int> (682, 686, 116, 18));
}

TEST_F (SingleModuleWindowFixture, AlgorithmBoxInTheEditionsOrder)
{
    open();
    auto& box = panels()[0]->algorithmBox;
    EXPECT_EQ (itemTexts (box), juce::StringArray ({ "Classic 808", "Classic Expert", "Digital", "Digital Expert", "Analog",
                                                     "Analog Expert", "Digital+", "Digital+ Expert", "Toms", "Clap",
                                                     "Wood Conga/Tom", "Wood Rimshot", "Wood Clave", "Ride", "Cymbal",
                                                     "Cowbell" }));

    struct Case { const char* name; float stored; };
    for (const auto& c : { Case { "Cymbal", 15.0f }, Case { "Cowbell", 14.0f }, Case { "Clap", 9.0f },
                           Case { "Wood Conga/Tom", 10.0f } })
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == c.name)
                box.setSelectedId (box.getItemId (i), juce::sendNotificationSync);
        EXPECT_EQ (getRaw (processor, "brevanto_voice1_algorithm"), c.stored) << c.name;
    }

    // A stored value selects the item of that algorithm.
    setRaw ("brevanto_voice1_algorithm", 12.0f);
    EXPECT_EQ (box.getText(), "Wood Clave");
}

// The knobs follow the algorithm by its name: "Clap" is 9 in this edition
// and shows the clap's knobs, the wood algorithms at 10 to 12 theirs.
TEST_F (SingleModuleWindowFixture, ControlModelsInTheEditionsOrder)
{
    struct Case
    {
        int voice;
        float algorithm;
        juce::StringArray captions;
    };
    const Case cases[] = {
        { 0, 9.0f, { "Tune", "Crowd", "Tone", "Decay", "Drive", "Room" } },
        { 1, 9.0f, { "Tune", "Crowd", "Tone", "Decay", "Drive", "Room" } },
        { 0, 10.0f, { "Tune", "Bend", "Tone", "Decay", "Drive" } },
        { 1, 11.0f, { "Tune", "Body", "Snap", "Decay", "Bite" } },
        { 2, 12.0f, { "Tune", "Wood", "Hit", "Decay", "Drive" } },
        { 2, 8.0f, { "Tune", "Bend", "Tone", "Decay" } },
        { 0, 15.0f, { "Tune", "Shape", "Tone", "Decay", "Metal", "Air" } },
        { 1, 14.0f, { "Tune", "Shape", "Tone", "Decay", "Drive", "Shell" } },
    };
    const char* ids[] = { "brevanto_voice1_algorithm", "brevanto_voice2_algorithm", "brevanto_voice3_algorithm" };

    open();
    const auto all = panels();
    ASSERT_EQ (all.size(), 3u);
    for (const auto& c : cases)
    {
        setRaw (ids[c.voice], c.algorithm);
        editor->applyAlgorithmsToPanels();
        EXPECT_EQ (visibleCaptions (*all[(size_t) c.voice]), c.captions) << "voice " << c.voice + 1 << " algorithm " << c.algorithm;
    }
}

TEST_F (SingleModuleWindowFixture, AboutTextNamesTheProduct)
{
    open();
    auto* overlay = directChild<BrevantoAboutOverlay> (*editor);
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->versionLabel.getText(), "Brevanto v1.1.2");
    juce::StringArray lines;
    lines.addLines (overlay->aboutText.getText());
    ASSERT_GE (lines.size(), 6);
    EXPECT_EQ (lines[0], "Brevanto");
    EXPECT_EQ (lines[1], "Version 1.1.2");
    EXPECT_EQ (lines[2], "");
    EXPECT_EQ (lines[3], "Format");
    EXPECT_EQ (lines[4], "VST3 / AU");

    click (*childNamed<juce::Button> (*editor, "Legal Infos"));
    EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (0, 0, 820, 740));
    EXPECT_EQ (overlay->closeButton.getBounds(), juce::Rectangle<int> (590, 171, 82, 26));
}

// The dark background's glow lies behind the product logo: left of the centre
// it brightens what the background gradient alone (symmetric about the
// centre) paints on the right; the light skin has no glow. Nothing but the
// background lies below the footer.
TEST_F (SingleModuleWindowFixture, DarkSkinGlowsBehindTheLogoAndNothingIsBelowTheFooter)
{
    open();
    const juce::Point<int> inGlow (60, 52), mirrored (820 - 1 - 60, 52);
    for (auto skin : { BrevantoSkin::Dark, BrevantoSkin::Light })
    {
        if (editor->getSkin() != skin)
            click (footerButton ("skinToggle"));
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        keepImage (image, skin == BrevantoSkin::Dark ? "single-window-dark" : "single-window-light");
        const bool dark = skin == BrevantoSkin::Dark;
        EXPECT_EQ (coloursClose (image.getPixelAt (inGlow.x, inGlow.y), image.getPixelAt (mirrored.x, mirrored.y), 1), ! dark)
            << "dark " << dark;

        // Between the footer's bottom (711) and the content's (728), at both sides.
        EXPECT_TRUE (coloursClose (image.getPixelAt (100, 720), image.getPixelAt (719, 720), 1)) << "dark " << dark;
        // Between two panels the window's background shows (no bays).
        EXPECT_TRUE (coloursClose (image.getPixelAt (100, 265), image.getPixelAt (719, 265), 1)) << "dark " << dark;
    }
}

// Each panel's title and page label stand out from its header band by at
// least the 4.5 to 1 of readable text in both skins, as the window shows
// them after a change of skin.
TEST_F (SingleModuleWindowFixture, PanelHeaderTextReadableInBothSkins)
{
    open();
    for (auto skin : { BrevantoSkin::Dark, BrevantoSkin::Light })
    {
        if (editor->getSkin() != skin)
            click (footerButton ("skinToggle"));
        ASSERT_EQ (editor->getSkin(), skin);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        for (auto* panel : panels())
        {
            const auto contrast = headerTextContrast (image, *panel, { 2, 2, 792, 38 }, editor->getLocalPoint (panel, juce::Point<int>()));
            EXPECT_GE (contrast.title, 4.5) << panel->titleLabel.getText() << ", light " << (skin == BrevantoSkin::Light);
            EXPECT_GE (contrast.pageLabel, 4.5) << panel->titleLabel.getText() << ", light " << (skin == BrevantoSkin::Light);
        }
    }
}

TEST_F (SingleModuleWindowFixture, PresetMenuOfThisEditionAndForeignFilesRefused)
{
    const auto folder = processor.getUserPresetDirectory();
    ASSERT_TRUE (folder.createDirectory());
    // A file of the two-module edition is not listed; one with this
    // edition's extension but the other root is listed and refused.
    ASSERT_TRUE (folder.getChildFile ("Other.brevantox2preset").replaceWithText ("<BrevantoX2Preset version=\"1\"/>"));
    ASSERT_TRUE (folder.getChildFile ("Foreign.brevantopreset").replaceWithText (
        "<BrevantoX2Preset version=\"1\" name=\"Foreign\" brevanto_voice1_tone=\"0.9\"/>"));

    setRaw ("brevanto_voice1_tone", 0.3f);
    open();
    const auto texts = itemTexts (presetBox());
    const auto factory = processor.getFactoryPresetNames();
    ASSERT_EQ (factory.size(), 23);
    ASSERT_EQ (texts.size(), 24);
    EXPECT_EQ (juce::StringArray (texts.begin(), 23), factory);
    EXPECT_EQ (texts[23], "Foreign");
    EXPECT_EQ (presetBox().getItemId (22), 23);
    EXPECT_EQ (presetBox().getItemId (23), 1001);

    const auto before = editor->getCurrentPresetName();
    presetBox().setSelectedId (1001, juce::sendNotificationSync);
    const auto windows = openDialogWindows();
    ASSERT_EQ (windows.size(), 1u);
    const auto labels = labelTexts (*windows.front()->getContentComponent());
    EXPECT_TRUE (labels.contains ("Preset Load Failed")) << labels.joinIntoString ("|");
    EXPECT_TRUE (labels.contains ("Invalid Brevanto preset.")) << labels.joinIntoString ("|");
    EXPECT_EQ (editor->getCurrentPresetName(), before);
    EXPECT_EQ (processor.getCurrentPresetName(), before);
    EXPECT_NEAR (getRaw (processor, "brevanto_voice1_tone"), 0.3f, 1.0e-4f);
    closeAllDialogs();

    // A factory preset past the two-module list applies.
    presetBox().setSelectedId (21, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentPresetName(), "Deep");
    EXPECT_EQ (editor->getCurrentPresetName(), "Deep");
    EXPECT_EQ (getRaw (processor, "brevanto_voice2_algorithm"), 9.0f);
    EXPECT_EQ (visibleCaptions (*panels()[1]), juce::StringArray ({ "Tune", "Crowd", "Tone", "Decay", "Drive", "Room" }));
}

// A file of this edition chosen in the menu applies, shows its name and
// turns the panels to its algorithms.
TEST_F (SingleModuleWindowFixture, OwnPresetFileLoadsFromTheMenu)
{
    setRaw ("brevanto_voice2_algorithm", 9.0f);
    setRaw ("brevanto_voice3_tone", 0.25f);
    setRaw ("voice2_env_decay", 700.0f);
    juce::String saved, error;
    ASSERT_TRUE (processor.saveUserPreset ("Hand Clap", saved, error)) << error;
    processor.applyFactoryPreset (0);
    ASSERT_EQ (getRaw (processor, "brevanto_voice2_algorithm"), 1.0f);

    open();
    ASSERT_EQ (presetBox().getItemId (23), 1001);
    presetBox().setSelectedId (1001, juce::sendNotificationSync);
    EXPECT_TRUE (openDialogWindows().empty());
    EXPECT_EQ (processor.getCurrentPresetName(), "Hand Clap");
    EXPECT_EQ (editor->getCurrentPresetName(), "Hand Clap");
    EXPECT_EQ (getRaw (processor, "brevanto_voice2_algorithm"), 9.0f);
    EXPECT_NEAR (getRaw (processor, "brevanto_voice3_tone"), 0.25f, 1.0e-4f);
    EXPECT_NEAR (getRaw (processor, "voice2_env_decay"), 700.0f, 0.05f);
    EXPECT_EQ (visibleCaptions (*panels()[1]), juce::StringArray ({ "Tune", "Crowd", "Tone", "Decay", "Drive", "Room" }));
}

TEST_F (SingleModuleWindowFixture, ScreenshotIsTwiceTheWindowSize)
{
    open();
    const auto file = juce::File::createTempFile ("single-window.png");
    ASSERT_TRUE (editor->writeEditorScreenshot (file));
    const auto image = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (image.getWidth(), 1640);
    EXPECT_EQ (image.getHeight(), 1480);
    file.deleteFile();
}
