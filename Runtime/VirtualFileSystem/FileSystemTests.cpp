/*
 * Exercises the mount stack from both ends: which handler a path reaches, and how long a handler
 * lives once something uses it. Between those come the steps a path passes through, namely
 * normalising, cutting to the length limit, joining to the current directory and filtering during
 * enumeration. Most tests build a private FileSystem with handlers as locals. The lifetime test
 * uses the global one instead, because entries and accessors made from a bare path look their
 * handler up there, so its handlers must be mounted globally first.
 */
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include "Runtime/VirtualFileSystem/AssetCatalogFileSystemHandler.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

// Mounting goes by pointer identity. The refused second Mount leaves no second record, which is
// why the count stays 1 and a single Unmount is enough to remove the handler.
TEST(FileSystem, MountsEachHandlerOnceAndUnmountsOnlyMountedOnes)
{
    FileSystem fileSystem;
    AssetCatalogFileSystemHandler handler("res:");
    EXPECT_FALSE(fileSystem.Mount(nullptr));
    EXPECT_TRUE(fileSystem.Mount(&handler));
    EXPECT_FALSE(fileSystem.Mount(&handler));
    EXPECT_EQ(fileSystem.HandlerCount(), 1u);
    EXPECT_TRUE(fileSystem.IsMounted(&handler));

    EXPECT_TRUE(fileSystem.Unmount(&handler));
    EXPECT_FALSE(fileSystem.Unmount(&handler));
    EXPECT_FALSE(fileSystem.Unmount(nullptr));
    EXPECT_FALSE(fileSystem.IsMounted(&handler));
    // With nothing mounted this lookup gives null; the fallback to the local disk belongs to
    // FindHandler.
    EXPECT_EQ(fileSystem.HandlerForPath("res:a"), nullptr);
}

TEST(FileSystem, NewestOwningHandlerAnswersAPath)
{
    FileSystem fileSystem;
    AssetCatalogFileSystemHandler older("res:");
    AssetCatalogFileSystemHandler newer("res:");
    AssetCatalogFileSystemHandler other("pack:");
    fileSystem.Mount(&older);
    fileSystem.Mount(&newer);
    // Mounted last but claiming another prefix, so the answer for "res:" has to be the newest
    // handler that claims the path, not simply the newest one.
    fileSystem.Mount(&other);

    EXPECT_EQ(fileSystem.HandlerForPath("res:sounds/a"), &newer);
    EXPECT_EQ(fileSystem.HandlerForPath("pack:x"), &other);
    EXPECT_EQ(fileSystem.HandlerForPath("/tmp/file"), nullptr);
    EXPECT_EQ(fileSystem.HandlerForPath(nullptr), nullptr);

    // Taking a handler out of the middle of the stack uncovers the older one with the same prefix.
    fileSystem.Unmount(&newer);
    EXPECT_EQ(fileSystem.HandlerForPath("res:sounds/a"), &older);
}

TEST(FileSystem, PathsNoMountedHandlerClaimsGoToTheLocalDisk)
{
    FileSystem fileSystem;
    AssetCatalogFileSystemHandler catalog("res:");
    EXPECT_EQ(fileSystem.FindHandler("/tmp/file"), &fileSystem.GetLocalHandler());
    // The prefix means nothing until its handler is mounted, so the same path changes handler
    // after the Mount below.
    EXPECT_EQ(fileSystem.FindHandler("res:a"), &fileSystem.GetLocalHandler());
    fileSystem.Mount(&catalog);
    EXPECT_EQ(fileSystem.FindHandler("res:a"), &catalog);
    EXPECT_EQ(fileSystem.FindHandler("/tmp/file"), &fileSystem.GetLocalHandler());

    FileSystemEntry entry;
    // The literal holds one backslash, which MakeEntry turns into a slash before the path is
    // stored.
    fileSystem.MakeEntry(entry, "res:sounds\\a");
    EXPECT_STREQ("res:sounds/a", entry.path.c_str());
    EXPECT_EQ(&catalog, entry.handler);
    // The entry is reused on purpose: both its path and its handler must be replaced. The 2000
    // characters are cut to the limit without an error.
    fileSystem.MakeEntry(entry, std::string(2000, 'x').c_str());
    EXPECT_EQ(kMaxEntryPathLength, entry.path.size());
    EXPECT_EQ(&fileSystem.GetLocalHandler(), entry.handler);
    fileSystem.Unmount(&catalog);
}

