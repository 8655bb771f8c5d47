/*
 * Tests the archive file system against real archives written to a temporary folder. Most cases
 * build an archive, mount it into a local ArchiveFileSystem and check what comes back through the
 * handler calls. The two player data cases work on the global file system instead, so they have to
 * remove the data archive handler again before other tests run. Together they pin down key lookup,
 * read and seek limits, listing, unmounting and the lifetime of entries.
 */
#include "Runtime/Archive/ArchiveFileSystem.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/ArchiveTesting.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilesTesting.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ArchiveTesting;

namespace
{
// Gives each test its own folder, a way to write archives into it, and helpers that reduce a read
// or a listing to plain values that can be compared.
class ArchiveFileSystemTests : public ::testing::Test
{
protected:
    // Puts each file into a block of its own and lays the nodes end to end, with offsets counted
    // in uncompressed bytes: "first a" takes 0 to 6, so the next file starts at 7. A file without
    // bytes leaves the offset unchanged. The result is the written archive's path.
    std::string WriteArchive(const std::string& name, const std::vector<std::pair<std::string, Bytes>>& files)
    {
        ArchiveLayout layout;
        uint64_t offset = 0;
        for (const auto& [path, bytes] : files)
        {
            layout.blocks.push_back(Block {bytes, kCompressionLz4, false});
            layout.nodes.push_back(Node {path, offset, bytes.size(), 4});
            offset += bytes.size();
        }
        Bytes archive = BuildArchive(layout);
        return folder.Write(name, std::string(archive.begin(), archive.end()));
    }

    static Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

    // Opens, reads and closes in one go. A failed open gives "<closed>", which no test uses as
    // content, so it cannot be mistaken for an empty file.
    std::string ReadThrough(FileSystemHandler& handler, const std::string& path)
    {
        FileSystemEntry entry;
        entry.path = path.c_str();
        if (!handler.Open(entry, kFileReadPermission, 0))
            return "<closed>";
        std::string out(handler.Size(entry), '\0');
        uint64_t read = 0;
        handler.ReadAt(entry, 0, out.size(), out.data(), &read);
        handler.Close(entry);
        // Cutting to the count really read makes a short read show up as a shorter string instead
        // of trailing zero characters.
        out.resize(read);
        return out;
    }

    // Lists with no filter flags. The answer is returned apart from the paths, so a refused
    // listing can be told from an empty one.
    static bool Collect(FileSystemHandler& handler, const FileSystemEntry& entry, bool recursive, std::vector<std::string>& paths)
    {
        FileEntryInfoList list;
        const bool listed = handler.Enumerate(entry, list, recursive, 0, 0);
        for (size_t i = 0; i < list.size(); ++i)
            paths.push_back(list[i].path);
        return listed;
    }

    FilesTesting::TempFolder folder;
};
}

TEST_F(ArchiveFileSystemTests, ServesNodesUnderTheMountPointAndTheLastArchiveWins)
{
    // Given with a trailing slash on purpose: the constructor strips it, and the paths below must
    // still resolve.
    ArchiveFileSystem fs("archive:/");
    std::string first = WriteArchive("one", {{"CAB-a", Text("first a")}, {"shared", Text("first shared")}});
    std::string second = WriteArchive("two", {{"shared", Text("second shared")}});
    ASSERT_TRUE(fs.MountArchive(first.c_str(), nullptr));
    ASSERT_TRUE(fs.MountArchive(second.c_str(), nullptr));
    // The archive itself opens well again; it is refused because its path is already mounted.
    EXPECT_FALSE(fs.MountArchive(second.c_str(), nullptr));
    EXPECT_TRUE(fs.HasArchives());

    EXPECT_EQ(ReadThrough(fs, "archive:/CAB-a"), "first a");
    // Both archives hold this key, and the second was mounted later.
    EXPECT_EQ(ReadThrough(fs, "archive:/shared"), "second shared");
    // Paths inside the archive's folder resolve as well.
    EXPECT_EQ(ReadThrough(fs, folder.path + "/CAB-a"), "first a");
    EXPECT_EQ(ReadThrough(fs, "archive:/missing"), "<closed>");
    // No such node exists. Being handled depends only on the path's beginning, unlike the open
    // above, which needs the node.
    EXPECT_TRUE(fs.IsHandled("archive:/anything"));
    EXPECT_FALSE(fs.IsHandled("/elsewhere/file"));

    FileSystemEntry entry;
    entry.path = "archive:/CAB-a";
    EXPECT_FALSE(fs.Open(entry, kFileWritePermission, 0));
    EXPECT_TRUE(fs.Exists(entry));
    // The entry was never opened, so the size of 7 comes from the node lookup and not from an open
    // file.
    EXPECT_EQ(fs.Size(entry), 7u);
}

