/*
 * Takes one attribute through its life on a temporary file: set, measured, removed, and removed
 * again, which must fail.
 */
#include "Platform/Core/storage/ExtendedAttributes.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace
{
TEST(PlatExtendedAttributes, SetQueryAndRemove)
{
    char path[] = "/tmp/cobble-xattr-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the file itself is needed, as the functions work by path.
    close(fd);
    const char one = 1;
    ASSERT_TRUE(plat::SetExtendedAttribute(path, "com.apple.MobileBackup", &one, 1));
    EXPECT_EQ(1, plat::GetExtendedAttributeSize(path, "com.apple.MobileBackup"));
    EXPECT_TRUE(plat::RemoveExtendedAttribute(path, "com.apple.MobileBackup"));
    EXPECT_EQ(-1, plat::GetExtendedAttributeSize(path, "com.apple.MobileBackup"));
    EXPECT_FALSE(plat::RemoveExtendedAttribute(path, "com.apple.MobileBackup"));
    unlink(path);
    // The path names nothing now, and setting an attribute must not create the file.
    EXPECT_FALSE(plat::SetExtendedAttribute(path, "com.apple.MobileBackup", &one, 1));
}
}
