/*
 * Builds a transfer-function panel on its own function, controller and undo manager, sets it to
 * one editing mode, feeds its visualizer the curve by hand, and saves snapshots as PNGs.
 * PanelScene's constructor applies an expression and styles the panel. showMode switches the mode
 * and then pushes the curve. The destructor releases the panel and closes menus. One shot takes a
 * picture per mode from a fresh scene each time. The other opens the brush menu through its button
 * and draws the menu's own window onto the panel picture.
 */
#include "Screenshots.h"

#include "core/editing/EditingMode.h"
#include "core/editing/TransferFunctionController.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "engine/LayeredTransferFunction.h"
#include "support/MessagePump.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <memory>
#include <vector>

// The transfer-function panel on its own at the editor's default panel size (518 x 543), with the
// editor's layout style: panel-paint.png, panel-harmonic.png, panel-spline.png, panel-equation.png,
// and panel-brush-menu.png with the brush menu open in Paint mode.
namespace
{
using transfer_function_editor::TransferFunctionPanel;

struct PanelScene
{
    PanelScene()
    {
        // The expression is applied before the panel exists, so the panel is built over that
        // curve.
        controller.applyUnifiedExpression ("tanh(3 * x) + 0.15 * sin(5 * pi * x)");
        panel = std::make_unique<TransferFunctionPanel> (controller);
        panel->layoutStyle.background = ui_core::theme::palette()[1];
        panel->layoutStyle.border = ui_core::theme::palette()[18];
        panel->layoutStyle.margin = 2;
        panel->layoutStyle.reservedGap1 = 0;
        panel->layoutStyle.visualizerGap = 0;
        panel->layoutStyle.reservedGap2 = 0;
        panel->layoutStyle.minHarmonicHeight = 96;
        // The 60,60 offset only places the panel; snapshots use its local bounds.
        panel->setBounds (60, 60, width, height);
    }

    ~PanelScene()
    {
        // The panel goes first, while the controller and function it was built on still exist;
        // they are members and are destroyed after this body. The pump then handles messages still
        // queued.
        panel.reset();
        juce::PopupMenu::dismissAllActiveMenus();
        test_support::pumpMessages (20);
    }

    void showMode (int mode)
    {
        auto& coordinator = *panel->getModeCoordinator();
        // Spline is entered through enterSplineMode. Other modes switch only when they are not
        // already current.
        if (mode == transfer_function_editor::Spline)
            controller.enterSplineMode ("Enter Spline Mode");
        else if (mode != coordinator.currentMode())
            controller.setEditingModeForUser (mode, "Switch");
        panel->updateForCurrentMode();

        // What the editor's display update would push: the base table, or the spline's anchors.
        const auto& table = function.getBaseLayer();
        std::vector<juce::Point<double>> curve;
        for (int i = 0; i < 1024; ++i)
        {
            // Takes the nearest lower table entry for each of 1024 points; with 16384 entries, i =
            // 512 gives 512/1023*16383 ≈ 8199.5, truncated to 8199.
            const auto index = (size_t)((double)i / 1023.0 * (double)(table.size() - 1));
            curve.emplace_back (-1.0 + 2.0 * i / 1023.0, table[index]);
        }
        auto& view = *panel->getVisualizer();
        view.setCurvePoints (curve);
        // Anchors are pushed only in Spline mode, from the coordinator's display list.
        if (mode == transfer_function_editor::Spline)
            view.setAnchors (coordinator.getSplineAnchorsForDisplay());
    }

    juce::Image picture() { return panel->createComponentSnapshot (panel->getLocalBounds(), true, 2.0f); }

    static void write (const juce::Image& image, const juce::File& out, const char* fileName)
    {
        auto file = out.getChildFile (fileName);
        file.deleteFile();
        if (auto stream = file.createOutputStream())
            juce::PNGImageFormat().writeImageToStream (image, *stream);
    }

    static constexpr int width = 518;
    static constexpr int height = 543;

    juce::UndoManager undoManager;
    dsp_core::LayeredTransferFunction function{16384, -1.0, 1.0};
    transfer_function_editor::Controllers::TransferFunctionController controller{function, &undoManager};
    std::unique_ptr<TransferFunctionPanel> panel;
};

GF_SCREENSHOT ("panel modes")
{
    // The loop builds a new PanelScene for each entry, so no mode carries state into the next
    // picture.
    const std::pair<int, const char*> shots[] = {
        {transfer_function_editor::Harmonic, "panel-harmonic.png"},
        {transfer_function_editor::Paint, "panel-paint.png"},
        {transfer_function_editor::Spline, "panel-spline.png"},
        {transfer_function_editor::Equation, "panel-equation.png"},
    };

    for (const auto& [mode, fileName] : shots)
    {
        PanelScene scene;
        scene.showMode (mode);
        PanelScene::write (scene.picture(), out, fileName);
    }
}

GF_SCREENSHOT ("panel brush menu")
{
    PanelScene scene;
    scene.showMode (transfer_function_editor::Paint);
    // The panel is put on the desktop and shown so that the button can open a real popup. The pump
    // lets the panel lay out and paint first.
    scene.panel->addToDesktop (0);
    scene.panel->setVisible (true);
    test_support::pumpMessages (100);

    juce::Button* brushButton = nullptr;
    // Searches all descendants depth first. The last component found with this name is kept, and a
    // match that is not a Button sets the pointer back to null.
    std::function<void (juce::Component&)> find = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == "brush_selector")
                brushButton = dynamic_cast<juce::Button*> (child);
            find (*child);
        }
    };
    find (*scene.panel);
    // Without the button or its click handler, this shot writes no file.
    if (brushButton == nullptr || !brushButton->onClick)
        return;

    brushButton->onClick();
    // Waits up to 2000 ms for the menu to become modal. If it never does, the panel picture is
    // saved without a menu.
    test_support::pumpMessagesUntil (
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }, 2000);

    const auto scale = 2.0f;
    auto image = scene.picture();
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
    {
        auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        // Two down-arrow presses move the menu's highlight onto an item before the picture is
        // taken.
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        // The menu is a window of its own: draw it where it sits over the panel.
        const auto menuImage = menu->createComponentSnapshot (menu->getLocalBounds(), true, scale);
        // The screen offset is multiplied by the picture scale; a menu 30 px right of the panel is
        // drawn at x = 60.
        const auto offset = (menu->getScreenPosition() - scene.panel->getScreenPosition()).toFloat() * scale;
        juce::Graphics g (image);
        g.drawImageAt (menuImage, juce::roundToInt (offset.x), juce::roundToInt (offset.y));
    }

    PanelScene::write (image, out, "panel-brush-menu.png");
}
} // namespace
