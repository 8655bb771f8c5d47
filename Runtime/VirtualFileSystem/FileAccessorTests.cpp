/*
 * Tests accessors and the entries they carry: opening, closing twice, copying, path limits,
 * locking and memory-backed entries. Local-file tests work in a temporary folder made anew for
 * each test, while the copy test mounts a counting file system on the process-wide one. Much of
 * the checking is about ownership: who holds the open-file data after a copy, a lock or a close.
 */
#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
class FileAccessorTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable
        // array.
        char pattern[] = "/tmp/file-accessor-tests-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = folder + "/" + name;
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string ReadAll(FileAccessor& accessor)
    {
        std::string text(static_cast<size_t>(accessor.Size()), '\0');
        uint64_t read = 0;
        // Reads from position 0, so the result does not depend on where earlier I/O left the
        // cursor.
        accessor.ReadAt(0, text.size(), text.data(), &read);
        text.resize(static_cast<size_t>(read));
        return text;
    }

    std::string folder;
};

// Counts the entries attached to and detached from it.
class CountingMemoryFileSystem : public MemoryFileSystem
{
public:
    CountingMemoryFileSystem()
        : MemoryFileSystem("count:/", kMemFile) {}
    void AttachEntry(FileSystemEntry& file) override
    {
        ++attached;
        MemoryFileSystem::AttachEntry(file);
    }
    void DetachEntry(FileSystemEntry& file) override
    {
        ++detached;
        MemoryFileSystem::DetachEntry(file);
    }
    int attached = 0;
    int detached = 0;
};
}

TEST_F(FileAccessorTests, ClosingALocalFileTwiceAnswersTrueBothTimes)
{
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(Write("a", "abc").c_str(), kFileReadPermission));
    EXPECT_EQ(ReadAll(accessor), "abc");
    EXPECT_TRUE(accessor.Close());
    EXPECT_TRUE(accessor.IsMarkedOpen());
    // The first close cleared the data but not the mark, so the second one reaches the handler
    // with nothing to release.
    EXPECT_EQ(accessor.GetEntry().data, nullptr);
    EXPECT_TRUE(accessor.Close());
}

TEST_F(FileAccessorTests, AFailedOpenStillMarksTheAccessorOpen)
{
    FileAccessor accessor;
    // Never opened, so this succeeds without asking a handler.
    EXPECT_TRUE(accessor.Close());
    EXPECT_FALSE(accessor.Open((folder + "/missing").c_str(), kFileReadPermission));
    EXPECT_TRUE(accessor.IsMarkedOpen());
    // The reason for the failure stays in the accessor's own entry.
    EXPECT_EQ(accessor.GetEntry().error, kFileSystemErrorNotFound);
}

TEST_F(FileAccessorTests, OpensACopyOfAnEntryWithoutItsData)
{
    FileSystemEntry entry(Write("b", "bytes").c_str());
    FileAccessor first;
    ASSERT_TRUE(first.OpenEntry(entry, kFileReadPermission));
    FileAccessor second;
    // The source entry is open at this point; its data must not be carried into the copy.
    ASSERT_TRUE(second.OpenEntry(first.GetEntry(), kFileReadPermission));
    EXPECT_NE(first.GetEntry().data, second.GetEntry().data);
    EXPECT_EQ(entry.data, nullptr);
    EXPECT_TRUE(first.Close());
    // Still readable after the first accessor closed, so the two do not share a descriptor.
    EXPECT_EQ(ReadAll(second), "bytes");
}

