// A host may close the window while one of its menus, boxes, forms or choosers is open. Whatever
// the window or its bars opened must go with it: a box left on the desktop answers into a deleted
// window, and once the host unloads the module it is a window without code behind it.
#include "tests/editor/window/HostedEditorWindow.h"

#include "core/editing/EditingMode.h"
#include "core/presets/ArtistSettings.h"
#include "core/presets/PresetManager.h"
#include "editor/modes/EquationMode.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "editor/presets/PresetPanel.h"
#include "editor/settings/SettingsBar.h"

#include <functional>
#include <ostream>

namespace
{
using hosted_window_test::findChildNamed;
using hosted_window_test::HostedEditorWindow;

class ClosedWindow : public HostedEditorWindow
{
public:
    Gui::PresetPanel& presetBar() { return *editor->getPresetPanel(); }
    juce::File userFolder() { return processor->getPresetManager().userFolder; }

    // The save button with a stored artist name (no prompt) and a chooser that picks `file` at once,
    // so that the box under test is the framework's own.
    void saveTo (const juce::File& file)
    {
        Service::ArtistSettings::setArtistName ("Ann");
        presetBar().chooseSaveFile = [file] (const juce::File&, const juce::String&,
                                             std::function<void (const juce::File&)> onChosen) { onChosen (file); };
        click (presetBar().getSaveButton());
    }
};

struct OpenBox
{
    const char* name;
    bool isModal; // the artist-name form is a layer inside the window, not a modal window
    std::function<void (ClosedWindow&)> open;

    friend void PrintTo (const OpenBox& box, std::ostream* out) { *out << box.name; }
};

class ClosedWindowWithABoxOpen : public ClosedWindow, public ::testing::WithParamInterface<OpenBox>
{
};

TEST_P (ClosedWindowWithABoxOpen, LeavesNothingOnTheDesktopAndNothingModal)
{
    const auto& box = GetParam();
    box.open (*this);

    if (box.isModal)
        ASSERT_TRUE (test_support::pumpMessagesUntil ([] { return modalComponents() > 0; }, 2000))
            << box.name << " did not open";
    else
        ASSERT_NE (presetBar().getDialogOverlay(), nullptr) << box.name << " did not open";

    closeWindow();

    // Menus are hidden at once and deleted by the modal manager's next update.
    test_support::pumpMessagesUntil ([this] { return windowsLeftOnTheDesktop().isEmpty() && modalComponents() == 0; },
                                     2000);
    EXPECT_EQ (windowsLeftOnTheDesktop().joinIntoString (", "), "") << box.name;
    EXPECT_EQ (modalComponents(), 0) << box.name;
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << box.name;
}

void openPresetMenu (ClosedWindow& w)
{
    w.click (w.presetBar().getPresetMenu().getPresetButton());
}

void openOversamplingMenu (ClosedWindow& w)
{
    w.click (w.editor->getSettingsBar()->getOversampleCombo());
}

void openBrushMenu (ClosedWindow& w)
{
    w.processor->editingMode = transfer_function_editor::Paint;
    w.processor->onTransferFunctionRestored();
    auto* button = findChildNamed (*w.editor->getTransferFunctionPanel(), "brush_selector");
    ASSERT_NE (button, nullptr);
    w.click (*button);
}

void openEquationWarning (ClosedWindow& w)
{
    w.processor->editingMode = transfer_function_editor::Equation;
    w.processor->onTransferFunctionRestored();
    auto& field = w.editor->getTransferFunctionPanel()->getModeCoordinator()->getEquationMode()->getExpressionEditor();
    w.click (field);
    ASSERT_TRUE (field.hasKeyboardFocus (false));
    field.setText ("x +", false);
    w.editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
}

void openArtistNamePrompt (ClosedWindow& w)
{
    w.click (w.presetBar().getSaveButton());
}

void openFileChooser (ClosedWindow& w)
{
    Service::ArtistSettings::setArtistName ("Ann");
    w.click (w.presetBar().getSaveButton());
}

void openReplaceQuestion (ClosedWindow& w)
{
    const auto existing = w.userFolder().getChildFile ("Existing.tfunc");
    ASSERT_TRUE (existing.replaceWithText ("taken"));
    w.saveTo (existing);
}

void openSaveFailure (ClosedWindow& w)
{
    // A folder that cannot exist: its parent is a file.
    const auto blocker = w.userFolder().getChildFile ("blocker.txt");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    w.saveTo (blocker.getChildFile ("New"));
}

std::string caseName (const ::testing::TestParamInfo<OpenBox>& info)
{
    return juce::String (info.param.name)
        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
        .toStdString();
}

INSTANTIATE_TEST_SUITE_P (PluginProcessorEditor, ClosedWindowWithABoxOpen,
                          ::testing::Values (OpenBox{"preset menu", true, openPresetMenu},
                                             OpenBox{"oversampling menu", true, openOversamplingMenu},
                                             OpenBox{"brush menu of the panel", true, openBrushMenu},
                                             OpenBox{"equation warning", true, openEquationWarning},
                                             OpenBox{"artist-name prompt", false, openArtistNamePrompt},
                                             OpenBox{"file chooser", true, openFileChooser},
                                             OpenBox{"Replace Preset?", true, openReplaceQuestion},
                                             OpenBox{"Preset Not Saved", true, openSaveFailure}),
                          caseName);
} // namespace
