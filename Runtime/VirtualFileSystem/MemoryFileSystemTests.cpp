#include "Runtime/VirtualFileSystem/MemoryFileSystem.h"

#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace
{
class MemoryFileSystemTests : public testing::Test
{
protected:
    MemoryFileSystem fs {"mem:/", kMemFile};

    FileSystemEntry Entry(const char* path)
    {
        FileSystemEntry entry;
        entry.path = path;
        fs.AttachEntry(entry);
        return entry;
    }
    bool WriteFile(const char* path, const std::string& text)
    {
        FileSystemEntry entry = Entry(path);
        if (!fs.Open(entry, kFileWritePermission, 0))
            return false;
        uint64_t written = 0;
        const bool ok = fs.Write(entry, text.size(), text.data(), &written) && written == text.size();
        fs.Close(entry);
        return ok;
    }
    std::string ReadFile(const char* path)
    {
        FileSystemEntry entry = Entry(path);
        if (!fs.Open(entry, kFileReadPermission, 0))
            return "<closed>";
        std::string text(size_t(fs.Size(entry)), '?');
        uint64_t read = 0;
        fs.Read(entry, text.size(), text.data(), &read);
        fs.Close(entry);
        return text.substr(0, size_t(read));
    }
    std::vector<std::string> List(const char* path, bool recursive)
    {
        std::vector<std::string> paths;
        FileSystemEntry entry = Entry(path);
        FileEntryInfoList list;
        fs.Enumerate(entry, list, recursive, 0, 0);
        for (size_t i = 0; i < list.size(); ++i)
            paths.push_back(list[i].path);
        return paths;
    }
};
}

TEST_F(MemoryFileSystemTests, PathsThatDifferInCaseReachOneNodeListedAsWritten)
{
    FileSystemEntry folder = Entry("mem:/Bundles");
    EXPECT_TRUE(fs.CreateAsDir(folder));
    ASSERT_TRUE(WriteFile("mem:/Bundles/Cab-One", "one"));
    EXPECT_EQ(ReadFile("mem://bundles/cab-one/"), "one");
    EXPECT_EQ(fs.KeyFor("mem:/Bundles/Cab-One"), "bundles/cab-one");
    EXPECT_EQ(List("mem:/bundles", false), std::vector<std::string> {"mem:/Bundles/Cab-One"});
    EXPECT_EQ(List("bundles", false), std::vector<std::string> {"Bundles/Cab-One"});
    EXPECT_TRUE(fs.IsHandled("x/mem:/a"));
    EXPECT_FALSE(fs.IsAbsolute("x/mem:/a"));
    EXPECT_TRUE(fs.IsAbsolute("mem:/a"));
    EXPECT_STREQ(fs.GetName(), "Memory");
}

TEST_F(MemoryFileSystemTests, ANodeOpenForWritingCannotBeReadCopiedMovedOrOpenedAgain)
{
    ASSERT_TRUE(WriteFile("mem:/a", "abc"));
    FileSystemEntry writer = Entry("mem:/a");
    ASSERT_TRUE(fs.Open(writer, kFileAppendPermission, 0));
    EXPECT_TRUE(fs.IsLocked(writer));
    EXPECT_EQ(ReadFile("mem:/a"), "<closed>");
    FileSystemEntry second = Entry("mem:/a");
    EXPECT_FALSE(fs.Open(second, kFileReadWritePermission, 0));
    FileSystemEntry target = Entry("mem:/b");
    EXPECT_FALSE(fs.Copy(writer, target));
    EXPECT_FALSE(fs.Move(writer, target));
    uint64_t written = 0;
    EXPECT_TRUE(fs.Write(writer, 1, "d", &written));
    fs.Close(writer);
    EXPECT_FALSE(fs.IsLocked(writer));
    EXPECT_EQ(ReadFile("mem:/a"), "abcd");
}

TEST_F(MemoryFileSystemTests, ADirectoryOpensForReadingAsAnEmptyFile)
{
    FileSystemEntry folder = Entry("mem:/dir");
    fs.CreateAsDir(folder);
    EXPECT_TRUE(fs.IsDirectory(folder));
    EXPECT_EQ(ReadFile("mem:/dir"), "");
    FileSystemEntry writer = Entry("mem:/dir");
    EXPECT_FALSE(fs.Open(writer, kFileWritePermission, 0));
    FileSystemEntry missing = Entry("mem:/none");
    EXPECT_FALSE(fs.Open(missing, kFileReadPermission, 0));
}

TEST_F(MemoryFileSystemTests, WritingToACopyLeavesTheSourceUnchanged)
{
    ASSERT_TRUE(WriteFile("mem:/src", "original"));
    FileSystemEntry from = Entry("mem:/src");
    FileSystemEntry to = Entry("mem:/copy");
    ASSERT_TRUE(fs.Copy(from, to));
    EXPECT_EQ(ReadFile("mem:/copy"), "original");
    ASSERT_TRUE(WriteFile("mem:/copy", "changed"));
    EXPECT_EQ(ReadFile("mem:/src"), "original");
    EXPECT_EQ(ReadFile("mem:/copy"), "changed");
}

