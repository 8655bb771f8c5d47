/*
 * Runs the keychain against a real file in a fresh temporary folder per test, and covers item
 * operations, access groups, file permissions, temporaries and malformed contents. The fixture
 * redirects the process-wide path in SetUp and restores the default in TearDown. Some tests also
 * edit the file directly, which works because each keychain call reads it anew. The write counter
 * runs on across tests, so it is compared with an earlier reading.
 */
#include "Platform/Keychain/Keychain.h"

#include "Platform/Core/storage/BundleInfo.h"
#include "Platform/Testing/StaleTemporaries.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct KeychainFileTests : ::testing::Test
{
    std::string folder;
    std::string path;
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/plat-keychain-XXXXXX";
        folder = mkdtemp(pattern);
        // The folder "sub" does not exist yet, so the first Add also shows that saving creates it.
        path = folder + "/sub/keychain.json";
        plat::keychain::SetFilePath(path);
    }
    void TearDown() override
    {
        plat::keychain::SetFilePath("");
        EXPECT_EQ("", plat::testing::RemoveFolder(folder));
    }
};

TEST_F(KeychainFileTests, AddFindUpdateDelete)
{
    using namespace plat::keychain;
    // The explicit length 3 keeps the zero byte, where a plain literal would end. The byte 0xff is
    // not valid UTF-8, so the value survives only through the hexadecimal form, "7600ff".
    Item item {"a.b.GenericKeychainSuite", "k", std::string("v\0\xff", 3), kAccessibleWhenUnlocked, ""};
    EXPECT_EQ(kItemNotFound, CopyMatching(item.service, "k", nullptr));
    EXPECT_EQ(kSuccess, Add(item));
    EXPECT_EQ(kDuplicateItem, Add(item));
    Item found;
    ASSERT_EQ(kSuccess, CopyMatching(item.service, "k", &found));
    EXPECT_EQ(item.data, found.data);
    EXPECT_EQ(kAccessibleWhenUnlocked, found.accessible);
    EXPECT_EQ(kItemNotFound, CopyMatching("other", "k", nullptr));
    EXPECT_EQ(kSuccess, Update(item.service, "k", "w", kAccessibleWhenUnlocked));
    ASSERT_EQ(kSuccess, CopyMatching(item.service, "k", &found));
    EXPECT_EQ("w", found.data);
    EXPECT_EQ(kSuccess, Delete(item.service, "k"));
    EXPECT_EQ(kItemNotFound, Delete(item.service, "k"));
    EXPECT_EQ(kItemNotFound, Update(item.service, "k", "x", kAccessibleWhenUnlocked));
}

TEST_F(KeychainFileTests, ItemsWithoutAGroupGoIntoTheAppsDefaultGroup)
{
    using namespace plat::keychain;
    plat::SetBundleInfoString("CFBundleIdentifier", "com.example.game");
    // No prefix is set at this point, so the identifier stands alone, without a leading dot.
    EXPECT_EQ("com.example.game", DefaultAccessGroup()) << "an unsigned build";
    plat::SetBundleInfoString("AppIdentifierPrefix", "AB12CD34EF.");
    EXPECT_EQ("AB12CD34EF.com.example.game", DefaultAccessGroup());
    Item stored;
    ASSERT_EQ(kSuccess, Add({"s", "a", "v", kAccessibleWhenUnlocked, ""}, &stored));
    EXPECT_EQ("AB12CD34EF.com.example.game", stored.accessGroup);
    ASSERT_EQ(kSuccess, Add({"s", "b", "v", kAccessibleWhenUnlocked, "other.group"}, &stored));
    Item found;
    ASSERT_EQ(kSuccess, CopyMatching("s", "b", &found));
    EXPECT_EQ("other.group", found.accessGroup);

    // An item of a file written before groups were kept reads as one of the default group.
    {
        // Truncating keeps the permissions of the file Add created, so the load still accepts it.
        // The new text replaces items "a" and "b"; its data "76" is the letter v in hexadecimal.
        std::ofstream file(path, std::ios::trunc);
        file << R"([{"service":"s","account":"old","data":"76","accessible":"ak"}])";
    }
    ASSERT_EQ(kSuccess, CopyMatching("s", "old", &found));
    EXPECT_EQ("AB12CD34EF.com.example.game", found.accessGroup);
    // Bundle strings are shared by the process and TearDown does not clear them, so they are
    // removed here.
    plat::RemoveBundleInfoString("AppIdentifierPrefix");
    plat::RemoveBundleInfoString("CFBundleIdentifier");
}

TEST_F(KeychainFileTests, CreatedOwnerOnlyAndRefusedWhenWider)
{
    using namespace plat::keychain;
    ::umask(0);
    // With a umask of 0 nothing is masked off at creation, so the 0600 expected below has to come
    // from the writer itself.
    EXPECT_EQ(kSuccess, Add({"s", "a", "secret", kAccessibleWhenUnlocked, ""}));
    ::umask(022);
    struct stat info;
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    // Each mode sets at least one bit of 077: 0640 adds reading for the group, 0604 reading for
    // others.
    for (mode_t wider : {0640, 0604, 0660, 0644})
    {
        ASSERT_EQ(0, ::chmod(path.c_str(), wider));
        const int writes = WriteCount();
        EXPECT_EQ(kInteractionNotAllowed, CopyMatching("s", "a", nullptr)) << std::oct << wider;
        EXPECT_EQ(kInteractionNotAllowed, Add({"s", "b", "x", kAccessibleWhenUnlocked, ""}));
        // An unchanged count shows that the refused Add stopped at the load, before any attempt to
        // write.
        EXPECT_EQ(writes, WriteCount());
    }
    ASSERT_EQ(0, ::chmod(path.c_str(), 0600));
    EXPECT_EQ(kSuccess, CopyMatching("s", "a", nullptr));
}

// Another writer's temporary is never this writer's to replace or remove; one an interrupted save
// left long ago is removed.
TEST_F(KeychainFileTests, ASaveLeavesOtherWritersTemporariesAndRemovesStaleOnes)
{
    using namespace plat::keychain;
    ASSERT_EQ(kSuccess, Add({"s", "a", "v", kAccessibleWhenUnlocked, ""}));
    EXPECT_EQ(std::vector<std::string> {}, plat::testing::WronglyKeptOrRemoved(folder + "/sub", "keychain.json", [] {
        // The save being observed; it has to happen inside the callback, between the helper's
        // preparation and its checks.
        EXPECT_EQ(kSuccess, Add({"s", "b", "w", kAccessibleWhenUnlocked, ""}));
    }));
    Item found;
    ASSERT_EQ(kSuccess, CopyMatching("s", "b", &found));
    EXPECT_EQ("w", found.data);
    // The save left no temporary of its own.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder + "/sub"), std::filesystem::directory_iterator()));
}

TEST_F(KeychainFileTests, MalformedFileIsADecodeError)
{
    using namespace plat::keychain;
    EXPECT_EQ(kSuccess, Add({"s", "a", "v", kAccessibleWhenUnlocked, ""}));
    // Each text fails at another check: not an array, an element that is no object, a service that
    // is no string, and text that does not parse.
    for (const char* text : {"{}", "[1]", "[{\"service\":1}]", "not json"})
    {
        // The unnamed stream closes at the end of the statement, so the text is in the file before
        // the next call reads it.
        std::ofstream(path) << text;
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(kDecode, CopyMatching("s", "a", nullptr)) << text;
    }
}
}
