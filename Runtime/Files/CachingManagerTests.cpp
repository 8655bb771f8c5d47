/*
 * Exercises the cache index, its clean-up and the info files against real folders below a
 * temporary home folder. The fixture points the library folder at that home, so a cache or manager
 * built later in a test finds whatever entries the test wrote there first. A manager indexes on
 * another thread, so tests wait for readiness before reading the index. Interference from other
 * writers is played by flock holders on separate descriptors and by forked children killed in the
 * middle of a write.
 */
#include "Runtime/Files/CachingManager.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilesTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <csignal>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using FilesTesting::TempFolder;

constexpr int64_t kDay = 24 * 60 * 60;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that dies at the end of its statement, so the text is flushed and the
// file closed before the function returns.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A descriptor holding an exclusive lock, as another process writing a folder would.
class HeldLock
{
public:
    explicit HeldLock(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        // An flock lock belongs to the open file description, not to the process. A lock attempt
        // through another open of the same file therefore conflicts even inside this test process.
        m_Descriptor = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
        ::flock(m_Descriptor, LOCK_EX);
    }
    // Closing the only descriptor of this open is what drops the lock, so the end of the scope
    // marks the moment the folder becomes free.
    ~HeldLock() { ::close(m_Descriptor); }

private:
    int m_Descriptor;
};

