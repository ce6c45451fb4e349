// The editor window in-process: skins, voice lights, controls that follow
// their parameters, the modulation page, the About overlay and painting;
// in both windows, algorithm changes before any audio block.

#include "EditorTestWindow.h"
#include "EditorTestSupport.h"

using namespace editortest;

//==============================================================================
TEST_F (WindowFixture, SkinToggleSwitchesBackAndForthAndIsStored)
{
    // open() builds the editor through the processor's own createEditor and stops its timer. A
    // fresh processor stores the Dark skin, and the toggle's text names the skin a click would
    // switch to: "L" under Dark, "D" under Light.
    open();
    auto& toggle = footerButton ("skinToggle");
    EXPECT_EQ (toggle.getButtonText(), "L");
    EXPECT_EQ (processor.getEditorSkin(), BrevantoSkin::Dark);

    // Three clicks starting from Dark: Light, back to Dark, then Light again. After every click
    // the editor, the skin stored in the processor, the toggle's text and the palette's isLight
    // flag must all agree, so a toggle that only works once fails on the second or third step.
    const struct { BrevantoSkin skin; const char* text; } steps[] = {
        { BrevantoSkin::Light, "D" },
        { BrevantoSkin::Dark, "L" },
        { BrevantoSkin::Light, "D" },
    };
    for (const auto& s : steps)
    {
        // click() goes through triggerClick and then pumps the message loop, so the skin changes
        // the way it does for a user's click, not through a direct call.
        click (toggle);
        EXPECT_EQ (editor->getSkin(), s.skin);
        EXPECT_EQ (processor.getEditorSkin(), s.skin);
        EXPECT_EQ (toggle.getButtonText(), s.text);
        EXPECT_EQ (brevantoPaletteFor (*editor).isLight, s.skin == BrevantoSkin::Light);
    }
}

TEST_F (WindowFixture, ReopenedWindowShowsTheStoredSkinAndPreset)
{
    open();
    click (footerButton ("skinToggle"));
    const auto names = processor.getFactoryPresetNames();
    // Item ids in the preset box are one above the index into the factory names: id 3 selects
    // names[2]. Sending the notification synchronously makes the processor's current preset change
    // before the next line reads it.
    presetBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentPresetName(), names[2]);

    // A new editor carries nothing over from the old one, so the skin and the preset it shows can
    // only come from the processor.
    editor.reset();
    open();
    EXPECT_EQ (editor->getSkin(), BrevantoSkin::Light);
    EXPECT_EQ (footerButton ("skinToggle").getButtonText(), "D");
    EXPECT_EQ (presetBox().getSelectedId(), 3);
    EXPECT_EQ (presetBox().getText(), names[2]);

    // A name the menu does not list shows as text, with nothing selected.
    editor.reset();
    // The name is set while no editor exists. The reopened box must show it as text with id 0,
    // because no item matches it.
    processor.setCurrentUserPresetDisplayState ("Gone Elsewhere");
    open();
    EXPECT_EQ (presetBox().getSelectedId(), 0);
    EXPECT_EQ (presetBox().getText(), "Gone Elsewhere");
    EXPECT_EQ (editor->getCurrentPresetName(), "Gone Elsewhere");
}

