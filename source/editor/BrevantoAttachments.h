#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// An attachment of any kind, owned through one pointer type, so that a
// control's binding can sit in one list with the others.
class BrevantoOwnedAttachment
{
public:
    virtual ~BrevantoOwnedAttachment() = default;
};

template <typename Attachment>
class BrevantoAttachmentHolder final : public BrevantoOwnedAttachment
{
public:
    template <typename... Args>
    explicit BrevantoAttachmentHolder (Args&&... args) : attachment (std::forward<Args> (args)...) {}

    Attachment attachment;
};

// The parameter with the identifier, or null (also for a null identifier).
inline juce::RangedAudioParameter* findBrevantoParameter (juce::AudioProcessorValueTreeState& state, const char* parameterId)
{
    return parameterId != nullptr ? state.getParameter (parameterId) : nullptr;
}

// Binds a control to the parameter with the identifier; null (the control
// stays a plain widget) when the state has no such parameter. `Owned` is the
// attachment type itself or its BrevantoAttachmentHolder.
template <typename Attachment, typename Control, typename Owned = Attachment>
std::unique_ptr<Attachment> makeBrevantoAttachment (juce::AudioProcessorValueTreeState& state,
                                                    const char* parameterId, Control& control)
{
    if (auto* parameter = findBrevantoParameter (state, parameterId))
        return std::make_unique<Owned> (*parameter, control);
    return nullptr;
}

// The same, owned through the common attachment type.
template <typename Attachment, typename Control>
std::unique_ptr<BrevantoOwnedAttachment> makeOwnedBrevantoAttachment (juce::AudioProcessorValueTreeState& state,
                                                                      const char* parameterId, Control& control)
{
    return makeBrevantoAttachment<BrevantoOwnedAttachment, Control, BrevantoAttachmentHolder<Attachment>> (state, parameterId, control);
}

// Binds a combo box to a choice parameter by item id: value v selects the
// item with id v + 1 and choosing an item sets the value to its id - 1,
// whatever order the items are listed in. (JUCE's own combo box attachment
// maps by item position.)
class BrevantoItemIdComboBoxAttachment : private juce::ComboBox::Listener
{
public:
    BrevantoItemIdComboBoxAttachment (juce::RangedAudioParameter& parameter, juce::ComboBox& box);
    ~BrevantoItemIdComboBoxAttachment() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void setFromParameter (float value);

    juce::ComboBox& comboBox;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (BrevantoItemIdComboBoxAttachment)
};
