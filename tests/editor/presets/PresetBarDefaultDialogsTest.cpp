// The preset bar's own asynchronous menu, chooser and message boxes, as a host would see them: they
// open without blocking, and closing the bar while one is open takes it away and leaves nothing
// behind that could call into the deleted bar.
#include "tests/editor/presets/PresetBarTestSupport.h"

namespace
{
using namespace preset_bar_test;

// Counts every modal component JUCE's manager holds, whoever opened it, so a check against 0 or 1
// assumes nothing else is modal at the same time.
int openModalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// Unlike PresetBarFixture, this fixture installs no recorders, so the bar's own default menu,
// chooser and warning run, and the bar gets no bounds or style until a test sets them.
class PresetBarDefaultDialogs : public ::testing::Test
{
public:
    ~PresetBarDefaultDialogs() override
    {
        // The bar is deleted before pumping, so any box a test left open goes with it, and the
        // pump waits up to 2000 ms for the count to reach zero before the processor and home are
        // destroyed.
        bar.reset();
        test_support::pumpMessagesUntil ([] { return openModalComponents() == 0; }, 2000);
    }

    // Declared first so it is built before the processor and destroyed after it.
    preset_test_support::TemporaryHome home;
    std::unique_ptr<PluginAudioProcessor> processor = std::make_unique<PluginAudioProcessor>();
    juce::Component window;
    std::unique_ptr<Gui::PresetPanel> bar = std::make_unique<Gui::PresetPanel> (processor->getPresetManager());
};

TEST_F (PresetBarDefaultDialogs, ClosingTheBarDismissesItsOpenMenu)
{
    // Only this test puts the window on the desktop, with the bar at the same bounds the other
    // fixture uses; the window is taken off again at the end.
    window.setBounds (100, 100, 518, 200);
    window.addAndMakeVisible (*bar);
    bar->setBounds (58, 4, 390, 42);
    window.addToDesktop (0);
    window.setVisible (true);

    bar->getPresetMenu().showPopupMenu();
    // ASSERT stops the test if the menu never becomes modal, because otherwise the later check for
    // zero would pass without proving anything.
    ASSERT_TRUE (test_support::pumpMessagesUntil ([] { return openModalComponents() == 1; }, 2000));

    // Deleting the bar while its menu is open must, on its own, bring the modal count back to
    // zero.
    bar.reset();

    EXPECT_TRUE (test_support::pumpMessagesUntil ([] { return openModalComponents() == 0; }, 2000));
    window.removeFromDesktop();
}

TEST_F (PresetBarDefaultDialogs, ClosingTheBarWithItsChooserOpenWritesNothing)
{
    // With a name stored, the save button skips the artist-name prompt, as the save tests show,
    // and goes straight to the bar's default chooser.
    Service::ArtistSettings::setArtistName ("Ann");
    window.setSize (518, 200);
    window.addAndMakeVisible (*bar);

    // onClick is called directly rather than through triggerClick, so no posted click has to be
    // pumped before the chooser opens.
    bar->getSaveButton().onClick();
    ASSERT_TRUE (test_support::pumpMessagesUntil ([] { return openModalComponents() == 1; }, 2000));

    bar.reset();
    EXPECT_TRUE (test_support::pumpMessagesUntil ([] { return openModalComponents() == 0; }, 2000));

    // No current preset and no file in the user folder: deleting the bar must leave no chooser
    // callback that could save afterwards.
    EXPECT_EQ (processor->getPresetManager().getCurrentPresetFile(), juce::File());
    EXPECT_EQ (processor->getPresetManager().userFolder.getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (PresetBarDefaultDialogs, FailureMessageOpensWithoutBlocking)
{
    window.setSize (518, 200);
    window.addAndMakeVisible (*bar);

    // Here showWarning is the bar's default, not a recorder; the test checks only that the call
    // returns and that a modal box then appears.
    bar->showWarning ("Preset Not Saved", "The preset could not be written.");
    EXPECT_TRUE (test_support::pumpMessagesUntil ([] { return openModalComponents() == 1; }, 2000));

    // No one clicks the box, so cancelling all modal components closes it while the bar stays
    // alive.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    EXPECT_TRUE (test_support::pumpMessagesUntil ([] { return openModalComponents() == 0; }, 2000));
}
} // namespace
