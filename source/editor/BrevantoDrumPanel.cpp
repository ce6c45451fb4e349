/*
 * Implements a voice panel. The header holds the title, a mode or function selector, a mute button
 * and an activity light, and below it sit a row of sound knobs, a volume slider, and an overlay of
 * LFO and envelope controls. Every control is bound to a parameter through attachments made in
 * buildChildren from the identifier lists given to the constructor. A control model picks which
 * knob slots show and their captions. The resulting visibleSlots list and compactLayout flag drive
 * resized, which takes every position from computeBrevantoPanelLayout, and
 * refreshHeaderComboForCurrentPage, which switches between the sound page and the modulation page
 * by the overlay's visibility. In the compact layout, knobs drop their text boxes and a timed
 * value bubble painted over the children shows the value.
 */
#include "BrevantoDrumPanel.h"

#include "BrevantoAudioProcessor.h"
#include "BrevantoFonts.h"
#include "BrevantoParameters.h"

#include <cmath>

namespace
{
    // The rotary arc runs clockwise from 1.25π to 2.75π, a 1.5π sweep from lower left to lower
    // right.
    constexpr float kRotaryStart = juce::MathConstants<float>::pi * 1.25f;
    constexpr float kRotaryEnd = juce::MathConstants<float>::pi * 2.75f;
    // The header band height. paint uses it for the band, for the glow origin, and for the two
    // underline rows just below it.
    constexpr int kHeaderHeight = 38;

    // Positions within the constructor's list of modulation identifiers.
    enum ModulationId
    {
        // Each name's position must match the order callers pass modulation identifiers in,
        // because buildChildren indexes the padded list by these values.
        modulatorType = 0, lfoEnable, lfoRate, lfoDepth, lfoShape, lfoSync, lfoDivision, lfoDestination, lfoReset,
        envelopeAttack, envelopeDecay, envelopeDepth, envelopeDestination
    };

    void setUpLabel (juce::Label& label, const juce::String& name, const juce::String& text,
                     juce::Justification justification, const juce::Font& font)
    {
        label.setName (name);
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);
        label.setFont (font);
    }

    void addItems (juce::ComboBox& box, const juce::StringArray& items)
    {
        for (int i = 0; i < items.size(); ++i)
            box.addItem (items[i], i + 1);
    }

    void configureRotary (juce::Slider& slider, int textBoxWidth, int textBoxHeight)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRotaryParameters (kRotaryStart, kRotaryEnd, true);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
    }

    void configureModulationRotary (juce::Slider& slider, int textBoxWidth)
    {
        configureRotary (slider, textBoxWidth, 18);
    }

    void configureDepthRotary (juce::Slider& slider, const juce::String& tooltip)
    {
        configureModulationRotary (slider, 58);
        slider.setDoubleClickReturnValue (true, 0.0);
        slider.setTooltip (tooltip);
    }

    // The algorithm names in value order: the bound parameter's own choices
    // when it has all of them, else the built-in list.
    juce::StringArray algorithmNames (juce::AudioProcessorValueTreeState& state, const char* algorithmId)
    {
        // Falls back to the built-in list when the identifier is not a choice parameter, or when
        // its choice count differs from kNumAlgorithms.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (findBrevantoParameter (state, algorithmId)))
            if (choice->choices.size() == BrevantoParameters::kNumAlgorithms)
                return choice->choices;
        return BrevantoParameters::algorithmChoiceTexts();
    }

    std::vector<const char*> padded (std::initializer_list<const char*> ids, size_t count)
    {
        // Pads with nullptr, or truncates, to exactly count entries, so later indexing by knob
        // slot or ModulationId stays inside the vector even when fewer identifiers were given.
        std::vector<const char*> out (ids);
        out.resize (count, nullptr);
        return out;
    }

    // Pixel rows: a 1-pixel line "at y" covers the pixel row y.
    void fillRow (juce::Graphics& g, float x1, float x2, float y)
    {
        // An empty or reversed span draws nothing.
        if (x2 > x1)
            g.fillRect (x1, y, x2 - x1, 1.0f);
    }
} // namespace

