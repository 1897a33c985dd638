#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The per-user settings file "artist-settings.xml" in the user's application-data folder, under
    "Quillon Instruments": the artist name embedded in saved presets ("artistName") and the preset
    bar's "doNotAskAgain" choice. No state: every call opens the file anew and closes it before
    returning. Message thread.
*/
namespace Service::ArtistSettings
{
/** Longest artist name kept, in characters. */
constexpr int maxArtistNameLength = 128;

/** The settings file, owned by the caller; pending changes are written when it is deleted. */
std::unique_ptr<juce::PropertiesFile> openPropertiesFile();

/** The stored artist name, empty when none is stored or the file cannot be read. */
juce::String getArtistName();

/** Stores the name (cleaned by sanitizeArtistName) and writes the file at once. */
void setArtistName (const juce::String& name);

/** An artist name fit for storing and showing: control characters removed, surrounding white space
    trimmed, cut to maxArtistNameLength characters. */
juce::String sanitizeArtistName (const juce::String& name);
} // namespace Service::ArtistSettings
