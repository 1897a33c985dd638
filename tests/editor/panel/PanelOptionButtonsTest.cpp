/*
 * Tests the editor panel's option buttons and menus through PanelHarness: toggles that record one
 * named undo step per click, buttons that follow settings changed elsewhere, and the grid-size,
 * brush, brush-size and magic-command menus, including a menu whose panel goes away. PanelOptions
 * answers the harness's recorded `menus`, where answer (n) picks the n-th item counting from 1 and
 * answer (0) is a dismissal; choose clicks a button and answers its menu in one call.
 * PanelRealMenus opens real JUCE pop-up menus and drives them from the keyboard. undoSteps()[0] is
 * always the newest step.
 */
#include "PanelTestSupport.h"

#include "core/editing/brushes/BrushSettings.h"

namespace
{
using namespace panel_test;
using transfer_function_editor::Equation;
using transfer_function_editor::Harmonic;
using transfer_function_editor::Paint;
using transfer_function_editor::Spline;
using BrushSettings = transfer_function_editor::Services::BrushSettings;

class PanelOptions : public ::testing::Test
{
protected:
    void SetUp() override { harness.showOnDesktop(); }

    // A copy of the base layer, the table the magic commands rewrite.
    std::vector<double> table() const { return harness.function.getBaseLayer(); }

