#include "BrevantoAudioProcessorEditor.h"

#include "BrevantoDialogs.h"
#include "BrevantoDiagnostics.h"
#include "BrevantoEditorLayout.h"
#include "BrevantoEditorVoices.h"
#include "BrevantoFonts.h"
#include "BrevantoLogos.h"
#include "BrevantoPresetMenu.h"
#include "BrevantoAssets.h"
#include "BinaryData.h"
#include "BrevantoScreenshot.h"

namespace
{
    // The identifier of a global parameter of the processor's edition; empty
    // when the edition has none (the control then stays unbound).
    juce::String globalId (const BrevantoAudioProcessor& processor, brevanto::GlobalRole role)
    {
        for (const auto& row : processor.getEdition().globalRows)
            if (row.role == role)
                return row.id;
        return {};
    }

    BrevantoDrumPanel makePanel (BrevantoAudioProcessor& processor, const brevanto::editor::VoicePanelIds& v)
    {
        const auto& k = v.knobs;
        const auto& m = v.modulation;
        return BrevantoDrumPanel (v.title, processor,
                                  { k[0].c_str(), k[1].c_str(), k[2].c_str(), k[3].c_str(),
                                    k[4].c_str(), k[5].c_str(), k[6].c_str(), k[7].c_str() },
                                  v.volume.c_str(), v.mute.c_str(), v.algorithm.c_str(),
                                  { m[0].c_str(), m[1].c_str(), m[2].c_str(), m[3].c_str(), m[4].c_str(),
                                    m[5].c_str(), m[6].c_str(), m[7].c_str(), m[8].c_str(), m[9].c_str(),
                                    m[10].c_str(), m[11].c_str(), m[12].c_str() });
    }

    std::array<BrevantoDrumPanel, 6> makePanels (BrevantoAudioProcessor& processor)
    {
        const auto& v = brevanto::editor::twoModuleVoicePanels();
        return { { makePanel (processor, v[0]), makePanel (processor, v[1]), makePanel (processor, v[2]),
                   makePanel (processor, v[3]), makePanel (processor, v[4]), makePanel (processor, v[5]) } };
    }

    // A switch parameter's state; `whenMissing` when the state has no such parameter.
    bool switchIsOn (juce::AudioProcessorValueTreeState& state, const juce::String& id, bool whenMissing)
    {
        if (auto* value = state.getRawParameterValue (id))
            return value->load() >= 0.5f;
        return whenMissing;
    }

    void drawModuleBay (juce::Graphics& g, juce::Rectangle<int> column, const BrevantoPalette& palette, bool secondModule)
    {
        if (column.isEmpty() || palette.isLight)
            return;

        const auto r = column.toFloat();
        g.setColour (palette[4].withAlpha (0.28f));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (palette[secondModule ? 14 : 12].withAlpha (0.24f));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
    }

    void horizontalLine (juce::Graphics& g, float y, float x1, float x2, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawLine (x1, y, x2, y, 1.0f);
    }
} // namespace

//==============================================================================
juce::AudioProcessorEditor* BrevantoAudioProcessorEditor::create (BrevantoAudioProcessor& p)
{
    return new BrevantoAudioProcessorEditor (p);
}

