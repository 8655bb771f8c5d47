/*
 * Checks how two in-memory handlers with the same prefix behave behind one chain. Files are
 * written straight into one member with WriteTo, and then asked for through entries that Entry
 * attaches to the chain, so each answer reveals which member gave it. The tests cover the handover
 * on Open, the calls the chain refuses, the lookups by entry and by path, and the merged listing.
 */
#include "Runtime/VirtualFileSystem/HandlerChain.h"

#include "Runtime/VirtualFileSystem/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Two memory file systems under one prefix, the newer one asked first.
class HandlerChainTests : public testing::Test
{
protected:
    // The last in the list is asked first, so "newer" has to come second.
    HandlerChainTests()
        : chain({&older, &newer}) {}

    // Goes around the chain so that the test decides which member has the file. A failed assertion
    // leaves only this helper, not the calling test.
    static void WriteTo(MemoryFileSystem& fs, const char* path, const std::string& text)
    {
        FileSystemEntry entry;
        entry.path = path;
        fs.AttachEntry(entry);
        ASSERT_TRUE(fs.Open(entry, kFileWritePermission, 0));
        uint64_t written = 0;
        fs.Write(entry, text.size(), text.data(), &written);
        fs.Close(entry);
    }
    // The path need not exist: attaching only names the chain as handler and opens nothing.
    FileSystemEntry Entry(const char* path)
    {
        FileSystemEntry entry;
        entry.path = path;
        chain.AttachEntry(entry);
        return entry;
    }

    MemoryFileSystem older {"mem:/", kMemFile};
    MemoryFileSystem newer {"mem:/", kMemFile};
    // Declared after both members, so it is destroyed before them and its destructor releases
    // handlers that still exist.
    HandlerChain chain;
};
}

TEST_F(HandlerChainTests, OpenHandsTheEntryToTheNewestMemberThatOpensIt)
{
    WriteTo(older, "mem:/both", "older");
    WriteTo(newer, "mem:/both", "newer");
    WriteTo(older, "mem:/only-old", "old");

    FileSystemEntry both = Entry("mem:/both");
    EXPECT_EQ(both.handler, &chain);
    EXPECT_STREQ(chain.GetName(), "Chain");
    // Opening rewrites the entry: its handler changes from the chain to the member that accepted
    // it.
    ASSERT_TRUE(chain.Open(both, kFileReadPermission, 0));
    EXPECT_EQ(both.handler, &newer);
    EXPECT_EQ(both.accessorHandler, &newer);
    char text[8] = {};
    uint64_t read = 0;
    // The read goes to the member directly, as the chain would refuse it. The differing contents
    // show whose file was opened.
    ASSERT_TRUE(both.accessorHandler->Read(both, 5, text, &read));
    EXPECT_STREQ(text, "newer");
    both.accessorHandler->Close(both);

    FileSystemEntry onlyOld = Entry("mem:/only-old");
    // The newer member has no such file and fails, so the older one gets its turn.
    ASSERT_TRUE(chain.Open(onlyOld, kFileReadPermission, 0));
    EXPECT_EQ(onlyOld.accessorHandler, &older);
    onlyOld.accessorHandler->Close(onlyOld);

    FileSystemEntry missing = Entry("mem:/missing");
    EXPECT_FALSE(chain.Open(missing, kFileReadPermission, 0));
}

TEST_F(HandlerChainTests, PerformsNoIOItself)
{
    WriteTo(older, "mem:/file", "12345");
    FileSystemEntry entry = Entry("mem:/file");
    uint64_t count = 0;
    char byte = 0;
    EXPECT_FALSE(chain.ReadAt(entry, 0, 1, &byte, &count));
    EXPECT_FALSE(chain.Read(entry, 1, &byte, &count));
    EXPECT_FALSE(chain.WriteAt(entry, 0, 1, &byte, &count));
    EXPECT_FALSE(chain.Write(entry, 1, &byte, &count));
    EXPECT_FALSE(chain.Seek(entry, 0, kFileOriginBegin));
    EXPECT_EQ(chain.Position(entry), 0u);
    EXPECT_FALSE(chain.SetFileLength(entry, 0));
    // Succeeds although the entry was not opened.
    EXPECT_TRUE(chain.Close(entry));
    // The size comes from the member that has the entry.
    EXPECT_EQ(chain.Size(entry), 5u);
    FileSystemEntry missing = Entry("mem:/missing");
    EXPECT_EQ(chain.Size(missing), 0u);
}

