/*
 * Builds the main editor from the processor's edition and a window description. It makes one voice
 * panel per edition voice, a header with a preset box and save button, and a footer of global
 * controls bound by identifier only when the edition has the parameter. The About overlay sits
 * above them all. A timer polls the per-voice atomics the audio thread publishes (algorithm,
 * trigger count, level) to lay out again any panel whose algorithm changed and to drive the
 * activity lights. It also re-reads switch parameters into the footer. Skin changes go through
 * applyCurrentSkin. When screenshot capture is requested, the timer instead steps a state machine
 * that shows and writes each skin.
 */
#include "BrevantoAudioProcessorEditor.h"

#include "BrevantoDialogs.h"
#include "BrevantoDiagnostics.h"
#include "BrevantoEditorLayout.h"
#include "BrevantoEditorVoices.h"
#include "BrevantoFonts.h"
#include "BrevantoLogos.h"
#include "BrevantoPresetMenu.h"
#include "BrevantoAssets.h"
#include "BrevantoScreenshot.h"

namespace
{
    // The identifier of a global parameter of the processor's edition; empty
    // when the edition has none (the control then stays unbound).
    juce::String globalId (const BrevantoAudioProcessor& processor, brevanto::GlobalRole role)
    {
        // The first row with the role wins; later rows with the same role are ignored.
        for (const auto& row : processor.getEdition().globalRows)
            if (row.role == role)
                return row.id;
        // With an empty id, the getParameter checks in the constructor find nothing, so no binding
        // is made for that control.
        return {};
    }

    brevanto::editor::LogoAsset logoAsset (const char* resourceName, const char* loggedName)
    {
        // A missing resource arrives as null data and size 0, and loadLogo is handed it as is.
        const auto resource = embeddedResource (resourceName);
        return { resource.data, resource.size, loggedName };
    }

    // A switch parameter's state; `whenMissing` when the state has no such parameter.
    bool switchIsOn (juce::AudioProcessorValueTreeState& state, const juce::String& id, bool whenMissing)
    {
        // Values of 0.5 or more count as on, so a switch stored as 1.0 reads on and 0.0 reads off.
        if (auto* value = state.getRawParameterValue (id))
            return value->load() >= 0.5f;
        return whenMissing;
    }

} // namespace

