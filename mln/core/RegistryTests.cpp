/*
 * Runs the encrypted registry and the secure storage on real files in a temporary folder that
 * serves as the app data root. Registry objects sit in inner blocks because the file is read just
 * by the outermost one: a second object made while the first lives would show memory, not the
 * disk. The recorded log separates a quiet load from a failed one.
 */
#include "mln/core/Registry.h"
#include "mln/core/SecureStorage.h"

#include "Platform/Testing/StaleTemporaries.h"
#include "Platform/Testing/Permissions.h"

#include "Tessel/io/PathName.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/util/RegistryAccessor.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct SdkRegistryFolderTests : ::testing::Test
{
    std::string root;
    void SetUp() override
    {
        char pattern[] = "/tmp/mln-registry-XXXXXX";
        root = mkdtemp(pattern);
        io::detail::setAppdataPath(root);
    }
    void TearDown() override
    {
        io::detail::setAppdataPath(".");
        EXPECT_EQ("", plat::testing::RemoveFolder(root));
    }
    bool fileExists(const char* name) const
    {
        struct stat info;
        return ::stat((root + "/" + name).c_str(), &info) == 0;
    }
};

TEST_F(SdkRegistryFolderTests, MissingFileIsQuietAndCommitSurvivesReload)
{
    lang::testing::RecordingLogListener log;
    {
        mln::Registry registry;
        EXPECT_EQ(util::JSON::TYPE_OBJECT, registry.registry().getType());
        registry.registry()["refresh"] = "token";
        registry.registry()["lost"] = 1;
        registry.commit();
        // Set after the commit, so it exists in memory until the next outermost object loads the
        // file again.
        registry.registry()["uncommitted"] = 2;
    }
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(fileExists("signet.registry"));
    // The framework's own registry file must not appear as a side effect of using this one.
    EXPECT_FALSE(fileExists("tessel.registry"));
    mln::Registry again;
    EXPECT_EQ("token", again.registry().getString("refresh"));
    EXPECT_FALSE(again.registry().has("uncommitted"));
}

TEST_F(SdkRegistryFolderTests, AFileThatCouldNotBeReadIsKeptRatherThanReplaced)
{
    {
        mln::Registry registry;
        registry.registry()["refresh"] = "token";
        registry.commit();
    }
    lang::testing::RecordingLogListener log;
    {
        std::unique_ptr<mln::Registry> registry;
        // The file is unreadable just while the object is constructed. Its permissions are back
        // before commit(), so the write itself could succeed and it is the remembered read failure
        // that must prevent it. The pointer lets the object outlive the callback.
        plat::testing::WithPermissions(root + "/signet.registry", 0, [&] { registry = std::make_unique<mln::Registry>(); });
        EXPECT_FALSE(registry->registry().has("refresh"));
        registry->registry()["other"] = 1;
        registry->commit();
    }
    const std::vector<std::string> messages = log.messages();
    // One message from the failed load and one from the refused commit.
    ASSERT_EQ(2u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("Permission denied")) << messages[0];
    EXPECT_NE(std::string::npos, messages[1].find("Failed to flush to file system: the file could not be read, so it is kept"))
        << messages[1];
    mln::Registry later;
    EXPECT_EQ("token", later.registry().getString("refresh"));
}

TEST_F(SdkRegistryFolderTests, CorruptFileIsLoggedWithoutItsContent)
{
    // 17 bytes are no multiple of the 16-byte AES block, so decryption fails whatever the key is.
    std::ofstream(root + "/signet.registry") << std::string(17, 's');
    lang::testing::RecordingLogListener log;
    mln::Registry registry;
    // A file that cannot be decrypted gives a null document, whereas a missing one gives an empty
    // object.
    EXPECT_EQ(util::JSON::TYPE_NULL, registry.registry().getType());
    ASSERT_EQ(1u, log.events().size());
    EXPECT_EQ("Decryption error (file or data corrupted?)", log.events()[0].message);
    EXPECT_EQ("Registry", log.events()[0].tag);
}

