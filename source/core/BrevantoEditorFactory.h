#pragma once

// Creating the plug-in window: the real editor, JUCE's generic parameter
// editor when that fails, nothing when both fail. Every outcome is logged and
// no exception reaches the host.

#include "BrevantoDiagnostics.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brevanto
{

template <typename MakeEditor, typename MakeGenericEditor>
juce::AudioProcessorEditor* createEditorWithFallbacks (MakeEditor&& makeEditor, MakeGenericEditor&& makeGenericEditor)
{
    diagnostics::flushRealtimeMarkers();
    diagnostics::logStartupEvent ("createEditor start");
    try
    {
        auto* editor = makeEditor();
        diagnostics::logStartupEvent ("createEditor end");
        return editor;
    }
    catch (...)
    {
        diagnostics::logStartupEvent ("createEditor exception");
    }

    try
    {
        return makeGenericEditor();
    }
    catch (...)
    {
        diagnostics::logStartupEvent ("createEditor generic fallback exception");
        return nullptr;
    }
}

} // namespace brevanto