//==============================================================================
const std::array<int, 16>& BrevantoDrumPanel::algorithmItemOrder()
{
    // This is the display order of the algorithm box: values 0 to 13, then 15 before 14. Item IDs
    // are always value + 1 whatever their position, so a value maps to the same ID no matter where
    // it is shown.
    static const std::array<int, 16> order { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14 };
    return order;
}

BrevantoDrumPanel::BrevantoDrumPanel (const juce::String& title, BrevantoAudioProcessor& processor,
                                      std::initializer_list<const char*> knobIds, const char* volumeId,
                                      const char* muteId, const char* algorithmId,
                                      std::initializer_list<const char*> modulationIds,
                                      const BrevantoPanelStyle& panelStyle)
    : BrevantoDrumPanel (title, processor.apvts, knobIds, volumeId, muteId, algorithmId, modulationIds, panelStyle)
{
}

BrevantoDrumPanel::BrevantoDrumPanel (const juce::String& title, juce::AudioProcessorValueTreeState& state,
                                      std::initializer_list<const char*> knobIds, const char* volumeId,
                                      const char* muteId, const char* algorithmId,
                                      std::initializer_list<const char*> modulationIds,
                                      const BrevantoPanelStyle& panelStyle)
    : style (panelStyle)
{
    // Both lists are padded to their fixed sizes before building. The header refresh then hides
    // every knob, because visibleSlots is still empty, so knobs appear only once a control model
    // is applied.
    buildChildren (title, state, padded (knobIds, numKnobSlots), volumeId, muteId, algorithmId,
                   padded (modulationIds, numModulationIds));

    updateModulationModeControls();
    refreshHeaderComboForCurrentPage();
    applySkinColours (brevantoPaletteFor (*this));
}

BrevantoDrumPanel::~BrevantoDrumPanel()
{
    // Stops the bubble-hide timer first, so no callback reaches members that are being destroyed.
    stopTimer();
}

