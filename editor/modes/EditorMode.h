#pragma once

#include "core/editing/Snapshot.h"
#include "core/editing/TransferFunctionController.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The common base of the four editing modes (Paint, Harmonic, Spline, Equation). The mode
// coordinator owns the modes and calls activate when a mode becomes the active one and deactivate
// before it is hidden; each mode's activate sets the function's render mode.
//
// Message thread only. The controller must outlive the mode. The table geometry is copied from the
// controller's live function at construction and never updated.
class EditorMode : public juce::Component
{
public:
    using Controller = transfer_function_editor::Controllers::TransferFunctionController;

    ~EditorMode() override;

    // `snapshot` is the whole editing state captured just before the switch; read only.
    // Overrides call this base version first, so that isActive() holds.
    virtual void activate (const transfer_function_editor::Snapshot& snapshot);

    // Overrides call this base version, so that isActive() is false afterwards.
    virtual void deactivate();

    // Text for the editor's tooltip line while the mode is active; empty lets the panel's cursor
    // read-out show instead.
    virtual juce::String getStatusText() const;

    // Between activate and deactivate.
    bool isActive() const noexcept { return active; }

    Controller& getController() const noexcept { return controller; }
    int getTableSize() const noexcept { return tableSize; }
    double getMinX() const noexcept { return minX; }
    double getMaxX() const noexcept { return maxX; }

protected:
    explicit EditorMode (Controller& controllerToUse);

    Controller& controller;
    const int tableSize;
    const double minX;
    const double maxX;

private:
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorMode)
};