//==============================================================================
BrevantoAudioProcessorEditor::BrevantoAudioProcessorEditor (BrevantoAudioProcessor& p,
                                                            const brevanto::editor::WindowDescription& w)
    : juce::AudioProcessorEditor (p),
      processor (p),
      windowDescription (w),
      outputGainId (globalId (p, brevanto::GlobalRole::OutputGain)),
      velocitySensitivityId (globalId (p, brevanto::GlobalRole::VelocitySensitivity)),
      velocityEnabledId (globalId (p, brevanto::GlobalRole::VelocitySensitivityEnabled)),
      sendToMainId (globalId (p, brevanto::GlobalRole::SendToMain)),
      aboutOverlay (p.getEdition().productName, JucePlugin_VersionString, w.formats),
      // Made before the first layout (setSize below) places it.
      sendToMainButton (sendToMainId.isNotEmpty() ? std::make_unique<juce::TextButton> ("sendVoicesToMain") : nullptr)
{
    // Panels, algorithmIds and the three tracking vectors below share one index; later loops index
    // them all with the same i, so they must keep the same length.
    for (const auto& v : brevanto::editor::voicePanels (p.getEdition()))
    {
        panels.push_back (brevanto::editor::makeVoicePanel (p, v, windowDescription.panelStyle));
        algorithmIds.push_back (v.algorithm);
    }
    lastTriggerCount.assign (panels.size(), 0);
    activityHold.assign (panels.size(), 0);
    // A start of -1 makes the first applyAlgorithmsToPanels lay out every panel whose parameter
    // reads 0 or more.
    lastAlgorithm.assign (panels.size(), -1);

    brevanto::diagnostics::flushRealtimeMarkers();
    brevanto::diagnostics::logStartupEvent ("editor constructor start");

    // Skin and preset name are read back from the processor, so a reopened editor shows what the
    // last one left.
    skin = processor.getEditorSkin();
    currentPresetName = processor.getCurrentPresetName();

    setLookAndFeel (&lookAndFeel);
    setResizable (false, false);
    // setSize calls resized at once, so every member it places must already exist here.
    setSize (windowDescription.width, windowDescription.height);

    // Changes that fillPresetBox makes while rebuilding are dropped inside presetSelectionChanged
    // by the rebuildingPresetMenu flag.
    presetBox.onChange = [this] { presetSelectionChanged(); };
    addAndMakeVisible (presetBox);

    saveButton.setTooltip ("Save user preset");
    saveButton.onClick = [this] { saveUserPreset(); };
    addAndMakeVisible (saveButton);

    legalHitZone.setTooltip ("Legal Infos");
    legalHitZone.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    legalHitZone.onClick = [this] { openAboutOverlay(); };
    addAndMakeVisible (legalHitZone);

    // Only an edition with a send-to-main switch has the button.
    if (sendToMainButton != nullptr)
    {
        sendToMainButton->setClickingTogglesState (true);
        sendToMainButton->setButtonText ("SEND TO MAIN");
        sendToMainButton->setTooltip ("When enabled, all voices are also mixed to the main stereo output. "
                                      "Disable for pure multi-output routing.");
        sendToMainButton->setTriggeredOnMouseDown (false);
        addAndMakeVisible (*sendToMainButton);
    }

    modulationButton.setName ("footerModulation");
    modulationButton.setButtonText ("MODULATION");
    modulationButton.setClickingTogglesState (true);
    modulationButton.setTooltip ("Show modulation controls for every voice");
    // The modulation view is an editor-only flag that no parameter stores; the constructor resets
    // it to off below.
    modulationButton.onClick = [this]
    {
        showModulation = modulationButton.getToggleState();
        refreshFooterModulationUi();
    };
    addAndMakeVisible (modulationButton);

    for (auto& panel : panels)
        addAndMakeVisible (*panel);

    masterLabel.setText ("MASTER OUT", juce::dontSendNotification);
    masterLabel.setJustificationType (juce::Justification::centredLeft);
    masterLabel.setFont (BrevantoFonts::regular (12.0f));
    addAndMakeVisible (masterLabel);

    velocityLabel.setText ("VELOCITY", juce::dontSendNotification);
    velocityLabel.setJustificationType (juce::Justification::centredLeft);
    velocityLabel.setFont (BrevantoFonts::regular (11.0f));
    velocityLabel.setTooltip ("Velocity sensitivity");
    addAndMakeVisible (velocityLabel);

    skinToggle.setName ("skinToggle");
    skinToggle.setTooltip ("Switch skin");
    // The skin button keeps no toggled state; its text names the skin a click switches to.
    skinToggle.setClickingTogglesState (false);
    skinToggle.onClick = [this] { switchSkin(); };
    addAndMakeVisible (skinToggle);

    velocityToggle.setName ("velocityToggle");
    velocityToggle.setClickingTogglesState (true);
    velocityToggle.setTooltip ("Enable velocity sensitivity");
    // Only refreshes the slider's enabled look. The timer runs the same refresh each tick, so the
    // look also follows changes made elsewhere.
    velocityToggle.onClick = [this] { updateVelocityControls(); };
    addAndMakeVisible (velocityToggle);

    for (auto* button : { &modulationButton, &skinToggle, &velocityToggle })
        button->setTriggeredOnMouseDown (false);

    loadLogos();

    auto& state = processor.apvts;
    masterSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    masterSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
    addAndMakeVisible (masterSlider);
    // Each binding is made only when the edition has the parameter; otherwise the control stays an
    // unbound widget.
    if (state.getParameter (outputGainId) != nullptr)
        masterAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, outputGainId, masterSlider);

    velocitySlider.setSliderStyle (juce::Slider::LinearHorizontal);
    velocitySlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    velocitySlider.setName ("velocitySensitivity");
    velocitySlider.setTooltip ("Velocity sensitivity amount");
    addAndMakeVisible (velocitySlider);
    if (state.getParameter (velocitySensitivityId) != nullptr)
        velocityAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, velocitySensitivityId, velocitySlider);

    if (state.getParameter (velocityEnabledId) != nullptr)
        velocityEnabledAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, velocityEnabledId, velocityToggle);
    if (sendToMainButton != nullptr && state.getParameter (sendToMainId) != nullptr)
        sendToMainAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, sendToMainId, *sendToMainButton);

    // Brings the footer switches in line with the parameters before the first timer tick.
    updateVelocityControls();
    refreshSendToMainState();

    // Added last, so it lies above every other child; hidden until opened.
    addChildComponent (aboutOverlay);
    // The first refresh applies colours while the overlay is still closed and hidden.
    aboutOverlay.refreshFromManager();

    rebuildPresetMenu();
    applyAlgorithmsToPanels();
    showModulation = false;
    refreshFooterModulationUi();
    applyCurrentSkin();

    // A state of 0 or more puts the timer into capture mode in place of normal polling.
    if (brevanto::editor::screenshotCaptureRequested())
        screenshotState = 0;

    startTimer (kTimerIntervalMs);
    brevanto::diagnostics::logStartupEvent ("editor constructor end");
}

