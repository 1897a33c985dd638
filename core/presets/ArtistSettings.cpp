#include "core/presets/ArtistSettings.h"

namespace Service::ArtistSettings
{
namespace
{
const char* const applicationName = "artist-settings";
const char* const fileSuffix = ".xml";
const char* const companyFolder = "Quillon Instruments";
const char* const artistNameKey = "artistName";

// Unicode general category Cc: C0 controls, DEL and C1 controls.
bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
} // namespace

std::unique_ptr<juce::PropertiesFile> openPropertiesFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = fileSuffix;
    options.folderName = companyFolder;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    // The options alone would put the file in ~/Quillon Instruments on Linux; the user's
    // application-data folder (~/.config) is where settings belong, as on the other platforms.
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile (companyFolder)
                          .getChildFile (juce::String (applicationName) + fileSuffix);
    return std::make_unique<juce::PropertiesFile> (file, options);
}

juce::String getArtistName()
{
    return openPropertiesFile()->getValue (artistNameKey);
}

void setArtistName (const juce::String& name)
{
    auto settings = openPropertiesFile();
    settings->setValue (artistNameKey, sanitizeArtistName (name));
    settings->saveIfNeeded();
}

juce::String sanitizeArtistName (const juce::String& name)
{
    juce::String printable;
    printable.preallocateBytes (name.getNumBytesAsUTF8());
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (!isControlCharacter (c))
            printable += juce::String::charToString (c);
    }
    return printable.trim().substring (0, maxArtistNameLength).trimEnd();
}
} // namespace Service::ArtistSettings
