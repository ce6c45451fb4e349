#pragma once

#include "BrevantoAttachments.h"
#include "BrevantoButtons.h"
#include "BrevantoControlModel.h"
#include "BrevantoPalette.h"
#include "BrevantoPanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

class BrevantoAudioProcessor;

// The panel of one voice: a header with title, activity light, MUTE button
// and algorithm box, then either the sound page (up to eight knobs and the
// volume slider) or the modulation page (the LFO or envelope controls). Every
// control is bound to a parameter; the panel keeps no sound state of its own.
//
// The children are public so that the editor can reach the activity flag and
// the modulation page, and tests can reach every control.
class BrevantoDrumPanel : public juce::Component,
                          public juce::Timer,
                          private juce::ComboBox::Listener
{
public:
    static constexpr int numKnobSlots = 8;
    static constexpr int numModulationIds = 13;
    static constexpr int bubbleHideMilliseconds = 750;

    // knobIds: the eight sound parameters, knob slots 0 to 7. modulationIds:
    // modulator type, LFO enable, rate, depth, shape, sync, division,
    // destination, reset, envelope attack, decay, depth, destination.
    // Identifiers that the state does not hold leave their control unbound.
    BrevantoDrumPanel (const juce::String& title, BrevantoAudioProcessor& processor,
                       std::initializer_list<const char*> knobIds, const char* volumeId, const char* muteId,
                       const char* algorithmId, std::initializer_list<const char*> modulationIds,
                       const BrevantoPanelStyle& style = kBrevantoPanelStyle);
    BrevantoDrumPanel (const juce::String& title, juce::AudioProcessorValueTreeState& state,
                       std::initializer_list<const char*> knobIds, const char* volumeId, const char* muteId,
                       const char* algorithmId, std::initializer_list<const char*> modulationIds,
                       const BrevantoPanelStyle& style = kBrevantoPanelStyle);
    ~BrevantoDrumPanel() override;

    // Shows the listed knob slots with the captions, in that order; stops at
    // the end of the shorter list and skips slots outside 0 to 7.
    void setControlModel (std::initializer_list<int> slots, std::initializer_list<const char*> captions);
    void setControlModel (const BrevantoControlModel& model);

    void applySkinColours (const BrevantoPalette& palette);

    // The modulation page is shown exactly while lfoOverlay is visible.
    void refreshHeaderComboForCurrentPage();
    void updateModulationModeControls();

    void showValueBubbleForSlider (int index, bool hideAfterDelay);

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    // Hides the value bubble; runs once, 750 ms after a drag on a knob ended
    // or after the knob's value last changed once the drag had ended.
    void timerCallback() override;

    bool isCompactLayout() const noexcept { return compactLayout; }
    int getModeLabelX() const noexcept { return modeLabelX; }
    const std::vector<int>& getVisibleSlots() const noexcept { return visibleSlots; }
    bool isBubbleVisible() const noexcept { return bubbleVisible; }
    int getBubbleKnobIndex() const noexcept { return bubbleKnobIndex; }
    const juce::String& getBubbleText() const noexcept { return bubbleText; }

    // The algorithm box lists the algorithms in this order of algorithm
    // values (the cymbal before the cowbell); each item's id is its value + 1.
    static const std::array<int, 16>& algorithmItemOrder();

    juce::Label titleLabel;
    juce::Label modeLabel;
    juce::ComboBox algorithmBox;
    std::unique_ptr<BrevantoItemIdComboBoxAttachment> algorithmAttachment;
    BrevantoMuteButton muteButton;
    std::unique_ptr<juce::ButtonParameterAttachment> muteAttachment;
    juce::Label modulatorTypeLabel;
    juce::ComboBox modulatorTypeBox;
    BrevantoLfoOverlayComponent lfoOverlay;
    juce::Label destinationLabel;
    juce::ToggleButton lfoEnableButton;
    juce::ComboBox lfoDestinationBox;
    juce::Slider lfoRateSlider;
    juce::Slider lfoDepthSlider;
    juce::ComboBox lfoShapeBox;
    juce::ToggleButton lfoSyncButton;
    juce::ComboBox lfoDivisionBox;
    juce::ToggleButton lfoResetButton;
    juce::ComboBox envelopeDestinationBox;
    juce::Slider envelopeAttackSlider;
    juce::Slider envelopeDecaySlider;
    juce::Slider envelopeDepthSlider;
    std::vector<std::unique_ptr<BrevantoOwnedAttachment>> modulationAttachments;

    // Activity light; written by the editor's timer.
    bool voiceActive = false;

    std::vector<std::unique_ptr<juce::Slider>> knobs;
    std::vector<std::unique_ptr<juce::Label>> knobLabels;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> knobAttachments;
    juce::Label volumeLabel;
    juce::Slider volumeSlider;
    std::unique_ptr<juce::SliderParameterAttachment> volumeAttachment;

private:
    void comboBoxChanged (juce::ComboBox*) override;

    void buildChildren (const juce::String& title, juce::AudioProcessorValueTreeState& state,
                        const std::vector<const char*>& knobIds, const char* volumeId, const char* muteId,
                        const char* algorithmId, const std::vector<const char*>& modulationIds);
    void applyControlModel (const int* slots, size_t numSlots, const char* const* captions, size_t numCaptions);
    void clearValueBubble();
    bool isValidKnobIndex (int index) const noexcept;

    BrevantoPanelStyle style;
    bool compactLayout = false;
    int modeLabelX = 0;
    std::vector<int> visibleSlots;
    bool bubbleVisible = false;
    int bubbleKnobIndex = -1;
    juce::String bubbleText;
    // Knob slots between their drag start and drag end.
    std::array<bool, numKnobSlots> knobDragged {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevantoDrumPanel)
};

// Puts the control model of the algorithm (numbered as the two-module
// edition numbers its algorithms) for the voice slot (0 bass, 1 snare, 2 hat)
// on the panel.
void applyBrevantoControlModel (BrevantoDrumPanel& panel, int voiceSlot, int algorithm);
