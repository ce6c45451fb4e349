// The preset menu: items, selection, and what a chosen id stands for.

#include "BrevantoPresetMenu.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

using namespace brevanto::editor;

namespace
{
    // Factory names shared by several tests; the expectations give them ids 1 to 3 by position.
    const juce::StringArray kFactory { "Classic Advanced View", "Toms", "Digital Kit" };

    // Builds File objects from the paths without touching the disk, so the model sees only the
    // names and the files need not exist.
    juce::Array<juce::File> files (std::initializer_list<const char*> paths)
    {
        juce::Array<juce::File> result;
        for (const auto* p : paths)
            result.add (juce::File (p));
        return result;
    }

    // Flattens items to name and id pairs, so a whole group is compared in one EXPECT_EQ and
    // printed in full on failure.
    std::vector<std::pair<juce::String, int>> itemsOf (const std::vector<PresetMenuModel::Item>& items)
    {
        std::vector<std::pair<juce::String, int>> result;
        for (const auto& i : items)
            result.emplace_back (i.name, i.id);
        return result;
    }

    using Items = std::vector<std::pair<juce::String, int>>;
} // namespace

TEST (PresetMenuModel, ItemsOfBothGroups)
{
    // The user files are passed as B then A; the current name is a factory one.
    const auto model = buildPresetMenuModel (kFactory, files ({ "/p/B.brevantox2preset", "/p/A.brevantox2preset" }), "Toms");
    // Factory ids are each name's position plus one; user ids start at 1001.
    EXPECT_EQ (itemsOf (model.factoryItems), (Items { { "Classic Advanced View", 1 }, { "Toms", 2 }, { "Digital Kit", 3 } }));
    // Listed in the order found, not sorted.
    EXPECT_EQ (itemsOf (model.userItems), (Items { { "B", 1001 }, { "A", 1002 } }));
    // The separator is expected only when there are user items; the next test shows the case
    // without them.
    EXPECT_TRUE (model.separator);
}

TEST (PresetMenuModel, WithoutUserFilesThereIsNoSeparator)
{
    const auto model = buildPresetMenuModel (kFactory, {}, "Toms");
    EXPECT_EQ (model.factoryItems.size(), 3u);
    EXPECT_TRUE (model.userItems.empty());
    EXPECT_FALSE (model.separator);
}

TEST (PresetMenuModel, EmptyFactoryNamesAreLeftOutAndKeepTheOtherIds)
{
    // The empty second name is dropped, but "Three" still gets id 3: a factory id stays the name's
    // index plus one even where the list has gaps.
    const auto model = buildPresetMenuModel ({ "One", "", "Three" }, {}, "");
    EXPECT_EQ (itemsOf (model.factoryItems), (Items { { "One", 1 }, { "Three", 3 } }));
}

TEST (PresetMenuModel, Selection)
{
    struct Case
    {
        const char* what;
        juce::StringArray factory;
        juce::Array<juce::File> userFiles;
        juce::String current;
        int selectedId;
        juce::String text;
    };
    // Each case gives factory names, user files and the current name, then the expected selected
    // id and text. Text is empty when an item is selected and holds the name when the id is 0. For
    // three user files the last "Mine" is the third, so its id is 1001 + 2 = 1003. The lowercase
    // "toms" matches nothing, so the id is 0. An empty name selects id 1.
    const Case cases[] = {
        { "factory name", kFactory, {}, "Digital Kit", 3, {} },
        { "user file name", kFactory, files ({ "/p/Mine.brevantox2preset" }), "Mine", 1001, {} },
        { "factory wins over a user file of the same name", kFactory,
          files ({ "/p/Toms.brevantox2preset" }), "Toms", 2, {} },
        { "last of several user files", kFactory,
          files ({ "/a/Mine.brevantox2preset", "/p/Other.brevantox2preset", "/b/Mine.brevantox2preset" }), "Mine", 1003, {} },
        { "case matters", kFactory, {}, "toms", 0, "toms" },
        { "unknown name shown as text", kFactory, files ({ "/p/Mine.brevantox2preset" }), "Gone", 0, "Gone" },
        { "empty name selects item 1", kFactory, {}, "", 1, {} },
    };
    for (const auto& c : cases)
    {
        const auto model = buildPresetMenuModel (c.factory, c.userFiles, c.current);
        EXPECT_EQ (model.selectedId, c.selectedId) << c.what;
        EXPECT_EQ (model.text, c.text) << c.what;
    }
}