BrevantoAudioProcessorEditor::BrevantoAudioProcessorEditor (BrevantoAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      outputGainId (globalId (p, brevanto::GlobalRole::OutputGain)),
      velocitySensitivityId (globalId (p, brevanto::GlobalRole::VelocitySensitivity)),
      velocityEnabledId (globalId (p, brevanto::GlobalRole::VelocitySensitivityEnabled)),
      sendToMainId (globalId (p, brevanto::GlobalRole::SendToMain)),
      aboutOverlay (p.getEdition().productName, JucePlugin_VersionString, "VST3"),
      panels (makePanels (p))
{
    brevanto::diagnostics::flushRealtimeMarkers();
    brevanto::diagnostics::logStartupEvent ("editor constructor start");

    skin = processor.getEditorSkin();
    currentPresetName = processor.getCurrentPresetName();

    setLookAndFeel (&lookAndFeel);
    setResizable (false, false);
    setSize (kWidth, kHeight);

    presetBox.onChange = [this] { presetSelectionChanged(); };
    addAndMakeVisible (presetBox);

    saveButton.setTooltip ("Save user preset");
    saveButton.onClick = [this] { saveUserPreset(); };
    addAndMakeVisible (saveButton);

    legalHitZone.setTooltip ("Legal Infos");
    legalHitZone.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    legalHitZone.onClick = [this] { openAboutOverlay(); };
    addAndMakeVisible (legalHitZone);

    sendToMainButton.setClickingTogglesState (true);
    sendToMainButton.setName ("sendVoicesToMain");
    sendToMainButton.setButtonText ("SEND TO MAIN");
    sendToMainButton.setTooltip ("When enabled, all voices are also mixed to the main stereo output. "
                                 "Disable for pure multi-output routing.");
    addAndMakeVisible (sendToMainButton);

    modulationButton.setName ("footerModulation");
    modulationButton.setButtonText ("MODULATION");
    modulationButton.setClickingTogglesState (true);
    modulationButton.setTooltip ("Show modulation controls for every voice");
    modulationButton.onClick = [this]
    {
        showModulation = modulationButton.getToggleState();
        refreshFooterModulationUi();
    };
    addAndMakeVisible (modulationButton);

    for (auto& panel : panels)
        addAndMakeVisible (panel);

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
    skinToggle.setClickingTogglesState (false);
    skinToggle.onClick = [this] { switchSkin(); };
    addAndMakeVisible (skinToggle);

    velocityToggle.setName ("velocityToggle");
    velocityToggle.setClickingTogglesState (true);
    velocityToggle.setTooltip ("Enable velocity sensitivity");
    velocityToggle.onClick = [this] { updateVelocityControls(); };
    addAndMakeVisible (velocityToggle);

    for (auto* button : { &sendToMainButton, &modulationButton, &skinToggle, &velocityToggle })
        button->setTriggeredOnMouseDown (false);

    loadLogos();

    auto& state = processor.apvts;
    masterSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    masterSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
    addAndMakeVisible (masterSlider);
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
    if (state.getParameter (sendToMainId) != nullptr)
        sendToMainAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, sendToMainId, sendToMainButton);

    updateVelocityControls();
    refreshSendToMainState();

    // Added last, so it lies above every other child; hidden until opened.
    addChildComponent (aboutOverlay);
    aboutOverlay.refreshFromManager();

    rebuildPresetMenu();
    applyAlgorithmsToPanels();
    showModulation = false;
    refreshFooterModulationUi();
    applyCurrentSkin();

    if (brevanto::editor::screenshotCaptureRequested())
        screenshotState = 0;

    startTimer (kTimerIntervalMs);
    brevanto::diagnostics::logStartupEvent ("editor constructor end");
}

BrevantoAudioProcessorEditor::~BrevantoAudioProcessorEditor()
{
    brevanto::diagnostics::flushRealtimeMarkers();
    brevanto::diagnostics::logStartupEvent ("editor destructor");
    stopTimer();
    closeOpenDialogs();
    setLookAndFeel (nullptr);
}

