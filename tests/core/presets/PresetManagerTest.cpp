/*
 * Tests the preset manager, which lists preset files from a factory folder and a user folder,
 * loads them through a callback, steps between them and saves new ones. The fixture builds both
 * folders under a temporary home and constructs the manager with four lambdas. One hands out
 * presetBytes for saving, one records each load in `loaded`, and a getter/setter pair stands for
 * the host's current preset through currentPath. Tests drive the manager, then inspect those
 * fields and the files on disk. makeManager(false) gives null callbacks to check how each method
 * copes without them.
 */
#include "core/presets/PresetManager.h"
#include "core/presets/PresetCodec.h"
#include "tests/core/presets/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using Service::PresetManager;

namespace
{
struct LoadedCall
{
    juce::MemoryBlock bytes;
    juce::File file;
};

class PresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the factory folder is created here; the user folder is left for the manager's
        // constructor to create.
        factoryFolder = home.folder().getChildFile ("opt/Quillon Instruments/Transfer Functions");
        userFolder = home.folder().getChildFile (".config/Quillon Instruments/Transfer Functions");
        factoryFolder.createDirectory();
        // The bytes the save callback hands out; tests may replace or reset them before saving.
        presetBytes = presetFile ("Saver");
    }

    // Arguments in order: save source, load receiver, current-path getter and setter, the
    // extension without its dot, then the two folders. Passing false makes all four callbacks
    // null.
    std::unique_ptr<PresetManager> makeManager (bool withCallbacks = true)
    {
        if (!withCallbacks)
            return std::make_unique<PresetManager> (nullptr, nullptr, nullptr, nullptr, "tfunc", factoryFolder,
                                                    userFolder);

        return std::make_unique<PresetManager> ([this] (juce::MemoryBlock& out) { out = presetBytes; },
                                                [this] (const void* data, int size, const juce::File& file) {
                                                    // The data is copied so the recorded call can be
                                                    // checked after loadPreset returns.
                                                    loaded.push_back ({juce::MemoryBlock (data, (size_t)size), file});
                                                },
                                                [this] { return currentPath; },
                                                [this] (const juce::String& path) { currentPath = path; }, "tfunc",
                                                factoryFolder, userFolder);
    }

    // A valid sixteen-value preset whose metadata carries the given artist.
    static juce::MemoryBlock presetFile (const juce::String& artist)
    {
        return Service::PresetCodec::serializeBaseLayer (std::vector<double> (16, 0.25), 16, artist).data;
    }

    // Creates missing parent folders and defaults to a valid preset with a placeholder artist.
    static juce::File write (const juce::File& file, const juce::MemoryBlock& bytes = presetFile ("Someone"))
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    static std::vector<juce::String> paths (const juce::Array<PresetManager::PresetEntry>& list)
    {
        std::vector<juce::String> result;
        for (const auto& entry : list)
            result.push_back (entry.file.getFullPathName());
        return result;
    }

    preset_test_support::TemporaryHome home;
    juce::File factoryFolder, userFolder;
    juce::MemoryBlock presetBytes;
    juce::String currentPath;
    std::vector<LoadedCall> loaded;
};
} // namespace

TEST_F (PresetManagerTest, ConstructorCreatesTheUserFolderAndDoesNotScan)
{
    write (factoryFolder.getChildFile ("a.tfunc"));
    const auto manager = makeManager();
    EXPECT_TRUE (userFolder.isDirectory());
    // Construction leaves presets empty; the first getPresetList call scans and finds the factory
    // file.
    EXPECT_TRUE (manager->presets.isEmpty());
    EXPECT_EQ (manager->getUserFolder(), userFolder);
    EXPECT_EQ (manager->getFactoryFolder(), factoryFolder);
    EXPECT_EQ (manager->extension, "tfunc");
    EXPECT_EQ (manager->getPresetList().size(), 1);
}

