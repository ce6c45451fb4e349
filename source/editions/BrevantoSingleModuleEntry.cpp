// The single-module deliverable's entry point: JUCE's plug-in client creates
// the processor here, bound to this deliverable's edition and handed the
// editor with this deliverable's window.

#include "BrevantoAudioProcessor.h"
#include "BrevantoAudioProcessorEditor.h"
#include "BrevantoSingleModuleEdition.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrevantoAudioProcessor (brevanto::brevantoSingleModuleEdition(),
                                       &createBrevantoEditor<brevanto::editor::singleModuleWindow>);
}
