#include "Runtime/Misc/PlayerPrefs.h"

#include "Platform/Core/UserDefaults.h"
#include "Platform/Core/UserFolders.h"
#include "Runtime/Utilities/EngineString.h"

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
        char folder[] = "/tmp/cobble-prefs-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Home = folder;
        plat::SetHomeFolder(m_Home);
        plat::UserDefaults::ResetStandard();
    }
    void TearDown() override
    {
        plat::UserDefaults::ResetStandard();
        plat::SetHomeFolder("");
        const std::string command = "rm -rf '" + m_Home + "'";
        ASSERT_EQ(0, system(command.c_str()));
    }

    std::string m_Home;
};

TEST_F(PlayerPrefsTests, AtSignsInKeysBecomeUnderscores)
{
    EXPECT_EQ("a_b_c", PlayerPrefsKey(EngineString("a@b@c")));
    EXPECT_TRUE(PlayerPrefs::SetInt(EngineString("level@best"), 42));
    EXPECT_EQ(42, PlayerPrefs::GetInt(EngineString("level@best"), 0));
    EXPECT_EQ(42, PlayerPrefs::GetInt(EngineString("level_best"), 0));
}

TEST_F(PlayerPrefsTests, ReadsOfTheOtherKindOrOfMissingKeysGiveTheDefault)
{
    PlayerPrefs::SetInt(EngineString("count"), 7);
    PlayerPrefs::SetString(EngineString("name"), EngineString("cart"));
    EXPECT_EQ("fallback", std::string(PlayerPrefs::GetString(EngineString("count"), EngineString("fallback")).c_str()));
    EXPECT_EQ(-1, PlayerPrefs::GetInt(EngineString("name"), -1));
    EXPECT_EQ("cart", std::string(PlayerPrefs::GetString(EngineString("name"), EngineString()).c_str()));
    EXPECT_EQ(3, PlayerPrefs::GetInt(EngineString("missing"), 3));
    // A real number another writer stored is not truncated into an integer.
    plat::UserDefaults::Standard().Set("speed", plat::PropertyValue(2.75));
    EXPECT_EQ(9, PlayerPrefs::GetInt(EngineString("speed"), 9));
}

TEST_F(PlayerPrefsTests, DeleteAllRemovesEveryKeyAndSyncKeepsTheRest)
{
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(EngineString("a"), 1);
    PlayerPrefs::SetString(EngineString("b"), EngineString("two"));
    plat::UserDefaults::Standard().Set("other", plat::PropertyValue(true));
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(0, PlayerPrefs::GetInt(EngineString("a"), 0));
    EXPECT_TRUE(plat::UserDefaults::Standard().Get("other").IsNull());

    PlayerPrefs::SetInt(EngineString("kept"), 5);
    ASSERT_TRUE(PlayerPrefs::Sync());
    plat::UserDefaults::ResetStandard();
    EXPECT_EQ(5, PlayerPrefs::GetInt(EngineString("kept"), 0));
}
}