//==============================================================================
TEST_F (WindowFixture, VoiceLightsFollowTriggersAndLevels)
{
    // One tick: the triggers added to the voice's counter before the tick, the level published for
    // it, and whether its light should then be on.
    struct Tick
    {
        int newTriggers;
        float level;
        bool lit;
    };
    struct Case
    {
        const char* what;
        std::vector<Tick> ticks;
    };
    // Traced cases: a silent trigger lights the tick that sees it and the two after it. Triggers
    // at tick 0 and again at tick 2 (the counter grows by 2) restart the hold, so ticks 2 to 4 are
    // lit and tick 5 is dark. A level of exactly 0.01 stays dark, and 0.0101 lights. A loud voice
    // stays lit past the hold until its level drops.
    const Case cases[] = {
        { "a silent trigger lights three ticks",
          { { 1, 0.0f, true }, { 0, 0.0f, true }, { 0, 0.0f, true }, { 0, 0.0f, false }, { 0, 0.0f, false } } },
        { "a loud voice stays lit",
          { { 0, 0.5f, true }, { 0, 0.5f, true }, { 0, 0.5f, true }, { 0, 0.5f, true }, { 0, 0.0f, false } } },
        { "two triggers between ticks restart the hold once",
          { { 1, 0.0f, true }, { 0, 0.0f, true }, { 2, 0.0f, true }, { 0, 0.0f, true }, { 0, 0.0f, true }, { 0, 0.0f, false } } },
        { "the level must exceed 0.01",
          { { 0, 0.01f, false }, { 0, 0.0101f, true }, { 0, 0.0f, false } } },
        { "a trigger of a loud voice keeps it lit after the hold",
          { { 1, 0.3f, true }, { 0, 0.3f, true }, { 0, 0.3f, true }, { 0, 0.3f, true }, { 0, 0.0f, false } } },
    };

    // Index 0 is the first panel of module 1 and index 4 lies in module 2, so both modules' lights
    // are checked.
    for (size_t voice : { (size_t) 0, (size_t) 4 })
    {
        for (const auto& c : cases)
        {
            for (size_t i = 0; i < 6; ++i)
            {
                // Every published counter and level is zeroed and a new editor is opened for each
                // case, so no case starts from another case's counts.
                processor.voiceTriggerCountSnapshot[i] = 0;
                processor.voiceLevelSnapshot[i] = 0.0f;
            }
            open();
            auto all = panels();
            // The two-module window has six panels, so all[voice] and the loop over six voices
            // below stay in range.
            ASSERT_EQ (all.size(), 6u);

            int tick = 0;
            for (const auto& t : c.ticks)
            {
                // The trigger counter is only ever added to. The editor has to notice the
                // increase, not a particular value.
                processor.voiceTriggerCountSnapshot[voice] += (std::uint32_t) t.newTriggers;
                processor.voiceLevelSnapshot[voice] = t.level;
                // The timer was stopped in open(), so each call here is exactly one tick.
                editor->timerCallback();
                EXPECT_EQ (all[voice]->voiceActive, t.lit) << c.what << ", voice " << voice << ", tick " << tick;
                // Every other panel must stay dark, which shows that each light reads only its own
                // voice's slot.
                for (size_t other = 0; other < 6; ++other)
                {
                    if (other != voice)
                    {
                        EXPECT_FALSE (all[other]->voiceActive) << c.what << ", voice " << other;
                    }
                }
                ++tick;
            }
            editor.reset();
        }
    }
}

TEST_F (WindowFixture, NothingIsRefreshedWhileACaptureRuns)
{
    // The variable is set only while the editor is created. The rest of the test runs with it
    // unset, so the capture mode can only come from what the editor took at creation.
    setenv ("BREVANTO_CAPTURE_SCREENSHOTS", "1", 1);
    open();
    unsetenv ("BREVANTO_CAPTURE_SCREENSHOTS");

    auto all = panels();
    // These are the captions before any change. Under capture they must still be the same after
    // the ticks below.
    const auto captions = visibleCaptions (*all[2]);
    // Both the parameter and the published algorithm are changed. Outside a capture, one tick is
    // enough to relabel the panel, as the next test shows.
    setRaw ("m1_voice3_algorithm", 13.0f); // Ride
    processor.voiceAlgorithmSnapshot[2] = 13;

    // Fewer ticks than the capture needs to write its first image.
    for (int i = 0; i < 7; ++i)
    {
        // Each tick adds a trigger on voice 1 and publishes full level on voice 2. Without the
        // capture, both of these would light a voice.
        processor.voiceTriggerCountSnapshot[0] += 1u;
        processor.voiceLevelSnapshot[1] = 1.0f;
        editor->timerCallback();
    }
    for (auto* panel : all)
        EXPECT_FALSE (panel->voiceActive);
    EXPECT_EQ (visibleCaptions (*all[2]), captions);
    processor.voiceLevelSnapshot[1] = 0.0f;
    processor.voiceAlgorithmSnapshot[2] = 0;
}