TEST (PresetMenuModel, ChosenIds)
{
    using Kind = PresetChoice::Kind;
    struct Case
    {
        int id;
        Kind kind;
        int index;
    };
    // 13 factory presets and 2 user files.
    const Case cases[] = {
        { -5, Kind::None, -1 },  { 0, Kind::None, -1 },     { 1, Kind::Factory, 0 },
        { 13, Kind::Factory, 12 }, { 14, Kind::None, -1 },   { 1000, Kind::None, -1 },
        { 1001, Kind::User, 0 }, { 1002, Kind::User, 1 },   { 1003, Kind::None, -1 },
    };
    for (const auto& c : cases)
    {
        // With 13 factory and 2 user presets, ids 1 to 13 map to factory indices 0 to 12 and ids
        // 1001 to 1002 to user indices 0 to 1; for example 1002 - 1001 gives user index 1. Every
        // other id, including 0, negatives, 14, 1000 and 1003, resolves to None with index -1.
        const auto choice = resolvePresetChoice (c.id, 13, 2);
        EXPECT_EQ (choice.kind, c.kind) << c.id;
        EXPECT_EQ (choice.index, c.index) << c.id;
    }
}

TEST (PresetMenuModel, FillsTheBoxWithoutNotifying)
{
    juce::ComboBox box;
    int changes = 0;
    // Counts every change notification the box sends, whether synchronous or posted.
    box.onChange = [&] { ++changes; };

    // Three factory items plus one user file give four items, the user one at index 3 with id
    // 1001.
    fillPresetBox (box, buildPresetMenuModel (kFactory, files ({ "/p/Mine.brevantox2preset" }), "Mine"));
    EXPECT_EQ (box.getNumItems(), 4);
    EXPECT_EQ (box.getItemId (3), 1001);
    EXPECT_EQ (box.getItemText (3), "Mine");
    EXPECT_EQ (box.getSelectedId(), 1001);

    // Refilled for a name without an item: nothing selected, the name shown.
    fillPresetBox (box, buildPresetMenuModel (kFactory, {}, "Gone"));
    EXPECT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getText(), "Gone");

    // Delivers any posted change message before the count is checked, so an asynchronous
    // notification from filling would also be caught.
    pumpMessages (20);
    EXPECT_EQ (changes, 0);
}

TEST (PresetMenuModel, FindsOnlyPresetFilesOfTheFolder)
{
    // createTempFile only gives a fresh path; createDirectory then turns it into a folder.
    const auto folder = juce::File::createTempFile ("presets");
    ASSERT_TRUE (folder.createDirectory());
    folder.getChildFile ("One.brevantox2preset").replaceWithText ("<x/>");
    folder.getChildFile ("Two.brevantox2preset").replaceWithText ("<x/>");
    folder.getChildFile ("Other.brevantopreset").replaceWithText ("<x/>");
    // A folder named like a preset file, with a preset file inside it, must not be listed: only
    // plain files directly in the folder count.
    folder.getChildFile ("Sub.brevantox2preset").createDirectory();
    folder.getChildFile ("Sub.brevantox2preset/Deep.brevantox2preset").replaceWithText ("<x/>");

    auto found = findUserPresetFiles (folder, "*.brevantox2preset");
    juce::StringArray names;
    for (const auto& f : found)
        names.add (f.getFileName());
    // Sorted so the check does not depend on the order the file system returns the files in.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "One.brevantox2preset", "Two.brevantox2preset" }));

    // A missing folder and a path that is a plain file both give an empty list.
    EXPECT_TRUE (findUserPresetFiles (folder.getChildFile ("missing"), "*.brevantox2preset").isEmpty());
    EXPECT_TRUE (findUserPresetFiles (folder.getChildFile ("One.brevantox2preset"), "*.brevantox2preset").isEmpty());
    folder.deleteRecursively();
}
