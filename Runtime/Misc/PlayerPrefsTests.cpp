/*
 * Checks PlayerPrefs against real user defaults kept under a temporary home folder, made anew for
 * each test so that no preference leaks into the next. Some tests write through UserDefaults
 * directly, to stand for values that PlayerPrefs did not store itself.
 */
#include "Runtime/Misc/PlayerPrefs.h"

#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Runtime/Utilities/EngineString.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
class PlayerPrefsTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char folder[] = "/tmp/cobble-prefs-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Home = folder;
        plat::SetHomeFolder(m_Home);
        // Drops the standard defaults in use before, so that the test starts from the new home.
        plat::UserDefaults::ResetStandard();
    }
    void TearDown() override
    {
        plat::UserDefaults::ResetStandard();
        plat::SetHomeFolder("");
        ASSERT_EQ("", plat::testing::RemoveFolder(m_Home));
    }

    std::string m_Home;
};

TEST_F(PlayerPrefsTests, AtSignsInKeysBecomeUnderscores)
{
    EXPECT_EQ("a_b_c", PlayerPrefsKey(std::string("a@b@c")));
    EXPECT_TRUE(PlayerPrefs::SetInt(std::string("level@best"), 42));
    EXPECT_EQ(42, PlayerPrefs::GetInt(std::string("level@best"), 0));
    // Both spellings reach the same entry.
    EXPECT_EQ(42, PlayerPrefs::GetInt(std::string("level_best"), 0));
}

TEST_F(PlayerPrefsTests, ReadsOfTheOtherKindOrOfMissingKeysGiveTheDefault)
{
    PlayerPrefs::SetInt(std::string("count"), 7);
    PlayerPrefs::SetString(std::string("name"), std::string("cart"));
    // An integer 7 is not turned into the text "7".
    EXPECT_EQ("fallback", std::string(PlayerPrefs::GetString(std::string("count"), std::string("fallback")).c_str()));
    EXPECT_EQ(-1, PlayerPrefs::GetInt(std::string("name"), -1));
    EXPECT_EQ("cart", std::string(PlayerPrefs::GetString(std::string("name"), std::string()).c_str()));
    EXPECT_EQ(3, PlayerPrefs::GetInt(std::string("missing"), 3));
    // A real number another writer stored is not truncated into an integer.
    plat::UserDefaults::Standard().Set("speed", plat::PropertyValue(2.75));
    EXPECT_EQ(9, PlayerPrefs::GetInt(std::string("speed"), 9));
    // A boolean is a number of the platform's integer kinds.
    for (const bool flag : {true, false})
    {
        plat::UserDefaults::Standard().Set("flag", plat::PropertyValue(flag));
        // The default 9 differs from both 1 and 0, so a read that fell back could not pass for
        // false.
        EXPECT_EQ(flag ? 1 : 0, PlayerPrefs::GetInt(std::string("flag"), 9)) << flag;
    }
}

TEST_F(PlayerPrefsTests, DeleteAllRemovesEveryKeyAndSyncKeepsTheRest)
{
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(std::string("a"), 1);
    PlayerPrefs::SetString(std::string("b"), std::string("two"));
    // Written past PlayerPrefs, yet DeleteAll has to remove it too.
    plat::UserDefaults::Standard().Set("other", plat::PropertyValue(true));
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(0, PlayerPrefs::GetInt(std::string("a"), 0));
    EXPECT_TRUE(plat::UserDefaults::Standard().Get("other").IsNull());

    PlayerPrefs::SetInt(std::string("kept"), 5);
    ASSERT_TRUE(PlayerPrefs::Sync());
    // Discards the state in memory, so the 5 read next must come from what Sync wrote.
    plat::UserDefaults::ResetStandard();
    EXPECT_EQ(5, PlayerPrefs::GetInt(std::string("kept"), 0));
}
}
