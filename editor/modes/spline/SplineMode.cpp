/*
 * Lets the user edit the spline layer's anchors by dragging, lasso selection, double-click add and
 * remove, delete and arrow-key nudges. The mode keeps a working copy of the anchors beside a
 * parallel list of running ids. Each edit is handed to the controller, whose SplineChanged comes
 * back through onSplineChanged and replaces the working copy; handingAnchors tells these echoes
 * apart from outside changes such as undo or a preset. Edits are grouped into controller
 * transactions: a press opens one and the release commits or cancels it, while a nudge series
 * stays open until a timer, focus loss or another key commits it. Hover, selection, the pressed
 * anchor and the lasso go out through onStateUpdate, limits are reported through onMessage, and
 * under odd symmetry symmetryPartners keeps mirrored anchors selected and moved together.
 */
#include "editor/modes/spline/SplineMode.h"

#include "editor/modes/spline/ConstrainedAnchorPositions.h"
#include "engine/LayeredTransferFunction.h"

#include <algorithm>
#include <cmath>

namespace tfe_editor = transfer_function_editor;

namespace
{
using Anchor = dsp_core::SplineAnchor;

// Equal neighbours fail this test, whereas the std::is_sorted check in repairAnchorList lets them
// pass.
bool isSortedStrictly (const std::vector<Anchor>& anchors)
{
    for (size_t i = 1; i < anchors.size(); ++i)
        if (!(anchors[i - 1].x < anchors[i].x))
            return false;
    return true;
}

// Stable, so among anchors of equal x a newly pushed one stays after those already there.
void sortByX (std::vector<Anchor>& anchors)
{
    std::stable_sort (anchors.begin(), anchors.end(), [] (const Anchor& a, const Anchor& b) { return a.x < b.x; });
}

// A list from a restored state may hold fewer anchors than the mode can edit: none becomes the
// identity line, one becomes a flat line at its y (the curve it drew). Also sorts an unsorted list.
// True when the list was changed.
bool repairAnchorList (std::vector<Anchor>& anchors)
{
    if (anchors.empty())
    {
        anchors = {{-1.0, -1.0, false, 0.0}, {1.0, 1.0, false, 0.0}};
        return true;
    }

    if (anchors.size() == 1)
    {
        const double y = std::clamp (anchors.front().y, -1.0, 1.0);
        anchors = {{-1.0, y, false, 0.0}, {1.0, y, false, 0.0}};
        return true;
    }

    if (std::is_sorted (anchors.begin(), anchors.end(), [] (const Anchor& a, const Anchor& b) { return a.x < b.x; }))
        return false;

    sortByX (anchors);
    return true;
}

double distance (const Anchor& anchor, juce::Point<double> p)
{
    return std::hypot (anchor.x - p.x, anchor.y - p.y);
}
} // namespace

// clockMs feeds the drag throttle in mouseDrag; here it reads JUCE's high-resolution millisecond
// counter.
SplineMode::SplineMode (Controller& controllerToUse)
    : EditorMode (controllerToUse), clockMs ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    setWantsKeyboardFocus (true);
}

SplineMode::~SplineMode()
{
    // The receivers may be going too; a gesture still open is closed without telling them.
    onStateUpdate = nullptr;
    onMessage = nullptr;
    deactivate();
    // Also stops the nudge timer when deactivate returned at once because the mode was inactive.
    stopTimer();
}

//==================================================================================================
void SplineMode::activate (const tfe_editor::Snapshot& snapshot)
{
    // Activated again without a deactivation: end the first activity cleanly first.
    if (isActive())
        deactivate();

    EditorMode::activate (snapshot);

    auto& function = controller.getTransferFunction();
    function.setRenderMode (dsp_core::LayeredTransferFunction::RenderMode::Spline);

    // From here until deactivate resets the token, every SplineChanged the controller publishes
    // reaches onSplineChanged, including the echoes of the mode's own edits.
    splineChangedToken = controller.splineChangedEmitter.subscribe ([this] (const tfe::events::SplineChanged& e)
                                                                    { onSplineChanged (e); });

    // Cleared before the fit, so afterwards the working copy holds only what the fit's
    // SplineChanged delivered. When it delivered nothing, anchors stays empty and the repair below
    // makes the identity line.
    anchors.clear();
    anchorIds.clear();

    auto current = function.getSplineLayer().getAnchors();
    if (current.empty())
        controller.fitSplineToCurve (fitConfig); // the SplineChanged it publishes fills the working copy
    else
        anchors = current;

    // A failed fit, or a one-anchor or unsorted list from a restored state.
    auto repaired = anchors;
    if (repairAnchorList (repaired))
    {
        // The repaired list comes back through onSplineChanged marked as the mode's own change.
        // Storing it there assigns ids when none exist yet or their count differs.
        handAnchorsToControllerFrom (repaired);
    }
    else if (anchorIds.size() != anchors.size())
    {
        // A list read straight from the layer has no ids yet; a fit's SplineChanged has already
        // assigned them.
        assignFreshIds();
    }

    setSelection ({}, -1);
    controller.addSymmetrySettingsListener (this);

    // Enforcement can change the anchor count, so pairs are found afterwards on the final list.
    if (controller.oddSymmetryEnabled)
    {
        enforceAnchorSymmetry();
        updateSymmetryPairs();
    }

    if (isShowing())
        grabKeyboardFocus();
}

