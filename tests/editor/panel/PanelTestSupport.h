#pragma once

#include "core/editing/EditingMode.h"
#include "core/editing/TransferFunctionController.h"
#include "editor/EditorTestSupport.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "engine/LayeredTransferFunction.h"
#include "support/MessagePump.h"
#include "support/RealPointer.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// A transfer-function panel on the shared controller harness, shown in its own desktop window (under Xvfb), with
// its menus caught instead of shown, and helpers that click its buttons the way a user does.
namespace panel_test
{
using transfer_function_editor::TransferFunctionPanel;
using Controller = transfer_function_editor::Controllers::TransferFunctionController;

// The layout style the editor window gives the panel.
inline TransferFunctionPanel::LayoutStyle editorLayoutStyle()
{
    TransferFunctionPanel::LayoutStyle style;
    style.margin = 2;
    style.reservedGap1 = 0;
    style.visualizerGap = 0;
    style.reservedGap2 = 0;
    style.minHarmonicHeight = 96;
    return style;
}

// Where the pointer waits while it should hover over nothing (inside a 1920 x 1080 Xvfb screen, away
// from every test window).
inline const juce::Point<int> parkedPointer{1880, 1040};

using test_support::movePointerTo;

inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1,
                             false);
}

// A press and release at `position` (local coordinates).
inline void pressAndRelease (juce::Component& component, juce::Point<float> position)
{
    component.mouseDown (mouseEventFor (component, position));
    component.mouseUp (mouseEventFor (component, position));
}

// The menu of the last show request, with the panel's answer function.
struct MenuRequest
{
    juce::PopupMenu menu;
    juce::Component* target = nullptr;
    std::function<void (int)> answer;

    // Item texts in menu order, and which are ticked.
    std::vector<juce::String> texts() const
    {
        std::vector<juce::String> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            result.push_back (it.getItem().text);
        return result;
    }

    std::vector<bool> ticks() const
    {
        std::vector<bool> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            result.push_back (it.getItem().isTicked);
        return result;
    }
};

// Counts the paints of one component without changing its class: a component with an image effect is
// drawn through the effect every time it is painted.
struct PaintCounter : juce::ImageEffectFilter
{
    void applyEffect (juce::Image& image, juce::Graphics& g, float, float alpha) override
    {
        ++paints;
        g.setOpacity (alpha);
        g.drawImageAt (image, 0, 0);
    }

    int paints = 0;
};

class PanelHarness : public editor_test::ControllerHarness
{
public:
    explicit PanelHarness (int width = 518, int height = 543, bool catchMenus = true)
    {
        panel = std::make_unique<TransferFunctionPanel> (controller);
        panel->layoutStyle = editorLayoutStyle();
        if (catchMenus)
            panel->showMenu = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                      std::function<void (int)> answer) {
                menus.push_back ({menu, options.getTargetComponent(), std::move (answer)});
            };
        panel->setBounds (40, 40, width, height);

        // As the editor window does: every effective switch refreshes the panel.
        panel->getModeCoordinator()->onModeChanged = [this] (auto) { panel->updateForCurrentMode(); };
    }

    ~PanelHarness()
    {
        panel.reset();
        juce::PopupMenu::dismissAllActiveMenus();
        test_support::pumpMessages (20);
    }

    void showOnDesktop()
    {
        panel->addToDesktop (0);
        panel->setVisible (true);
        test_support::pumpMessages (100);
    }

    transfer_function_editor::ModeCoordinator& coordinator() { return *panel->getModeCoordinator(); }
    ui_core::WaveformVisualizer& visualizer() { return *panel->getVisualizer(); }
    int mode() { return coordinator().currentMode(); }

    // The panel's button with this component name; fails the test when there is none.
    ui_core::IconButton& button (const juce::String& name)
    {
        auto* found = findButton (*panel, name);
        EXPECT_NE (found, nullptr) << "no button " << name;
        return *found;
    }

    // A user's click: press and release over the button. A panel that is not on the desktop gets the
    // button's click action posted instead, as a keyboard user would.
    void click (juce::Button& target)
    {
        if (!panel->isOnDesktop())
        {
            target.triggerClick();
            test_support::pumpMessages (20);
            return;
        }
        pressAndRelease (target, target.getLocalBounds().getCentre().toFloat());
    }

    void click (const juce::String& name) { click (button (name)); }

    void switchTo (int mode)
    {
        static const char* names[] = {"drawEditor", "harmonicEditor", "splineEditor", "equationEditor"};
        click (names[mode]);
    }

    // Names of the visible option buttons, in toolbar order from the left.
    std::vector<juce::String> visibleOptionButtons()
    {
        std::vector<std::pair<int, juce::String>> found;
        for (const auto* name : {"normalization", "snap", "grid_size", "brush_selector", "brush_size", "oddSymmetry",
                                 "goldilocksScaling", "magic_commands"})
            if (auto& b = button (name); b.isVisible())
                found.emplace_back (b.getScreenX(), name);
        std::sort (found.begin(), found.end());
        std::vector<juce::String> names;
        for (const auto& entry : found)
            names.push_back (entry.second);
        return names;
    }

    // Opens the menu of the named button and answers it with `itemId`.
    void choose (const juce::String& buttonName, int itemId)
    {
        const auto before = menus.size();
        click (buttonName);
        ASSERT_EQ (menus.size(), before + 1) << "no menu from " << buttonName;
        menus.back().answer (itemId);
    }

    std::unique_ptr<TransferFunctionPanel> panel;
    std::vector<MenuRequest> menus;

private:
    static ui_core::IconButton* findButton (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* b = dynamic_cast<ui_core::IconButton*> (child); b != nullptr && b->getName() == name)
                return b;
            if (auto* inner = findButton (*child, name))
                return inner;
        }
        return nullptr;
    }
};
} // namespace panel_test
