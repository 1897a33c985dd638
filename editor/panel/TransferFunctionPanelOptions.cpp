// The panel's option buttons (the toolbar's right group), their menus and the brush indicator.

#include "editor/modes/HarmonicMode.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/modes/spline/SplineMode.h"
#include "editor/panel/BaseTableCommands.h"
#include "editor/panel/PanelIcons.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "engine/LayeredTransferFunction.h"
#include "toolkit/panels/EditorPanel.h"
#include "toolkit/theme/StyleBuilders.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <array>

namespace transfer_function_editor
{
namespace
{
// Pairs a menu name with a pointer to one of the controller's grid step fields, so the menu and
// tooltip read step sizes from the current settings instead of storing numbers.
struct GridChoice
{
    const char* name;
    double Controllers::TransferFunctionController::GridSnapSettings::*step;
};

// Menu item ids are index plus one, so a dismissed menu's 0 maps to no entry; the order here is
// the menu order.
constexpr std::array<GridChoice, 3> gridChoices{{
    {"Coarse", &Controllers::TransferFunctionController::GridSnapSettings::coarse},
    {"Fine", &Controllers::TransferFunctionController::GridSnapSettings::fine},
    {"Ultrafine", &Controllers::TransferFunctionController::GridSnapSettings::ultrafine},
}};

struct BrushChoice
{
    const char* menuText;
    const char* tooltip;
    const char* icon;
};

// The index in this array is brushTypeIndex, which is also written to the brush settings'
// brushType, so the order must match those types. Index 0 is the standard brush, which shows no
// indicator.
constexpr std::array<BrushChoice, 5> brushChoices{{
    {"Brush", "Brush: Standard", panel_icons::brushStandard},
    {"Roller", "Brush: Roller (smoothing)", panel_icons::brushRoller},
    {"Spray", "Brush: Spray (Perlin waves)", panel_icons::brushSpray},
    {"Smudge", "Brush: Smudge (uniform noise)", panel_icons::brushSmudge},
    {"Texture", "Brush: Texture (Perlin noise)", panel_icons::brushTexture},
}};

struct SizeChoice
{
    const char* menuText;
    const char* tooltip;
    const char* icon;
};

// The index is brushSizeIndex and is handed to applySizePreset; the panel starts at 1, Medium.
constexpr std::array<SizeChoice, 3> sizeChoices{{
    {"Small", "Size: Small", panel_icons::sizeSmall},
    {"Medium", "Size: Medium", panel_icons::sizeMedium},
    {"Large", "Size: Large", panel_icons::sizeLarge},
}};

// Menu id i + 1 selects the case in applyMagicCommand and the name is passed to commitTransaction,
// so this order and the switch must agree.
constexpr std::array<const char*, 4> magicCommandNames{"Invert", "Remove DC (Instantaneous)",
                                                       "Remove DC (Steady State)", "Normalize"};

// The brush circle's radius in pixels for a brush radius in table indices.
int indicatorRadiusFor (int brushRadius)
{
    // Steps, not a scale: a brush radius of 150 indices draws a 15-pixel circle, and 400 or more
    // draws 35.
    if (brushRadius < 32)
        return 8;
    if (brushRadius < 100)
        return 12;
    if (brushRadius < 200)
        return 15;
    if (brushRadius < 400)
        return 25;
    return 35;
}
} // namespace

void TransferFunctionPanel::setupEditorOptionButtons()
{
    // Menu buttons pass false, so a click opens a menu without changing the toggle; on/off buttons
    // pass true.
    const auto makeButton =
        [this] (Button& button, const char* name, const char* icon, const char* tooltip, bool togglesWhenClicked)
    {
        button = std::make_unique<ui_core::IconButton> (name);
        button->setStyle (ui_core::theme::optionButtonStyle());
        button->setIconSvg (icon);
        button->setTooltip (tooltip);
        button->setClickingTogglesState (togglesWhenClicked);
        addAndMakeVisible (*button);
    };

    auto& function = controller.getTransferFunction();

    makeButton (normalizationButton, "normalization", panel_icons::normalization,
                "Auto-normalize - Automatically scale output to prevent clipping", true);
    normalizationButton->setToggleState (true, juce::dontSendNotification);
    // The click has already flipped the toggle, so the state read is the new one; the change runs
    // inside a transaction named after it.
    normalizationButton->onClick = [this]
    {
        const auto on = normalizationButton->getToggleState();
        controller.beginTransaction();
        controller.setNormalizationEnabled (on);
        controller.commitTransaction (on ? "Enable Normalization" : "Disable Normalization");
    };

    makeButton (snapButton, "snap", panel_icons::snap, "Snap to grid (Cmd+G)", true);
    snapButton->onClick = [this]
    {
        const auto on = snapButton->getToggleState();
        controller.beginTransaction();
        controller.setGridSnapEnabled (on);
        controller.commitTransaction (on ? "Enable Grid Snap" : "Disable Grid Snap");
    };

    makeButton (gridSizeButton, "grid_size", panel_icons::gridSize, "Grid size: Fine", false);
    gridSizeButton->onClick = [this] { showGridSizeMenu(); };

    makeButton (brushSelectorButton, "brush_selector", panel_icons::brushStandard, "Brush: Standard", false);
    brushSelectorButton->onClick = [this] { showBrushMenu(); };

    makeButton (brushSizeButton, "brush_size", panel_icons::sizeMedium, "Size: Medium", false);
    brushSizeButton->onClick = [this] { showBrushSizeMenu(); };

    const auto menuStyle = ui_core::theme::comboBoxStyle().popupMenu;
    for (auto* menuLookAndFeel :
         {&gridMenuLookAndFeel, &brushMenuLookAndFeel, &brushSizeMenuLookAndFeel, &magicMenuLookAndFeel})
        menuLookAndFeel->setStyle (menuStyle);

    // Copies the controller's settings onto the toggles without notification, so no onClick fires
    // and no second transaction starts.
    settingsChangedToken = controller.settingsChangedEmitter.subscribe (
        [this] (const tfe::events::SettingsChanged& event)
        {
            snapButton->setToggleState (event.gridSnapEnabled, juce::dontSendNotification);
            updateGridControls();
            normalizationButton->setToggleState (event.normalizationEnabled, juce::dontSendNotification);
            oddSymmetryButton->setToggleState (event.oddSymmetry, juce::dontSendNotification);
            goldilocksButton->setToggleState (event.goldilocksScaling, juce::dontSendNotification);
        });

    // Writes the panel's starting brush type into the settings and rebuilds the strategy, then
    // applies size presets. The second call, with the panel's index, sets the size the settings
    // end up with.
    if (auto* settings = controller.brushSettings.get())
    {
        settings->brushType = brushTypeIndex;
        settings->createStrategy();
        settings->applySizePreset (settings->sizeIndex);
        settings->applySizePreset (brushSizeIndex);
    }

    normalizationButton->setToggleState (function.isNormalizationEnabled(), juce::dontSendNotification);
    snapButton->setToggleState (controller.getGridSnapSettings().snapEnabled, juce::dontSendNotification);
    // Stays disabled until a SplineChanged event reports an active spline, or until the visibility
    // update enables it in Spline mode.
    snapButton->setEnabled (false);
    updateGridControls();

    makeButton (oddSymmetryButton, "oddSymmetry", panel_icons::oddSymmetry, "Odd Symmetry: f(-x) = -f(x)", true);
    oddSymmetryButton->onClick = [this]
    {
        const auto on = oddSymmetryButton->getToggleState();
        // When the setting already matches, for example after a listener set the toggle, no
        // transaction is opened.
        if (on == controller.oddSymmetryEnabled)
            return;
        controller.beginTransaction();
        controller.setOddSymmetryEnabled (on);
        controller.commitTransaction (on ? "Enable Odd Symmetry" : "Disable Odd Symmetry");
    };
    // Registers for symmetry changes; the destructor removes this listener.
    controller.addSymmetrySettingsListener (this);
    oddSymmetryButton->setToggleState (controller.oddSymmetryEnabled, juce::dontSendNotification);

    makeButton (goldilocksButton, "goldilocksScaling", panel_icons::goldilocks,
                "Goldilocks - Harmonic sliders are zoomed in on the sweet spot", true);
    goldilocksButton->onClick = [this]
    {
        const auto on = goldilocksButton->getToggleState();
        if (on == controller.goldilocksScalingEnabled)
            return;
        controller.beginTransaction();
        controller.setGoldilocksScalingEnabled (on);
        controller.commitTransaction (on ? "Enable Goldilocks Scaling" : "Disable Goldilocks Scaling");
    };
    goldilocksButton->setToggleState (controller.goldilocksScalingEnabled, juce::dontSendNotification);

    makeButton (magicCommandsButton, "magic_commands", panel_icons::magicCommands, "Magic Commands", false);
    magicCommandsButton->onClick = [this] { showMagicCommandsMenu(); };

    // This order is the order of the toolbar's right group; updateOptionButtonVisibility shows
    // only a subset for each mode.
    optionButtons = {brushSelectorButton.get(), brushSizeButton.get(),     magicCommandsButton.get(),
                     snapButton.get(),          normalizationButton.get(), gridSizeButton.get(),
                     goldilocksButton.get(),    oddSymmetryButton.get()};
}

//==================================================================================================
// Menus

void TransferFunctionPanel::launchMenu (juce::PopupMenu& menu, ui_core::ComboBoxPopupLookAndFeel& menuLookAndFeel,
                                        juce::Component& target,
                                        std::function<void (TransferFunctionPanel&, int)> onResult)
{
    // Without a launcher nothing is shown, and openMenus stays unchanged.
    if (!showMenu)
        return;

    menu.setLookAndFeel (&menuLookAndFeel);
    // Counted before showing, so the destructor can dismiss menus still open.
    ++openMenus;

    // The result may arrive after the panel is gone; the safe pointer turns that into a no-op, and
    // onResult gets the live panel rather than a captured this.
    juce::Component::SafePointer<TransferFunctionPanel> safeThis (this);
    showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&target),
              [safeThis, onResult = std::move (onResult)] (int result)
              {
                  auto* panel = safeThis.getComponent();
                  if (panel == nullptr)
                      return;
                  // Never drops below zero.
                  panel->openMenus = juce::jmax (0, panel->openMenus - 1);
                  onResult (*panel, result);
              });
}

