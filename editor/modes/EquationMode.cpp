/*
 * Applies the field's text through the controller's applyUnifiedExpression when Return is pressed.
 * Success clears the field's tooltip; failure puts the error in the tooltip and passes it to
 * showWarning. While the mode is active, a subscription to the controller's equation-text events
 * copies each non-empty text into the field. The subscription is made in activate and dropped in
 * deactivate and the destructor.
 */
#include "editor/modes/EquationMode.h"

#include "core/editing/TransferFunctionController.h"
#include "engine/LayeredTransferFunction.h"
#include "toolkit/theme/StyleBuilders.h"
#include "toolkit/theme/ThemeTokens.h"

#include <algorithm>

namespace transfer_function_editor
{
namespace
{
constexpr std::size_t placeholderPaletteEntry = 11;
constexpr int sideInset = 4; // px left and right of the field

void showAsyncWarningBox (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}
} // namespace

EquationMode::EquationMode (Controllers::TransferFunctionController& controllerToUse)
    : EditorMode (controllerToUse), showWarning (showAsyncWarningBox)
{
    expressionEditor.setStyle (ui_core::theme::textEditorStyle());
    expressionEditor.onReturn = [this] { applyExpression(); };
    expressionEditor.setTextToShowWhenEmpty (placeholderText, ui_core::theme::palette()[placeholderPaletteEntry]);
    addAndMakeVisible (expressionEditor);
}

EquationMode::~EquationMode()
{
    // The subscription and the Return callback both capture this, so both are dropped before the
    // field goes.
    equationTextToken.reset();
    expressionEditor.onReturn = nullptr;
}

void EquationMode::activate (const Snapshot& snapshot)
{
    EditorMode::activate (snapshot);
    controller.getTransferFunction().setRenderMode (dsp_core::LayeredTransferFunction::RenderMode::BaseLayer);

    // The snapshot's text wins; otherwise the field keeps what it showed, and only an empty field
    // gets "tanh(2x)".
    if (snapshot.equationText.isNotEmpty())
        expressionEditor.setText (snapshot.equationText, true);
    else if (expressionEditor.isEmpty())
        expressionEditor.setText (defaultExpression, true);

    // Enabled again because deactivate disables it.
    expressionEditor.setEnabled (true);

    equationTextToken = controller.equationTextChangedEmitter.subscribe (
        [this] (const tfe::events::EquationTextChanged& event)
        {
            // An empty text (a state without an equation) keeps what the user sees.
            if (event.text.isNotEmpty())
                expressionEditor.setText (event.text, true);
        });
}

void EquationMode::deactivate()
{
    equationTextToken.reset();
    expressionEditor.setEnabled (false);
    EditorMode::deactivate();
}

void EquationMode::resized()
{
    const auto bounds = getLocalBounds();
    // The width never goes negative: a 6 px wide mode gives 6 − 8 = −2, which is clamped to 0.
    expressionEditor.setBounds (bounds.getX() + sideInset, bounds.getY(),
                                std::max (0, bounds.getWidth() - 2 * sideInset), bounds.getHeight());
}

void EquationMode::applyExpression()
{
    const auto result = controller.applyUnifiedExpression (expressionEditor.getText());

    if (result.success)
    {
        // Clears the error that a previous failed Return left in the tooltip.
        expressionEditor.setTooltip ({});
        return;
    }

    expressionEditor.setTooltip (result.errorMessage);

    // With an empty presenter, the tooltip alone carries the message.
    if (showWarning)
        showWarning (invalidExpressionTitle, result.errorMessage);
}
} // namespace transfer_function_editor