void BrevantoDrumPanel::buildChildren (const juce::String& title, juce::AudioProcessorValueTreeState& state,
                                       const std::vector<const char*>& knobIds, const char* volumeId,
                                       const char* muteId, const char* algorithmId,
                                       const std::vector<const char*>& modulationIds)
{
    using J = juce::Justification;

    setUpLabel (titleLabel, "panelTitle", title, J::centredLeft, BrevantoFonts::condensedBold (20.0f));
    // Clicks pass through the title to the panel beneath it.
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    setUpLabel (modeLabel, "modeLabel", "MODE", J::centredRight, BrevantoFonts::bold (12.0f));
    addAndMakeVisible (modeLabel);

    algorithmBox.setName ("voiceMode");
    const auto names = algorithmNames (state, algorithmId);
    // Items are added in algorithmItemOrder but with ID value + 1, so names[value] labels the ID
    // of that value.
    for (const int value : algorithmItemOrder())
        algorithmBox.addItem (names[value], value + 1);
    addAndMakeVisible (algorithmBox);
    algorithmAttachment = makeBrevantoAttachment<BrevantoItemIdComboBoxAttachment> (state, algorithmId, algorithmBox);

    muteButton.setName ("voiceMute");
    muteButton.setButtonText ("MUTE");
    muteButton.setClickingTogglesState (true);
    // The mute button never takes keyboard focus, so clicking it does not pull focus from other
    // controls.
    muteButton.setWantsKeyboardFocus (false);
    muteButton.setTooltip ("Mute this voice");
    addAndMakeVisible (muteButton);
    muteAttachment = makeBrevantoAttachment<juce::ButtonParameterAttachment> (state, muteId, muteButton);

    setUpLabel (modulatorTypeLabel, "modulatorTypeLabel", {}, J::centredRight, BrevantoFonts::bold (12.0f));
    addChildComponent (modulatorTypeLabel);

    modulatorTypeBox.setName ("modulatorType");
    modulatorTypeBox.addItem ("LFO", 1);
    modulatorTypeBox.addItem ("Envelope", 2);
    modulatorTypeBox.setTooltip ("Function");
    // The panel listens to this box, so switching between LFO and Envelope swaps the overlay's
    // controls through comboBoxChanged.
    modulatorTypeBox.addListener (this);
    addChildComponent (modulatorTypeBox);

    // Added hidden. Whether the overlay is visible is what makes refreshHeaderComboForCurrentPage
    // show the modulation page instead of the knobs.
    addChildComponent (lfoOverlay);

    setUpLabel (destinationLabel, "modulationDestinationLabel", "DEST", J::centredLeft, BrevantoFonts::bold (12.0f));
    lfoOverlay.addAndMakeVisible (destinationLabel);

    const std::pair<juce::ToggleButton*, const char*> toggles[] { { &lfoEnableButton, "Enable" },
                                                                  { &lfoSyncButton, "Sync" },
                                                                  { &lfoResetButton, "Reset" } };
    lfoEnableButton.setName ("lfoEnable");
    lfoSyncButton.setName ("lfoSync");
    lfoResetButton.setName ("lfoReset");
    for (auto [button, text] : toggles)
    {
        button->setButtonText (text);
        lfoOverlay.addAndMakeVisible (*button);
    }

    // Both destination boxes share these six items, with IDs 1 to 6 assigned in order by addItems.
    const juce::StringArray destinations { "Off", "Pitch/Tune", "Decay", "Tone/Color", "Punch/Snappy", "Expert/Texture" };
    lfoDestinationBox.setName ("lfoDestination");
    envelopeDestinationBox.setName ("envelopeDestination");
    addItems (lfoDestinationBox, destinations);
    addItems (envelopeDestinationBox, destinations);
    lfoShapeBox.setName ("lfoShape");
    addItems (lfoShapeBox, { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "Random/S&H" });
    lfoDivisionBox.setName ("lfoDivision");
    addItems (lfoDivisionBox, { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32" });

    lfoRateSlider.setName ("lfoRate");
    configureModulationRotary (lfoRateSlider, 62);
    lfoRateSlider.setTextValueSuffix (" Hz");
    lfoDepthSlider.setName ("lfoDepth");
    configureDepthRotary (lfoDepthSlider, "Bipolar LFO Depth");
    envelopeAttackSlider.setName ("envelopeAttack");
    configureModulationRotary (envelopeAttackSlider, 68);
    envelopeAttackSlider.setTextValueSuffix (" ms");
    envelopeAttackSlider.setTooltip ("Envelope Attack");
    envelopeDecaySlider.setName ("envelopeDecay");
    configureModulationRotary (envelopeDecaySlider, 74);
    envelopeDecaySlider.setTextValueSuffix (" ms");
    envelopeDecaySlider.setTooltip ("Envelope Decay");
    envelopeDepthSlider.setName ("envelopeDepth");
    configureDepthRotary (envelopeDepthSlider, "Bipolar Envelope Depth");

    for (juce::Component* c : { (juce::Component*) &lfoDestinationBox, (juce::Component*) &lfoRateSlider,
                                (juce::Component*) &lfoDepthSlider, (juce::Component*) &lfoShapeBox,
                                (juce::Component*) &lfoDivisionBox, (juce::Component*) &envelopeDestinationBox,
                                (juce::Component*) &envelopeAttackSlider, (juce::Component*) &envelopeDecaySlider,
                                (juce::Component*) &envelopeDepthSlider })
        lfoOverlay.addAndMakeVisible (c);

    using BoxAttachment = juce::ComboBoxParameterAttachment;
    using ToggleAttachment = juce::ButtonParameterAttachment;
    using KnobAttachment = juce::SliderParameterAttachment;
    const auto& ids = modulationIds;
    // Each attachment uses the identifier at its ModulationId position in the padded list. The
    // attachments are kept only so that they live as long as the panel.
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<BoxAttachment> (state, ids[modulatorType], modulatorTypeBox));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<ToggleAttachment> (state, ids[lfoEnable], lfoEnableButton));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<BoxAttachment> (state, ids[lfoDestination], lfoDestinationBox));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<KnobAttachment> (state, ids[lfoRate], lfoRateSlider));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<KnobAttachment> (state, ids[lfoDepth], lfoDepthSlider));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<BoxAttachment> (state, ids[lfoShape], lfoShapeBox));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<ToggleAttachment> (state, ids[lfoSync], lfoSyncButton));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<BoxAttachment> (state, ids[lfoDivision], lfoDivisionBox));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<ToggleAttachment> (state, ids[lfoReset], lfoResetButton));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<BoxAttachment> (state, ids[envelopeDestination], envelopeDestinationBox));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<KnobAttachment> (state, ids[envelopeAttack], envelopeAttackSlider));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<KnobAttachment> (state, ids[envelopeDecay], envelopeDecaySlider));
    modulationAttachments.push_back (makeOwnedBrevantoAttachment<KnobAttachment> (state, ids[envelopeDepth], envelopeDepthSlider));

    for (int n = 0; n < numKnobSlots; ++n)
    {
        auto knob = std::make_unique<juce::Slider>();
        configureRotary (*knob, 96, 26);
        knob->setTextValueSuffix ({});
        // While the knob is dragged its bubble stays up; a value that arrives
        // after the drag ended (automation, a preset, a host sending back a
        // rounded value) shows for the same delay as the end of a drag.
        knob->onDragStart = [this, n]
        {
            // While a drag is in progress the bubble is shown with no hide timer, so it stays
            // until the drag ends.
            knobDragged[(size_t) n] = true;
            if (compactLayout)
                showValueBubbleForSlider (n, false);
        };
        knob->onValueChange = [this, n]
        {
            // This only refreshes a bubble already showing for this knob, so a value change on a
            // knob without a bubble shows nothing.
            if (compactLayout && bubbleKnobIndex == n)
                showValueBubbleForSlider (n, ! knobDragged[(size_t) n]);
        };
        knob->onDragEnd = [this, n]
        {
            knobDragged[(size_t) n] = false;
            if (compactLayout && bubbleKnobIndex == n)
                showValueBubbleForSlider (n, true);
        };
        addAndMakeVisible (*knob);

        auto caption = std::make_unique<juce::Label>();
        setUpLabel (*caption, "paramLabel", {}, J::centred, BrevantoFonts::bold (12.5f));
        addAndMakeVisible (*caption);

        // Knobs, labels and attachments are pushed in step, so index n is the same knob slot in
        // all three vectors and in knobIds.
        knobAttachments.push_back (makeBrevantoAttachment<juce::SliderParameterAttachment> (state, knobIds[(size_t) n], *knob));
        knobs.push_back (std::move (knob));
        knobLabels.push_back (std::move (caption));
    }

    setUpLabel (volumeLabel, {}, "Volume", J::centredLeft, BrevantoFonts::regular (12.0f));
    addAndMakeVisible (volumeLabel);
    volumeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    volumeSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
    addAndMakeVisible (volumeSlider);
    volumeAttachment = makeBrevantoAttachment<juce::SliderParameterAttachment> (state, volumeId, volumeSlider);
}

