/*
 * Tests HarmonicMode's sliders against the controller harness. It covers labels and tooltips,
 * activation side effects, where a coefficient is shown with Goldilocks scaling off and on, which
 * coefficient a slider writes, odd symmetry, and how drags, wheel notches and key presses become
 * undo steps. SetUp activates a 518 × 200 mode from a snapshot. setCoefficients writes straight
 * into the function and then calls refreshSliders. press, dragTo and release call a slider's mouse
 * handlers directly with events placed at a given slider value.
 */
#include "editor/modes/HarmonicMode.h"
#include "editor/modes/GoldilocksScaling.h"

#include "../EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;

constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
constexpr auto inf = std::numeric_limits<double>::infinity();

// Compares raw bytes, so a NaN matches an identical NaN and 0.0 differs from -0.0, which == cannot
// do.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

juce::MouseEvent eventAt (juce::Slider& slider, double position, juce::Time time = juce::Time::getCurrentTime())
{
    // The horizontal centre of the slider and the vertical pixel where it shows the given value,
    // so an event here aims at that value.
    const juce::Point<float> where (slider.getWidth() * 0.5f, slider.getPositionOfValue (position));
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &slider, &slider, time, where, time, 1, false);
}

class HarmonicModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mode = std::make_unique<HarmonicMode> (harness.controller);
        mode->setSize (518, 200);
        mode->activate (harness.controller.captureSnapshot());
    }

    void TearDown() override { mode.reset(); }

    juce::Slider& slider (int index) { return mode->getSlider (index); }
    double position (int index) { return mode->getSlider (index).getValue(); }
    // Reads the function's coefficient directly, not the slider, so what was written can be
    // compared with what is shown.
    double coefficient (int index) { return harness.function.getCoefficients()[(size_t)index]; }

    // Writes coefficients behind the controller's back, as a restored state or an equation leaves
    // them, and lets the mode show them.
    void setCoefficients (const std::vector<std::pair<int, double>>& values)
    {
        for (const auto& [index, value] : values)
            harness.function.setCoefficient (index, value);
        mode->refreshSliders();
    }

    void press (int index, double at) { slider (index).mouseDown (eventAt (slider (index), at)); }
    void dragTo (int index, double at) { slider (index).mouseDrag (eventAt (slider (index), at)); }
    void release (int index, double at) { slider (index).mouseUp (eventAt (slider (index), at)); }

    void drag (int index, std::initializer_list<double> path)
    {
        // Presses at the first point, drags through every point (the first one again included),
        // then releases at the last.
        press (index, *path.begin());
        for (auto at : path)
            dragTo (index, at);
        release (index, *(path.end() - 1));
    }

    editor_test::ControllerHarness harness;
    std::unique_ptr<HarmonicMode> mode;
};

TEST_F (HarmonicModeTest, SlidersAreLabelledAndDescribeTheirCoefficients)
{
    EXPECT_EQ (mode->getSlider (0).getStyle().label, "WT");
    EXPECT_EQ (mode->getSlider (1).getStyle().label, "1");
    EXPECT_EQ (mode->getSlider (40).getStyle().label, "40");

    setCoefficients ({{0, 0.25}, {3, 0.1}});
    EXPECT_EQ (slider (0).getTooltip(), "Wavetable Mix: 0.25");
    // Tooltips print two decimals. Harmonic 1 reads 1.00 although this test did not set it.
    EXPECT_EQ (slider (1).getTooltip(), "Harmonic 1 Amount: 1.00");
    EXPECT_EQ (slider (3).getTooltip(), "Harmonic 3 Amount: 0.10");
    EXPECT_EQ (slider (3).getMinimum(), 0.0);
    EXPECT_EQ (slider (3).getMaximum(), 1.0);
    EXPECT_TRUE (mode->getStatusText().isEmpty());
}

TEST_F (HarmonicModeTest, ActivationSetsTheHarmonicsRenderModeAndAlwaysBumpsTheVersion)
{
    mode->deactivate();
    harness.function.setRenderMode (RenderMode::BaseLayer);
    mode->activate (harness.controller.captureSnapshot());
    // Activation sets the Harmonics render mode even when the function was left in base-layer
    // mode.
    EXPECT_EQ (harness.function.getRenderMode(), RenderMode::Harmonics);

    mode->deactivate();
    const auto version = harness.function.getVersion();
    mode->activate (harness.controller.captureSnapshot());
    // Re-activating bumps the version every time, yet records no undo step.
    EXPECT_GT (harness.function.getVersion(), version);
    EXPECT_EQ (harness.undoStepCount(), 0);
}

