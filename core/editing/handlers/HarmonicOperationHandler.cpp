/*
 * Zeroes even harmonics of the live function through setCoefficient, one coefficient at a time.
 */
#include "core/editing/handlers/HarmonicOperationHandler.h"

#include "engine/LayeredTransferFunction.h"

namespace transfer_function_editor::Handlers
{
HarmonicOperationHandler::HarmonicOperationHandler (dsp_core::LayeredTransferFunction& functionToEdit)
    : function (&functionToEdit)
{
}

void HarmonicOperationHandler::zeroEvenHarmonics()
{
    // Starting at 2 leaves coefficient 0, the base weight, untouched.
    for (int harmonic = 2; harmonic < dsp_core::LayeredTransferFunction::numCoefficients; harmonic += 2)
        function->setCoefficient (harmonic, 0.0);
}
} // namespace transfer_function_editor::Handlers