void SplineMode::deactivate()
{
    if (!isActive())
        return;

    // Open gestures are closed while the working copy still exists, since finishDrag hands the
    // anchors to the controller and commits or cancels the drag's transaction.
    commitPendingNudge();
    if (isDragging)
        finishDrag();
    if (lassoActive)
        finishLasso();

    setSelection ({}, -1);
    controller.removeSymmetrySettingsListener (this);

    symmetryPartners.clear();
    lassoActive = false;
    lassoRect = {};
    anchors.clear();
    anchorIds.clear();
    hoveredIndex = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // Stops SplineChanged delivery, so an inactive mode no longer rewrites its working copy.
    splineChangedToken.reset();
    EditorMode::deactivate();
}

juce::String SplineMode::getStatusText() const
{
    // statusAnchorId is set on a press and reset when the drag ends, so text such as "X: 0.25  Y:
    // -0.50" shows only during a drag.
    if (statusAnchorId < 0)
        return {};

    return juce::String::formatted ("X: %.2f  Y: %.2f", statusPosition.x, statusPosition.y);
}

void SplineMode::takeRestoredAnchors()
{
    // Runs the layer's anchors through the outside-change path. That path ends any gesture and
    // refreshes the pairs; when the anchor count changed, it also gives new ids and clears hover
    // and selection.
    if (isActive())
        onSplineChanged ({true, controller.getTransferFunction().getSplineLayer().getAnchors()});
}

//==================================================================================================
void SplineMode::onSplineChanged (const tfe::events::SplineChanged& event)
{
    // applyingSplineChange drops any SplineChanged that arrives while one is being applied, so one
    // raised from inside this method never lands on top of it.
    if (!event.splineActive || applyingSplineChange)
        return;

    const juce::ScopedValueSetter<bool> applying (applyingSplineChange, true);
    // Only an event arriving inside handAnchorsToControllerFrom, or inside finishDrag's commit or
    // cancel, counts as the mode's own.
    const bool fromOutside = !handingAnchors;

    if (fromOutside)
        endGestureForOutsideChange();

    auto incoming = event.anchors;
    const bool repaired = repairAnchorList (incoming);
    // A repaired list holds new anchors without fitted tangents, so the tangents are computed
    // before the list is stored and given to the layer.
    if (repaired)
        dsp_core::SplineFitter::computeTangents (incoming, fitConfig);

    const bool lengthChanged = incoming.size() != anchors.size();
    anchors = std::move (incoming);

    // An event that keeps the count keeps the ids, so a drag's own echoes leave hover and
    // selection ids stable; a count change renumbers every anchor.
    if (anchorIds.empty() || anchorIds.size() != anchors.size())
        assignFreshIds();

    controller.getTransferFunction().setSplineAnchors (anchors);

    // The mode's own edits stop here; the method that made the edit manages pairs and selection
    // itself.
    if (!fromOutside)
        return;

    // Undo, redo, a preset or a fit: indices into the old list mean nothing any more.
    if (controller.oddSymmetryEnabled)
        updateSymmetryPairs();
    else
        symmetryPartners.clear();

    // A same-length list keeps the selected indices as they are.
    if (lengthChanged)
    {
        if (hoveredIndex >= 0)
        {
            hoveredIndex = -1;
            sendHover();
        }
        setSelection ({}, -1);
    }
}

void SplineMode::endGestureForOutsideChange()
{
    // The change replaces what the gesture was editing. Its transaction is closed: during an undo
    // or redo that records nothing, and after a host restore, which starts the transaction over
    // from the restored state, nothing has changed since; otherwise the gesture's edit so far is
    // kept as its own step.
    if (nudgePending)
        commitPendingNudge();

    if (isDragging)
    {
        // Unlike finishDrag, this does not hand the anchors over again, because the incoming list
        // replaces them.
        if (controller.isTransactionOpen())
            controller.commitTransaction (selection.size() > 1 ? "Drag Anchors" : "Drag Anchor");

        isDragging = dragMoved = false;
        dragAnchorIndex = -1;
        statusAnchorId = -1;
        dragPositions.clear();
        dragSides.clear();
        setMouseCursor (juce::MouseCursor::NormalCursor);

        // primaryAnchorId keeps its default of -1, which clears the pressed highlight.
        StateUpdate update;
        update.flags = StateUpdate::PrimaryChanged;
        sendUpdate (update);
    }
}

//==================================================================================================
void SplineMode::commitPendingNudge()
{
    if (!nudgePending)
        return;

    nudgePending = false;
    stopTimer();

    // The transaction may already have been closed elsewhere, in which case there is nothing to
    // commit.
    if (controller.isTransactionOpen())
        controller.commitTransaction ("Nudge Anchors");
}

void SplineMode::timerCallback()
{
    // Each arrow key restarts this timer, so presses closer together than nudgeCommitDelayMs join
    // one transaction.
    stopTimer();
    commitPendingNudge();
}

