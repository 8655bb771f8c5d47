/*
 * Tests the static settings store against a real file in a temporary folder. The fixture opens the
 * store on a new path for each test, which also replaces the store left by the test before, as it
 * lives in static data. A second KeyValueStore on the same path plays another reader or writer,
 * which separates what is on disk from what is only in memory.
 */
#include "Scripts/Game/progress/SaveSettings.h"

#include "Scripts/Game/progress/KeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
using Cobblecart::SaveSettings;

class SaveSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's unique name over the X characters, so this must be a
        // writable array and not a pointer to a literal.
        char folder[] = "/tmp/cobble-settings-XXXXXX";
        m_Folder = mkdtemp(folder);
        m_Path = (m_Folder / "settings.xml").string();
        SaveSettings::Open(m_Path);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::filesystem::path m_Folder;
    std::string m_Path;
};

TEST_F(SaveSettingsTest, EveryWriteIsOnDiskWhenItReturns)
{
    // The odd default shows that the answer comes from the caller and not from a stored value.
    EXPECT_EQ(-4, SaveSettings::GetInt("volume", -4));
    EXPECT_FALSE(SaveSettings::HasKey("volume"));
    SaveSettings::SetIntAndSave("volume", 7);
    SaveSettings::SetFloatAndSave("speed", 1.25f);
    SaveSettings::SetStringAndSave("name", "Ada");
    SaveSettings::SetBoolAndSave("sound", true);
    // Another reader of the file sees each value without a save of its own.
    Cobblecart::KeyValueStore file(m_Path, false, "");
    ASSERT_EQ(Cobblecart::KeyValueStore::Source::kMain, file.Load());
    EXPECT_EQ(7, file.GetInt("volume", 0));
    // 1.25 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(1.25f, file.GetFloat("speed", 0.0f));
    EXPECT_EQ("Ada", file.GetString("name", ""));
    EXPECT_TRUE(file.GetBool("sound", false));
    SaveSettings::Reload();
    EXPECT_EQ(7, SaveSettings::GetInt("volume", 0));
    EXPECT_EQ(1.25f, SaveSettings::GetFloat("speed", 0.0f));
    EXPECT_EQ("Ada", SaveSettings::GetString("name", ""));
    EXPECT_TRUE(SaveSettings::GetBool("sound", false));
    EXPECT_TRUE(SaveSettings::HasKey("volume"));
}

TEST_F(SaveSettingsTest, DeletionsReachTheFileOnlyWithTheNextSave)
{
    SaveSettings::SetIntAndSave("volume", 3);
    SaveSettings::SetIntAndSave("music", 1);
    SaveSettings::DeleteKey("volume");
    EXPECT_FALSE(SaveSettings::HasKey("volume"));
    // The deletion was never saved, so the file still holds 3 and reading it again brings the key
    // back.
    SaveSettings::Reload();
    EXPECT_EQ(3, SaveSettings::GetInt("volume", 0));
    SaveSettings::DeleteAll();
    EXPECT_FALSE(SaveSettings::HasKey("music"));
    ASSERT_TRUE(SaveSettings::Save());
    SaveSettings::Reload();
    EXPECT_FALSE(SaveSettings::HasKey("volume"));
    EXPECT_FALSE(SaveSettings::HasKey("music"));
}

TEST_F(SaveSettingsTest, ASecondOpenerReadsTheFileAfresh)
{
    SaveSettings::SetIntAndSave("volume", 9);
    Cobblecart::KeyValueStore other(m_Path, false, "");
    other.Load();
    other.SetInt("volume", 2);
    ASSERT_TRUE(other.Save());
    // The open store answers from memory: it keeps 9 although the file now says 2, until it is
    // opened again.
    EXPECT_EQ(9, SaveSettings::GetInt("volume", 0));
    SaveSettings::Open(m_Path);
    EXPECT_EQ(2, SaveSettings::GetInt("volume", 0));
}
}
