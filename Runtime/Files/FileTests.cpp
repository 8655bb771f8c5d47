#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"

#include "Runtime/Files/FilesTesting.h"
#include "Platform/Core/DataAsset.h"
#include "Runtime/VirtualFileSystem/AssetCatalogFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using FilesTesting::TempFolder;

TEST(File, OpensReadsAndCloses)
{
    TempFolder folder;
    std::string path = folder.Write("f.txt", "content");
    File file;
    EXPECT_FALSE(file.Open(EngineString((folder.path + "/none").c_str())));
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(EngineString(path.c_str())));
    char buffer[16];
    EXPECT_EQ(4u, file.Read(3, buffer, 4));
    EXPECT_EQ(0, std::memcmp("tent", buffer, 4));
    EXPECT_EQ(3u, file.Read(4, buffer, 16));
    EXPECT_EQ(0u, file.Read(100, buffer, 4));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(0u, file.Read(0, buffer, 4));
    EXPECT_TRUE(file.Close());
}

TEST(File, PathsOfAMountedHandlerAreServedByIt)
{
    plat::SetDataAsset("levels/one", {'l', 'e', 'v', 'e', 'l'});
    AssetCatalogFileSystemHandler catalog("res:");
    GetFileSystem().MountHandler(&catalog);
    {
        File file;
        ASSERT_TRUE(file.Open(EngineString("res:levels/one")));
        char buffer[8] = {};
        EXPECT_EQ(3u, file.Read(2, buffer, 8));
        EXPECT_EQ(0, std::memcmp("vel", buffer, 3));
        EXPECT_FALSE(file.Open(EngineString("res:levels/none")));
        EXPECT_FALSE(file.IsOpen());
        ASSERT_TRUE(file.Open(EngineString("res:/levels/one")));
        // Still open when the handle goes: the destructor closes it through the handler.
    }
    GetFileSystem().UnmountHandler(&catalog);
    File file;
    EXPECT_FALSE(file.Open(EngineString("res:levels/one")));
    plat::RemoveAllDataAssets();
}

TEST(File, WritesAndReadsSequentially)
{
    TempFolder folder;
    const EngineString path((folder.path + "/written").c_str());
    File file;
    ASSERT_TRUE(file.Open(path, File::kWritePermission));
    EXPECT_TRUE(file.Write("abc", 3));
    EXPECT_TRUE(file.Write("defg", 4));
    EXPECT_EQ(7u, file.GetPosition());
    EXPECT_TRUE(file.Close());

    ASSERT_TRUE(file.Open(path, File::kAppendPermission));
    EXPECT_TRUE(file.Write("h", 1));
    EXPECT_TRUE(file.Close());

    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(8u, file.GetFileLength());
    char buffer[8] = {};
    EXPECT_EQ(3u, file.Read(buffer, 3));
    EXPECT_EQ(5u, file.Read(buffer + 3, 8));
    EXPECT_EQ(0, std::memcmp("abcdefgh", buffer, 8));
    EXPECT_EQ(0u, file.Read(buffer, 1));
    EXPECT_FALSE(file.Write("x", 1));
}

// Refuses every open and counts the attempts.
class RefusingHandler : public AssetCatalogFileSystemHandler
{
public:
    RefusingHandler()
        : AssetCatalogFileSystemHandler("refuse:") {}
    bool Open(FileEntryData&, FilePermission, uint32_t) override
    {
        ++attempts;
        return false;
    }
    int attempts = 0;
};

TEST(File, AFailedOpenIsRetriedOnlyWhenAsked)
{
    RefusingHandler handler;
    GetFileSystem().MountHandler(&handler);
    File file;
    EXPECT_FALSE(file.Open(EngineString("refuse:a")));
    EXPECT_EQ(1, handler.attempts);
    EXPECT_FALSE(file.Open(EngineString("refuse:a"), File::kReadPermission, File::kRetryOpen));
    EXPECT_EQ(1 + File::kOpenAttempts, handler.attempts);
    EXPECT_FALSE(file.IsOpen());
    GetFileSystem().UnmountHandler(&handler);
}

TEST(FilePaths, AppendPathNameJoinsWithOneSlash)
{
    struct
    {
        const char* path;
        const char* name;
        const char* joined;
    } cases[] = {
        {"a", "b", "a/b"},
        {"a/", "b", "a/b"},
        {"a", "/b", "a/b"},
        {"a/", "/b", "a/b"},
        {"", "b", "b"},
        {"a", "", "a"},
        {"", "", ""},
        {"/", "Data", "/Data"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.joined, AppendPathName(EngineString(c.path), EngineString(c.name)).c_str()) << c.path << " + " << c.name;
}

TEST(FilePaths, CreateDirectoryRecursiveMakesMissingParents)
{
    TempFolder folder;
    EngineString nested((folder.path + "/x/y/z").c_str());
    EXPECT_FALSE(IsDirectoryCreated(nested));
    EXPECT_TRUE(CreateDirectoryRecursive(nested));
    EXPECT_TRUE(IsDirectoryCreated(nested));
    EXPECT_TRUE(CreateDirectoryRecursive(nested));

    std::string blocker = folder.Write("file", "");
    EXPECT_FALSE(CreateDirectoryRecursive(EngineString(blocker.c_str())));
    EXPECT_FALSE(CreateDirectoryRecursive(EngineString((blocker + "/below").c_str())));
    EXPECT_FALSE(IsDirectoryCreated(EngineString(blocker.c_str())));
    EXPECT_FALSE(CreateDirectoryRecursive(EngineString()));
}
}