//==================================================================================================
// Where a coefficient is shown, with Goldilocks scaling off and on.

struct ShownCase
{
    int index;
    double coefficient;
    double withoutGoldilocks;
    double withGoldilocks;
};

class HarmonicModeShows : public HarmonicModeTest, public ::testing::WithParamInterface<ShownCase>
{
};

TEST_P (HarmonicModeShows, CoefficientAtItsSliderPosition)
{
    const auto& c = GetParam();
    setCoefficients ({{c.index, c.coefficient}});

    EXPECT_NEAR (position (c.index), c.withoutGoldilocks, 1e-7);
    harness.controller.setGoldilocksScalingEnabled (true);
    EXPECT_NEAR (position (c.index), c.withGoldilocks, 1e-7);
    // Even for a NaN coefficient, the shown position is finite.
    EXPECT_TRUE (std::isfinite (position (c.index)));
}

// With Goldilocks, 0.25 at index 1 shows at 0.1210709 and 0.1 at index 3 at 0.2356832, as in the
// mapping tests. Out-of-range values are held at the ends, and NaN shows at 0.
INSTANTIATE_TEST_SUITE_P (Cases, HarmonicModeShows,
                          ::testing::Values (ShownCase{1, 1.0, 1.0, 1.0}, ShownCase{1, 0.5, 0.5, 0.5},
                                             ShownCase{1, 0.25, 0.25, 0.1210709}, ShownCase{3, 0.1, 0.1, 0.2356832},
                                             ShownCase{0, 0.0, 0.0, 0.0},
                                             // Out of range and non-finite: at the ends, NaN at 0.
                                             ShownCase{5, 1.7, 1.0, 1.0}, ShownCase{5, -0.3, 0.0, 0.0},
                                             ShownCase{5, inf, 1.0, 1.0}, ShownCase{5, -inf, 0.0, 0.0},
                                             ShownCase{5, nan, 0.0, 0.0}));

TEST_F (HarmonicModeTest, GoldilocksToggleRepositionsTheSlidersAndRecordsNothing)
{
    // Out-of-range, NaN and negative values are included, so a toggle that wrote the shown
    // positions back would change them.
    setCoefficients ({{0, 1.5}, {3, 0.1}, {5, nan}, {7, -2.0}});
    const auto before = harness.coefficients();
    const auto version = harness.function.getVersion();
    controller_test::EventLog log (harness.controller);

    harness.controller.setGoldilocksScalingEnabled (true);
    EXPECT_NEAR (position (3), 0.2356832, 1e-7);
    harness.controller.setGoldilocksScalingEnabled (false);
    EXPECT_NEAR (position (3), 0.1, 1e-12);

    // Toggling changes no coefficient bit, version or undo step. Only the two scaling events are
    // reported.
    EXPECT_TRUE (controller_test::sameBits (harness.coefficients(), before));
    EXPECT_EQ (harness.function.getVersion(), version);
    EXPECT_EQ (harness.undoStepCount(), 0);
    EXPECT_EQ (log.names, (std::vector<std::string>{"goldilocksScalingChanged", "goldilocksScalingChanged"}));
}

//==================================================================================================
// A slider writes its own coefficient and nothing else.

class HarmonicModeWrites : public HarmonicModeTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P (HarmonicModeWrites, OnlyTheMovedSlidersCoefficient)
{
    const auto goldilocks = GetParam();
    // Symmetry is off, so the even sliders stay visible and their odd values are exposed to any
    // stray write.
    harness.controller.setOddSymmetryEnabled (false);
    harness.controller.setGoldilocksScalingEnabled (goldilocks);
    // Non-finite, out-of-range and many-digit values are included, so writing back a clamped or
    // rounded position would change their bits.
    setCoefficients ({{0, 1.5}, {1, -0.25}, {2, 0.3}, {3, 0.1}, {5, nan}, {7, inf}, {9, 0.123456789}, {40, 2.0}});
    const auto before = harness.coefficients();

    drag (3, {0.3, 0.4, 0.5});

    // The drag ends at 0.5. With Goldilocks that writes harmonic 3's sweet spot, without it plain
    // 0.5.
    EXPECT_NEAR (coefficient (3), goldilocks ? 0.12549929 : 0.5, 1e-9);
    for (int i = 0; i < HarmonicMode::numSliders; ++i)
    {
        if (i != 3)
        {
            EXPECT_TRUE (sameBits (coefficient (i), before[(size_t)i])) << "coefficient " << i;
        }
    }