TEST_F(ArchiveFileSystemTests, SeekToTheSizeFailsAndReadsPastTheEndFail)
{
    ArchiveFileSystem fs("archive:");
    ASSERT_TRUE(fs.MountArchive(WriteArchive("one", {{"node", Text("0123456789")}}).c_str(), nullptr));
    FileSystemEntry entry;
    entry.path = "archive:/node";
    ASSERT_TRUE(fs.Open(entry, kFileReadPermission, 0));
    // The node has 10 bytes, so 9 is the last position a seek may reach.
    EXPECT_FALSE(fs.Seek(entry, 10, kFileOriginBegin));
    EXPECT_TRUE(fs.Seek(entry, 9, kFileOriginBegin));
    char byte = 0;
    uint64_t read = 0;
    EXPECT_TRUE(fs.Read(entry, 1, &byte, &read));
    EXPECT_EQ(byte, '9');
    // Reading moves the position to the size, where a seek may not go.
    EXPECT_EQ(fs.Position(entry), 10u);
    char buffer[4];
    // Position 11 lies beyond the 10 bytes and fails outright. The next read starts inside the
    // node and is cut from 4 bytes to the 2 that remain.
    EXPECT_FALSE(fs.ReadAt(entry, 11, 4, buffer, &read));
    EXPECT_TRUE(fs.ReadAt(entry, 8, 4, buffer, &read));
    EXPECT_EQ(read, 2u);
    EXPECT_TRUE(fs.Close(entry));
    // The first Close cleared the entry's data, so there is nothing left to close.
    EXPECT_FALSE(fs.Close(entry));
}

TEST_F(ArchiveFileSystemTests, EnumeratesTopLevelOrAllNodes)
{
    ArchiveFileSystem fs("archive:");
    // "dir" is written as a node without bytes because a folder can be listed only when its own
    // key exists. "dir/sub" gets no node, so it never appears in a listing.
    ASSERT_TRUE(fs.MountArchive(
        WriteArchive("one", {{"a", Text("1")}, {"dir", Bytes()}, {"dir/b", Text("2")}, {"dir/sub/c", Text("3")}}).c_str(), nullptr));
    std::vector<std::string> top;
    FileSystemEntry root;
    root.path = "archive:";
    ASSERT_TRUE(Collect(fs, root, false, top));
    // The order is that of the sorted node map, not the order of writing.
    EXPECT_EQ(top, (std::vector<std::string> {"archive:/a", "archive:/dir"}));
    std::vector<std::string> all;
    ASSERT_TRUE(Collect(fs, root, true, all));
    EXPECT_EQ(all.size(), 4u);
    std::vector<std::string> inDir;
    FileSystemEntry dir;
    // The trailing slash must not matter: the key is "dir" either way. "dir/sub/c" is one level
    // too deep for this listing.
    dir.path = "archive:/dir/";
    ASSERT_TRUE(Collect(fs, dir, false, inDir));
    EXPECT_EQ(inDir, std::vector<std::string> {"archive:/dir/b"});
}

TEST_F(ArchiveFileSystemTests, UnmountingAReaderRemovesItsNodes)
{
    ArchiveFileSystem fs("archive:");
    ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    ASSERT_EQ(reader->Open(EngineString(WriteArchive("one", {{"CAB-x", Text("x")}}).c_str()), true), 0);
    // Open leaves the file held; letting it go here means the read below has to acquire it again
    // through the mounted file system.
    reader->ReleaseFile();
    // Set before mounting, because the keys are built at that moment. The slash is part of the
    // prefix, as none is added between prefix and node path.
    reader->SetMountPrefix(EngineString("bundle/"));
    fs.MountReader(reader);
    EXPECT_EQ(ReadThrough(fs, "archive:/bundle/CAB-x"), "x");
    fs.UnmountReader(reader);
    EXPECT_FALSE(fs.HasArchives());
    EXPECT_EQ(ReadThrough(fs, "archive:/bundle/CAB-x"), "<closed>");
    // Mounting took no reference and unmounting released none, so the test's own is still there to
    // give back.
    reader->Release();
}

