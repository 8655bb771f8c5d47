#include "Runtime/VirtualFileSystem/FileSystem.h"

#include "Runtime/VirtualFileSystem/AssetCatalogFileSystemHandler.h"

#include <gtest/gtest.h>

TEST(FileSystem, MountsEachHandlerOnceAndUnmountsOnlyMountedOnes)
{
    FileSystem fileSystem;
    AssetCatalogFileSystemHandler handler("res:");
    EXPECT_EQ(fileSystem.MountHandler(nullptr), 0);
    EXPECT_EQ(fileSystem.MountHandler(&handler), 1);
    EXPECT_EQ(fileSystem.MountHandler(&handler), 0);
    EXPECT_EQ(fileSystem.HandlerCount(), 1u);
    EXPECT_TRUE(fileSystem.IsMounted(&handler));

    EXPECT_EQ(fileSystem.UnmountHandler(&handler), 1);
    EXPECT_EQ(fileSystem.UnmountHandler(&handler), 0);
    EXPECT_EQ(fileSystem.UnmountHandler(nullptr), 0);
    EXPECT_FALSE(fileSystem.IsMounted(&handler));
    EXPECT_EQ(fileSystem.HandlerForPath("res:a"), nullptr);
}

TEST(FileSystem, NewestOwningHandlerAnswersAPath)
{
    FileSystem fileSystem;
    AssetCatalogFileSystemHandler older("res:");
    AssetCatalogFileSystemHandler newer("res:");
    AssetCatalogFileSystemHandler other("pack:");
    fileSystem.MountHandler(&older);
    fileSystem.MountHandler(&newer);
    fileSystem.MountHandler(&other);

    EXPECT_EQ(fileSystem.HandlerForPath("res:sounds/a"), &newer);
    EXPECT_EQ(fileSystem.HandlerForPath("pack:x"), &other);
    EXPECT_EQ(fileSystem.HandlerForPath("/tmp/file"), nullptr);
    EXPECT_EQ(fileSystem.HandlerForPath(nullptr), nullptr);

    fileSystem.UnmountHandler(&newer);
    EXPECT_EQ(fileSystem.HandlerForPath("res:sounds/a"), &older);
}