BrevantoAudioProcessorEditor::~BrevantoAudioProcessorEditor()
{
    brevanto::diagnostics::flushRealtimeMarkers();
    brevanto::diagnostics::logStartupEvent ("editor destructor");
    // The timer stops before anything is torn down, so no callback runs on a half-destroyed
    // editor. The look-and-feel is detached last, before the member it points to is destroyed.
    stopTimer();
    // Deletes any still-open dialogs; their callbacks hold only a SafePointer to the editor.
    closeOpenDialogs();
    setLookAndFeel (nullptr);
}

//==============================================================================
void BrevantoAudioProcessorEditor::loadLogos()
{
    using brevanto::editor::loadLogo;

    // Each logo has an SVG and a PNG candidate; loadLogo decides which one is used.
    auto product = loadLogo (logoAsset (windowDescription.productLogoSvg, windowDescription.productLogoSvgFile),
                             logoAsset (windowDescription.productLogoPng, windowDescription.productLogoPng),
                             windowDescription.cropProductLogoImage);
    productLogo = std::move (product.drawable);
    productLogoImage = product.image;

    auto maker = loadLogo (logoAsset ("logodelvanne_svg", "logodelvanne.svg"),
                           logoAsset ("logodelvanne_header_png", "logodelvanne_header_png"),
                           false);
    makerLogo = std::move (maker.drawable);
    makerLogoImage = maker.image;
}

void BrevantoAudioProcessorEditor::visibilityChanged()
{
    refreshFooterModulationUi();
}

void BrevantoAudioProcessorEditor::resized()
{
    // The layout is kept as a member because paint hands the same rectangles to paintBackground.
    layout = windowDescription.layout (getWidth(), getHeight());
    const auto& l = layout;

    saveButton.setBounds (l.saveButton);
    presetBox.setBounds (l.presetBox);
    legalHitZone.setBounds (l.legalHitZone);

    // Panels beyond the layout's rectangles get empty bounds. With 6 panels and 3 rectangles,
    // panels 3 to 5 are 0x0.
    for (size_t i = 0; i < panels.size(); ++i)
        panels[i]->setBounds (i < l.panels.size() ? l.panels[i] : juce::Rectangle<int>());

    footerBounds = l.footer;
    masterLabel.setBounds (l.masterLabel);
    masterSlider.setBounds (l.masterSlider);
    masterSliderBounds = l.masterSlider;
    skinToggle.setBounds (l.skinToggle);
    skinToggleBounds = l.skinToggle;
    modulationButton.setBounds (l.modulationButton);
    if (sendToMainButton != nullptr)
        sendToMainButton->setBounds (l.sendToMainButton);
    velocityLabel.setBounds (l.velocityLabel);
    velocityToggle.setBounds (l.velocityToggle);
    velocitySlider.setBounds (l.velocitySlider);

    // The overlay spans the given area and, while open, is brought above the other children on
    // each relayout.
    aboutOverlay.setBounds (l.aboutOverlay);
    if (aboutOverlay.isVisible())
        aboutOverlay.toFront (false);
}

void BrevantoAudioProcessorEditor::paint (juce::Graphics& g)
{
    windowDescription.paintBackground (g, lookAndFeel.palette, layout, getWidth(), getHeight());
}

void BrevantoAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // Logos are drawn over the children, so they are skipped while the overlay is up; otherwise
    // they would sit on top of the card.
    if (aboutOverlay.isVisible())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (windowDescription.cropProductLogoImage)
        brevanto::editor::drawProductLogo (g, productLogo.get(), productLogoImage);
    else
        brevanto::editor::drawLogoWithin (g, productLogo.get(), productLogoImage, windowDescription.productLogoArea);
    // A 168x30 box starting 184 px from the right edge, leaving 16 px of margin. In an 800-wide
    // window it spans x 616 to 784.
    brevanto::editor::drawLogoWithin (g, makerLogo.get(), makerLogoImage, { getWidth() - 184, 17, 168, 30 });
}

