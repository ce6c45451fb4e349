// The two-module deliverable's entry point: JUCE's plug-in client creates the
// processor here, bound to this deliverable's edition. The deliverable's
// editor, compiled with it, is handed over the same way (the processor's
// second argument); without one the processor shows JUCE's generic editor.

#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrevantoAudioProcessor (brevanto::brevantoX2Edition());
}
