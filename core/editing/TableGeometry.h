#pragma once

namespace transfer_function_editor
{
// The base table's size and x range, copied from the live function when the controller is built.
struct TableGeometry
{
    int tableSize = 16384;
    double minX = -1.0;
    double maxX = 1.0;
};
} // namespace transfer_function_editor
