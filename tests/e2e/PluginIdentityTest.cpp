#include "E2eSupport.h"

#include <set>

TEST_P (HostedPlugin, IdentityAndCategories)
{
    EXPECT_EQ (description.name, juce::String (edition().name));
    EXPECT_EQ (plugin->getName(), juce::String (edition().name));
    EXPECT_EQ (description.manufacturerName, "DelvanneDSP");
    EXPECT_EQ (description.version, "1.1.2");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

// Two deliverables installed side by side must not be taken for one another.
TEST (HostedEditions, EachDeliverableHasItsOwnIdentity)
{
    std::set<int> ids;
    std::set<juce::String> names;
    for (const auto* edition : editions::built())
    {
        juce::PluginDescription description;
        auto plugin = loadBuiltPlugin (*edition, 48000.0, 512, &description);
        ASSERT_NE (plugin, nullptr);
        ids.insert (description.uniqueId);
        names.insert (description.name);
    }
    EXPECT_EQ (ids.size(), editions::built().size());
    EXPECT_EQ (names.size(), editions::built().size());
}

// The shared fixtures of every e2e file are instantiated here, once.
INSTANTIATE_FOR_EVERY_EDITION (HostedPlugin);
INSTANTIATE_FOR_EVERY_EDITION (EveryEdition);