//==============================================================================
TEST_F (WindowFixture, AnAlgorithmChangeReachesItsPanelWithinOneTick)
{
    // Each change sets the parameter and the published slot together. The test passes only if the
    // panel's captions follow after a single timerCallback.
    open();
    auto all = panels();
    setRaw ("m2_voice3_algorithm", 12.0f); // Clap
    processor.voiceAlgorithmSnapshot[5] = 12;
    editor->timerCallback();
    // The captions list the knobs the algorithm uses, so they show which layout the panel took.
    // Clap has six.
    EXPECT_EQ (visibleCaptions (*all[5]), juce::StringArray ({ "Tune", "Crowd", "Tone", "Decay", "Drive", "Room" }));

    setRaw ("m1_voice1_algorithm", 0.0f); // Classic 808 on the bass slot
    processor.voiceAlgorithmSnapshot[0] = 0;
    editor->timerCallback();
    // Classic 808 on the bass slot shows only two knobs, so a panel that keeps its old layout
    // would fail here.
    EXPECT_EQ (visibleCaptions (*all[0]), juce::StringArray ({ "BD Tone", "BD Decay" }));
}

//==============================================================================
// Before the audio thread has rendered a block (a host that has not started
// its engine, a suspended plug-in), every published algorithm is 0. Both
// windows: voice 1 on "Analog", voice 2 on "Classic 808" (stored as 0), the
// others on the algorithm they start with.
template <typename Window>
struct NoBlockRendered : Window
{
    // This is the index this edition stores for an algorithm, as a float so it can go straight to
    // setRaw.
    float stored (brevanto::DrumAlgorithm algorithm) const
    {
        return (float) this->processor.getEdition().storedIndexOf (algorithm);
    }

    // The algorithm parameter's id comes from the edition's panel list. Because of this, one test
    // body works for both windows, whose ids differ ("m1_voice2_algorithm" and
    // "brevanto_voice2_algorithm").
    std::string algorithmId (size_t voice) const
    {
        return brevanto::editor::voicePanels (this->processor.getEdition())[voice].algorithm;
    }

    // Voice 2 ends up on the algorithm stored as 0. Because nothing has been rendered, every
    // published algorithm is also 0, so voice 2's setting and the published value happen to agree
    // while voice 1's do not.
    void openWithVoice2OnAlgorithmZero()
    {
        this->setRaw (algorithmId (0).c_str(), stored (brevanto::DrumAlgorithm::Analog));
        this->setRaw (algorithmId (1).c_str(), stored (brevanto::DrumAlgorithm::Classic808));
        // Everything after this depends on Classic 808 being stored as 0. If an edition orders its
        // algorithms differently, the test stops here instead of testing some other case.
        ASSERT_EQ (getRaw (this->processor, algorithmId (1)), 0.0f);
        this->open();
        for (const auto& published : this->processor.voiceAlgorithmSnapshot)
            ASSERT_EQ (published.load(), 0);
    }
};

using BothWindows = ::testing::Types<WindowFixture, SingleModuleWindowFixture>;
// Each typed test below runs once with the two-module fixture and once with the single-module
// fixture.
TYPED_TEST_SUITE (NoBlockRendered, BothWindows);

namespace
{
    // Counts, per panel, how often its knobs were hidden or shown. Each
    // layout pass of a panel hides its knobs and shows them again, which
    // takes the keyboard focus from (and so closes) a knob's text box that
    // the user is typing into.
    struct KnobVisibilityCounter : juce::ComponentListener
    {
        // The counts are indexed like the panels. A listener is added to every knob of every
        // panel.
        explicit KnobVisibilityCounter (std::vector<BrevantoDrumPanel*> watched)
            : panels (std::move (watched)), counts (panels.size(), 0)
        {
            for (auto* panel : panels)
                for (auto& knob : panel->knobs)
                    knob->addComponentListener (this);
        }

        // The knobs keep a pointer to this listener, so it has to detach before it is destroyed.
        // Here that happens before TearDown destroys the editor.
        ~KnobVisibilityCounter() override
        {
            for (auto* panel : panels)
                for (auto& knob : panel->knobs)
                    knob->removeComponentListener (this);
        }

        // This linear search finds the panel that owns the knob. Hiding and showing both count,
        // and the tests only ask whether a count is zero or not.
        void componentVisibilityChanged (juce::Component& component) override
        {
            for (size_t i = 0; i < panels.size(); ++i)
                for (auto& knob : panels[i]->knobs)
                    if (knob.get() == &component)
                        ++counts[i];
        }

