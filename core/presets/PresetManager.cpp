#include "core/presets/PresetManager.h"

#include "core/presets/ArtistSettings.h"
#include "core/presets/PresetCodec.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace Service
{
namespace
{
// Preset files come from anywhere: a FIFO or a device named like one would block or never end.
// Symbolic links to regular files are fine.
bool isRegularFile (const juce::File& file)
{
    const auto utf8 = file.getFullPathName().toStdString();
    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::path (std::u8string (utf8.begin(), utf8.end())), error);
}

// A stored path is only trusted as a file when it cannot be resolved against the working folder
// or the home folder.
bool isAbsolutePath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && !path.startsWithChar ('~');
}
} // namespace

PresetManager::PresetManager (GetPresetData getData, OnPresetLoaded onLoaded, GetCurrentPresetPath getPath,
                              SetCurrentPresetPath setPath, juce::String presetExtension, juce::File factory,
                              juce::File user)
    : factoryFolder (std::move (factory)), userFolder (std::move (user)), extension (std::move (presetExtension)),
      getPresetData (std::move (getData)), onPresetLoaded (std::move (onLoaded)),
      getCurrentPresetPath (std::move (getPath)), setCurrentPresetPath (std::move (setPath))
{
    // A folder that cannot be created simply contributes nothing to the list.
    if (userFolder.getFullPathName().isNotEmpty() && !userFolder.exists())
        userFolder.createDirectory();
}

PresetManager::~PresetManager() = default;

bool PresetManager::savePreset (const juce::File& target)
{
    if (!getPresetData)
        return false;

    juce::MemoryBlock data;
    getPresetData (data);

    // replaceWithData would delete the file for an empty block and still report success.
    if (data.isEmpty())
        return false;

    auto destination = target;
    if (factoryFolder.getFullPathName().isNotEmpty() && target.isAChildOf (factoryFolder))
    {
        // Factory presets are never overwritten: the save lands at the same place in the user folder.
        if (userFolder.getFullPathName().isEmpty())
            return false;
        destination = userFolder.getChildFile (target.getRelativePathFrom (factoryFolder));
        destination.getParentDirectory().createDirectory();
    }

    if (!destination.replaceWithData (data.getData(), data.getSize()))
        return false;

    if (setCurrentPresetPath)
        setCurrentPresetPath (destination.getFullPathName());
    rescanPresets();
    return true;
}

bool PresetManager::loadPreset (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || !file.exists() || file.isDirectory() || !isRegularFile (file))
        return false;

    const auto size = file.getSize();
    if (size > maxPresetFileBytes)
        return false;

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;

    // One byte more than expected, so that a file that grew since getSize counts as a short read.
    juce::MemoryBlock bytes;
    const auto numRead = in.readIntoMemoryBlock (bytes, (ssize_t)size + 1);
    if ((juce::int64)numRead != size)
        return false;

    const auto metadata = PresetCodec::readMetadata (bytes.getData(), (int)numRead);
    currentPresetArtist = ArtistSettings::sanitizeArtistName (metadata.artist);

    if (!onPresetLoaded)
        return false;

    onPresetLoaded (bytes.getData(), (int)numRead, file);
    return true;
}

void PresetManager::loadNextPreset()
{
    loadPresetAtOffset (1);
}

void PresetManager::loadPreviousPreset()
{
    loadPresetAtOffset (-1);
}

void PresetManager::loadPresetAtOffset (int offset)
{
    const auto list = getPresetList();
    if (list.isEmpty())
        return;

    const auto current = getCurrentPresetFile();
    int index = -1;
    if (current.getFullPathName().isNotEmpty())
    {
        for (int i = 0; i < list.size(); ++i)
        {
            if (list.getReference (i).file.getFullPathName().equalsIgnoreCase (current.getFullPathName()))
            {
                index = i;
                break;
            }
        }
    }

    auto next = index + offset;
    if (next >= list.size())
        next = 0;
    else if (next < 0)
        next = list.size() - 1;

    loadPreset (list.getReference (next).file);
}

void PresetManager::rescanPresets()
{
    presets.clear();
    appendPresetsBelow (factoryFolder, true);
    appendPresetsBelow (userFolder, false);

    // Ties (paths that differ only in case) fall back to an exact comparison so the order is stable.
    std::sort (presets.begin(), presets.end(),
               [] (const PresetEntry& a, const PresetEntry& b)
               {
                   const auto& pathA = a.file.getFullPathName();
                   const auto& pathB = b.file.getFullPathName();
                   const auto order = pathA.compareIgnoreCase (pathB);
                   return order != 0 ? order < 0 : pathA.compare (pathB) < 0;
               });
}

void PresetManager::appendPresetsBelow (const juce::File& folder, bool isFactory)
{
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return;

    // "*" followed by the extension, matched here because JUCE's wildcards are case-sensitive on Linux.
    for (const auto& file :
         folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles))
        if (file.getFileName().endsWithIgnoreCase (extension))
            presets.add ({file, isFactory});
}

juce::Array<PresetManager::PresetEntry> PresetManager::getPresetList()
{
    if (presets.isEmpty())
        rescanPresets();
    return presets;
}

juce::File PresetManager::getCurrentPresetFile() const
{
    if (!getCurrentPresetPath)
        return {};

    const auto path = getCurrentPresetPath();
    if (path.isEmpty() || !isAbsolutePath (path))
        return {};

    return juce::File (path);
}
} // namespace Service
