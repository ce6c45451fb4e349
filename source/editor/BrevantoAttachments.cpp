/*
 * Binds a combo box to a parameter by item id. A ParameterAttachment pushes parameter changes into
 * setFromParameter, and comboBoxChanged sends the user's choice back as one complete gesture. The
 * ignoreCallbacks flag breaks the loop between the two directions.
 */
#include "BrevantoAttachments.h"

BrevantoItemIdComboBoxAttachment::BrevantoItemIdComboBoxAttachment (juce::RangedAudioParameter& parameter,
                                                                    juce::ComboBox& box)
    : comboBox (box),
      attachment (parameter, [this] (float value) { setFromParameter (value); }, nullptr)
{
    attachment.sendInitialUpdate();
    comboBox.addListener (this);
}

BrevantoItemIdComboBoxAttachment::~BrevantoItemIdComboBoxAttachment()
{
    comboBox.removeListener (this);
}

void BrevantoItemIdComboBoxAttachment::setFromParameter (float value)
{
    // If setting the selection calls back into comboBoxChanged, the flag stops that change being
    // sent back to the parameter.
    const juce::ScopedValueSetter<bool> guard (ignoreCallbacks, true);
    // A value of 2.0 selects id 3.
    comboBox.setSelectedId (juce::roundToInt (value) + 1, juce::dontSendNotification);
}

void BrevantoItemIdComboBoxAttachment::comboBoxChanged (juce::ComboBox*)
{
    if (ignoreCallbacks)
        return;

    const int id = comboBox.getSelectedId();
    // Id 0 means no item is selected and is ignored.
    if (id > 0)
        attachment.setValueAsCompleteGesture ((float) (id - 1));
}
