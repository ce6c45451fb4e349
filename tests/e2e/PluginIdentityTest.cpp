#include "E2eSupport.h"

TEST_F (HostedPlugin, IdentityAndCategories)
{
    EXPECT_EQ (description.name, "BrevantoX2");
    EXPECT_EQ (description.manufacturerName, "DelvanneDSP");
    EXPECT_EQ (description.version, "1.1.2");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}