void TransferFunctionPanel::showGridSizeMenu()
{
    const auto& grid = controller.getGridSnapSettings();

    juce::PopupMenu menu;
    // Ticks the choice whose step exactly equals the current grid size; a grid size matching no
    // step ticks nothing.
    for (int i = 0; i < (int)gridChoices.size(); ++i)
        menu.addItem (i + 1, gridChoices[(size_t)i].name, true, grid.*(gridChoices[(size_t)i].step) == grid.gridSize);

    launchMenu (menu, gridMenuLookAndFeel, *gridSizeButton,
                [] (TransferFunctionPanel& panel, int result) { panel.applyGridSize (result); });
}

void TransferFunctionPanel::showBrushMenu()
{
    juce::PopupMenu menu;
    for (int i = 0; i < (int)brushChoices.size(); ++i)
        menu.addItem (i + 1, brushChoices[(size_t)i].menuText, true, brushTypeIndex == i);

    launchMenu (menu, brushMenuLookAndFeel, *brushSelectorButton,
                [] (TransferFunctionPanel& panel, int result) { panel.applyBrushType (result); });
}

void TransferFunctionPanel::showBrushSizeMenu()
{
    juce::PopupMenu menu;
    for (int i = 0; i < (int)sizeChoices.size(); ++i)
        menu.addItem (i + 1, sizeChoices[(size_t)i].menuText, true, brushSizeIndex == i);

    launchMenu (menu, brushSizeMenuLookAndFeel, *brushSizeButton,
                [] (TransferFunctionPanel& panel, int result) { panel.applyBrushSize (result); });
}