void SplineMode::focusLost (FocusChangeType)
{
    // Whatever took the focus (an option button, the undo button) may edit next.
    commitPendingNudge();
}

void SplineMode::openTransaction()
{
    // A nudge series still open is committed first, so it does not merge into the new edit's
    // transaction.
    commitPendingNudge();
    controller.beginTransaction();
}

void SplineMode::handAnchorsToController()
{
    handAnchorsToControllerFrom (anchors);
}

void SplineMode::handAnchorsToControllerFrom (const Anchors& list)
{
    // The list is copied first: the SplineChanged this publishes replaces `anchors`.
    const auto toHand = list;

    // onSplineChanged reads this flag to treat the SplineChanged the call publishes as the mode's
    // own.
    const juce::ScopedValueSetter<bool> handing (handingAnchors, true);
    controller.setSplineAnchors (toHand, fitConfig);
}

//==================================================================================================
std::int32_t SplineMode::getAnchorId (int index) const noexcept
{
    // Returns -1 for any index without an id, the same value updates use for none.
    return index >= 0 && index < (int)anchorIds.size() ? anchorIds[(size_t)index] : -1;
}

juce::Point<float> SplineMode::getAnchorScreenPosition (int index) const
{
    if (!isIndexInList (index))
        return {};

    const auto& anchor = anchors[(size_t)index];
    // Maps curve [-1, 1] onto plotBounds with y pointing up. In a plot at (10, 20) sized 200 x
    // 100, the anchor (0, 0.5) lands at (110, 45).
    return {plotBounds.getX() + (float)((anchor.x + 1.0) / 2.0) * plotBounds.getWidth(),
            plotBounds.getY() + (float)(1.0 - (anchor.y + 1.0) / 2.0) * plotBounds.getHeight()};
}

juce::Point<double> SplineMode::toCurve (juce::Point<float> position) const
{
    // The inverse of getAnchorScreenPosition, clamped so that a pointer outside the plot maps onto
    // its border.
    const double x01 = std::clamp ((double)(position.x - plotBounds.getX()) / plotBounds.getWidth(), 0.0, 1.0);
    const double y01 = std::clamp (1.0 - (double)(position.y - plotBounds.getY()) / plotBounds.getHeight(), 0.0, 1.0);
    return {x01 * 2.0 - 1.0, y01 * 2.0 - 1.0};
}

int SplineMode::sideOf (double x) const noexcept
{
    // Within 0.001 of x = 0 an anchor counts as on the axis, side 0, belonging to neither half.
    return x < -0.001 ? -1 : (x > 0.001 ? 1 : 0);
}

int SplineMode::hitTestAnchor (juce::Point<float> position, float radius) const
{
    if (anchors.empty() || !hasPlotArea())
        return -1;

    // A negative radius means the default hitRadius.
    if (radius < 0.0f)
        radius = hitRadius;

    int result = -1;
    float best = radius + 1.0f;
    for (int i = 0; i < (int)anchors.size(); ++i)
    {
        const float d = position.getDistanceFrom (getAnchorScreenPosition (i));
        // Picks the nearest anchor within the radius; on equal distance the lower index wins,
        // since only a strictly smaller distance replaces it.
        if (d <= radius && d < best)
        {
            result = i;
            best = d;
        }
    }
    return result;
}

int SplineMode::findAnchorNear (juce::Point<double> position, double radius) const
{
    // Returns the first anchor within radius, in curve units, not the nearest one.
    for (int i = 0; i < (int)anchors.size(); ++i)
        if (distance (anchors[(size_t)i], position) < radius)
            return i;
    return -1;
}

int SplineMode::findMirrorPartner (int index) const
{
    const auto found = symmetryPartners.find (index);
    return found != symmetryPartners.end() ? found->second : -1;
}

void SplineMode::updateSymmetryPairs()
{
    symmetryPartners.clear();
    if (controller.oddSymmetryEnabled)
        symmetryPartners = tfe_editor::findSymmetricPairs (anchors, pairTolerance);
}

void SplineMode::assignFreshIds()
{
    // nextAnchorId only grows, so ids are not reused while the mode lives.
    anchorIds.clear();
    for (size_t i = 0; i < anchors.size(); ++i)
        anchorIds.push_back (nextAnchorId++);
}

//==================================================================================================
void SplineMode::sendUpdate (StateUpdate update) const
{
    if (onStateUpdate)
        onStateUpdate (update);
}

void SplineMode::sendHover()
{
    StateUpdate update;
    update.flags = StateUpdate::HoverChanged;
    update.hoveredAnchorId = getAnchorId (hoveredIndex);
    sendUpdate (update);
}

