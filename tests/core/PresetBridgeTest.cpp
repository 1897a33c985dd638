// Presets as the processor takes them: a load is one undo step "Load Preset: <name>" applied on the
// message thread, a refused file still makes a step, undo brings the previous curve and preset back,
// Initialize Preset resets everything, and preset bytes come from the current curve.
#include "core/PluginAudioProcessor.h"
#include "core/PluginIds.h"
#include "engine/StateIds.h"

#include "core/editing/TransferFunctionController.h"
#include "core/presets/ArtistSettings.h"
#include "core/presets/PresetCodec.h"
#include "core/presets/PresetManager.h"
#include "support/MessagePump.h"
#include "tests/core/presets/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;
using Controller = transfer_function_editor::Controllers::TransferFunctionController;
namespace ParameterIds = plugin_core::ParameterIds;
namespace StateIds = plugin_core::StateIds;
namespace FunctionIds = dsp_core::StateIds;
namespace PresetIds = plugin_core::PresetIds;

// Length of every table these tests build and decode; savedTable asks the codec for exactly this
// many entries, which is why the 100-entry table in the wrongTableSize case does not match.
constexpr int tableSize = 16384;

std::vector<double> shapedTable (double gain)
{
    std::vector<double> table ((size_t)tableSize);
    for (int i = 0; i < tableSize; ++i)
        table[(size_t)i] = std::tanh (gain * (-1.0 + 2.0 * i / (tableSize - 1)));
    return table;
}

// Encodes the table with the codec and reads the result back as a ValueTree, so a test can edit
// properties before turning it into file bytes; a size other than tableSize, with a vector of that
// length, gives a well-formed preset of the wrong length.
juce::ValueTree presetTree (const std::vector<double>& table, int size = tableSize)
{
    const auto bytes = Service::PresetCodec::serializeBaseLayer (table, size, "Someone").data;
    return Service::PresetCodec::readPresetTree (bytes.getData(), bytes.getSize());
}

// Writes the tree in ValueTree binary stream form, which is the form the preset files take here
// and the form functionTreeOf reads back out of a state blob.
juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// Makes the parent folder first, so a file can go into a folder that does not exist yet, and
// returns the file so callers can write and keep it in one expression.
juce::File writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    if (bytes.isEmpty()) // replaceWithData would delete the file
        EXPECT_TRUE (file.deleteFile() && file.create());
    else
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

// Decodes the bytes given by getPresetData back into a base table of tableSize entries; if
// decoding fails, the test records the codec's error message and still returns whatever table the
// result holds.
std::vector<double> savedTable (const juce::MemoryBlock& preset)
{
    const auto tree = Service::PresetCodec::readPresetTree (preset.getData(), preset.getSize());
    const auto decoded = Service::PresetCodec::deserializeBaseLayer (tree, tableSize);
    EXPECT_TRUE (decoded.success) << decoded.errorMessage;
    return decoded.baseLayer;
}

// Each test gets a fresh temporary home and a new processor; restoredCalls counts
// onTransferFunctionRestored calls, and the tests tell the synchronous refresh from the posted one
// by this count.
class ProcessorPresets : public ::testing::Test
{
protected:
    ProcessorPresets()
    {
        // The processor made its user folder under the temporary home; the factory folder moves
        // there too.
        auto& manager = processor->getPresetManager();
        // The factory folder is set to a path under the temporary home that no test writes to.
        manager.factoryFolder = folder.getChildFile ("factory");
        // Created up front so the user folder exists even in tests that write no file into it.
        manager.userFolder.createDirectory();

        // The processor calls this after a step restores the curve, and again through a posted
        // refresh when a loaded file was accepted; tests compare the count against 2, 1 or 0.
        processor->onTransferFunctionRestored = [this] { ++restoredCalls; };
    }

