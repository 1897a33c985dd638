#pragma once

namespace dsp_core
{
class LayeredTransferFunction;
}

// The one-shot commands of the panel's magic menu. Each rewrites the base table value by value
// through the function's setter; the caller brackets it in an undo transaction. Message thread only.
namespace transfer_function_editor
{
// b[i] = -b[i].
void invertBaseTable (dsp_core::LayeredTransferFunction& function);

// Subtracts the value at the table's centre (x = 0) from every value.
void removeDcInstantaneous (dsp_core::LayeredTransferFunction& function);

// Subtracts the mean of the table from every value.
void removeDcSteadyState (dsp_core::LayeredTransferFunction& function);

// Scales the table so that its peak magnitude is 1; a table whose peak is below 1e-10 is left as it is.
void normalizeBaseTable (dsp_core::LayeredTransferFunction& function);
} // namespace transfer_function_editor