void SplineMode::setSelection (const std::set<int>& indices, int primary)
{
    std::set<int> s;
    for (const int i : indices)
    {
        if (!isIndexInList (i))
            continue;

        s.insert (i);
        // Under odd symmetry each selected anchor brings its mirror partner into the selection.
        if (controller.oddSymmetryEnabled)
            if (const int partner = findMirrorPartner (i); isIndexInList (partner))
                s.insert (partner);
    }

    if (!isIndexInList (primary))
        primary = -1;

    // Nothing is sent when neither the selection nor the primary changed, so repeated calls, such
    // as one per lasso event, send only real changes.
    if (s == selection && primary == primaryIndex)
        return;

    selection = std::move (s);
    primaryIndex = primary;

    StateUpdate update;
    update.flags = StateUpdate::SelectionPrimaryChanged | StateUpdate::SelectionChanged;
    for (const int i : selection)
        if (const auto id = getAnchorId (i); id >= 0)
            update.selectedAnchorIds.insert (id);
    update.selectionPrimaryAnchorId = getAnchorId (primaryIndex);
    sendUpdate (update);
}

//==================================================================================================
void SplineMode::mouseMove (const juce::MouseEvent& e)
{
    if (!isActive() || isDragging)
        return;

    updateHover (e.position);
}

void SplineMode::updateHover (juce::Point<float> position)
{
    const int a = hitTestAnchor (position);
    if (a == hoveredIndex)
        return;

    hoveredIndex = a;
    setMouseCursor (a < 0 ? juce::MouseCursor::NormalCursor : juce::MouseCursor::DraggingHandCursor);
    sendHover();
}

void SplineMode::mouseExit (const juce::MouseEvent&)
{
    if (!isActive() || hoveredIndex < 0)
        return;

    hoveredIndex = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    sendHover();
}

void SplineMode::mouseDown (const juce::MouseEvent& e)
{
    if (!isActive() || isDragging || lassoActive)
        return;

    const int a = hitTestAnchor (e.position);
    const bool ctrl = e.mods.isCommandDown();

    if (a < 0)
    {
        // A press on empty space starts a lasso; with Command held the lasso adds to the current
        // selection instead of replacing it.
        if (!ctrl)
            setSelection ({}, -1);

        lassoActive = true;
        lassoStart = e.position;
        lassoRect = {};
        return;
    }

    if (ctrl)
    {
        auto s = selection;
        // Command toggles the anchor without starting a drag; removing it makes the lowest
        // remaining index primary.
        int primary = a;
        if (s.count (a) > 0)
        {
            s.erase (a);
            primary = s.empty() ? -1 : *s.begin();
        }
        else
        {
            s.insert (a);
        }
        setSelection (s, primary);
        return;
    }

    if (e.mods.isShiftDown() && primaryIndex >= 0)
    {
        auto s = selection;
        // Shift adds every index between the anchor and the primary, both included: with primary
        // 2, a press on 5 adds 2, 3, 4 and 5.
        for (int i = std::min (a, primaryIndex); i <= std::max (a, primaryIndex); ++i)
            s.insert (i);
        setSelection (s, primaryIndex);
        return;
    }

    // Pressing an anchor that is already selected drags the whole selection; the primary moves to
    // it without a selection update.
    if (selection.count (a) == 0)
        setSelection ({a}, a);
    else
        primaryIndex = a;

    dragAnchorIndex = a;
    isDragging = true;
    dragMoved = false;
    if (const auto id = getAnchorId (a); id >= 0)
    {
        statusAnchorId = id;
        statusPosition = {anchors[(size_t)a].x, anchors[(size_t)a].y};
    }

    openTransaction();

    dragPositions.clear();
    dragSides.clear();
    for (const int i : selection)
    {
        if (!isIndexInList (i))
            continue;
        // dragPositions hold each selected anchor's unconstrained position, accumulated over the
        // drag. dragSides fix each anchor's half at the press, so crossing the axis mid-drag does
        // not change which group the anchor moves with.
        dragPositions[i] = {anchors[(size_t)i].x, anchors[(size_t)i].y};
        if (controller.oddSymmetryEnabled)
            dragSides[i] = sideOf (anchors[(size_t)i].x);
    }

    lastPrimaryPosition = {anchors[(size_t)primaryIndex].x, anchors[(size_t)primaryIndex].y};

    // Without the fine modifier the first processed event puts the anchor under the pointer; with it
    // the anchor follows a tenth of the pointer's travel from the press.
    dragIsFine = e.mods.isAltDown();
    dragReferencePrimary = lastPrimaryPosition;
    dragReferenceMouse = dragIsFine && hasPlotArea() ? toCurve (e.position) : lastPrimaryPosition;
    lastDragMouse = dragIsFine && hasPlotArea() ? toCurve (e.position) : lastPrimaryPosition;

    StateUpdate update;
    update.flags = StateUpdate::PrimaryChanged;
    update.primaryAnchorId = getAnchorId (a);
    sendUpdate (update);
    setMouseCursor (juce::MouseCursor::NoCursor);
}

