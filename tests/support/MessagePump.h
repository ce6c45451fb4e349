#pragma once

// Runs the JUCE message loop of an in-process test for a while. The plug-in's
// code is built without modal loops, so MessageManager::runDispatchLoopUntil
// is not there; this drives the same per-message dispatch that it uses.

#include <juce_events/juce_events.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounterHiRes() < end);
}