TEST_F(HandlerChainTests, EntryQueriesGoToTheMemberThatHasTheEntry)
{
    FileSystemEntry folder = Entry("mem:/folder");
    EXPECT_FALSE(chain.IsDirectory(folder));
    EXPECT_FALSE(chain.Exists(folder));
    // Creates the folder in the older member alone; the chain must find it there after the newer
    // one says no.
    ASSERT_TRUE(older.CreateAsDir(folder));
    EXPECT_TRUE(chain.Exists(folder));
    EXPECT_TRUE(chain.IsDirectory(folder));

    FileSystemEntry file = Entry("mem:/folder/file");
    WriteTo(older, "mem:/folder/file", "x");
    EXPECT_FALSE(chain.IsDirectory(file));
    EXPECT_FALSE(chain.HasAttributeBit2(file));
    // The mask selects the bit with value 4, which is 1 shifted left by 2, and the second argument
    // sets it.
    ASSERT_TRUE(older.SetAttributes(file, 4, 4));
    EXPECT_TRUE(chain.HasAttributeBit2(file));
    // Only the older member has the file, so one removal is enough to make it vanish from the
    // chain.
    EXPECT_TRUE(chain.Delete(file, false));
    EXPECT_FALSE(chain.Exists(file));

    // The chain does not override the read-only calls, so the base class answers and reports them
    // as not supported.
    EXPECT_FALSE(chain.IsReadOnly(folder));
    EXPECT_EQ(folder.error, kFileSystemErrorNotSupported);
    // Cleared so that the next check sees an error set by SetReadOnly and not the one left over.
    folder.error = kFileSystemErrorNone;
    EXPECT_FALSE(chain.SetReadOnly(folder, true));
    EXPECT_EQ(folder.error, kFileSystemErrorNotSupported);
    EXPECT_FALSE(chain.Touch(folder));
    EXPECT_TRUE(chain.GetHash(folder).IsZero());
}

TEST_F(HandlerChainTests, PathQueriesTakeTheFirstDecidingMember)
{
    EXPECT_TRUE(chain.IsHandled("mem:/a"));
    EXPECT_FALSE(chain.IsHandled("/elsewhere"));
    EXPECT_TRUE(chain.IsAbsolute("mem:/a"));
    EXPECT_STREQ(chain.GetLastPathComponent("mem:/a/b"), "b");
    // Without members each search runs through at once and gives its fallback: the input path,
    // null or false.
    HandlerChain empty;
    EXPECT_STREQ(empty.ToAbsolute("relative").c_str(), "relative");
    EXPECT_EQ(empty.GetLastPathComponent("a/b"), nullptr);
    EXPECT_FALSE(empty.IsHandled("mem:/a"));
}

TEST_F(HandlerChainTests, EveryMemberEnumeratesIntoOneList)
{
    WriteTo(older, "mem:/a", "1");
    WriteTo(newer, "mem:/b", "2");
    FileSystemEntry root = Entry("mem:/");
    FileEntryInfoList list;
    ASSERT_TRUE(chain.Enumerate(root, list, false, 0, 0));
    std::vector<std::string> paths;
    for (size_t i = 0; i < list.size(); ++i)
        paths.push_back(list[i].path);
    // "mem:/b" comes first although it was written second, because the newer member lists before
    // the older.
    EXPECT_EQ(paths, (std::vector<std::string> {"mem:/b", "mem:/a"}));

    HandlerChain empty;
    FileEntryInfoList none;
    // No member could list, so the result is false.
    EXPECT_FALSE(empty.Enumerate(root, none, false, 0, 0));
}
