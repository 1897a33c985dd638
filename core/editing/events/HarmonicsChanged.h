#pragma once

#include <array>

namespace tfe::events
{
// The function's coefficients after a change: index 0 weights the base table, 1..40 the harmonics.
struct HarmonicsChanged
{
    std::array<double, 41> coefficients{};
};
} // namespace tfe::events
