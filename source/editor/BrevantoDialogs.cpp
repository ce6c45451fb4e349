/*
 * Builds the editor's two modal dialogs as painted card components and shows them in borderless,
 * non-resizable dialog windows centred on the calling component. Each dialog borrows the caller's
 * look and feel for its whole life. It lays out its children through the shared layout functions
 * on every resize. It closes by finding its enclosing DialogWindow and leaving its modal state.
 * The window takes ownership of the dialog created with new, and the public functions return as
 * soon as the window is launched. The only result a caller gets back is the text the preset-name
 * dialog passes to its onSave callback.
 */
#include "BrevantoDialogs.h"

#include "BrevantoEditorLayout.h"
#include "BrevantoFonts.h"
#include "BrevantoLookAndFeel.h"

namespace
{
    // Alpha is applied only below 1, so the default call returns the palette entry with its own
    // alpha rather than forcing it opaque.
    juce::Colour paletteColour (const juce::Component& c, int index, float alpha = 1.0f)
    {
        const auto colour = brevantoPaletteFor (c)[index];
        return alpha < 1.0f ? colour.withAlpha (alpha) : colour;
    }

    // Closes the dialog window that holds the component.
    void closeDialogOf (juce::Component& c)
    {
        // Does nothing when the component is not yet inside a DialogWindow. Because the window was
        // launched asynchronously, leaving the modal state lets it close and delete the content it
        // owns.
        if (auto* window = c.findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (0);
    }

    // The painted card that both dialogs sit on; it borrows the look and feel
    // of the component it was opened from.
    class DialogBase : public juce::Component
    {
    public:
        // The look and feel is borrowed, not owned: it must outlive this component, because every
        // palette lookup in the paint routine and the constructors goes through it.
        explicit DialogBase (juce::LookAndFeel* borrowedLookAndFeel)
        {
            setLookAndFeel (borrowedLookAndFeel);
        }

        ~DialogBase() override
        {
            // Detaches the borrowed look and feel before destruction, so the dying component holds
            // no pointer to it. The look and feel itself is never deleted here.
            setLookAndFeel (nullptr);
        }

        void paint (juce::Graphics& g) override
        {
            // The card is inset half a pixel and made one pixel smaller than the component, so the
            // outlines stroked on it stay inside the bounds. The max with 0 keeps a zero-sized
            // component from giving negative sizes. For example, 390 x 150 gives a card of 389 x
            // 149 at (0.5, 0.5).
            const float w = (float) std::max (getWidth() - 1, 0);
            const float h = (float) std::max (getHeight() - 1, 0);
            const juce::Rectangle<float> card (0.5f, 0.5f, w, h);

            g.fillAll (juce::Colours::transparentBlack);

            // A vertical gradient runs from the card's top edge to its bottom edge between two
            // palette entries, with a third stop at 66% of the height. All three stops use 0.98
            // alpha.
            juce::ColourGradient gradient (paletteColour (*this, 41, 0.98f), 0.5f, 0.5f,
                                           paletteColour (*this, 42, 0.98f), 0.5f, h + 0.5f, false);
            gradient.addColour (0.66, paletteColour (*this, 0, 0.98f));
            g.setGradientFill (gradient);
            g.fillRoundedRectangle (card, 8.0f);

            g.setColour (paletteColour (*this, 13, 0.65f));
            g.drawRoundedRectangle (card, 8.0f, 1.2f);

            g.setColour (paletteColour (*this, 14, 0.2f));
            // A second, thinner outline sits 1.5 px inside the first. Its radius is smaller (6.5
            // against 8) so it follows the outer corner, and its size is clamped so it is never
            // negative.
            g.drawRoundedRectangle ({ 2.0f, 2.0f, std::max (w - 3.0f, 0.0f), std::max (h - 3.0f, 0.0f) }, 6.5f, 1.0f);
        }
    };

    // The title colour is read once from the owner's palette, so it does not follow a later
    // palette change. Both constructors call this after DialogBase has set the borrowed look and
    // feel.
    void setUpTitle (juce::Label& label, const juce::String& text, const juce::Component& owner)
    {
        label.setText (text, juce::dontSendNotification);
        setOwnLabelFont (label, BrevantoFonts::condensedBold (22.0f));
        label.setJustificationType (juce::Justification::centredLeft);
        label.setColour (juce::Label::textColourId, paletteColour (owner, 10));
    }

    class PresetNameDialog final : public DialogBase
    {
    public:
        PresetNameDialog (juce::LookAndFeel* borrowedLookAndFeel, const juce::String& initialName,
                          std::function<void (const juce::String&)> onSaveIn)
            : DialogBase (borrowedLookAndFeel), onSave (std::move (onSaveIn))
        {
            // This palette reference is taken after the base constructor has set the borrowed look
            // and feel, so it reflects the caller's skin.
            const auto& palette = brevantoPaletteFor (*this);

            setUpTitle (titleLabel, "Save User Preset", *this);
            addAndMakeVisible (titleLabel);

            nameEditor.setFont (BrevantoFonts::regular (15.0f));
            nameEditor.setText (initialName, false);
            nameEditor.setJustification (juce::Justification::centredLeft);
            nameEditor.setTextToShowWhenEmpty ("Preset name", palette[9].withAlpha (0.78f));
            nameEditor.setSelectAllWhenFocused (true);
            nameEditor.setColour (juce::TextEditor::backgroundColourId, palette[36]);
            nameEditor.setColour (juce::TextEditor::textColourId, palette[10]);
            nameEditor.setColour (juce::TextEditor::highlightColourId, palette[43].withAlpha (0.85f));
            nameEditor.setColour (juce::TextEditor::highlightedTextColourId, palette[10]);
            nameEditor.setColour (juce::TextEditor::outlineColourId, palette[38]);
            nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, palette[12].withAlpha (0.95f));
            addAndMakeVisible (nameEditor);

            saveButton.setButtonText ("Save");
            cancelButton.setButtonText ("Cancel");
            configureButton (saveButton, palette);
            configureButton (cancelButton, palette);
            addAndMakeVisible (saveButton);
            addAndMakeVisible (cancelButton);

            // Save hands over the raw field text unchecked, so an empty or whitespace-only name
            // reaches onSave too. The check on onSave skips an empty function, and the dialog
            // closes in either case.
            saveButton.onClick = [this]
            {
                if (onSave)
                    onSave (nameEditor.getText());
                closeDialogOf (*this);
            };
            cancelButton.onClick = [this] { closeDialogOf (*this); };
            // Return and Escape go through triggerClick, so they take exactly the same path as
            // clicking Save or Cancel.
            nameEditor.onReturnKey = [this] { saveButton.triggerClick(); };
            nameEditor.onEscapeKey = [this] { cancelButton.triggerClick(); };
        }

        void resized() override
        {
            // All child positions come from the shared layout function for the dialog's current
            // size, so they follow any size set before or after launch.
            const auto l = brevanto::editor::computePresetNameDialogLayout (getWidth(), getHeight());
            titleLabel.setBounds (l.title);
            nameEditor.setBounds (l.nameEditor);
            saveButton.setBounds (l.saveButton);
            cancelButton.setBounds (l.cancelButton);
        }

    private:
        // Held by value, so it stays valid after the launching function returns. It is called only
        // from the Save path.
        std::function<void (const juce::String&)> onSave;
        juce::Label titleLabel;
        juce::TextEditor nameEditor;
        juce::TextButton saveButton, cancelButton;
    };