//==============================================================================
void BrevantoDrumPanel::setControlModel (std::initializer_list<int> slots, std::initializer_list<const char*> captions)
{
    applyControlModel (slots.begin(), slots.size(), captions.begin(), captions.size());
}

void BrevantoDrumPanel::setControlModel (const BrevantoControlModel& model)
{
    applyControlModel (model.slots.data(), model.slots.size(), model.captions.data(), model.captions.size());
}

void BrevantoDrumPanel::applyControlModel (const int* slots, size_t numSlots,
                                           const char* const* captions, size_t numCaptions)
{
    // Every knob is hidden and unnamed first, so slots missing from the new model disappear and
    // keep no caption as their name.
    for (size_t n = 0; n < knobs.size(); ++n)
    {
        knobLabels[n]->setVisible (false);
        knobs[n]->setVisible (false);
        knobs[n]->setName ({});
    }

    visibleSlots.clear();

    // Slots and captions are paired up to the shorter of the two lists. An out-of-range slot is
    // skipped, and a null caption becomes empty text.
    for (size_t i = 0; i < std::min (numSlots, numCaptions); ++i)
    {
        const int slot = slots[i];
        if (! isValidKnobIndex (slot))
            continue;

        const juce::String caption (captions[i] != nullptr ? captions[i] : "");
        knobLabels[(size_t) slot]->setText (caption, juce::dontSendNotification);
        knobLabels[(size_t) slot]->setVisible (true);
        knobs[(size_t) slot]->setVisible (true);
        // The caption also becomes the knob's name, which showValueBubbleForSlider uses as the
        // bubble's prefix.
        knobs[(size_t) slot]->setName (caption);
        visibleSlots.push_back (slot);
    }

    // More than four visible knobs switch to the compact layout; for example, five slots do and
    // four do not.
    compactLayout = visibleSlots.size() > 4;
    // Positions are recomputed for the new slot count before visibility is reapplied for the
    // current page.
    resized();
    refreshHeaderComboForCurrentPage();
    repaint();
}