TEST_F (PresetManagerTest, UserFolderThatCannotBeCreatedIsLeftOutOfTheList)
{
    // A plain file where the user folder's parent should be makes creating the user folder fail.
    const auto blocker = write (home.folder().getChildFile ("not-a-folder"));
    userFolder = blocker.getChildFile ("Transfer Functions");
    write (factoryFolder.getChildFile ("a.tfunc"));

    const auto manager = makeManager();
    EXPECT_FALSE (userFolder.exists());
    const auto list = manager->getPresetList();
    // The manager still works and lists only the factory preset.
    ASSERT_EQ (list.size(), 1);
    EXPECT_TRUE (list[0].isFactory);
}

TEST_F (PresetManagerTest, ScanFindsNamesEndingInTheExtensionIgnoringCaseInEverySubFolder)
{
    const auto manager = makeManager();
    // Matching ignores case and needs no dot before the extension. So "backuptfunc" counts, while
    // "Lead.tfunc.bak" and a folder named "Folder.tfunc" do not.
    const auto lead = write (userFolder.getChildFile ("Lead.TFUNC"));
    const auto backup = write (userFolder.getChildFile ("backuptfunc"));
    const auto deep = write (userFolder.getChildFile ("Sub/Deeper/Pad.tfunc"));
    const auto bass = write (factoryFolder.getChildFile ("Bass/Sub.TFunc"));
    write (userFolder.getChildFile ("Lead.tfunc.bak"));
    write (userFolder.getChildFile ("notes.txt"));
    userFolder.getChildFile ("Folder.tfunc").createDirectory();

    const auto list = manager->getPresetList();
    ASSERT_EQ (list.size(), 4);
    for (const auto& entry : list)
        EXPECT_EQ (entry.isFactory, entry.file == bass) << entry.file.getFullPathName();

    const auto found = paths (list);
    for (const auto& f : {lead, backup, deep, bass})
        EXPECT_NE (std::find (found.begin(), found.end(), f.getFullPathName()), found.end()) << f.getFullPathName();
}

TEST_F (PresetManagerTest, ListIsSortedByFullPathIgnoringCaseNotByFolder)
{
    const auto manager = makeManager();
    // The user folder's path (".config/...") sorts before the factory folder's ("opt/...").
    const auto f1 = write (factoryFolder.getChildFile ("alpha.tfunc"));
    const auto u1 = write (userFolder.getChildFile ("b.tfunc"));
    const auto u2 = write (userFolder.getChildFile ("A.tfunc"));
    const auto u3 = write (userFolder.getChildFile ("C.tfunc"));
    const auto u4 = write (userFolder.getChildFile ("Sub/a.tfunc"));

    // Worked: ".config" sorts before "opt" since '.' precedes 'o'. Under the user folder, A < b <
    // C < Sub ignoring case, so entries are not grouped by folder first.
    const std::vector<juce::String> expected{u2.getFullPathName(), u1.getFullPathName(), u3.getFullPathName(),
                                             u4.getFullPathName(), f1.getFullPathName()};
    EXPECT_EQ (paths (manager->getPresetList()), expected);
    EXPECT_FALSE (manager->getPresetList()[0].isFactory);
    EXPECT_TRUE (manager->getPresetList()[4].isFactory);
}

TEST_F (PresetManagerTest, ListIsKeptUntilRescannedButAnEmptyListRescansOnEveryCall)
{
    const auto manager = makeManager();
    // An empty list is rescanned on each call, so the file written next shows up without
    // rescanPresets.
    EXPECT_TRUE (manager->getPresetList().isEmpty());
    write (userFolder.getChildFile ("one.tfunc"));
    EXPECT_EQ (manager->getPresetList().size(), 1); // empty: scanned again

    write (userFolder.getChildFile ("two.tfunc"));
    // A non-empty list is reused as it is until rescanPresets.
    EXPECT_EQ (manager->getPresetList().size(), 1); // not watching the folders
    manager->rescanPresets();
    EXPECT_EQ (manager->getPresetList().size(), 2);
}

