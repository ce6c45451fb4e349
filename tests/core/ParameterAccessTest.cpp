// Reading parameters by identifier: the value-tree state path and the
// processor's table agree, and both clean what a host may write.

#include "BrevantoAudioProcessor.h"
#include "ParameterAccess.h"

#include <gtest/gtest.h>

#include <limits>

TEST (ParameterAccess, TableAndStateReadTheSameForEveryParameter)
{
    BrevantoAudioProcessor processor;
    ASSERT_EQ (processor.parameterCache.size(), 148);

    int index = 0;
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->paramID.toStdString();
        ranged->setValueNotifyingHost ((float) (index++ % 7) / 6.0f);
        const auto fromState = brevanto::tryReadParameter (processor.apvts, id.c_str());
        const auto fromTable = brevanto::tryReadParameter (processor.parameterCache, id.c_str());
        ASSERT_TRUE (fromState.has_value()) << id;
        ASSERT_TRUE (fromTable.has_value()) << id;
        EXPECT_EQ (*fromState, *fromTable) << id;
        EXPECT_EQ (*fromTable, processor.apvts.getRawParameterValue (id)->load()) << id;
    }
}

TEST (ParameterAccess, NonFiniteAndOutOfRangeValuesAreCleaned)
{
    BrevantoAudioProcessor processor;
    struct Case
    {
        const char* id;
        float stored;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "m1_voice1_volume", nan, 1.0f },          // default
        { "m1_voice3_decay", nan, 1.0f },
        { "voice2_env_decay", inf, 250.0f },
        { "m2_voice1_algorithm", -inf, 8.0f },
        { "m1_voice1_volume", 7.5f, 2.0f },         // limited to the range
        { "m1_voice1_lfo_depth", -3.0f, -1.0f },
        { "m2_voice2_lfo_rate", 0.0f, 0.01f },
        { "brevantox2_global_output_gain", 1.25f, 1.25f },
    };
    for (const auto& c : cases)
    {
        processor.apvts.getRawParameterValue (c.id)->store (c.stored);
        // Defaults of skewed ranges come back through the normalised form, so
        // they may differ from the written default in the last bits.
        const float tolerance = 1.0e-6f * std::max (1.0f, std::abs (c.expected));
        EXPECT_NEAR (brevanto::readParameter (processor.parameterCache, c.id), c.expected, tolerance) << c.id;
        EXPECT_NEAR (brevanto::readParameter (processor.apvts, c.id), c.expected, tolerance) << c.id;
    }
}

TEST (ParameterAccess, UnknownIdentifiersReadAsMissing)
{
    BrevantoAudioProcessor processor;
    for (const char* id : { "", "m3_voice1_frequency", "M1_VOICE1_FREQUENCY", "m1_voice1_frequency ", "voice7_mod_type" })
    {
        EXPECT_FALSE (brevanto::tryReadParameter (processor.parameterCache, id).has_value()) << id;
        EXPECT_FALSE (brevanto::tryReadParameter (processor.apvts, id).has_value()) << id;
        EXPECT_EQ (brevanto::readParameter (processor.parameterCache, id), 0.0f);
    }
    EXPECT_FALSE (brevanto::tryReadParameter (processor.parameterCache, nullptr).has_value());

    brevanto::ParameterCache empty;
    EXPECT_FALSE (empty.tryRead ("m1_voice1_frequency").has_value());
}

TEST (ParameterAccess, TruncationNeverHitsUndefinedConversions)
{
    struct Case { float in; int out; };
    const Case cases[] = {
        { 3.9f, 3 }, { -3.9f, -3 }, { 15.0f, 15 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 0 }, { 1.0e20f, std::numeric_limits<int>::max() },
        { -1.0e20f, std::numeric_limits<int>::min() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (brevanto::truncateToInt (c.in), c.out) << c.in;
}
