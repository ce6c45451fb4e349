// Opening and closing the window many times in one processor's life, with
// dialogs still open when it closes. Also built with the sanitizers.

#include "EditorTestWindow.h"

using namespace editortest;

namespace
{
    // Opens the name dialog and, through a preset that fails to load, the
    // information dialog.
    void openBothDialogs (BrevantoAudioProcessorEditor& editor, juce::ComboBox& presetBox)
    {
        click (*childNamed<juce::Button> (editor, "Save User Preset"));
        for (int i = 0; i < presetBox.getNumItems(); ++i)
            if (presetBox.getItemText (i) == "Broken")
                presetBox.setSelectedId (presetBox.getItemId (i), juce::sendNotificationSync);
    }
} // namespace

TEST_F (WindowFixture, OpensAndClosesFiftyTimesWithAndWithoutDialogs)
{
    const auto folder = processor.getUserPresetDirectory();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Broken.brevantox2preset").replaceWithText ("not a preset"));

    for (int i = 0; i < 50; ++i)
    {
        open();
        const bool withDialogs = i % 2 == 1;
        if (withDialogs)
        {
            openBothDialogs (*editor, presetBox());
            EXPECT_EQ (openDialogWindows().size(), 2u) << i;
        }
        if (i % 5 == 0)
        {
            editor->timerCallback();
            click (footerButton ("skinToggle"));
        }

        editor.reset();
        // The window took its dialogs with it.
        EXPECT_TRUE (openDialogWindows().empty()) << i;
        pumpMessages (i % 10 == 0 ? 30 : 1);
    }
}

TEST_F (WindowFixture, ADialogAnsweredAfterTheWindowClosedChangesNothing)
{
    open();
    click (*childNamed<juce::Button> (*editor, "Save User Preset"));
    ASSERT_EQ (openDialogWindows().size(), 1u);
    auto* field = childrenOfType<juce::TextEditor> (*openDialogWindows().front()).front();
    field->setText ("Too Late", false);
    // Return queues a click on Save; the window closes before it is delivered.
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    editor.reset();
    pumpMessages (50);

    EXPECT_TRUE (openDialogWindows().empty());
    EXPECT_FALSE (processor.getUserPresetDirectory().getChildFile ("Too Late.brevantox2preset").exists());
}
