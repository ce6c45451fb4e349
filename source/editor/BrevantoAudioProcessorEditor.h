#pragma once

// The plug-in window: header with the preset menu, save button and logos, one
// voice panel per voice of the edition, and a footer with the master level,
// skin switch, modulation page switch, send-to-main switch (when the edition
// has one) and velocity controls. A 66 ms timer mirrors the audio thread's
// published state (voice lights, algorithms) and drives the screenshot
// capture. Size, layout, painting and logos are the window description's.

#include "BrevantoAboutOverlay.h"
#include "BrevantoAudioProcessor.h"
#include "BrevantoButtons.h"
#include "BrevantoDrumPanel.h"
#include "BrevantoEditorWindows.h"
#include "BrevantoLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class BrevantoAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::Timer
{
public:
    static constexpr int kTimerIntervalMs = 66;

    BrevantoAudioProcessorEditor (BrevantoAudioProcessor&, const brevanto::editor::WindowDescription&);
    ~BrevantoAudioProcessorEditor() override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    void applyCurrentSkin();
    // Gives each panel whose algorithm parameter differs from the algorithm
    // it was last given the control model of the new one; the others stay
    // as they are.
    void applyAlgorithmsToPanels();
    int algorithmParameterValue (size_t panel) const;
    void refreshFooterModulationUi();
    void updateVelocityControls();

    // Preset menu and user presets.
    void rebuildPresetMenu();
    void saveUserPreset();

    // Screenshot capture.
    bool writeEditorScreenshot (const juce::File& file) const;
    void advanceScreenshotCapture();

    // Shows the control model of an algorithm (by its name, whatever index
    // the edition stores it at) for a voice slot on a panel.
    static void applyAlgorithmToPanel (BrevantoDrumPanel& panel, int slot,
                                       BrevantoParameters::BrevantoDrumAlgorithm algorithm);

    // One tick of the 66 ms timer.
    void timerCallback() override;

    BrevantoSkin getSkin() const noexcept { return skin; }
    const juce::String& getCurrentPresetName() const noexcept { return currentPresetName; }

private:
    void presetSelectionChanged();
    void switchSkin();
    void openAboutOverlay();
    void loadLogos();
    void refreshSendToMainState();
    // Puts the panel on the modulation page or the sound page, as the
    // footer switch says, and lays it out.
    void showCurrentPage (BrevantoDrumPanel& panel);
    void updateVoiceLights();
    void keepDialog (juce::DialogWindow* window);
    void closeOpenDialogs();

    BrevantoAudioProcessor& processor;
    const brevanto::editor::WindowDescription& windowDescription;
    // The edition's global parameters that the footer binds.
    const juce::String outputGainId, velocitySensitivityId, velocityEnabledId, sendToMainId;
    BrevantoLookAndFeel lookAndFeel;
    BrevantoSkin skin = BrevantoSkin::Dark;
    BrevantoAboutOverlay aboutOverlay;

    juce::ComboBox presetBox;
    SaveIconButton saveButton { "Save User Preset" };
    TransparentHitZoneButton legalHitZone { "Legal Infos" };
    juce::Label masterLabel, velocityLabel;

    std::unique_ptr<juce::Drawable> productLogo, makerLogo;
    juce::Image productLogoImage, makerLogoImage;

    // Written by resized: every child's rectangle.
    brevanto::editor::EditorLayout layout;
    juce::Rectangle<int> footerBounds, masterSliderBounds, skinToggleBounds;

    // Made only for an edition with a send-to-main switch.
    std::unique_ptr<juce::TextButton> sendToMainButton;
    juce::TextButton modulationButton, skinToggle, velocityToggle;

    // One per voice, module after module, with its algorithm parameter.
    std::vector<std::unique_ptr<BrevantoDrumPanel>> panels;
    std::vector<std::string> algorithmIds;

    juce::Slider masterSlider, velocitySlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> masterAttachment, velocityAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> velocityEnabledAttachment, sendToMainAttachment;

    std::vector<int> lastTriggerCount;
    std::vector<int> activityHold;
    std::vector<int> lastAlgorithm;

    bool showModulation = false;
    bool rebuildingPresetMenu = false;
    juce::String currentPresetName { "Classic Advanced View" };
    juce::Array<juce::File> userPresetFiles;

    int screenshotState = -1;
    int screenshotTick = 0;

    // Dialogs launched from this window; the ones still open are closed
    // before the look and feel they borrow goes away.
    juce::Array<juce::Component::SafePointer<juce::DialogWindow>> openDialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevantoAudioProcessorEditor)
};

// The processor's editor factory for a deliverable's window, handed over in
// the deliverable's entry point.
template <const brevanto::editor::WindowDescription& (*window)()>
juce::AudioProcessorEditor* createBrevantoEditor (BrevantoAudioProcessor& processor)
{
    return new BrevantoAudioProcessorEditor (processor, window());
}
