#pragma once

// The plug-in window: header with the preset menu, save button and logos, two
// module columns of three voice panels, and a footer with the master level,
// skin switch, modulation page switch, send-to-main switch and velocity
// controls. A 66 ms timer mirrors the audio thread's published state (voice
// lights, algorithms) and drives the screenshot capture.

#include "BrevantoAboutOverlay.h"
#include "BrevantoAudioProcessor.h"
#include "BrevantoButtons.h"
#include "BrevantoDrumPanel.h"
#include "BrevantoLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class BrevantoAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::Timer
{
public:
    static constexpr int kWidth = 1160;
    static constexpr int kHeight = 760;
    static constexpr int kNumPanels = 6;
    static constexpr int kTimerIntervalMs = 66;

    explicit BrevantoAudioProcessorEditor (BrevantoAudioProcessor&);
    ~BrevantoAudioProcessorEditor() override;

    // The processor's editor factory: a new window for the processor.
    static juce::AudioProcessorEditor* create (BrevantoAudioProcessor&);

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    void applyCurrentSkin();
    void applyAlgorithmsToPanels();
    void refreshFooterModulationUi();
    void updateVelocityControls();

    // Preset menu and user presets.
    void rebuildPresetMenu();
    void saveUserPreset();

    // Screenshot capture.
    bool writeEditorScreenshot (const juce::File& file) const;
    void advanceScreenshotCapture();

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
    void updateVoiceLights();
    void keepDialog (juce::DialogWindow* window);
    void closeOpenDialogs();

    BrevantoAudioProcessor& processor;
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
    juce::Rectangle<int> productLogoCrop;

    juce::Rectangle<int> footerBounds, masterSliderBounds, skinToggleBounds;
    std::array<juce::Rectangle<int>, 2> moduleColumnBounds;

    juce::TextButton sendToMainButton, modulationButton, skinToggle, velocityToggle;

    std::array<BrevantoDrumPanel, kNumPanels> panels;

    juce::Slider masterSlider, velocitySlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> masterAttachment, velocityAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> velocityEnabledAttachment, sendToMainAttachment;

    std::array<int, kNumPanels> lastTriggerCount {};
    std::array<int, kNumPanels> activityHold {};
    std::array<int, kNumPanels> lastAlgorithm { { -1, -1, -1, -1, -1, -1 } };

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
