/*
 * Tests the asset catalog handler against a fixture that registers one 100-byte asset and one
 * empty asset and captures console output. The assets, the class registry and the console hook are
 * shared by the whole process, so SetUp prepares them and TearDown puts them back. Each test
 * builds a fresh entry by path and drives the handler directly, without an accessor.
 */
#include "Runtime/VirtualFileSystem/AssetCatalogFileSystemHandler.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/storage/DataAsset.h"
#include "Runtime/Logging/Console.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_ConsoleLines;

int CaptureConsole(int, const char* format, va_list args)
{
    // vsnprintf cuts longer messages to 511 characters and still terminates them.
    char line[512];
    vsnprintf(line, sizeof(line), format, args);
    s_ConsoleLines.push_back(line);
    return 0;
}

class AssetCatalogFileSystemHandlerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Byte i holds the value i, so a byte that was read tells which offset it came from.
        std::vector<uint8_t> bytes(100);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i);
        plat::SetDataAsset("icons/a", bytes);
        plat::SetDataAsset("empty", {});
        // The vector outlives each test, so lines left by an earlier one would spoil the count.
        s_ConsoleLines.clear();
        SetConsoleHook(CaptureConsole);
    }
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        // Without this, the test that hides the class would make lookups fail in the tests after
        // it.
        plat::SetClassAbsent(plat::kDataAssetClassName, false);
        plat::RemoveAllDataAssets();
    }

    FileSystemEntry Entry(const char* path)
    {
        FileSystemEntry entry;
        entry.path = path;
        return entry;
    }

    AssetCatalogFileSystemHandler handler {"res:"};
};
}

TEST_F(AssetCatalogFileSystemHandlerTests, AssetNameSkipsPrefixAndSlashes)
{
    for (const char* path : {"res:sounds/a", "res:/sounds/a", "res://sounds/a"})
        EXPECT_STREQ("sounds/a", handler.AssetName(path).c_str()) << path;
    EXPECT_TRUE(handler.IsHandled("res:x"));
    EXPECT_FALSE(handler.IsHandled("/data/x"));
    // Joining adds a slash, and AssetName skips it again, so the result still names the asset "x".
    EXPECT_STREQ("res:/x", handler.ToAbsolute("x").c_str());
    EXPECT_STREQ("AssetCatalog", handler.GetName());
}

TEST_F(AssetCatalogFileSystemHandlerTests, OpenReadsTheNamedAsset)
{
    FileSystemEntry file = Entry("res:icons/a");
    ASSERT_TRUE(handler.Open(file, kFileReadPermission, 0));
    EXPECT_EQ(&handler, file.handler);
    EXPECT_EQ(&handler, file.accessorHandler);
    EXPECT_EQ(100u, handler.Size(file));

    uint8_t buffer[4] = {};
    uint64_t read = 0;
    ASSERT_TRUE(handler.Read(file, 4, buffer, &read));
    EXPECT_EQ(4u, read);
    // The fourth byte of the asset has the value 3.
    EXPECT_EQ(3, buffer[3]);
    EXPECT_EQ(4u, handler.Position(file));
    EXPECT_TRUE(handler.Close(file));
    EXPECT_EQ(nullptr, file.data);
    // The first Close cleared the data, so there is no state left to close.
    EXPECT_FALSE(handler.Close(file));
}

TEST_F(AssetCatalogFileSystemHandlerTests, MissingOrEmptyAssetsCannotBeOpened)
{
    for (const char* path : {"res:icons/b", "res:empty"})
    {
        FileSystemEntry file = Entry(path);
        EXPECT_FALSE(handler.Open(file, kFileReadPermission, 0)) << path;
        // Open left no state behind, so this size comes from a fresh lookup that finds nothing
        // usable.
        EXPECT_EQ(0u, handler.Size(file)) << path;
        EXPECT_FALSE(handler.ExistsUnlessFlagged(file, 0)) << path;
    }
    FileSystemEntry file = Entry("res:icons/a");
    // The entry is not open here; the size is that of the asset found by name.
    EXPECT_EQ(100u, handler.Size(file));
    EXPECT_TRUE(handler.ExistsUnlessFlagged(file, 0));
    EXPECT_FALSE(handler.Open(file, kFileWritePermission, 0));
}

