#include "Tessel/pf/KeychainAccessController.h"

#include "Platform/Core/storage/BundleInfo.h"
#include "Platform/Keychain/Keychain.h"
#include "Tessel/lang/Throwable.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct PfKeychainTests : ::testing::Test
{
    std::string folder;
    void SetUp() override
    {
        char pattern[] = "/tmp/pf-keychain-XXXXXX";
        folder = mkdtemp(pattern);
        plat::keychain::SetFilePath(folder + "/keychain.json");
        plat::SetBundleInfoString("CFBundleIdentifier", "a.b.c");
    }
    void TearDown() override
    {
        plat::keychain::SetFilePath("");
        plat::RemoveBundleInfoString("CFBundleIdentifier");
        EXPECT_EQ("", plat::testing::RemoveFolder(folder));
    }
};

TEST_F(PfKeychainTests, ServiceName)
{
    EXPECT_EQ("a.b.GenericKeychainSuite", pf::KeychainAccessController::serviceName());
}

TEST_F(PfKeychainTests, TheBundleSeedComesFromTheAccessGroupOfItsItem)
{
    plat::SetBundleInfoString("AppIdentifierPrefix", "TEAM42.");
    const int writes = plat::keychain::WriteCount();
    EXPECT_EQ(std::optional<std::string>("TEAM42"), pf::KeychainAccessController::bundleSeedID());
    plat::keychain::Item item;
    ASSERT_EQ(plat::keychain::kSuccess, plat::keychain::CopyMatching("", "bundleSeedID", &item));
    EXPECT_EQ("TEAM42.a.b.c", item.accessGroup);
    EXPECT_EQ(plat::keychain::kAccessibleWhenUnlocked, item.accessible);
    EXPECT_EQ(writes + 1, plat::keychain::WriteCount()) << "added once";
    EXPECT_EQ("TEAM42.a.b.GenericKeychainSuite", pf::KeychainAccessController::getAccessGroupName());
    EXPECT_EQ(writes + 1, plat::keychain::WriteCount()) << "found the second time";

    // A stored value gets no group of its own: it is in the app's default group.
    pf::Keychain::set("k", "v");
    ASSERT_EQ(plat::keychain::kSuccess, plat::keychain::CopyMatching("a.b.GenericKeychainSuite", "k", &item));
    EXPECT_EQ("TEAM42.a.b.c", item.accessGroup);
    plat::RemoveBundleInfoString("AppIdentifierPrefix");

    // A keychain that answers with an error gives no seed and no group name.
    chmod((folder + "/keychain.json").c_str(), 0644);
    EXPECT_FALSE(pf::KeychainAccessController::bundleSeedID());
    EXPECT_EQ("", pf::KeychainAccessController::getAccessGroupName());
}

TEST_F(PfKeychainTests, SetGetAndItemAttributes)
{
    EXPECT_FALSE(pf::Keychain::hasKey("never"));
    EXPECT_EQ("", pf::Keychain::get("never"));
    pf::Keychain::set("k", "v");
    EXPECT_TRUE(pf::Keychain::hasKey("k"));
    EXPECT_EQ("v", pf::Keychain::get("k"));
    plat::keychain::Item item;
    ASSERT_EQ(plat::keychain::kSuccess, plat::keychain::CopyMatching("a.b.GenericKeychainSuite", "k", &item));
    EXPECT_EQ("v", item.data);
    EXPECT_EQ(plat::keychain::kAccessibleWhenUnlocked, item.accessible);
}

TEST_F(PfKeychainTests, SameValueWritesNothingAndChangesUpdateInPlace)
{
    pf::Keychain::set("k", "v");
    const int writes = plat::keychain::WriteCount();
    pf::Keychain::set("k", "v");
    EXPECT_EQ(writes, plat::keychain::WriteCount());
    pf::Keychain::set("k", "w");
    EXPECT_EQ(writes + 1, plat::keychain::WriteCount());
    EXPECT_EQ("w", pf::Keychain::get("k"));
    EXPECT_EQ(plat::keychain::kDuplicateItem, plat::keychain::Add({"a.b.GenericKeychainSuite", "k", "x", "", ""}));
}

TEST_F(PfKeychainTests, OtherPathsNeverReachTheKeychainAndErrorsThrow)
{
    auto& controller = pf::KeychainAccessController::sharedKeychainController();
    const int writes = plat::keychain::WriteCount();
    controller.setValue(std::string("x"), "other.k");
    EXPECT_EQ(writes, plat::keychain::WriteCount());
    EXPECT_FALSE(controller.valueForKeyPath("other.k"));

    try
    {
        pf::ValKeychain::removeStringForKey("absent");
        ADD_FAILURE();
    }
    catch (const lang::Exception& e)
    {
        EXPECT_STREQ("Keychain could not delete item. Error code:-25300", e.what());
    }
    pf::Keychain::set("k", "v");
    ::chmod((folder + "/keychain.json").c_str(), 0644);
    EXPECT_FALSE(pf::Keychain::hasKey("zz"));
    try
    {
        pf::Keychain::set("zz", "v");
        ADD_FAILURE();
    }
    catch (const lang::Exception& e)
    {
        EXPECT_STREQ("Keychain could not add a string. Error code:-25308", e.what());
    }
}

} // namespace