//==============================================================================
void BrevantoAudioProcessorEditor::switchSkin()
{
    // The processor stores the new skin, so it outlives this editor.
    skin = skin == BrevantoSkin::Dark ? BrevantoSkin::Light : BrevantoSkin::Dark;
    processor.setEditorSkin (skin);
    applyCurrentSkin();
}

void BrevantoAudioProcessorEditor::applyCurrentSkin()
{
    // The palette is rebuilt only on an actual change; the colours for each control below are
    // applied on every call.
    if (lookAndFeel.skin != skin)
    {
        lookAndFeel.skin = skin;
        lookAndFeel.palette = makeBrevantoPalette (skin);
        lookAndFeel.applyPaletteToColours();
        // Children that copy look-and-feel colours when it changes take the new ones.
        sendLookAndFeelChange();
    }

    const auto& palette = lookAndFeel.palette;
    const auto& c = palette;

    masterLabel.setColour (juce::Label::textColourId, c[10]);
    velocityLabel.setColour (juce::Label::textColourId, c[10]);
    // Shows "L" while dark and "D" while light, naming the skin a click switches to.
    skinToggle.setButtonText (skin == BrevantoSkin::Dark ? "L" : "D");

    updateVelocityControls();

    if (sendToMainButton != nullptr)
    {
        sendToMainButton->setColour (juce::TextButton::buttonColourId, c[44]);
        sendToMainButton->setColour (juce::TextButton::buttonOnColourId, c[12].withAlpha (0.9f));
        sendToMainButton->setColour (juce::TextButton::textColourOffId, c[48]);
        sendToMainButton->setColour (juce::TextButton::textColourOnId, c[10]);
    }
    modulationButton.setColour (juce::TextButton::buttonColourId, c[44]);
    modulationButton.setColour (juce::TextButton::buttonOnColourId, c[15].withAlpha (0.9f));
    modulationButton.setColour (juce::TextButton::textColourOffId, c[48]);
    modulationButton.setColour (juce::TextButton::textColourOnId, c[10]);

    for (auto& panel : panels)
        panel->applySkinColours (palette);

    // Re-syncs the toggles and panel pages after the recolouring, then repaints the whole editor.
    refreshSendToMainState();
    refreshFooterModulationUi();
    repaint();
}

void BrevantoAudioProcessorEditor::refreshFooterModulationUi()
{
    // Set without notification, so onClick does not run again.
    modulationButton.setToggleState (showModulation, juce::dontSendNotification);
    for (auto& panel : panels)
        showCurrentPage (*panel);
}

void BrevantoAudioProcessorEditor::showCurrentPage (BrevantoDrumPanel& panel)
{
    // Every panel's modulation overlay follows the one editor-wide flag; resized and repaint then
    // lay the panel out for that page.
    panel.lfoOverlay.setVisible (showModulation);
    panel.refreshHeaderComboForCurrentPage();
    panel.resized();
    panel.repaint();
}

void BrevantoAudioProcessorEditor::updateVelocityControls()
{
    // A missing enable parameter counts as off, so the slider stays disabled at alpha 0.42.
    const bool on = switchIsOn (processor.apvts, velocityEnabledId, false);

    velocitySlider.setEnabled (on);
    velocitySlider.setAlpha (on ? 1.0f : 0.42f);
    velocityToggle.setEnabled (true);
    velocityToggle.setAlpha (1.0f);
    velocityLabel.setEnabled (true);
    velocityLabel.setAlpha (1.0f);

    velocityToggle.setToggleState (on, juce::dontSendNotification);
    const juce::String text (on ? "ON" : "OFF");
    // Compared first because this runs on every timer tick.
    if (velocityToggle.getButtonText() != text)
        velocityToggle.setButtonText (text);
}

void BrevantoAudioProcessorEditor::refreshSendToMainState()
{
    if (sendToMainButton != nullptr)
        sendToMainButton->setToggleState (switchIsOn (processor.apvts, sendToMainId, true), juce::dontSendNotification);
}