// Runs the write in a child process whose file size limit lies inside the text it writes: the
// kernel kills it (SIGXFSZ) in the middle of writing. Answers the child's wait status.
int WriteInKilledChild(size_t sizeLimit, const std::function<void()>& write)
{
    // The limits below are set after the fork, so they bind the child alone and the test process
    // keeps its own.
    const pid_t child = fork();
    if (child == 0)
    {
        // With the signal ignored, an oversized write would merely fail with EFBIG and the child
        // would carry on, so the default action that kills is restored first.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit {sizeLimit, sizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        write();
        // Leaves without running exit handlers or flushing stdio buffers copied from the parent,
        // which would otherwise act a second time. A write that stays below the limit thus gives
        // wait status 0.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

bool KilledBySizeLimit(int status)
{
    // The signal number has a meaning only for a child that a signal ended, so that is asked
    // first.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

bool WaitUntilReady(const Cache& cache)
{
    // At most 2000 sleeps of 5 ms, about 10 seconds, so an index that never becomes ready fails
    // the test instead of hanging it.
    for (int i = 0; i < 2000 && !cache.IsReady(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return cache.IsReady();
}

class CachingManagerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The home folder has to be in place before a test builds a manager or asks for a path,
        // since the cache root is derived from it. The device profile is reset after each change
        // of home, here and in TearDown.
        plat::SetHomeFolder(home.path);
        plat::ResetDeviceProfile();
        root = fs::path(home.path) / "Library" / "ZizavCache";
        shared = root / "Shared";
    }
    void TearDown() override
    {
        plat::SetHomeFolder("");
        plat::ResetDeviceProfile();
    }

    // An entry folder with a data file of `size` bytes, last used `age` seconds ago.
    fs::path AddEntry(const std::string& name, size_t size, int64_t age)
    {
        const fs::path folder = shared / name;
        WriteText(folder / "__data", std::string(size, 'd'));
        // The four lines are the marker, the last-use time, a count of one and that one name.
        // Writing the age into the text lets a test set up an old entry without touching file
        // times.
        WriteText(folder / "__info", "-1\n" + std::to_string(std::time(nullptr) - age) + "\n1\n__data\n");
        return folder;
    }

    // An entry's counted size takes in its info file as well as its data, so expectations have to
    // add both.
    static uint64_t EntrySize(const fs::path& folder) { return fs::file_size(folder / "__data") + fs::file_size(folder / "__info"); }

    TempFolder home;
    fs::path root;
    fs::path shared;
};

TEST_F(CachingManagerTests, PathsLieBelowTheLibraryFolder)
{
    EXPECT_EQ(GetCacheRoot().c_str(), root.string());
    EXPECT_EQ(GetCachePath(EngineString(), false).c_str(), root.string());
    EXPECT_EQ(GetCachePath(EngineString("Shared"), false).c_str(), shared.string());
    EXPECT_FALSE(fs::exists(shared));
    EXPECT_EQ(GetCachePath(EngineString("Shared"), true).c_str(), shared.string());
    EXPECT_TRUE(fs::is_directory(shared));

    const EngineString temp = CreateTemporaryCacheFolder();
    EXPECT_TRUE(fs::is_directory(temp.c_str()));
    EXPECT_EQ(fs::path(temp.c_str()).parent_path(), root / "Temp");

    // A file in the way of a folder gives an empty path.
    WriteText(root / "Blocked", "x");
    // The parent "Blocked" is a plain file, so no folder can be made below it.
    EXPECT_TRUE(CreateDirectoryIfMissing(EngineString((root / "Blocked" / "sub").c_str())).empty());
}

TEST_F(CachingManagerTests, IndexingDropsExpiredEntriesAndReadsVersions)
{
    // The default delay of 12960000 seconds is 150 days of 86400 seconds. At 151 days this entry
    // is past it, while the next one, at 149 days, is still inside.
    const fs::path old = AddEntry("old", 100, 151 * kDay);
    const fs::path kept = AddEntry("parts@5", 200, 149 * kDay);
    const fs::path recent = AddEntry("nested/wheel", 300, kDay);
    // Without an info file the entry counts as never used, so it never expires.
    WriteText(shared / "bare" / "__data", std::string(50, 'b'));

    CachingManager manager;
    Cache& cache = *manager.GetDefaultCache();
    EXPECT_EQ(manager.GetCurrentCache(), &cache);
    EXPECT_STREQ(cache.GetName().c_str(), "Shared");
    ASSERT_TRUE(WaitUntilReady(cache));

    EXPECT_FALSE(fs::exists(old));
    const std::vector<Cache::Entry> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    // Sorted by last use, "bare" comes first with time 0, then the entry of 149 days, then the one
    // of a single day.
    EXPECT_EQ(entries[0].path.c_str(), (shared / "bare").string());
    EXPECT_EQ(entries[0].lastUsed, 0);
    EXPECT_EQ(entries[1].path.c_str(), kept.string());
    // The version is read from the "@5" at the end of the folder name; a name without such a
    // suffix, like "wheel" below, gives 0.
    EXPECT_EQ(entries[1].version, 5);
    EXPECT_EQ(entries[2].path.c_str(), recent.string());
    EXPECT_EQ(entries[2].version, 0);
    // "bare" adds only its 50 data bytes, because indexing it has not given it an info file.
    EXPECT_EQ(cache.GetBytesUsed(), 50 + EntrySize(kept) + EntrySize(recent));

    // The cache's info file: expiration, 1, and the least recent use of the index.
    std::istringstream info(ReadText(shared / "__info"));
    long long expiration = 0, one = 0, leastRecent = -1;
    info >> expiration >> one >> leastRecent;
    EXPECT_NEAR(double(expiration), double(std::time(nullptr) + Cache::kDefaultExpirationDelay), 60.0);
    EXPECT_EQ(one, 1);
    // The zero comes from "bare", the first entry of the index.
    EXPECT_EQ(leastRecent, 0);
}

TEST_F(CachingManagerTests, AStoredExpirationTimeIsKeptAndRenewedOnRequest)
{
    WriteText(shared / "__info", "123456\n1\n0\n");
    Cache* cache = new Cache(EngineString("Shared"), EngineString(shared.c_str()), Cache::kDefaultMaximumSize);
    cache->StartIndexing(false);
    EXPECT_TRUE(cache->IsReady());
    // The stored time lies far in the past, yet reading takes it as it is; only a write that asks
    // for renewal moves it.
    EXPECT_EQ(cache->GetExpirationTime(), 123456);
    cache->WriteInfo(true);
    EXPECT_GT(cache->GetExpirationTime(), std::time(nullptr) + Cache::kDefaultExpirationDelay - 60);
    // Nothing was indexed, so the least recent use on the third line is 0.
    EXPECT_EQ(ReadText(shared / "__info"), std::to_string(cache->GetExpirationTime()) + "\n1\n0\n");

    // A read-only cache never writes it; an invalid one leaves the default.
    WriteText(shared / "__info", "99\n0\n0\n");
    cache->SetReadOnly(true);
    cache->StartIndexing(false);
    // This text differs from the accepted one above in its second line, 0 instead of 1, and that
    // makes the whole file invalid: its 99 is not taken over.
    EXPECT_NE(cache->GetExpirationTime(), 99);
    cache->WriteInfo(true);
    EXPECT_EQ(ReadText(shared / "__info"), "99\n0\n0\n");
    // The cache starts with a reference count of one and its destructor is private, so this single
    // release is what deletes it.
    cache->Release();
}

TEST_F(CachingManagerTests, FreeSpaceDeletesLeastRecentlyUsedEntriesAndSparesHeldOnes)
{
    const fs::path a = AddEntry("a", 1000, 40 * kDay);
    const fs::path b = AddEntry("b", 1000, 30 * kDay);
    const fs::path c = AddEntry("c", 1000, 20 * kDay);
    const fs::path d = AddEntry("d", 1000, 10 * kDay);
    const uint64_t sizeOfA = EntrySize(a);
    CachingManager manager;
    Cache& cache = *manager.GetDefaultCache();
    ASSERT_TRUE(WaitUntilReady(cache));
    const uint64_t used = cache.GetBytesUsed();
    // A maximum equal to the bytes in use leaves no room at all, so each later gain in available
    // space comes from a deletion.
    cache.SetMaximumSize(int64_t(used));
    EXPECT_EQ(cache.GetAvailableSpace(), 0u);

    // Enough once "a" is gone: nothing else is touched.
    EXPECT_TRUE(cache.FreeSpace(500));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_EQ(cache.GetAvailableSpace(), sizeOfA);

    // "b" is in use here, "c" locked by another writer: only "d" can go, which is not enough.
    cache.MarkFolderInUse(EngineString(b.c_str()));
    {
        HeldLock lock(c / "__lock");
        // Asking for the full original usage would need all four entries gone. With "b" and "c"
        // spared, only the sizes of "a" and "d" become available, so the answer is false although
        // "d" was deleted on the way.
        EXPECT_FALSE(cache.FreeSpace(used));
        EXPECT_TRUE(fs::exists(b));
        EXPECT_TRUE(fs::exists(c));
        EXPECT_FALSE(fs::exists(d));
        EXPECT_EQ(cache.GetEntries().size(), 2u);
    }

    // Released, "b" is the least recently used again.
    manager.ReleaseFolder(EngineString(b.c_str()));
    EXPECT_FALSE(cache.IsFolderInUse(EngineString(b.c_str())));
    // One byte more than is available forces exactly one further deletion. "c" is no longer locked
    // by now, but "b" is older and goes first.
    EXPECT_TRUE(cache.FreeSpace(cache.GetAvailableSpace() + 1));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(c));
}

TEST_F(CachingManagerTests, TouchingAnEntryMovesItToTheEndOfTheIndex)
{
    const fs::path a = AddEntry("a", 10, 3 * kDay);
    const fs::path b = AddEntry("b", 10, 2 * kDay);
    CachingManager manager;
    Cache& cache = *manager.GetDefaultCache();
    ASSERT_TRUE(WaitUntilReady(cache));
    const int64_t now = std::time(nullptr);
    // "a" starts in front, being a day older than "b". The new time has to move it behind "b",
    // since the index is keyed by last use, and must keep its size.
    cache.TouchEntry(EngineString(a.c_str()), now);
    const std::vector<Cache::Entry> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path.c_str(), b.string());
    EXPECT_EQ(entries[1].path.c_str(), a.string());
    EXPECT_EQ(entries[1].lastUsed, now);
    EXPECT_EQ(entries[1].size, int32_t(EntrySize(a)));
}

TEST_F(CachingManagerTests, RegisteredFilesAreCountedOnceAtTheirLatestSize)
{
    const fs::path a = AddEntry("a", 100, kDay);
    CachingManager manager;
    Cache& cache = *manager.GetDefaultCache();
    ASSERT_TRUE(WaitUntilReady(cache));
    const uint64_t used = cache.GetBytesUsed();
    ASSERT_EQ(used, EntrySize(a));

    // A new file of an indexed entry, registered twice: counted once, at the later size.
    cache.RegisterFile(EngineString((a / "1.cache").c_str()), 50);
    // The second call replaces the 50 by 70 rather than adding to it, so the total grows by 70 and
    // not by 120.
    cache.RegisterFile(EngineString((a / "1.cache").c_str()), 70);
    EXPECT_EQ(cache.GetBytesUsed(), used + 70);
    // A file the index counted is counted at its new size, not twice.
    cache.RegisterFile(EngineString((a / "__data").c_str()), 10);
    // The index had counted "__data" at 100 bytes; taking those off and adding 10 leaves the total
    // 20 below where it began.
    EXPECT_EQ(cache.GetBytesUsed(), used + 70 - 100 + 10);
    ASSERT_EQ(cache.GetEntries().size(), 1u);
    EXPECT_EQ(uint64_t(cache.GetEntries()[0].size), cache.GetBytesUsed());

    // A folder the index does not know becomes an entry; a deleted file counts no more.
    const fs::path b = shared / "b";
    // Only the folder is made. "2.cache" never exists on disk, so the 30 bytes counted for it come
    // from the call alone.
    fs::create_directories(b);
    cache.RegisterFile(EngineString((b / "2.cache").c_str()), 30);
    EXPECT_EQ(cache.GetEntries().size(), 2u);
    EXPECT_EQ(cache.GetBytesUsed(), used + 70 - 100 + 10 + 30);
    cache.RegisterFile(EngineString((a / "1.cache").c_str()), 0);
    EXPECT_EQ(cache.GetBytesUsed(), used - 100 + 10 + 30);

    // Making room drops an entry with the files counted in it.
    cache.SetMaximumSize(int64_t(cache.GetBytesUsed()));
    // The maximum equals the usage, so a single byte already costs one entry. "a" was last used a
    // day ago and "b" counts as used now, so "a" goes.
    EXPECT_TRUE(cache.FreeSpace(1));
    EXPECT_FALSE(fs::exists(a));
    // Registering the same size again changes nothing, which shows that dropping "a" left the
    // sizes recorded for "b" in place.
    cache.RegisterFile(EngineString((b / "2.cache").c_str()), 30);
    EXPECT_EQ(cache.GetBytesUsed(), 30u);
}

TEST_F(CachingManagerTests, AHeldLockFileIsReleasedWithTheFolder)
{
    const fs::path folder = AddEntry("held", 10, kDay);
    CachingManager manager;
    Cache& cache = *manager.GetDefaultCache();
    ASSERT_TRUE(WaitUntilReady(cache));
    auto lockFile = std::make_unique<File>();
    ASSERT_TRUE(lockFile->Open(EngineString((folder / "__lock").c_str()), File::kWritePermission));
    ASSERT_TRUE(lockFile->Lock(kFileLockExclusive));
    // Ownership of the open, locked file passes to the cache here; the lock lasts until the folder
    // is released.
    cache.MarkFolderInUse(EngineString(folder.c_str()), std::move(lockFile));

    // A second open of the lock file stands for another process. LOCK_NB makes the attempt return
    // at once instead of blocking the test while the cache holds the lock.
    const int probe = ::open((folder / "__lock").c_str(), O_RDONLY);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    manager.ReleaseFolder(EngineString(folder.c_str()));
    EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
}

TEST_F(CachingManagerTests, StartUpRemovesTemporaryFoldersNobodyHolds)
{
    WriteText(root / "Temp" / "nolock" / "part", "x");
    WriteText(root / "Temp" / "stale" / "__lock", "");
    HeldLock held(root / "Temp" / "writing" / "__lock");
    CachingManager manager;
    // The checks follow the constructor without a wait: the temporary folders have to be cleared
    // by the time it returns, unlike the index, which may still be building.
    EXPECT_TRUE(manager.IsReady());
    EXPECT_FALSE(fs::exists(root / "Temp" / "nolock"));
    EXPECT_FALSE(fs::exists(root / "Temp" / "stale"));
    EXPECT_TRUE(fs::exists(root / "Temp" / "writing" / "__lock"));
}

TEST_F(CachingManagerTests, EntryInfoFilesAreCheckedLineByLine)
{
    // Validity depends on whether names are asked for. The first line must be negative (-7 passes,
    // 0 does not) and blank lines between names are skipped. A count of 3 with two names passes
    // without names but fails with them, although both names are still returned. A count of 0
    // passes with names only if some text follows it.
    struct Case
    {
        const char* text;
        bool validWithoutNames;
        bool validWithNames;
        size_t names;
    } cases[] = {
        {"-1\n42\n2\na\nb\n", true, true, 2},
        {"-7\n42\n1\n\n\na\n", true, true, 1},
        {"-1\n42\n0\n", true, false, 0},
        {"-1\n42\n0\nextra\n", true, true, 0},
        {"-1\n42\n3\na\nb\n", true, false, 2},
        {"-1\n42\n", false, false, 0},
        {"0\n42\n1\na\n", false, false, 0},
        {"-1\n", false, false, 0},
        {"", false, false, 0},
    };
    for (const Case& c : cases)
    {
        const fs::path folder = fs::path(home.path) / "entry";
        WriteText(folder / "__info", c.text);
        int64_t time = 0;
        EXPECT_EQ(ReadCacheEntryInfo(EngineString(folder.c_str()), &time, nullptr), c.validWithoutNames) << c.text;
        std::vector<EngineString> names;
        EXPECT_EQ(ReadCacheEntryInfo(EngineString(folder.c_str()), nullptr, &names), c.validWithNames) << c.text;
        EXPECT_EQ(names.size(), c.names) << c.text;
        // The time is compared only for texts that are valid, as nothing is promised about it
        // otherwise.
        if (c.validWithoutNames)
        {
            EXPECT_EQ(time, 42);
        }
    }
    EXPECT_FALSE(ReadCacheEntryInfo(EngineString((fs::path(home.path) / "missing").c_str()), nullptr, nullptr));

    const fs::path written = fs::path(home.path) / "written";
    fs::create_directories(written);
    const std::vector<EngineString> names = {EngineString("__data"), EngineString("extra")};
    const size_t bytes = WriteCacheEntryInfo(EngineString(written.c_str()), names);
    const std::string text = ReadText(written / "__info");
    EXPECT_EQ(bytes, text.size());
    int64_t time = 0;
    std::vector<EngineString> read;
    EXPECT_TRUE(ReadCacheEntryInfo(EngineString(written.c_str()), &time, &read));
    EXPECT_NEAR(double(time), double(std::time(nullptr)), 60.0);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[1].c_str(), "extra");
    // The folder "absent/x" does not exist and writing does not create it, so nothing is written
    // and the count is 0.
    EXPECT_EQ(WriteCacheEntryInfo(EngineString((fs::path(home.path) / "absent" / "x").c_str()), names), 0u);
}

