// The two-module deliverable's entry point: JUCE's plug-in client creates the
// processor here, bound to this deliverable's edition and handed the editor
// with this deliverable's window.

#include "BrevantoAudioProcessor.h"
#include "BrevantoAudioProcessorEditor.h"
#include "BrevantoX2Edition.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrevantoAudioProcessor (brevanto::brevantoX2Edition(), &createBrevantoEditor<brevanto::editor::twoModuleWindow>);
}