    // Writes a full-size preset directly under the temporary folder rather than the user folder,
    // named as given, with the extension included.
    juce::File presetFile (const juce::String& name, const std::vector<double>& table)
    {
        return writeFile (folder.getChildFile (name), bytesOf (presetTree (table)));
    }

    Controller& controller() { return *processor->getController(); }
    dsp_core::LayeredTransferFunction& function() { return processor->getLUTRenderer().getTransferFunction(); }
    juce::UndoManager& undoManager() { return processor->getUndoManager(); }
    // Counts the transactions on the undo stack; the tests watch this number grow to learn that a
    // posted load has run on the message loop.
    int numSteps() { return undoManager().getUndoDescriptions().size(); }

    // Loads through the preset manager, as the preset menu does, and lets the message loop apply it.
    void load (const juce::File& file)
    {
        // Waiting for the count to grow, not for a fixed value, lets load be called again for the
        // same file, and for a refused file, since each of those also adds a step.
        const auto stepsBefore = numSteps();
        ASSERT_TRUE (processor->getPresetManager().loadPreset (file));
        // loadPreset only posts the work, so the message loop must run until the new step appears;
        // the test fails if it never does.
        ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return numSteps() > stepsBefore; }, 2000));
        // Ten more rounds give the refresh posted by an accepted load time to reach
        // onTransferFunctionRestored, which is why accepted loads end with two calls.
        test_support::pumpMessages (10); // the posted refresh
    }

    // Returns a copy, so a value taken before a load stays as it was and can be compared with the
    // table afterwards.
    std::vector<double> baseTable() { return function().getBaseLayer(); }

    preset_test_support::TemporaryHome home; // before the processor, which creates its folders there
    juce::File folder = home.folder();
    std::unique_ptr<PluginAudioProcessor> processor = std::make_unique<PluginAudioProcessor>();
    int restoredCalls = 0;
};

// The coefficient vector a loaded preset leaves behind: 41 entries with only entry 0 set to 1,
// unlike Initialize Preset, which sets entry 1 instead.
std::vector<double> baseOnlyCoefficients()
{
    std::vector<double> coefficients (41, 0.0);
    coefficients[0] = 1.0;
    return coefficients;
}
} // namespace

//======================================================================================================
TEST_F (ProcessorPresets, LoadingAPresetIsOneStepNamedAfterTheFileThatUndoAndRedoFollow)
{
    const auto warmTable = shapedTable (3.0);
    const auto warm = presetFile ("Warm.tfunc", warmTable);

    const auto tableBefore = baseTable();
    const auto coefficientsBefore = function().getCoefficients();
    // Set to a value other than 1 so the test can see the load put it back to 1.
    processor->editingMode = 3;
    // Precondition: symmetry starts enabled, so the load turning it off is visible.
    ASSERT_TRUE (controller().oddSymmetryEnabled);

    ASSERT_TRUE (processor->getPresetManager().loadPreset (warm));
    EXPECT_EQ (numSteps(), 0) << "the load is applied on the message loop, not by the caller";
    EXPECT_EQ (baseTable(), tableBefore);

    // Only once the loop runs does the posted load record its step and change the curve.
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return numSteps() == 1; }, 2000));
    test_support::pumpMessages (10); // the posted refresh
    ASSERT_EQ (numSteps(), 1);
    // The step takes the file name without its extension.
    EXPECT_EQ (undoManager().getUndoDescription(), "Load Preset: Warm");
    EXPECT_EQ (baseTable(), warmTable);
    // Loading replaces the whole layered function: base-only coefficients, BaseLayer render mode
    // and no spline anchors.
    EXPECT_EQ (function().getCoefficients(), baseOnlyCoefficients());
    EXPECT_EQ (function().getRenderMode(), RenderMode::BaseLayer);
    EXPECT_TRUE (function().getSplineLayer().getAnchors().empty());
    EXPECT_FALSE (controller().oddSymmetryEnabled);
    EXPECT_EQ (controller().currentPresetPath, warm.getFullPathName());
    EXPECT_EQ (processor->editingMode.load(), 1);
    EXPECT_EQ (restoredCalls, 2) << "once from the step, once posted for the accepted file";

    // Undo brings back the table, coefficients, Harmonics mode, symmetry and the empty path that
    // held before the load.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (baseTable(), tableBefore);
    EXPECT_EQ (function().getCoefficients(), coefficientsBefore);
    EXPECT_EQ (function().getRenderMode(), RenderMode::Harmonics);
    EXPECT_TRUE (controller().oddSymmetryEnabled);
    EXPECT_EQ (controller().currentPresetPath, juce::String());
    // Undo leaves the mode at 1, since the editing mode is no part of the undo history.
    EXPECT_EQ (processor->editingMode.load(), 1);

    ASSERT_TRUE (undoManager().redo());
    EXPECT_EQ (baseTable(), warmTable);
    EXPECT_FALSE (controller().oddSymmetryEnabled);
    EXPECT_EQ (controller().currentPresetPath, warm.getFullPathName());
}

