/*
 * Turns the factory preset names, the user preset files and the current preset name into a menu
 * model, fills a ComboBox from it, and maps a chosen id back to a preset. Factory ids run from 1
 * by name index, and user ids from kFirstUserPresetItemId by file index. resolvePresetChoice must
 * therefore get the same factory and file counts the model was built from.
 */
#include "BrevantoPresetMenu.h"

namespace brevanto::editor
{

PresetMenuModel buildPresetMenuModel (const juce::StringArray& factoryNames,
                                      const juce::Array<juce::File>& userFiles,
                                      const juce::String& currentPresetName)
{
    PresetMenuModel model;

    // Ids follow the index, not the item's place in the list. Names {"A", "", "C"} give ids 1 and
    // 3.
    for (int i = 0; i < factoryNames.size(); ++i)
        if (factoryNames[i].isNotEmpty())
            model.factoryItems.push_back ({ factoryNames[i], i + 1 });

    model.separator = ! userFiles.isEmpty();
    for (int j = 0; j < userFiles.size(); ++j)
    {
        const auto name = userFiles.getReference (j).getFileNameWithoutExtension();
        if (name.isNotEmpty())
            model.userItems.push_back ({ name, kFirstUserPresetItemId + j });
    }

    // Factory names win over user files of the same name, since this search returns first.
    for (const auto& item : model.factoryItems)
    {
        if (item.name == currentPresetName)
        {
            model.selectedId = item.id;
            return model;
        }
    }

    // Searched from the back, so when user names repeat the later file is selected.
    for (auto it = model.userItems.rbegin(); it != model.userItems.rend(); ++it)
    {
        if (it->name == currentPresetName)
        {
            model.selectedId = it->id;
            return model;
        }
    }

    if (currentPresetName.isNotEmpty())
        model.text = currentPresetName;
    else
        model.selectedId = 1;
    return model;
}

void fillPresetBox (juce::ComboBox& box, const PresetMenuModel& model)
{
    // Clearing first removes the old items. Without dontSendNotification here and below, listeners
    // would see each intermediate change as a user choice.
    box.clear (juce::dontSendNotification);
    for (const auto& item : model.factoryItems)
        box.addItem (item.name, item.id);
    if (model.separator)
        box.addSeparator();
    for (const auto& item : model.userItems)
        box.addItem (item.name, item.id);

    if (model.selectedId != 0)
        box.setSelectedId (model.selectedId, juce::dontSendNotification);
    else
        box.setText (model.text, juce::dontSendNotification);
}

juce::Array<juce::File> findUserPresetFiles (const juce::File& folder, const juce::String& wildcard)
{
    if (! folder.isDirectory())
        return {};
    return folder.findChildFiles (juce::File::findFiles, false, wildcard);
}

PresetChoice resolvePresetChoice (int itemId, int numFactoryPresets, int numUserFiles)
{
    // Example with 10 factory presets and 3 files: id 10 is factory index 9, and id 1002 is user
    // index 1. Ids 11 to 1000 and 1004 upward give None.
    if (itemId <= 0)
        return {};
    if (itemId <= numFactoryPresets)
        return { PresetChoice::Kind::Factory, itemId - 1 };

    const int userIndex = itemId - kFirstUserPresetItemId;
    if (userIndex >= 0 && userIndex < numUserFiles)
        return { PresetChoice::Kind::User, userIndex };
    return {};
}

} // namespace brevanto::editor
