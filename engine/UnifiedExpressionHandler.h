#pragma once

#include "engine/ParsedUnifiedExpression.h"
#include "engine/UnifiedExpressionResult.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace dsp_core
{
class LayeredTransferFunction;
}

namespace transfer_function_editor::Handlers
{
// Applies a text of the form "f(x)", "f(n)" or "f(x) ; f(n)" to the live transfer function: the
// curve in x fills the base table, the expression in n gives the amplitudes of harmonics 1..40, and
// the composite is baked into the base table. Nothing is changed unless every value is valid.
// Owned by the controller; message thread only.
class UnifiedExpressionHandler
{
public:
    // `function` must outlive the handler. `isOddSymmetry` returns the controller's odd-symmetry
    // setting at the moment of the call.
    UnifiedExpressionHandler (dsp_core::LayeredTransferFunction& function, std::function<bool()> isOddSymmetry);

    static ParsedUnifiedExpression parseUnifiedExpression (const juce::String& text);

    // Run inside an undo transaction: a success is one undo step, a failure changes nothing.
    UnifiedExpressionResult apply (const juce::String& text);

private:
    dsp_core::LayeredTransferFunction* transferFunction; // not owned
    std::function<bool()> isOddSymmetry;
};
} // namespace transfer_function_editor::Handlers
