#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"

#include "Runtime/Files/FilesTesting.h"
#include "Runtime/Logging/Console.h"
#include "Platform/Core/storage/DataAsset.h"
#include "Runtime/VirtualFileSystem/AssetCatalogFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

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
    GetFileSystem().Mount(&catalog);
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
    GetFileSystem().Unmount(&catalog);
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
    bool Open(FileSystemEntry&, FilePermission, uint32_t) override
    {
        ++attempts;
        return false;
    }
    int attempts = 0;
};

TEST(File, AFailedOpenIsRetriedOnlyWhenAsked)
{
    RefusingHandler handler;
    GetFileSystem().Mount(&handler);
    File file;
    EXPECT_FALSE(file.Open(EngineString("refuse:a")));
    EXPECT_EQ(1, handler.attempts);
    EXPECT_FALSE(file.Open(EngineString("refuse:a"), File::kReadPermission, File::kRetryOpen));
    EXPECT_EQ(1 + File::kOpenAttempts, handler.attempts);
    EXPECT_FALSE(file.IsOpen());
    GetFileSystem().Unmount(&handler);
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

std::vector<std::string>& ConsoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

int KeepConsoleLine(int, const char* format, va_list args)
{
    char line[2048];
    std::vsnprintf(line, sizeof(line), format, args);
    ConsoleLines().push_back(line);
    return 0;
}

TEST(FilePaths, DirectoriesAreMadeThroughTheHandlerThatOwnsThePath)
{
    // The memory file system's folders exist only for it: a local mkdir could not make them.
    FileSystem& fileSystem = GetFileSystem();
    fileSystem.AcquireMemoryFileSystem();
    const EngineString nested("mem:/Cache/One/Two");
    EXPECT_TRUE(CreateDirectoryRecursive(nested));
    EXPECT_TRUE(IsDirectoryCreated(nested));
    EXPECT_TRUE(IsDirectoryCreated(EngineString("mem:/Cache/One")));
    EXPECT_FALSE(IsFileCreated(nested));
    EXPECT_TRUE(DeleteFileOrDirectory(EngineString("mem:/Cache")));
    EXPECT_FALSE(IsDirectoryCreated(EngineString("mem:/Cache/One")));
    fileSystem.ReleaseMemoryFileSystem();
}

TEST(FilePaths, CreatingADirectoryOverAFileFailsQuietlyAndAFailedCreationIsPrinted)
{
    TempFolder folder;
    const EngineString file(folder.Write("file", "abc").c_str());
    ConsoleLines().clear();
    SetConsoleHook(&KeepConsoleLine);
    EXPECT_FALSE(CreateDirectory(file));
    EXPECT_TRUE(ConsoleLines().empty());
    const EngineString below = file + "/below";
    EXPECT_FALSE(CreateDirectory(below));
    SetConsoleHook(nullptr);
    ASSERT_EQ(ConsoleLines().size(), 1u);
    EXPECT_EQ(ConsoleLines()[0], "CreateDirectory '" + std::string(below.c_str()) + "' failed: " + std::strerror(ENOTDIR) + " (current dir: )\n");
    EXPECT_TRUE(IsFileCreated(file));
    EXPECT_EQ(GetFileLength(file), 3u);
    char bytes[2] = {};
    EXPECT_TRUE(ReadFromFile(file, bytes, 1, 2));
    EXPECT_EQ(std::string(bytes, 2), "bc");
    EXPECT_FALSE(ReadFromFile(file, bytes, 2, 2));
    EXPECT_FALSE(IsFileLocked(file));
    EXPECT_TRUE(DeleteFileOrDirectory(file));
    EXPECT_FALSE(IsFileCreated(file));
}

TEST(FilePaths, FolderContentsAreFilteredAndNamedAsAsked)
{
    TempFolder folder;
    folder.Write("a.txt", "");
    folder.Write(".hidden", "");
    folder.Write("scratch.TMP", "");
    folder.Write("backup~", "");
    ASSERT_TRUE(CreateDirectory(EngineString((folder.path + "/sub").c_str())));
    folder.Write("sub/inner", "");
    const EngineString root(folder.path.c_str());
    struct Case
    {
        int filter;
        int naming;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {0, kNamesRelativeToBasePath, {".hidden", "a.txt", "backup~", "scratch.TMP", "sub"}},
        {kSkipHiddenFiles | kSkipTemporaryFiles, kNamesRelativeToBasePath, {"a.txt", "backup~", "sub"}},
        {kSkipVersionControlAndBackups, kNamesRelativeToBasePath, {"a.txt", "scratch.TMP", "sub"}},
        {kSkipVisibleFiles, kNamesRelativeToBasePath, {".hidden", "sub"}},
        {kSkipVisibleDirectories | kSkipVisibleFiles, kNamesAbsolute, {folder.path + "/.hidden"}},
    };
    for (const Case& c : cases)
    {
        std::set<EngineString> paths;
        EXPECT_TRUE(GetFolderContentsAtPath(root, c.filter, paths, c.naming, root));
        std::set<std::string> names;
        for (const EngineString& path : paths)
            names.insert(path.c_str());
        EXPECT_EQ(names, c.names) << c.filter;
    }
}
}