void applyBrevantoControlModel (BrevantoDrumPanel& panel, int voiceSlot, int algorithm)
{
    panel.setControlModel (brevantoControlModel (algorithm, voiceSlot));
}

bool BrevantoDrumPanel::isValidKnobIndex (int index) const noexcept
{
    return index >= 0 && index < (int) knobs.size() && knobs[(size_t) index] != nullptr;
}

//==============================================================================
void BrevantoDrumPanel::refreshHeaderComboForCurrentPage()
{
    // The overlay's visibility alone picks the page, and every other visibility below is derived
    // from it.
    const bool modulationPage = lfoOverlay.isVisible();

    modeLabel.setText (modulationPage ? "FUNCTION" : "MODE", juce::dontSendNotification);
    modeLabel.setVisible (true);
    algorithmBox.setVisible (! modulationPage);
    modulatorTypeLabel.setVisible (false);
    modulatorTypeBox.setVisible (modulationPage);
    volumeLabel.setVisible (! modulationPage);
    volumeSlider.setVisible (! modulationPage);

    // All knobs are hidden first and only visibleSlots are shown again on the sound page, so knobs
    // outside the model stay hidden on both pages.
    for (size_t n = 0; n < knobs.size(); ++n)
    {
        knobLabels[n]->setVisible (false);
        knobs[n]->setVisible (false);
    }

    if (modulationPage)
    {
        updateModulationModeControls();
        // Raising the overlay and then the function box keeps the box above the overlay. The mode
        // label is raised last, above both.
        lfoOverlay.toFront (false);
        modulatorTypeBox.toFront (false);
    }
    else
    {
        for (const int slot : visibleSlots)
        {
            if (! isValidKnobIndex (slot))
                continue;
            knobLabels[(size_t) slot]->setVisible (true);
            knobs[(size_t) slot]->setVisible (true);
        }
        algorithmBox.toFront (false);
    }

    modeLabel.toFront (false);
}

void BrevantoDrumPanel::updateModulationModeControls()
{
    destinationLabel.setVisible (true);

    // Item ID 2 is Envelope. Any other selection, including none (0), shows the LFO set.
    const bool envelope = modulatorTypeBox.getSelectedId() == 2;
    for (juce::Component* c : { (juce::Component*) &lfoEnableButton, (juce::Component*) &lfoDestinationBox,
                                (juce::Component*) &lfoRateSlider, (juce::Component*) &lfoDepthSlider,
                                (juce::Component*) &lfoShapeBox, (juce::Component*) &lfoSyncButton,
                                (juce::Component*) &lfoDivisionBox, (juce::Component*) &lfoResetButton })
        c->setVisible (! envelope);

    for (juce::Component* c : { (juce::Component*) &envelopeDestinationBox, (juce::Component*) &envelopeAttackSlider,
                                (juce::Component*) &envelopeDecaySlider, (juce::Component*) &envelopeDepthSlider })
        c->setVisible (envelope);
}

void BrevantoDrumPanel::comboBoxChanged (juce::ComboBox* box)
{
    // Only the modulator type box is listened to. The other boxes report to their attachments
    // alone.
    if (box != &modulatorTypeBox)
        return;

    updateModulationModeControls();
    refreshHeaderComboForCurrentPage();
    resized();
    repaint();
}

void BrevantoDrumPanel::visibilityChanged()
{
    // Refreshes only when the panel is actually on screen, so hiding the panel does not rework its
    // children.
    if (isShowing())
        refreshHeaderComboForCurrentPage();
}

void BrevantoDrumPanel::parentHierarchyChanged()
{
    refreshHeaderComboForCurrentPage();
}

//==============================================================================
void BrevantoDrumPanel::showValueBubbleForSlider (int index, bool hideAfterDelay)
{
    if (! isValidKnobIndex (index))
        return;

    auto& knob = *knobs[(size_t) index];
    bubbleKnobIndex = index;
    bubbleVisible = true;
    // The text is the knob's caption, then ": ", then the slider's own text for its current value.
    bubbleText = knob.getName() + ": " + knob.getTextFromValue (knob.getValue());
    repaint();

    // With no delay, any pending hide is cancelled, so the bubble stays until a later call starts
    // the timer.
    if (hideAfterDelay)
        startTimer (bubbleHideMilliseconds);
    else
        stopTimer();
}

