#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Each picture the screenshots program makes is a function registered by name; the program runs
// them all (or those whose name contains its filter) and hands each the output folder.
namespace screenshots
{
using ShotFunction = void (*) (const juce::File& out);

struct Shot
{
    const char* name;
    ShotFunction run;
};

inline std::vector<Shot>& registry()
{
    static std::vector<Shot> shots;
    return shots;
}

struct Registrar
{
    Registrar (const char* name, ShotFunction run) { registry().push_back ({name, run}); }
};
} // namespace screenshots

#define GF_SCREENSHOT_JOIN2(a, b) a##b
#define GF_SCREENSHOT_JOIN(a, b) GF_SCREENSHOT_JOIN2 (a, b)

// GF_SCREENSHOT ("name") { ... } defines a picture function; its folder argument is `out`.
#define GF_SCREENSHOT(name)                                                                              \
    static void GF_SCREENSHOT_JOIN (gfShot, __LINE__) (const juce::File& out);                             \
    static const screenshots::Registrar GF_SCREENSHOT_JOIN (gfShotRegistrar, __LINE__) (                   \
        name, &GF_SCREENSHOT_JOIN (gfShot, __LINE__));                                                     \
    static void GF_SCREENSHOT_JOIN (gfShot, __LINE__) (const juce::File& out)
