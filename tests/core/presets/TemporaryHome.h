#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>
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
        : root (makeUniqueFolder())
    {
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
    // mkdtemp creates the folder atomically, so test runs in parallel never share one.
    static juce::File makeUniqueFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("glimmerfold-presets-test-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (mkdtemp (pattern.data()) != nullptr)
            return juce::File (pattern);

        auto fallback = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("glimmerfold-presets-test", "", false);
        fallback.createDirectory();
        return fallback;
    }

    juce::File root;
    std::optional<std::string> previousHome;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
} // namespace preset_test_support
