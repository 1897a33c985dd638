/*
 * Builds the artist-name form and lays it out, then routes its buttons and its field's Return and
 * Escape keys to the owner's onSave, onCancel and onDontAskAgain callbacks. paint draws the
 * rounded panel and then the title and wrapped message from the top of the inset content area.
 * resized puts the field above a row of buttons along the bottom, placed right to left. Which
 * buttons get placed depends on whether Don't Ask Again is visible, so an owner that changes
 * button visibility must call resized again. Keyboard focus given to the form is handed on to the
 * field.
 */
#include "editor/presets/ArtistNameDialog.h"

#include "editor/presets/PresetStyles.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/theme/Typography.h"

#include <cmath>

namespace
{
// Margin kept on every side; contentArea subtracts it twice from each dimension.
constexpr int contentInset = 24;
constexpr float cornerRadius = 12.0f;
constexpr float outlineThickness = 1.0f;
constexpr int rowHeight = 28;
constexpr int rowGap = 8;
constexpr int buttonGap = 4;
// Both heights go through withHeight, so they replace the height of the typography style they are
// paired with.
constexpr float titleFontHeight = 18.0f * 1.07f;
constexpr float messageFontHeight = 14.0f * 1.07f;
constexpr float messageLineSpacing = 1.2f;

std::unique_ptr<ui_core::TextButton> makeButton (const juce::String& name, const juce::String& text)
{
    auto button = std::make_unique<ui_core::TextButton> (name);
    button->setStyle (Gui::presetTextButtonStyle());
    button->setText (text);
    // The tooltip is the same as the label.
    button->setTooltip (text);
    return button;
}

juce::Rectangle<int> contentArea (int width, int height)
{
    // With the default 380 x 175 this gives {24, 24, 332, 127}. A side shorter than 48 clamps to
    // zero instead of going negative.
    return {contentInset, contentInset, juce::jmax (0, width - 2 * contentInset),
            juce::jmax (0, height - 2 * contentInset)};
}
} // namespace

