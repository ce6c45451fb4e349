// Every deliverable's entry point, compiled once per deliverable with its
// edition setting: JUCE's plug-in client creates the processor here, bound to
// the deliverable's edition and handed the editor with its window.

#include "BrevantoAudioProcessor.h"
#include "BrevantoAudioProcessorEditor.h"
#include "BrevantoEditionSetting.h"
#include "BrevantoSingleModuleEdition.h"
#include "BrevantoX2Edition.h"

#ifndef BREVANTO_EDITION
 #error "BREVANTO_EDITION must name the deliverable's edition (TwoModule or SingleModule)"
#endif

namespace
{
    using brevanto::BrevantoEdition;

    template <BrevantoEdition>
    struct Deliverable;

    template <>
    struct Deliverable<BrevantoEdition::TwoModule>
    {
        static const brevanto::EditionDescription& edition() { return brevanto::brevantoX2Edition(); }
        static constexpr auto window = &brevanto::editor::twoModuleWindow;
    };

    template <>
    struct Deliverable<BrevantoEdition::SingleModule>
    {
        static const brevanto::EditionDescription& edition() { return brevanto::brevantoSingleModuleEdition(); }
        static constexpr auto window = &brevanto::editor::singleModuleWindow;
    };

    using ThisDeliverable = Deliverable<BrevantoEdition::BREVANTO_EDITION>;
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrevantoAudioProcessor (ThisDeliverable::edition(), &createBrevantoEditor<ThisDeliverable::window>);
}
