#pragma once

// Small helpers shared by the in-process processor tests.

#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"

#include <gtest/gtest.h>

// Sets a parameter of the processor to a plain (unnormalised) value, as a
// host's automation would.
inline void setRawParameter (BrevantoAudioProcessor& processor, const char* id, float raw)
{
    auto* p = processor.apvts.getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (raw));
}

// A processor (of the two-module edition unless another is given) whose
// parameters the test reads through a table, gate and frame of its own, as
// the audio thread would.
struct OwnFrameFixture : ::testing::Test
{
    explicit OwnFrameFixture (const brevanto::EditionDescription& e = brevanto::brevantoX2Edition()) : edition (e)
    {
        frame.prepare (table);
    }

    const brevanto::EditionDescription& edition;
    BrevantoAudioProcessor processor { edition };
    brevanto::EditionParameters parameters { edition };
    brevanto::ParameterTable table { processor.apvts, edition };
    brevanto::ParameterChangeGate gate;
    brevanto::ParameterFrame frame;

    // The frame with the parameters' present values.
    const brevanto::ParameterFrame& fresh()
    {
        EXPECT_TRUE (frame.refresh (table, gate));
        return frame;
    }
};