void TransferFunctionPanel::showMagicCommandsMenu()
{
    juce::PopupMenu menu;
    // Command items carry no tick, unlike the setting menus.
    for (int i = 0; i < (int)magicCommandNames.size(); ++i)
        menu.addItem (i + 1, magicCommandNames[(size_t)i]);

    launchMenu (menu, magicMenuLookAndFeel, *magicCommandsButton,
                [] (TransferFunctionPanel& panel, int result) { panel.applyMagicCommand (result); });
}

//==================================================================================================
// Menu results

void TransferFunctionPanel::applyGridSize (int menuId)
{
    // Ids outside 1 to 3, including 0 from a dismissed menu, change nothing.
    if (menuId < 1 || menuId > (int)gridChoices.size())
        return;

    const auto& choice = gridChoices[(size_t)menuId - 1];
    controller.beginTransaction();
    // Reads the step from the current settings, so choosing Fine sets whatever fine step the
    // controller holds.
    controller.setGridSize (controller.getGridSnapSettings().*(choice.step));
    controller.commitTransaction (juce::String ("Set Grid: ") + choice.name);
    // The tooltip names the choice, for example "Grid size: Fine".
    gridSizeButton->setTooltip (juce::String ("Grid size: ") + choice.name);
}

void TransferFunctionPanel::applyBrushType (int menuId)
{
    // A dismissed menu keeps the brush and its strategy as they are.
    if (menuId < 1 || menuId > (int)brushChoices.size())
        return;

    brushTypeIndex = menuId - 1;
    updateBrushButton();

    if (auto* settings = controller.brushSettings.get())
    {
        settings->brushType = brushTypeIndex;
        settings->createStrategy();
        // Re-applies the settings' own size preset after the strategy is rebuilt, so the size
        // carries over to the new brush.
        settings->applySizePreset (settings->sizeIndex);
    }

    // The indicator depends on the brush type, so it follows each change.
    updateBrushCursor();
}