TEST_F(SdkRegistryFolderTests, SignetKeyDiffersFromTheFrameworkKey)
{
    EXPECT_EQ(32u, mln::Registry::defaultKey().size());
    EXPECT_NE(util::RegistryAccessor::defaultKey(), mln::Registry::defaultKey());
}

// The child commits without pause until it is killed, possibly in the middle of a write. The file
// must then hold one complete document, either the last finished one or the one before it was
// replaced.
TEST_F(SdkRegistryFolderTests, KilledCommitLeavesOldOrNewDocument)
{
    {
        mln::Registry registry;
        registry.registry()["n"] = 0;
        registry.commit();
    }
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(ready[0]);
        mln::Registry registry;
        for (int n = 1;; ++n)
        {
            registry.registry()["n"] = n;
            // Length and letter both follow from n, so a mix of two versions would be noticed: n =
            // 4 gives 30000 + 4 * 777 = 33108 times "e".
            registry.registry()["pad"] = std::string(30000 + size_t(n % 5) * 777, char('a' + n % 26));
            registry.commit();
            // Reported after the fourth commit returns, which is why the parent may expect n to be
            // at least 4.
            if (n == 4)
                (void)!::write(ready[1], "r", 1);
        }
    }
    ::close(ready[1]);
    char byte;
    // Blocks until the child reports. As the parent has closed its own write end, a child that
    // died early makes this return 0 instead of hanging.
    ASSERT_EQ(1, ::read(ready[0], &byte, 1));
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    lang::testing::RecordingLogListener log;
    mln::Registry registry;
    // An empty log shows that the file was read and decrypted without a failure.
    EXPECT_TRUE(log.messages().empty());
    const long long n = registry.registry().getInteger("n");
    EXPECT_GE(n, 4);
    EXPECT_EQ(std::string(30000 + size_t(n % 5) * 777, char('a' + n % 26)), registry.registry().getString("pad"));
}

TEST_F(SdkRegistryFolderTests, SecureStorage)
{
    mln::core::SecureStorage storage;
    EXPECT_EQ("", storage.get("never"));
    storage.set("k", "v");
    EXPECT_EQ("v", storage.get("k"));
    {
        util::RegistryAccessor accessor(true);
        EXPECT_EQ(util::JSON::TYPE_OBJECT, accessor.registry()["cloud"].getType());
        accessor.registry()["cloud"]["number"] = 5;
    }
    // Values that are not strings are invisible to get(), and remove() leaves them in place, as
    // the next block checks.
    EXPECT_EQ("", storage.get("number"));
    storage.remove("number");
    {
        util::RegistryAccessor accessor(false);
        EXPECT_TRUE(accessor.registry()["cloud"].has("number"));
    }
    storage.remove("k");
    EXPECT_EQ("", storage.get("k"));
    ::unlink((root + "/tessel.registry").c_str());
    // Removing a key that is not there still writes the registry, so the file just deleted exists
    // again.
    storage.remove("absent");
    EXPECT_TRUE(fileExists("tessel.registry"));
    {
        util::RegistryAccessor accessor(true);
        accessor.registry()["cloud"] = "not an object";
    }
    // When "cloud" is not an object, set() throws rather than replacing what is stored there.
    EXPECT_THROW(storage.set("k", "v"), util::JSON::BadType);
}

// A write cut short by a killed process leaves its temporary; opening removes one that no live
// write could still own, and nothing else.
TEST_F(SdkRegistryFolderTests, OpeningRemovesTheTemporariesOfInterruptedWrites)
{
    // The helper returns the names that were wrongly kept or removed, so an empty list is the
    // pass.
    EXPECT_EQ(std::vector<std::string> {}, plat::testing::WronglyKeptOrRemoved(root, "signet.registry", [] { mln::Registry registry; }));
}
} // namespace
