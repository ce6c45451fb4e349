/*
 * Checks the knob model for each algorithm and voice slot, and the drum panel that shows it and
 * binds its controls to the processor's parameters. expectedModels holds the reference table, one
 * row per algorithm and voice slot. The tests compare brevantoControlModel against it and then
 * apply each row to a panel. PanelFixture builds one panel per voice of module 1 on a single
 * processor. Most tests drive values both ways: setRaw and getRaw on the parameter side, and
 * widget setters with synchronous notification on the control side, so each change has reached the
 * other side before the next line checks it. The later fixtures cover the value bubble's show and
 * hide timing and the skin colours of the panel's children.
 */
#include "PanelTestSupport.h"

#include "BrevantoControlModel.h"
#include "BrevantoParameters.h"
#include "BrevantoX2Edition.h"
#include "MessagePump.h"

using namespace editortest;

namespace
{
    // One expected model. knobs lists pairs of slot and caption in display order, which need not
    // be rising slot order: row (5, 0) shows slot 2 after slot 5.
    struct Expected
    {
        int algorithm;
        int voiceSlot;
        std::vector<std::pair<int, std::string>> knobs;   // slot and caption in display order
    };

    // The whole model, one line per algorithm and voice slot.
    const std::vector<Expected>& expectedModels()
    {
        // Built once by an immediately called lambda and shared by every test. It has 16
        // algorithms times 3 voice slots, which gives 48 rows, a count checked by the first test.
        static const std::vector<Expected> rows = [] {
            std::vector<Expected> r;
            auto add = [&r] (int a, int v, std::vector<std::pair<int, std::string>> k) { r.push_back ({ a, v, std::move (k) }); };
            // Voice slots 1 and 2 have the same knobs for most algorithms. They differ only for
            // algorithms 4 to 8, where slot 2 gets its own captions, such as "Metal" and "Noise"
            // for algorithm 4.
            add (0, 0, { { 3, "BD Tone" }, { 5, "BD Decay" } });
            add (0, 1, { { 3, "SD Tone" }, { 2, "Snappy" } });
            add (0, 2, { { 3, "SD Tone" }, { 2, "Snappy" } });
            add (1, 0, { { 0, "Base" }, { 1, "Punch" }, { 3, "Tone" }, { 5, "Decay" } });
            add (1, 1, { { 0, "Base" }, { 3, "Tone" }, { 2, "Snappy" }, { 5, "Decay" } });
            add (1, 2, { { 0, "Base" }, { 3, "Tone" }, { 2, "Snappy" }, { 5, "Decay" } });
            add (2, 0, { { 0, "BD Morph" }, { 1, "BD Variation" } });
            add (2, 1, { { 0, "SD Morph" }, { 3, "SD Variation" } });
            add (2, 2, { { 0, "SD Morph" }, { 3, "SD Variation" } });
            add (3, 0, { { 0, "Frequency" }, { 1, "FM Intensity" }, { 3, "Env Decay" }, { 5, "Color" } });
            add (3, 1, { { 0, "Frequency" }, { 3, "FM Intensity" }, { 2, "Env Decay" }, { 5, "Color" } });
            add (3, 2, { { 0, "Frequency" }, { 3, "FM Intensity" }, { 2, "Env Decay" }, { 5, "Color" } });
            add (4, 0, { { 0, "Pitch" }, { 1, "Punch" }, { 3, "Tone" }, { 5, "Decay" } });
            add (4, 1, { { 0, "Body" }, { 3, "Tone" }, { 2, "Snappy" }, { 5, "Decay" } });
            add (4, 2, { { 0, "Metal" }, { 3, "Tone" }, { 2, "Noise" }, { 5, "Decay" } });
            // Rows with more than four knobs, like this six-knob row, are the ones the panel must
            // lay out in its compact grid.
            add (5, 0, { { 0, "Pitch" }, { 1, "Punch" }, { 3, "Tone" }, { 5, "Decay" }, { 2, "Attack" }, { 4, "Drive" } });
            add (5, 1, { { 0, "Body" }, { 3, "Tone" }, { 2, "Snappy" }, { 5, "Decay" }, { 1, "Modes" }, { 4, "Snap Shape" } });
            add (5, 2, { { 0, "Metal" }, { 2, "Noise" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 1, "Spread" } });
            add (6, 0, { { 0, "Pitch" }, { 1, "FM" }, { 3, "Color" }, { 5, "Decay" } });
            add (6, 1, { { 0, "Body" }, { 2, "Noise" }, { 3, "Filter" }, { 5, "Decay" } });
            add (6, 2, { { 0, "Metal" }, { 2, "Dust" }, { 3, "Filter" }, { 5, "Decay" } });
            add (7, 0, { { 0, "Pitch" }, { 1, "FM" }, { 3, "Color" }, { 5, "Decay" }, { 6, "Click" }, { 7, "Feedback" } });
            add (7, 1, { { 0, "Body" }, { 2, "Noise" }, { 3, "Filter" }, { 5, "Decay" }, { 6, "Snap" }, { 7, "Resonance" } });
            add (7, 2, { { 0, "Metal" }, { 2, "Dust" }, { 3, "Filter" }, { 5, "Decay" }, { 6, "Spread" }, { 7, "Grit" } });
            add (8, 0, { { 0, "Tune" }, { 1, "Sweep" }, { 3, "Tone" }, { 5, "Decay" } });
            add (8, 1, { { 0, "Tune" }, { 2, "Attack" }, { 3, "Tone" }, { 5, "Decay" } });
            add (8, 2, { { 0, "Tune" }, { 2, "Bend" }, { 3, "Tone" }, { 5, "Decay" } });
            add (9, 0, { { 0, "Tune" }, { 1, "Bend" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" } });
            add (9, 1, { { 0, "Tune" }, { 2, "Bend" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" } });
            add (9, 2, { { 0, "Tune" }, { 2, "Bend" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" } });
            add (10, 0, { { 0, "Tune" }, { 1, "Body" }, { 3, "Snap" }, { 5, "Decay" }, { 4, "Bite" } });
            add (10, 1, { { 0, "Tune" }, { 2, "Body" }, { 3, "Snap" }, { 5, "Decay" }, { 4, "Bite" } });
            add (10, 2, { { 0, "Tune" }, { 2, "Body" }, { 3, "Snap" }, { 5, "Decay" }, { 4, "Bite" } });
            add (11, 0, { { 0, "Tune" }, { 1, "Wood" }, { 3, "Hit" }, { 5, "Decay" }, { 4, "Drive" } });
            add (11, 1, { { 0, "Tune" }, { 2, "Wood" }, { 3, "Hit" }, { 5, "Decay" }, { 4, "Drive" } });
            add (11, 2, { { 0, "Tune" }, { 2, "Wood" }, { 3, "Hit" }, { 5, "Decay" }, { 4, "Drive" } });
            add (12, 0, { { 0, "Tune" }, { 1, "Crowd" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 7, "Room" } });
            add (12, 1, { { 0, "Tune" }, { 2, "Crowd" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 7, "Room" } });
            add (12, 2, { { 0, "Tune" }, { 2, "Crowd" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 7, "Room" } });
            add (13, 0, { { 0, "Tune" }, { 1, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Metal" }, { 7, "Air" } });
            add (13, 1, { { 0, "Tune" }, { 2, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Metal" }, { 7, "Air" } });
            add (13, 2, { { 0, "Tune" }, { 2, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Metal" }, { 7, "Air" } });
            add (14, 0, { { 0, "Tune" }, { 1, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 7, "Shell" } });
            add (14, 1, { { 0, "Tune" }, { 2, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 7, "Shell" } });
            add (14, 2, { { 0, "Tune" }, { 2, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Drive" }, { 7, "Shell" } });
            add (15, 0, { { 0, "Tune" }, { 1, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Metal" }, { 7, "Air" } });
            add (15, 1, { { 0, "Tune" }, { 2, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Metal" }, { 7, "Air" } });
            add (15, 2, { { 0, "Tune" }, { 2, "Shape" }, { 3, "Tone" }, { 5, "Decay" }, { 4, "Metal" }, { 7, "Air" } });
            return r;
        }();
        return rows;
    }

    // One processor, and three panels whose index equals the voice slot. This lets a row's
    // voiceSlot pick both its panel and its parameter ids.
    struct PanelFixture : ::testing::Test
    {
        BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
        std::array<VoiceIds, 3> ids { module1VoiceIds (0), module1VoiceIds (1), module1VoiceIds (2) };
        std::array<std::unique_ptr<BrevantoDrumPanel>, 3> panels;

        // Each panel is given a fixed size so that its children have bounds before a test reads
        // them, for example the depth knob bounds compared on the modulation page.
        void SetUp() override
        {
            for (int v = 0; v < 3; ++v)
            {
                panels[(size_t) v] = makePanel (processor, ids[(size_t) v]);
                panels[(size_t) v]->setSize (552, 194);
            }
        }
    };
} // namespace

TEST (ControlModel, EveryAlgorithmAndVoiceSlot)
{
    // Guards the loops below, which would otherwise pass quietly on a table with rows missing.
    ASSERT_EQ (expectedModels().size(), 48u);
    for (const auto& e : expectedModels())
    {
        // The model holds two parallel lists, slots and captions. Both must match the expected row
        // in length and order.
        const auto& model = brevantoControlModel (e.algorithm, e.voiceSlot);
        ASSERT_EQ (model.slots.size(), e.knobs.size()) << e.algorithm << "/" << e.voiceSlot;
        ASSERT_EQ (model.captions.size(), e.knobs.size());
        for (size_t i = 0; i < e.knobs.size(); ++i)
        {
            EXPECT_EQ (model.slots[i], e.knobs[i].first) << e.algorithm << "/" << e.voiceSlot << " #" << i;
            EXPECT_EQ (std::string (model.captions[i]), e.knobs[i].second) << e.algorithm << "/" << e.voiceSlot;
        }
    }

    // Values outside the algorithm range get the "Analog" model.
    for (const int outside : { -1, 16, 1000 })
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ (&brevantoControlModel (outside, v), &brevantoControlModel (BrevantoParameters::Analog, v));
}

// For each row, the panel must show exactly the row's slots in display order. It switches to the
// compact layout above four knobs. Hidden knobs must be invisible and unnamed. Each shown knob
// must carry its caption as its name and mirror its parameter's range and value text.
TEST_F (PanelFixture, ModelShowsItsKnobsWithCaptionsAndParameterValueTexts)
{
    for (const auto& e : expectedModels())
    {
        auto& panel = *panels[(size_t) e.voiceSlot];
        applyBrevantoControlModel (panel, e.voiceSlot, e.algorithm);
        const auto where = std::to_string (e.algorithm) + "/" + std::to_string (e.voiceSlot);

        std::vector<int> slots;
        for (const auto& k : e.knobs)
            slots.push_back (k.first);
        EXPECT_EQ (panel.getVisibleSlots(), slots) << where;
        EXPECT_EQ (panel.isCompactLayout(), e.knobs.size() > 4) << where;

        for (int n = 0; n < BrevantoDrumPanel::numKnobSlots; ++n)
        {
            // Finds the position of slot n in the display order. For row (5, 1), slot 1 sits at
            // position 4, so its caption is "Modes".
            const auto it = std::find (slots.begin(), slots.end(), n);
            auto& knob = *panel.knobs[(size_t) n];
            auto& caption = *panel.knobLabels[(size_t) n];
            if (it == slots.end())
            {
                EXPECT_FALSE (knob.isVisible()) << where << " slot " << n;
                EXPECT_FALSE (caption.isVisible()) << where << " slot " << n;
                EXPECT_TRUE (knob.getName().isEmpty());
                continue;
            }

            const auto& text = e.knobs[(size_t) (it - slots.begin())].second;
            EXPECT_TRUE (knob.isVisible()) << where << " slot " << n;
            EXPECT_TRUE (caption.isVisible()) << where << " slot " << n;
            EXPECT_EQ (caption.getText().toStdString(), text) << where;
            EXPECT_EQ (knob.getName().toStdString(), text) << where;

            // The knob edits its parameter: same range, same value text.
            auto* parameter = processor.apvts.getParameter (ids[(size_t) e.voiceSlot].knobs[(size_t) n]);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (knob.getMinimum(), parameter->getNormalisableRange().start);
            EXPECT_EQ (knob.getMaximum(), parameter->getNormalisableRange().end);
            EXPECT_EQ (knob.getTextFromValue (knob.getValue()), parameter->getCurrentValueAsText()) << where;
        }
    }
}

// Uses slot 2 of voice 1, the knob at index 2 in the panel's knobs array.
TEST_F (PanelFixture, KnobsFollowAndEditTheirParameters)
{
    auto& panel = *panels[1];
    applyBrevantoControlModel (panel, 1, BrevantoParameters::Analog);
    const auto& snappy = ids[1].knobs[2];

    // A raw value of 0.25 reaches the knob unchanged, which shows that knob values are in the
    // parameter's own units and not normalised.
    setRaw (processor, snappy, 0.25f);
    EXPECT_NEAR (panel.knobs[2]->getValue(), 0.25, 1.0e-6);

    // With synchronous notification, the attachment has written the parameter by the time the next
    // line reads it.
    panel.knobs[2]->setValue (0.75, juce::sendNotificationSync);
    EXPECT_NEAR (getRaw (processor, snappy), 0.75f, 1.0e-6f);

    // 1.5 is a raw value, so the volume range must reach above 1 for this to round-trip.
    panel.volumeSlider.setValue (1.5, juce::sendNotificationSync);
    EXPECT_NEAR (getRaw (processor, ids[1].volume), 1.5f, 1.0e-6f);

    // Mute is checked in both directions: the button writes 1, and a parameter reset to 0 clears
    // the button.
    panel.muteButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (getRaw (processor, ids[1].mute), 1.0f);
    setRaw (processor, ids[1].mute, 0.0f);
    EXPECT_FALSE (panel.muteButton.getToggleState());
}

// The box lists all 16 algorithms. Item ids are the parameter value plus 1, but the last two items
// are listed in swapped order.
TEST_F (PanelFixture, AlgorithmBoxRoundTripsEveryAlgorithmById)
{
    auto& panel = *panels[0];
    auto& box = panel.algorithmBox;
    const auto& id = ids[0].algorithm;
    const auto& names = BrevantoParameters::algorithmChoiceTexts();

    // Listed with the cymbal before the cowbell; ids are value + 1.
    ASSERT_EQ (box.getNumItems(), 16);
    // Items 0 to 13 follow value order, so index i has id i + 1. Index 14 shows "Cymbal" with id
    // 16 (value 15), and index 15 shows "Cowbell" with id 15 (value 14).
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (box.getItemId (i), i + 1);
    EXPECT_EQ (box.getItemText (14), "Cymbal");
    EXPECT_EQ (box.getItemId (14), 16);
    EXPECT_EQ (box.getItemText (15), "Cowbell");
    EXPECT_EQ (box.getItemId (15), 15);

    // Parameter to box: for each raw value, the selected id is value + 1 and the shown text is
    // that value's choice name.
    for (int value = 0; value < 16; ++value)
    {
        // Parameter to box.
        setRaw (processor, id, (float) value);
        EXPECT_EQ (box.getSelectedId(), value + 1) << value;
        EXPECT_EQ (box.getText(), names[value]) << value;
    }

    for (int value = 15; value >= 0; --value)
    {
        // Box to parameter: choose the item that shows the name.
        const int index = (int) (std::find (BrevantoDrumPanel::algorithmItemOrder().begin(),
                                            BrevantoDrumPanel::algorithmItemOrder().end(), value)
                                 - BrevantoDrumPanel::algorithmItemOrder().begin());
        // The index comes from the panel's algorithmItemOrder. For value 15 it is 14, whose text
        // must be "Cymbal".
        ASSERT_EQ (box.getItemText (index), names[value]);
        box.setSelectedItemIndex (index, juce::sendNotificationSync);
        EXPECT_EQ (getRaw (processor, id), (float) value) << names[value];
    }

    // Choosing "Cymbal" sets 15 and its row shows; 14 shows "Cowbell".
    box.setSelectedId (16, juce::sendNotificationSync);
    // Id 16 maps back to value 15. Applying the model for 15 then shows "Air" on slot 7, as in row
    // (15, 0).
    EXPECT_EQ (getRaw (processor, id), 15.0f);
    applyBrevantoControlModel (panel, 0, (int) getRaw (processor, id));
    EXPECT_EQ (panel.knobLabels[7]->getText(), "Air");
    setRaw (processor, id, 14.0f);
    EXPECT_EQ (box.getText(), "Cowbell");
}

// The modulation ids are indexed as the test uses them: 0 type, 1 enable, 2 rate, 3 depth, 4
// shape, 5 sync, 6 division, 7 LFO destination, 8 reset, 9 to 11 envelope attack, decay and depth,
// and 12 envelope destination.
TEST_F (PanelFixture, ModulationControlsAreBound)
{
    auto& panel = *panels[2];
    const auto& m = ids[2].modulation;

    // Combo ids are again value + 1: id 2 writes 1 and id 5 writes 4.
    panel.modulatorTypeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (getRaw (processor, m[0]), 1.0f);
    panel.lfoShapeBox.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (getRaw (processor, m[4]), 4.0f);
    // The other direction: raw choice values set the shown text, for example 5 shows "1/32" on the
    // division box.
    setRaw (processor, m[6], 5.0f);
    EXPECT_EQ (panel.lfoDivisionBox.getText(), "1/32");
    setRaw (processor, m[7], 3.0f);
    EXPECT_EQ (panel.lfoDestinationBox.getText(), "Tone/Color");
    setRaw (processor, m[12], 2.0f);
    EXPECT_EQ (panel.envelopeDestinationBox.getText(), "Decay");

    panel.lfoSyncButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (getRaw (processor, m[5]), 1.0f);
    panel.lfoResetButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (getRaw (processor, m[8]), 1.0f);
    setRaw (processor, m[1], 1.0f);
    EXPECT_TRUE (panel.lfoEnableButton.getToggleState());

    // Slider values are in parameter units. The rate and attack texts end in their unit suffixes.
    panel.lfoRateSlider.setValue (7.5, juce::sendNotificationSync);
    EXPECT_NEAR (getRaw (processor, m[2]), 7.5f, 1.0e-4f);
    EXPECT_TRUE (panel.lfoRateSlider.getTextFromValue (7.5).endsWith (" Hz"));
    panel.lfoDepthSlider.setValue (-0.5, juce::sendNotificationSync);
    EXPECT_NEAR (getRaw (processor, m[3]), -0.5f, 1.0e-4f);
    panel.envelopeAttackSlider.setValue (120.0, juce::sendNotificationSync);
    // A looser tolerance than for the unit-range sliders, matching the millisecond scale of these
    // values.
    EXPECT_NEAR (getRaw (processor, m[9]), 120.0f, 0.05f);
    EXPECT_TRUE (panel.envelopeAttackSlider.getTextFromValue (120.0).endsWith (" ms"));
    panel.envelopeDecaySlider.setValue (900.0, juce::sendNotificationSync);
    EXPECT_NEAR (getRaw (processor, m[10]), 900.0f, 0.05f);
    panel.envelopeDepthSlider.setValue (0.25, juce::sendNotificationSync);
    EXPECT_NEAR (getRaw (processor, m[11]), 0.25f, 1.0e-4f);

    // Depth knobs return to 0 on double click.
    EXPECT_TRUE (panel.lfoDepthSlider.isDoubleClickReturnEnabled());
    EXPECT_EQ (panel.envelopeDepthSlider.getDoubleClickReturnValue(), 0.0);
}

// Identifiers that name no parameter leave the matching attachment null. The other controls are
// still bound.
TEST (PanelBinding, UnknownIdentifiersLeaveControlsUnbound)
{
    BrevantoAudioProcessor processor { brevanto::brevantoX2Edition() };
    auto ids = module1VoiceIds (0);
    ids.knobs[3] = "no_such_tone";
    ids.algorithm = "no_such_algorithm";
    ids.mute = "no_such_mute";
    ids.modulation[4] = "no_such_shape";
    auto panel = makePanel (processor, ids);

    // Knob 3 and the algorithm and mute controls got bad identifiers and so have no attachment.
    // Knob 0 and volume kept theirs.
    EXPECT_EQ (panel->knobAttachments[3], nullptr);
    EXPECT_NE (panel->knobAttachments[0], nullptr);
    EXPECT_EQ (panel->algorithmAttachment, nullptr);
    EXPECT_EQ (panel->muteAttachment, nullptr);
    EXPECT_NE (panel->volumeAttachment, nullptr);
    ASSERT_EQ (panel->modulationAttachments.size(), 13u);
    // The attachments are not stored in identifier order. The shape identifier, index 4 in the
    // ids, is stored at index 5, and stored index 4 is still bound.
    EXPECT_EQ (panel->modulationAttachments[5], nullptr);   // stored order: shape is sixth
    EXPECT_NE (panel->modulationAttachments[4], nullptr);

    // The unbound controls still work as widgets and touch no parameter.
    const auto before = processor.apvts.copyState().toXmlString();
    // Moving every unbound control must leave the whole serialised parameter state unchanged.
    panel->knobs[3]->setValue (0.9, juce::sendNotificationSync);
    panel->algorithmBox.setSelectedId (16, juce::sendNotificationSync);
    panel->muteButton.setToggleState (true, juce::sendNotificationSync);
    panel->lfoShapeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
    // An unbound box still updates its own display: id 16 shows "Cymbal".
    EXPECT_EQ (panel->algorithmBox.getText(), "Cymbal");

    // Without any identifiers at all the panel is built all the same.
    BrevantoDrumPanel empty ("Voice", processor, {}, nullptr, nullptr, nullptr, {});
    // The panel is built from empty identifiers and null pointers and still has its 8 knob slots
    // and 16 algorithm items.
    empty.setSize (552, 194);
    EXPECT_EQ (empty.knobs.size(), 8u);
    EXPECT_EQ (empty.algorithmBox.getNumItems(), 16);
}

// Rules that setControlModel applies to the raw slot and caption lists.
TEST_F (PanelFixture, SetControlModelListRules)
{
    auto& panel = *panels[0];

    // A caption list shorter than the slot list shows as many knobs as captions.
    panel.setControlModel ({ 0, 1, 3, 5 }, { "A", "B" });
    // Only the first two slots, 0 and 1, are shown. Slot 3, third in the list, has no caption and
    // stays hidden.
    EXPECT_EQ (panel.getVisibleSlots(), (std::vector<int> { 0, 1 }));
    EXPECT_FALSE (panel.knobs[3]->isVisible());

    // Slots outside 0 to 7 are skipped.
    panel.setControlModel ({ -1, 8, 3, 99 }, { "x", "y", "z", "w" });
    // Captions pair with slots by their position in the input list, before filtering, so slot 3,
    // third in the list, gets "z". With one knob left, the layout is not compact.
    EXPECT_EQ (panel.getVisibleSlots(), (std::vector<int> { 3 }));
    EXPECT_EQ (panel.knobLabels[3]->getText(), "z");
    EXPECT_FALSE (panel.isCompactLayout());

    // A new model hides what the old one showed and clears the old names.
    applyBrevantoControlModel (panel, 0, BrevantoParameters::Clap);
    // The first model shows slot 7. The second must hide it and clear its name again, leaving only
    // slots 3 and 5.
    applyBrevantoControlModel (panel, 0, BrevantoParameters::Classic808);
    EXPECT_EQ (panel.getVisibleSlots(), (std::vector<int> { 3, 5 }));
    EXPECT_FALSE (panel.knobs[7]->isVisible());
    EXPECT_TRUE (panel.knobs[7]->getName().isEmpty());
    EXPECT_EQ (panel.knobs[3]->getTextBoxPosition(), juce::Slider::TextBoxBelow);
}

// The page is decided by the LFO overlay's visibility. refreshHeaderComboForCurrentPage must be
// called after changing that visibility for the header label, the boxes and the knobs to follow.
TEST_F (PanelFixture, PagesSwitchTheHeaderAndTheControls)
{
    auto& panel = *panels[0];
    applyBrevantoControlModel (panel, 0, BrevantoParameters::Analog);

    // Sound page.
    EXPECT_EQ (panel.modeLabel.getText(), "MODE");
    EXPECT_TRUE (panel.algorithmBox.isVisible());
    EXPECT_FALSE (panel.modulatorTypeBox.isVisible());
    EXPECT_FALSE (panel.modulatorTypeLabel.isVisible());
    EXPECT_TRUE (panel.volumeSlider.isVisible());
    EXPECT_TRUE (panel.knobs[0]->isVisible());

    // Modulation page, LFO.
    panel.lfoOverlay.setVisible (true);
    // The header switches to "FUNCTION" and the type box replaces the algorithm box. The
    // sound-page knobs and volume are hidden.
    panel.refreshHeaderComboForCurrentPage();
    EXPECT_EQ (panel.modeLabel.getText(), "FUNCTION");
    EXPECT_FALSE (panel.algorithmBox.isVisible());
    EXPECT_TRUE (panel.modulatorTypeBox.isVisible());
    EXPECT_FALSE (panel.modulatorTypeLabel.isVisible());
    EXPECT_FALSE (panel.volumeSlider.isVisible());
    EXPECT_FALSE (panel.volumeLabel.isVisible());
    for (auto& knob : panel.knobs)
        EXPECT_FALSE (knob->isVisible());
    EXPECT_TRUE (panel.destinationLabel.isVisible());
    EXPECT_TRUE (panel.lfoRateSlider.isVisible());
    EXPECT_TRUE (panel.lfoResetButton.isVisible());
    EXPECT_FALSE (panel.envelopeAttackSlider.isVisible());
    // The page's own controls lie above the knobs.
    EXPECT_GT (panel.getIndexOfChildComponent (&panel.lfoOverlay), panel.getIndexOfChildComponent (panel.knobs[0].get()));
    // The overlay is stacked above the knobs, and the header label above the overlay, so the
    // header stays visible over the page.
    EXPECT_GT (panel.getIndexOfChildComponent (&panel.modeLabel), panel.getIndexOfChildComponent (&panel.lfoOverlay));

    // Choosing "Envelope" swaps the LFO controls for the envelope's; the
    // depth knob keeps its place.
    const auto depthBounds = panel.lfoDepthSlider.getBounds();
    // Id 2 selects type value 1, the envelope, as the binding test shows.
    panel.modulatorTypeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FALSE (panel.lfoRateSlider.isVisible());
    EXPECT_FALSE (panel.lfoDepthSlider.isVisible());
    EXPECT_FALSE (panel.lfoEnableButton.isVisible());
    EXPECT_FALSE (panel.lfoDivisionBox.isVisible());
    EXPECT_TRUE (panel.envelopeDestinationBox.isVisible());
    EXPECT_TRUE (panel.envelopeAttackSlider.isVisible());
    EXPECT_TRUE (panel.envelopeDecaySlider.isVisible());
    EXPECT_TRUE (panel.envelopeDepthSlider.isVisible());
    EXPECT_EQ (panel.envelopeDepthSlider.getBounds(), depthBounds);

    // Back to the sound page: the model's knobs return.
    panel.lfoOverlay.setVisible (false);
    panel.refreshHeaderComboForCurrentPage();
    EXPECT_EQ (panel.modeLabel.getText(), "MODE");
    EXPECT_TRUE (panel.knobs[5]->isVisible());
    EXPECT_FALSE (panel.knobs[6]->isVisible());
    EXPECT_TRUE (panel.algorithmBox.isVisible());
}

// The value bubble appears only when the compact grid is in use. In that grid it follows the
// dragged knob, then hides 750 ms after the drag ends.
TEST_F (PanelFixture, ValueBubbleOnlyInTheCompactGrid)
{
    auto& panel = *panels[0];

    // Four columns: dragging a knob shows nothing.
    applyBrevantoControlModel (panel, 0, BrevantoParameters::Analog);
    // In the four-knob layout, starting a drag shows no bubble.
    panel.knobs[0]->onDragStart();
    EXPECT_FALSE (panel.isBubbleVisible());

    // Compact grid: a drag shows the caption and the value text and keeps it
    // while dragging; the end of the drag hides it 750 ms later.
    applyBrevantoControlModel (panel, 0, BrevantoParameters::AnalogExpert);
    // In the compact grid, the bubble shows the caption and the knob's own value text. No hide
    // timer runs while the drag lasts.
    ASSERT_TRUE (panel.isCompactLayout());
    setRaw (processor, ids[0].knobs[4], 0.5f);
    panel.knobs[4]->onDragStart();
    EXPECT_TRUE (panel.isBubbleVisible());
    EXPECT_EQ (panel.getBubbleKnobIndex(), 4);
    EXPECT_EQ (panel.getBubbleText(), "Drive: " + panel.knobs[4]->getTextFromValue (panel.knobs[4]->getValue()));
    EXPECT_FALSE (panel.isTimerRunning());

    panel.knobs[4]->setValue (0.8, juce::sendNotificationSync);
    EXPECT_EQ (panel.getBubbleText(), "Drive: " + panel.knobs[4]->getTextFromValue (0.8));
    // Another knob's value change does not take the bubble over.
    panel.knobs[0]->setValue (0.1, juce::sendNotificationSync);
    // The bubble stays tied to the knob being dragged. Another knob's change does not retarget it.
    EXPECT_EQ (panel.getBubbleKnobIndex(), 4);

    // Ending the drag keeps the bubble up and arms a 750 ms timer. The timer callback hides the
    // bubble, resets the index to -1, clears the text and stops the timer.
    panel.knobs[4]->onDragEnd();
    EXPECT_TRUE (panel.isBubbleVisible());
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 750);
    panel.timerCallback();
    EXPECT_FALSE (panel.isBubbleVisible());
    EXPECT_EQ (panel.getBubbleKnobIndex(), -1);
    EXPECT_TRUE (panel.getBubbleText().isEmpty());
    EXPECT_FALSE (panel.isTimerRunning());

    // Out-of-range indices are ignored.
    panel.showValueBubbleForSlider (8, false);
    // Indices outside 0 to 7 show nothing.
    panel.showValueBubbleForSlider (-1, false);
    EXPECT_FALSE (panel.isBubbleVisible());

    // Switching from six knobs to four clears a shown bubble at once.
    panel.knobs[1]->onDragStart();
    // Switching to a four-knob model while the bubble is up hides it at once, without waiting for
    // the timer.
    ASSERT_TRUE (panel.isBubbleVisible());
    applyBrevantoControlModel (panel, 0, BrevantoParameters::Toms);
    EXPECT_FALSE (panel.isBubbleVisible());
    EXPECT_EQ (panel.getBubbleKnobIndex(), -1);
}

namespace
{
    // A panel in the compact grid with its "Drive" knob (slot 4) being
    // dragged, the value bubble up over it.
    struct ValueBubbleFixture : PanelFixture
    {
        // An ASSERT failing in SetUp ends the test before its body runs, so each test starts with
        // the bubble up on slot 4.
        void SetUp() override
        {
            PanelFixture::SetUp();
            applyBrevantoControlModel (panel(), 0, BrevantoParameters::AnalogExpert);
            ASSERT_TRUE (panel().isCompactLayout());
            setRaw (processor, driveId(), 0.5f);
            drive().onDragStart();
            ASSERT_TRUE (panel().isBubbleVisible());
            ASSERT_EQ (panel().getBubbleKnobIndex(), 4);
        }

        BrevantoDrumPanel& panel() { return *panels[0]; }
        juce::Slider& drive() { return *panel().knobs[4]; }
        const std::string& driveId() const { return ids[0].knobs[4]; }
        // The expected bubble text for a value, built with the knob's own text formatting.
        juce::String bubbleFor (double value) { return "Drive: " + drive().getTextFromValue (value); }

        // Where a new value comes from: the knob itself (a drag moving it)
        // or its parameter (host automation, a preset, a host sending back
        // a rounded value).
        struct Source
        {
            const char* what;
            bool fromParameter;
        };
        // Each test loops over both sources, so each behaviour is checked for a knob change and
        // for a parameter change.
        static constexpr Source sources[] { { "knob", false }, { "parameter", true } };

        // The parameter route writes the raw value through the processor. The knob route sets the
        // slider synchronously so its attachment writes the parameter.
        void change (const Source& source, float value)
        {
            if (source.fromParameter)
                setRaw (processor, driveId(), value);
            else
                drive().setValue (value, juce::sendNotificationSync);
        }
    };
} // namespace

TEST_F (ValueBubbleFixture, WhileDraggedAValueChangeKeepsTheBubbleUp)
{
    for (const auto& source : sources)
    {
        // The two sources use different values, so the text check cannot pass on a value left from
        // the other source.
        const float value = source.fromParameter ? 0.7f : 0.2f;
        change (source, value);
        EXPECT_TRUE (panel().isBubbleVisible()) << source.what;
        EXPECT_EQ (panel().getBubbleText(), bubbleFor (value)) << source.what;
        EXPECT_FALSE (panel().isTimerRunning()) << source.what;
    }
}

TEST_F (ValueBubbleFixture, AfterTheDragAValueChangeRestartsTheHideTimer)
{
    for (const auto& source : sources)
    {
        // A fresh start and end of the drag each time. After the first pass the bubble is hidden,
        // and onDragStart shows it again before the timer is armed.
        drive().onDragStart();
        drive().onDragEnd();
        ASSERT_TRUE (panel().isTimerRunning()) << source.what;

        change (source, 0.9f);
        EXPECT_TRUE (panel().isBubbleVisible()) << source.what;
        EXPECT_EQ (panel().getBubbleText(), bubbleFor (0.9)) << source.what;
        EXPECT_TRUE (panel().isTimerRunning()) << source.what;
        EXPECT_EQ (panel().getTimerInterval(), 750) << source.what;

        panel().timerCallback();
        EXPECT_FALSE (panel().isBubbleVisible()) << source.what;

        // Once gone, a change does not bring it back.
        change (source, 0.1f);
        // After the timer has hidden the bubble, a later change neither shows it nor starts the
        // timer.
        EXPECT_FALSE (panel().isBubbleVisible()) << source.what;
        EXPECT_FALSE (panel().isTimerRunning()) << source.what;
    }
}

// With the message loop running: a value that arrives 300 ms after the drag
// ended stays up for 750 ms from its arrival, then the bubble goes. On a
// machine so busy that the loop overran a wait by a margin, the check that
// the bubble is still up proves nothing and is left out.
TEST_F (ValueBubbleFixture, ABubbleShowsALateValueFor750MsThenGoes)
{
    // Times are in milliseconds from the high-resolution counter, used to tell whether the message
    // loop overran a wait.
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    const auto dragEnded = now();
    drive().onDragEnd();
    pumpMessages (300);
    const auto changed = now();
    // If less than 700 ms passed since the drag ended, the 750 ms timer cannot yet have fired, so
    // the bubble must still be up.
    if (changed - dragEnded < 700.0)
    {
        ASSERT_TRUE (panel().isBubbleVisible());
    }

    // The change arrives with the timer already running. It must restart the 750 ms from now, so
    // the bubble is still up after a further 600 ms, which an unrestarted timer would not allow.
    setRaw (processor, driveId(), 0.9f);
    pumpMessages (600);
    if (now() - changed < 700.0)
    {
        EXPECT_TRUE (panel().isBubbleVisible());
    }
    EXPECT_EQ (panel().getBubbleText(), bubbleFor (0.9));

    // Polls in 10 ms steps for up to 5 seconds, so a slow machine still sees the bubble go without
    // the test hanging.
    const auto giveUp = juce::Time::getMillisecondCounterHiRes() + 5000.0;
    while (panel().isBubbleVisible() && juce::Time::getMillisecondCounterHiRes() < giveUp)
        pumpMessages (10);
    EXPECT_FALSE (panel().isBubbleVisible());
}

// The title and the page labels take the palette's pale title colour on the
// dark header bands, and its label text colour on the framed card's pale
// light band; every other child is coloured alike on both kinds of card.
TEST_F (PanelFixture, SkinColoursOfTheChildren)
{
    // titleIndex is the palette entry the title must take. Only the open card on the light skin
    // uses 11; the other three cases use 8.
    struct Case
    {
        const char* name;
        BrevantoSkin skin;
        bool framed;
        int titleIndex;
    };
    const Case cases[] = {
        { "open light", BrevantoSkin::Light, false, 11 },
        { "open dark", BrevantoSkin::Dark, false, 8 },
        { "framed light", BrevantoSkin::Light, true, 8 },
        { "framed dark", BrevantoSkin::Dark, true, 8 },
    };
    // A second panel with a framed card, so both card kinds are checked on the same processor and
    // ids.
    const auto framedPanel = makePanel (processor, ids[0], "Voice 1 - Bass (C1 / MIDI 36)", { 8, 8, BrevantoPanelCard::Framed });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& panel = c.framed ? *framedPanel : *panels[0];
        const auto p = makeBrevantoPalette (c.skin);
        // The colours are applied afresh in each case, so each case checks only what this palette
        // sets, not values left from the previous case.
        panel.applySkinColours (p);

        const auto title = p[c.titleIndex];
        EXPECT_EQ (panel.titleLabel.findColour (juce::Label::textColourId), title);
        EXPECT_EQ (panel.modeLabel.findColour (juce::Label::textColourId), title.withAlpha (0.9f));
        EXPECT_EQ (panel.modulatorTypeLabel.findColour (juce::Label::textColourId), title.withAlpha (0.9f));
        EXPECT_EQ (panel.volumeLabel.findColour (juce::Label::textColourId), p[9]);
        EXPECT_EQ (panel.destinationLabel.findColour (juce::Label::textColourId), p[8]);
        EXPECT_EQ (panel.knobLabels[6]->findColour (juce::Label::textColourId), p[8]);
        EXPECT_EQ (panel.lfoSyncButton.findColour (juce::ToggleButton::textColourId), p[8]);

        // The three combo boxes share one colour scheme, and both sliders below share another, on
        // both card kinds.
        for (auto* box : { &panel.modulatorTypeBox, &panel.lfoShapeBox, &panel.envelopeDestinationBox })
        {
            EXPECT_EQ (box->findColour (juce::ComboBox::backgroundColourId), p[23]);
            EXPECT_EQ (box->findColour (juce::ComboBox::textColourId), p[27]);
            EXPECT_EQ (box->findColour (juce::ComboBox::outlineColourId), p[46].withAlpha (0.65f));
            EXPECT_EQ (box->findColour (juce::ComboBox::arrowColourId), p[12]);
        }
        for (auto* slider : { &panel.lfoRateSlider, &panel.envelopeDepthSlider })
        {
            EXPECT_EQ (slider->findColour (juce::Slider::trackColourId), p[12].withAlpha (0.8f));
            EXPECT_EQ (slider->findColour (juce::Slider::thumbColourId), p[14]);
            EXPECT_EQ (slider->findColour (juce::Slider::textBoxTextColourId), p[27]);
            EXPECT_EQ (slider->findColour (juce::Slider::textBoxBackgroundColourId), p[23]);
            EXPECT_EQ (slider->findColour (juce::Slider::textBoxOutlineColourId), p[46].withAlpha (0.5f));
        }
    }
}