TEST_F(MemoryFileSystemTests, DeleteRefusesAFolderWithChildrenUnlessRecursive)
{
    FileSystemEntry folder = Entry("mem:/f");
    fs.CreateAsDir(folder);
    ASSERT_TRUE(WriteFile("mem:/f/x", "x"));
    ASSERT_TRUE(WriteFile("mem:/fx", "sibling"));
    EXPECT_FALSE(fs.Delete(folder, false));
    EXPECT_TRUE(fs.Delete(folder, true));
    EXPECT_FALSE(fs.Exists(Entry("mem:/f/x")));
    EXPECT_EQ(ReadFile("mem:/fx"), "sibling");
    FileSystemEntry root = Entry("mem:/");
    EXPECT_FALSE(fs.Delete(root, true));
}

TEST_F(MemoryFileSystemTests, MovingAFolderCarriesItsFilesAndRefusesAnOpenWriter)
{
    FileSystemEntry folder = Entry("mem:/Old");
    fs.CreateAsDir(folder);
    ASSERT_TRUE(WriteFile("mem:/Old/Inner", "inner"));
    FileSystemEntry target = Entry("mem:/New");
    FileSystemEntry writer = Entry("mem:/Old/Inner");
    ASSERT_TRUE(fs.Open(writer, kFileReadWritePermission, 0));
    EXPECT_FALSE(fs.Move(folder, target));
    fs.Close(writer);
    EXPECT_TRUE(fs.Move(folder, target));
    EXPECT_FALSE(fs.Exists(Entry("mem:/Old")));
    EXPECT_EQ(ReadFile("mem:/new/inner"), "inner");
    EXPECT_EQ(List("mem:/New", true), std::vector<std::string> {"mem:/New/Inner"});
}

TEST_F(MemoryFileSystemTests, SeeksAreBoundedByTheSize)
{
    ASSERT_TRUE(WriteFile("mem:/s", std::string(100, 's')));
    FileSystemEntry entry = Entry("mem:/s");
    ASSERT_TRUE(fs.Open(entry, kFileReadPermission, 0));
    EXPECT_TRUE(fs.Seek(entry, 10, kFileOriginEnd));
    EXPECT_EQ(fs.Position(entry), 90u);
    EXPECT_TRUE(fs.Seek(entry, 100, kFileOriginBegin));
    EXPECT_FALSE(fs.Seek(entry, 101, kFileOriginBegin));
    EXPECT_EQ(fs.Position(entry), 100u);
    uint64_t written = 0;
    EXPECT_FALSE(fs.Write(entry, 1, "x", &written));
    fs.Close(entry);
}

TEST_F(MemoryFileSystemTests, AttributesKeepBitsOutsideTheMask)
{
    FileSystemEntry entry = Entry("mem:/attr");
    EXPECT_FALSE(fs.SetAttributes(entry, 3, 3));
    fs.CreateAsFile(entry);
    EXPECT_TRUE(fs.SetAttributes(entry, 0xff, 4 | 1));
    EXPECT_TRUE(fs.SetAttributes(entry, 1, 0));
    EXPECT_TRUE(fs.HasAttributeBit2(entry));
}

TEST(FileSystemMemoryMount, TheMemoryFileSystemIsMountedWhileAcquired)
{
    FileSystem fileSystem;
    MemoryFileSystem* memory = fileSystem.AcquireMemoryFileSystem();
    fileSystem.AcquireMemoryFileSystem();
    EXPECT_EQ(fileSystem.HandlerForPath("mem:/x"), memory);
    fileSystem.ReleaseMemoryFileSystem();
    EXPECT_EQ(fileSystem.HandlerForPath("mem:/x"), memory);
    fileSystem.ReleaseMemoryFileSystem();
    EXPECT_EQ(fileSystem.HandlerForPath("mem:/x"), nullptr);
}

TEST_F(MemoryFileSystemTests, RequestsWithoutAMeaningInMemoryFailWithOrWithoutTheUnsupportedCode)
{
    ASSERT_TRUE(WriteFile("mem:/file", "x"));
    FileSystemEntry entry = Entry("mem:/file");
    FileSystemEntry other = Entry("mem:/other");
    struct Case
    {
        const char* name;
        std::function<bool()> ask;
        int error;
    };
    const Case cases[] = {
        {"IsSymLink", [&] { return fs.IsSymLink(entry); }, kFileSystemErrorNone},
        {"TestEntry", [&] { return fs.TestEntry(entry, 0); }, kFileSystemErrorNone},
        {"DeleteAll", [&] { return fs.DeleteAll(entry); }, kFileSystemErrorNone},
        {"ResolveLink", [&] { return fs.ResolveLink(entry, other); }, kFileSystemErrorNone},
        {"Lock", [&] { return fs.Lock(entry, kFileLockExclusive); }, kFileSystemErrorNone},
        {"ExistsUnlessFlagged", [&] { return fs.ExistsUnlessFlagged(entry, 0); }, kFileSystemErrorNone},
        {"Touch", [&] { return fs.Touch(entry); }, kFileSystemErrorNone},
        {"IsReadOnly", [&] { return fs.IsReadOnly(entry); }, kFileSystemErrorNotSupported},
        {"SetReadOnly", [&] { return fs.SetReadOnly(entry, true); }, kFileSystemErrorNotSupported},
        {"UnsupportedOperation", [&] { return fs.UnsupportedOperation(entry); }, kFileSystemErrorNotSupported},
    };
    for (const Case& c : cases)
    {
        entry.error = kFileSystemErrorNone;
        EXPECT_FALSE(c.ask()) << c.name;
        EXPECT_EQ(entry.error, c.error) << c.name;
    }
    // Delete-all removes nothing.
    EXPECT_TRUE(fs.Exists(entry));
    EXPECT_TRUE(fs.GetHash(entry).IsZero());
}