TEST_F (ProcessorPresets, LoadingTheSameFileTwiceRecordsTwoSteps)
{
    const auto warm = presetFile ("Warm.tfunc", shapedTable (3.0));
    // Loading the same file again is not skipped, so each call records its own step.
    load (warm);
    load (warm);

    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ({"Load Preset: Warm", "Load Preset: Warm"}));
}

TEST_F (ProcessorPresets, UndoingOneOfTwoLoadsPostedInARowRestoresThePathCurrentWhenItRan)
{
    const auto tableA = shapedTable (1.5);
    const auto tableB = shapedTable (6.0);
    const auto a = presetFile ("Alpha.tfunc", tableA);
    const auto b = presetFile ("Beta.tfunc", tableB);
    const auto tableBefore = baseTable();

    // Both are posted before the message loop runs either.
    ASSERT_TRUE (processor->getPresetManager().loadPreset (a));
    // Both loads are queued before either runs, so each step must capture the path current when it
    // runs, not when it was posted.
    ASSERT_TRUE (processor->getPresetManager().loadPreset (b));
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return numSteps() == 2; }, 2000));

    // Descriptions come newest first, so Beta ran after Alpha.
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ({"Load Preset: Beta", "Load Preset: Alpha"}));
    EXPECT_EQ (controller().currentPresetPath, b.getFullPathName());

    // Undoing Beta restores Alpha's path and table, which held only between the two posted loads.
    undoManager().undo();
    EXPECT_EQ (controller().currentPresetPath, a.getFullPathName());
    EXPECT_EQ (baseTable(), tableA);

    undoManager().undo();
    EXPECT_EQ (controller().currentPresetPath, juce::String());
    EXPECT_EQ (baseTable(), tableBefore);
}

TEST_F (ProcessorPresets, NextPresetAfterALoadStepsThroughTheList)
{
    auto& manager = processor->getPresetManager();
    // Written into the user folder, so the manager's list holds exactly A and B in this test.
    const auto first =
        writeFile (manager.userFolder.getChildFile ("A.tfunc"), bytesOf (presetTree (shapedTable (1.0))));
    const auto second =
        writeFile (manager.userFolder.getChildFile ("B.tfunc"), bytesOf (presetTree (shapedTable (2.0))));

    // Loading A first makes it the current file from which loadNextPreset counts.
    load (first);
    // loadNextPreset also posts its load, so the loop must run until the second step appears.
    manager.loadNextPreset();
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return numSteps() == 2; }, 2000));
    EXPECT_EQ (controller().currentPresetPath, second.getFullPathName());

    manager.loadNextPreset(); // wraps around
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return numSteps() == 3; }, 2000));
    EXPECT_EQ (controller().currentPresetPath, first.getFullPathName());
}