TEST(FileSystem, AbsolutePathsStayAndRelativeOnesJoinTheCurrentDirectory)
{
    FileSystem fileSystem;
    AssetCatalogFileSystemHandler catalog("res:");
    fileSystem.Mount(&catalog);
    // SetCurrentDirectory returns the directory it replaces, here the empty initial one.
    EXPECT_STREQ("", fileSystem.SetCurrentDirectory(EngineString("/base")).c_str());
    // A path with a mounted handler's prefix counts as absolute although it has no leading slash,
    // so "/base" is not put in front.
    EXPECT_STREQ("res:sounds/a", fileSystem.ToAbsolute("res:sounds/a").c_str());
    EXPECT_TRUE(fileSystem.IsAbsolute("res:sounds/a"));
    EXPECT_STREQ("/base/name", fileSystem.ToAbsolute("name").c_str());
    EXPECT_STREQ("/abs/name", fileSystem.ToAbsolute("/abs/name").c_str());
    EXPECT_FALSE(fileSystem.IsAbsolute("name"));
    // The result is still the old "/base"; the new 1500-character directory is cut, as the next
    // check shows.
    EXPECT_STREQ("/base", fileSystem.SetCurrentDirectory(EngineString(std::string(1500, 'd').c_str())).c_str());
    EXPECT_EQ(kMaxEntryPathLength, fileSystem.GetCurrentDirectory().size());
    fileSystem.SetCurrentDirectory(EngineString());
    fileSystem.Unmount(&catalog);
}

// Each row sets at most one flag, so a wrong result points to a single rule. Whether a record is
// hidden is passed in by the caller and not worked out from its name.
TEST(FileSystem, EnumerationFiltersSkipTheirRecords)
{
    struct Case
    {
        const char* path;
        bool directory;
        bool hidden;
        uint32_t flags;
        bool skipped;
    };
    // File and directory flags are separate: "/d/.git" survives the hidden-files flag and falls to
    // the hidden-directories flag. The temporary-file rule ignores letter case and leaves
    // directories alone.
    const Case cases[] = {
        {"/d/.profile", false, true, kSkipHiddenFiles, true},
        {"/d/.git", true, true, kSkipHiddenFiles, false},
        {"/d/.git", true, true, kSkipHiddenDirectories, true},
        {"/d/a.txt", false, false, kSkipVisibleFiles, true},
        {"/d/sub", true, false, kSkipVisibleFiles, false},
        {"/d/sub", true, false, kSkipVisibleDirectories, true},
        {"/d/CVS", true, false, kSkipVersionControlAndBackups, true},
        {"/d/notes~", false, false, kSkipVersionControlAndBackups, true},
        // A handler without hidden entries still skips dot names by the name rule.
        {"/d/.keep", false, false, kSkipVersionControlAndBackups, true},
        {"/d/.keep", false, false, kSkipHiddenFiles, false},
        {"/d/scratch.TMP", false, false, kSkipTemporaryFiles, true},
        {"/d/folder.tmp", true, false, kSkipTemporaryFiles, false},
        {"/d/a.txt", false, false, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnumerationSkips(c.path, c.directory, c.hidden, c.flags), c.skipped) << c.path << " flags " << c.flags;
}

TEST(FileSystem, EnumerationRecordsStayWhereTheyWereAdded)
{
    FileEntryInfoList list;
    // This reference is kept across 100 more additions. Storage that moved its elements while
    // growing would leave it dangling, and the address check below would fail.
    FileEntryInfo& first = list.Add("/first");
    for (int i = 0; i < 100; ++i)
        list.Add(std::to_string(i).c_str());
    EXPECT_EQ(list.size(), 101u);
    EXPECT_EQ(&first, &list[0]);
    EXPECT_STREQ(list[0].path, "/first");
    // "/first" takes index 0, so the number i sits at index i + 1 and "99" at 100.
    EXPECT_STREQ(list[100].path, "99");
    const std::string longPath(1200, 'p');
    EXPECT_EQ(std::string(list.Add(longPath.c_str()).path).size(), kMaxEntryPathLength);
}

TEST(FileSystem, AnEmptyStackSendsEveryPathToTheDefaultHandler)
{
    FileSystem fileSystem;
    EXPECT_EQ(fileSystem.GetDefaultHandler(), &fileSystem.GetLocalHandler());
    EXPECT_EQ(fileSystem.FindHandler("res:a"), &fileSystem.GetLocalHandler());
    EXPECT_EQ(fileSystem.FindHandler("/tmp/a"), &fileSystem.GetLocalHandler());
}

TEST(FileSystem, EnumeratesAPathThroughItsHandlerWithTheFilter)
{
    FileSystem fileSystem;
    MemoryFileSystem memory("box:/", kMemFile);
    fileSystem.Mount(&memory);
    for (const char* path : {"box:/keep.txt", "box:/scratch.tmp", "box:/sub"})
    {
        FileSystemEntry entry;
        fileSystem.MakeEntry(entry, path);
        if (std::string(path) == "box:/sub")
            ASSERT_TRUE(entry.CreateAsDirectory());
        else
            ASSERT_TRUE(entry.handler->CreateAsFile(entry));
    }
    FileEntryInfoList list;
    // The path "box:\" has to be normalised to "box:/" before the handler sees it. Of the three
    // records the filter drops "box:/scratch.tmp", which leaves two.
    ASSERT_TRUE(fileSystem.Enumerate("box:\\", list, false, kSkipTemporaryFiles));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].path, "box:/keep.txt");
    EXPECT_FALSE(list[0].isDirectory);
    EXPECT_STREQ(list[1].path, "box:/sub");
    EXPECT_TRUE(list[1].isDirectory);
    FileEntryInfoList none;
    // A folder that does not exist is a failure, not an empty listing.
    EXPECT_FALSE(fileSystem.Enumerate("box:/missing", none, false, 0));
    fileSystem.Unmount(&memory);
}