void SplineMode::mouseDrag (const juce::MouseEvent& e)
{
    if (!isActive())
        return;

    if (lassoActive)
    {
        lassoRect = juce::Rectangle<float> (lassoStart, e.position);

        std::set<int> hits;
        for (int i = 0; i < (int)anchors.size(); ++i)
        {
            const auto p = hasPlotArea() ? getAnchorScreenPosition (i) : juce::Point<float>();
            // Half-open test: an anchor on the rectangle's right or bottom edge is not caught.
            if (lassoRect.getX() <= p.x && p.x < lassoRect.getRight() && lassoRect.getY() <= p.y &&
                p.y < lassoRect.getBottom())
                hits.insert (i);
        }

        // The current selection already holds the anchors this lasso covered on earlier events, so
        // with Command held, shrinking the lasso drops none of them.
        if (e.mods.isCommandDown())
            hits.insert (selection.begin(), selection.end());

        setSelection (hits, hits.empty() ? -1 : *hits.begin());

        StateUpdate update;
        update.flags = StateUpdate::SelectionRectChanged;
        update.selectionRect = lassoRect;
        sendUpdate (update);
        return;
    }

    if (!isDragging || dragAnchorIndex < 0)
        return;

    // Set before the throttle, so a drag whose events were all throttled still counts as moved at
    // release.
    dragMoved = true;

    const double now = clockMs();
    // Events closer than dragIntervalMs to the last processed one are dropped.
    if (now - lastDragTimeMs < dragIntervalMs)
        return;
    lastDragTimeMs = now;

    if (!hasPlotArea())
        return;

    moveDraggedAnchors (e);
}

void SplineMode::moveDraggedAnchors (const juce::MouseEvent& e)
{
    const auto mouse = toCurve (e.position);
    const bool fine = e.mods.isAltDown();

    // Switching the fine modifier mid-drag moves both references to the last position, so the
    // anchor continues from where it is instead of jumping.
    if (fine != dragIsFine)
    {
        dragIsFine = fine;
        dragReferenceMouse = lastDragMouse;
        dragReferencePrimary = lastPrimaryPosition;
    }
    lastDragMouse = mouse;

    const double scale = fine ? fineMovementScale : 1.0;
    // Without the fine modifier both references start equal at the press, so the target equals the
    // pointer until the modifier is toggled.
    auto target = dragReferencePrimary + (mouse - dragReferenceMouse) * scale;

    const auto& grid = controller.getGridSnapSettings();
    // The fine modifier inverts the grid setting, so snapping applies when exactly one of the two
    // is on.
    if (grid.snapEnabled != fine)
        target = dsp_core::snapToGrid (target, grid.gridSize);

    // The step is taken from the primary's last unconstrained position, and every moved anchor
    // gets the same step in dragPositions.
    const double dx = target.x - lastPrimaryPosition.x;
    const double dy = target.y - lastPrimaryPosition.y;

    const bool odd = controller.oddSymmetryEnabled;
    const auto isUnpairedOrigin = [this] (int i)
    { return tfe_editor::isAtOrigin (anchors[(size_t)i]) && findMirrorPartner (i) < 0; };
    const auto moveBy = [&] (int i)
    {
        // Under odd symmetry an unpaired anchor at the origin is pinned there.
        if (odd && isUnpairedOrigin (i))
            dragPositions[i] = {0.0, 0.0};
        else
            dragPositions[i] += juce::Point<double> (dx, dy);
    };

    bool movedOneSide = false;
    if (odd && isIndexInList (primaryIndex))
    {
        const auto sideOfSelected = [this] (int i)
        {
            const auto found = dragSides.find (i);
            return found != dragSides.end() ? found->second : sideOf (anchors[(size_t)i].x);
        };

        // Anchors on the primary's half take the step. Those on the other half follow as mirrors
        // of their partners on the primary's half. The rest keep their drag positions, including
        // any anchors on the axis when the primary is off it.
        const int primarySide = sideOfSelected (primaryIndex);
        std::vector<int> same, other;
        for (const int i : selection)
        {
            if (!isIndexInList (i))
                continue;
            const int side = sideOfSelected (i);
            if (side == primarySide)
                same.push_back (i);
            else if (side != 0)
                other.push_back (i);
        }

        if (!same.empty())
        {
            movedOneSide = true;
            for (const int i : same)
                moveBy (i);

            for (const int i : other)
            {
                const int p = findMirrorPartner (i);
                if (p >= 0 && std::find (same.begin(), same.end(), p) != same.end())
                    dragPositions[i] = -dragPositions[p];
                else if (p < 0 && tfe_editor::isAtOrigin (anchors[(size_t)i]))
                    dragPositions[i] = {0.0, 0.0};
            }
        }
    }

    // When symmetry is off, or the one-sided move did not run, every selected anchor takes the
    // step. Under symmetry, each unselected partner then mirrors its selected anchor.
    if (!movedOneSide)
    {
        for (const int i : selection)
            if (isIndexInList (i))
                moveBy (i);

        if (odd)
            for (const int i : selection)
                if (const int p = findMirrorPartner (i); isIndexInList (p) && selection.count (p) == 0)
                    dragPositions[p] = -dragPositions[i];
    }

    const auto before = anchors;
    const auto limited = tfe_editor::constrainDragPositions (dragPositions, anchors, selection, minimumGap);
    // Only selected indices inside the list come back, so other anchors keep their x and y.
    for (const auto& [i, x] : limited.x)
    {
        anchors[(size_t)i].x = x;
        anchors[(size_t)i].y = limited.y.at (i);
    }

    if (odd)
    {
        std::set<int> handled;
        for (const auto& [k, position] : dragPositions)
        {
            const int p = findMirrorPartner (k);
            if (handled.count (k) > 0 || p < 0 || dragPositions.count (p) == 0 || !isIndexInList (k) ||
                !isIndexInList (p))
                continue;

            auto& a = anchors[(size_t)k];
            auto& b = anchors[(size_t)p];
            // Each pair is set to the mean of a and the mirror of b: a at (0.5, 0.3) and b at
            // (-0.46, -0.32) become (0.48, 0.31) and (-0.48, -0.31). The result is not limited
            // again; only a crossing is caught below.
            const juce::Point<double> half ((a.x - b.x) / 2.0, (a.y - b.y) / 2.0);
            a.x = half.x;
            a.y = half.y;
            b.x = -half.x;
            b.y = -half.y;
            handled.insert (k);
            handled.insert (p);
        }
    }

    // The controller only ever sees a sorted list: an event whose result would cross is dropped.
    if (!isSortedStrictly (anchors) && isSortedStrictly (before))
        anchors = before;

    // The reference follows the unconstrained position rather than the limited one, so an anchor
    // held at a limit catches up with the pointer once room returns.
    lastPrimaryPosition = dragPositions[primaryIndex];

    if (isIndexInList (dragAnchorIndex))
        statusPosition = {anchors[(size_t)dragAnchorIndex].x, anchors[(size_t)dragAnchorIndex].y};

    // Each processed event goes to the controller inside the transaction opened at the press.
    handAnchorsToController();
}

