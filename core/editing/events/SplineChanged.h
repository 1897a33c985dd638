#pragma once

#include "engine/SplineAnchor.h"

#include <vector>

namespace tfe::events
{
// The spline layer after a change; anchors sorted by x.
struct SplineChanged
{
    bool splineActive = false;
    std::vector<dsp_core::SplineAnchor> anchors;
};
} // namespace tfe::events
