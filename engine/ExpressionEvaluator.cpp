#include "engine/ExpressionEvaluator.h"

// The only translation unit that compiles ExprTk. Its console and file I/O packages are never
// registered; they are compiled out so that no later change can register them by accident.
#define exprtk_disable_rtl_io
#define exprtk_disable_rtl_io_file
#include <exprtk.hpp>

namespace dsp_core
{
namespace
{
using Parser = exprtk::parser<double>;

// ExprTk's defaults, except for what lets a user's text run without bound: loop statements are
// refused at compile time (an expression then runs in time proportional to its own size), and local
// vectors are small (the default allows two billion elements). Nesting is already bounded by the
// parser's default stack and node depth limits.
void limitParser (Parser& parser)
{
    parser.settings()
        .disable_control_structure (Parser::settings_t::e_ctrl_for_loop)
        .disable_control_structure (Parser::settings_t::e_ctrl_while_loop)
        .disable_control_structure (Parser::settings_t::e_ctrl_repeat_loop);
    parser.settings().set_max_local_vector_size (ExpressionEvaluator::maxLocalVectorSize);
}

bool compileSafely (Parser& parser, const std::string& text, exprtk::expression<double>& expression)
{
    try
    {
        return parser.compile (text, expression);
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

struct ExpressionEvaluator::Compiler
{
    exprtk::symbol_table<double> symbolTable;
    exprtk::expression<double> expression;
    Parser parser;
};

ExpressionEvaluator::ExpressionEvaluator() : compiler (std::make_unique<Compiler>())
{
    limitParser (compiler->parser);

    auto& symbols = compiler->symbolTable;
    symbols.add_variable ("x", x);
    if (symbols.add_pi() && symbols.add_epsilon())
        symbols.add_infinity();

    compiler->expression.register_symbol_table (symbols);
}

ExpressionEvaluator::~ExpressionEvaluator() = default;

bool ExpressionEvaluator::compile (const std::string& utf8Text)
{
    return compileSafely (compiler->parser, utf8Text, compiler->expression);
}

double ExpressionEvaluator::evaluate (double value)
{
    x = value;
    return compiler->expression.value();
}

HarmonicExpressionStatus evaluateHarmonicExpression (const std::string& utf8Text, int highestHarmonic,
                                                     std::vector<double>& values)
{
    values.clear();

    double n = 1.0;
    exprtk::symbol_table<double> symbols;
    symbols.add_variable ("n", n);

    exprtk::expression<double> expression;
    expression.register_symbol_table (symbols);

    Parser parser;
    limitParser (parser);

    if (!compileSafely (parser, utf8Text, expression))
        return HarmonicExpressionStatus::notCompiled;

    try
    {
        values.reserve (static_cast<std::size_t> (std::max (highestHarmonic, 0)));
        for (int k = 1; k <= highestHarmonic; ++k)
        {
            n = static_cast<double> (k);
            values.push_back (expression.value());
        }
    }
    catch (...)
    {
        return HarmonicExpressionStatus::evaluationFailed;
    }

    return HarmonicExpressionStatus::evaluated;
}
} // namespace dsp_core