TEST(FileSystem, AnEntryPathIsKeptInTheEntryAndCut)
{
    EntryPath path(std::string(1500, 'a').c_str());
    EXPECT_EQ(path.size(), kMaxEntryPathLength);
    // Measuring with strlen as well proves that the terminator sits exactly at the cut.
    EXPECT_EQ(std::strlen(path.c_str()), kMaxEntryPathLength);
    path = "short";
    EXPECT_STREQ(path.c_str(), "short");
    EXPECT_EQ(path.size(), 5u);
    // The source points into the path's own storage, so assignment has to cope with overlapping
    // memory: "short" from its second character becomes "hort".
    path = path.c_str() + 1;
    EXPECT_STREQ(path.c_str(), "hort");
    EXPECT_STREQ((path + "/x").c_str(), "hort/x");
    // The cast gives the null a pointer type, so this is a string assignment; a null string
    // empties the path.
    path = static_cast<const char*>(nullptr);
    EXPECT_TRUE(path.empty());
}

namespace
{
// A memory file system that tells when it is deleted.
class WatchedMemoryFileSystem : public MemoryFileSystem
{
public:
    // The flag is kept by reference and must outlive the handler, whose destructor writes to it.
    explicit WatchedMemoryFileSystem(bool& deleted)
        : MemoryFileSystem("held:/", kMemFile), m_Deleted(deleted) {}
    ~WatchedMemoryFileSystem() override { m_Deleted = true; }

private:
    bool& m_Deleted;
};

// Whatever keeps a handler in use, and a request through it that must still work.
struct Holding
{
    // The void type hides what is held, while shared_ptr still runs the right destructor. Null
    // means that nothing holds the handler.
    std::shared_ptr<void> holder;
    // The lambdas capture the holder by value, so they keep it alive too. Both fields have to be
    // cleared to release the handler.
    std::function<bool()> use;
};
}

