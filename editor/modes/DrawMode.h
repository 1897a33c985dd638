#pragma once

#include "editor/modes/EditorMode.h"

#include <juce_events/juce_events.h>

namespace transfer_function_editor
{
// Paint mode: the user paints the base table with the active brush. It has no component of its own
// on screen; the mode coordinator hands it the curve view's presses, drags and releases as
// normalised positions (x01, y01 in 0..1, y01 = 1 at the top of the plot).
//
// A stroke is one open controller transaction, from beginStroke to endStroke, committed as
// "Paint Stroke". It never outlives the mode's activity: deactivation and destruction end it too.
// Message thread only; the controller must outlive the mode.
class DrawMode : public ::EditorMode, public juce::Timer
{
public:
    // Period of the continuous brushes' timer while the mouse is held.
    static constexpr int continuousTickMs = 50;

    explicit DrawMode (Controllers::TransferFunctionController& controllerToUse);
    ~DrawMode() override;

    void activate (const Snapshot& snapshot) override;
    void deactivate() override;

    // The first point of a stroke (continuing = false) opens the transaction, freezes the
    // normalisation scalar and starts the brush; a stroke still open is committed first. Later
    // points (continuing = true) paint only while this mode's own stroke is active.
    void beginStroke (double x01, double y01, bool continuing);

    // Commits the open stroke as "Paint Stroke" (a step only when the table changed; none while an
    // undo or redo is running) and clears the stroke flags. Nothing without an open stroke.
    void endStroke();

    bool isStrokeActive() const noexcept { return strokeActive; }
    double getLastStrokeX() const noexcept { return lastStrokeX; }

    // Runs every continuousTickMs while a continuous brush strokes: keeps working at the last x.
    void timerCallback() override;

private:
    double lastStrokeX = 0.0;
    bool strokeActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawMode)
};
} // namespace transfer_function_editor