TEST_F(ArchiveFileSystemTests, PlayerDataArchiveLiesOverTheLooseFiles)
{
    std::string archive = WriteArchive("data.zizav3d", {{"globalgamemanagers", Text("from the archive")}});
    folder.Write("globalgamemanagers", "loose");
    folder.Write("level0", "loose level");
    // The absent archive is noticed before a handler is installed, which is why the default is
    // still the local one.
    EXPECT_FALSE(GetFileSystem().InstallPlayerDataArchive(folder.path.c_str(), (folder.path + "/absent.zizav3d").c_str()));
    EXPECT_STREQ(GetFileSystem().GetDefaultHandler()->GetName(), "Local");
    ASSERT_TRUE(GetFileSystem().InstallPlayerDataArchive(folder.path.c_str(), archive.c_str()));
    // The same archive path is already mounted in the handler, so the second install fails and the
    // first goes on serving.
    EXPECT_FALSE(GetFileSystem().InstallPlayerDataArchive(folder.path.c_str(), archive.c_str()));
    // The data archive is not stacked: it answers through the default chain, before the disk.
    EXPECT_STREQ(GetFileSystem().GetDefaultHandler()->GetName(), "Chain");
    EXPECT_FALSE(GetFileSystem().IsMounted(GetFileSystem().GetDataArchiveHandler()));
    // The archive has no level0, yet the path still belongs to the default chain, which then finds
    // the file on disk.
    EXPECT_EQ(GetFileSystem().FindHandler((folder.path + "/level0").c_str()), GetFileSystem().GetDefaultHandler());

    auto readFile = [](const std::string& path) {
        File file;
        if (!file.Open(EngineString(path.c_str())))
            return std::string("<closed>");
        std::string out(file.GetFileLength(), '\0');
        out.resize(file.Read(0, out.data(), out.size()));
        return out;
    };
    EXPECT_EQ(readFile(folder.path + "/globalgamemanagers"), "from the archive");
    EXPECT_EQ(readFile(folder.path + "/level0"), "loose level");
    // With the archive gone, the same path must give the loose file that it had covered.
    GetFileSystem().RemoveDataArchiveHandler();
    EXPECT_STREQ(GetFileSystem().GetDefaultHandler()->GetName(), "Local");
    EXPECT_EQ(readFile(folder.path + "/globalgamemanagers"), "loose");
}

// Removing the data archive handler must not pull it from under entries and open files that still
// use it.
TEST_F(ArchiveFileSystemTests, EntriesAliveAcrossTheDataArchiveRemovalStillReachItsHandlers)
{
    std::string archive = WriteArchive("data.zizav3d", {{"globalgamemanagers", Text("from the archive")}, {"level0", Text("level")}});
    ASSERT_TRUE(GetFileSystem().InstallPlayerDataArchive(folder.path.c_str(), archive.c_str()));
    const std::string node = folder.path + "/globalgamemanagers";
    // One entry on the chain, one handed by the chain to the archive, and an open file.
    auto onChain = std::make_unique<FileSystemEntry>(node.c_str());
    ASSERT_STREQ(onChain->handler->GetName(), "Chain");
    // Opening a copy leaves the first entry on the chain while the copy moves on to the archive's
    // handler, so both kinds are alive at the removal.
    auto opened = std::make_unique<FileSystemEntry>(*onChain);
    ASSERT_TRUE(opened->handler->Open(*opened, kFileReadPermission, 0));
    ASSERT_STREQ(opened->handler->GetName(), "Archive");
    auto accessor = std::make_unique<FileAccessor>();
    ASSERT_TRUE(accessor->Open((folder.path + "/level0").c_str(), kFileReadPermission, 0));

    GetFileSystem().RemoveDataArchiveHandler();
    // New entries no longer see the archive; the old ones are served as before.
    EXPECT_STREQ(FileSystemEntry(node.c_str()).handler->GetName(), "Local");
    EXPECT_TRUE(onChain->Exists());
    // "from the archive" has 16 characters, so the size still comes from the archive.
    EXPECT_EQ(onChain->Size(), 16u);
    char text[8] = {};
    uint64_t read = 0;
    // Five bytes go into a zeroed buffer of eight, which leaves the text terminated for the
    // comparison.
    ASSERT_TRUE(accessor->Read(5, text, &read));
    EXPECT_STREQ(text, "level");
    EXPECT_TRUE(opened->accessorHandler->Close(*opened));
    // The last of them to let go takes the chain and the archive with it.
    opened.reset();
    onChain.reset();
    EXPECT_TRUE(accessor->Close());
    accessor.reset();
}

