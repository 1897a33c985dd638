#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dsp_core
{
// A user's formula in x, compiled once and evaluated at many x. Binds the variable "x" and ExprTk's
// constants pi, epsilon and infinity ("inf"); symbols are case-insensitive, "2x" reads as 2 * x and
// unknown symbols are refused. Because the text is typed by a user, loop statements are refused and
// local vectors are capped at maxLocalVectorSize elements, so that no text can hang the caller or
// claim unbounded memory. Message thread; not copyable.
class ExpressionEvaluator
{
public:
    static constexpr std::size_t maxLocalVectorSize = 1024;

    ExpressionEvaluator();
    ~ExpressionEvaluator();

    ExpressionEvaluator (const ExpressionEvaluator&) = delete;
    ExpressionEvaluator& operator= (const ExpressionEvaluator&) = delete;

    // Compiles UTF-8 text; false when it does not compile (also when compiling throws).
    bool compile (const std::string& utf8Text);

    // Sets x and returns the compiled expression's value there. May throw (e.g. std::bad_alloc):
    // callers treat that as an invalid expression.
    double evaluate (double value);

private:
    struct Compiler; // the ExprTk symbol table, expression and parser, kept out of this header

    double x = 0.0;
    std::unique_ptr<Compiler> compiler;
};

// What became of a harmonic-amount expression.
enum class HarmonicExpressionStatus
{
    notCompiled,      // the text did not compile
    evaluated,        // every requested value was computed (values may still be NaN or infinite)
    evaluationFailed, // evaluating threw
};

// Compiles UTF-8 text as an expression in the harmonic number n alone, with no constants (so "pi/n"
// does not compile), under the same limits as ExpressionEvaluator, and evaluates it at
// n = 1 .. highestHarmonic, in order, into `values` (values[k - 1] is harmonic k).
HarmonicExpressionStatus evaluateHarmonicExpression (const std::string& utf8Text, int highestHarmonic,
                                                     std::vector<double>& values);
} // namespace dsp_core
