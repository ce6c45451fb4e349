#pragma once

// The preset menu of the editor header: which items it lists, which one is
// selected, and what a chosen item id stands for.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace brevanto::editor
{

// User preset files are listed from this id on; factory preset i has id i + 1.
constexpr int kFirstUserPresetItemId = 1001;

struct PresetMenuModel
{
    struct Item
    {
        juce::String name;
        int id = 0;
    };

    std::vector<Item> factoryItems;
    std::vector<Item> userItems;
    // A separator between the two groups, present whenever user files are listed.
    bool separator = false;
    // The item to select; 0 selects nothing and shows `text` instead.
    int selectedId = 0;
    juce::String text;
};

// Factory names with an empty name are left out (the others keep id index + 1);
// user files are listed by file name without extension, in the order given.
// Selection: the factory item named exactly like the current preset, else the
// last user item of that name, else the name as plain text, else item 1 when
// the name is empty.
PresetMenuModel buildPresetMenuModel (const juce::StringArray& factoryNames,
                                      const juce::Array<juce::File>& userFiles,
                                      const juce::String& currentPresetName);

// Fills the box with the model, without notifying its listeners.
void fillPresetBox (juce::ComboBox& box, const PresetMenuModel& model);

// The user preset files of a folder, unsorted; none when it is not a folder.
juce::Array<juce::File> findUserPresetFiles (const juce::File& folder, const juce::String& wildcard);

// What a chosen item id asks for.
struct PresetChoice
{
    enum class Kind
    {
        None,
        Factory,
        User
    };

    Kind kind = Kind::None;
    int index = -1; // factory preset index or index into the user file list
};

PresetChoice resolvePresetChoice (int itemId, int numFactoryPresets, int numUserFiles);

} // namespace brevanto::editor