        std::vector<BrevantoDrumPanel*> panels;
        std::vector<int> counts;
    };
} // namespace

// Voice 2 shows Classic 808's captions, and voice 1 shows Analog's, even though both voices
// publish algorithm 0.
TYPED_TEST (NoBlockRendered, AHostChangeReachesAPanelThatShowsAlgorithmZero)
{
    using A = brevanto::DrumAlgorithm;
    ASSERT_NO_FATAL_FAILURE (this->openWithVoice2OnAlgorithmZero());
    const auto all = this->panels();
    auto& voice2 = *all[1];
    // SD Tone and Snappy are Classic 808's captions.
    EXPECT_EQ (visibleCaptions (voice2), juce::StringArray ({ "SD Tone", "Snappy" }));
    const auto voice1Captions = visibleCaptions (*all[0]);
    EXPECT_EQ (voice1Captions, juce::StringArray ({ "Pitch", "Punch", "Tone", "Decay" }));

    // The host's changes to voice 2, each followed by one tick.
    struct Step
    {
        A algorithm;
        const char* name;
        juce::StringArray captions;
    };
    const Step steps[] = {
        { A::Clap, "Clap", { "Tune", "Crowd", "Tone", "Decay", "Drive", "Room" } },
        { A::Classic808, "Classic 808", { "SD Tone", "Snappy" } },
        { A::Cowbell, "Cowbell", { "Tune", "Shape", "Tone", "Decay", "Drive", "Shell" } },
    };
    for (const auto& s : steps)
    {
        this->setRaw (this->algorithmId (1).c_str(), this->stored (s.algorithm));
        // The algorithm box's text follows the parameter right away, before any tick. Only the
        // captions wait for the tick.
        EXPECT_EQ (voice2.algorithmBox.getText(), s.name);
        this->editor->timerCallback();
        // The second step goes back to the algorithm stored as 0, which equals the unrendered
        // published value. The panel must still lay itself out again.
        EXPECT_EQ (visibleCaptions (voice2), s.captions) << s.name << ": " << visibleCaptions (voice2).joinIntoString (", ");
        EXPECT_EQ (visibleCaptions (*all[0]), voice1Captions) << s.name;
    }
}

// Three ticks where the published zeros differ from what voices 1 and 3 show. If a tick compared
// against the published values, it would lay those panels out every time.
TYPED_TEST (NoBlockRendered, TicksLayOutOnlyThePanelsWhoseAlgorithmChanged)
{
    ASSERT_NO_FATAL_FAILURE (this->openWithVoice2OnAlgorithmZero());
    const auto all = this->panels();
    KnobVisibilityCounter layoutPasses (all);

    // The published algorithms differ from what voices 1 and 3 show, tick
    // after tick; nothing changed, so no panel is touched.
    for (int tick = 0; tick < 3; ++tick)
        this->editor->timerCallback();
    // Every count must still be zero: the three ticks did not hide or show a single knob.
    EXPECT_EQ (layoutPasses.counts, std::vector<int> (all.size(), 0));

    this->setRaw (this->algorithmId (1).c_str(), this->stored (brevanto::DrumAlgorithm::Clap));
    this->editor->timerCallback();
    // A second tick makes sure the change is handled once and does not spread to other panels.
    this->editor->timerCallback();
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ (layoutPasses.counts[i] > 0, i == 1) << "panel " << i << ", " << layoutPasses.counts[i] << " changes";
}