void TransferFunctionPanel::applyBrushSize (int menuId)
{
    if (menuId < 1 || menuId > (int)sizeChoices.size())
        return;

    brushSizeIndex = menuId - 1;
    updateBrushSizeButton();

    if (auto* settings = controller.brushSettings.get())
        settings->applySizePreset (brushSizeIndex);

    // Refreshes the indicator so its circle follows the new size preset.
    updateBrushCursor();
}

void TransferFunctionPanel::applyMagicCommand (int menuId)
{
    if (menuId < 1 || menuId > (int)magicCommandNames.size())
        return;

    auto& function = controller.getTransferFunction();
    // Each table edit runs inside one transaction named after its command; id 4, for example,
    // commits as "Normalize".
    controller.beginTransaction();

    switch (menuId)
    {
    case 1:
        invertBaseTable (function);
        break;
    case 2:
        removeDcInstantaneous (function);
        break;
    case 3:
        removeDcSteadyState (function);
        break;
    case 4:
        normalizeBaseTable (function);
        break;
    // Not reached after the range check above.
    default:
        break;
    }

    controller.commitTransaction (magicCommandNames[(size_t)menuId - 1]);
}

//==================================================================================================
// Button states

void TransferFunctionPanel::updateGridControls()
{
    const auto& grid = controller.getGridSnapSettings();
    snapButton->setToggleState (grid.snapEnabled, juce::dontSendNotification);

    // The curve view draws its snap grid every half step.
    visualizer->setGridSpacing (grid.gridSize / 2.0);

    for (const auto& choice : gridChoices)
    {
        // Compares with a small tolerance; if no step matches, the tooltip keeps its previous
        // text.
        if (std::abs (grid.*(choice.step) - grid.gridSize) <= 1e-9)
        {
            gridSizeButton->setTooltip (juce::String ("Grid size: ") + choice.name);
            break;
        }
    }
}

void TransferFunctionPanel::updateBrushButton()
{
    // An index out of range leaves the icon and tooltip as they were, but the button is still
    // repainted.
    if (brushTypeIndex >= 0 && brushTypeIndex < (int)brushChoices.size())
    {
        const auto& choice = brushChoices[(size_t)brushTypeIndex];
        brushSelectorButton->setIconSvg (choice.icon);
        brushSelectorButton->setTooltip (choice.tooltip);
    }
    brushSelectorButton->repaint();
}

void TransferFunctionPanel::updateBrushSizeButton()
{
    if (brushSizeIndex >= 0 && brushSizeIndex < (int)sizeChoices.size())
    {
        const auto& choice = sizeChoices[(size_t)brushSizeIndex];
        brushSizeButton->setIconSvg (choice.icon);
        brushSizeButton->setTooltip (choice.tooltip);
    }
    brushSizeButton->repaint();
}