TEST_F (PresetManagerTest, SymbolicLinkCyclesAreNotFollowedRoundAndRound)
{
    const auto manager = makeManager();
    write (userFolder.getChildFile ("a.tfunc"));
    userFolder.getChildFile ("Sub").createDirectory();
    // Sub/loop points back at the user folder, a cycle the scan must not follow endlessly. The one
    // preset is listed once, under its real path.
    ASSERT_EQ (symlink (userFolder.getFullPathName().toRawUTF8(),
                        userFolder.getChildFile ("Sub/loop").getFullPathName().toRawUTF8()),
               0);

    const auto list = manager->getPresetList();
    ASSERT_EQ (list.size(), 1);
    EXPECT_EQ (list[0].file, userFolder.getChildFile ("a.tfunc"));
}

// ---------------------------------------------------------------------------------------------

struct StepCase
{
    const char* name;
    int numEntries;
    int currentIndex; // -1: no current preset
    bool next;
    int expectedIndex;
};

class PresetManagerStepping : public PresetManagerTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P (PresetManagerStepping, LoadsTheNeighbourWrappingAround)
{
    const auto& c = GetParam();
    std::vector<juce::File> files;
    for (int i = 0; i < c.numEntries; ++i)
        files.push_back (write (userFolder.getChildFile ("p" + juce::String (i) + ".tfunc")));

    const auto manager = makeManager();
    // The current preset is given to the manager as an absolute path through the getter.
    if (c.currentIndex >= 0)
        currentPath = files[(size_t)c.currentIndex].getFullPathName();

    if (c.next)
        manager->loadNextPreset();
    else
        manager->loadPreviousPreset();

    // Stepping loads exactly one file through the receiver.
    ASSERT_EQ (loaded.size(), 1u);
    EXPECT_EQ (loaded[0].file, files[(size_t)c.expectedIndex]);
}