    // Positions shown for the values the sliders cannot reach are not written back either.
    EXPECT_EQ (position (5), 0.0);
    EXPECT_EQ (position (7), 1.0);
    EXPECT_EQ (position (0), 1.0);
}

INSTANTIATE_TEST_SUITE_P (Goldilocks, HarmonicModeWrites, ::testing::Bool());

TEST_F (HarmonicModeTest, MovingHarmonicThreeToTheMiddleWritesItsSweetSpot)
{
    harness.controller.setGoldilocksScalingEnabled (true);
    // A synchronous value change, without any mouse event, is enough to write the coefficient.
    slider (3).setValue (0.5, juce::sendNotificationSync);
    EXPECT_NEAR (coefficient (3), 0.12549929, 1e-12);
}

TEST_F (HarmonicModeTest, OddSymmetryHidesTheEvenSlidersAndEveryChangeZeroesThem)
{
    harness.controller.setOddSymmetryEnabled (false);
    // NaN and negative values are included, so the later zeroing has to overwrite values that are
    // not ordinary.
    setCoefficients ({{2, 0.3}, {4, nan}, {6, -0.5}});
    for (int i = 0; i < HarmonicMode::numSliders; ++i)
        EXPECT_TRUE (slider (i).isVisible()) << i;
    EXPECT_NEAR (position (2), 0.3, 1e-12);

    // Without a coordinator the controller leaves the coefficients to the mode.
    harness.controller.setOddSymmetryEnabled (true);
    std::vector<int> visible;
    for (int i = 0; i < HarmonicMode::numSliders; ++i)
        if (slider (i).isVisible())
            visible.push_back (i);
    // The 21 visible sliders are 0, 1, then 3, 5 up to 39, so entry k from 2 on holds harmonic 2k
    // - 1.
    EXPECT_EQ (visible.size(), 21u);
    EXPECT_EQ (visible.front(), 0);
    EXPECT_EQ (visible[1], 1);
    for (size_t k = 2; k < visible.size(); ++k)
        EXPECT_EQ (visible[k], 2 * (int)k - 1);
    EXPECT_EQ (position (2), 0.0);
    // The hidden even slider shows 0 and is given empty bounds.
    EXPECT_TRUE (slider (2).getBounds().isEmpty());

    drag (5, {0.2, 0.6});
    // Dragging slider 5 is a change, after which every even coefficient from 2 to 40 reads exactly
    // 0 while harmonic 1 keeps 1.
    EXPECT_NEAR (coefficient (5), 0.6, 1e-6);
    for (int i = 2; i < HarmonicMode::numSliders; i += 2)
        EXPECT_EQ (coefficient (i), 0.0) << i;
    EXPECT_EQ (coefficient (1), 1.0);
}

//==================================================================================================
// Undo steps of the three inputs.

TEST_F (HarmonicModeTest, ADragOfAnyLengthIsOneAdjustHarmonicsStep)
{
    setCoefficients ({{3, 0.1}});

    press (3, 0.1);
    // The status text appears on press, in the same format as the tooltip.
    EXPECT_EQ (mode->getStatusText(), "Harmonic 3 Amount: 0.10");
    // Thirteen drag moves, from 0.15 up to 0.75, all stay inside one open transaction.
    for (double at = 0.15; at < 0.8; at += 0.05)
        dragTo (3, at);
    EXPECT_EQ (mode->getDraggedIndex(), 3);
    EXPECT_EQ (mode->getStatusText(), juce::String::formatted ("Harmonic 3 Amount: %.2f", coefficient (3)));
    EXPECT_TRUE (harness.controller.isTransactionOpen());
    // The release closes the transaction, and the whole drag becomes one step.
    release (3, 0.75);

    EXPECT_TRUE (mode->getStatusText().isEmpty());
    EXPECT_EQ (mode->getDraggedIndex(), -1);
    EXPECT_FALSE (harness.controller.isTransactionOpen());
    EXPECT_EQ (harness.undoSteps(), juce::StringArray ("Adjust Harmonics"));
    EXPECT_NEAR (coefficient (3), 0.75, 1e-6);

    // Undo restores 0.1 in the function, in the slider's position and in its tooltip.
    harness.controller.getUndoManager().undo();
    EXPECT_EQ (coefficient (3), 0.1);
    EXPECT_EQ (position (3), 0.1);
    EXPECT_EQ (slider (3).getTooltip(), "Harmonic 3 Amount: 0.10");
}