TEST_F (WindowFixture, FooterSwitchesFollowTheirParameters)
{
    open();
    auto& velocityToggle = footerButton ("velocityToggle");
    auto& send = footerButton ("sendVoicesToMain");
    EXPECT_TRUE (send.isVisible());
    // The send switch has fixed bounds in the footer, and its text stays the same whatever its
    // state.
    EXPECT_EQ (send.getBounds(), juce::Rectangle<int> (186, 725, 164, 22));
    EXPECT_EQ (send.getButtonText(), "SEND TO MAIN");
    auto* velocitySlider = childNamed<juce::Slider> (*editor, "velocitySensitivity");
    ASSERT_NE (velocitySlider, nullptr);

    struct Case
    {
        float velocityEnabled, send;
        const char* text;
    };
    // The third case, velocity off with send on, shows that the two switches follow their own
    // parameters independently. Each value counts as on above 0.5.
    for (const auto& c : { Case { 0.0f, 0.0f, "OFF" }, Case { 1.0f, 1.0f, "ON" }, Case { 0.0f, 1.0f, "OFF" } })
    {
        setRaw ("brevantox2_global_velocity_sensitivity_enabled", c.velocityEnabled);
        setRaw ("send_voices_to_main", c.send);
        editor->timerCallback();
        const bool on = c.velocityEnabled > 0.5f;
        EXPECT_EQ (velocityToggle.getButtonText(), c.text);
        EXPECT_EQ (velocityToggle.getToggleState(), on);
        EXPECT_EQ (velocitySlider->isEnabled(), on);
        // When velocity is off, the slider is disabled and drawn at 0.42 alpha. When it is on, it
        // is fully opaque.
        EXPECT_NEAR (velocitySlider->getAlpha(), on ? 1.0f : 0.42f, 0.005f);
        EXPECT_EQ (send.getToggleState(), c.send > 0.5f);
    }

    // Clicking the switch sets the parameter and relabels the switch.
    click (velocityToggle);
    // The previous case left velocity off. The click alone, with no tick, must set the parameter,
    // relabel the switch and enable the slider.
    EXPECT_GE (processor.apvts.getRawParameterValue ("brevantox2_global_velocity_sensitivity_enabled")->load(), 0.5f);
    EXPECT_EQ (velocityToggle.getButtonText(), "ON");
    EXPECT_TRUE (velocitySlider->isEnabled());
}

TEST_F (WindowFixture, ModulationButtonSwitchesEveryPanel)
{
    open();
    auto& button = footerButton ("footerModulation");
    // Each click flips the page. On the modulation page, every panel shows its LFO overlay,
    // relabels its mode caption to FUNCTION, and hides the algorithm box.
    for (bool shown : { true, false, true })
    {
        click (button);
        EXPECT_EQ (button.getToggleState(), shown);
        for (auto* panel : panels())
        {
            EXPECT_EQ (panel->lfoOverlay.isVisible(), shown);
            EXPECT_EQ (panel->modeLabel.getText(), shown ? "FUNCTION" : "MODE");
            EXPECT_EQ (panel->algorithmBox.isVisible(), ! shown);
        }
    }

    // A new window starts on the sound page.
    editor.reset();
    // The previous window was left on the modulation page, so this new one must not take its page
    // from that earlier editor.
    open();
    for (auto* panel : panels())
        EXPECT_FALSE (panel->lfoOverlay.isVisible());
}

//==============================================================================
TEST_F (WindowFixture, AboutOverlayOpensOverEverythingAndCloses)
{
    open();
    // The overlay is a direct child of the editor that exists from the start, hidden, and is only
    // shown when opened.
    auto* overlay = directChild<BrevantoAboutOverlay> (*editor);
    ASSERT_NE (overlay, nullptr);
    EXPECT_FALSE (overlay->isVisible());
    // This point in the footer checks hit testing: the overlay takes the click only while it is
    // open.
    const juce::Point<int> inFooter (600, 735);
    EXPECT_NE (editor->getComponentAt (inFooter), overlay);

    EXPECT_EQ (overlay->versionLabel.getText(), "BrevantoX2 v1.1.2");
    juce::StringArray lines;
    lines.addLines (overlay->aboutText.getText());
    ASSERT_GE (lines.size(), 5);
    EXPECT_EQ (lines[0], "BrevantoX2");
    EXPECT_EQ (lines[1], "Version 1.1.2");
    EXPECT_EQ (lines[3], "Format");
    EXPECT_EQ (lines[4], "VST3");

    // The overlay is opened through the button named "Legal Infos", found by its component name.
    auto* hitZone = childNamed<juce::Button> (*editor, "Legal Infos");
    ASSERT_NE (hitZone, nullptr);
    click (*hitZone);
    EXPECT_TRUE (overlay->isOpen);
    EXPECT_TRUE (overlay->isVisible());
    // While open, the overlay covers the whole editor, so it catches every click, including ones
    // in the footer.
    EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getComponentAt (inFooter), overlay);
    EXPECT_EQ (overlay->closeButton.getBounds(), juce::Rectangle<int> (760, 181, 82, 26));

    click (overlay->closeButton);
    EXPECT_FALSE (overlay->isOpen);
    EXPECT_FALSE (overlay->isVisible());
    EXPECT_NE (editor->getComponentAt (inFooter), overlay);
}

