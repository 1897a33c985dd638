/*
 * Shared fixture for the Spline mode tests: a SplineMode built over a real
 * editor_test::ControllerHarness, plus helpers that turn curve coordinates into mouse events and
 * anchor lists into comparable point lists. The constructor wires the mode's callbacks so every
 * StateUpdate lands in `updates` and every message in `messages`, and so the mode's clock reads
 * `now`, which only drag advances. A test loads anchors with activateWith, drives press, drag,
 * release and key, then compares points (the mode's list) with livePoints (the layer) and steps
 * (the undo history).
 */
#pragma once

#include "editor/modes/spline/SplineMode.h"

#include "../EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

// A Spline mode over a real controller, 420 x 420 pixels with the plot at (10, 10, 400, 400): one
// curve unit is 200 pixels. Gestures are given in curve coordinates; drag events advance a fake
// clock past the mode's throttle unless told otherwise.
namespace spline_test
{
using Points = std::vector<std::pair<double, double>>;
using StateUpdate = transfer_function_editor::SplineStateUpdate;
using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;

// Each point becomes an anchor whose last two fields are fixed at false and 0.0.
inline std::vector<dsp_core::SplineAnchor> anchorsAt (const Points& points)
{
    std::vector<dsp_core::SplineAnchor> anchors;
    for (const auto& [x, y] : points)
        anchors.push_back ({x, y, false, 0.0});
    return anchors;
}

inline Points pointsOf (const std::vector<dsp_core::SplineAnchor>& anchors)
{
    Points points;
    for (const auto& a : anchors)
        points.emplace_back (a.x, a.y);
    return points;
}

// Needs strictly rising x, so two anchors at equal x fail; empty or single-anchor lists pass.
inline bool isSortedStrictly (const std::vector<dsp_core::SplineAnchor>& anchors)
{
    for (size_t i = 1; i < anchors.size(); ++i)
        if (!(anchors[i - 1].x < anchors[i].x))
            return false;
    return true;
}

// Positions come from pixels, so they match to rounding only.
inline ::testing::AssertionResult isNear (std::pair<double, double> actual, std::pair<double, double> expected)
{
    // Absolute tolerance of 1e-9, checked on each coordinate separately.
    if (std::abs (actual.first - expected.first) < 1e-9 && std::abs (actual.second - expected.second) < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.first << ", " << actual.second << ") is not near ("
                                         << expected.first << ", " << expected.second << ")";
}

inline const juce::ModifierKeys none{};
// "Ctrl" in these tests is the command modifier.
inline const juce::ModifierKeys ctrl{juce::ModifierKeys::commandModifier};
inline const juce::ModifierKeys shift{juce::ModifierKeys::shiftModifier};
inline const juce::ModifierKeys alt{juce::ModifierKeys::altModifier};

class SplineModeTest : public ::testing::Test
{
public:
    SplineModeTest()
    {
        mode.setBounds (0, 0, 420, 420);
        mode.setPlotBounds ({10.0f, 10.0f, 400.0f, 400.0f});
        // The mode reads time only through clockMs, so its throttling follows `now`, not the wall
        // clock.
        mode.clockMs = [this] { return now; };
        mode.onStateUpdate = [this] (const StateUpdate& u) { updates.push_back (u); };
        mode.onMessage = [this] (const juce::String& m) { messages.add (m); };
    }

    // This runs before the members are destroyed, so a drag or lasso a test left open ends while
    // the harness and `updates` still exist.
    ~SplineModeTest() override { mode.deactivate(); }

    // Puts `points` in the spline layer and activates the mode; updates seen so far are dropped.
    void activateWith (const Points& points, bool oddSymmetry = false)
    {
        // Symmetry flag, render mode and layer anchors are all set before activate takes the
        // controller's snapshot.
        controller.oddSymmetryEnabled = oddSymmetry;
        harness.function.setRenderMode (RenderMode::Spline);
        harness.function.setSplineAnchors (anchorsAt (points));
        mode.activate (controller.captureSnapshot());
        updates.clear();
    }

    static juce::Point<float> screen (double x, double y)
    {
        // Curve x in [-1, 1] runs left to right across the 400-pixel plot, and y is flipped so +1
        // is at the top; (-0.2, -0.2) gives (10 + 0.4 * 400, 10 + 0.6 * 400) = (170, 250).
        return {(float)(10.0 + (x + 1.0) / 2.0 * 400.0), (float)(10.0 + (1.0 - (y + 1.0) / 2.0) * 400.0)};
    }

    juce::MouseEvent eventAt (juce::Point<float> position, juce::ModifierKeys mods, int clicks = 1)
    {
        const auto time = juce::Time::getCurrentTime();
        // The event and mouse-down positions are the same point and both times are the wall clock;
        // `clicks` is 2 for double-clicks.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &mode, &mode, time, position, time, clicks,
                                 false);
    }

    void press (double x, double y, juce::ModifierKeys mods = none) { mode.mouseDown (eventAt (screen (x, y), mods)); }

    void drag (double x, double y, juce::ModifierKeys mods = none, double advanceMs = 10.0)
    {
        // The clock moves before the event; the lasso tests pass 1 ms instead of the default 10.
        now += advanceMs;
        mode.mouseDrag (eventAt (screen (x, y), mods));
    }

    void release (double x, double y, juce::ModifierKeys mods = none) { mode.mouseUp (eventAt (screen (x, y), mods)); }

    void click (double x, double y, juce::ModifierKeys mods = none)
    {
        press (x, y, mods);
        release (x, y, mods);
    }

    void doubleClick (double x, double y) { mode.mouseDoubleClick (eventAt (screen (x, y), none, 2)); }

    bool key (int keyCode, juce::ModifierKeys mods = none)
    {
        // Returns whether the mode consumed the key.
        return mode.keyPressed (juce::KeyPress (keyCode, mods, 0));
    }

    Points points() const { return pointsOf (mode.getAnchors()); }
    Points livePoints() const { return pointsOf (harness.function.getSplineLayer().getAnchors()); }
    juce::StringArray steps() const { return harness.undoSteps(); }

    // The last update carrying `flag`; a default record when none did.
    StateUpdate lastUpdateWith (StateUpdate::Flags flag) const
    {
        // Searches from the newest update backwards.
        for (auto it = updates.rbegin(); it != updates.rend(); ++it)
            if (it->has (flag))
                return *it;
        return {};
    }

    std::set<int> idsOf (const std::set<int>& indices) const
    {
        std::set<int> ids;
        for (const int i : indices)
            ids.insert (mode.getAnchorId (i));
        return ids;
    }

    // Declaration order matters: harness must exist before `controller` refers into it and before
    // `mode` is built over its controller.
    editor_test::ControllerHarness harness;
    editor_test::Controller& controller = harness.controller;
    SplineMode mode{harness.controller};
    std::vector<StateUpdate> updates;
    juce::StringArray messages;
    double now = 1000.0;
};

// Six anchors on y = x: indices 0..5 at x = -1, -0.6, -0.2, 0.2, 0.6, 1.
inline const Points sixOnDiagonal{{-1.0, -1.0}, {-0.6, -0.6}, {-0.2, -0.2}, {0.2, 0.2}, {0.6, 0.6}, {1.0, 1.0}};

// Five odd-symmetric anchors: 1 and 3 are partners, 2 sits at the origin.
inline const Points fiveOdd{{-1.0, -1.0}, {-0.5, -0.3}, {0.0, 0.0}, {0.5, 0.3}, {1.0, 1.0}};

// `count` anchors spread over [-1, 1] with none within 0.05 of x = 0.
inline Points spreadAnchors (int count)
{
    Points points;
    // The left side takes count / 2 anchors, spread from -1 to -0.1, and the right side the rest,
    // from 0.1 to 1, all at y = 0. For 5 this gives -1, -0.1, 0.1, 0.55, 1. std::max stops a side
    // with one anchor dividing by zero and puts that anchor at the side's start.
    const int left = count / 2;
    const int right = count - left;
    for (int i = 0; i < left; ++i)
        points.emplace_back (-1.0 + 0.9 * i / std::max (1, left - 1), 0.0);
    for (int i = 0; i < right; ++i)
        points.emplace_back (0.1 + 0.9 * i / std::max (1, right - 1), 0.0);
    return points;
}
} // namespace spline_test
