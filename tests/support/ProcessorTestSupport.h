#pragma once

// Small helpers shared by the in-process processor tests.

#include "BrevantoAudioProcessor.h"

#include <gtest/gtest.h>

// Sets a parameter of the processor to a plain (unnormalised) value, as a
// host's automation would.
inline void setRawParameter (BrevantoAudioProcessor& processor, const char* id, float raw)
{
    auto* p = processor.apvts.getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (raw));
}