TEST_F(AssetCatalogFileSystemHandlerTests, ReadsPastTheEndGiveNothing)
{
    FileSystemEntry file = Entry("res:icons/a");
    ASSERT_TRUE(handler.Open(file, kFileReadPermission, 0));
    uint8_t buffer[100] = {};
    uint64_t read = 0;
    // Only 10 of the 100 requested bytes remain after position 90, and the cursor ends at 90 + 10
    // = 100.
    ASSERT_TRUE(handler.ReadAt(file, 90, 100, buffer, &read));
    EXPECT_EQ(10u, read);
    EXPECT_EQ(90, buffer[0]);
    EXPECT_EQ(100u, handler.Position(file));
    // Starts exactly at the end: a success with 0 bytes, not a failure.
    ASSERT_TRUE(handler.Read(file, 100, buffer, &read));
    EXPECT_EQ(0u, read);
    // Covers both a position far beyond the end and a null `bytesRead`.
    ASSERT_TRUE(handler.ReadAt(file, 500, 1, buffer, nullptr));
    handler.Close(file);

    FileSystemEntry closed = Entry("res:icons/a");
    // An entry that was never opened fails, unlike a read at the end.
    EXPECT_FALSE(handler.Read(closed, 1, buffer, &read));
}

TEST_F(AssetCatalogFileSystemHandlerTests, Seek)
{
    FileSystemEntry file = Entry("res:icons/a");
    ASSERT_TRUE(handler.Open(file, kFileReadPermission, 0));
    // 100 - 10 = 90.
    EXPECT_TRUE(handler.Seek(file, 10, kFileOriginEnd));
    EXPECT_EQ(90u, handler.Position(file));
    // One past the size is refused, and the cursor stays at 90.
    EXPECT_FALSE(handler.Seek(file, 101, kFileOriginBegin));
    EXPECT_EQ(90u, handler.Position(file));
    // 90 + 10 lands exactly on the size, which is still a valid position.
    EXPECT_TRUE(handler.Seek(file, 10, kFileOriginCurrent));
    EXPECT_EQ(100u, handler.Position(file));
    // In 64 bits 100 + UINT64_MAX would wrap to 99, a valid position, so the overflow itself has
    // to be caught.
    EXPECT_FALSE(handler.Seek(file, UINT64_MAX, kFileOriginCurrent));
    // Going back 101 from the end would fall below zero.
    EXPECT_FALSE(handler.Seek(file, 101, kFileOriginEnd));
    EXPECT_EQ(100u, handler.Position(file));
    // 7 is none of the three origins, so the offset 5 is ignored and the cursor goes to 0.
    EXPECT_TRUE(handler.Seek(file, 5, 7));
    EXPECT_EQ(0u, handler.Position(file));
    handler.Close(file);
}

TEST_F(AssetCatalogFileSystemHandlerTests, ReadOnlyRequestsFail)
{
    FileSystemEntry file = Entry("res:icons/a");
    uint64_t written = 0;
    uint8_t byte = 0;
    EXPECT_FALSE(handler.Write(file, 1, &byte, &written));
    EXPECT_FALSE(handler.WriteAt(file, 0, 1, &byte, &written));
    // The handler does not override this call or the next two; the base class refuses them.
    EXPECT_FALSE(handler.SetFileLength(file, 1));
    EXPECT_FALSE(handler.CreateAsDir(file));
    EXPECT_FALSE(handler.Delete(file, false));
    EXPECT_FALSE(handler.Exists(file));
    EXPECT_TRUE(handler.Lock(file, kFileLockUnlock));
    EXPECT_EQ(0u, handler.Position(file));
}

TEST_F(AssetCatalogFileSystemHandlerTests, WithoutDataAssetsOpenFailsWithConsoleLine)
{
    plat::SetClassAbsent(plat::kDataAssetClassName, true);
    FileSystemEntry file = Entry("res:/icons/a");
    EXPECT_FALSE(handler.Open(file, kFileReadPermission, 0));
    // A single failed Open must log once, with the asset name rather than the full path.
    ASSERT_EQ(1u, s_ConsoleLines.size());
    EXPECT_EQ("Asset catalog file system is since iOS9 (path: \"icons/a\")", s_ConsoleLines[0]);
}