ArtistNameDialog::ArtistNameDialog()
{
    nameEditor.setStyle (Gui::artistNameFieldStyle());
    // Return takes the same path as Save, and Escape the same path as Cancel and Skip.
    nameEditor.onReturn = [this] { submit(); };
    nameEditor.onEscape = [this]
    {
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (nameEditor);

    saveButton = makeButton ("saveBtn", "Save");
    cancelButton = makeButton ("cancelBtn", "Cancel");
    dontAskAgainButton = makeButton ("dnaBtn", "Don't Ask Again");
    skipButton = makeButton ("skipBtn", "Skip");

    saveButton->onClick = [this] { submit(); };
    // Cancel and Skip share one handler, so the owner tells them apart only by which one it made
    // visible.
    for (auto* button : {cancelButton.get(), skipButton.get()})
        button->onClick = [this]
        {
            if (onCancel)
                onCancel();
        };
    dontAskAgainButton->onClick = [this]
    {
        if (onDontAskAgain)
            onDontAskAgain();
    };

    for (auto* button : {saveButton.get(), cancelButton.get(), dontAskAgainButton.get(), skipButton.get()})
        addAndMakeVisible (*button);

    // Every button is still visible here, so this first layout takes the Don't Ask Again branch.
    // Cancel keeps empty bounds until the owner hides that button and lays the form out again.
    setSize (defaultWidth, defaultHeight);
}

ArtistNameDialog::~ArtistNameDialog() = default;

void ArtistNameDialog::submit()
{
    // The text is passed on unchanged; nothing happens if onSave is empty.
    if (onSave)
        onSave (nameEditor.getText());
}

void ArtistNameDialog::focusGained (FocusChangeType)
{
    // The overlay's owner focuses the form itself, and typing must go into the field.
    nameEditor.grabKeyboardFocus();
}

void ArtistNameDialog::paint (juce::Graphics& g)
{
    using namespace ui_core::theme;
    const auto& p = palette();
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (p[1]);
    g.fillRoundedRectangle (bounds, cornerRadius);
    g.setColour (p[17]);
    // The stroke is centred on its path, so shrinking the bounds by half its thickness keeps the
    // whole outline inside the component.
    g.drawRoundedRectangle (bounds.reduced (outlineThickness / 2.0f), cornerRadius, outlineThickness);

    const auto content = contentArea (getWidth(), getHeight());

    const auto titleFont = makeFontStyle (typography::title).font.withHeight (titleFontHeight);
    juce::AttributedString titleText;
    titleText.append (title, titleFont, p[8]);
    titleText.setWordWrap (juce::AttributedString::none);
    juce::TextLayout titleLayout;
    // Laid out with no wrap and a huge width only to measure the title's single-line height, which
    // is rounded up to whole pixels.
    titleLayout.createLayout (titleText, 1.0e6f);
    const auto titleHeight = (int)std::ceil (titleLayout.getHeight());

    g.setFont (titleFont);
    g.setColour (p[8]);
    g.drawText (title, content.getX(), content.getY(), content.getWidth(),
                juce::jmin (content.getHeight(), titleHeight), juce::Justification::centredLeft, true);

    // Space under the title, with the gap shrunk to fit. With 127 content and a 21-pixel title:
    // remaining 106, gap 8, remaining 98. If the title is taller than the content, the gap and
    // remaining are both 0.
    auto remaining = content.getHeight() - titleHeight;
    const auto gap = juce::jlimit (0, rowGap, remaining);
    remaining = juce::jmax (0, remaining - gap);

    juce::AttributedString messageText;
    messageText.append (message, makeFontStyle (typography::small).font.withHeight (messageFontHeight), p[11]);
    messageText.setJustification (juce::Justification::topLeft);
    messageText.setLineSpacing (messageLineSpacing);
    messageText.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout messageLayout;
    messageLayout.createLayout (messageText, (float)content.getWidth());
    // The message wraps at the content width, and the rectangle it is drawn into is no taller than
    // the space left below the title.
    const auto messageHeight = juce::jmin (remaining, (int)std::ceil (messageLayout.getHeight()));
    messageLayout.draw (
        g, juce::Rectangle<int> (content.getX(), content.getY() + titleHeight + gap, content.getWidth(), messageHeight)
               .toFloat());
}

void ArtistNameDialog::resized()
{
    const auto content = contentArea (getWidth(), getHeight());

    // Default content height 127: buttons 28 high at y 123, gap 8, field 28 high at y 87. Shorter
    // content shrinks the row, then the gap, then the field.
    const auto buttonHeight = juce::jmin (content.getHeight(), rowHeight);
    const auto buttonY = content.getBottom() - buttonHeight;
    const auto gap = juce::jmin (content.getHeight() - buttonHeight, rowGap);
    const auto fieldHeight = juce::jmin (content.getHeight() - buttonHeight - gap, rowHeight);
    nameEditor.setBounds (content.getX(), buttonY - gap - fieldHeight, content.getWidth(), fieldHeight);

    // Right to left, each button as wide as the room left allows.
    auto right = content.getRight();
    const auto place = [&] (juce::Component& button, int width)
    {
        // Width is limited to the space still free. Once right reaches the content's left edge,
        // every later button gets width 0.
        const auto w = juce::jlimit (0, width, right - content.getX());
        button.setBounds (right - w, buttonY, w, buttonHeight);
        right = juce::jmax (content.getX(), right - w - buttonGap);
    };

    // Save is always rightmost. At the default width: Save 286 to 356, Skip 212 to 282, Don't Ask
    // Again 68 to 208.
    place (*saveButton, 70);
    // The branch looks only at Don't Ask Again; the owner shows Skip together with it.
    if (dontAskAgainButton->isVisible())
    {
        place (*skipButton, 70);
        place (*dontAskAgainButton, 140);
    }
    else
    {
        place (*cancelButton, 80);
    }
}
