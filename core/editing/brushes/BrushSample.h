#pragma once

namespace transfer_function_editor::Services
{
// One table write proposed by a brush.
struct BrushSample
{
    int index = 0;
    double value = 0.0;  // the new table value, before clamping
    double weight = 0.0; // the brush weight at this index, 0..1
};
} // namespace transfer_function_editor::Services