void BrevantoDrumPanel::clearValueBubble()
{
    // Repaints only when a bubble was actually showing, so repeated clears cost nothing.
    const bool wasVisible = bubbleVisible;
    bubbleKnobIndex = -1;
    bubbleVisible = false;
    bubbleText.clear();
    if (wasVisible)
        repaint();
}

void BrevantoDrumPanel::timerCallback()
{
    // The timer is stopped inside its own callback, so each start hides the bubble exactly once.
    stopTimer();
    clearValueBubble();
}

//==============================================================================
void BrevantoDrumPanel::applySkinColours (const BrevantoPalette& p)
{
    // The title and the page label are pale on a dark header band. The framed
    // card's light skin fills its band pale (index 4), where the pale title
    // colour would all but vanish: there they take the skin's dark label text.
    const bool paleHeaderBand = p.isLight && style.card == BrevantoPanelCard::Framed;
    const auto titleColour = p.isLight && ! paleHeaderBand ? p[11] : p[8];
    titleLabel.setColour (juce::Label::textColourId, titleColour);
    modeLabel.setColour (juce::Label::textColourId, titleColour.withAlpha (0.9f));
    modulatorTypeLabel.setColour (juce::Label::textColourId, titleColour.withAlpha (0.9f));
    volumeLabel.setColour (juce::Label::textColourId, p[9]);

    destinationLabel.setColour (juce::Label::textColourId, p[8]);
    // Captions are coloured for every knob, hidden or not, so a knob that a later model shows
    // already has the right colour.
    for (auto& caption : knobLabels)
        caption->setColour (juce::Label::textColourId, p[8]);

    for (auto* button : { &lfoEnableButton, &lfoSyncButton, &lfoResetButton })
        button->setColour (juce::ToggleButton::textColourId, p[8]);

    for (auto* box : { &lfoDestinationBox, &lfoShapeBox, &lfoDivisionBox, &modulatorTypeBox, &envelopeDestinationBox })
    {
        box->setColour (juce::ComboBox::backgroundColourId, p[23]);
        box->setColour (juce::ComboBox::textColourId, p[27]);
        box->setColour (juce::ComboBox::outlineColourId, p[46].withAlpha (0.65f));
        box->setColour (juce::ComboBox::arrowColourId, p[12]);
    }

    for (auto* slider : { &lfoRateSlider, &lfoDepthSlider, &envelopeAttackSlider, &envelopeDecaySlider, &envelopeDepthSlider })
    {
        slider->setColour (juce::Slider::trackColourId, p[12].withAlpha (0.8f));
        slider->setColour (juce::Slider::thumbColourId, p[14]);
        slider->setColour (juce::Slider::textBoxTextColourId, p[27]);
        slider->setColour (juce::Slider::textBoxBackgroundColourId, p[23]);
        slider->setColour (juce::Slider::textBoxOutlineColourId, p[46].withAlpha (0.5f));
    }

    // The mute button and the overlay are repainted because their colours are not set here.
    muteButton.repaint();
    lfoOverlay.repaint();
}