//======================================================================================================
namespace
{
// The name gives the test instance its name and its printed form; bytes is a factory, so each test
// builds its file contents fresh when it runs.
struct RefusedFile
{
    const char* name;
    std::function<juce::MemoryBlock()> bytes;
};

// gtest prints a parameter it cannot format as raw bytes; this gives it the case name instead.
void PrintTo (const RefusedFile& c, std::ostream* os)
{
    *os << c.name;
}

// Setting the property with no undo manager keeps the edit out of any history before the tree is
// turned into bytes.
juce::MemoryBlock withProperty (juce::ValueTree tree, const juce::Identifier& property, const juce::var& value)
{
    tree.setProperty (property, value, nullptr);
    return bytesOf (tree);
}

// Each case breaks one thing the loader checks: the format version (set to 2, set huge, or
// removed), the tree type, the stream itself, the table length, or one sample value.
const RefusedFile refusedFiles[] = {
    {"formatVersion2", [] { return withProperty (presetTree (shapedTable (2.0)), "formatVersion", 2); }},
    {"formatVersionHuge", [] { return withProperty (presetTree (shapedTable (2.0)), "formatVersion", 1.0e300); }},
    {"noFormatVersion",
     []
     {
         auto tree = presetTree (shapedTable (2.0));
         // Only the version property goes; the table and the rest of the tree stay valid.
         tree.removeProperty (PresetIds::formatVersion, nullptr);
         return bytesOf (tree);
     }},
    {"anotherTreeType", [] { return bytesOf (juce::ValueTree (FunctionIds::layeredTransferFunction)); }},
    {"notATree", [] { return juce::MemoryBlock ("this is not a preset", 20); }},
    {"empty", [] { return juce::MemoryBlock(); }},
    {"truncated",
     []
     {
         auto bytes = bytesOf (presetTree (shapedTable (2.0)));
         // Halving the size cuts the stream in the middle of the table data.
         bytes.setSize (bytes.getSize() / 2);
         return bytes;
     }},
    {"wrongTableSize", [] { return bytesOf (presetTree (std::vector<double> (100, 0.5), 100)); }},
    {"notANumber",
     []
     {
         auto table = shapedTable (2.0);
         // One NaN in an otherwise valid full-size table is enough for refusal.
         table[5000] = std::numeric_limits<double>::quiet_NaN();
         return bytesOf (presetTree (table));
     }},
};

class ProcessorRefusedPresets : public ProcessorPresets, public ::testing::WithParamInterface<RefusedFile>
{
};
} // namespace

TEST_P (ProcessorRefusedPresets, KeepTheCurveButStillRecordTheStepAndTheFile)
{
    const auto file = writeFile (folder.getChildFile ("Broken.tfunc"), GetParam().bytes());
    const auto tableBefore = baseTable();
    const auto coefficientsBefore = function().getCoefficients();
    // Set to 0 so the test can see that even a refused load puts the mode back to 1.
    processor->editingMode = 0;

    load (file);

    EXPECT_EQ (undoManager().getUndoDescription(), "Load Preset: Broken");
    // A refused file leaves the table, coefficients and render mode as they were.
    EXPECT_EQ (baseTable(), tableBefore);
    EXPECT_EQ (function().getCoefficients(), coefficientsBefore);
    EXPECT_EQ (function().getRenderMode(), RenderMode::Harmonics);
    // The refused load still turns symmetry off and records the path, and undo turns symmetry back
    // on, so the step carries these settings whether or not the curve was accepted.
    EXPECT_FALSE (controller().oddSymmetryEnabled);
    EXPECT_EQ (controller().currentPresetPath, file.getFullPathName());
    EXPECT_EQ (processor->editingMode.load(), 1);
    EXPECT_EQ (restoredCalls, 1) << "no second refresh for a refused file";

    undoManager().undo();
    EXPECT_TRUE (controller().oddSymmetryEnabled);
    EXPECT_EQ (controller().currentPresetPath, juce::String());
}