    class InfoDialog final : public DialogBase
    {
    public:
        InfoDialog (juce::LookAndFeel* borrowedLookAndFeel, const juce::String& title, const juce::String& message)
            : DialogBase (borrowedLookAndFeel)
        {
            setUpTitle (titleLabel, title, *this);

            messageLabel.setText (message, juce::dontSendNotification);
            setOwnLabelFont (messageLabel, BrevantoFonts::regular (14.0f));
            // The message is top-left aligned in its box, so longer text wraps down from the top
            // instead of being centred vertically.
            messageLabel.setJustificationType (juce::Justification::topLeft);
            messageLabel.setColour (juce::Label::textColourId, paletteColour (*this, 10));

            closeButton.setButtonText ("Close");
            configureButton (closeButton, brevantoPaletteFor (*this));
            closeButton.onClick = [this] { closeDialogOf (*this); };

            addAndMakeVisible (titleLabel);
            addAndMakeVisible (messageLabel);
            addAndMakeVisible (closeButton);
        }

        void resized() override
        {
            const auto l = brevanto::editor::computeInfoDialogLayout (getWidth(), getHeight());
            titleLabel.setBounds (l.title);
            messageLabel.setBounds (l.message);
            closeButton.setBounds (l.closeButton);
        }

    private:
        juce::Label titleLabel, messageLabel;
        juce::TextButton closeButton;
    };

    // Hands ownership of the content to the window, centres it on the parent, and shows it without
    // a native title bar, resizer or title text. Escape triggers the close button. launchAsync
    // returns the window at once, and that window closes itself when dismissed.
    juce::DialogWindow* launch (juce::Component& parent, juce::Component* content)
    {
        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned (content);
        options.componentToCentreAround = &parent;
        options.dialogTitle = {};
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;
        options.resizable = false;
        options.useBottomRightCornerResizer = false;
        return options.launchAsync();
    }
} // namespace

namespace BrevantoModalDialog
{

juce::DialogWindow* showInfoDialog (juce::Component& parent, const juce::String& title, const juce::String& message)
{
    // The size is set before launch so the window is built around it. The parent's look and feel
    // is passed by pointer and must outlive the window.
    auto* dialog = new InfoDialog (&parent.getLookAndFeel(), title, message);
    dialog->setSize (500, 220);
    return launch (parent, dialog);
}

juce::DialogWindow* showPresetNameDialog (juce::Component& parent,
                                          const juce::String& initialName,
                                          std::function<void (const juce::String&)> onSave)
{
    auto* dialog = new PresetNameDialog (&parent.getLookAndFeel(), initialName, std::move (onSave));
    dialog->setSize (390, 150);
    return launch (parent, dialog);
}

} // namespace BrevantoModalDialog
