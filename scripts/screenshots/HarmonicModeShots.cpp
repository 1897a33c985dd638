#include "Screenshots.h"
#include "editor/modes/HarmonicMode.h"

#include "core/editing/TransferFunctionController.h"
#include "engine/LayeredTransferFunction.h"
#include "toolkit/theme/ThemeTokens.h"

#include <memory>

// Harmonic mode as the editor shows it above the curve: the controller's defaults, all 41 sliders
// scrolled sideways, odd symmetry, and Goldilocks scaling.
namespace
{
// The mode paints only a faint tint: the pictures put it on the window's background.
class Backdrop : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (ui_core::theme::palette()[1]); }
};

struct HarmonicModeScene
{
    HarmonicModeScene (bool oddSymmetry, bool goldilocks, bool withHarmonics)
    {
        controller.setOddSymmetryEnabled (oddSymmetry);
        controller.setGoldilocksScalingEnabled (goldilocks);
        if (withHarmonics)
        {
            // Falling amounts with a few stronger partials, as an equation in n might give.
            function.setCoefficient (0, 0.35);
            for (int n = 1; n < dsp_core::LayeredTransferFunction::numCoefficients; ++n)
                function.setCoefficient (n, (n % 5 == 0 ? 0.6 : 0.9) / (1.0 + 0.25 * (n - 1)));
        }

        mode = std::make_unique<HarmonicMode> (controller);
        backdrop.setSize (width, height);
        backdrop.addAndMakeVisible (*mode);
        mode->setBounds (backdrop.getLocalBounds());
        mode->activate (controller.captureSnapshot());
    }

    ~HarmonicModeScene() { mode.reset(); }

    void write (const juce::File& out, const char* fileName)
    {
        const auto image = backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 2.0f);
        auto file = out.getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        if (stream.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    static constexpr int width = 518;
    static constexpr int height = 180;

    juce::UndoManager undoManager;
    dsp_core::LayeredTransferFunction function{16384, -1.0, 1.0};
    transfer_function_editor::Controllers::TransferFunctionController controller{function, &undoManager};
    Backdrop backdrop;
    std::unique_ptr<HarmonicMode> mode;
};
} // namespace

GF_SCREENSHOT ("harmonic-mode")
{
    {
        HarmonicModeScene scene (true, false, false);
        scene.write (out, "harmonic-mode-default.png");
    }
    {
        // All 41 sliders do not fit: the view scrolls, with shaded edges where columns are hidden.
        HarmonicModeScene scene (false, false, true);
        scene.mode->getViewport().setViewPosition (240, 0);
        scene.write (out, "harmonic-mode-all-sliders-scrolled.png");
    }
    {
        HarmonicModeScene scene (true, false, true);
        scene.write (out, "harmonic-mode-odd-symmetry.png");
    }
    {
        HarmonicModeScene scene (true, true, true);
        scene.write (out, "harmonic-mode-goldilocks.png");
    }
}