TEST_F(CachingManagerTests, MovingOntoAnExistingFileFailsAndKeepsBoth)
{
    const fs::path from = fs::path(home.path) / "from";
    const fs::path to = fs::path(home.path) / "to";
    WriteText(from, "source");
    WriteText(to, "target");
    ScopedLogCapture log;
    EXPECT_FALSE(MoveCacheFile(EngineString(from.c_str()), EngineString(to.c_str())));
    EXPECT_EQ(log.Errors(), std::vector<std::string> {"Unable to move cache file '" + from.string() + "' to '" + to.string() + "': destination exists"});
    EXPECT_EQ(ReadText(from), "source");
    EXPECT_EQ(ReadText(to), "target");

    fs::remove(to);
    EXPECT_TRUE(MoveCacheFile(EngineString(from.c_str()), EngineString(to.c_str())));
    EXPECT_EQ(ReadText(to), "source");
    EXPECT_FALSE(fs::exists(from));

    log.Clear();
    // The earlier move took the source away, so this one fails for a missing source even though
    // its destination is free.
    EXPECT_FALSE(MoveCacheFile(EngineString(from.c_str()), EngineString((fs::path(home.path) / "again").c_str())));
    ASSERT_EQ(log.Errors().size(), 1u);
    // An rfind limited to position 0 tests for a prefix; the rest of the message is checked only
    // for its error code.
    EXPECT_EQ(log.Errors()[0].rfind("Unable to move cache file '" + from.string() + "'", 0), 0u);
    EXPECT_NE(log.Errors()[0].find("error code - 1"), std::string::npos);
}