void SplineMode::mouseUp (const juce::MouseEvent& e)
{
    if (!isActive())
        return;

    if (lassoActive)
    {
        finishLasso();
        return;
    }

    if (isDragging)
    {
        finishDrag();
        // Hover was frozen during the drag, so it is refreshed at the release point.
        updateHover (e.position);
    }
}

void SplineMode::finishLasso()
{
    lassoActive = false;
    lassoRect = {};

    // The default empty selectionRect in this update hides the lasso, while the selection the
    // lasso made stays.
    StateUpdate update;
    update.flags = StateUpdate::SelectionRectChanged;
    sendUpdate (update);
}

void SplineMode::finishDrag()
{
    handAnchorsToController();

    const bool moved = dragMoved;
    const auto name = selection.size() > 1 ? "Drag Anchors" : "Drag Anchor";
    // The drag state is cleared before the transaction closes, so a SplineChanged published by the
    // commit or cancel finds no gesture open.
    isDragging = dragMoved = false;
    dragAnchorIndex = -1;
    statusAnchorId = -1;
    dragPositions.clear();
    dragSides.clear();

    if (controller.isTransactionOpen())
    {
        // A cancel puts the anchors back as they were at the press: our own change, same length.
        const juce::ScopedValueSetter<bool> handing (handingAnchors, true);
        if (moved)
            controller.commitTransaction (name);
        else
            controller.cancelTransaction();
    }

    StateUpdate update;
    update.flags = StateUpdate::PrimaryChanged;
    sendUpdate (update);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void SplineMode::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!isActive() || isDragging || lassoActive)
        return;

    const int a = hitTestAnchor (e.position);
    // A double-click on empty space adds an anchor there; on an anchor it removes that anchor,
    // together with its mirror partner when it has one.
    if (a < 0)
        addAnchorAt (e.position);
    else
        removeAnchor (a);
}

//==================================================================================================
int SplineMode::insertAnchorWithId (juce::Point<double> position)
{
    anchors.push_back ({position.x, position.y, false, 0.0});
    sortByX (anchors);

    // addAnchorAt has turned away every position within minimumGap in x of an existing anchor. The
    // only anchor this close is therefore the new one, and its index after sorting is where its id
    // goes.
    const int index = findAnchorNear (position, minimumGap);
    if (index < 0)
        return -1;

    anchorIds.insert (anchorIds.begin() + std::min (index, (int)anchorIds.size()), nextAnchorId++);
    return index;
}

void SplineMode::addAnchorAt (juce::Point<float> position)
{
    if (!hasPlotArea())
        return;

    auto p = toCurve (position);
    const auto& grid = controller.getGridSnapSettings();
    // Snaps to the nearest grid point: with gridSize 0.25, x = 0.3 becomes 0.25.
    if (grid.snapEnabled && grid.gridSize > 0.0)
        p = {std::round (p.x / grid.gridSize) * grid.gridSize, std::round (p.y / grid.gridSize) * grid.gridSize};

    // An anchor placed exactly at the origin is its own mirror and adds no partner.
    const bool paired = controller.oddSymmetryEnabled && !(p.x == 0.0 && p.y == 0.0);

    // The limit counts the mirror too, so a paired add needs room for two anchors.
    if ((int)anchors.size() + 1 + (paired ? 1 : 0) > maxAnchors)
    {
        if (onMessage)
            onMessage ("Maximum " + juce::String (maxAnchors) + " control points");
        return;
    }

    // Two anchors at one x would make a segment of zero width.
    const auto crowds = [this] (double x)
    {
        return std::any_of (anchors.begin(), anchors.end(),
                            [x] (const dsp_core::SplineAnchor& a) { return std::abs (a.x - x) < minimumGap; });
    };
    // The add is rejected when either new x lies within minimumGap of an existing anchor, or when
    // p and its mirror would lie within minimumGap of each other.
    if (crowds (p.x) || (paired && (crowds (-p.x) || std::abs (2.0 * p.x) < minimumGap)))
        return;

    openTransaction();

    int i = insertAnchorWithId (p);
    if (i < 0)
    {
        controller.cancelTransaction();
        return;
    }

    if (paired)
    {
        if (insertAnchorWithId (-p) < 0)
        {
            anchors.erase (anchors.begin() + i);
            anchorIds.erase (anchorIds.begin() + i);
            controller.cancelTransaction();
            return;
        }

        // A mirror that lands left of p shifts p one place right, so p's index is looked up again;
        // with p.x = 0.5, the mirror at -0.5 does that.
        i = findAnchorNear (p, minimumGap);
        if (i < 0)
        {
            controller.cancelTransaction();
            return;
        }
    }

    handAnchorsToController();
    // Pairs are recomputed before the selection so that setSelection adds the new anchor's mirror.
    if (controller.oddSymmetryEnabled)
        updateSymmetryPairs();

    controller.commitTransaction (paired ? "Add Anchors" : "Add Anchor");
    setSelection ({i}, i);
}