    PanelHarness harness;
};

TEST_F (PanelOptions, ToggleButtonsRecordOneNamedStepEachWay)
{
    struct Toggle
    {
        int mode;
        const char* button;
        const char* firstName;
        const char* secondName;
        // Reads the setting that the button stands for.
        std::function<bool (PanelHarness&)> flag;
    };
    // firstName is the step recorded by the first click from the default setup; the Harmonic
    // toggles run in Harmonic mode and grid snap in Spline mode.
    const Toggle toggles[] = {
        {Harmonic, "normalization", "Disable Normalization", "Enable Normalization",
         [] (PanelHarness& h) { return h.function.isNormalizationEnabled(); }},
        {Harmonic, "goldilocksScaling", "Enable Goldilocks Scaling", "Disable Goldilocks Scaling",
         [] (PanelHarness& h) { return h.controller.goldilocksScalingEnabled; }},
        {Harmonic, "oddSymmetry", "Disable Odd Symmetry", "Enable Odd Symmetry",
         [] (PanelHarness& h) { return h.controller.oddSymmetryEnabled; }},
        {Spline, "snap", "Enable Grid Snap", "Disable Grid Snap",
         [] (PanelHarness& h) { return h.controller.getGridSnapSettings().snapEnabled; }},
    };

    for (const auto& toggle : toggles)
    {
        if (harness.mode() != toggle.mode)
            harness.switchTo (toggle.mode);
        auto& button = harness.button (toggle.button);
        const auto initial = toggle.flag (harness);
        EXPECT_EQ (button.getToggleState(), initial) << toggle.button;

        harness.click (button);
        EXPECT_EQ (toggle.flag (harness), !initial) << toggle.button;
        EXPECT_EQ (button.getToggleState(), !initial) << toggle.button;
        EXPECT_EQ (harness.undoSteps()[0], toggle.firstName);

        harness.click (button);
        EXPECT_EQ (toggle.flag (harness), initial) << toggle.button;
        EXPECT_EQ (harness.undoSteps()[0], toggle.secondName);

        // Undo brings the flag and the button back together.
        harness.undoManager.undo();
        EXPECT_EQ (toggle.flag (harness), !initial) << toggle.button;
        EXPECT_EQ (button.getToggleState(), !initial) << toggle.button << " follows the undo";
        // Redo returns the flag to its starting value, so each toggle starts from the default
        // setup.
        harness.undoManager.redo();
        controller_test::pumpPostedCalls(); // mode switches wait until the restore has settled
    }
}

TEST_F (PanelOptions, OddSymmetryOnInHarmonicModeZeroesEvenHarmonicsInOneStep)
{
    harness.click ("oddSymmetry"); // on by default: off first, which changes no data
    ASSERT_FALSE (harness.controller.oddSymmetryEnabled);
    // Forty nonzero harmonics, odd and even alike, set while symmetry is off.
    for (int i = 1; i <= 40; ++i)
        harness.function.setCoefficient (i, 0.5);
    const auto stepsBefore = harness.undoSteps().size();

    harness.click ("oddSymmetry");
    EXPECT_TRUE (harness.controller.oddSymmetryEnabled);
    // Even indices are cleared and odd ones keep 0.5, all within the one step counted below.
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ (harness.function.getCoefficients()[(size_t)i], i % 2 == 0 ? 0.0 : 0.5) << i;
    EXPECT_EQ (harness.undoSteps().size(), stepsBefore + 1);
    EXPECT_EQ (harness.undoSteps()[0], "Enable Odd Symmetry");
}

TEST_F (PanelOptions, ButtonsFollowSettingsChangedFromElsewhere)
{
    // The grid-snap shortcut and undo reach the controller without the panel.
    harness.controller.setGridSnapEnabled (true);
    // Each controller setter updates its button's toggle state without any panel click.
    EXPECT_TRUE (harness.button ("snap").getToggleState());
    harness.controller.setNormalizationEnabled (false);
    EXPECT_FALSE (harness.button ("normalization").getToggleState());
    harness.controller.setGoldilocksScalingEnabled (true);
    EXPECT_TRUE (harness.button ("goldilocksScaling").getToggleState());
    harness.controller.setOddSymmetryEnabled (false);
    EXPECT_FALSE (harness.button ("oddSymmetry").getToggleState());
}

TEST_F (PanelOptions, GridSizeMenuTicksTheExactStepAndRecordsTheChoice)
{
    harness.switchTo (Spline);
    harness.click ("grid_size");
    ASSERT_EQ (harness.menus.size(), 1u);
    EXPECT_EQ (harness.menus[0].texts(), (std::vector<juce::String>{"Coarse", "Fine", "Ultrafine"}));
    // Only the current size, Coarse, is ticked, and the menu is anchored to the button that opened
    // it.
    EXPECT_EQ (harness.menus[0].ticks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ (harness.menus[0].target, &harness.button ("grid_size"));

    // Item 3, Ultrafine, sets a grid of 0.0625, names the step and the tooltip, and gives the
    // visualiser a spacing of 0.03125, half the grid size here.
    harness.menus[0].answer (3);
    EXPECT_EQ (harness.controller.getGridSnapSettings().gridSize, 0.0625);
    EXPECT_EQ (harness.undoSteps()[0], "Set Grid: Ultrafine");
    EXPECT_EQ (harness.button ("grid_size").getTooltip(), "Grid size: Ultrafine");
    EXPECT_DOUBLE_EQ (harness.visualizer().getGridSpacing(), 0.03125);

    // Close to a step but not on it: no tick, while the tooltip still names the step.
    harness.controller.setGridSize (0.125 + 1e-12);
    EXPECT_EQ (harness.button ("grid_size").getTooltip(), "Grid size: Fine");
    harness.click ("grid_size");
    // A tick needs an exact match, so none is set at 0.125 + 1e-12.
    EXPECT_EQ (harness.menus.back().ticks(), (std::vector<bool>{false, false, false}));

    // A dismissed menu changes nothing.
    const auto steps = harness.undoSteps().size();
    harness.menus.back().answer (0);
    EXPECT_EQ (harness.undoSteps().size(), steps);
    // The off-step value is kept exactly.
    EXPECT_EQ (harness.controller.getGridSnapSettings().gridSize, 0.125 + 1e-12);
}

TEST_F (PanelOptions, LeavingSplineModeResetsTheGridToCoarse)
{
    harness.switchTo (Spline);
    // Item 2, Fine, is a grid of 0.125.
    harness.choose ("grid_size", 2);
    ASSERT_EQ (harness.controller.getGridSnapSettings().gridSize, 0.125);

    harness.switchTo (Harmonic);
    // Leaving Spline mode brings back Coarse, a grid of 0.25.
    EXPECT_EQ (harness.controller.getGridSnapSettings().gridSize, 0.25);
    EXPECT_EQ (harness.button ("grid_size").getTooltip(), "Grid size: Coarse");
}

TEST_F (PanelOptions, BrushMenuSetsTheStrategyAndKeepsTheSize)
{
    harness.switchTo (Paint);
    auto& brush = *harness.controller.brushSettings;
    EXPECT_EQ (brush.brushType, BrushSettings::standardBrush);
    EXPECT_EQ (brush.sizeIndex, BrushSettings::mediumSize);
    const auto steps = harness.undoSteps().size();

    harness.click ("brush_selector");
    ASSERT_EQ (harness.menus.size(), 1u);
    EXPECT_EQ (harness.menus[0].texts(), (std::vector<juce::String>{"Brush", "Roller", "Spray", "Smudge", "Texture"}));
    EXPECT_EQ (harness.menus[0].ticks(), (std::vector<bool>{true, false, false, false, false}));
    // Item 2 is Roller.
    harness.menus[0].answer (2);

    EXPECT_EQ (brush.brushType, BrushSettings::rollerBrush);
    EXPECT_EQ (brush.sizeIndex, BrushSettings::mediumSize);
    // The new brush keeps the Medium size index but takes the roller's medium preset: radius 200,
    // strength 0.5.
    EXPECT_EQ (brush.parameters.radius, 200);
    EXPECT_EQ (brush.parameters.strength, 0.5);
    ASSERT_NE (brush.strategy, nullptr);
    EXPECT_TRUE (brush.strategy->isContinuous()) << "the roller smooths while the mouse is held";
    EXPECT_EQ (harness.button ("brush_selector").getTooltip(), "Brush: Roller (smoothing)");
    EXPECT_EQ (harness.undoSteps().size(), steps) << "brush choices are no undo steps";

    harness.click ("brush_selector");
    EXPECT_EQ (harness.menus.back().ticks(), (std::vector<bool>{false, true, false, false, false}));
    harness.menus.back().answer (0);
    EXPECT_EQ (brush.brushType, BrushSettings::rollerBrush) << "dismissed";
}

// The brush circle around the cursor in Paint mode: its radius in pixels follows the brush's radius in
// table indices (Roller, Medium: 200 indices, 25 pixels); the standard brush shows none.
TEST_F (PanelOptions, BrushCircleShowsForTheNoiseAndRollerBrushesOnly)
{
    harness.switchTo (Paint);
    auto& view = harness.visualizer();
    const juce::Point<double> cursor01 (0.3, 0.8); // away from the curve and the grid lines

    // Brightest pixel of the row through the cursor, `distance` pixels to its right (give or take one).
    const auto ringAt = [&] (int distance)
    {
        // The cursor is set for each sample, then a snapshot is taken and the row through the
        // cursor's rounded pixel centre is read.
        view.setCursorPosition (cursor01);
        const auto centre = ui_core::mapToPlot (view.getPlotArea(), cursor01);
        const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
        float brightest = 0.0f;
        // Sampling dx from -1 to 1 absorbs one pixel of rounding.
        for (int dx = -1; dx <= 1; ++dx)
            brightest = std::max (
                brightest, image.getPixelAt (juce::roundToInt (centre.x) + distance + dx, juce::roundToInt (centre.y))
                               .getBrightness());
        return brightest;
    };

    // Reference brightness where no circle is drawn: the standard brush's background 25 pixels
    // out.
    const auto standardAt25 = ringAt (25);
    harness.choose ("brush_size", 3); // Large: still no circle for the standard brush
    // Within 0.05 of the reference means no ring, and 0.2 above it means a ring.
    EXPECT_NEAR (ringAt (35), standardAt25, 0.05f);

    harness.choose ("brush_size", 2);
    harness.choose ("brush_selector", 2);
    EXPECT_GT (ringAt (25), standardAt25 + 0.2f) << "Roller, Medium: a 25-pixel circle";
    EXPECT_NEAR (ringAt (15), standardAt25, 0.05f);

    harness.choose ("brush_size", 3);
    EXPECT_GT (ringAt (35), standardAt25 + 0.2f) << "Roller, Large: 400 indices, a 35-pixel circle";

    // Other modes never show it.
    harness.switchTo (Equation);
    EXPECT_NEAR (ringAt (35), standardAt25, 0.05f) << "Equation mode";
    harness.switchTo (Paint);
    EXPECT_GT (ringAt (35), standardAt25 + 0.2f) << "back in Paint mode it shows again";
}

TEST_F (PanelOptions, BrushSizeMenuAppliesTheSizePresetOfTheCurrentBrush)
{
    harness.switchTo (Paint);
    auto& brush = *harness.controller.brushSettings;
    struct Case
    {
        int brushItem, sizeItem, radius;
        const char* tooltip;
    };
    // Item 1 is the standard brush, 2 the roller and 4 Smudge; presets differ per brush, e.g.
    // Small is 24 for the standard brush but 100 for the roller.
    const Case cases[] = {
        {1, 1, 24, "Size: Small"},  {1, 3, 64, "Size: Large"},  {1, 2, 32, "Size: Medium"},
        {2, 1, 100, "Size: Small"}, {4, 3, 400, "Size: Large"},
    };
    for (const auto& c : cases)
    {
        harness.choose ("brush_selector", c.brushItem);
        harness.choose ("brush_size", c.sizeItem);
        // sizeIndex is zero-based, one below the menu item.
        EXPECT_EQ (brush.sizeIndex, c.sizeItem - 1);
        EXPECT_EQ (brush.parameters.radius, c.radius) << c.brushItem << "/" << c.sizeItem;
        EXPECT_EQ (harness.button ("brush_size").getTooltip(), c.tooltip);
    }
    EXPECT_EQ (harness.menus.back().texts(), (std::vector<juce::String>{"Small", "Medium", "Large"}));
}

TEST_F (PanelOptions, MagicCommandsRewriteTheBaseTableAsNamedSteps)
{
    harness.switchTo (Equation);
    const auto original = table();
    const auto n = original.size();
    const auto steps = harness.undoSteps().size();

    // Item 1, Invert, negates every value; index 10 is checked.
    harness.choose ("magic_commands", 1);
    EXPECT_EQ (harness.menus.back().texts(), (std::vector<juce::String>{"Invert", "Remove DC (Instantaneous)",
                                                                        "Remove DC (Steady State)", "Normalize"}));
    EXPECT_EQ (table()[10], -original[10]);
    harness.choose ("magic_commands", 1);
    EXPECT_EQ (table(), original) << "Invert twice gives the table back";
    // Each command is its own undo step, named after its menu item.
    EXPECT_EQ (harness.undoSteps().size(), steps + 2);
    EXPECT_EQ (harness.undoSteps()[0], "Invert");
    EXPECT_EQ (harness.undoSteps()[1], "Invert");

    // Shift the table so that both DC removals have something to remove.
    for (size_t i = 0; i < n; ++i)
        harness.function.setBaseLayerValue ((int)i, original[i] * 0.5 + 0.25);
    const auto shifted = table();

    harness.choose ("magic_commands", 2);
    EXPECT_EQ (harness.undoSteps()[0], "Remove DC (Instantaneous)");
    // Instantaneous removal subtracts the value at index n / 2 from every entry, leaving that
    // entry at exactly 0.
    EXPECT_DOUBLE_EQ (table()[0], shifted[0] - shifted[n / 2]);
    EXPECT_EQ (table()[n / 2], 0.0);

    // Undo first, so the steady-state removal starts from the same shifted table.
    harness.undoManager.undo();
    EXPECT_EQ (table(), shifted);
    harness.choose ("magic_commands", 3);
    EXPECT_EQ (harness.undoSteps()[0], "Remove DC (Steady State)");
    double mean = 0.0;
    for (const auto v : table())
        mean += v;
    // Steady-state removal leaves a mean of zero over the table.
    EXPECT_NEAR (mean / (double)n, 0.0, 1e-12);

    harness.choose ("magic_commands", 4);
    EXPECT_EQ (harness.undoSteps()[0], "Normalize");
    double peak = 0.0;
    for (const auto v : table())
        peak = std::max (peak, std::abs (v));
    // Normalize scales so the largest magnitude is exactly 1.
    EXPECT_DOUBLE_EQ (peak, 1.0);
}

TEST_F (PanelOptions, InstantaneousDcRemovalOnTheDefaultTableSubtractsTheCentreValue)
{
    harness.switchTo (Equation);
    const auto original = table();
    ASSERT_EQ (original.size(), 16384u);
    const auto centre = original[8192]; // half a step right of x = 0: close to, but not, 0
    EXPECT_NE (centre, 0.0);
    EXPECT_NEAR (centre, 0.0, 1e-3);

    harness.choose ("magic_commands", 2);
    // The subtraction is exact: entry 0 becomes its old value minus the centre value, and entry
    // 8192 becomes exactly 0.
    EXPECT_EQ (table()[0], original[0] - centre);
    EXPECT_EQ (table()[8192], 0.0);
}

TEST_F (PanelOptions, NormalizeOnASilentTableChangesAndRecordsNothing)
{
    harness.switchTo (Equation);
    // Values alternating between 1e-11 and -1e-11, which the command must leave as they are.
    for (int i = 0; i < harness.function.getTableSize(); ++i)
        harness.function.setBaseLayerValue (i, i % 2 == 0 ? 1e-11 : -1e-11);
    const auto before = table();
    const auto steps = harness.undoSteps().size();

    harness.choose ("magic_commands", 4);
    EXPECT_EQ (table(), before);
    // No step is recorded when nothing changes.
    EXPECT_EQ (harness.undoSteps().size(), steps);
}

TEST (PanelMenuLifetime, AnswerAfterThePanelIsGoneIsDropped)
{
    PanelHarness harness;
    harness.switchTo (Equation);
    harness.click ("magic_commands");
    ASSERT_EQ (harness.menus.size(), 1u);
    const auto before = harness.function.getBaseLayer();
    const auto steps = harness.undoSteps().size();

    // The panel is destroyed while its menu still awaits an answer; the late answer must change
    // neither the table nor the history.
    harness.panel.reset();
    harness.menus[0].answer (1);
    EXPECT_EQ (harness.function.getBaseLayer(), before);
    EXPECT_EQ (harness.undoSteps().size(), steps);
}

// The real, asynchronous pop-up menu, driven from the keyboard as a user would.
class PanelRealMenus : public ::testing::Test
{
protected:
    // The open pop-up is the first modal component, or null when none is shown.
    static juce::Component* openMenu()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
    }

    void SetUp() override { harness.showOnDesktop(); }

    void TearDown() override
    {
        // Closes any menu a test left open and waits up to 2 s for it to go, so no modal component
        // carries into the next test.
        juce::PopupMenu::dismissAllActiveMenus();
        test_support::pumpMessagesUntil ([] { return openMenu() == nullptr; }, 2000);
    }

    PanelHarness harness{518, 543, false};
};

TEST_F (PanelRealMenus, ChoosingFromTheShownMenuAppliesTheItem)
{
    harness.switchTo (Spline);
    harness.click ("grid_size");
    // Real menus open asynchronously, so messages are pumped until one appears.
    ASSERT_TRUE (test_support::pumpMessagesUntil ([] { return openMenu() != nullptr; }, 2000));

    auto* menu = openMenu();
    // Two Down presses reach the second item, Fine, and Return chooses it; the choice also arrives
    // asynchronously.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (test_support::pumpMessagesUntil (
        [this] { return harness.controller.getGridSnapSettings().gridSize == 0.125; }, 2000));
    EXPECT_EQ (harness.undoSteps()[0], "Set Grid: Fine");
}

TEST_F (PanelRealMenus, DestroyingThePanelClosesItsOpenMenu)
{
    harness.switchTo (Paint);
    harness.click ("brush_selector");
    ASSERT_TRUE (test_support::pumpMessagesUntil ([] { return openMenu() != nullptr; }, 2000));

    // Destroying the panel must close its open menu; nothing was chosen, so the brush stays
    // standard.
    harness.panel.reset();
    EXPECT_TRUE (test_support::pumpMessagesUntil ([] { return openMenu() == nullptr; }, 2000));
    EXPECT_EQ (harness.controller.brushSettings->brushType, BrushSettings::standardBrush);
}
} // namespace