//==============================================================================
void BrevantoDrumPanel::resized()
{
    // The layout depends on the size, the compact flag, the number of visible slots and the style.
    // Its knobs and captions are indexed by display position k, not by slot.
    const auto layout = computeBrevantoPanelLayout (getWidth(), getHeight(), compactLayout, (int) visibleSlots.size(), style);

    algorithmBox.setBounds (layout.headerBox);
    modulatorTypeBox.setBounds (layout.headerBox);
    modeLabelX = layout.modeLabelX;
    modeLabel.setBounds (layout.modeLabel);
    modulatorTypeLabel.setBounds (layout.modeLabel);
    titleLabel.setBounds (layout.title);

    muteButton.setBounds (layout.mute);
    muteButton.setVisible (layout.muteVisible);
    muteButton.toFront (false);

    // Every knob starts with empty bounds, so slots outside the model take no area.
    for (size_t n = 0; n < knobs.size(); ++n)
    {
        knobLabels[n]->setBounds ({});
        knobs[n]->setBounds ({});
    }

    for (size_t k = 0; k < visibleSlots.size(); ++k)
    {
        const int slot = visibleSlots[k];
        // A slot is skipped when the layout gives it no knob area and no caption area, for example
        // when there are more visible slots than the layout places.
        if (! isValidKnobIndex (slot) || (layout.knobs[k].isEmpty() && layout.captions[k].isEmpty()))
            continue;

        auto& caption = *knobLabels[(size_t) slot];
        auto& knob = *knobs[(size_t) slot];
        // In the compact layout the text box is removed and the value appears only in the bubble.
        // The normal layout restores a 96 x 26 box below the knob.
        if (compactLayout)
        {
            caption.setFont (BrevantoFonts::bold (12.0f));
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        }
        else
        {
            caption.setFont (BrevantoFonts::bold (12.5f));
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 96, 26);
        }
        caption.setBounds (layout.captions[k]);
        knob.setBounds (layout.knobs[k]);
    }

    // Bubbles paint only in the compact layout, so leaving it drops any bubble still pending.
    if (! compactLayout)
        clearValueBubble();

    volumeLabel.setBounds (layout.volumeLabel);
    volumeSlider.setBounds (layout.volumeSlider);

    lfoOverlay.setBounds (layout.overlay);
    // The LFO and envelope controls share these areas. Only one set is visible at a time, chosen
    // by updateModulationModeControls.
    lfoDepthSlider.setBounds (layout.depth);
    envelopeDepthSlider.setBounds (layout.depth);
    destinationLabel.setBounds (layout.destinationLabel);
    lfoDestinationBox.setBounds (layout.destinationBox);
    envelopeDestinationBox.setBounds (layout.destinationBox);
    lfoRateSlider.setBounds (layout.rate);
    lfoShapeBox.setBounds (layout.shape);
    lfoEnableButton.setBounds (layout.enable);
    lfoSyncButton.setBounds (layout.sync);
    lfoDivisionBox.setBounds (layout.division);
    lfoResetButton.setBounds (layout.reset);
    envelopeAttackSlider.setBounds (layout.attack);
    envelopeDecaySlider.setBounds (layout.decay);

    // Visibility is reapplied last, because the layout pass above does not set the visibility of
    // the modulation controls or of the knobs for the current page.
    updateModulationModeControls();
    refreshHeaderComboForCurrentPage();
}

