/*
 * Checks the local disk handler against real files, and then the moves between entries that build
 * on it. Each test works in a fresh temporary folder that is removed afterwards, and mostly
 * compares what the handler answers with what the standard library finds on disk. The move tests
 * mount a second handler over a subfolder; it can refuse renames and spoil copies, so the fallback
 * from rename to copy and the return of the backup can be provoked on a single disk.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

#include "Platform/Core/storage/ExtendedAttributes.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntryMoves.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// A file that cannot be opened reads as empty text.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next line runs.
    std::ofstream(path, std::ios::binary) << text;
}

class LocalFileSystemPosixTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/local-fs-tests-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Gives an entry that is not yet open. The file system picks the handler by path, which is how
    // the move tests reach their mounted one.
    FileSystemEntry Entry(const std::string& name)
    {
        FileSystemEntry entry;
        GetFileSystem().MakeEntry(entry, (folder + "/" + name).c_str());
        return entry;
    }

    // The file system's own handler, not one made for the test, so overrides of the running
    // platform are tested along with it.
    LocalFileSystemPosix& local = GetFileSystem().GetLocalHandler();
    std::string folder;
};

TEST_F(LocalFileSystemPosixTests, OpenModesCreateTruncateAndAppend)
{
    FileSystemEntry missing = Entry("missing");
    EXPECT_FALSE(local.Open(missing, kFileReadPermission, 0));
    EXPECT_EQ(kFileSystemErrorNotFound, missing.error);
    // The failed open left a cell holding -1; closing frees it and counts as success.
    EXPECT_TRUE(local.Close(missing));

    FileSystemEntry created = Entry("created");
    // The file does not exist yet, so this takes the second, creating open of the read-write mode.
    ASSERT_TRUE(local.Open(created, kFileReadWritePermission, 0));
    uint64_t written = 0;
    EXPECT_TRUE(local.Write(created, 5, "hello", &written));
    EXPECT_EQ(5u, written);
    EXPECT_TRUE(local.Close(created));

    // A fresh entry starts without a position of its own, so the text can only land behind "hello"
    // because of the append mode.
    FileSystemEntry appended = Entry("created");
    ASSERT_TRUE(local.Open(appended, kFileAppendPermission, 0));
    EXPECT_TRUE(local.Write(appended, 3, "!!!", &written));
    EXPECT_TRUE(local.Close(appended));
    EXPECT_EQ("hello!!!", ReadText(folder + "/created"));

    FileSystemEntry truncated = Entry("created");
    ASSERT_TRUE(local.Open(truncated, kFileWritePermission, 0));
    EXPECT_TRUE(local.Close(truncated));
    EXPECT_EQ("", ReadText(folder + "/created"));
}

TEST_F(LocalFileSystemPosixTests, CopiesAFileInPiecesAnEmptyOneAndFailsWithoutASource)
{
    // Takes more than one buffer: three pieces of 65536 bytes and a rest of 3392. The alphabet
    // repeats every 26 bytes, which does not divide 65536 (the second piece starts with 'q'), so a
    // repeated or swapped piece would change the text.
    std::string large(200000, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + i % 26);
    WriteText(folder + "/large", large);
    WriteText(folder + "/empty", "");
    FileSystemEntry largeFrom = Entry("large");
    FileSystemEntry largeTo = Entry("large-copy");
    ASSERT_TRUE(local.Copy(largeFrom, largeTo));
    EXPECT_EQ(large, ReadText(folder + "/large-copy"));
    FileSystemEntry emptyFrom = Entry("empty");
    FileSystemEntry emptyTo = Entry("empty-copy");
    // No byte is copied here; the target exists because opening it for writing creates it.
    ASSERT_TRUE(local.Copy(emptyFrom, emptyTo));
    EXPECT_TRUE(std::filesystem::exists(folder + "/empty-copy"));
    FileSystemEntry missing = Entry("missing");
    FileSystemEntry target = Entry("never");
    EXPECT_FALSE(local.Copy(missing, target));
    EXPECT_EQ(kFileSystemErrorNotFound, missing.error);
    // The source is opened first, so its failure must leave no empty target behind.
    EXPECT_FALSE(std::filesystem::exists(folder + "/never"));
}

TEST_F(LocalFileSystemPosixTests, LinksResolveToTheEntryOfTheRealPath)
{
    WriteText(folder + "/real", "x");
    ASSERT_EQ(0, ::symlink((folder + "/real").c_str(), (folder + "/link").c_str()));
    FileSystemEntry link = Entry("link");
    FileSystemEntry target;
    ASSERT_TRUE(local.ResolveLink(link, target));
    // Compared with the canonical path because the temporary folder may itself lie behind a link.
    EXPECT_EQ(std::filesystem::canonical(folder + "/real").string(), target.path.c_str());
    EXPECT_EQ(&local, target.handler);
    FileSystemEntry missing = Entry("missing");
    EXPECT_FALSE(local.ResolveLink(missing, target));
    EXPECT_EQ(kFileSystemErrorNotFound, missing.error);
}

TEST_F(LocalFileSystemPosixTests, AFlaggedExistenceQueryAndAttributeBit2AnswerFalse)
{
    WriteText(folder + "/file", "x");
    FileSystemEntry file = Entry("file");
    EXPECT_TRUE(local.ExistsUnlessFlagged(file, 0));
    EXPECT_FALSE(local.ExistsUnlessFlagged(file, 1));
    EXPECT_FALSE(local.HasAttributeBit2(file));
    // A false answer from these queries is no error and leaves the entry's code alone.
    EXPECT_EQ(kFileSystemErrorNone, file.error);
    EXPECT_FALSE(local.TestEntry(file, 0));
}

TEST_F(LocalFileSystemPosixTests, ReadingAtTheEndFailsWithNoBytesAndClosingTwiceSucceeds)
{
    WriteText(folder + "/data", "abcdef");
    FileSystemEntry file = Entry("data");
    ASSERT_TRUE(local.Open(file, kFileReadPermission, 0));
    EXPECT_EQ(6u, local.Size(file));
    // Zeroed so that the three bytes read below end in a terminator for the string comparison.
    char buffer[8] = {};
    uint64_t read = 99;
    EXPECT_TRUE(local.ReadAt(file, 2, 3, buffer, &read));
    EXPECT_EQ(3u, read);
    EXPECT_STREQ("cde", buffer);
    // The read began at 2 and took 3 bytes, so the position has moved to 5.
    EXPECT_EQ(5u, local.Position(file));
    // A step backwards passed as a wrapped unsigned value: 2 before the end of 6 bytes is 4.
    EXPECT_TRUE(local.Seek(file, static_cast<uint64_t>(-2), kFileOriginEnd));
    EXPECT_EQ(4u, local.Position(file));
    // Reads exactly up to the end, so the next read finds nothing and has to report 0 bytes,
    // replacing the 6 left in the variable.
    EXPECT_TRUE(local.ReadAt(file, 0, 6, buffer, &read));
    EXPECT_FALSE(local.Read(file, 4, buffer, &read));
    EXPECT_EQ(0u, read);
    EXPECT_TRUE(local.Close(file));
    EXPECT_TRUE(local.Close(file));
}

TEST_F(LocalFileSystemPosixTests, PathQueriesFollowTheSeparators)
{
    EngineString parent;
    // A trailing slash is ignored, backslashes count as separators, and the parent of a top-level
    // name is empty but still a success.
    const std::pair<const char*, const char*> parents[] = {{"/a/b/", "/a"}, {"/a/b", "/a"}, {"a\\b", "a"}, {"/a", ""}};
    for (const auto& c : parents)
    {
        ASSERT_TRUE(local.GetParent(c.first, parent)) << c.first;
        EXPECT_STREQ(c.second, parent.c_str()) << c.first;
    }
    // The root and a bare name have no parent, which is a false answer and not an empty one.
    EXPECT_FALSE(local.GetParent("/", parent));
    EXPECT_FALSE(local.GetParent("name", parent));
    EXPECT_STREQ("name", local.GetLastPathComponent("name"));
    EXPECT_STREQ("b", local.GetLastPathComponent("/a/b"));
    EXPECT_STREQ("b", local.GetLastPathComponent("a\\b"));

    const char* home = std::getenv("HOME");
    // Without the variable the home folder comes from the user database, so there is nothing
    // simple to compare with.
    if (home != nullptr)
    {
        EXPECT_EQ(std::string(home) + "/name", local.ToAbsolute("~/name").c_str());
    }
    EXPECT_STREQ("/abs", local.ToAbsolute("/abs").c_str());
    EXPECT_TRUE(local.IsAbsolute("/abs"));
    EXPECT_FALSE(local.IsAbsolute("rel"));
    EXPECT_FALSE(local.IsAbsolute(nullptr));
}

TEST_F(LocalFileSystemPosixTests, DeletingADirectoryNeedsRecursionAndALinkIsOnlyUnlinked)
{
    std::filesystem::create_directories(folder + "/tree/inner");
    WriteText(folder + "/tree/inner/leaf", "x");
    std::filesystem::create_directory_symlink(folder + "/tree", folder + "/link");

    FileSystemEntry link = Entry("link");
    EXPECT_TRUE(local.IsSymLink(link));
    // Recursive on purpose: even then only the link may go, and the leaf behind it must survive.
    EXPECT_TRUE(local.Delete(link, true));
    EXPECT_TRUE(std::filesystem::exists(folder + "/tree/inner/leaf"));

    FileSystemEntry tree = Entry("tree");
    EXPECT_TRUE(local.IsDirectory(tree));
    // The folder is not empty, so without recursion the removal fails and leaves everything in
    // place.
    EXPECT_FALSE(local.Delete(tree, false));
    EXPECT_TRUE(local.Exists(tree));
    EXPECT_TRUE(local.Delete(tree, true));
    EXPECT_FALSE(local.Exists(tree));
}

TEST_F(LocalFileSystemPosixTests, LocksAreExclusiveAndShowInTheirFolder)
{
    std::filesystem::create_directories(folder + "/cache/sub");
    WriteText(folder + "/cache/sub/data", "x");
    FileSystemEntry data = Entry("cache/sub/data");
    FileSystemEntry cache = Entry("cache");
    EXPECT_FALSE(local.IsLocked(data));
    EXPECT_FALSE(local.IsLocked(cache));

    ASSERT_TRUE(local.Lock(data, kFileLockExclusive));
    EXPECT_TRUE(local.IsLocked(data));
    // The locked file lies two levels down, so this also covers the search through subfolders.
    EXPECT_TRUE(local.IsLocked(cache));
    FileSystemEntry other = Entry("cache/sub/data");
    // A second open of the same file conflicts with the first even within one process, so one test
    // can play both holders. The request does not wait but fails at once.
    EXPECT_FALSE(local.Lock(other, kFileLockShared));

    EXPECT_TRUE(local.Lock(data, kFileLockUnlock));
    EXPECT_FALSE(local.IsLocked(cache));
    // Unlocking closed the entry, so there is no descriptor left to unlock.
    EXPECT_FALSE(local.Lock(data, kFileLockUnlock));
    FileSystemEntry missing = Entry("missing");
    // A file that is not there cannot be opened either, but must not count as locked for that.
    EXPECT_FALSE(local.IsLocked(missing));
}

// The file system's local handler is the device's: attribute bits 0 and 3 mark a path as kept
// out of the backup.
TEST_F(LocalFileSystemPosixTests, TheDevicesAttributesExcludeAPathFromTheBackup)
{
    WriteText(folder + "/saved", "x");
    FileSystemEntry entry = Entry("saved");
    // The mark is an extended attribute of one byte, so its size tells whether it is set.
    auto excluded = [&] { return plat::GetExtendedAttributeSize(entry.path.c_str(), "com.apple.MobileBackup") == 1; };
    // The first number selects the bits to change, the second gives their values. Bit 1 alone is
    // accepted but does not touch the mark.
    EXPECT_TRUE(local.SetAttributes(entry, 0x2, 0x2));
    EXPECT_FALSE(excluded());
    EXPECT_TRUE(local.SetAttributes(entry, 0x3, 0x3));
    EXPECT_TRUE(excluded());
    // Selects bit 3 and clears it, which removes the mark that the call before had set through bit
    // 0.
    EXPECT_TRUE(local.SetAttributes(entry, 0x8, 0x0));
    EXPECT_FALSE(excluded());
}

TEST_F(LocalFileSystemPosixTests, FreeSpaceIsReportedInBytes)
{
    uint64_t bytes = 0;
    EXPECT_TRUE(local.GetAvailableDiskSpace(folder.c_str(), bytes));
    EXPECT_GT(bytes, 0u);
    // The failing query prints its reason to the console; the capture keeps that out of the test
    // output.
    ScopedLogCapture silence;
    EXPECT_FALSE(local.GetAvailableDiskSpace((folder + "/missing").c_str(), bytes));
}

TEST_F(LocalFileSystemPosixTests, AFileMapsWithItsBytesAndAMissingOrEmptyOneDoesNot)
{
    WriteText(folder + "/data", "mapped bytes");
    WriteText(folder + "/empty", "");
    uint64_t size = 1;
    const void* bytes = local.MapForReading((folder + "/data").c_str(), &size);
    ASSERT_NE(bytes, nullptr);
    // The mapping has no terminator, so the text is built from the reported size, 12 bytes.
    EXPECT_EQ(std::string(static_cast<const char*>(bytes), size_t(size)), "mapped bytes");
    LocalFileSystemPosix::Unmap(bytes, size);
    for (const char* name : {"empty", "missing"})
    {
        // The size still holds 12 when the loop starts, so reading 0 shows that a failed mapping
        // resets it.
        EXPECT_EQ(local.MapForReading((folder + "/" + name).c_str(), &size), nullptr) << name;
        EXPECT_EQ(size, 0u);
    }
}

// The local disk under a prefix, with moves that fail as across devices and copies that can be
// made to fail, for the fallbacks of a move.
class OtherDeviceHandler : public LocalFileSystemPosix
{
public:
    explicit OtherDeviceHandler(std::string prefix)
        : m_Prefix(std::move(prefix)) {}
    // Claims the paths that begin with the prefix, so entries outside it stay with the local
    // handler.
    bool IsHandled(const char* path) const override { return std::string(path).rfind(m_Prefix, 0) == 0; }
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override
    {
        // The prefix test on the source lets one tree refuse to be renamed while its neighbours,
        // such as a backup, still can be.
        const bool fromSource = !crossDeviceSource.empty() && std::string(from.path.c_str()).rfind(crossDeviceSource, 0) == 0;
        if (!crossDevice && !fromSource)
            return LocalFileSystemPosix::Move(from, to);
        // The same code that a real rename across devices leaves, so the caller takes its copying
        // path.
        from.error = kFileSystemErrorCrossDevice;
        return false;
    }
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override
    {
        if (failCopy)
        {
            // Leaves half-done content in the target, so a test can tell whether the caller cleans
            // up after a failed copy.
            WriteText(to.path.c_str(), "partial");
            return false;
        }
        return LocalFileSystemPosix::Copy(from, to);
    }

    // On by default: unless a test turns it off, every rename through this handler is refused.
    bool crossDevice = true;
    // Moves of paths below it fail as across devices even when crossDevice is off.
    std::string crossDeviceSource;
    bool failCopy = false;

private:
    std::string m_Prefix;
};

class FileSystemEntryMovesTests : public LocalFileSystemPosixTests
{
protected:
    void SetUp() override
    {
        // The base makes the temporary folder, whose name the prefix below is built from, so it
        // has to run first.
        LocalFileSystemPosixTests::SetUp();
        std::filesystem::create_directory(folder + "/device");
        handler = std::make_unique<OtherDeviceHandler>(folder + "/device");
        GetFileSystem().Mount(handler.get());
    }
    void TearDown() override
    {
        // The file system was given a plain pointer while the fixture owns the handler, so it is
        // unmounted before the handler is destroyed.
        GetFileSystem().Unmount(handler.get());
        LocalFileSystemPosixTests::TearDown();
    }

    std::unique_ptr<OtherDeviceHandler> handler;
};

TEST_F(FileSystemEntryMovesTests, AMoveWithinOneHandlerIsARename)
{
    WriteText(folder + "/device/a", "one");
    FileSystemEntry from = Entry("device/a");
    FileSystemEntry to = Entry("device/b");
    // Renames are allowed here, and there is no old target to back up.
    handler->crossDevice = false;
    EXPECT_TRUE(from.MoveWithBackup(to, kMoveKeepBackup));
    EXPECT_EQ("one", ReadText(folder + "/device/b"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/device/a"));
}

TEST_F(FileSystemEntryMovesTests, AMoveAcrossDevicesCopiesDeletesAndDropsTheBackup)
{
    std::filesystem::create_directories(folder + "/device/src/inner");
    WriteText(folder + "/device/src/inner/leaf", "leaf");
    WriteText(folder + "/device/src/top", "top");
    std::filesystem::create_directories(folder + "/device/dst");
    WriteText(folder + "/device/dst/old", "old");
    // The backup is a rename; the source cannot be renamed.
    handler->crossDevice = false;
    // Matches by prefix, so paths below the folder, and names that merely continue it such as
    // "src.tmp", are refused as well.
    handler->crossDeviceSource = folder + "/device/src";
    FileSystemEntry from = Entry("device/src");
    FileSystemEntry to = Entry("device/dst");
    ScopedLogCapture log;
    EXPECT_TRUE(from.MoveWithBackup(to, kMoveKeepBackup));
    // Falling back to a copy is a normal course and must not log anything.
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ("leaf", ReadText(folder + "/device/dst/inner/leaf"));
    EXPECT_EQ("top", ReadText(folder + "/device/dst/top"));
    // The old folder is replaced and not merged: its file must not show up among the moved ones.
    EXPECT_FALSE(std::filesystem::exists(folder + "/device/dst/old"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/device/src"));
    // Neither the backup nor a temporary name may be left over after a successful move.
    EXPECT_FALSE(std::filesystem::exists(folder + "/device/dst.bak"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/device/src.tmp"));
}

TEST_F(FileSystemEntryMovesTests, AMoveBetweenHandlersStreamsTheFile)
{
    WriteText(folder + "/device/a", std::string(200000, 'z'));
    FileSystemEntry from = Entry("device/a");
    FileSystemEntry to = Entry("plain");
    // Only the source lies under the mounted prefix, so the two entries belong to different
    // handlers and neither can rename across.
    EXPECT_NE(from.handler, to.handler);
    EXPECT_TRUE(from.MoveWithBackup(to, 0));
    EXPECT_EQ(std::string(200000, 'z'), ReadText(folder + "/plain"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/device/a"));
}

TEST_F(FileSystemEntryMovesTests, AFailedCopyPutsTheBackupBackInPlace)
{
    WriteText(folder + "/device/src", "new");
    WriteText(folder + "/device/b", "kept");
    handler->failCopy = true;
    // Lets the backup of "b" be made by rename, while the next line still refuses to rename the
    // source.
    handler->crossDevice = false;
    handler->crossDeviceSource = folder + "/device/src";
    FileSystemEntry from = Entry("device/src");
    FileSystemEntry to = Entry("device/b");
    ScopedLogCapture log;
    EXPECT_FALSE(from.MoveWithBackup(to, kMoveKeepBackup));
    // The failed copy wrote "partial" to its target, so the old text here means the backup has
    // taken its place again.
    EXPECT_EQ("kept", ReadText(folder + "/device/b"));
    // The source may be deleted only after a complete copy, so it must still be there.
    EXPECT_EQ("new", ReadText(folder + "/device/src"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/device/b.bak"));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(FileSystemEntryMovesTests, AFailedCopyAcrossDevicesPutsTheBackupBack)
{
    WriteText(folder + "/device/a", "new");
    WriteText(folder + "/device/b", "kept");
    // crossDevice stays on, so renames and copies both fail and no way of moving the file is left.
    handler->failCopy = true;
    FileSystemEntry from = Entry("device/a");
    FileSystemEntry to = Entry("device/b");
    ScopedLogCapture log;
    // Across devices the backup cannot be made by rename either.
    EXPECT_FALSE(from.MoveWithBackup(to, kMoveKeepBackup));
    // The old content has to survive even without a renamed backup, with none of the partial text
    // in it.
    EXPECT_EQ("kept", ReadText(folder + "/device/b"));
    EXPECT_EQ("new", ReadText(folder + "/device/a"));
    EXPECT_TRUE(log.Messages().empty());
}
}
