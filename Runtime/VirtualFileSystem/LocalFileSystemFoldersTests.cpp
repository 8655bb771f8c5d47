/*
 * Checks which folders the local handler reports, first for the plain Posix class and then for the
 * handler the global file system uses on the device. Both depend on process-wide state, namely
 * HOME, the application path and the contents path, so the fixture saves or resets these around
 * each test and works in a temporary folder.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystemiPhone.h"

#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// A temporary HOME, put back afterwards.
class LocalFileSystemFoldersTests : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        // Remembers whether HOME was set at all, since an empty value and a missing one are
        // restored differently.
        hadHome = home != nullptr;
        savedHome = hadHome ? home : "";
        savedContents = GetApplicationContentsPath().c_str();
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/local-folders-tests-XXXXXX";
        folder = mkdtemp(pattern);
        setenv("HOME", folder.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadHome)
            setenv("HOME", savedHome.c_str(), 1);
        else
            unsetenv("HOME");
        // The application path is static and would otherwise carry over into later tests.
        LocalFileSystemPosix::SetApplicationPath(EngineString());
        SetApplicationContentsPath(EngineString(savedContents.c_str()));
        std::filesystem::remove_all(folder);
    }

    bool hadHome = false;
    std::string savedHome;
    std::string savedContents;
    std::string folder;
};
}

TEST_F(LocalFileSystemFoldersTests, ThePosixFoldersFollowTheApplicationPathAndHome)
{
    LocalFileSystemPosix posix;
    LocalFileSystemPosix::SetApplicationPath(EngineString("/opt/cobble/player"));
    EXPECT_STREQ("/opt/cobble/player", posix.GetApplicationPath().c_str());
    // The contents folder is the parent of the application path, and the data folders hang below
    // it: "/opt/cobble/player" gives "/opt/cobble", then "/opt/cobble/Data".
    EXPECT_STREQ("/opt/cobble", posix.GetApplicationContentsPath().c_str());
    EXPECT_STREQ("/opt/cobble/Data", posix.GetDataPath().c_str());
    EXPECT_STREQ("/opt/cobble/Data/Managed", posix.GetManagedPath().c_str());
    EXPECT_STREQ("/opt/cobble/player", posix.GetApplicationPathAlias().c_str());
    EXPECT_STREQ("", posix.GetLastErrorMessage().c_str());
    EXPECT_EQ(0, posix.QueryZero());

    const std::string config = folder + "/.config/zizav3d";
    EXPECT_EQ(config, posix.GetUserConfigFolder().c_str());
    EXPECT_EQ(config, posix.GetUserDataPath().c_str());
    // The folder did not exist in the fresh HOME, so asking for its path has created it.
    EXPECT_TRUE(std::filesystem::is_directory(config));
    // Access is for the owner alone, mode 0700; the mask removes everything but the permission
    // bits.
    EXPECT_EQ(std::filesystem::perms::owner_all, std::filesystem::status(config).permissions() & std::filesystem::perms::all);
    EXPECT_EQ(config + "/Caches", posix.GetCachesPath().c_str());
    EXPECT_TRUE(std::filesystem::is_directory(config + "/Caches"));

    // Without HOME the result is empty, not a path built on an empty prefix.
    unsetenv("HOME");
    EXPECT_STREQ("", posix.GetUserConfigFolder().c_str());
    EXPECT_STREQ("", posix.GetCachesPath().c_str());
}

TEST_F(LocalFileSystemFoldersTests, TheDeviceFoldersAreTheBundleAndTheUserDomain)
{
    SetApplicationContentsPath(EngineString("/bundle/Cobblecart.app"));
    LocalFileSystemPosix& local = GetFileSystem().GetLocalHandler();
    // Here the application path is the bundle folder itself, so contents and application path are
    // equal, unlike in the Posix class above.
    EXPECT_STREQ("/bundle/Cobblecart.app", local.GetApplicationPath().c_str());
    EXPECT_STREQ("/bundle/Cobblecart.app", local.GetApplicationContentsPath().c_str());
    EXPECT_STREQ("/bundle/Cobblecart.app/Data", local.GetDataPath().c_str());
    EXPECT_STREQ("/bundle/Cobblecart.app", GetFileSystem().GetApplicationContentsPath().c_str());
    // Compared with the platform functions because the actual folders depend on the device.
    EXPECT_STREQ(GetLibraryPath().c_str(), local.GetUserDataPath().c_str());
    EXPECT_STREQ(GetCachesPath().c_str(), local.GetCachesPath().c_str());
    EXPECT_STREQ("", GetFileSystem().GetLastErrorMessage().c_str());
}
