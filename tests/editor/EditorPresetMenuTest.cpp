// The window's preset menu against the processor's presets: listing,
// choosing, saving through the name dialog, and failures shown in dialogs.

#include "EditorTestWindow.h"

using namespace editortest;

namespace
{
    // The single open dialog's content; fails the test when there is not exactly one.
    juce::Component* onlyDialog()
    {
        const auto windows = openDialogWindows();
        EXPECT_EQ (windows.size(), 1u);
        // Returns null rather than an invalid pointer, so callers can ASSERT_NE and stop before
        // using it.
        return windows.size() == 1 ? windows.front()->getContentComponent() : nullptr;
    }
} // namespace

TEST_F (WindowFixture, MenuListsFactoryPresetsThenTheUserFiles)
{
    open();
    const auto factory = processor.getFactoryPresetNames();
    ASSERT_EQ (factory.size(), 13);
    EXPECT_EQ (itemTexts (presetBox()), factory);
    // Factory items get ids 1 to 13 in list order, so index 12 has id 13.
    EXPECT_EQ (presetBox().getItemId (12), 13);
    EXPECT_EQ (presetBox().getText(), "Classic Advanced View");
    // Closes the window so that the next open lists the newly saved files.
    editor.reset();

    juce::String saved, error;
    ASSERT_TRUE (processor.saveUserPreset ("Alpha", saved, error)) << error;
    ASSERT_TRUE (processor.saveUserPreset ("Beta", saved, error)) << error;
    open();
    // User files follow the factory names, with ids from 1001; their order among themselves is not
    // checked, hence the sort, but the box shows Beta, the preset saved last.
    auto texts = itemTexts (presetBox());
    ASSERT_EQ (texts.size(), 15);
    EXPECT_EQ (juce::StringArray (texts.begin(), 13), factory);
    juce::StringArray user (texts.begin() + 13, 2);
    user.sort (false);
    EXPECT_EQ (user, juce::StringArray ({ "Alpha", "Beta" }));
    EXPECT_EQ (presetBox().getItemId (13), 1001);
    EXPECT_EQ (presetBox().getItemId (14), 1002);
    EXPECT_EQ (presetBox().getText(), "Beta");
}

TEST_F (WindowFixture, ChoosingAFactoryOrUserPresetAppliesIt)
{
    // The preset is saved at 0.8 and the live value then set to 0.1, so reading 0.8 after choosing
    // Bright shows the value came from the file.
    setRaw ("m1_voice1_tone", 0.8f);
    juce::String saved, error;
    ASSERT_TRUE (processor.saveUserPreset ("Bright", saved, error)) << error;
    setRaw ("m1_voice1_tone", 0.1f);

    open();
    const auto factory = processor.getFactoryPresetNames();
    // Id 5 is the fifth factory item, index 4 of the names.
    presetBox().setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentPresetName(), factory[4]);
    EXPECT_EQ (editor->getCurrentPresetName(), factory[4]);

    presetBox().setSelectedId (1001, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentPresetName(), "Bright");
    EXPECT_EQ (editor->getCurrentPresetName(), "Bright");
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("m1_voice1_tone")->load(), 0.8f, 1.0e-4f);
    // A successful load opens no dialog.
    EXPECT_TRUE (openDialogWindows().empty());
}

TEST_F (WindowFixture, APresetThatFailsToLoadShowsTheProcessorsMessage)
{
    const auto folder = processor.getUserPresetDirectory();
    ASSERT_TRUE (folder.createDirectory());
    struct Case
    {
        const char* file;
        const char* content;
        const char* message;
    };
    // One file is not XML at all and the other is XML the processor rejects; each gives its own
    // message.
    const Case cases[] = {
        { "Broken.brevantox2preset", "this is not xml", "Could not read preset file." },
        { "Foreign.brevantox2preset", "<brevantox2preset version=\"1\"/>", "Invalid Brevanto preset." },
    };
    for (const auto& c : cases)
        ASSERT_TRUE (folder.getChildFile (c.file).replaceWithText (c.content));

    setRaw ("m1_voice1_tone", 0.3f);
    open();
    const auto before = editor->getCurrentPresetName();
    for (int i = 0; i < presetBox().getNumItems(); ++i)
    {
        const auto id = presetBox().getItemId (i);
        // Factory ids lie below 1001, so only the two broken user files are chosen.
        if (id < 1001)
            continue;
        const auto name = presetBox().getItemText (i);
        const auto* c = name == "Broken" ? &cases[0] : &cases[1];

        presetBox().setSelectedId (id, juce::sendNotificationSync);
        auto* dialog = onlyDialog();
        ASSERT_NE (dialog, nullptr) << name;
        const auto texts = labelTexts (*dialog);
        EXPECT_TRUE (texts.contains ("Preset Load Failed")) << texts.joinIntoString ("|");
        EXPECT_TRUE (texts.contains (c->message)) << texts.joinIntoString ("|");
        // A failed load leaves both the shown preset name and the parameter's 0.3 as they were.
        EXPECT_EQ (editor->getCurrentPresetName(), before);
        EXPECT_NEAR (processor.apvts.getRawParameterValue ("m1_voice1_tone")->load(), 0.3f, 1.0e-4f);

        click (*buttonWithText (*dialog, "Close"));
        // Pumps messages so the closed dialog is gone before the next round expects exactly one.
        pumpMessages (20);
        EXPECT_TRUE (openDialogWindows().empty());
    }
}

