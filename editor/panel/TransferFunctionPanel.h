#pragma once

#include "core/editing/TransferFunctionController.h"
#include "core/editing/events/SubscriptionToken.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/inputs/ComboBoxPopupLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui_core
{
class WaveformVisualizer;
}

namespace ui_panels
{
class EditorPanel;
}

namespace transfer_function_editor
{
class ModeCoordinator;
class ResizeHandle;

// The editing area of the editor window: a toolbar with the mode buttons and the active mode's option
// buttons, the active mode's component and the curve view. While the panel exists its mode
// coordinator is attached to the controller; the panel detaches it before deleting it.
//
// Message thread only. The controller must outlive the panel.
class TransferFunctionPanel : public juce::Component,
                              public Controllers::TransferFunctionController::SymmetrySettingsListener
{
public:
    using Controller = Controllers::TransferFunctionController;

    // Set whole by the editor window; the next layout and paint read it. Lengths in pixels.
    struct LayoutStyle
    {
        juce::Colour background{0xff555555};
        float backgroundAlpha = 1.0f;
        juce::Colour border{0xffffffff}; // carried for owners; the panel draws no border
        float borderAlpha = 0.3f;
        float borderThickness = 1.0f;
        float cornerRadius = 6.0f; // of the two top corners
        float shadowAlpha = 0.06f; // no shadow at 0 or less
        std::int32_t shadowOffsetY = 1;
        std::int32_t shadowRadius = 3;
        std::int32_t margin = 3; // inner margin and the gap between stacked areas
        std::int32_t reservedHeight = 32;
        std::int32_t reservedGap1 = 4;
        std::int32_t visualizerGap = 32; // extra space above the curve view
        std::int32_t reservedGap2 = 4;
        std::int32_t equationRowHeight = 28;
        std::int32_t minHarmonicHeight = 100;
        std::int32_t reservedRowHeight = 28;
        float reservedSize = 4.0f;
    };

    // Shows a pop-up menu without blocking and later calls back with the chosen item id (0 when
    // dismissed). The default shows it with PopupMenu::showMenuAsync; tests replace it.
    using MenuLauncher = std::function<void (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                             std::function<void (int)> onResult)>;

    explicit TransferFunctionPanel (Controller& controller);
    ~TransferFunctionPanel() override;

    // Brings the mode buttons, the mode component, the option buttons and the layout in line with the
    // coordinator's current mode.
    void updateForCurrentMode();

    // "X: %.2f  Y: %.2f" for the mouse over the curve view, in curve units; empty elsewhere.
    juce::String getCursorReadout() const;

    ModeCoordinator* getModeCoordinator() const noexcept { return modeCoordinator.get(); }
    ui_core::WaveformVisualizer* getVisualizer() const noexcept { return visualizer.get(); }

    // Height of Harmonic mode's slider area, as last laid out or dragged.
    int getHarmonicAreaHeight() const noexcept { return harmonicAreaHeight; }

    void oddSymmetryChanged() override;
    void goldilocksScalingChanged() override;

    // For odd symmetry set without telling the symmetry listeners (a host restore, whose curve must
    // stay as saved): the toggle, Spline mode's partner map and Harmonic mode's even sliders follow
    // the controller's setting. Makes nothing symmetric.
    void showOddSymmetrySetting();

    void paint (juce::Graphics& g) override;
    void resized() override;

    LayoutStyle layoutStyle;
    // Set by the editor window while it feeds the curve view's level; the panel does not read it.
    bool meterEnabled = false;
    MenuLauncher showMenu;

private:
    using Button = std::unique_ptr<ui_core::IconButton>;

    void setupEditingModeButtons();
    void setupEditorOptionButtons();
    void updateModeButtons();
    void updateModeComponents();

    // True when `mode` is current and its component is laid out in the panel.
    bool showsMode (int mode) const;

    // For a change within the shown mode: the mode buttons, the option buttons and the curve view's
    // anchors follow; the mode's component, its layout and its keyboard focus are left alone.
    void refreshShownMode();
    void switchModeFromButton (int mode, const juce::String& stepName);
    void dragResizeHandle (int distance);

    void showGridSizeMenu();
    void showBrushMenu();
    void showBrushSizeMenu();
    void showMagicCommandsMenu();
    void launchMenu (juce::PopupMenu& menu, ui_core::ComboBoxPopupLookAndFeel& menuLookAndFeel, juce::Component& target,
                     std::function<void (TransferFunctionPanel&, int)> onResult);
    void applyGridSize (int menuId);
    void applyBrushType (int menuId);
    void applyBrushSize (int menuId);
    void applyMagicCommand (int menuId);
    void updateGridControls();
    void updateBrushButton();
    void updateBrushSizeButton();
    void updateBrushCursor();
    void updateOptionButtonVisibility();

    Controller& controller;
    std::unique_ptr<ModeCoordinator> modeCoordinator;
    std::unique_ptr<ui_panels::EditorPanel> toolbar;
    Button drawButton, splineButton, equationButton, harmonicButton;
    std::vector<juce::Component*> modeButtons;
    std::vector<juce::Component*> optionButtons;
    std::unique_ptr<ui_core::WaveformVisualizer> visualizer;
    Button normalizationButton, snapButton, gridSizeButton;
    ui_core::ComboBoxPopupLookAndFeel gridMenuLookAndFeel;
    Button brushSelectorButton;
    std::int32_t brushTypeIndex = 0;
    ui_core::ComboBoxPopupLookAndFeel brushMenuLookAndFeel;
    Button brushSizeButton;
    std::int32_t brushSizeIndex = 1;
    ui_core::ComboBoxPopupLookAndFeel brushSizeMenuLookAndFeel;
    Button magicCommandsButton;
    ui_core::ComboBoxPopupLookAndFeel magicMenuLookAndFeel;
    Button oddSymmetryButton, goldilocksButton;
    std::unique_ptr<ResizeHandle> resizeHandle;
    std::int32_t harmonicAreaHeight = 0;
    std::int32_t dragStartHeight = 0;
    tfe::SubscriptionToken settingsChangedToken;
    tfe::SubscriptionToken splineChangedToken;
    int openMenus = 0; // menus shown and not yet answered; dismissed by the destructor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferFunctionPanel)
};

// Harmonic mode's area height for a proposed height on a panel `panelHeight` pixels high: at least
// the style's minimum, at most three quarters of the room above that minimum (plus the minimum).
int limitHarmonicAreaHeight (int proposedHeight, int panelHeight, const TransferFunctionPanel::LayoutStyle& style);
} // namespace transfer_function_editor
