#pragma once

// An editor opened on a processor, as a host opens it, with lookups of its
// children for the window tests.

#include "BrevantoAudioProcessor.h"
#include "BrevantoAudioProcessorEditor.h"
#include "BrevantoSingleModuleEdition.h"
#include "BrevantoX2Edition.h"
#include "BrevantoXErrors.h"
#include "MessagePump.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace editortest
{

template <typename T>
void collectChildren (juce::Component& parent, std::vector<T*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (child))
            found.push_back (t);
        collectChildren (*child, found);
    }
}

template <typename T>
std::vector<T*> childrenOfType (juce::Component& parent)
{
    std::vector<T*> found;
    collectChildren (parent, found);
    return found;
}

template <typename T>
T* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* c : childrenOfType<T> (parent))
        if (c->getName() == name)
            return c;
    return nullptr;
}

template <typename T>
T* directChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* t = dynamic_cast<T*> (child))
            return t;
    return nullptr;
}

inline juce::Button* buttonWithText (juce::Component& parent, const juce::String& text)
{
    for (auto* b : childrenOfType<juce::Button> (parent))
        if (b->getButtonText() == text)
            return b;
    return nullptr;
}

// The texts of a combo box's items, in order.
inline juce::StringArray itemTexts (juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));
    return texts;
}

// Clicks as a user does: the click is delivered by the message loop.
inline void click (juce::Button& button)
{
    button.triggerClick();
    pumpMessages (10);
}

// The dialog windows on the desktop.
inline std::vector<juce::DialogWindow*> openDialogWindows()
{
    std::vector<juce::DialogWindow*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            windows.push_back (w);
    return windows;
}

// The texts of every label of a dialog, in child order.
inline juce::StringArray labelTexts (juce::Component& c)
{
    juce::StringArray texts;
    for (auto* l : childrenOfType<juce::Label> (c))
        texts.add (l->getText());
    return texts;
}

inline void closeAllDialogs()
{
    for (auto* w : openDialogWindows())
        delete w;
    pumpMessages (10);
}

inline juce::File userPresetFolder (BrevantoAudioProcessor& processor)
{
    return processor.getUserPresetDirectory();
}

// A processor of an edition with the editor of a window description.
template <const brevanto::EditionDescription& (*edition)(), const brevanto::editor::WindowDescription& (*window)()>
struct WindowFixtureOf : ::testing::Test
{
    void SetUp() override
    {
        // Dialogs are top-level windows; without a window manager some of
        // their properties are refused, which must not end the test.
        brevanto::host::keepXErrorsNonFatal();
        unsetenv ("BREVANTO_CAPTURE_SCREENSHOTS");
        processor.getUserPresetDirectory().deleteRecursively();
    }

    void TearDown() override
    {
        editor.reset();
        closeAllDialogs();
        processor.getUserPresetDirectory().deleteRecursively();
    }

    void open()
    {
        editor.reset (dynamic_cast<BrevantoAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        // Shown as a host shows it (it is never put on the desktop here).
        editor->setVisible (true);
        // Ticks are driven by the tests.
        editor->stopTimer();
    }

    juce::ComboBox& presetBox() { return *directChild<juce::ComboBox> (*editor); }
    juce::TextButton& footerButton (const char* name) { return *childNamed<juce::TextButton> (*editor, name); }
    std::vector<BrevantoDrumPanel*> panels() { return childrenOfType<BrevantoDrumPanel> (*editor); }

    void setRaw (const char* id, float value) { editortest::setRaw (processor, id, value); }

    BrevantoAudioProcessor processor { edition(), &createBrevantoEditor<window> };
    std::unique_ptr<BrevantoAudioProcessorEditor> editor;
};

using WindowFixture = WindowFixtureOf<brevanto::brevantoX2Edition, brevanto::editor::twoModuleWindow>;
using SingleModuleWindowFixture = WindowFixtureOf<brevanto::brevantoSingleModuleEdition, brevanto::editor::singleModuleWindow>;

} // namespace editortest