// With no current preset, next starts at the first entry and previous at the last. With a single
// entry, both reload it.
INSTANTIATE_TEST_SUITE_P (Cases, PresetManagerStepping,
                          ::testing::Values (StepCase{"noCurrentNextLoadsFirst", 3, -1, true, 0},
                                             StepCase{"noCurrentPreviousLoadsLast", 3, -1, false, 2},
                                             StepCase{"lastNextWrapsToFirst", 3, 2, true, 0},
                                             StepCase{"firstPreviousWrapsToLast", 3, 0, false, 2},
                                             StepCase{"middleNext", 3, 1, true, 2},
                                             StepCase{"middlePrevious", 3, 1, false, 0},
                                             StepCase{"singleNextReloadsIt", 1, 0, true, 0},
                                             StepCase{"singlePreviousReloadsIt", 1, 0, false, 0}),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (PresetManagerTest, SteppingFindsTheCurrentPresetIgnoringCase)
{
    write (userFolder.getChildFile ("a.tfunc"));
    const auto b = write (userFolder.getChildFile ("b.tfunc"));
    const auto c = write (userFolder.getChildFile ("c.tfunc"));
    const auto manager = makeManager();

    // The upper-cased path still matches b, so the comparison ignores case and next loads c.
    currentPath = b.getFullPathName().toUpperCase();
    manager->loadNextPreset();
    ASSERT_EQ (loaded.size(), 1u);
    EXPECT_EQ (loaded[0].file, c);
}

TEST_F (PresetManagerTest, SteppingTreatsAnUnlistedOrRelativeCurrentPathAsNone)
{
    const auto a = write (userFolder.getChildFile ("a.tfunc"));
    const auto b = write (userFolder.getChildFile ("b.tfunc"));
    const auto manager = makeManager();

    // A path outside the list counts as no current preset, so next loads the first entry, a.
    currentPath = home.folder().getChildFile ("elsewhere.tfunc").getFullPathName();
    manager->loadNextPreset();
    // A relative path also counts as none: next loads a again and previous loads the last entry,
    // b. The receiver here never sets currentPath, so it stays relative for both calls.
    currentPath = "Transfer Functions/b.tfunc";
    manager->loadNextPreset();
    manager->loadPreviousPreset();

    ASSERT_EQ (loaded.size(), 3u);
    EXPECT_EQ (loaded[0].file, a);
    EXPECT_EQ (loaded[1].file, a);
    EXPECT_EQ (loaded[2].file, b);
}

TEST_F (PresetManagerTest, SteppingThroughAnEmptyListDoesNothing)
{
    const auto manager = makeManager();
    manager->loadNextPreset();
    manager->loadPreviousPreset();
    EXPECT_TRUE (loaded.empty());
}

TEST_F (PresetManagerTest, CurrentPresetFileIsOnlyAnAbsolutePath)
{
    auto manager = makeManager();
    // With no current path the result is an empty File.
    EXPECT_EQ (manager->getCurrentPresetFile(), juce::File());

    currentPath = userFolder.getChildFile ("x.tfunc").getFullPathName();
    EXPECT_EQ (manager->getCurrentPresetFile(), userFolder.getChildFile ("x.tfunc"));

    // Relative forms, including "~" and "./", give an empty File rather than being resolved.
    for (const auto* notAbsolute : {"x.tfunc", "Sub/x.tfunc", "~/x.tfunc", "./x.tfunc"})
    {
        currentPath = notAbsolute;
        EXPECT_EQ (manager->getCurrentPresetFile(), juce::File()) << notAbsolute;
    }

    manager = makeManager (false);
    // Without a getter there is no current file.
    EXPECT_EQ (manager->getCurrentPresetFile(), juce::File());
}

// ---------------------------------------------------------------------------------------------

TEST_F (PresetManagerTest, LoadHandsOverTheWholeFileAndKeepsItsArtist)
{
    const auto bytes = presetFile ("Nova");
    const auto file = write (factoryFolder.getChildFile ("Warm.tfunc"), bytes);
    const auto manager = makeManager();

    EXPECT_TRUE (manager->loadPreset (file));
    ASSERT_EQ (loaded.size(), 1u);
    // The receiver gets the file's bytes unchanged, along with the file they came from.
    EXPECT_EQ (loaded[0].bytes, bytes);
    EXPECT_EQ (loaded[0].file, file);
    EXPECT_EQ (manager->getCurrentPresetArtist(), "Nova");
    EXPECT_TRUE (currentPath.isEmpty()); // the receiver decides what becomes current
}

TEST_F (PresetManagerTest, ArtistFromAFileIsCleanedForDisplay)
{
    const auto file = write (userFolder.getChildFile ("x.tfunc"),
                             presetFile ("  \x1b[31mRed\x07 Team\n" + juce::String::repeatedString ("z", 300)));
    const auto manager = makeManager();
    ASSERT_TRUE (manager->loadPreset (file));
    const auto artist = manager->getCurrentPresetArtist();
    // Worked: after trimming, the escape, bell and newline characters are dropped. That leaves
    // "[31mRed Team" (12 characters) plus 116 "z" to reach the 128 cap.
    EXPECT_TRUE (artist.startsWith ("[31mRed Teamzzz")) << artist;
    EXPECT_EQ (artist.length(), 128);
}

TEST_F (PresetManagerTest, FilesTheProcessorMayRejectStillCountAsLoaded)
{
    const auto manager = makeManager();
    // Set by hand so that a reset to empty can be seen.
    manager->currentPresetArtist = "Before";

    const auto empty = userFolder.getChildFile ("empty.tfunc");
    ASSERT_TRUE (empty.create().wasOk());
    // An empty file still goes to the receiver and counts as loaded, and its unreadable metadata
    // clears the artist.
    EXPECT_TRUE (manager->loadPreset (empty));
    EXPECT_EQ (manager->getCurrentPresetArtist(), "");

    const auto junk = write (userFolder.getChildFile ("junk.tfunc"), juce::MemoryBlock ("junk", 4));
    EXPECT_TRUE (manager->loadPreset (junk));
    ASSERT_EQ (loaded.size(), 2u);
    EXPECT_EQ (loaded[0].bytes.getSize(), 0u);
    // Both files reached the receiver whole, at zero and four bytes, so any rejection is left to
    // the receiver.
    EXPECT_EQ (loaded[1].bytes.getSize(), 4u);
}

TEST_F (PresetManagerTest, LoadWithoutAReceiverReadsButReportsFailure)
{
    const auto file = write (userFolder.getChildFile ("x.tfunc"), presetFile ("Nova"));
    const auto manager = makeManager (false);
    // Without a receiver the result is false, yet the artist has already been read from the file.
    EXPECT_FALSE (manager->loadPreset (file));
    EXPECT_EQ (manager->getCurrentPresetArtist(), "Nova");
}

TEST_F (PresetManagerTest, LoadFollowsASymbolicLinkToAPresetFile)
{
    const auto target = write (home.folder().getChildFile ("elsewhere/real.tfunc"), presetFile ("Linked"));
    const auto link = userFolder.getChildFile ("link.tfunc");
    userFolder.createDirectory();
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    const auto manager = makeManager();
    EXPECT_TRUE (manager->loadPreset (link));
    // The artist comes from the link's target.
    EXPECT_EQ (manager->getCurrentPresetArtist(), "Linked");
}

TEST_F (PresetManagerTest, ReadsAFileOfExactlyTheSizeLimit)
{
    const auto file = userFolder.getChildFile ("big.tfunc");
    userFolder.createDirectory();
    // truncate pads the valid preset with zero bytes up to exactly the size limit.
    ASSERT_EQ (truncate (write (file).getFullPathName().toRawUTF8(), PresetManager::maxPresetFileBytes), 0);

    const auto manager = makeManager();
    EXPECT_TRUE (manager->loadPreset (file));
    ASSERT_EQ (loaded.size(), 1u);
    EXPECT_EQ ((juce::int64)loaded[0].bytes.getSize(), PresetManager::maxPresetFileBytes);
    // The padding after the preset does not stop its artist from being read.
    EXPECT_EQ (manager->getCurrentPresetArtist(), "Someone");
}

struct RefusedLoad
{
    const char* name;
    // Builds the file to load inside the given user folder and returns it.
    std::function<juce::File (const juce::File& folder)> make;
};

class PresetManagerRefusedLoads : public PresetManagerTest, public ::testing::WithParamInterface<RefusedLoad>
{
};

TEST_P (PresetManagerRefusedLoads, ReturnFalseAndChangeNothing)
{
    const auto manager = makeManager();
    userFolder.createDirectory();
    const auto file = GetParam().make (userFolder);
    // Set after setup so a refused load can be seen to leave it alone.
    manager->currentPresetArtist = "Before";

    EXPECT_FALSE (manager->loadPreset (file));
    EXPECT_TRUE (loaded.empty());
    EXPECT_EQ (manager->getCurrentPresetArtist(), "Before");
}

// Each case is something other than a readable regular file within the size limit: no path,
// nothing there, a folder, a named pipe, a link to nothing, or a file one byte over
// maxPresetFileBytes.
INSTANTIATE_TEST_SUITE_P (
    Cases, PresetManagerRefusedLoads,
    ::testing::Values (
        RefusedLoad{"emptyPath", [] (const juce::File&) { return juce::File(); }},
        RefusedLoad{"missingFile", [] (const juce::File& f) { return f.getChildFile ("missing.tfunc"); }},
        RefusedLoad{"folder",
                    [] (const juce::File& f)
                    {
                        f.getChildFile ("Folder.tfunc").createDirectory();
                        return f.getChildFile ("Folder.tfunc");
                    }},
        RefusedLoad{"fifo",
                    [] (const juce::File& f)
                    {
                        const auto fifo = f.getChildFile ("pipe.tfunc");
                        EXPECT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
                        return fifo;
                    }},
        RefusedLoad{"danglingLink",
                    [] (const juce::File& f)
                    {
                        const auto link = f.getChildFile ("dangling.tfunc");
                        EXPECT_EQ (symlink ("/nonexistent/x.tfunc", link.getFullPathName().toRawUTF8()), 0);
                        return link;
                    }},
        RefusedLoad{"overSizeLimit",
                    [] (const juce::File& f)
                    {
                        const auto big = f.getChildFile ("big.tfunc");
                        const auto bytes = Service::PresetCodec::serializeBaseLayer ({0.5}, 1, "Big").data;
                        big.replaceWithData (bytes.getData(), bytes.getSize());
                        EXPECT_EQ (truncate (big.getFullPathName().toRawUTF8(), PresetManager::maxPresetFileBytes + 1),
                                   0);
                        return big;
                    }}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// ---------------------------------------------------------------------------------------------

TEST_F (PresetManagerTest, SaveWritesTheBytesMakesTheFileCurrentAndListsIt)
{
    const auto manager = makeManager();
    EXPECT_TRUE (manager->getPresetList().isEmpty());
    const auto target = userFolder.getChildFile ("Mine.tfunc");

    // Saving writes presetBytes, reports the new file through the setter, and adds it to presets
    // without a rescan.
    EXPECT_TRUE (manager->savePreset (target));
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_EQ (written, presetBytes);
    EXPECT_EQ (currentPath, target.getFullPathName());
    EXPECT_EQ (paths (manager->presets), std::vector<juce::String>{target.getFullPathName()});
}

TEST_F (PresetManagerTest, SaveIntoTheFactoryFolderLandsInTheUserFolder)
{
    const auto factoryPreset = write (factoryFolder.getChildFile ("Bass/Growl.tfunc"), presetFile ("Factory"));
    const auto manager = makeManager();

    // A target inside the factory folder is redirected to the same relative path under the user
    // folder, creating "Bass" there; the factory file keeps its contents.
    EXPECT_TRUE (manager->savePreset (factoryPreset));

    const auto landed = userFolder.getChildFile ("Bass/Growl.tfunc");
    juce::MemoryBlock written;
    ASSERT_TRUE (landed.loadFileAsData (written));
    EXPECT_EQ (written, presetBytes);
    juce::MemoryBlock untouched;
    factoryPreset.loadFileAsData (untouched);
    EXPECT_EQ (untouched, presetFile ("Factory"));

    // The setter receives the redirected path, not the one asked for.
    EXPECT_EQ (currentPath, landed.getFullPathName());
    const auto listed = paths (manager->getPresetList());
    EXPECT_NE (std::find (listed.begin(), listed.end(), landed.getFullPathName()), listed.end());
}

TEST_F (PresetManagerTest, SaveIntoAMissingFolderFailsAndChangesNothing)
{
    write (userFolder.getChildFile ("kept.tfunc"));
    const auto manager = makeManager();
    const auto before = paths (manager->getPresetList());
    // Set by hand to show that a failed save leaves it unchanged.
    currentPath = "/previous.tfunc";

    const auto target = home.folder().getChildFile ("nowhere/at/all.tfunc");
    // The missing folder lies outside the user folder and is not created.
    EXPECT_FALSE (manager->savePreset (target));
    EXPECT_FALSE (target.getParentDirectory().exists());
    EXPECT_EQ (currentPath, "/previous.tfunc");
    EXPECT_EQ (paths (manager->presets), before);
}

TEST_F (PresetManagerTest, SaveWithoutDataCallbackFails)
{
    const auto manager = makeManager (false);
    // With no data source, nothing is written.
    EXPECT_FALSE (manager->savePreset (userFolder.getChildFile ("x.tfunc")));
    EXPECT_FALSE (userFolder.getChildFile ("x.tfunc").exists());
}

TEST_F (PresetManagerTest, SavingAnEmptyBlockIsRefusedAndLeavesTheFileAlone)
{
    const auto existing = write (userFolder.getChildFile ("keep.tfunc"), presetFile ("Old"));
    const auto manager = makeManager();
    // The save callback now hands out an empty block.
    presetBytes.reset();
    currentPath = "/previous.tfunc";

    // Overwriting an existing file with nothing is refused, and the file keeps its old contents.
    EXPECT_FALSE (manager->savePreset (existing));
    juce::MemoryBlock still;
    ASSERT_TRUE (existing.loadFileAsData (still));
    EXPECT_EQ (still, presetFile ("Old"));
    EXPECT_EQ (currentPath, "/previous.tfunc");

    // A new file is not created from an empty block either.
    EXPECT_FALSE (manager->savePreset (userFolder.getChildFile ("new.tfunc")));
    EXPECT_FALSE (userFolder.getChildFile ("new.tfunc").exists());
}
