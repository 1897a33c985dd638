/*
 * Each magic-menu command works out one number from the current base table, such as its centre
 * value, its mean or the gain that takes its peak to 1. It then passes a per-value lambda to
 * mapBaseTable, which writes the result at every index through setBaseLayerValue.
 */
#include "editor/panel/BaseTableCommands.h"

#include "engine/LayeredTransferFunction.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
namespace
{
// Writes map (b[i]) at every index, reading from a copy of the table taken before the first write
// (each write goes through the function).
template <typename Map> void mapBaseTable (dsp_core::LayeredTransferFunction& function, Map map)
{
    const auto table = function.getBaseLayer();
    for (int i = 0; i < (int)table.size(); ++i)
        function.setBaseLayerValue (i, map (table[(size_t)i]));
}
} // namespace

void invertBaseTable (dsp_core::LayeredTransferFunction& function)
{
    mapBaseTable (function, [] (double value) { return -value; });
}

void removeDcInstantaneous (dsp_core::LayeredTransferFunction& function)
{
    const auto& table = function.getBaseLayer();
    // For an odd size this is the exact middle; for example, size 5 gives index 2. On an empty
    // table the centre is 0 and nothing is written.
    const auto centre = table.empty() ? 0.0 : table[table.size() / 2];
    mapBaseTable (function, [centre] (double value) { return value - centre; });
}

void removeDcSteadyState (dsp_core::LayeredTransferFunction& function)
{
    const auto& table = function.getBaseLayer();
    if (table.empty())
        return;

    double sum = 0.0;
    for (const auto value : table)
        sum += value;
    const auto mean = sum / (double)table.size();

    mapBaseTable (function, [mean] (double value) { return value - mean; });
}

void normalizeBaseTable (dsp_core::LayeredTransferFunction& function)
{
    double peak = 0.0;
    for (const auto value : function.getBaseLayer())
        peak = std::max (peak, std::abs (value));

    // A silent or near-silent table would give a huge or infinite gain, so it is left unchanged.
    if (peak < 1e-10)
        return;

    const auto gain = 1.0 / peak;
    mapBaseTable (function, [gain] (double value) { return value * gain; });
}
} // namespace transfer_function_editor