TEST_F (WindowFixture, LogosAreHiddenWhileTheAboutOverlayIsOpen)
{
    open();
    // A pixel of the maker logo and a background pixel just left of its slot.
    const auto closed = editor->createComponentSnapshot (editor->getLocalBounds());
    // The slot is 168 px wide and ends 16 px from the right edge of the 1160 px wide window: x =
    // 976, with its centre at y = 32.
    const juce::Rectangle<int> makerSlot (1160 - 184, 17, 168, 30);
    const auto background = closed.getPixelAt (makerSlot.getX() - 4, makerSlot.getCentreY());
    juce::Point<int> logoPixel (-1, -1);
    // This takes the first pixel whose colour is more than 40 off the background on some channel.
    // The outer condition ends the search once the inner loop has set logoPixel.
    for (int y = makerSlot.getY(); y < makerSlot.getBottom() && logoPixel.x < 0; ++y)
        for (int x = makerSlot.getX(); x < makerSlot.getRight(); ++x)
            if (! coloursClose (closed.getPixelAt (x, y), background, 40))
            {
                logoPixel = { x, y };
                break;
            }
    ASSERT_GE (logoPixel.x, 0) << "no logo pixel found";

    click (*childNamed<juce::Button> (*editor, "Legal Infos"));
    const auto open = editor->createComponentSnapshot (editor->getLocalBounds());
    // If the logo is hidden, that pixel shows only the background under the overlay's dimming:
    // black at alpha 0.54 laid over it.
    const auto dimmedBackground = background.overlaidWith (juce::Colours::black.withAlpha (0.54f));
    EXPECT_TRUE (coloursClose (open.getPixelAt (logoPixel.x, logoPixel.y), dimmedBackground, 6));
}

TEST_F (WindowFixture, DarkSkinPaintsModuleBaysAndLightSkinTheDivider)
{
    open();
    // Inside column 1 but left of its panels, and in the gap between the columns.
    const juce::Point<int> bay (13, 400), gap (580, 400), besideGap (584, 400);
    for (auto skin : { BrevantoSkin::Dark, BrevantoSkin::Light })
    {
        // The fixture starts on Dark, so only the second pass clicks the toggle.
        if (editor->getSkin() != skin)
            click (footerButton ("skinToggle"));
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        const bool dark = skin == BrevantoSkin::Dark;
        // Dark paints the module bay, so the bay differs from besideGap. Light does not, so the
        // two match.
        EXPECT_EQ (coloursClose (image.getPixelAt (bay.x, bay.y), image.getPixelAt (besideGap.x, besideGap.y), 2), ! dark)
            << "module bay, dark " << dark;
        // Light draws a divider in the gap, so the gap differs from besideGap. Dark draws none.
        EXPECT_EQ (coloursClose (image.getPixelAt (gap.x, gap.y), image.getPixelAt (besideGap.x, besideGap.y), 2), dark)
            << "divider, dark " << dark;
        if (! dark)
        {
            // Under Light, besideGap shows the palette's first colour.
            EXPECT_TRUE (coloursClose (image.getPixelAt (besideGap.x, besideGap.y), brevantoPaletteFor (*editor)[0], 2));
        }
    }
}

TEST_F (WindowFixture, ScreenshotIsTwiceTheWindowSize)
{
    open();
    const auto file = juce::File::createTempFile ("window.png");
    ASSERT_TRUE (editor->writeEditorScreenshot (file));
    const auto image = juce::ImageFileFormat::loadFrom (file);
    // 2320 × 1520 is twice 1160 × 760 in each direction.
    EXPECT_EQ (image.getWidth(), 2320);
    EXPECT_EQ (image.getHeight(), 1520);
    file.deleteFile();
}