TEST_F (WindowFixture, SavingThroughTheNameDialog)
{
    open();
    auto* save = childNamed<juce::Button> (*editor, "Save User Preset");
    ASSERT_NE (save, nullptr);

    struct Case
    {
        const char* typed;
        juce::KeyPress key;
        const char* expectedName; // null: nothing saved
    };
    // Leading and trailing spaces are dropped and '!' becomes '_'; the same name a second time
    // gets " 2" added instead of replacing the file; Escape closes the dialog without saving.
    const Case cases[] = {
        { "  My Kit!  ", juce::KeyPress (juce::KeyPress::returnKey), "My Kit_" },
        { "My Kit!", juce::KeyPress (juce::KeyPress::returnKey), "My Kit_ 2" },
        { "Never", juce::KeyPress (juce::KeyPress::escapeKey), nullptr },
    };
    for (const auto& c : cases)
    {
        click (*save);
        auto* dialog = onlyDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (labelTexts (*dialog).contains ("Save User Preset"));
        auto editors = childrenOfType<juce::TextEditor> (*dialog);
        ASSERT_EQ (editors.size(), 1u);
        // The field opens with a suggested name rather than empty.
        EXPECT_TRUE (editors[0]->getText().startsWith ("User Preset 20")) << editors[0]->getText();

        editors[0]->setText (c.typed, false);
        editors[0]->keyPressed (c.key);
        // Return and Escape act through queued messages, so those are pumped before checking that
        // the dialog has gone.
        pumpMessages (30);
        EXPECT_TRUE (openDialogWindows().empty()) << c.typed;

        if (c.expectedName == nullptr)
        {
            EXPECT_FALSE (processor.getUserPresetDirectory().getChildFile ("Never.brevantox2preset").exists());
            continue;
        }
        EXPECT_TRUE (processor.getUserPresetDirectory().getChildFile (juce::String (c.expectedName) + ".brevantox2preset").existsAsFile());
        EXPECT_EQ (editor->getCurrentPresetName(), c.expectedName);
        EXPECT_EQ (presetBox().getText(), c.expectedName);
        // A saved preset takes a user id of 1001 or above and becomes the selected item.
        EXPECT_GE (presetBox().getSelectedId(), 1001);
    }
}

TEST_F (WindowFixture, AFailedSaveShowsTheErrorAndLosesNoFile)
{
    const auto folder = processor.getUserPresetDirectory();
    ASSERT_TRUE (folder.createDirectory());
    const auto kept = folder.getChildFile ("Kept.brevantox2preset");
    juce::String saved, error;
    ASSERT_TRUE (processor.saveUserPreset ("Kept", saved, error));
    const auto keptText = kept.loadFileAsString();

    open();
    const auto itemsBefore = presetBox().getNumItems();

    // A name longer than any file system allows cannot be written.
    click (*childNamed<juce::Button> (*editor, "Save User Preset"));
    auto* dialog = onlyDialog();
    ASSERT_NE (dialog, nullptr);
    auto* field = childrenOfType<juce::TextEditor> (*dialog).front();
    // 400 characters exceed the name length file systems allow, so writing the file fails.
    field->setText (juce::String::repeatedString ("x", 400), false);
    click (*buttonWithText (*dialog, "Save"));
    pumpMessages (30);

    auto* info = onlyDialog();
    ASSERT_NE (info, nullptr);
    const auto texts = labelTexts (*info);
    EXPECT_TRUE (texts.contains ("Preset Save Failed")) << texts.joinIntoString ("|");
    EXPECT_TRUE (texts.contains ("Could not write preset file.")) << texts.joinIntoString ("|");
    // The failed save leaves the existing file untouched, adds no second file and adds no menu
    // item.
    EXPECT_EQ (kept.loadFileAsString(), keptText);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (presetBox().getNumItems(), itemsBefore);
    // Closes the info dialog so that the next onlyDialog sees only the new one.
    closeAllDialogs();

    // No preset folder can be made where a file stands in its way.
    folder.deleteRecursively();
    // A plain file at the folder's path makes creating the folder fail; the file is checked to be
    // intact afterwards and is then removed so it does not outlive the test.
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    click (*childNamed<juce::Button> (*editor, "Save User Preset"));
    click (*buttonWithText (*onlyDialog(), "Save"));
    pumpMessages (30);
    info = onlyDialog();
    ASSERT_NE (info, nullptr);
    EXPECT_TRUE (labelTexts (*info).contains ("Could not create preset folder.")) << labelTexts (*info).joinIntoString ("|");
    EXPECT_EQ (folder.loadFileAsString(), "in the way");
    folder.deleteFile();
}
