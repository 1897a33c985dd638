#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace preset_test_support
{
// A fresh temporary folder that also stands in for the user's home, so that nothing a test does
// reaches the real user's presets or settings. Restores HOME and deletes the folder on destruction.
class TemporaryHome
{
public:
    TemporaryHome()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("glimmerfold-presets-test", "", false))
    {
        root.createDirectory();
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;
        setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previousHome)
            setenv ("HOME", previousHome->c_str(), 1);
        else
            unsetenv ("HOME");
        root.deleteRecursively();
    }

    const juce::File& folder() const { return root; }

private:
    juce::File root;
    std::optional<std::string> previousHome;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
} // namespace preset_test_support
