#include "Screenshots.h"
#include "tests/support/WindowManagerAtoms.h"

#include <juce_events/juce_events.h>

#include <iostream>

// glimmerfold_screenshots OUTPUT_FOLDER [FILTER]: writes the PNG pictures of every registered shot
// (or of those whose name contains FILTER) into OUTPUT_FOLDER.
int main (int argc, char** argv)
{
    // Exit code 2 marks a usage error, kept apart from 1 for a failed run.
    if (argc < 2)
    {
        std::cerr << "usage: " << argv[0] << " OUTPUT_FOLDER [FILTER]\n";
        return 2;
    }

    test_support::createWindowManagerAtoms();
    // The initialiser lives until main returns, so it covers every shot.
    juce::ScopedJuceInitialiser_GUI juce;

    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (!out.createDirectory())
    {
        std::cerr << "cannot create " << out.getFullPathName() << "\n";
        return 1;
    }

    // The filter is a plain substring test on each registered name; with no filter, every shot
    // runs.
    const juce::String filter = argc > 2 ? argv[2] : "";
    int made = 0;
    for (const auto& shot : screenshots::registry())
    {
        if (filter.isNotEmpty() && !juce::String (shot.name).contains (filter))
            continue;
        std::cout << "  " << shot.name << std::endl;
        shot.run (out);
        ++made;
    }

    std::cout << made << " screenshot sets written to " << out.getFullPathName() << std::endl;
    // Also fails when the filter matched no shot.
    return made > 0 ? 0 : 1;
}
