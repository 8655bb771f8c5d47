/*
 * Checks the backup flags on real temporary files, and the folder paths and storyboard name
 * against values put into the device profile and the bundle information. The flag tests change the
 * attribute through SetFileBackupFlags and read it back through the extended attribute functions,
 * so they see the effect on the file as well as the answer.
 */
#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"

#include "Platform/Core/storage/BundleInfo.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/storage/ExtendedAttributes.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
class BackupFlagsTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkstemp replaces the six X's in place, so m_Path has to be a writable array and holds
        // the real file name afterwards.
        int fd = mkstemp(m_Path);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    void TearDown() override { unlink(m_Path); }
    // Present means a value of exactly one byte, the size SetFileBackupFlags writes; the byte
    // itself is not compared.
    bool Excluded() const { return plat::GetExtendedAttributeSize(m_Path, "com.apple.MobileBackup") == 1; }

    char m_Path[32] = "/tmp/cobble-backup-XXXXXX";
};

TEST_F(BackupFlagsTests, MaskWithoutBackupBitsDoesNothing)
{
    // Flags 0x9 would ask for exclusion, but mask 0x2 selects neither backup bit, so the call
    // succeeds without touching the file.
    EXPECT_TRUE(SetFileBackupFlags(m_Path, 0x2, 0x9));
    EXPECT_FALSE(Excluded());
}

TEST_F(BackupFlagsTests, EitherFlagBitExcludesFromBackup)
{
    EXPECT_TRUE(SetFileBackupFlags(m_Path, 0x1, 0x1));
    EXPECT_TRUE(Excluded());
    EXPECT_TRUE(SetFileBackupFlags(m_Path, 0x8, 0x0));
    EXPECT_FALSE(Excluded());
    // The flag bit need not match the mask bit: mask 0x1 with flags 0x8 still excludes.
    EXPECT_TRUE(SetFileBackupFlags(m_Path, 0x1, 0x8));
    EXPECT_TRUE(Excluded());
}

TEST_F(BackupFlagsTests, MaskOneWithFlagsZeroLeavesTheFileAlone)
{
    EXPECT_TRUE(SetFileBackupFlags(m_Path, 0x1, 0x1));
    EXPECT_TRUE(SetFileBackupFlags(m_Path, 0x1, 0x0));
    EXPECT_TRUE(Excluded());
}

TEST_F(BackupFlagsTests, RemovingAnAbsentAttributeAnswersFalse)
{
    // The new file has no attribute to remove, and that failure is passed on; the second path
    // fails because there is no file to write to.
    EXPECT_FALSE(SetFileBackupFlags(m_Path, 0x8, 0x0));
    EXPECT_FALSE(SetFileBackupFlags("/nonexistent/cobble", 0x1, 0x1));
}

TEST(PlatformFiles, FoldersComeFromTheDevice)
{
    plat::DeviceProfile profile = plat::GetDeviceProfile();
    profile.documentsPath = "/home/player/Documents";
    profile.cachesPath = "";
    plat::SetDeviceProfile(profile);
    EXPECT_STREQ("/home/player/Documents", GetDocumentsPath().c_str());
    EXPECT_STREQ("", GetCachesPath().c_str());
    plat::ResetDeviceProfile();
}

TEST(PlatformFiles, LaunchStoryboardNameIsReadOnce)
{
    plat::SetBundleInfoString("UILaunchStoryboardName", "LaunchScreen");
    const char* name = LaunchStoryboardName();
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("LaunchScreen", name);
    plat::SetBundleInfoString("UILaunchStoryboardName", "Other");
    // Compares pointers, not text: the cached buffer must come back although the bundle now says
    // "Other".
    EXPECT_EQ(name, LaunchStoryboardName());
    plat::RemoveBundleInfoString("UILaunchStoryboardName");
}
}