// The generator turns each case's name into the test name, so the names above must hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Files, ProcessorRefusedPresets, ::testing::ValuesIn (refusedFiles),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (ProcessorPresets, APresetNameInTheFileNamesTheStep)
{
    // A presetName property in the file takes precedence over the file name in the step
    // description.
    const auto file = writeFile (folder.getChildFile ("file-17.tfunc"),
                                 withProperty (presetTree (shapedTable (2.0)), "presetName", "Velvet Crunch"));
    load (file);
    EXPECT_EQ (undoManager().getUndoDescription(), "Load Preset: Velvet Crunch");

    const auto unnamed = writeFile (folder.getChildFile ("Plain.tfunc"),
                                    withProperty (presetTree (shapedTable (2.0)), "presetName", ""));
    load (unnamed);
    EXPECT_EQ (undoManager().getUndoDescription(), "Load Preset: Plain");
}

TEST_F (ProcessorPresets, BytesWithoutAFileAreNamedPreset)
{
    const auto bytes = bytesOf (presetTree (shapedTable (2.0)));
    // Calling onPresetLoaded with an empty File gives no name to take, so the step is named
    // "Preset" and the current path stays empty.
    processor->getPresetManager().onPresetLoaded (bytes.getData(), (int)bytes.getSize(), juce::File());
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return numSteps() == 1; }, 2000));

    EXPECT_EQ (undoManager().getUndoDescription(), "Load Preset: Preset");
    EXPECT_EQ (controller().currentPresetPath, juce::String());
}

//======================================================================================================
TEST_F (ProcessorPresets, APostedLoadDoesNothingOnceTheProcessorIsGone)
{
    const auto warm = presetFile ("Warm.tfunc", shapedTable (3.0));
    ASSERT_TRUE (processor->getPresetManager().loadPreset (warm));

    // The processor is destroyed while its load is still queued; pumping afterwards runs the
    // queued message, and a count of 0 shows it reached no callback.
    processor.reset();
    test_support::pumpMessages (50);

    EXPECT_EQ (restoredCalls, 0);
}

TEST_F (ProcessorPresets, ThePostedRefreshDoesNothingOnceTheProcessorIsGone)
{
    const auto warm = presetFile ("Warm.tfunc", shapedTable (3.0));
    ASSERT_TRUE (processor->getPresetManager().loadPreset (warm));

    // Runs after the load and before the refresh that the load posts.
    juce::MessageManager::callAsync ([this] { processor.reset(); });
    test_support::pumpMessages (50);

    EXPECT_EQ (restoredCalls, 1);
}

TEST_F (ProcessorPresets, ThePostedRefreshSkipsAnEditorThatClosedMeanwhile)
{
    const auto warm = presetFile ("Warm.tfunc", shapedTable (3.0));
    ASSERT_TRUE (processor->getPresetManager().loadPreset (warm));

    // Clearing the callback after the load has run stands in for a closed editor; the posted
    // refresh then finds no callback, leaving one call and the one step.
    juce::MessageManager::callAsync ([this] { processor->onTransferFunctionRestored = nullptr; });
    test_support::pumpMessages (50);

    EXPECT_EQ (restoredCalls, 1);
    EXPECT_EQ (numSteps(), 1);
}