void SplineMode::eraseAnchorsDescending (const std::set<int>& indices)
{
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    {
        if (!isIndexInList (*it))
            continue;
        // Erasing from the highest index down keeps the lower indices still to be erased valid.
        anchors.erase (anchors.begin() + *it);
        if (*it < (int)anchorIds.size())
            anchorIds.erase (anchorIds.begin() + *it);
    }
}

void SplineMode::removeAnchor (int index)
{
    if (!isIndexInList (index))
        return;

    const int partner = findMirrorPartner (index);
    const bool withPartner = isIndexInList (partner) && partner != index;
    // At least two anchors must remain, so removing one needs three and removing a pair needs
    // four.
    const int needed = withPartner ? 4 : 3;

    if ((int)anchors.size() < needed)
    {
        if (onMessage)
            onMessage ("Minimum " + juce::String (minAnchors) + " control points required");
        return;
    }

    openTransaction();

    if (withPartner)
    {
        symmetryPartners.erase (index);
        symmetryPartners.erase (partner);
    }

    std::set<int> doomed{index};
    if (withPartner)
        doomed.insert (partner);
    eraseAnchorsDescending (doomed);

    if (controller.oddSymmetryEnabled)
        updateSymmetryPairs();

    handAnchorsToController();
    controller.commitTransaction (withPartner ? "Remove Anchors" : "Remove Anchor");
    setSelection ({}, -1);
}

void SplineMode::deleteSelectedAnchors()
{
    std::set<int> doomed;
    for (const int i : selection)
    {
        if (!isIndexInList (i))
            continue;
        doomed.insert (i);
        if (controller.oddSymmetryEnabled)
            if (const int p = findMirrorPartner (i); isIndexInList (p))
                doomed.insert (p);
    }

    // doomed already includes the partners, so the count check sees the full removal.
    if ((int)anchors.size() - (int)doomed.size() < minAnchors)
    {
        if (onMessage)
            onMessage ("Cannot delete: minimum " + juce::String (minAnchors) + " control points required");
        return;
    }

    if (doomed.empty())
        return;

    openTransaction();

    if (controller.oddSymmetryEnabled)
        for (const int i : doomed)
            symmetryPartners.erase (i);

    eraseAnchorsDescending (doomed);

    if (controller.oddSymmetryEnabled)
        updateSymmetryPairs();

    handAnchorsToController();
    controller.commitTransaction ("Delete Anchors");
    setSelection ({}, -1);
}

//==================================================================================================
bool SplineMode::keyPressed (const juce::KeyPress& key)
{
    if (!isActive())
        return false;

    const bool isArrow = key.isKeyCode (juce::KeyPress::leftKey) || key.isKeyCode (juce::KeyPress::rightKey) ||
                         key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey);

    // A key of the editor's (undo, redo, ...) may come next: the nudge series is recorded first.
    if (!isArrow)
        commitPendingNudge();

    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCommandDown() && !mods.isAltDown();
    const bool isEscape = key.isKeyCode (juce::KeyPress::escapeKey);
    const bool isDelete = key.isKeyCode (juce::KeyPress::deleteKey) || key.isKeyCode (juce::KeyPress::backspaceKey);

    // The gesture in progress owns the anchors and the selection until the mouse is released.
    if (isDragging || lassoActive)
        return isArrow || (plain && (isEscape || isDelete));

    if (plain && isEscape && !selection.empty())
    {
        setSelection ({}, -1);
        return true;
    }

    if (plain && isDelete && !selection.empty())
    {
        deleteSelectedAnchors();
        return true;
    }

    if (isArrow)
        return handleArrowKey (key);

    return false;
}

