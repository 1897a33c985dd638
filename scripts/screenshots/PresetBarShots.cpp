#include "GallerySheet.h"
#include "Screenshots.h"
#include "core/PluginAudioProcessor.h"
#include "core/presets/ArtistSettings.h"
#include "core/presets/PresetCodec.h"
#include "core/presets/PresetManager.h"
#include "editor/presets/PresetPanel.h"
#include "support/MessagePump.h"
#include "tests/core/presets/TemporaryHome.h"
#include "toolkit/theme/ThemeTokens.h"

#include <cmath>
#include <memory>
#include <vector>

// The preset bar as the window's top strip shows it (Init, a loaded preset), and the artist-name
// prompt that comes before the first save, over a stand-in window. Everything happens in a
// temporary home, so no real presets or settings are read or written.
namespace
{
juce::File writePreset (const juce::File& file, const juce::String& artist)
{
    constexpr int size = 16384;
    std::vector<double> table ((size_t)size);
    for (int i = 0; i < size; ++i)
        table[(size_t)i] = std::tanh (3.0 * (-1.0 + 2.0 * i / (size - 1)));
    const auto bytes = Service::PresetCodec::serializeBaseLayer (table, size, artist).data;
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

Gui::PresetPanel::Style editorBarStyle()
{
    const auto& p = ui_core::theme::palette();
    Gui::PresetPanel::Style style;
    style.background = p[0];
    style.border = p[18];
    style.saveColumnWidth = 28;
    style.gap = 4;
    return style;
}

// A stand-in for the window: the top strip's background with the bar where the window puts it.
struct StandInWindow : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (ui_core::theme::palette()[2]); }
};
} // namespace

GF_SCREENSHOT ("preset-bar")
{
    preset_test_support::TemporaryHome home;
    auto processor = std::make_unique<PluginAudioProcessor>();
    auto& manager = processor->getPresetManager();
    const auto lead = writePreset (manager.userFolder.getChildFile ("Warm Lead.tfunc"), "Ann Example");
    manager.rescanPresets();

    const auto background = ui_core::theme::palette()[2];
    screenshots::GallerySheet sheet ("PresetBar", background);
    {
        Gui::PresetPanel bar (manager);
        bar.setStyle (editorBarStyle());
        bar.setSize (390, 42);
        sheet.add ("Init", bar);

        manager.loadPreset (lead);
        test_support::pumpMessagesUntil ([&] { return manager.getCurrentPresetFile() == lead; }, 2000);
        bar.getPresetMenu().updateButtonText();
        bar.refreshPresetDisplay();
        sheet.add ("loaded: " + bar.getPresetMenu().getPresetButton().getTooltip(), bar);
    }
    sheet.save (out);
}

GF_SCREENSHOT ("artist-name-dialog")
{
    preset_test_support::TemporaryHome home;
    auto processor = std::make_unique<PluginAudioProcessor>();

    StandInWindow window;
    window.setSize (518, 300);
    Gui::PresetPanel bar (processor->getPresetManager());
    bar.setStyle (editorBarStyle());
    window.addAndMakeVisible (bar);
    bar.setBounds (58, 4, 390, 42);
    bar.chooseSaveFile = [] (const juce::File&, const juce::String&, std::function<void (const juce::File&)>) {};

    screenshots::GallerySheet sheet ("ArtistNameDialog", ui_core::theme::palette()[2]);

    // No name stored yet: saving asks first.
    bar.getSaveButton().onClick();
    if (auto* overlay = bar.getDialogOverlay())
    {
        overlay->getDialog().getNameEditor().setText ("Ann Example", false);
        sheet.add ("before the first save", window);
    }

    bar.getPresetMenu().onSetArtistName();
    if (bar.getDialogOverlay() != nullptr)
        sheet.add ("Set Artist Name...", window);

    sheet.save (out);
}
