#pragma once

#include "core/editing/events/SplineChanged.h"
#include "core/editing/events/SubscriptionToken.h"
#include "editor/modes/EditorMode.h"
#include "editor/modes/SplineStateUpdate.h"
#include "editor/modes/spline/SplineAnchorPairing.h"
#include "engine/SplineAnchor.h"
#include "engine/SplineFitter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

// Spline mode: the transfer function is its spline layer, and the user edits the anchors on the
// curve view: selects them (click, Ctrl-click, Shift-click range, lasso), drags them (grid snap,
// Alt for fine movement, odd-symmetric partners), nudges them with the arrow keys, adds and removes
// them by double-click and deletes the selection. Every edit hands the complete anchor list to the
// controller inside one named undo step.
//
// The mode keeps a working copy of the anchors, sorted by x, with a running id per anchor that the
// curve view's anchor components carry. Anchors are in curve coordinates (x, y in [-1, 1]); mouse
// positions are in this component's pixels, mapped through the plot rectangle the panel sets.
//
// Message thread only. The controller must outlive the mode.
class SplineMode : public EditorMode,
                   public transfer_function_editor::Controllers::TransferFunctionController::SymmetrySettingsListener,
                   public juce::Timer
{
public:
    using StateUpdate = transfer_function_editor::SplineStateUpdate;
    using Anchors = std::vector<dsp_core::SplineAnchor>;

    static constexpr int maxAnchors = 64;
    static constexpr int minAnchors = 2;
    static constexpr int nudgeCommitDelayMs = 500;
    static constexpr double dragIntervalMs = 8.3; // at most one processed drag event per interval
    static constexpr double minimumGap = 0.001;   // between neighbours in x, curve units
    static constexpr double pairTolerance = 1e-4; // mirror partners, curve units
    static constexpr double fineMovementScale = 0.1;

    explicit SplineMode (Controller& controllerToUse);
    ~SplineMode() override;

    // Installed by the mode coordinator; told about hover, selection, pressed anchor and lasso.
    std::function<void (const StateUpdate&)> onStateUpdate;

    // Receives the texts of refused edits ("Maximum 64 control points", ...).
    std::function<void (const juce::String&)> onMessage;

    // Milliseconds of a monotonic clock; drag events are throttled with it. Tests replace it.
    std::function<double()> clockMs;

    // Plot area in this component's pixels, and the pick radius in pixels. Set by the panel.
    void setPlotBounds (juce::Rectangle<float> bounds) noexcept { plotBounds = bounds; }
    void setHitRadius (float radius) noexcept { hitRadius = radius; }
    juce::Rectangle<float> getPlotBounds() const noexcept { return plotBounds; }

    //==============================================================================================
    void activate (const transfer_function_editor::Snapshot& snapshot) override;
    void deactivate() override;
    juce::String getStatusText() const override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusLost (FocusChangeType cause) override;

    void oddSymmetryChanged() override;
    void timerCallback() override;

    // A series of arrow-key nudges stays one open transaction until 500 ms after the last key. The
    // editor calls this before undo and redo, and before opening a transaction of its own, so that
    // the series is recorded as "Nudge Anchors" first and no other edit joins or loses it.
    void commitPendingNudge();
    bool hasPendingNudge() const noexcept { return nudgePending; }

    // A host restore replaces the spline layer without an event. While active, the working copy
    // takes the restored anchors as it takes an undo's, so that the next edit starts from them.
    void takeRestoredAnchors();

    // Ends a drag or a nudge series whose anchors a change from outside has replaced, without
    // handing the working copy over; the open transaction is committed. After a host restore, which
    // starts the transaction over from the restored state, that records nothing; during an undo or
    // redo nothing is recorded either; otherwise the gesture's edit so far becomes a step of its own.
    // The window calls it on a restore while Spline mode is still shown: deactivated by a switch to
    // another mode, the mode would end a drag by handing its anchors from before the restore to the
    // function.
    void endGestureForOutsideChange();

    //==============================================================================================
    // Nearest anchor within `radius` pixels (the hit radius when negative), the first on ties; -1.
    int hitTestAnchor (juce::Point<float> position, float radius = -1.0f) const;

    // Replaces the selection (partners added under odd symmetry) and tells the visualiser.
    void setSelection (const std::set<int>& indices, int primary);

    int insertAnchorWithId (juce::Point<double> position);
    int findAnchorNear (juce::Point<double> position, double radius) const;
    int findMirrorPartner (int index) const;
    void updateSymmetryPairs();
    void enforceAnchorSymmetry();
    void addAnchorAt (juce::Point<float> position);
    void removeAnchor (int index);
    void deleteSelectedAnchors();

    //==============================================================================================
    const Anchors& getAnchors() const noexcept { return anchors; }
    const std::vector<std::int32_t>& getAnchorIds() const noexcept { return anchorIds; }
    std::int32_t getAnchorId (int index) const noexcept;
    const std::set<int>& getSelection() const noexcept { return selection; }
    int getPrimaryIndex() const noexcept { return primaryIndex; }
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    const transfer_function_editor::AnchorPartnerMap& getSymmetryPartners() const noexcept { return symmetryPartners; }
    bool isDraggingAnchor() const noexcept { return isDragging; }
    bool isLassoActive() const noexcept { return lassoActive; }
    juce::Rectangle<float> getLassoRect() const noexcept { return lassoRect; }
    const dsp_core::SplineFitter::FitConfig& getFitConfig() const noexcept { return fitConfig; }

    // Where anchor `index` is drawn, in this component's pixels; the origin outside the list.
    juce::Point<float> getAnchorScreenPosition (int index) const;

private:
    void onSplineChanged (const tfe::events::SplineChanged& event);

    bool hasPlotArea() const noexcept { return plotBounds.getWidth() > 0.0f && plotBounds.getHeight() > 0.0f; }
    juce::Point<double> toCurve (juce::Point<float> position) const;
    int sideOf (double x) const noexcept;
    bool isIndexInList (int index) const noexcept { return index >= 0 && index < (int)anchors.size(); }

    void openTransaction();
    void handAnchorsToController();
    void handAnchorsToControllerFrom (const Anchors& list);
    void sendUpdate (StateUpdate update) const;
    void sendHover();
    void updateHover (juce::Point<float> position);
    void finishDrag();
    void finishLasso();
    void moveDraggedAnchors (const juce::MouseEvent& e);
    void nudgeAnchor (int index, double dx, double dy);
    bool handleArrowKey (const juce::KeyPress& key);
    void assignFreshIds();
    void eraseAnchorsDescending (const std::set<int>& indices);

    std::int32_t nextAnchorId = 0; // never reset: ids keep rising over activations
    Anchors anchors;
    std::vector<std::int32_t> anchorIds;
    bool applyingSplineChange = false;
    bool handingAnchors = false; // the SplineChanged events of our own edits are not news from outside
    tfe::SubscriptionToken splineChangedToken;
    dsp_core::SplineFitter::FitConfig fitConfig;
    juce::Rectangle<float> plotBounds;

    int dragAnchorIndex = -1;
    bool isDragging = false;
    bool dragMoved = false;
    std::int32_t statusAnchorId = -1;
    juce::Point<double> statusPosition;
    juce::Point<double> lastPrimaryPosition; // working (unconstrained) position, curve units
    std::map<int, juce::Point<double>> dragPositions;
    std::map<int, int> dragSides;

    // Fine movement scales the mouse's travel from a reference point; the reference moves whenever
    // the modifier changes, so the anchor never jumps.
    bool dragIsFine = false;
    juce::Point<double> dragReferenceMouse;   // curve units
    juce::Point<double> dragReferencePrimary; // curve units
    juce::Point<double> lastDragMouse;        // curve units, of the last processed event

    std::set<int> selection;
    int primaryIndex = -1;
    bool lassoActive = false;
    juce::Point<float> lassoStart;
    juce::Rectangle<float> lassoRect;
    int hoveredIndex = -1;
    float hitRadius = 8.0f;
    double lastDragTimeMs = 0.0; // never reset
    bool nudgePending = false;
    transfer_function_editor::AnchorPartnerMap symmetryPartners; // filled only under odd symmetry

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplineMode)
};