//==============================================================================
void BrevantoAudioProcessorEditor::loadLogos()
{
    using brevanto::editor::loadLogo;

    auto product = loadLogo ({ BinaryData::brevanto_x2_merged_svg, BinaryData::brevanto_x2_merged_svgSize, "brevanto_x2_merged.svg" },
                             { BinaryData::brevanto_x2_transparent_png, BinaryData::brevanto_x2_transparent_pngSize, "brevanto_x2_transparent_png" },
                             true);
    productLogo = std::move (product.drawable);
    productLogoImage = product.image;
    productLogoCrop = product.crop;

    auto maker = loadLogo ({ BinaryData::logodelvanne_svg, BinaryData::logodelvanne_svgSize, "logodelvanne.svg" },
                           { BinaryData::logodelvanne_header_png, BinaryData::logodelvanne_header_pngSize, "logodelvanne_header_png" },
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
    const auto l = brevanto::editor::computeEditorLayout (getWidth(), getHeight());

    saveButton.setBounds (l.saveButton);
    presetBox.setBounds (l.presetBox);
    legalHitZone.setBounds (l.legalHitZone);

    moduleColumnBounds = l.moduleColumns;
    for (size_t i = 0; i < panels.size(); ++i)
        panels[i].setBounds (l.panels[i]);

    footerBounds = l.footer;
    masterLabel.setBounds (l.masterLabel);
    masterSlider.setBounds (l.masterSlider);
    masterSliderBounds = l.masterSlider;
    skinToggle.setBounds (l.skinToggle);
    skinToggleBounds = l.skinToggle;
    modulationButton.setBounds (l.modulationButton);
    sendToMainButton.setBounds (l.sendToMainButton);
    velocityLabel.setBounds (l.velocityLabel);
    velocityToggle.setBounds (l.velocityToggle);
    velocitySlider.setBounds (l.velocitySlider);

    aboutOverlay.setBounds (l.aboutOverlay);
    if (aboutOverlay.isVisible())
        aboutOverlay.toFront (false);
}

void BrevantoAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto& palette = lookAndFeel.palette;
    const auto& c = palette;
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    g.fillAll (c[0]);

    if (palette.isLight)
    {
        g.setGradientFill (juce::ColourGradient (c[1], 0.0f, 0.0f, c[2], 0.0f, 60.0f, false));
        g.fillRect (0.0f, 0.0f, w, 60.0f);
        horizontalLine (g, 59.0f, 12.0f, w - 12.0f, juce::Colours::black.withAlpha (0.30f));
        horizontalLine (g, 58.0f, 12.0f, w - 12.0f, c[51].withAlpha (0.82f));
    }
    else
    {
        juce::ColourGradient glow (c[54].withAlpha (0.16f), w / 2.0f, 36.0f, c[0], w / 2.0f, h, true);
        glow.addColour (0.45, c[55].withAlpha (0.12f));
        glow.addColour (0.7, c[56].withAlpha (0.07f));
        g.setGradientFill (glow);
        g.fillAll();
        horizontalLine (g, 58.0f, 12.0f, w - 12.0f, c[51].withAlpha (0.18f));
        horizontalLine (g, 59.0f, 12.0f, w - 12.0f, c[14].withAlpha (0.12f));
    }

    drawModuleBay (g, moduleColumnBounds[0], palette, false);
    drawModuleBay (g, moduleColumnBounds[1], palette, true);

    const auto& left = moduleColumnBounds[0];
    const auto& right = moduleColumnBounds[1];
    if (palette.isLight && ! left.isEmpty() && ! right.isEmpty())
    {
        const float x = (float) left.getRight() + (float) (right.getX() - left.getRight()) / 2.0f;
        const float top = (float) std::min (left.getY(), right.getY()) + 8.0f;
        const float bottom = (float) std::max (left.getBottom(), right.getBottom()) - 8.0f;
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.drawLine (x + 0.5f, top, x + 0.5f, bottom, 1.0f);
        g.setColour (c[51].withAlpha (0.42f));
        g.drawLine (x, top, x, bottom, 1.0f);
    }

    const auto footer = footerBounds.toFloat();
    g.setColour (c[7].withAlpha (0.92f));
    g.fillRoundedRectangle (footer, 4.5f);
    g.setColour (c[15].withAlpha (0.45f));
    g.drawRoundedRectangle (footer, 4.5f, 1.0f);
    horizontalLine (g, footer.getY() + 1.0f, footer.getX() + 8.0f, footer.getRight() - 8.0f, c[12].withAlpha (0.18f));
}

void BrevantoAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (aboutOverlay.isVisible())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    brevanto::editor::drawProductLogo (g, productLogo.get(), productLogoImage, productLogoCrop);
    brevanto::editor::drawLogoWithin (g, makerLogo.get(), makerLogoImage, { getWidth() - 184, 17, 168, 30 });
}

//==============================================================================
void BrevantoAudioProcessorEditor::switchSkin()
{
    skin = skin == BrevantoSkin::Dark ? BrevantoSkin::Light : BrevantoSkin::Dark;
    processor.setEditorSkin (skin);
    applyCurrentSkin();
}

