/*
 * Runs the preset bar: previous and next arrows, the name menu and a save button over a panel
 * surface, plus the saving flow and the artist-name form. Saving goes from handleSave to an
 * optional artist prompt, then saveWithFileChooser and saveToChosenFile, then an optional replace
 * confirmation and finally writePreset. Each asynchronous step is guarded by a SafePointer. The
 * chooser, confirmation and warning go through the replaceable chooseSaveFile, askToConfirm and
 * showWarning functions, which the constructor sets to JUCE dialogs. One overlay at a time, added
 * to the top-level window, holds the form. refreshPresetDisplay keeps the menu's artist name
 * current.
 */
#include "editor/presets/PresetPanel.h"

#include "core/presets/ArtistSettings.h"
#include "core/presets/PresetManager.h"
#include "editor/presets/PresetIcons.h"
#include "editor/presets/PresetStyles.h"
#include "toolkit/panels/PanelSurface.h"

namespace Gui
{
namespace
{
// handleSave reads these keys directly from the properties file, and the prompt writes the second
// one.
const char* const artistNameKey = "artistName";
const char* const doNotAskAgainKey = "doNotAskAgain";
// Two arrows 10 high inside a pair 25 high leave a 5-pixel space between them.
constexpr int arrowColumnWidth = 25;
constexpr int arrowHeight = 10;
constexpr int arrowPairHeight = 25;

std::unique_ptr<ui_core::IconButton> makeIconButton (const juce::String& name, const ui_core::IconButton::Style& style,
                                                     const char* icon, const juce::String& tooltip)
{
    auto button = std::make_unique<ui_core::IconButton> (name);
    button->setStyle (style);
    button->setIconSvg (icon);
    button->setTooltip (tooltip);
    return button;
}
} // namespace

PresetPanel::PresetPanel (Service::PresetManager& manager) : presetManager (manager), presetMenu (manager)
{
    presetMenu.onInitPreset = [this]
    {
        if (onInitPreset)
            onInitPreset();
    };
    presetMenu.onSavePreset = [this] { handleSave(); };
    presetMenu.onSetArtistName = [this] { showArtistNameDialog(); };
    addAndMakeVisible (presetMenu);

    saveButton = makeIconButton ("save", presetIconButtonStyle(), presetIcons::save, "Save preset");
    previousButton =
        makeIconButton ("previous preset", presetNavigationButtonStyle(), presetIcons::previous, "Previous preset");
    nextButton = makeIconButton ("next preset", presetNavigationButtonStyle(), presetIcons::next, "Next preset");
    for (auto* button : {saveButton.get(), previousButton.get(), nextButton.get()})
        addAndMakeVisible (*button);

    saveButton->onClick = [this] { handleSave(); };
    // The button text is refreshed first, then the artist, which depends on the newly loaded
    // preset.
    previousButton->onClick = [this]
    {
        presetManager.loadPreviousPreset();
        presetMenu.updateButtonText();
        refreshPresetDisplay();
    };
    nextButton->onClick = [this]
    {
        presetManager.loadNextPreset();
        presetMenu.updateButtonText();
        refreshPresetDisplay();
    };

    // The chooser does not warn about overwriting: the extension may still be added and a factory
    // path redirected, so the question is asked about the file that will really be written.
    chooseSaveFile = [this] (const juce::File& initialFolder, const juce::String& filter,
                             std::function<void (const juce::File&)> onChosen)
    {
        // Kept as a member because the asynchronous chooser must stay alive until it calls back; a
        // new save replaces the previous chooser.
        fileChooser =
            std::make_unique<juce::FileChooser> ("Save Transfer Function Preset", initialFolder, filter, true);
        fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                                  [safeThis = juce::Component::SafePointer<PresetPanel> (this),
                                   onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                                  {
                                      if (safeThis != nullptr)
                                          onChosen (chooser.getResult());
                                  });
    };

    askToConfirm = [this] (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                           std::function<void (bool)> onAnswer)
    {
        // With these two buttons, only the confirm button's result of 1 counts as an answer of
        // true.
        messageBoxes.show (juce::MessageBoxOptions()
                               .withIconType (juce::MessageBoxIconType::QuestionIcon)
                               .withTitle (title)
                               .withMessage (message)
                               .withButton (confirmText)
                               .withButton ("Cancel")
                               .withAssociatedComponent (this),
                           [onAnswer = std::move (onAnswer)] (int result) { onAnswer (result == 1); });
    };

    showWarning = [this] (const juce::String& title, const juce::String& message)
    {
        messageBoxes.show (juce::MessageBoxOptions()
                               .withIconType (juce::MessageBoxIconType::WarningIcon)
                               .withTitle (title)
                               .withMessage (message)
                               .withButton ("OK")
                               .withAssociatedComponent (this),
                           nullptr);
    };

    // Matches the tooltip's artist to the current state from the start.
    refreshPresetDisplay();
}

PresetPanel::~PresetPanel()
{
    // Whatever the bar opened goes with it: the boxes and the chooser are windows of their own, on
    // the desktop, and would otherwise stay there answering into nothing.
    messageBoxes.closeAll();
    fileChooser.reset();
    dialogOverlay.reset();
}

void PresetPanel::setStyle (const Style& newStyle)
{
    // An unchanged style causes no relayout and no repaint.
    if (newStyle == style)
        return;

    style = newStyle;
    resized();
    repaint();
}

void PresetPanel::refreshPresetDisplay()
{
    // A loaded preset shows its own artist; with no preset loaded, the user's stored name is
    // shown.
    const auto artist = presetManager.getCurrentPresetFile().getFullPathName().isNotEmpty()
                            ? presetManager.currentPresetArtist
                            : Service::ArtistSettings::getArtistName();

    // The tooltip is rebuilt only when the artist actually changes.
    if (artist != presetMenu.getArtistName())
    {
        presetMenu.setArtistName (artist);
        presetMenu.updateTooltip();
    }
}

void PresetPanel::paint (juce::Graphics& g)
{
    juce::Path surface;
    // A radius of zero or less gives a plain rectangle.
    if (style.cornerRadius > 0.0f)
        surface.addRoundedRectangle (getLocalBounds().toFloat(), style.cornerRadius);
    else
        surface.addRectangle (getLocalBounds().toFloat());

    ui_panels::paintPanelSurface (g, surface, style);
}

void PresetPanel::resized()
{
    using Track = juce::Grid::TrackInfo;
    juce::Grid grid;
    grid.templateRows = {Track (juce::Grid::Fr (1))};
    grid.templateColumns = {Track (juce::Grid::Px (arrowColumnWidth)), Track (juce::Grid::Fr (1)),
                            Track (juce::Grid::Px (style.saveColumnWidth))};
    grid.columnGap = juce::Grid::Px (style.gap);
    grid.rowGap = juce::Grid::Px (style.gap);
    // The three items fill the three columns in order. nextButton is not a grid item; it is placed
    // by hand below.
    grid.items = {juce::GridItem (*previousButton), juce::GridItem (presetMenu), juce::GridItem (*saveButton)};
    grid.performLayout (getLocalBounds());

    // The arrows share the first column's cell, one above the other, centred as a pair.
    const auto cell = previousButton->getBounds();
    // Integer centring of the pair in the arrow cell. For a cell 40 high: top = y + 7, previous at
    // 7 to 17, next at 22 to 32.
    const auto top = cell.getY() + (cell.getHeight() - arrowPairHeight) / 2;
    previousButton->setBounds (cell.getX(), top, arrowColumnWidth, arrowHeight);
    nextButton->setBounds (cell.getX(), top + arrowPairHeight - arrowHeight, arrowColumnWidth, arrowHeight);
}

//==================================================================================================
void PresetPanel::handleSave()
{
    // Each value through a file of its own, closed at once: another instance may have changed it.
    const auto storedName = Service::ArtistSettings::openPropertiesFile()->getValue (artistNameKey);
    const auto doNotAskAgain = Service::ArtistSettings::openPropertiesFile()->getBoolValue (doNotAskAgainKey, false);

    // Either a stored name that survives sanitising or the do-not-ask flag skips the prompt.
    if (Service::ArtistSettings::sanitizeArtistName (storedName).isNotEmpty() || doNotAskAgain)
        saveWithFileChooser();
    else
        showArtistNamePrompt ([this] { saveWithFileChooser(); });
}

void PresetPanel::saveWithFileChooser()
{
    // Without a chooser function, a save does nothing.
    if (!chooseSaveFile)
        return;

    chooseSaveFile (presetManager.userFolder, "*." + presetManager.extension,
                    [safeThis = juce::Component::SafePointer<PresetPanel> (this)] (const juce::File& chosen)
                    {
                        // An empty result path means the chooser was dismissed without a file.
                        if (safeThis != nullptr && chosen.getFullPathName().isNotEmpty())
                            safeThis->saveToChosenFile (chosen);
                    });
}

void PresetPanel::saveToChosenFile (const juce::File& chosen)
{
    // Appended, never substituted: "Lead.v2" becomes "Lead.v2.tfunc", not "Lead.tfunc".
    auto file = chosen;
    const auto suffix = "." + presetManager.extension;
    // The check ignores case, so "Lead.TFUNC" keeps its name.
    if (!file.getFileName().endsWithIgnoreCase (suffix))
        file = file.getSiblingFile (file.getFileName() + suffix);

    // The overwrite question is asked about the redirected destination. writePreset still receives
    // the chosen file, because the preset manager applies the redirection itself.
    const auto destination = whereSaveLands (file);
    // With no confirmation function, an existing file is replaced without asking.
    if (!destination.exists() || !askToConfirm)
    {
        writePreset (file);
        return;
    }

    askToConfirm ("Replace Preset?",
                  "\"" + destination.getFileName() + "\" already exists in \"" +
                      destination.getParentDirectory().getFullPathName() + "\". Do you want to replace it?",
                  "Replace",
                  [safeThis = juce::Component::SafePointer<PresetPanel> (this), file] (bool replace)
                  {
                      if (safeThis != nullptr && replace)
                          safeThis->writePreset (file);
                  });
}

// Where the preset manager will write `file`: saves aimed into the factory folder land at the same
// place below the user folder.
juce::File PresetPanel::whereSaveLands (const juce::File& file) const
{
    const auto& factoryFolder = presetManager.factoryFolder;
    // Redirects only when both folder paths are set. Factory /F and user /U turn /F/Bass/A.tfunc
    // into /U/Bass/A.tfunc.
    if (factoryFolder.getFullPathName().isNotEmpty() && file.isAChildOf (factoryFolder) &&
        presetManager.userFolder.getFullPathName().isNotEmpty())
        return presetManager.userFolder.getChildFile (file.getRelativePathFrom (factoryFolder));
    return file;
}

void PresetPanel::writePreset (const juce::File& file)
{
    if (!presetManager.savePreset (file))
    {
        // The warning names the redirected path, where the write was attempted.
        if (showWarning)
            showWarning ("Preset Not Saved",
                         "The preset could not be written to \"" + whereSaveLands (file).getFullPathName() + "\".");
        return;
    }

    // The file now carries the user's name.
    presetManager.currentPresetArtist = Service::ArtistSettings::getArtistName();
    presetMenu.updateButtonText();
    refreshPresetDisplay();
}

//==================================================================================================
void PresetPanel::showArtistNamePrompt (std::function<void()> onDone)
{
    // The prompt form shows Skip and Don't Ask Again instead of Cancel.
    auto& dialog = openDialog (true);
    const auto safeThis = juce::Component::SafePointer<PresetPanel> (this);

    // Every way out goes on to the save dialog; only a name stores a name. The tooltip changes only
    // through refreshPresetDisplay: the current preset keeps its own artist until the save is made.
    dialog.onSave = [safeThis, onDone] (const juce::String& name)
    {
        if (safeThis == nullptr)
            return;
        if (Service::ArtistSettings::sanitizeArtistName (name).isNotEmpty())
        {
            Service::ArtistSettings::setArtistName (name);
            safeThis->refreshPresetDisplay();
        }
        safeThis->dismissDialog();
        // The form is gone before onDone opens the file chooser.
        onDone();
    };
    dialog.onCancel = [safeThis, onDone]
    {
        if (safeThis == nullptr)
            return;
        safeThis->dismissDialog();
        onDone();
    };
    dialog.onDontAskAgain = [safeThis, onDone]
    {
        if (safeThis == nullptr)
            return;
        {
            // The block ends the settings object's life before the form is dismissed and the
            // chooser opens.
            auto settings = Service::ArtistSettings::openPropertiesFile();
            settings->setValue (doNotAskAgainKey, true);
            settings->saveIfNeeded();
        }
        safeThis->dismissDialog();
        onDone();
    };
}

void PresetPanel::showArtistNameDialog()
{
    auto& dialog = openDialog (false);
    const auto safeThis = juce::Component::SafePointer<PresetPanel> (this);

    // The field starts with the currently stored name.
    dialog.getNameEditor().setText (Service::ArtistSettings::getArtistName(), false);

    // An empty name clears the stored one.
    dialog.onSave = [safeThis] (const juce::String& name)
    {
        if (safeThis == nullptr)
            return;
        Service::ArtistSettings::setArtistName (name);
        safeThis->refreshPresetDisplay();
        safeThis->dismissDialog();
    };
    dialog.onCancel = [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->dismissDialog();
    };
}

ArtistNameDialog& PresetPanel::openDialog (bool isPrompt)
{
    // Opening while a form is shown replaces the old one.
    dismissDialog();
    dialogOverlay = std::make_unique<ArtistNameDialogOverlay>();

    auto& dialog = dialogOverlay->getDialog();
    // Visibility must be set before resized, because the button row layout depends on whether
    // Don't Ask Again is visible.
    dialog.getDontAskAgainButton().setVisible (isPrompt);
    dialog.getSkipButton().setVisible (isPrompt);
    dialog.getCancelButton().setVisible (!isPrompt);
    dialog.resized();

    // The form covers the whole window, not only the bar.
    auto* window = getTopLevelComponent();
    // Sized before it is added. Once added, parentHierarchyChanged makes it follow the window's
    // resizes.
    dialogOverlay->setBounds (window->getLocalBounds());
    window->addAndMakeVisible (*dialogOverlay);
    // The form passes focus on to its name field.
    dialog.grabKeyboardFocus();
    return dialog;
}

void PresetPanel::dismissDialog()
{
    if (dialogOverlay == nullptr)
        return;

    // The form may be dismissed from one of its own button callbacks: it goes from the window at
    // once but is deleted only after the current callback has returned.
    std::shared_ptr<ArtistNameDialogOverlay> closing (dialogOverlay.release());
    if (auto* parent = closing->getParentComponent())
        parent->removeChildComponent (closing.get());
    juce::MessageManager::callAsync ([closing] {});
}
} // namespace Gui