// Each case takes its hold while the handler is mounted, then the handler is unmounted and given
// up by its owner. It must keep working until the hold goes, and be deleted at that moment.
TEST(FileSystem, AHandlerItsOwnerGaveUpIsDeletedByTheLastThingHoldingIt)
{
    struct Case
    {
        const char* name;
        std::function<Holding(FileSystemHandler&)> hold;
    };
    const Case cases[] = {
        {"nothing", [](FileSystemHandler&) { return Holding {}; }},
        {"an entry made from a path",
            [](FileSystemHandler&) {
                // The entry finds the handler by its path, which works only while the handler is
                // mounted.
                auto entry = std::make_shared<FileSystemEntry>("held:/file");
                return Holding {entry, [entry] { return entry->Exists(); }};
            }},
        {"a copy of an entry that is gone",
            [](FileSystemHandler&) {
                // The original dies when this lambda returns, so the copy must have taken a hold
                // of its own.
                FileSystemEntry original("held:/file");
                auto copy = std::make_shared<FileSystemEntry>(original);
                return Holding {copy, [copy] { return copy->Exists(); }};
            }},
        {"an entry assigned over one of the local disk",
            [](FileSystemHandler&) {
                // Assignment has to swap the hold from the local handler to the new one, and the
                // temporary on the right is gone right after it.
                auto entry = std::make_shared<FileSystemEntry>("/tmp");
                *entry = FileSystemEntry("held:/file");
                return Holding {entry, [entry] { return entry->Exists(); }};
            }},
        {"an open accessor",
            [](FileSystemHandler&) {
                auto accessor = std::make_shared<FileAccessor>();
                EXPECT_TRUE(accessor->Open("held:/file", kFileReadPermission, 0));
                return Holding {accessor, [accessor] {
                                    // One byte more than is read, zeroed, so the five bytes end in
                                    // a terminator for strcmp.
                                    char text[6] = {};
                                    uint64_t read = 0;
                                    return accessor->Read(5, text, &read) && std::strcmp(text, "12345") == 0;
                                }};
            }},
        {"a chain that handed an entry to it",
            [](FileSystemHandler& handler) {
                struct ChainAndEntry
                {
                    explicit ChainAndEntry(FileSystemHandler& member)
                        : chain({&member}) {}
                    // Declared before the entry, so the entry is destroyed first, while the chain
                    // is still there.
                    HandlerChain chain;
                    FileSystemEntry entry;
                };
                auto both = std::make_shared<ChainAndEntry>(handler);
                both->entry.path = "held:/file";
                // Attaches the entry to the chain; the Open below then moves it on to the member.
                both->chain.AttachEntry(both->entry);
                EXPECT_TRUE(both->chain.Open(both->entry, kFileReadPermission, 0));
                // Closing through the accessor handler reaches the member. The chain's own Close
                // returns true without doing anything and would prove nothing.
                return Holding {both, [both] { return both->entry.accessorHandler->Close(both->entry); }};
            }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool deleted = false;
        auto* handler = ZIZAV_NEW(WatchedMemoryFileSystem, kMemFile)(deleted);
        ASSERT_TRUE(GetFileSystem().Mount(handler));
        {
            // The inner scope ends the writer before the case takes its hold; otherwise the writer
            // could be what keeps the handler alive.
            FileAccessor writer;
            ASSERT_TRUE(writer.Open("held:/file", kFileWritePermission, 0));
            uint64_t written = 0;
            ASSERT_TRUE(writer.Write(5, "12345", &written));
        }
        Holding holding = c.hold(*handler);
        GetFileSystem().Unmount(handler);
        // Deletes at once when nothing holds the handler, else leaves that to the last release.
        // The pointer must not be used after this call.
        handler->DeleteWhenUnheld(kMemFile);
        // Only the "nothing" case has a null holder, so only there is the handler already gone.
        EXPECT_EQ(deleted, holding.holder == nullptr);
        if (holding.use)
        {
            EXPECT_TRUE(holding.use());
        }
        // Replaces holder and lambda together, which drops the last references to the held object.
        holding = Holding {};
        EXPECT_TRUE(deleted);
    }
}