TEST_F(FileAccessorTests, AnEntryForAnOpenFileOnlyServesIO)
{
    char buffer[8] = "1234567";
    FileSystemEntry entry;
    // Length 7 leaves the terminator out of the file, so the buffer can still be compared as a
    // string. Passing false keeps the stack buffer from being freed by the file data.
    MakeMemoryEntry(entry, kMemFile, kFileReadWritePermission, buffer, 7, false);
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_NE(entry.accessorHandler, nullptr);
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_FALSE(entry.CreateAsDirectory());
    EXPECT_EQ(entry.Size(), 7u);

    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenEntry(entry, kFileReadWritePermission));
    EXPECT_EQ(ReadAll(accessor), "1234567");
    uint64_t written = 0;
    // Replaces "34" at positions 2 and 3. The change shows in the caller's buffer because the file
    // works on it directly.
    ASSERT_TRUE(accessor.WriteAt(2, 2, "ab", &written));
    EXPECT_EQ(std::string(buffer), "12ab567");
    ASSERT_TRUE(accessor.Seek(1, kFileOriginEnd));
    // 7 - 1 = 6.
    EXPECT_EQ(accessor.Position(), 6u);

    // The adapter serves one open-close cycle and is gone after it.
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(accessor.GetEntry().accessorHandler, nullptr);
    // The accessor is still marked open but has no handler left, hence false, unlike the local
    // file above.
    EXPECT_FALSE(accessor.Close());
}

TEST_F(FileAccessorTests, CopyingAnEntryKeepsItsHandlersAndClearsTheRest)
{
    // Declared outside the inner block so that it outlives the entries attached to it.
    CountingMemoryFileSystem fs;
    GetFileSystem().Mount(&fs);
    {
        FileSystemEntry entry("count:\\folder\\file");
        EXPECT_STREQ(entry.path.c_str(), "count:/folder/file");
        EXPECT_EQ(entry.handler, &fs);
        EXPECT_EQ(fs.attached, 1);
        int cell = 0;
        // The handler never reads this pointer here; it only has to be non-null to show that a
        // copy drops it.
        entry.data = &cell;
        entry.error = kFileSystemErrorOther;

        FileSystemEntry copy(entry);
        EXPECT_EQ(copy.handler, &fs);
        EXPECT_EQ(copy.accessorHandler, &fs);
        EXPECT_EQ(copy.data, nullptr);
        EXPECT_EQ(copy.error, kFileSystemErrorNone);
        EXPECT_EQ(fs.attached, 2);

        FileSystemEntry assigned("count:/other");
        // The third attach came with "count:/other". Assigning detaches that entry once and
        // attaches it again, which makes four.
        assigned = entry;
        EXPECT_EQ(fs.detached, 1);
        EXPECT_EQ(fs.attached, 4);
        EXPECT_STREQ(assigned.path.c_str(), "count:/folder/file");
        // `cell` is destroyed before `entry`, so the pointer is dropped first.
        entry.data = nullptr;
    }
    // One detach from the assignment and three from the destroyed entries balance the four
    // attaches.
    EXPECT_EQ(fs.detached, 4);
    GetFileSystem().Unmount(&fs);
}

TEST_F(FileAccessorTests, AnEntryKeepsAtMost1039Characters)
{
    // 1100 characters exceed the limit even without the folder.
    const std::string longPath = folder + "/" + std::string(1100, 'x');
    FileSystemEntry entry(longPath.c_str());
    EXPECT_EQ(entry.path.size(), kMaxEntryPathLength);
    FileAccessor accessor;
    accessor.Open(longPath.c_str(), kFileReadPermission);
    // Opening by path cuts it to the same length as the entry's constructor does.
    EXPECT_EQ(accessor.GetEntry().path.size(), kMaxEntryPathLength);
}

TEST_F(FileAccessorTests, ALockedEntryHandsItsDescriptorToTheAccessor)
{
    const std::string path = Write("locked", "old");
    FileSystemEntry entry(path.c_str());
    FileAccessor accessor;
    ASSERT_TRUE(entry.Lock(kFileLockExclusive, &accessor));
    EXPECT_EQ(entry.data, nullptr);
    // The descriptor has moved: the accessor has it and the original entry has none.
    ASSERT_NE(accessor.GetEntry().data, nullptr);
    uint64_t written = 0;
    ASSERT_TRUE(accessor.WriteAt(0, 3, "new", &written));
    EXPECT_EQ(ReadAll(accessor), "new");
    FileSystemEntry& locked = accessor.GetEntry();
    // Unlocks through the accessor's entry, since that one now holds the descriptor.
    EXPECT_TRUE(locked.handler->Lock(locked, kFileLockUnlock));
    // Closed once by the unlock; the accessor and the entry find nothing left to release.
    EXPECT_TRUE(accessor.Close());
}