void BrevantoAudioProcessorEditor::applyAlgorithmsToPanels()
{
    // The stored index read through the edition's algorithm order.
    const auto& order = processor.getEdition().algorithmOrder;
    for (size_t i = 0; i < panels.size(); ++i)
    {
        // A panel that already shows its algorithm is left alone: laying it
        // out again would hide and reshow its knobs, taking the keyboard
        // focus from a knob's text box that is being typed into.
        const int v = algorithmParameterValue (i);
        if (v == lastAlgorithm[i])
            continue;

        // A value below 0, or kNumAlgorithms or more, shows order[0]; order must hold at least
        // kNumAlgorithms entries.
        const int shown = v >= 0 && v < BrevantoParameters::kNumAlgorithms ? v : 0;
        // The slot is the panel's position within its group of three: panel 4 is slot 1.
        applyAlgorithmToPanel (*panels[i], (int) (i % 3),
                               static_cast<BrevantoParameters::BrevantoDrumAlgorithm> (order[(size_t) shown]));
        // Records the raw value, not the clamped one, so an out-of-range value is not applied
        // again on every pass.
        lastAlgorithm[i] = v;
        showCurrentPage (*panels[i]);
    }
}

int BrevantoAudioProcessorEditor::algorithmParameterValue (size_t panel) const
{
    const auto* raw = processor.apvts.getRawParameterValue (algorithmIds[panel]);
    // A missing parameter reads as 0. The float is truncated, so 2.7 gives 2.
    return raw != nullptr ? (int) raw->load() : 0;
}

void BrevantoAudioProcessorEditor::applyAlgorithmToPanel (BrevantoDrumPanel& panel, int slot,
                                                          BrevantoParameters::BrevantoDrumAlgorithm algorithm)
{
    applyBrevantoControlModel (panel, slot, static_cast<int> (algorithm));
}

void BrevantoAudioProcessorEditor::openAboutOverlay()
{
    // Opening takes three steps: set the flag, refresh visibility and colours, then raise the
    // overlay above its siblings.
    aboutOverlay.isOpen = true;
    aboutOverlay.refreshFromManager();
    aboutOverlay.toFront (false);
}

//==============================================================================
void BrevantoAudioProcessorEditor::timerCallback()
{
    brevanto::diagnostics::flushRealtimeMarkers();

    if (screenshotState >= 0)
    {
        // The counter is incremented before the test, so capture advances on every fourth tick and
        // normal polling is skipped throughout.
        if (++screenshotTick > 3)
        {
            screenshotTick = 0;
            advanceScreenshotCapture();
        }
        return;
    }

    // An algorithm the audio thread published that differs from what the
    // panels were last given tells of a change. Until the first block is
    // rendered every published algorithm is 0, so while any panel shows
    // another one this looks at the parameters on every tick; only the
    // panels whose parameter moved are laid out again.
    for (size_t i = 0; i < panels.size(); ++i)
    {
        // One mismatch triggers a full pass; inside it, panels whose parameter has not changed are
        // skipped.
        if (processor.voiceAlgorithmSnapshot[i].load (std::memory_order_relaxed) != lastAlgorithm[i])
        {
            applyAlgorithmsToPanels();
            break;
        }
    }

    updateVelocityControls();
    refreshSendToMainState();
    updateVoiceLights();
}

void BrevantoAudioProcessorEditor::updateVoiceLights()
{
    for (size_t i = 0; i < panels.size(); ++i)
    {
        const auto count = (int) processor.voiceTriggerCountSnapshot[i].load (std::memory_order_relaxed);
        const float level = processor.voiceLevelSnapshot[i].load (std::memory_order_relaxed);

        bool lit;
        // A new trigger lights the panel for three ticks. Hold is set to 3 here, then drops to 2
        // and 1 while lit, and reaching 0 hands the light back to the level test.
        if (count != lastTriggerCount[i])
        {
            lastTriggerCount[i] = count;
            activityHold[i] = 3;
            lit = true;
        }
        else if (activityHold[i] > 0 && --activityHold[i] > 0)
        {
            lit = true;
        }
        else
        {
            // Once the hold runs out, the light follows the published level, with 0.01 as the
            // threshold.
            lit = level > 0.01f;
        }

        auto& panel = *panels[i];
        // A panel is repainted only when its light actually changes.
        if (panel.voiceActive != lit)
        {
            panel.voiceActive = lit;
            panel.repaint();
        }
    }
}

//==============================================================================
void BrevantoAudioProcessorEditor::rebuildPresetMenu()
{
    // While this flag is set, presetSelectionChanged ignores the selection changes fillPresetBox
    // makes.
    rebuildingPresetMenu = true;
    // The list is kept so a selected id resolves against the same files the menu was built from.
    userPresetFiles = brevanto::editor::findUserPresetFiles (processor.getUserPresetDirectory(), juce::String ("*") + processor.getEdition().presetExtension);
    const auto model = brevanto::editor::buildPresetMenuModel (processor.getFactoryPresetNames(), userPresetFiles,
                                                               currentPresetName);
    brevanto::editor::fillPresetBox (presetBox, model);
    rebuildingPresetMenu = false;
}