//======================================================================================================
namespace
{
// convertTo0to1 maps the real value (decibels or percent) into the parameter's normalised range
// before it is set, as a host would see it.
void setParameter (PluginAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameters().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Returns the real, unnormalised value, so expectations can be written in the parameter's own
// units.
float rawParameter (PluginAudioProcessor& processor, const char* id)
{
    return processor.getParameters().getRawParameterValue (id)->load();
}
} // namespace

TEST_F (ProcessorPresets, InitializePresetResetsCurveParametersAndModeInOneStep)
{
    const auto warmTable = shapedTable (3.0);
    const auto warm = presetFile ("Warm.tfunc", warmTable);
    load (warm);

    setParameter (*processor, ParameterIds::inputGain, 6.5f);
    setParameter (*processor, ParameterIds::outputGain, -3.0f);
    setParameter (*processor, ParameterIds::dryWetMix, 40.0f);
    processor->getParameters().copyState(); // the parameter tree records the changes now
    processor->editingMode = 3;
    controller().equationText = "sin(x)";
    // Reset so the count covers only what initializePreset itself triggers.
    restoredCalls = 0;

    processor->initializePreset();

    // Unlike a load, initializePreset does not post its work, so its effects are checked without
    // pumping.
    EXPECT_EQ (restoredCalls, 1) << "called at once, before the message loop runs";
    EXPECT_FLOAT_EQ (rawParameter (*processor, ParameterIds::inputGain), 0.0f);
    EXPECT_FLOAT_EQ (rawParameter (*processor, ParameterIds::outputGain), 0.0f);
    EXPECT_FLOAT_EQ (rawParameter (*processor, ParameterIds::dryWetMix), 100.0f);
    EXPECT_EQ (processor->editingMode.load(), 1);
    EXPECT_EQ (undoManager().getUndoDescription(), "Initialize Preset");

    std::vector<double> expectedCoefficients (41, 0.0);
    // Initialize puts the weight on entry 1 and Harmonics mode, not the base-only vector a load
    // leaves.
    expectedCoefficients[1] = 1.0;
    EXPECT_EQ (function().getCoefficients(), expectedCoefficients);
    EXPECT_EQ (function().getRenderMode(), RenderMode::Harmonics);
    // The reset base table starts at tanh(-2), not the loaded preset's tanh(-3) ≈ -0.995, so the
    // base table was replaced as well.
    EXPECT_DOUBLE_EQ (function().getBaseLayer().front(), std::tanh (-2.0));
    EXPECT_TRUE (controller().oddSymmetryEnabled);
    EXPECT_EQ (controller().currentPresetPath, juce::String());
    EXPECT_EQ (controller().equationText, juce::String());

    // The parameters join the step when their tree records them.
    processor->getParameters().copyState();
    // One undo brings back the loaded table, the path and all three parameter values, so they were
    // recorded as one step.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (baseTable(), warmTable);
    EXPECT_EQ (controller().currentPresetPath, warm.getFullPathName());
    EXPECT_FLOAT_EQ (rawParameter (*processor, ParameterIds::inputGain), 6.5f);
    EXPECT_FLOAT_EQ (rawParameter (*processor, ParameterIds::outputGain), -3.0f);
    EXPECT_FLOAT_EQ (rawParameter (*processor, ParameterIds::dryWetMix), 40.0f);
}

TEST_F (ProcessorPresets, InitializePresetOnTheInitialStateRecordsNothing)
{
    // A fresh processor is already in the initial state; so is one just initialised. The editing mode
    // is no part of the undo history, so a changed mode still records nothing.
    for (const auto call : {1, 2})
    {
        SCOPED_TRACE (call);
        // Set to 2 on each pass, so the reset to 1 is checked on both calls.
        processor->editingMode = 2;
        restoredCalls = 0;

        processor->initializePreset();
        // Recording the parameter tree here would expose any parameter change as a step; none
        // appears.
        processor->getParameters().copyState();

        EXPECT_EQ (numSteps(), 0);
        // The callback fires even when no step is recorded.
        EXPECT_EQ (restoredCalls, 1);
        EXPECT_EQ (processor->editingMode.load(), 1);
    }
}

//======================================================================================================
TEST_F (ProcessorPresets, TheDefaultCurveIsSavedBakedAsYEqualsX)
{
    juce::MemoryBlock out;
    processor->getPresetData (out);
    const auto saved = savedTable (out);

    ASSERT_EQ ((int)saved.size(), tableSize);
    // Sampling every 97th index covers about 169 points across the table.
    for (int i = 0; i < tableSize; i += 97)
    {
        // Exact equality shows the saved table is the composite curve itself, and closeness to
        // indexToX shows that curve is the identity.
        EXPECT_EQ (saved[(size_t)i], function().getCompositeValue (i));
        EXPECT_NEAR (saved[(size_t)i], function().indexToX (i), 1e-12);
    }
}

namespace
{
// coefficient0 and coefficient1 are written into coefficients 0 and 1; withAnchors adds spline
// anchors; bakes says whether the saved table should be the composite curve rather than the raw
// base table.
struct SaveCase
{
    const char* name;
    double coefficient0;
    double coefficient1;
    bool withAnchors;
    bool bakes;
};

void PrintTo (const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProcessorPresetData : public ProcessorPresets, public ::testing::WithParamInterface<SaveCase>
{
};

// The harmonic cases place the baking threshold between 1e-10 and 1e-8; a base weight of 0.5 alone
// still saves the base table unscaled.
const SaveCase saveCases[] = {
    {"baseOnly", 1.0, 0.0, false, false},
    {"harmonicBelowThreshold", 1.0, 1e-10, false, false},
    {"weightedBaseOnly", 0.5, 0.0, false, false}, // coefficient 0 alone never bakes
    {"anchorsBakeTheComposite", 0.5, 0.0, true, true},
    {"harmonicAboveThreshold", 0.5, 1e-8, false, true},
};
} // namespace

TEST_P (ProcessorPresetData, SavesTheBaseTableOrTheCompositeCurve)
{
    const auto& c = GetParam();
    const auto base = shapedTable (2.5);
    // The base table is written entry by entry, so it is known exactly and can be compared with
    // what is saved.
    for (int i = 0; i < tableSize; ++i)
        function().setBaseLayerValue (i, base[(size_t)i]);
    function().setCoefficient (0, c.coefficient0);
    function().setCoefficient (1, c.coefficient1);
    if (c.withAnchors)
        function().setSplineAnchors ({{-1.0, 1.0, false, 0.0}, {1.0, -1.0, false, 0.0}});

    juce::MemoryBlock out;
    processor->getPresetData (out);
    const auto saved = savedTable (out);
    ASSERT_EQ ((int)saved.size(), tableSize);

    // Checks every 101st index against the composite curve or the untouched base table, as the
    // case expects.
    for (int i = 0; i < tableSize; i += 101)
        EXPECT_EQ (saved[(size_t)i], c.bakes ? function().getCompositeValue (i) : base[(size_t)i]) << "index " << i;
}

INSTANTIATE_TEST_SUITE_P (Cases, ProcessorPresetData, ::testing::ValuesIn (saveCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (ProcessorPresets, SavedPresetsCarryTheArtistName)
{
    // The artist name is a shared setting, so it is cleared right after saving to keep it from
    // other tests.
    Service::ArtistSettings::setArtistName ("Mira Sol");
    juce::MemoryBlock out;
    processor->getPresetData (out);
    Service::ArtistSettings::setArtistName ({});

    EXPECT_EQ (Service::PresetCodec::readMetadata (out.getData(), (int)out.getSize()).artist, "Mira Sol");
}

TEST_F (ProcessorPresets, ASavedPresetLoadsBackAsTheCurveThatWasSaved)
{
    // A harmonic coefficient makes the composite curve differ from the base table, so the saved
    // preset must hold the composite.
    function().setCoefficient (3, 0.25); // a harmonic: the composite curve is saved
    // The composite is captured before saving; later steps reset the curve.
    std::vector<double> composite ((size_t)tableSize);
    for (int i = 0; i < tableSize; ++i)
        composite[(size_t)i] = function().getCompositeValue (i);

    auto& manager = processor->getPresetManager();
    const auto target = manager.userFolder.getChildFile ("Saved.tfunc");
    ASSERT_TRUE (manager.savePreset (target));
    // Saving also makes the target the current preset.
    EXPECT_EQ (controller().currentPresetPath, target.getFullPathName());

    // Resetting first makes the later load change something visible.
    processor->initializePreset();
    load (target);

    EXPECT_EQ (baseTable(), composite);
    // The saved curve comes back as the base layer under base-only coefficients, not as the
    // harmonic setting that made it.
    EXPECT_EQ (function().getCoefficients(), baseOnlyCoefficients());
}

//======================================================================================================
namespace
{
juce::MemoryBlock saveState (PluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Reads ValueTrees one after another until the stream runs out and keeps the last; the path,
// equation and mode properties read here are found in that last tree, and an empty blob gives an
// invalid tree.
juce::ValueTree functionTreeOf (const juce::MemoryBlock& blob)
{
    juce::MemoryInputStream in (blob, false);
    juce::ValueTree last;
    while (!in.isExhausted())
        last = juce::ValueTree::readFromStream (in);
    return last;
}
} // namespace

TEST_F (ProcessorPresets, PresetPathEquationAndModeRoundTripThroughTheState)
{
    const auto warm = presetFile ("Warm.tfunc", shapedTable (3.0));
    load (warm);
    controller().equationText = "tanh(3x)";
    processor->editingMode = 2;

    const auto blob = saveState (*processor);
    const auto tree = functionTreeOf (blob);
    EXPECT_EQ (tree[StateIds::currentPresetPath].toString(), warm.getFullPathName());
    EXPECT_EQ (tree[StateIds::equationText].toString(), "tanh(3x)");
    EXPECT_EQ ((int)tree[StateIds::editingMode], 2);

    PluginAudioProcessor fresh;
    // Restoring into a new processor brings back the path, equation and mode, and points the
    // manager at the file.
    fresh.setStateInformation (blob.getData(), (int)blob.getSize());
    EXPECT_EQ (fresh.getController()->currentPresetPath, warm.getFullPathName());
    EXPECT_EQ (fresh.getController()->equationText, "tanh(3x)");
    EXPECT_EQ (fresh.editingMode.load(), 2);
    EXPECT_EQ (fresh.getPresetManager().getCurrentPresetFile(), warm);
    // Restoring a state records no undo step.
    EXPECT_FALSE (fresh.getUndoManager().canUndo());
}

TEST_F (ProcessorPresets, ARelativePresetPathFromAStateIsKeptButNotUsedAsAFile)
{
    auto& manager = processor->getPresetManager();
    const auto first =
        writeFile (manager.userFolder.getChildFile ("A.tfunc"), bytesOf (presetTree (shapedTable (1.0))));
    writeFile (manager.userFolder.getChildFile ("B.tfunc"), bytesOf (presetTree (shapedTable (2.0))));

    auto tree = functionTreeOf (saveState (*processor));
    // A relative path cannot name a file by itself.
    tree.setProperty (StateIds::currentPresetPath, "B.tfunc", nullptr);
    const auto blob = bytesOf (tree);
    processor->setStateInformation (blob.getData(), (int)blob.getSize());

    // The text is kept as given, the manager resolves it to no file, and the next saved state
    // writes it back unchanged.
    EXPECT_EQ (controller().currentPresetPath, "B.tfunc");
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());
    EXPECT_EQ (functionTreeOf (saveState (*processor))[StateIds::currentPresetPath].toString(), "B.tfunc");

    // Not found in the list, so "next" starts at the first entry; undoing the load brings no path
    // back that is not a file.
    manager.loadNextPreset();
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return numSteps() == 1; }, 2000));
    // Starting from the top of the list picks A, the first entry.
    EXPECT_EQ (controller().currentPresetPath, first.getFullPathName());
    undoManager().undo();
    // Undo gives back an empty path, not the relative text.
    EXPECT_EQ (controller().currentPresetPath, juce::String());
}