TEST_F(ArchiveFileSystemTests, ARequestAStoreOfArchivesCannotServeFailsWithoutOrWithTheUnsupportedCode)
{
    ArchiveFileSystem fs("archive:");
    ASSERT_TRUE(fs.MountArchive(WriteArchive("one", {{"a", Text("1")}}).c_str(), nullptr));
    FileSystemEntry entry;
    entry.path = "archive:/a";
    FileSystemEntry other;
    other.path = "archive:/b";
    ASSERT_TRUE(fs.Exists(entry));
    struct Case
    {
        const char* name;
        std::function<bool()> ask;
        int error;
    };
    // The calls up to Touch are answered by the archive file system itself with a plain false. It
    // does not override the last three, so their error code comes from the base handler.
    const Case cases[] = {
        {"HasAttributeBit2", [&] { return fs.HasAttributeBit2(entry); }, kFileSystemErrorNone},
        {"IsSymLink", [&] { return fs.IsSymLink(entry); }, kFileSystemErrorNone},
        {"IsLocked", [&] { return fs.IsLocked(entry); }, kFileSystemErrorNone},
        {"DeleteAll", [&] { return fs.DeleteAll(entry); }, kFileSystemErrorNone},
        {"ResolveLink", [&] { return fs.ResolveLink(entry, other); }, kFileSystemErrorNone},
        {"Lock", [&] { return fs.Lock(entry, kFileLockShared); }, kFileSystemErrorNone},
        {"Copy", [&] { return fs.Copy(entry, other); }, kFileSystemErrorNone},
        {"ExistsUnlessFlagged", [&] { return fs.ExistsUnlessFlagged(entry, 0); }, kFileSystemErrorNone},
        {"Touch", [&] { return fs.Touch(entry); }, kFileSystemErrorNone},
        {"IsReadOnly", [&] { return fs.IsReadOnly(entry); }, kFileSystemErrorNotSupported},
        {"SetReadOnly", [&] { return fs.SetReadOnly(entry, true); }, kFileSystemErrorNotSupported},
        {"Move", [&] { return fs.Move(entry, other); }, kFileSystemErrorNotSupported},
    };
    for (const Case& c : cases)
    {
        // Cleared before each call, so a code left by one case cannot pass for the result of the
        // next.
        entry.error = kFileSystemErrorNone;
        EXPECT_FALSE(c.ask()) << c.name;
        EXPECT_EQ(entry.error, c.error) << c.name;
    }
    EXPECT_STREQ(fs.GetLastPathComponent("archive:/dir/a"), "archive:/dir/a");
    // None of the refused requests, DeleteAll among them, may have taken the node away.
    EXPECT_TRUE(fs.Exists(entry));
}

TEST_F(ArchiveFileSystemTests, EnumerationFiltersSeeNoHiddenNodes)
{
    ArchiveFileSystem fs("archive:");
    ASSERT_TRUE(fs.MountArchive(WriteArchive("one", {{".dot", Text("1")}, {"keep", Text("2")}, {"old~", Text("3")}}).c_str(), nullptr));
    FileSystemEntry root;
    root.path = "archive:";
    auto list = [&](uint32_t flags) {
        FileEntryInfoList records;
        fs.Enumerate(root, records, false, 0, flags);
        std::vector<std::string> paths;
        for (size_t i = 0; i < records.size(); ++i)
        {
            // Even ".dot" must not be marked hidden, since the archive passes false for that on
            // each node.
            EXPECT_FALSE(records[i].isHidden);
            paths.push_back(records[i].path);
        }
        return paths;
    };
    // Skipping hidden files therefore removes nothing, while the next filter goes by name and
    // drops ".dot" and "old~".
    EXPECT_EQ(list(kSkipHiddenFiles), (std::vector<std::string> {"archive:/.dot", "archive:/keep", "archive:/old~"}));
    EXPECT_EQ(list(kSkipVersionControlAndBackups), std::vector<std::string> {"archive:/keep"});
    // All three nodes count as visible, so skipping visible files leaves an empty list.
    EXPECT_EQ(list(kSkipVisibleFiles), std::vector<std::string> {});
}