void BrevantoAudioProcessorEditor::presetSelectionChanged()
{
    if (rebuildingPresetMenu)
        return;

    using Kind = brevanto::editor::PresetChoice::Kind;
    // The box id is resolved against the factory and user counts the menu was built with.
    const auto choice = brevanto::editor::resolvePresetChoice (presetBox.getSelectedId(),
                                                               processor.getFactoryPresetNames().size(),
                                                               userPresetFiles.size());
    if (choice.kind == Kind::None)
        return;

    if (choice.kind == Kind::Factory)
    {
        processor.applyFactoryPreset (choice.index);
    }
    else
    {
        juce::String error;
        // On a failed load, the current name and panels stay as they were; the dialog is kept so
        // the destructor can close it.
        if (! processor.loadUserPreset (userPresetFiles[choice.index], error))
        {
            keepDialog (BrevantoModalDialog::showInfoDialog (*this, "Preset Load Failed", error));
            return;
        }
    }

    // After a load, the name is re-read and only panels whose algorithm parameter changed are laid
    // out again.
    currentPresetName = processor.getCurrentPresetName();
    applyAlgorithmsToPanels();
}

void BrevantoAudioProcessorEditor::saveUserPreset()
{
    // The name dialog's callback may run after this editor is gone, so it holds a SafePointer and
    // checks it first.
    juce::Component::SafePointer<BrevantoAudioProcessorEditor> editor (this);
    // A name of the form "User Preset YYYY-MM-DD HH-MM-SS", with no colons.
    const auto defaultName = "User Preset " + juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H-%M-%S");

    keepDialog (BrevantoModalDialog::showPresetNameDialog (*this, defaultName, [editor] (const juce::String& name)
    {
        if (editor == nullptr)
            return;

        juce::String savedName, error;
        // The saved name can differ from the typed one; it becomes the current name before the
        // menu is rebuilt.
        if (editor->processor.saveUserPreset (name, savedName, error))
        {
            editor->currentPresetName = savedName;
            editor->rebuildPresetMenu();
        }
        else
        {
            editor->keepDialog (BrevantoModalDialog::showInfoDialog (*editor, "Preset Save Failed", error));
        }
    }));
}

void BrevantoAudioProcessorEditor::keepDialog (juce::DialogWindow* window)
{
    // Dialogs that closed on their own leave null SafePointers, and each call prunes them.
    openDialogs.removeIf ([] (const auto& d) { return d == nullptr; });
    if (window != nullptr)
        openDialogs.add (window);
}

void BrevantoAudioProcessorEditor::closeOpenDialogs()
{
    // Deleting a window ends its modal state; its content goes with it.
    for (auto& dialog : openDialogs)
        dialog.deleteAndZero();
    openDialogs.clear();
}

//==============================================================================
bool BrevantoAudioProcessorEditor::writeEditorScreenshot (const juce::File& file) const
{
    // The capture is made at twice the window's size.
    return brevanto::editor::writePngReplacing (brevanto::editor::snapshotComponent (*this, 2.0f), file);
}

void BrevantoAudioProcessorEditor::advanceScreenshotCapture()
{
    using Action = brevanto::editor::ScreenshotStep::Action;
    const auto folder = brevanto::editor::screenshotFolder();

    bool written = false;
    switch (brevanto::editor::ScreenshotStep::actionFor (screenshotState))
    {
        case Action::ShowDark:
        case Action::ShowLight:
            // ShowDark and ShowLight share one case: state 0 selects dark and any other state
            // selects light.
            skin = screenshotState == 0 ? BrevantoSkin::Dark : BrevantoSkin::Light;
            applyCurrentSkin();
            // Lays out and repaints now, so the snapshot taken at a later step shows the new skin.
            resized();
            repaint();
            break;
        case Action::WriteDark:
            written = writeEditorScreenshot (folder.getChildFile (brevanto::editor::kDarkScreenshotName));
            break;
        case Action::WriteLight:
            written = writeEditorScreenshot (folder.getChildFile (brevanto::editor::kLightScreenshotName));
            break;
        case Action::None:
            break;
    }
    // The next state depends on whether the write succeeded.
    screenshotState = brevanto::editor::ScreenshotStep::next (screenshotState, written);
}
