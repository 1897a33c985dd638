/*
 * Splits a unified expression text into a base part in x and a harmonic part in n, and applies
 * them to the transfer function in two phases. apply first compiles and evaluates everything,
 * returning a failure message at the first invalid step. Only when every value is finite does it
 * write the base table and the coefficients. It then bakes the composite and, when the
 * odd-symmetry callback returns true, mirrors the base layer. Errors are returned in a
 * UnifiedExpressionResult, not thrown.
 */
#include "engine/UnifiedExpressionHandler.h"

#include "engine/ExpressionEvaluator.h"
#include "engine/LayeredTransferFunction.h"

#include <cmath>
#include <memory>
#include <vector>

namespace transfer_function_editor::Handlers
{
namespace
{
// The last coefficient index. Index 0 holds the base-layer amount, and indices 1 to
// highestHarmonic are the harmonics.
constexpr int highestHarmonic = dsp_core::LayeredTransferFunction::numCoefficients - 1;

UnifiedExpressionResult failure (const juce::String& message)
{
    return {false, message};
}
} // namespace

UnifiedExpressionHandler::UnifiedExpressionHandler (dsp_core::LayeredTransferFunction& function,
                                                    std::function<bool()> isOddSymmetryCallback)
    : transferFunction (&function), isOddSymmetry (std::move (isOddSymmetryCallback))
{
}

ParsedUnifiedExpression UnifiedExpressionHandler::parseUnifiedExpression (const juce::String& text)
{
    ParsedUnifiedExpression parsed;
    if (text.trim().isEmpty())
        return parsed;

    juce::StringArray parts;
    // No quote characters are given, so each ';' splits. "sin(x)" gives one part, while
    // "sin(x);1/n" gives two.
    parts.addTokens (text, ";", "");

    if (parts.size() == 1)
    {
        const auto part = parts[0].trim();
        // A single part counts as a base curve only if it contains an x. For example, "1/n"
        // becomes a harmonic-only expression.
        if (part.containsChar ('x') || part.containsChar ('X'))
        {
            parsed.baseExpression = part;
            parsed.hasBase = true;
        }
        else
        {
            parsed.harmonicExpression = part;
            parsed.hasHarmonic = true;
        }
        return parsed;
    }

    // Parts after the second are ignored.
    if (const auto base = parts[0].trim(); base.isNotEmpty())
    {
        parsed.baseExpression = base;
        parsed.hasBase = true;
    }
    if (const auto harmonic = parts[1].trim(); harmonic.isNotEmpty())
    {
        parsed.harmonicExpression = harmonic;
        parsed.hasHarmonic = true;
    }
    return parsed;
}

UnifiedExpressionResult UnifiedExpressionHandler::apply (const juce::String& text)
{
    auto& function = *transferFunction;
    const int tableSize = function.getTableSize();

    const auto parsed = parseUnifiedExpression (text);
    if (!parsed.hasBase && !parsed.hasHarmonic)
        return failure ("Expression cannot be empty");

    const juce::String invalidBase = "Invalid base expression: " + parsed.baseExpression;
    const juce::String invalidHarmonic = "Invalid harmonic expression: " + parsed.harmonicExpression;

    std::shared_ptr<dsp_core::ExpressionEvaluator> evaluator;
    if (parsed.hasBase)
    {
        evaluator = std::make_shared<dsp_core::ExpressionEvaluator>();
        if (!evaluator->compile (parsed.baseExpression.toStdString()))
            return failure (invalidBase);
    }

    // The harmonic expression is compiled and evaluated here, but its outcome is reported in the same
    // order as if it were evaluated after the base values: a compile failure first, its values last.
    std::vector<double> harmonicValues;
    auto harmonicStatus = dsp_core::HarmonicExpressionStatus::notCompiled;
    if (parsed.hasHarmonic)
    {
        // harmonicValues receives one value per harmonic, with harmonic k at position k - 1. A
        // compile failure is reported here, before any base value is computed.
        harmonicStatus = dsp_core::evaluateHarmonicExpression (parsed.harmonicExpression.toStdString(), highestHarmonic,
                                                               harmonicValues);
        if (harmonicStatus == dsp_core::HarmonicExpressionStatus::notCompiled)
            return failure (invalidHarmonic);
    }

    std::vector<double> baseValues;
    if (parsed.hasBase)
    {
        // Clamping to 0 keeps a negative table size from turning into a huge unsigned reserve.
        baseValues.reserve (static_cast<std::size_t> (std::max (tableSize, 0)));
        try
        {
            for (int i = 0; i < tableSize; ++i)
            {
                // Each table index is evaluated at its own x, and the first non-finite value
                // aborts the whole apply.
                const double value = evaluator->evaluate (function.indexToX (i));
                if (!std::isfinite (value))
                    return failure (
                        "Base expression produces invalid values (NaN or infinity) in the input range [-1, 1]");
                baseValues.push_back (value);
            }
        }
        catch (...)
        {
            // Any exception thrown while evaluating is reported as an invalid base expression.
            return failure (invalidBase);
        }
    }

    std::vector<double> amounts (static_cast<std::size_t> (highestHarmonic + 1), 0.0);
    if (parsed.hasHarmonic)
    {
        // An evaluation failure is reported only now, after the base values have passed.
        if (harmonicStatus == dsp_core::HarmonicExpressionStatus::evaluationFailed)
            return failure (invalidHarmonic);

        // For a harmonic-only text such as "1/n", the base amount is 0, so harmonic k gets 1/k and
        // the curve is built from harmonics alone.
        amounts[0] = parsed.hasBase ? 1.0 : 0.0;
        for (int k = 1; k <= highestHarmonic; ++k)
        {
            const double value = harmonicValues[static_cast<std::size_t> (k - 1)];
            if (!std::isfinite (value))
                return failure ("Harmonic expression produces invalid values (NaN or infinity)");
            amounts[static_cast<std::size_t> (k)] = value;
        }
    }
    evaluator.reset();

    // Every value is valid: only now is the live function changed.
    if (parsed.hasBase)
    {
        for (int i = 0; i < tableSize; ++i)
            function.setBaseLayerValue (i, baseValues[static_cast<std::size_t> (i)]);
    }
    else
    {
        // A harmonic-only text clears the base table, and these writes are grouped in one batch
        // update.
        const dsp_core::LayeredTransferFunction::ScopedBatchUpdate batch (function);
        for (int i = 0; i < tableSize; ++i)
            function.setBaseLayerValue (i, 0.0);
    }

    if (parsed.hasHarmonic)
    {
        for (int k = 0; k <= highestHarmonic; ++k)
            function.setCoefficient (k, amounts[static_cast<std::size_t> (k)]);
    }
    else
    {
        // A base-only text sets the base amount to 1 and every harmonic to 0, so the composite
        // equals the new base curve.
        function.setCoefficient (0, 1.0);
        for (int k = 1; k <= highestHarmonic; ++k)
            function.setCoefficient (k, 0.0);
    }

    // Baking happens before mirroring, so the odd symmetry is applied to the baked table.
    function.bakeComposite();

    if (isOddSymmetry && isOddSymmetry())
        dsp_core::mirrorBaseLayerOddSymmetric (function);

    return {true, {}};
}
} // namespace transfer_function_editor::Handlers
