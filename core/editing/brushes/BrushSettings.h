#pragma once

#include "core/editing/brushes/BrushParameters.h"
#include "core/editing/brushes/IBrushStrategy.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace transfer_function_editor::Services
{
// The active brush and its parameters, owned by the controller. Message thread only.
class BrushSettings
{
public:
    enum BrushType : int
    {
        standardBrush = 0,
        rollerBrush = 1,
        sprayBrush = 2,
        smudgeBrush = 3,
        textureBrush = 4,
    };

    enum SizeIndex : int
    {
        smallSize = 0,
        mediumSize = 1,
        largeSize = 2,
    };

    BrushSettings();
    ~BrushSettings();

    BrushSettings (const BrushSettings&) = delete;
    BrushSettings& operator= (const BrushSettings&) = delete;

    // Stores the size index and sets the current brush type's parameters from its size presets;
    // an unknown index or brush type changes nothing else.
    void applySizePreset (int newSizeIndex);

    // Replaces the strategy by a new brush of `brushType`; an unknown type keeps the current one.
    void createStrategy();

    int brushType = standardBrush;
    int sizeIndex = mediumSize;
    std::unique_ptr<IBrushStrategy> strategy;
    BrushParameters parameters;

    // Seeds the noise brushes that createStrategy makes; empty means the platform's random device.
    std::function<std::uint32_t()> noiseSeedSource;
};
} // namespace transfer_function_editor::Services
