#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Service
{
/** The factory and user preset folders, the sorted list of the preset files in both, loading,
    stepping and saving. It knows nothing of the processor: four callbacks hand it the bytes to save,
    take the bytes it loads and get and set the current preset path. The preset bar reads and writes
    the public fields. Message thread only.
*/
class PresetManager
{
public:
    struct PresetEntry
    {
        juce::File file;
        bool isFactory = false; // found in the factory folder
    };

    using GetPresetData = std::function<void (juce::MemoryBlock& out)>;
    using OnPresetLoaded = std::function<void (const void* data, int sizeInBytes, const juce::File& file)>;
    using GetCurrentPresetPath = std::function<juce::String()>;
    using SetCurrentPresetPath = std::function<void (const juce::String& path)>;

    /** Largest preset file read, in bytes; a larger file fails to load like a short read. */
    static constexpr juce::int64 maxPresetFileBytes = 16 * 1024 * 1024;

    /** Creates the user folder (with its parents) when it does not exist; does not scan. */
    PresetManager (GetPresetData getPresetData, OnPresetLoaded onPresetLoaded,
                   GetCurrentPresetPath getCurrentPresetPath, SetCurrentPresetPath setCurrentPresetPath,
                   juce::String extension, juce::File factoryFolder, juce::File userFolder);
    ~PresetManager();

    /** Writes the current function's preset to `target`, or to the same place under the user
        folder when `target` lies inside the factory folder; makes it the current preset. */
    bool savePreset (const juce::File& target);

    /** Reads the whole file, keeps its artist and hands the bytes to onPresetLoaded; true when
        they were handed over. Decoding (and accepting) them is the receiver's business. */
    bool loadPreset (const juce::File& file);

    /** Load the entry after or before the current preset in the list, wrapping around. */
    void loadNextPreset();
    void loadPreviousPreset();

    /** Rebuilds the list from both folders, sorted by full path ignoring case. */
    void rescanPresets();

    /** A copy of the list; scans first when it is empty. */
    juce::Array<PresetEntry> getPresetList();

    /** The current preset's file, or an empty File when there is none. */
    juce::File getCurrentPresetFile() const;

    juce::File getFactoryFolder() const { return factoryFolder; }
    juce::File getUserFolder() const { return userFolder; }
    juce::String getCurrentPresetArtist() const { return currentPresetArtist; }

    juce::File factoryFolder; // may not exist
    juce::File userFolder;
    juce::String extension; // without the dot
    juce::Array<PresetEntry> presets;
    juce::String currentPresetArtist; // of the last file read by loadPreset, cleaned for display

    GetPresetData getPresetData;
    OnPresetLoaded onPresetLoaded;
    GetCurrentPresetPath getCurrentPresetPath;
    SetCurrentPresetPath setCurrentPresetPath;

private:
    void appendPresetsBelow (const juce::File& folder, bool isFactory);
    void loadPresetAtOffset (int offset);

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace Service