TEST_F(CachingManagerTests, AWriterKilledMidwayLeavesTheOldInfoFiles)
{
    const fs::path entry = AddEntry("wheel", 100, kDay);
    const std::string oldEntryInfo = ReadText(entry / "__info");
    // Each name has at least 46 characters, so the text runs to more than 9200 bytes, far beyond
    // the 64 the child may write.
    std::vector<EngineString> names;
    for (int i = 0; i < 200; ++i)
        names.push_back(EngineString(("part-" + std::to_string(i) + std::string(40, 'n')).c_str()));

    const EngineString entryFolder(entry.c_str());
    ASSERT_TRUE(KilledBySizeLimit(WriteInKilledChild(64, [&] { WriteCacheEntryInfo(entryFolder, names); })));
    // The new text goes to a temporary "__info." file beside the old one, so a writer killed
    // midway leaves the old file whole.
    EXPECT_EQ(ReadText(entry / "__info"), oldEntryInfo);
    std::vector<EngineString> read;
    EXPECT_TRUE(ReadCacheEntryInfo(entryFolder, nullptr, &read));
    EXPECT_EQ(read.size(), 1u);

    WriteText(shared / "__info", "123456\n1\n0\n");
    Cache* cache = new Cache(EngineString("Shared"), EngineString(shared.c_str()), Cache::kDefaultMaximumSize);
    cache->StartIndexing(false);
    // Four bytes end inside the first number already. The child works on its own copy of the
    // cache, so the renewed time never reaches the object in this process.
    ASSERT_TRUE(KilledBySizeLimit(WriteInKilledChild(4, [&] { cache->WriteInfo(true); })));
    EXPECT_EQ(ReadText(shared / "__info"), "123456\n1\n0\n");

    // Unhindered, each write replaces its file whole.
    EXPECT_EQ(WriteInKilledChild(1 << 20, [&] { WriteCacheEntryInfo(entryFolder, names); }), 0);
    EXPECT_TRUE(ReadCacheEntryInfo(entryFolder, nullptr, &read));
    EXPECT_EQ(read.size(), names.size());
    cache->WriteInfo(true);
    EXPECT_EQ(ReadText(shared / "__info"), std::to_string(cache->GetExpirationTime()) + "\n1\n0\n");
    cache->Release();

    // The killed writers' temporaries are not the entry's data; a stale one goes at indexing.
    std::vector<fs::path> temporaries;
    for (const fs::path& folder : {entry, shared})
        for (const auto& file : fs::directory_iterator(folder))
            if (file.path().filename().string().rfind("__info.", 0) == 0)
                temporaries.push_back(file.path());
    // One temporary for each killed writer. The entry's folder is listed first, so the first
    // element is the one inside the entry.
    ASSERT_EQ(temporaries.size(), 2u);
    const fs::path fresh = entry / "__info.AAAAAA";
    WriteText(fresh, "in progress");
    // Only this temporary is aged by an hour. The fresh one has the same kind of name, so its age
    // alone is what saves it from removal.
    fs::last_write_time(temporaries[0], fs::file_time_type::clock::now() - std::chrono::hours(1));
    CachingManager manager;
    ASSERT_TRUE(WaitUntilReady(*manager.GetDefaultCache()));
    const std::vector<Cache::Entry> entries = manager.GetDefaultCache()->GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    // The size covers "__data" and "__info" only, so the temporary still lying in the folder is
    // not counted.
    EXPECT_EQ(entries[0].size, static_cast<int32_t>(EntrySize(entry)));
    EXPECT_FALSE(fs::exists(temporaries[0]));
    EXPECT_TRUE(fs::exists(fresh));
}

TEST(CachePathTests, BackslashesBecomeSlashes)
{
    // Each backslash is replaced on its own and runs are not merged: two leading backslashes
    // become two slashes.
    for (const auto& [in, out] : {std::pair<const char*, const char*> {"a\\b\\c", "a/b/c"}, {"\\\\x/y\\", "//x/y/"}, {"plain/path", "plain/path"}, {"", ""}})
    {
        EngineString path(in);
        ConvertSeparatorsToSlashes(path);
        EXPECT_STREQ(path.c_str(), out) << in;
    }
}
}
