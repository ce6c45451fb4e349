/*
 * Checks that an untriggered bass drum voice keeps output() at exactly zero across 64 processed
 * internal samples.
 */
#include "ZentraDrumVoice.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brevanto::zentradrums;

TEST (VoiceFrameSmoke, SilentBeforeTrigger)
{
    ZentraDrumVoice voice (ClassicBassDrum);
    short s = 1;
    for (int i = 0; i < 64; ++i)
    {
        voice.processInternalSample (s);
        EXPECT_EQ (voice.output(), 0.0f);
    }
}