TEST_F (HarmonicModeTest, WheelNotchesAndKeyPressesAreOneStepEach)
{
    const auto start = juce::Time::getCurrentTime();
    // A downward vertical wheel movement of 0.1 per notch.
    const juce::MouseWheelDetails notchDown{0.0f, -0.1f, false, false, false};

    slider (1).mouseWheelMove (eventAt (slider (1), 1.0, start), notchDown);
    // The second notch comes only 50 ms later, yet it is still a separate step.
    slider (1).mouseWheelMove (eventAt (slider (1), 1.0, start + juce::RelativeTime::milliseconds (50)), notchDown);
    EXPECT_EQ (harness.undoSteps(), juce::StringArray ("Adjust Harmonics", "Adjust Harmonics"));
    // The two notches take the coefficient from 1.0 to 0.97.
    EXPECT_NEAR (coefficient (1), 0.97, 1e-9);

    EXPECT_TRUE (slider (1).keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (slider (1).keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    // Each down key lowers it by 0.01 (0.97, 0.96, 0.95), giving four steps in all.
    EXPECT_NEAR (coefficient (1), 0.95, 1e-9);
    EXPECT_EQ (harness.undoStepCount(), 4);
    EXPECT_FALSE (harness.controller.isTransactionOpen());

    harness.controller.getUndoManager().undo();
    // Undo takes back only the last key press, and the slider follows.
    EXPECT_NEAR (coefficient (1), 0.96, 1e-9);
    EXPECT_NEAR (position (1), 0.96, 1e-9);
}

TEST_F (HarmonicModeTest, DeactivatingMidDragCommitsTheDragAndIgnoresWhatFollows)
{
    press (3, 0.2);
    dragTo (3, 0.4);
    // Deactivating mid-drag closes the open drag as one step at its last value.
    mode->deactivate();

    EXPECT_EQ (harness.undoSteps(), juce::StringArray ("Adjust Harmonics"));
    EXPECT_FALSE (harness.controller.isTransactionOpen());
    EXPECT_TRUE (mode->getStatusText().isEmpty());

    // Mouse events after deactivation are ignored, so the coefficient stays at 0.4.
    dragTo (3, 0.9);
    release (3, 0.9);
    EXPECT_NEAR (coefficient (3), 0.4, 1e-6);
    EXPECT_EQ (harness.undoStepCount(), 1);
}

TEST_F (HarmonicModeTest, ClosingMidDragKeepsTheEditAsAStep)
{
    press (3, 0.2);
    dragTo (3, 0.5);
    // Destroying the mode mid-drag also commits the step, and undo returns harmonic 3 to 0.
    mode.reset();

    EXPECT_EQ (harness.undoSteps(), juce::StringArray ("Adjust Harmonics"));
    EXPECT_FALSE (harness.controller.isTransactionOpen());
    harness.controller.getUndoManager().undo();
    EXPECT_EQ (coefficient (3), 0.0);
}

//==================================================================================================

TEST_F (HarmonicModeTest, HarmonicsChangesRefreshTheSlidersOnlyWhileActive)
{
    // Forty-one values, zero except harmonic 1 at 1 and harmonic 3 at 0.4.
    std::array<double, 41> values{};
    values[1] = 1.0;
    values[3] = 0.4;
    harness.controller.setHarmonics (values);
    EXPECT_EQ (position (3), 0.4);
    EXPECT_EQ (slider (3).getTooltip(), "Harmonic 3 Amount: 0.40");

    harness.controller.getUndoManager().undo();
    EXPECT_EQ (position (3), 0.0);

    mode->deactivate();
    // The redo while inactive changes the coefficient but not the slider.
    harness.controller.getUndoManager().redo();
    EXPECT_EQ (coefficient (3), 0.4);
    EXPECT_EQ (position (3), 0.0);

    // Activating from a snapshot brings the slider up to date.
    mode->activate (harness.controller.captureSnapshot());
    EXPECT_EQ (position (3), 0.4);
}

TEST_F (HarmonicModeTest, BalanceDisplayExistsOnlyWhileActive)
{
    // Counts the children of the balance display's type.
    const auto countDisplays = [this]
    {
        int count = 0;
        for (auto* child : mode->getChildren())
            count += dynamic_cast<ui_components::HarmonicBalanceDisplay*> (child) != nullptr ? 1 : 0;
        return count;
    };

    EXPECT_EQ (countDisplays(), 1);
    // Deactivation removes the display and activation creates it again, so there is never more
    // than one.
    mode->deactivate();
    EXPECT_EQ (countDisplays(), 0);
    mode->activate (harness.controller.captureSnapshot());
    EXPECT_EQ (countDisplays(), 1);
}
} // namespace