void BrevantoAudioProcessorEditor::applyCurrentSkin()
{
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
    skinToggle.setButtonText (skin == BrevantoSkin::Dark ? "L" : "D");

    updateVelocityControls();

    sendToMainButton.setColour (juce::TextButton::buttonColourId, c[44]);
    sendToMainButton.setColour (juce::TextButton::buttonOnColourId, c[12].withAlpha (0.9f));
    sendToMainButton.setColour (juce::TextButton::textColourOffId, c[48]);
    sendToMainButton.setColour (juce::TextButton::textColourOnId, c[10]);
    modulationButton.setColour (juce::TextButton::buttonColourId, c[44]);
    modulationButton.setColour (juce::TextButton::buttonOnColourId, c[15].withAlpha (0.9f));
    modulationButton.setColour (juce::TextButton::textColourOffId, c[48]);
    modulationButton.setColour (juce::TextButton::textColourOnId, c[10]);

    for (auto& panel : panels)
        panel.applySkinColours (palette);

    refreshSendToMainState();
    refreshFooterModulationUi();
    repaint();
}

void BrevantoAudioProcessorEditor::refreshFooterModulationUi()
{
    modulationButton.setToggleState (showModulation, juce::dontSendNotification);
    for (auto& panel : panels)
    {
        panel.lfoOverlay.setVisible (showModulation);
        panel.refreshHeaderComboForCurrentPage();
        panel.resized();
        panel.repaint();
    }
}

void BrevantoAudioProcessorEditor::updateVelocityControls()
{
    const bool on = switchIsOn (processor.apvts, velocityEnabledId, false);

    velocitySlider.setEnabled (on);
    velocitySlider.setAlpha (on ? 1.0f : 0.42f);
    velocityToggle.setEnabled (true);
    velocityToggle.setAlpha (1.0f);
    velocityLabel.setEnabled (true);
    velocityLabel.setAlpha (1.0f);

    velocityToggle.setToggleState (on, juce::dontSendNotification);
    const juce::String text (on ? "ON" : "OFF");
    if (velocityToggle.getButtonText() != text)
        velocityToggle.setButtonText (text);
}

void BrevantoAudioProcessorEditor::refreshSendToMainState()
{
    sendToMainButton.setToggleState (switchIsOn (processor.apvts, sendToMainId, true), juce::dontSendNotification);
}

void BrevantoAudioProcessorEditor::applyAlgorithmsToPanels()
{
    for (size_t i = 0; i < panels.size(); ++i)
    {
        const auto* raw = processor.apvts.getRawParameterValue (brevanto::editor::twoModuleVoicePanels()[i].algorithm);
        const int v = raw != nullptr ? (int) raw->load() : 0;
        const int shown = v >= 0 && v < BrevantoParameters::kNumAlgorithms ? v : 0;
        applyAlgorithmToPanel (panels[i], (int) (i % 3), static_cast<BrevantoParameters::BrevantoDrumAlgorithm> (shown));
        lastAlgorithm[i] = v;
    }
    refreshFooterModulationUi();
}

void BrevantoAudioProcessorEditor::applyAlgorithmToPanel (BrevantoDrumPanel& panel, int slot,
                                                          BrevantoParameters::BrevantoDrumAlgorithm algorithm)
{
    applyBrevantoControlModel (panel, slot, static_cast<int> (algorithm));
}

void BrevantoAudioProcessorEditor::openAboutOverlay()
{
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
        if (++screenshotTick > 3)
        {
            screenshotTick = 0;
            advanceScreenshotCapture();
        }
        return;
    }

    for (size_t i = 0; i < panels.size(); ++i)
    {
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
            lit = level > 0.01f;
        }

        auto& panel = panels[i];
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
    rebuildingPresetMenu = true;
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
        if (! processor.loadUserPreset (userPresetFiles[choice.index], error))
        {
            keepDialog (BrevantoModalDialog::showInfoDialog (*this, "Preset Load Failed", error));
            return;
        }
    }

    currentPresetName = processor.getCurrentPresetName();
    applyAlgorithmsToPanels();
}

void BrevantoAudioProcessorEditor::saveUserPreset()
{
    juce::Component::SafePointer<BrevantoAudioProcessorEditor> editor (this);
    const auto defaultName = "User Preset " + juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H-%M-%S");

    keepDialog (BrevantoModalDialog::showPresetNameDialog (*this, defaultName, [editor] (const juce::String& name)
    {
        if (editor == nullptr)
            return;

        juce::String savedName, error;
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
            skin = screenshotState == 0 ? BrevantoSkin::Dark : BrevantoSkin::Light;
            applyCurrentSkin();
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
    screenshotState = brevanto::editor::ScreenshotStep::next (screenshotState, written);
}
