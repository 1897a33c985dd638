// Saving from the preset bar: the artist-name prompt before the first save and its four ways out,
// the file chooser, the extension, the overwrite question (also for saves redirected from the
// factory folder), a failing save, and the "Set Artist Name..." form.
#include "tests/editor/presets/PresetBarTestSupport.h"

namespace
{
using namespace preset_bar_test;

using PresetSave = PresetBarFixture;

// Reads the flag from the settings file itself, so each case checks what was actually stored.
bool doNotAskAgainStored()
{
    return Service::ArtistSettings::openPropertiesFile()->getBoolValue ("doNotAskAgain", false);
}

TEST_F (PresetSave, FirstSavePromptsForTheNameThenSavesUnderIt)
{
    // A fresh fixture stores no artist name, so the first click opens the prompt instead of the
    // chooser.
    click (bar->getSaveButton());

    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (chooserCalls, 0);
    // The form is added to the window, the bar's parent, and covers all of it rather than just the
    // bar.
    EXPECT_EQ (bar->getDialogOverlay()->getParentComponent(), &window);
    EXPECT_EQ (bar->getDialogOverlay()->getBounds(), window.getLocalBounds());
    // With the window at 518 by 647 and the form at 380 by 175, x = (518 - 380) / 2 = 69 and y =
    // (647 - 175) / 2 = 236.
    EXPECT_EQ (dialog()->getBounds(), juce::Rectangle<int> (69, 236, 380, 175)); // centred in the window
    EXPECT_TRUE (dialog()->getSkipButton().isVisible());
    EXPECT_TRUE (dialog()->getDontAskAgainButton().isVisible());
    // As a prompt it shows Skip and Don't Ask Again and hides Cancel; the Set Artist Name form
    // further down shows the reverse.
    EXPECT_FALSE (dialog()->getCancelButton().isVisible());

    // A host that resizes the window: the form still covers it and stays centred.
    window.setSize (600, 700);
    // Resizing the window re-lays the overlay at once, with no pump, keeping it full size and the
    // 380-wide form centred.
    EXPECT_EQ (bar->getDialogOverlay()->getBounds(), window.getLocalBounds());
    EXPECT_EQ (dialog()->getBounds().getCentre(), window.getLocalBounds().getCentre());
    EXPECT_EQ (dialog()->getBounds().getWidth(), 380);

    typeName ("Ann");
    // Return in the editor acts as Save: the name is stored, the tooltip updates, the overlay
    // goes, and the chooser opens once at the user folder with the *.tfunc filter.
    pressKey (juce::KeyPress::returnKey);

    EXPECT_EQ (Service::ArtistSettings::getArtistName(), "Ann");
    EXPECT_EQ (tooltip(), "Preset: Init by Ann");
    EXPECT_EQ (bar->getDialogOverlay(), nullptr);
    ASSERT_EQ (chooserCalls, 1);
    EXPECT_EQ (chooserFolder, userFolder());
    EXPECT_EQ (chooserFilter, "*.tfunc");

    // Typed without an extension, the name is written as "My Lead.tfunc" carrying the stored
    // artist, and that file becomes current.
    chooseFile (userFolder().getChildFile ("My Lead"));

    const auto saved = userFolder().getChildFile ("My Lead.tfunc");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (artistIn (saved), "Ann");
    EXPECT_EQ (currentPath(), saved.getFullPathName());
    EXPECT_EQ (buttonText(), "My Lead");
    EXPECT_EQ (tooltip(), "Preset: My Lead by Ann");

    // The next save goes straight to the chooser.
    click (bar->getSaveButton());
    // Once a name is stored, no prompt appears and the chooser count moves straight to 2.
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (chooserCalls, 2);
}

TEST_F (PresetSave, EveryWayOutOfThePromptGoesOnToTheChooser)
{
    // Each case leaves the prompt one way; storedName is what the settings should hold afterwards,
    // and storesDoNotAskAgain says whether the flag was written.
    const struct
    {
        const char* name;
        std::function<void (PresetSave&)> leave;
        const char* storedName;
        bool storesDoNotAskAgain;
    } cases[] = {
        {"Save with an empty field",
         [] (PresetSave& t)
         {
             t.typeName ("   ");
             t.click (t.dialog()->getSaveButton());
         },
         "", false},
        {"Save with a name", // trimmed and cleaned like the settings file does
         [] (PresetSave& t)
         {
             // The blanks at both ends are trimmed and the inner tab is removed, so "  Ann\tBee
             // \n" is stored as "AnnBee".
             t.typeName ("  Ann\tBee \n");
             t.click (t.dialog()->getSaveButton());
         },
         "AnnBee", false},
        {"Skip", [] (PresetSave& t) { t.click (t.dialog()->getSkipButton()); }, "", false},
        {"Escape", [] (PresetSave& t) { t.pressKey (juce::KeyPress::escapeKey); }, "", false},
        {"click outside the form",
         [] (PresetSave& t)
         {
             auto* overlay = t.bar->getDialogOverlay();
             // A mouse-down at (2, 2) on the overlay lands outside the centred form and dismisses
             // it.
             overlay->mouseDown (juce::MouseEvent (
                 juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 overlay, overlay, juce::Time::getCurrentTime(), {2.0f, 2.0f}, juce::Time::getCurrentTime(), 1, false));
         },
         "", false},
        {"Don't Ask Again", [] (PresetSave& t) { t.click (t.dialog()->getDontAskAgainButton()); }, "", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts with no name, no flag and a zeroed chooser count, so one case's results
        // do not carry into the next.
        Service::ArtistSettings::setArtistName ({});
        Service::ArtistSettings::openPropertiesFile()->removeValue ("doNotAskAgain");
        chooserCalls = 0;

        click (bar->getSaveButton());
        ASSERT_NE (dialog(), nullptr);
        c.leave (*this);

        EXPECT_EQ (dialog(), nullptr);
        EXPECT_EQ (chooserCalls, 1);
        EXPECT_EQ (Service::ArtistSettings::getArtistName(), c.storedName);
        EXPECT_EQ (doNotAskAgainStored(), c.storesDoNotAskAgain);

        // The prompt comes back on the next save unless a name was stored or it was told not to.
        click (bar->getSaveButton());
        // Only an empty name with no flag brings the prompt back; the "Save with a name" case
        // stores "AnnBee", so its second click goes to the chooser.
        const bool asksAgain = juce::String (c.storedName).isEmpty() && !c.storesDoNotAskAgain;
        EXPECT_EQ (dialog() != nullptr, asksAgain);
        // A reopened prompt is skipped and the pending choice is dropped, so no chooser answer
        // carries into the next case.
        if (dialog() != nullptr)
            click (dialog()->getSkipButton());
        pendingChoice = nullptr;
    }
}

TEST_F (PresetSave, DismissedFormLeavesTheWindowAtOnceAndIsDeletedAfterTheCallback)
{
    click (bar->getSaveButton());
    juce::Component::SafePointer<ArtistNameDialogOverlay> overlay (bar->getDialogOverlay());
    ASSERT_NE (overlay, nullptr);

    // The overlay leaves the window at once but stays alive until the posted deletion runs during
    // the pump, so the form is never deleted inside its own callback.
    dialog()->getSkipButton().onClick(); // as the click itself would: inside the form's own callback

    EXPECT_EQ (window.getIndexOfChildComponent (overlay.getComponent()), -1);
    EXPECT_NE (overlay, nullptr);
    test_support::pumpMessages (5);
    EXPECT_EQ (overlay, nullptr);
}

TEST_F (PresetSave, OpeningAFormReplacesTheOpenOne)
{
    click (bar->getSaveButton());
    juce::Component::SafePointer<ArtistNameDialogOverlay> prompt (bar->getDialogOverlay());
    // Opening the form while the prompt is open replaces it; after the pump the old overlay is
    // deleted, only the bar and the new form remain, and no chooser opened.
    choose ("Set Artist Name...");
    test_support::pumpMessages (5);

    EXPECT_EQ (prompt, nullptr);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_TRUE (dialog()->getCancelButton().isVisible());
    EXPECT_EQ (window.getNumChildComponents(), 2); // the bar and one form
    EXPECT_EQ (chooserCalls, 0);
}

TEST_F (PresetSave, ClosingTheBarRemovesAnOpenForm)
{
    click (bar->getSaveButton());
    juce::Component::SafePointer<ArtistNameDialogOverlay> overlay (bar->getDialogOverlay());
    ASSERT_NE (overlay, nullptr);

    // Resetting the bar deletes its overlay at once, with no pump, and leaves the window with no
    // children.
    bar.reset();

    EXPECT_EQ (overlay, nullptr);
    EXPECT_EQ (window.getNumChildComponents(), 0);
}

// The extension is added only when missing: "Lead.v2" still gets ".tfunc", while "Keys.TFUNC"
// stays as typed, so the check ignores case.
TEST_F (PresetSave, ExtensionIsAppendedWhenMissing)
{
    Service::ArtistSettings::setArtistName ("Ann");
    const struct
    {
        const char* typed;
        const char* written;
    } cases[] = {
        {"Lead", "Lead.tfunc"},
        {"Lead.v2", "Lead.v2.tfunc"},
        {"Pad.tfunc", "Pad.tfunc"},
        {"Keys.TFUNC", "Keys.TFUNC"},
    };
    for (const auto& c : cases)
    {
        click (bar->getSaveButton());
        chooseFile (userFolder().getChildFile (c.typed));
        EXPECT_TRUE (userFolder().getChildFile (c.written).existsAsFile()) << c.typed;
        EXPECT_EQ (currentPath(), userFolder().getChildFile (c.written).getFullPathName());
    }
    // Every name is new, so no overwrite question arises, and the bare "Lead" is never written.
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_FALSE (userFolder().getChildFile ("Lead").exists());
}

TEST_F (PresetSave, AsksBeforeReplacingTheFileThatWillReallyBeWritten)
{
    Service::ArtistSettings::setArtistName ("Ann");
    const auto existing = writePreset (userFolder().getChildFile ("Lead.tfunc"), 2.0, "Old");

    // Typed without the extension: the question is about Lead.tfunc.
    click (bar->getSaveButton());
    // "Lead" is typed, but Lead.tfunc already exists, so the question must name the extended file.
    chooseFile (userFolder().getChildFile ("Lead"));
    ASSERT_EQ (questions.size(), 1);
    EXPECT_TRUE (questions[0].contains ("Lead.tfunc"));

    // No keeps the old file with its "Old" artist and loads nothing; the second round's yes
    // overwrites it with Ann and makes it current.
    answer (false);
    EXPECT_EQ (artistIn (existing), "Old");
    EXPECT_EQ (buttonText(), "Init");

    click (bar->getSaveButton());
    chooseFile (userFolder().getChildFile ("Lead"));
    answer (true);
    EXPECT_EQ (artistIn (existing), "Ann");
    EXPECT_EQ (buttonText(), "Lead");
}

TEST_F (PresetSave, SaveAimedAtTheFactoryFolderLandsInTheUserFolderAndAsksThere)
{
    Service::ArtistSettings::setArtistName ("Ann");
    const auto factoryFile = writePreset (factoryFolder().getChildFile ("Leads/B.tfunc"), 2.0, "Factory");
    const auto userCopy = userFolder().getChildFile ("Leads/B.tfunc");

    // No copy in the user folder yet: nothing to ask.
    click (bar->getSaveButton());
    // Choosing a factory file writes the same relative path under the user folder instead, and the
    // factory file keeps its "Factory" artist.
    chooseFile (factoryFile);
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_EQ (artistIn (userCopy), "Ann");
    EXPECT_EQ (artistIn (factoryFile), "Factory");
    EXPECT_EQ (currentPath(), userCopy.getFullPathName());

    // Now there is one: the question names it, and a no keeps it.
    writePreset (userCopy, 2.0, "Mine");
    click (bar->getSaveButton());
    chooseFile (factoryFile);
    ASSERT_EQ (questions.size(), 1);
    // The question names the user copy's folder, not the factory one.
    EXPECT_TRUE (questions[0].contains (userCopy.getParentDirectory().getFullPathName()));
    answer (false);
    EXPECT_EQ (artistIn (userCopy), "Mine");
}

TEST_F (PresetSave, FailedSaveIsReportedAndChangesNeitherDisplayNorCurrentPreset)
{
    const auto loaded = writePreset (userFolder().getChildFile ("Loaded.tfunc"), 3.0, "Someone");
    manager().rescanPresets();
    choose ("Loaded");
    pumpUntilCurrent (loaded);
    Service::ArtistSettings::setArtistName ("Ann");
    ASSERT_EQ (tooltip(), "Preset: Loaded by Someone");

    // A folder that cannot exist: its parent is a file.
    const auto blocker = userFolder().getChildFile ("blocker.txt");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    click (bar->getSaveButton());
    chooseFile (blocker.getChildFile ("New"));

    // Only a "Preset Not Saved" warning is recorded; the loaded preset, name, tooltip and artist
    // stay as they were, and the user's Ann does not replace Someone.
    EXPECT_EQ (warnings, juce::StringArray ("Preset Not Saved"));
    EXPECT_EQ (currentPath(), loaded.getFullPathName());
    EXPECT_EQ (buttonText(), "Loaded");
    EXPECT_EQ (tooltip(), "Preset: Loaded by Someone");
    EXPECT_EQ (manager().currentPresetArtist, "Someone");
}

TEST_F (PresetSave, CancelledChooserAndAnswersAfterTheBarHasGoneChangeNothing)
{
    Service::ArtistSettings::setArtistName ("Ann");
    click (bar->getSaveButton());
    // An empty File stands for a cancelled chooser: nothing becomes current and no file is
    // written.
    chooseFile ({});
    EXPECT_EQ (currentPath(), "");
    EXPECT_EQ (userFolder().getNumberOfChildFiles (juce::File::findFiles), 0);

    click (bar->getSaveButton());
    // The callback is kept past the bar's deletion and answered afterwards, and no Late.tfunc may
    // appear.
    auto lateChoice = std::move (pendingChoice);
    bar.reset();
    lateChoice (userFolder().getChildFile ("Late"));
    EXPECT_FALSE (userFolder().getChildFile ("Late.tfunc").exists());
}

TEST_F (PresetSave, SetArtistNameFormEditsTheStoredName)
{
    Service::ArtistSettings::setArtistName ("Ann");
    bar->refreshPresetDisplay();

    choose ("Set Artist Name...");
    ASSERT_NE (dialog(), nullptr);
    // The form opens filled with the stored name.
    EXPECT_EQ (dialog()->getNameEditor().getText(), "Ann");
    EXPECT_TRUE (dialog()->getCancelButton().isVisible());
    EXPECT_FALSE (dialog()->getSkipButton().isVisible());
    EXPECT_FALSE (dialog()->getDontAskAgainButton().isVisible());

    // Cancel, Escape and a click outside change nothing and open no chooser.
    typeName ("Bee");
    // Cancel, and Escape after it, close the form without storing the typed "Bee".
    click (dialog()->getCancelButton());
    EXPECT_EQ (dialog(), nullptr);
    choose ("Set Artist Name...");
    typeName ("Bee");
    pressKey (juce::KeyPress::escapeKey);
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (Service::ArtistSettings::getArtistName(), "Ann");
    EXPECT_EQ (chooserCalls, 0);

    choose ("Set Artist Name...");
    typeName ("Bee");
    click (dialog()->getSaveButton());
    EXPECT_EQ (Service::ArtistSettings::getArtistName(), "Bee");
    EXPECT_EQ (tooltip(), "Preset: Init by Bee");

    // An empty name clears the stored one.
    choose ("Set Artist Name...");
    // Saving an empty field clears the stored name and drops the tooltip's "by" part; this form
    // never opens the chooser.
    typeName ("");
    click (dialog()->getSaveButton());
    EXPECT_EQ (Service::ArtistSettings::getArtistName(), "");
    EXPECT_EQ (tooltip(), "Preset: Init");
    EXPECT_EQ (chooserCalls, 0);
}

TEST (ArtistNameDialogLayout, PlacesFieldAndButtonsForPromptAndForm)
{
    // Built alone, with no bar, at its default size of 380 by 175.
    ArtistNameDialog form;
    ASSERT_EQ (form.getBounds(), juce::Rectangle<int> (0, 0, 380, 175));

    // The editor is inset 24 on each side, so it is 380 - 48 = 332 wide. Save ends at 356, so it
    // starts at 356 - 70 = 286. Skip sits at 286 - 4 - 70 = 212, and Don't Ask Again at 212 - 4 -
    // 140 = 68.
    form.resized();
    EXPECT_EQ (form.getNameEditor().getBounds(), juce::Rectangle<int> (24, 87, 332, 28));
    EXPECT_EQ (form.getSaveButton().getBounds(), juce::Rectangle<int> (286, 123, 70, 28));
    EXPECT_EQ (form.getSkipButton().getBounds(), juce::Rectangle<int> (212, 123, 70, 28));
    EXPECT_EQ (form.getDontAskAgainButton().getBounds(), juce::Rectangle<int> (68, 123, 140, 28));

    form.getSkipButton().setVisible (false);
    form.getDontAskAgainButton().setVisible (false);
    form.resized();
    // With Skip and Don't Ask Again hidden, the 80-wide Cancel takes their place left of Save, at
    // 286 - 4 - 80 = 202.
    EXPECT_EQ (form.getCancelButton().getBounds(), juce::Rectangle<int> (202, 123, 80, 28));
}
} // namespace