void TransferFunctionPanel::updateBrushCursor()
{
    if (visualizer == nullptr)
        return;

    const auto mode = modeCoordinator != nullptr ? modeCoordinator->currentMode() : -1;
    // Shown only in Paint mode for brush types 1 to 4; the standard brush at index 0 shows none.
    const auto shown = mode == Paint && brushTypeIndex >= 1 && brushTypeIndex <= 4;
    visualizer->setBrushIndicatorVisible (shown);

    if (!shown)
        return;

    const auto* settings = controller.brushSettings.get();
    // The radius falls to 0 when the curve view has no width yet, the table is empty or there are
    // no brush settings.
    const auto hasRoom = visualizer->getWidth() > 0 && controller.getTransferFunction().getTableSize() > 0;
    visualizer->setBrushIndicatorRadius (
        hasRoom && settings != nullptr ? indicatorRadiusFor (settings->parameters.radius) : 0);
    visualizer->repaint();
}

void TransferFunctionPanel::updateOptionButtonVisibility()
{
    const auto mode = modeCoordinator != nullptr ? modeCoordinator->currentMode() : -1;

    std::vector<ui_core::IconButton*> visible;
    // Each mode has its own set, and every set includes the odd symmetry toggle. Without a
    // coordinator (-1), the default set applies.
    switch (mode)
    {
    case Paint:
        visible = {brushSelectorButton.get(), brushSizeButton.get(), oddSymmetryButton.get()};
        break;
    case Harmonic:
        // In Harmonic mode, for example, every option button except normalization, Goldilocks and
        // odd symmetry is hidden.
        visible = {normalizationButton.get(), goldilocksButton.get(), oddSymmetryButton.get()};
        break;
    case Spline:
        visible = {snapButton.get(), gridSizeButton.get(), oddSymmetryButton.get()};
        break;
    case Equation:
        visible = {magicCommandsButton.get(), normalizationButton.get(), oddSymmetryButton.get()};
        break;
    default:
        visible = {gridSizeButton.get(), oddSymmetryButton.get()};
        break;
    }

    for (auto* component : optionButtons)
        component->setVisible (std::find (visible.begin(), visible.end(), component) != visible.end());

    // Snap is enabled exactly when it is visible, so outside Spline mode it cannot be switched.
    snapButton->setEnabled (snapButton->isVisible());

    // Only Spline mode keeps a finer grid.
    if (mode != Spline)
        controller.setGridSize (controller.getGridSnapSettings().coarse);

    // The toolbar lays out again because the set of visible buttons changed.
    if (toolbar != nullptr)
        toolbar->resized();

    // The brush indicator depends on the mode, so it is updated after every visibility change.
    updateBrushCursor();
}

//==================================================================================================
// Symmetry listener

void TransferFunctionPanel::oddSymmetryChanged()
{
    // Sets only the toggle, without notification, so no onClick runs and no transaction starts.
    oddSymmetryButton->setToggleState (controller.oddSymmetryEnabled, juce::dontSendNotification);
}

void TransferFunctionPanel::showOddSymmetrySetting()
{
    oddSymmetryChanged(); // the toggle, as the listener shows it

    // A mode that is not active reads the setting when it is activated.
    if (modeCoordinator == nullptr)
        return;
    // Spline's partner map is rebuilt here only while Spline is the current mode.
    if (auto* spline = modeCoordinator->getSplineMode(); spline != nullptr && modeCoordinator->currentMode() == Spline)
        spline->updateSymmetryPairs();
    if (auto* harmonic = modeCoordinator->getHarmonicMode();
        harmonic != nullptr && modeCoordinator->currentMode() == Harmonic)
        harmonic->showOddSymmetrySetting();
}

void TransferFunctionPanel::goldilocksScalingChanged()
{
    // Sets only the toggle, without notification, so no onClick runs and no transaction starts.
    goldilocksButton->setToggleState (controller.goldilocksScalingEnabled, juce::dontSendNotification);
}
} // namespace transfer_function_editor
