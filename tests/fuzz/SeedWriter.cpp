// Writes the fuzzers' seeds: states and presets that the plug-in saves itself, in the editing modes,
// settings and curves a user reaches, into <corpus>/state and <corpus>/preset. Run once when the
// formats change; the seeds are committed.
#include "FuzzEnvironment.h"

#include "core/PluginIds.h"

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
using Function = dsp_core::LayeredTransferFunction;

// One seed: a name, which becomes the file name seed-<name> in both folders, and the edits that
// shape a freshly made processor.
struct Seed
{
    const char* name;
    std::function<void (PluginAudioProcessor&)> shape;
};

// A failed write is only reported on stderr; main goes on and still returns 0.
void write (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (!file.replaceWithData (bytes.getData(), bytes.getSize()))
        std::cerr << "could not write " << file.getFullPathName() << "\n";
}

// Fills the base layer with tanh(drive·x) for x spread evenly from -1 to 1; a table of 5 entries
// gives x = -1, -0.5, 0, 0.5, 1. The 2.0 keeps the division in floating point.
void paintTanh (PluginAudioProcessor& processor, double drive)
{
    auto& function = processor.getLUTRenderer().getTransferFunction();
    for (int k = 0; k < function.getTableSize(); ++k)
        function.setBaseLayerValue (k, std::tanh (drive * (-1.0 + 2.0 * k / (function.getTableSize() - 1))));
    function.setCoefficient (0, 1.0); // the base table alone, as Paint mode plays it
    function.setCoefficient (1, 0.0);
    // Editing mode 0 goes with the BaseLayer render mode, so the saved state and preset agree with
    // what Paint mode plays.
    processor.editingMode = 0;
    function.setRenderMode (Function::RenderMode::BaseLayer);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: glimmerfold_fuzz_seeds CORPUS_FOLDER\n";
        return 2;
    }

    // Called before any processor exists, so JUCE is initialised and HOME points at the scratch
    // folder where processors make their preset folders.
    fuzz_targets::fuzzHome();
    const juce::File corpus (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    corpus.getChildFile ("state").createDirectory();
    corpus.getChildFile ("preset").createDirectory();

    const Seed seeds[] = {
        {"default", [] (PluginAudioProcessor&) {}},
        {"paint-tanh", [] (PluginAudioProcessor& p) { paintTanh (p, 3.0); }},
        {"harmonics",
         [] (PluginAudioProcessor& p)
         {
             auto& function = p.getLUTRenderer().getTransferFunction();
             // Sets 14 odd-spaced harmonics, h = 1, 4, 7, … 40, each at 1/h, so higher ones are
             // quieter.
             for (int h = 1; h < 41; h += 3)
                 function.setCoefficient (h, 1.0 / h);
             p.editingMode = 1;
         }},
        {"spline",
         [] (PluginAudioProcessor& p)
         {
             auto& function = p.getLUTRenderer().getTransferFunction();
             function.setSplineAnchors ({{-1.0, -1.0}, {-0.2, -0.7}, {0.3, 0.9}, {1.0, 1.0}});
             function.setRenderMode (Function::RenderMode::Spline);
             p.editingMode = 2;
         }},
        {"settings",
         [] (PluginAudioProcessor& p)
         {
             paintTanh (p, 8.0);
             p.setOversamplingIndex (3);
             p.setSoftClippingEnabledWithUndo (false);
             p.setDCBlockingEnabledWithUndo (false);
             p.getParameters().getParameter (plugin_core::ParameterIds::inputGain)->setValueNotifyingHost (0.9f);
             p.getParameters().getParameter (plugin_core::ParameterIds::dryWetMix)->setValueNotifyingHost (0.4f);
         }},
    };

    for (const auto& seed : seeds)
    {
        // A new processor per seed, so no seed carries the edits of the one before it.
        PluginAudioProcessor processor;
        seed.shape (processor);
        // Posted calls run before the save, so both files hold the shaped state.
        fuzz_targets::deliverPostedMessages();

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        // The state seed has no extension, while the preset seed gets .tfunc.
        write (corpus.getChildFile ("state").getChildFile (juce::String ("seed-") + seed.name), state);

        juce::MemoryBlock preset;
        processor.getPresetData (preset);
        write (corpus.getChildFile ("preset").getChildFile (juce::String ("seed-") + seed.name + ".tfunc"), preset);
    }
    return 0;
}