//==============================================================================
void BrevantoDrumPanel::paint (juce::Graphics& g)
{
    const auto& p = brevantoPaletteFor (*this);
    const bool framed = style.card == BrevantoPanelCard::Framed;
    // There is a 2 px margin for framed cards and for light skins. A dark unframed panel has no
    // margin and no card body, only the header band and a divider.
    const auto m = framed || p.isLight ? 2.0f : 0.0f;
    const auto cardW = (float) getWidth() - 2.0f * m;
    const auto cardH = (float) getHeight() - 2.0f * m;
    const juce::Rectangle<float> card { m, m, juce::jmax (cardW, 0.0f), juce::jmax (cardH, 0.0f) };
    const juce::Rectangle<float> header { m, m, card.getWidth(), (float) kHeaderHeight };

    // The card with a glow from the header's lower left corner.
    const auto fillCard = [&] (float glowAlpha) {
        g.setColour (p[3]);
        g.fillRoundedRectangle (card, 6.0f);
        // The true flag makes this gradient radial: it is centred on the header's lower-left
        // corner and fades to transparent at the card's bottom-right corner.
        g.setGradientFill (juce::ColourGradient (p[4].withAlpha (glowAlpha), m, m + (float) kHeaderHeight,
                                                 p[3].withAlpha (0.0f), card.getRight(), card.getBottom(), true));
        g.fillRoundedRectangle (card, 6.0f);
    };

    if (framed)
    {
        fillCard (p.isLight ? 0.6f : 0.55f);
        g.setColour (p.isLight ? p[4].withAlpha (0.85f) : p[5]);
        g.fillRect (header);
        g.setColour (p[6].withAlpha (p.isLight ? 0.35f : 0.42f));
        g.drawRoundedRectangle (card, 6.0f, p.isLight ? 1.0f : 1.2f);
    }
    else if (p.isLight)
    {
        fillCard (0.55f);
        g.setColour (p[5]);
        g.fillRect (header);
        g.setColour (p[6].withAlpha (0.42f));
        g.drawRoundedRectangle (card, 6.0f, 1.2f);
    }
    else
    {
        g.setColour (p[5].withAlpha (0.88f));
        g.fillRect (header);
        // The divider is inset 6 px at each end and is drawn only when the card is wide enough to
        // leave some length.
        if (card.getWidth() > 12.0f)
        {
            g.setColour (p[6].withAlpha (0.24f));
            g.fillRect (m + 6.0f, m + (float) kHeaderHeight, card.getWidth() - 12.0f, 1.0f);
        }
    }

    // The underline runs from 10 px in to 10 px before the mode label, and reaches at least m +
    // 30. Rows m + 38 and m + 39 are the two pixel rows just below the 38 px header. On dark skins
    // two colours are layered on row 38.
    const auto x1 = m + 10.0f;
    const auto x2 = juce::jmax ((float) modeLabelX - 10.0f, m + 30.0f);
    g.setColour (juce::Colours::black.withAlpha (p.isLight ? 0.28f : 0.18f));
    fillRow (g, x1, x2, m + 39.0f);
    if (p.isLight)
    {
        g.setColour (p[12].withAlpha (0.55f));
        fillRow (g, x1, x2, m + 38.0f);
    }
    else
    {
        g.setColour (p[14].withAlpha (0.14f));
        fillRow (g, x1, x2, m + 38.0f);
        g.setColour (p[6].withAlpha (0.3f));
        fillRow (g, x1, x2, m + 38.0f);
    }

    // Nothing is drawn when no bounds are returned for the light.
    if (const auto light = brevantoActivityLightBounds (titleLabel.getBounds(), modeLabelX))
    {
        // Unlit: the light once. Lit: the light, its glow around it, then the
        // light again over the glow (a translucent light colour builds up in
        // the centre).
        const auto r = light->toFloat();
        g.setColour (voiceActive ? p[49] : p[50]);
        g.fillEllipse (r);
        if (voiceActive)
        {
            g.setColour (p[49].withAlpha (0.35f));
            g.fillEllipse (r.expanded (1.2f));
            g.setColour (p[49]);
            g.fillEllipse (r);
        }
    }
}

void BrevantoDrumPanel::paintOverChildren (juce::Graphics& g)
{
    // The bubble paints only in the compact layout, for a valid and visible knob.
    if (! bubbleVisible || ! compactLayout || ! isValidKnobIndex (bubbleKnobIndex))
        return;

    const auto& knob = *knobs[(size_t) bubbleKnobIndex];
    if (! knob.isVisible())
        return;

    const auto& p = brevantoPaletteFor (*this);
    const auto font = BrevantoFonts::regular (12.5f);
    // The text width is rounded up to whole pixels, so brevantoValueBubbleFor can size and place
    // the bubble next to the knob within the panel's bounds.
    const int textWidth = (int) std::ceil (font.getStringWidthFloat (bubbleText));
    const auto bubble = brevantoValueBubbleFor (knob.getBounds(), textWidth, getWidth(), getHeight());
    const auto r = bubble.bounds.toFloat();

    g.setColour (juce::Colours::black.withAlpha (0.34f));
    // A soft shadow sits 1.2 px below the bubble, under the filled body, the outline and a
    // one-pixel highlight along the top edge.
    g.fillRoundedRectangle (r.translated (0.0f, 1.2f), 4.0f);
    g.setColour (p[23]);
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (p[12].withAlpha (0.55f));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (p[25]);
    g.drawLine (r.getX() + 1.0f, r.getY() + 1.0f, r.getRight() - 1.0f, r.getY() + 1.0f, 1.0f);

    g.setColour (p[27]);
    g.setFont (font);
    // The text is inset 6 px from the bubble's left edge, in a 24 px high box, and fitted to a
    // single line.
    g.drawFittedText (bubbleText, { bubble.bounds.getX() + 6, bubble.bounds.getY(), bubble.textWidth, 24 },
                      juce::Justification::centred, 1);
}
