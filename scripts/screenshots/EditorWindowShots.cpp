#include "Screenshots.h"

#include "core/PluginAudioProcessor.h"
#include "core/editing/EditingMode.h"
#include "core/editing/TransferFunctionController.h"
#include "core/presets/TemporaryHome.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "editor/window/PluginProcessorEditor.h"
#include "support/MessagePump.h"

#include <memory>

// The whole editor window at its default size in each of the four editing modes, as a user switches
// to them, after the renderer has drawn the curve: editor-paint.png, editor-harmonic.png,
// editor-spline.png and editor-equation.png (docs/ keeps copies, see scripts/docs-pictures.sh).
namespace
{
struct ModeShot
{
    transfer_function_editor::EditingMode mode;
    const char* fileName;
};

void shootEditorInMode (const ModeShot& shot, const juce::File& out)
{
    // The processor makes its user preset folder under HOME: keep it out of the real home.
    preset_test_support::TemporaryHome home;
    PluginAudioProcessor processor;
    auto& controller = *processor.getController();

    auto editor = std::make_unique<PluginProcessorEditor> (processor);
    auto* coordinator = editor->getTransferFunctionPanel()->getModeCoordinator();

    // A few odd harmonics; leaving Harmonic mode bakes them into the table that Paint mode shows and
    // that Spline mode fits its anchors to.
    controller.executeWithUndo ("Harmonics",
                                [&]
                                {
                                    auto& function = controller.getTransferFunction();
                                    function.setCoefficient (3, 0.35);
                                    function.setCoefficient (5, 0.18);
                                    function.setCoefficient (7, 0.08);
                                });
    if (shot.mode != transfer_function_editor::Harmonic)
        coordinator->transitionToMode (shot.mode);
    if (shot.mode == transfer_function_editor::Equation)
        controller.applyUnifiedExpression ("tanh(3 * x) + 0.15 * sin(5 * pi * x)");
    editor->getTransferFunctionPanel()->updateForCurrentMode();

    // Renders (50 ms), the display curve (8 ms) and the anchors reach the view.
    test_support::pumpMessages (300);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    auto file = out.getChildFile (shot.fileName);
    file.deleteFile();
    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);

    editor.reset();
    test_support::pumpMessages (10);
}
} // namespace

GF_SCREENSHOT ("editor-window")
{
    for (const auto& shot : {ModeShot{transfer_function_editor::Paint, "editor-paint.png"},
                             ModeShot{transfer_function_editor::Harmonic, "editor-harmonic.png"},
                             ModeShot{transfer_function_editor::Spline, "editor-spline.png"},
                             ModeShot{transfer_function_editor::Equation, "editor-equation.png"}})
        shootEditorInMode (shot, out);
}
