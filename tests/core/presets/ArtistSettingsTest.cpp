/*
 * Tests the artist settings store: a JUCE properties file in the config folder of a per-test
 * temporary home, holding the artist name and a "doNotAskAgain" flag. The fixture's storedValue
 * parses the written XML itself, so tests check what reached the disk and not only what the module
 * reads back. A parameterised suite then checks sanitizeArtistName case by case: trimming,
 * dropping control characters and capping the length at 128 characters.
 */
#include "core/presets/ArtistSettings.h"
#include "tests/core/presets/TemporaryHome.h"

#include <gtest/gtest.h>

namespace settings = Service::ArtistSettings;

namespace
{
class ArtistSettingsTest : public ::testing::Test
{
protected:
    // Where the settings file must end up. It is built from the fixture's home, so each test sees
    // only its own file.
    juce::File settingsFile() const
    {
        return home.folder().getChildFile (".config/Quillon Instruments/artist-settings.xml");
    }

    // The stored value of a key, read from the XML as another program would.
    juce::String storedValue (const juce::String& key) const
    {
        const auto xml = juce::parseXML (settingsFile());
        // A missing or unparseable file and an absent key get distinct markers, so a test
        // expecting an empty stored value cannot pass by accident.
        if (xml == nullptr)
            return "<no file>";
        // A JUCE properties file keeps each entry as a VALUE element with "name" and "val"
        // attributes.
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");
        return "<no key>";
    }

    preset_test_support::TemporaryHome home;
};
} // namespace

TEST_F (ArtistSettingsTest, FileIsAnXmlPropertiesFileInTheUsersConfigFolder)
{
    EXPECT_EQ (settings::openPropertiesFile()->getFile(), settingsFile());

    settings::setArtistName ("Nova");
    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    // A same-named folder directly in the home would mean the file was written outside ".config".
    EXPECT_FALSE (home.folder().getChildFile ("Quillon Instruments").exists());
}

TEST_F (ArtistSettingsTest, MissingFileReadsAsDefaultsAndIsNotCreatedByReading)
{
    EXPECT_EQ (settings::getArtistName(), "");
    EXPECT_FALSE (settings::openPropertiesFile()->getBoolValue ("doNotAskAgain", false));
    // Reading with no file returns defaults and leaves the disk untouched.
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (ArtistSettingsTest, SetArtistNameWritesTheKeyAtOnce)
{
    settings::setArtistName ("Nova");
    EXPECT_EQ (storedValue ("artistName"), "Nova");
    EXPECT_EQ (settings::getArtistName(), "Nova");

    // An empty name is still written as a key with an empty value, not removed: storedValue gives
    // "" rather than "<no key>".
    settings::setArtistName ({});
    EXPECT_EQ (storedValue ("artistName"), "");
    EXPECT_EQ (settings::getArtistName(), "");
}

TEST_F (ArtistSettingsTest, DoNotAskAgainIsStoredUnderItsKey)
{
    {
        auto file = settings::openPropertiesFile();
        file->setValue ("doNotAskAgain", true);
    } // closing writes pending changes
    // JUCE stores a true bool as the text "1".
    EXPECT_EQ (storedValue ("doNotAskAgain"), "1");
    EXPECT_TRUE (settings::openPropertiesFile()->getBoolValue ("doNotAskAgain", false));
    EXPECT_EQ (settings::getArtistName(), "");
}

TEST_F (ArtistSettingsTest, UnreadableFileReadsAsDefaults)
{
    settingsFile().getParentDirectory().createDirectory();
    settingsFile().replaceWithText ("<not really xml");
    EXPECT_EQ (settings::getArtistName(), "");
    EXPECT_FALSE (settings::openPropertiesFile()->getBoolValue ("doNotAskAgain", false));
}

TEST_F (ArtistSettingsTest, TypedNameIsStoredCleaned)
{
    // The string is trimmed at both ends and the \x01 is dropped. The space after it stays, so
    // spaces are not collapsed.
    settings::setArtistName ("\t  DJ\x01 Echo \r\n");
    EXPECT_EQ (settings::getArtistName(), "DJ Echo");
}

struct SanitizeCase
{
    juce::String input;
    juce::String expected;
};

class ArtistNameSanitizing : public ::testing::TestWithParam<SanitizeCase>
{
};

TEST_P (ArtistNameSanitizing, TrimsStripsControlsAndCutsTo128)
{
    EXPECT_EQ (settings::sanitizeArtistName (GetParam().input), GetParam().expected);
}

// Worked cases: 0x7f and the range 0x80 to 0x9f are stripped, but a no-break space (0xa0) is kept.
// 130 é become 128, so the cap counts characters, not UTF-8 bytes. 127 "a" plus " b" is cut to 128
// characters ending in a space that does not survive, so a trim follows the cut. Surrounding
// spaces go before the cut, so 128 "y" survive whole.
INSTANTIATE_TEST_SUITE_P (
    Cases, ArtistNameSanitizing,
    ::testing::Values (
        SanitizeCase{"Nova", "Nova"}, SanitizeCase{"", ""}, SanitizeCase{"   ", ""}, SanitizeCase{"  Nova  ", "Nova"},
        SanitizeCase{"\tNova\r\n", "Nova"}, SanitizeCase{"No\x01va\x1f", "Nova"}, SanitizeCase{"\x01  Nova", "Nova"},
        SanitizeCase{juce::String ("A") + juce::String::charToString (0x7f) + "B", "AB"},
        SanitizeCase{juce::String ("A") + juce::String::charToString (0x85) + juce::String::charToString (0x9f) + "B",
                     "AB"},
        SanitizeCase{juce::String ("Ann") + juce::String::charToString (0xa0) + "Bo", // no-break space stays
                     juce::String ("Ann") + juce::String::charToString (0xa0) + "Bo"},
        SanitizeCase{juce::String::repeatedString ("x", 200), juce::String::repeatedString ("x", 128)},
        SanitizeCase{juce::String::repeatedString (juce::String::charToString (0xe9), 130),
                     juce::String::repeatedString (juce::String::charToString (0xe9), 128)},
        SanitizeCase{juce::String::repeatedString ("a", 127) + " b", juce::String::repeatedString ("a", 127)},
        SanitizeCase{"  " + juce::String::repeatedString ("y", 128) + "  ", juce::String::repeatedString ("y", 128)}));