bool SplineMode::handleArrowKey (const juce::KeyPress& key)
{
    // Without a primary anchor the key is not consumed.
    if (!isIndexInList (primaryIndex))
        return false;

    // Shift gives a fine step of 0.001 instead of 0.01, in curve units.
    const double step = key.getModifiers().isShiftDown() ? 0.001 : 0.01;
    double dx = 0.0, dy = 0.0;
    if (key.isKeyCode (juce::KeyPress::leftKey))
        dx = -step;
    else if (key.isKeyCode (juce::KeyPress::rightKey))
        dx = step;
    else if (key.isKeyCode (juce::KeyPress::upKey))
        dy = step;
    else
        dy = -step;

    // A series of nudges shares one transaction, opened by the first key and committed by the
    // timer, by focus loss or by any other key.
    if (!controller.isTransactionOpen())
        controller.beginTransaction();
    nudgePending = true;

    const int partner = findMirrorPartner (primaryIndex);
    const bool paired = controller.oddSymmetryEnabled && isIndexInList (partner);

    const auto before = anchors;
    // Under symmetry an unpaired origin anchor stays at the origin.
    if (controller.oddSymmetryEnabled && tfe_editor::isAtOrigin (anchors[(size_t)primaryIndex]) && partner < 0)
    {
        anchors[(size_t)primaryIndex] = {0.0, 0.0, anchors[(size_t)primaryIndex].hasCustomTangent,
                                         anchors[(size_t)primaryIndex].tangent};
    }
    else
    {
        nudgeAnchor (primaryIndex, dx, dy);
        if (paired)
            nudgeAnchor (partner, -dx, -dy);
    }

    // A nudge that would make the list cross is dropped, as in a drag.
    if (!isSortedStrictly (anchors) && isSortedStrictly (before))
        anchors = before;

    handAnchorsToController();
    startTimer (nudgeCommitDelayMs);
    return true;
}

void SplineMode::nudgeAnchor (int index, double dx, double dy)
{
    auto& anchor = anchors[(size_t)index];
    // Unlike the drag limits, this keeps only x within [-1, 1]; the first and last anchors are not
    // held at -1 and 1.
    double x = std::clamp (anchor.x + dx, -1.0, 1.0);

    const bool hasLeft = index > 0;
    const bool hasRight = index + 1 < (int)anchors.size();
    // An x that reaches a neighbour is put one minimumGap inside it.
    if (hasLeft && x <= anchors[(size_t)index - 1].x)
        x = anchors[(size_t)index - 1].x + minimumGap;
    if (hasRight && x >= anchors[(size_t)index + 1].x)
        x = anchors[(size_t)index + 1].x - minimumGap;

    // Neighbours closer than two gaps leave no place in between: the anchor keeps its x.
    if ((hasLeft && x <= anchors[(size_t)index - 1].x) || (hasRight && x >= anchors[(size_t)index + 1].x))
        x = anchor.x;

    anchor.x = x;
    anchor.y = std::clamp (anchor.y + dy, -1.0, 1.0);
}

//==================================================================================================
void SplineMode::enforceAnchorSymmetry()
{
    if (anchors.empty())
        return;

    auto symmetric = tfe_editor::makeOddSymmetricAnchors (anchors);
    // Nothing changes when the symmetric list has fewer than minAnchors anchors or a repeated x.
    if (symmetric.size() < (size_t)minAnchors || !isSortedStrictly (symmetric))
        return;

    dsp_core::SplineFitter::computeTangents (symmetric, fitConfig);

    commitPendingNudge();
    // When a transaction is already open the change joins it; otherwise it gets one of its own.
    const bool wasOpen = controller.isTransactionOpen();
    if (!wasOpen)
        controller.beginTransaction();

    std::vector<std::int32_t> ids;
    for (const auto& anchor : symmetric)
    {
        std::int32_t id = -1;
        // An anchor takes the id of the first old anchor within pairTolerance in both x and y.
        // Kept left anchors, and mirrors that land on an old right anchor, therefore keep their
        // ids, and the rest get new ones.
        for (size_t j = 0; j < anchors.size() && j < anchorIds.size(); ++j)
        {
            if (std::abs (anchors[j].x - anchor.x) <= pairTolerance &&
                std::abs (anchors[j].y - anchor.y) <= pairTolerance)
            {
                id = anchorIds[j];
                break;
            }
        }
        ids.push_back (id >= 0 ? id : nextAnchorId++);
    }

    anchors = std::move (symmetric);
    anchorIds = std::move (ids);
    handAnchorsToController();

    if (!wasOpen)
        controller.commitTransaction ("Enforce Anchor Symmetry");
}

void SplineMode::oddSymmetryChanged()
{
    // While a snapshot is being restored, only the pairs are refreshed and the restored anchors
    // are not rewritten.
    if (controller.isRestoringSnapshot())
    {
        updateSymmetryPairs();
        return;
    }

    // The symmetric list may differ in length: a drag in progress cannot go on with its indices.
    if (isDragging)
        endGestureForOutsideChange();

    if (controller.oddSymmetryEnabled)
    {
        enforceAnchorSymmetry();
        updateSymmetryPairs();
    }
    else
    {
        symmetryPartners.clear();
    }

    // Re-applied so that partners join the selection when symmetry comes on, and indices beyond a
    // shortened list are dropped.
    if (!selection.empty())
        setSelection (selection, primaryIndex);
}
