#pragma once

// The editor's small dialogs: the preset-name dialog and the information
// dialog. Both run in dialog windows launched asynchronously, so the launching
// handler returns before the user answers; the window deletes its content
// when it closes.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace BrevantoModalDialog
{

// An information dialog (500 x 220) centred on the parent, in the parent's look
// and feel. Returns its window, which closes itself later.
juce::DialogWindow* showInfoDialog (juce::Component& parent, const juce::String& title, const juce::String& message);

// The "Save User Preset" dialog (390 x 150) centred on the parent, with the name
// field holding initialName. Save passes the field's text, as typed, to onSave
// and closes; Cancel closes. Return and Escape in the field act as Save and Cancel.
juce::DialogWindow* showPresetNameDialog (juce::Component& parent,
                                          const juce::String& initialName,
                                          std::function<void (const juce::String&)> onSave);

} // namespace BrevantoModalDialog
