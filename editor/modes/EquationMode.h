#pragma once

#include "core/editing/events/SubscriptionToken.h"
#include "editor/modes/EditorMode.h"
#include "toolkit/inputs/TextEditor.h"

#include <functional>

namespace transfer_function_editor
{
// Equation mode: one text field for "f(x)", "f(n)" or "f(x) ; f(n)". Return applies the text as one
// undo step "Apply Unified Expression"; a text that does not compile changes nothing, records
// nothing, and is reported by the field's tooltip and an "Invalid Expression" warning.
// Message thread only; the controller must outlive the mode.
class EquationMode : public ::EditorMode
{
public:
    static constexpr const char* placeholderText = "Enter f(x), f(n), or f(x) ; f(n)";
    static constexpr const char* defaultExpression = "tanh(2x)";
    static constexpr const char* invalidExpressionTitle = "Invalid Expression";

    // Shows a warning (title, message) without blocking.
    using WarningPresenter = std::function<void (const juce::String& title, const juce::String& message)>;

    explicit EquationMode (Controllers::TransferFunctionController& controllerToUse);
    ~EquationMode() override;

    void activate (const Snapshot& snapshot) override;
    void deactivate() override;
    void resized() override;

    void applyExpression();

    ui_core::TextEditor& getExpressionEditor() noexcept { return expressionEditor; }

    // The editor window sets it to show the warning in a box the window owns, which closes with the
    // window. The mode alone falls back to the framework's asynchronous warning box, which nothing
    // closes. Tests replace it; an empty presenter shows nothing.
    WarningPresenter showWarning;

private:
    ui_core::TextEditor expressionEditor{"TextEditor"};
    tfe::SubscriptionToken equationTextToken; // EquationTextChanged, while active

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EquationMode)
};
} // namespace transfer_function_editor
