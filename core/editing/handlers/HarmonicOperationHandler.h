#pragma once

namespace dsp_core
{
class LayeredTransferFunction;
}

namespace transfer_function_editor::Handlers
{
// Coefficient edits the controller makes on the live function. Message thread only.
class HarmonicOperationHandler
{
public:
    explicit HarmonicOperationHandler (dsp_core::LayeredTransferFunction& function);

    // Zeroes harmonics 2, 4, ..., 40; the base weight (coefficient 0) and odd harmonics stay.
    void zeroEvenHarmonics();

private:
    dsp_core::LayeredTransferFunction* function;
};
} // namespace transfer_function_editor::Handlers
