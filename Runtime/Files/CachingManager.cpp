/*
 * Keeps cached data in folders on disk and tracks the bytes in them, so that the least recently
 * used can be deleted when space is needed. Starting a cache launches a thread that walks its
 * folders, deletes expired ones and fills an index ordered by last use; registering, touching and
 * freeing then adjust that index under the same mutex. Small text files named "__info" carry the
 * times across runs and are replaced as a whole. One lazily created manager owns the caches by
 * reference count and clears out abandoned temporary folders when it starts.
 */
#include "Runtime/Files/CachingManager.h"

#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/PathNames.h"
#include "Runtime/Files/TemporaryCacheDirectory.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kInfoFileName = "__info";
constexpr const char* kLockFileName = "__lock";
constexpr uint32_t kInfoFileFlags = 0x0A;
constexpr uint32_t kMovedFileFlag = 0x01;
constexpr int kTemporaryFolderAttempts = 100;

// Gives each Cache built in this process its own handle, counting up from 0.
std::atomic<int> s_NextCacheHandle {0};
CachingManager* s_Manager = nullptr;

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// The path is made absolute first, so relative and absolute spellings of it resolve alike.
void MakeEntry(FileSystemEntry& entry, const EngineString& path)
{
    FileSystem& fileSystem = GetFileSystem();
    fileSystem.MakeEntry(entry, fileSystem.ToAbsolute(path.c_str()).c_str());
}

bool Exists(const EngineString& path)
{
    FileSystemEntry entry;
    MakeEntry(entry, path);
    // An empty path, which is what GetCachePath gives without a library folder, counts as missing
    // and the handler is not asked.
    return !path.empty() && entry.handler->Exists(entry);
}

bool IsDirectory(const EngineString& path)
{
    FileSystemEntry entry;
    MakeEntry(entry, path);
    return !path.empty() && entry.handler->Exists(entry) && entry.handler->IsDirectory(entry);
}

bool IsLocked(const EngineString& path)
{
    FileSystemEntry entry;
    MakeEntry(entry, path);
    return entry.handler->IsLocked(entry);
}

bool DeleteRecursive(const EngineString& path)
{
    FileSystemEntry entry;
    MakeEntry(entry, path);
    return entry.handler->Delete(entry, true);
}

uint64_t FileSize(const EngineString& path)
{
    FileSystemEntry entry;
    MakeEntry(entry, path);
    return entry.accessorHandler->Size(entry);
}

std::vector<EngineString> ListFolder(const EngineString& path, bool recursive)
{
    std::vector<EngineString> paths;
    FileSystemEntry entry;
    MakeEntry(entry, path);
    FileEntryInfoList listed;
    if (!path.empty())
        entry.handler->Enumerate(entry, listed, recursive, 0, 0);
    for (size_t i = 0; i < listed.size(); ++i)
        paths.push_back(EngineString(listed[i].path));
    return paths;
}

void SetInfoFileFlags(const EngineString& path)
{
    SetFileBackupFlags(GetFileSystem().ToAbsolute(path.c_str()).c_str(), kInfoFileFlags, kInfoFileFlags);
}

// The temporary an info file is written to before it replaces the old one.
constexpr const char* kInfoTemporaryPrefix = "__info.";
// A temporary untouched this long belongs to no live writer: a writer killed mid-write left it.
constexpr time_t kStaleTemporarySeconds = 60;

// The new text replaces the file whole or not at all: written to a temporary beside it,
// flushed to disk, then renamed over it, so a writer killed midway leaves the old file.
bool WriteWholeFile(const EngineString& path, const EngineString& text)
{
    const std::string absolute = GetFileSystem().ToAbsolute(path.c_str()).c_str();
    // mkstemp replaces the six X characters in place, so it needs a writable string. Keeping the
    // temporary in the target's folder keeps the later rename within one file system.
    std::string temporary = absolute + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp creates the file readable by its owner only; this lets others read it too.
    bool ok = fchmod(fd, 0644) == 0;
    size_t written = 0;
    // write may take only part of the text, so the loop goes on from the bytes already written. An
    // interrupted call is repeated, and a result of 0 counts as failure rather than looping
    // forever.
    while (ok && written < text.size())
    {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename. Otherwise a crash could leave the new name
    // on a file whose contents are missing.
    ok = ok && fsync(fd) == 0;
    // close stands first in the expression so that it runs even after an earlier failure; the
    // other way round the descriptor would leak.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), absolute.c_str()) == 0;
    if (!ok)
    {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const size_t slash = absolute.find_last_of('/');
    // For "/a/b/__info" this opens "/a/b", for "/__info" it opens "/", and without a slash the
    // current directory. A failure here is ignored, because the file has already been replaced.
    const int folder = open(slash == std::string::npos ? "." : absolute.substr(0, std::max<size_t>(slash, 1)).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0)
    {
        fsync(folder);
        close(folder);
    }
    return true;
}

// A temporary of an info file does not count as the entry's data; a stale one is removed.
bool IsInfoTemporary(const EngineString& path)
{
    const EngineString name = GetLastPathNameComponent(path);
    // The prefix has 7 characters and mkstemp's suffix 6, so only names of 13 characters match.
    // The info file "__info" itself does not.
    if (name.size() != std::strlen(kInfoTemporaryPrefix) + 6 || name.find(kInfoTemporaryPrefix) != 0)
        return false;
    struct stat status;
    const std::string absolute = GetFileSystem().ToAbsolute(path.c_str()).c_str();
    // At 60 seconds of age the file still stays; at 61 it is removed. A fresh one is left alone,
    // since another writer may be about to rename it.
    if (stat(absolute.c_str(), &status) == 0 && status.st_mtime + kStaleTemporarySeconds < std::time(nullptr))
        unlink(absolute.c_str());
    return true;
}

// The number after the last '@' of the folder's last name component; 0 without one.
int VersionOfFolder(const EngineString& folder)
{
    const EngineString name = GetLastPathNameComponent(folder);
    const size_t at = name.rfind('@');
    // "level@12" gives 12 and "a@b@3" gives 3. Text after the '@' that does not start with a
    // number gives 0.
    return at == EngineString::npos ? 0 : std::atoi(name.c_str() + at + 1);
}

Mutex& DirectoryCreationMutex()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // constructed.
    static Mutex mutex;
    return mutex;
}

void DestroyCachingManager(void*)
{
    if (s_Manager != nullptr)
        ZIZAV_DELETE(s_Manager, kMemCachingManager);
    // Cleared so that a later GetCachingManager builds a new manager instead of returning the
    // deleted one.
    s_Manager = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_CachingManagerRegistration(nullptr, &DestroyCachingManager, 0);
}

Cache::Cache(const EngineString& name, const EngineString& path, int64_t maximumSize)
    : m_Handle(s_NextCacheHandle.fetch_add(1))
    , m_Name(name)
    , m_Path(path)
    , m_MaximumSize(maximumSize)
    , m_MaximumSizeCopy(maximumSize)
{
    m_IndexThread.SetName("ReadCacheIndex");
}

Cache::~Cache()
{
    // Stops the indexing loop before anything it uses goes.
    m_Ready.store(true, std::memory_order_release);
    m_IndexThread.WaitForExit();
    // Lock files still held are unlocked and closed here. A null one means the folder was marked
    // in use without a lock.
    for (auto& [path, lockFile] : m_InUse)
        if (lockFile != nullptr)
        {
            lockFile->Lock(kFileLockUnlock);
            lockFile->Close();
        }
}

// fetch_sub returns the count before the decrement, so 1 means the last reference is going. The
// object deletes itself: it must come from new, and a caller must not touch it after giving up its
// reference.
void Cache::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

uint64_t Cache::GetBytesUsed() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

std::vector<Cache::Entry> Cache::GetEntries() const
{
    Mutex::AutoLock lock(m_Mutex);
    // The copies come out in index order, the least recently used first, and stay valid when the
    // index changes later.
    std::vector<Entry> entries;
    for (const auto& [time, entry] : m_Index)
        entries.push_back(entry);
    return entries;
}

// With create set, the result is empty when the folder cannot be made.
EngineString Cache::GetFolderPath(const EngineString& name, bool create) const
{
    const EngineString path = AppendPathName(m_Path, name);
    return create ? CreateDirectoryIfMissing(path) : path;
}

void Cache::StartIndexing(bool startThread)
{
    // A default that ReadInfo replaces when the cache's info file holds a valid time, so the order
    // of these two matters.
    m_ExpirationTime = static_cast<int32_t>(Now() + m_ExpirationDelay);
    ReadInfo();
    if (!startThread)
    {
        m_Ready.store(true, std::memory_order_release);
        return;
    }
    // A walk still running from an earlier start ends first.
    m_Ready.store(true, std::memory_order_release);
    m_IndexThread.WaitForExit();
    // A true m_Ready doubles as the stop signal for the walk, so it has to be false again before
    // the new thread starts, or that thread would quit at its first folder.
    m_Ready.store(false, std::memory_order_release);
    {
        // The old walk has ended by now, so nothing it adds can survive the reset and be counted
        // twice.
        Mutex::AutoLock lock(m_Mutex);
        m_BytesUsed = 0;
        m_Index.clear();
        m_FileSizes.clear();
    }
    m_IndexThread.Run(&Cache::IndexThreadRoutine, this);
}

void* Cache::IndexThreadRoutine(void* cache)
{
    static_cast<Cache*>(cache)->BuildIndex();
    return nullptr;
}

// Works in two passes: the first sums file sizes per folder without the lock, the second judges
// each folder and takes the lock only to add it. Other threads can therefore use the cache between
// folders.
void Cache::BuildIndex()
{
    // Every folder below the cache with the bytes of the files directly in it, in path order.
    std::map<EngineString, uint64_t> folders;
    std::multimap<EngineString, std::pair<EngineString, uint64_t>> files;
    const EngineString root = GetFileSystem().ToAbsolute(m_Path.c_str());
    for (const EngineString& path : ListFolder(m_Path, true))
    {
        // Besides filtering, IsInfoTemporary deletes stale temporaries it meets.
        if (IsDirectory(path) || IsInfoTemporary(path))
            continue;
        const EngineString folder = DeleteLastPathNameComponent(path);
        // Files lying directly in the cache's root, such as its own info file, belong to no entry.
        if (folder == root)
            continue;
        const uint64_t size = FileSize(path);
        // Files of 100 and 50 bytes in one folder give it 150. Files in a subfolder count for that
        // subfolder alone.
        folders[folder] += size;
        files.emplace(folder, std::make_pair(path, size));
    }
    for (const auto& [folder, size] : folders)
    {
        if (m_Ready.load(std::memory_order_acquire) || m_IndexThread.IsQuitSignaled())
            break;
        if (size == 0)
            continue;
        int64_t lastUsed = 0;
        ReadCacheEntryInfo(folder, &lastUsed, nullptr);
        // With a delay of 100 at time 1000, a folder last used at 899 is deleted and one used at
        // 900 stays. A time of 0 means no usable info was found; such a folder does not expire,
        // but sorts first and so is the first candidate for eviction.
        if (lastUsed >= 1 && lastUsed < Now() - m_ExpirationDelay)
        {
            DeleteRecursive(folder);
            continue;
        }
        Mutex::AutoLock lock(m_Mutex);
        m_BytesUsed += size;
        m_Index.emplace(lastUsed, Entry {folder, static_cast<int32_t>(size), VersionOfFolder(folder), lastUsed});
        const auto range = files.equal_range(folder);
        for (auto file = range.first; file != range.second; ++file)
            m_FileSizes[file->second.first] = file->second.second;
    }
    // Ready is set last, once the index is filled and the oldest use is written out. A walk cut
    // short also passes through here, with the folders it had reached.
    Mutex::AutoLock lock(m_Mutex);
    WriteInfoLocked(false);
    m_Ready.store(true, std::memory_order_release);
}

void Cache::ReadInfo()
{
    EngineString text;
    if (!ReadStringFromFile(text, AppendPathName(m_Path, kInfoFileName)))
        return;
    const std::vector<EngineString> lines = SplitString(text, '\n');
    // A missing file, fewer than two lines, or a second line below 1 leaves the expiration time as
    // it was.
    if (lines.size() < 2 || std::atoi(lines[1].c_str()) < 1)
        return;
    m_ExpirationTime = static_cast<int32_t>(std::strtoull(lines[0].c_str(), nullptr, 10));
}

void Cache::WriteInfo(bool renewExpiration)
{
    Mutex::AutoLock lock(m_Mutex);
    WriteInfoLocked(renewExpiration);
}

// The caller must hold m_Mutex, as the index is read here. A read-only cache or one whose folder
// does not exist writes nothing, and the folder is not created for it.
void Cache::WriteInfoLocked(bool renewExpiration)
{
    if (m_ReadOnly || !IsDirectory(m_Path))
        return;
    if (renewExpiration)
        m_ExpirationTime = static_cast<int32_t>(Now() + m_ExpirationDelay);
    // The index is sorted by time, so its first key is the oldest use.
    const unsigned long long leastRecentUse = m_Index.empty() ? 0 : static_cast<unsigned long long>(m_Index.begin()->first);
    const EngineString path = AppendPathName(m_Path, kInfoFileName);
    // With expiration 2000 and oldest use 1500 the lines are 2000, 1 and 1500. ReadInfo takes back
    // the first and checks the second.
    if (WriteWholeFile(path, Format("%llu\n%d\n%llu\n", static_cast<unsigned long long>(static_cast<int64_t>(m_ExpirationTime)), 1, leastRecentUse)))
        SetInfoFileFlags(path);
}

uint64_t Cache::GetAvailableSpace() const
{
    Mutex::AutoLock lock(m_Mutex);
    return AvailableSpaceLocked();
}

uint64_t Cache::AvailableSpaceLocked() const
{
    const uint64_t maximum = static_cast<uint64_t>(m_MaximumSize);
    uint64_t available = m_BytesUsed < maximum ? maximum - m_BytesUsed : 0;
    uint64_t free = 0;
    // The smaller of quota left and free disk space counts: a maximum of 100 with 70 used leaves
    // 30, but only 20 if the disk has 20. When the disk cannot be queried, the quota alone
    // decides.
    if (GetFileSystem().GetAvailableDiskSpace(GetFileSystem().ToAbsolute(m_Path.c_str()).c_str(), free) && free < available)
        available = free;
    return available;
}

bool Cache::FreeSpace(uint64_t bytesNeeded)
{
    Mutex::AutoLock lock(m_Mutex);
    uint64_t available = AvailableSpaceLocked();
    // Goes from the oldest entry on and stops as soon as enough is free. With 30 available and 100
    // needed, entries of 50 and 40 bring it to 80 and then 120, and the rest stay.
    for (auto it = m_Index.begin(); it != m_Index.end() && available < bytesNeeded;)
    {
        const Entry& entry = it->second;
        // Deleting stands last because it is the only test with an effect: it runs once the folder
        // is known to exist and to be neither in use nor locked. A skipped entry keeps its place
        // in the index.
        if (!Exists(entry.path) || m_InUse.count(entry.path) != 0 || IsLocked(entry.path) || !DeleteRecursive(entry.path))
        {
            ++it;
            continue;
        }
        // The size is stored signed; going through uint32_t keeps values from 2 to 4 GiB from
        // turning into huge 64-bit numbers.
        const uint64_t size = static_cast<uint64_t>(static_cast<uint32_t>(entry.size));
        m_BytesUsed = m_BytesUsed > size ? m_BytesUsed - size : 0;
        available += size;
        // The closing slash keeps files of "/c/ab" from matching the folder "/c/a". In the sorted
        // map the matching paths lie side by side, so the loop can stop at the first mismatch.
        const EngineString prefix = entry.path + "/";
        for (auto file = m_FileSizes.lower_bound(prefix); file != m_FileSizes.end() && file->first.size() >= prefix.size() &&
                                                          std::memcmp(file->first.data(), prefix.data(), prefix.size()) == 0;)
            file = m_FileSizes.erase(file);
        // Erased last, since entry refers into this element; the returned iterator carries the
        // loop on.
        it = m_Index.erase(it);
    }
    return available >= bytesNeeded;
}

// Sets the file's size to the given value rather than adding to it, so registering a file again is
// not counted twice. A size of 0 takes the file out of the count.
void Cache::RegisterFile(const EngineString& path, uint64_t size)
{
    const EngineString file = GetFileSystem().ToAbsolute(path.c_str());
    const EngineString folder = DeleteLastPathNameComponent(file);
    Mutex::AutoLock lock(m_Mutex);
    Entry* entry = nullptr;
    // The index is keyed by time, so finding a folder means going through all of it.
    for (auto& [time, candidate] : m_Index)
        if (candidate.path == folder)
            entry = &candidate;
    if (entry == nullptr)
    {
        if (size == 0)
            return;
        const int64_t now = Now();
        entry = &m_Index.emplace(now, Entry {folder, 0, VersionOfFolder(folder), now})->second;
    }
    // A file not seen before starts at 0 here, so the same arithmetic serves new and changed
    // files.
    uint64_t& counted = m_FileSizes[file];
    const uint64_t entrySize = static_cast<uint32_t>(entry->size);
    // If an entry of 150 bytes includes 50 for this file and the file is now 80, 100 is kept, the
    // entry becomes 180 and the total grows by 30. The comparisons stop the unsigned subtractions
    // from wrapping below zero.
    const uint64_t kept = entrySize > counted ? entrySize - counted : 0;
    m_BytesUsed = (m_BytesUsed > counted ? m_BytesUsed - counted : 0) + size;
    entry->size = static_cast<int32_t>(kept + size);
    counted = size;
    // Must follow the last use of counted, which refers into the map.
    if (size == 0)
        m_FileSizes.erase(file);
}

// The time is the map's key and cannot be changed in place, so matching entries are taken out and
// inserted again. Inserting inside the first loop could put an entry ahead of the iterator, to be
// found again without end.
void Cache::TouchEntry(const EngineString& path, int64_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    std::vector<Entry> touched;
    for (auto it = m_Index.begin(); it != m_Index.end();)
    {
        if (it->second.path == path)
        {
            touched.push_back(it->second);
            it = m_Index.erase(it);
        }
        else
            ++it;
    }
    for (Entry& entry : touched)
    {
        entry.lastUsed = time;
        m_Index.emplace(time, entry);
    }
}

void Cache::MarkFolderInUse(const EngineString& path, std::unique_ptr<File> lockFile)
{
    Mutex::AutoLock lock(m_Mutex);
    // The cache takes over the lock file, which may be null. While the path is listed here,
    // FreeSpace leaves the folder alone.
    m_InUse[path] = std::move(lockFile);
}

bool Cache::ReleaseFolder(const EngineString& path)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_InUse.find(path);
    // False tells the manager that this cache did not hold the folder, so it tries the next one.
    if (it == m_InUse.end())
        return false;
    if (it->second != nullptr)
    {
        it->second->Lock(kFileLockUnlock);
        it->second->Close();
    }
    m_InUse.erase(it);
    return true;
}

bool Cache::IsFolderInUse(const EngineString& path) const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_InUse.count(path) != 0;
}

CachingManager::CachingManager()
{
    Initialize();
}

CachingManager::~CachingManager()
{
    ReleaseCaches();
}

void CachingManager::ReleaseCaches()
{
    // Only the manager's own reference is dropped; a cache with other holders lives on until they
    // release it.
    for (Cache* cache : m_Caches)
        cache->Release();
    m_Caches.clear();
    m_CurrentCache = m_DefaultCache = nullptr;
}

void CachingManager::Initialize()
{
    ReleaseCaches();
    Cache* shared = new Cache(EngineString("Shared"), GetCachePath(EngineString("Shared"), false), Cache::kDefaultMaximumSize);
    m_Caches.push_back(shared);
    // Indexing runs on the cache's own thread, so the manager can be used before the byte counts
    // are complete.
    shared->StartIndexing(true);
    m_CurrentCache = m_DefaultCache = shared;

    // Folders of downloads that ended without their writer: nobody holds their lock file.
    const EngineString temp = GetCachePath(EngineString("Temp"), false);
    // A folder without a lock file goes as well as one whose lock is free; a held lock keeps it.
    // Only the top level is listed, because each folder is deleted whole.
    if (IsDirectory(temp))
        for (const EngineString& folder : ListFolder(temp, false))
            if (!Exists(AppendPathName(folder, EngineString(kLockFileName))) || !IsLocked(folder))
                DeleteRecursive(folder);
    m_Ready = true;
}

void CachingManager::ReleaseFolder(const EngineString& path)
{
    for (Cache* cache : m_Caches)
        if (cache->ReleaseFolder(path))
            return;
}

CachingManager& GetCachingManager()
{
    // Bundle conversions ask for it on their worker threads.
    static Mutex creation;
    Mutex::AutoLock lock(creation);
    if (s_Manager == nullptr)
        s_Manager = ZIZAV_NEW(CachingManager, kMemCachingManager)();
    // The reference is valid until DestroyCachingManager runs.
    return *s_Manager;
}

EngineString GetCacheRoot()
{
    const EngineString library = GetLibraryPath();
    return library.empty() ? EngineString() : AppendPathName(library, EngineString("ZizavCache"));
}

EngineString GetCachePath(const EngineString& name, bool create)
{
    const EngineString root = GetCacheRoot();
    // Without a library folder there is no cache, rather than one in the current directory.
    if (root.empty() || (name.empty() && !create))
        return root;
    const EngineString path = AppendPathName(root, name);
    return create ? CreateDirectoryIfMissing(path) : path;
}

// Returns the path once the folder exists and an empty string on failure, so callers test for
// empty. An existing folder is answered without the lock; creation is serialised by it.
EngineString CreateDirectoryIfMissing(const EngineString& path)
{
    if (path.empty())
        return EngineString();
    if (IsDirectory(path))
        return path;
    Mutex::AutoLock lock(DirectoryCreationMutex());
    return CreateDirectoryRecursive(GetFileSystem().ToAbsolute(path.c_str())) ? path : EngineString();
}

EngineString CreateTemporaryCacheFolder()
{
    const EngineString temp = GetCachePath(EngineString("Temp"), true);
    if (temp.empty())
    {
        LogString("Failed to get Caching Temp directory!", 0, __FILE__, __LINE__, kLogModeError);
        return EngineString();
    }
    EngineString folder;
    // The slash makes the new folder land inside the Temp folder rather than beside it.
    CreateTemporaryCacheDirectory(folder, temp + "/", kTemporaryFolderAttempts);
    return folder;
}

bool MoveCacheFile(const EngineString& from, const EngineString& to)
{
    // An existing destination is refused before the move, so cached data is not overwritten.
    if (Exists(to))
    {
        LogString(Format("Unable to move cache file '%s' to '%s': destination exists", from.c_str(), to.c_str()).c_str(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    FileSystemEntry source;
    FileSystemEntry target;
    MakeEntry(source, from);
    MakeEntry(target, to);
    if (source.handler->Move(source, target))
    {
        SetFileBackupFlags(target.path.c_str(), kMovedFileFlag, 0);
        return true;
    }
    LogString(Format("Unable to move cache file '%s' to '%s': error code - %d", from.c_str(), to.c_str(), source.error).c_str(), 0, __FILE__, __LINE__,
        kLogModeError);
    return false;
}

// Expects -1, the last-use time, the number of names, then one name a line. Either output may be
// null. The time is stored before the later lines are checked, so it can be valid even when the
// result is false.
bool ReadCacheEntryInfo(const EngineString& folder, int64_t* time, std::vector<EngineString>* names)
{
    EngineString text;
    if (!ReadStringFromFile(text, AppendPathName(folder, EngineString(kInfoFileName))))
        return false;
    const std::vector<EngineString> lines = SplitString(text, '\n');
    // The negative first line tells an entry's info from a cache's own, which starts with an
    // expiration time. Text that is not a number reads as 0 and is rejected.
    if (lines.empty() || std::strtoll(lines[0].c_str(), nullptr, 10) > -1 || lines.size() < 2)
        return false;
    if (time != nullptr)
        *time = std::strtoll(lines[1].c_str(), nullptr, 10);
    if (lines.size() < 3)
        return false;
    if (names == nullptr)
        return true;
    const long count = std::strtol(lines[2].c_str(), nullptr, 10);
    names->clear();
    if (lines.size() < 4)
        return false;
    if (count <= 0)
        return true;
    for (size_t line = 3; line < lines.size() && names->size() < static_cast<size_t>(count); ++line)
        names->push_back(lines[line]);
    // With a count of 3 but two lines left, names holds those two and the result is false. Lines
    // beyond the count are ignored.
    return names->size() == static_cast<size_t>(count);
}

size_t WriteCacheEntryInfo(const EngineString& folder, const std::vector<EngineString>& names)
{
    // For the names a and b at time 1500 the lines are -1, 1500, 2, a and b. A name must not
    // contain a line break, since the reader splits on it.
    EngineString text = Format("-1\n%lld\n%d\n", static_cast<long long>(Now()), static_cast<int>(names.size()));
    for (const EngineString& name : names)
        text += name + "\n";
    const EngineString path = AppendPathName(folder, EngineString(kInfoFileName));
    // 0 means that nothing was replaced; success gives the length of the text, which is at least
    // the three header lines.
    if (!WriteWholeFile(path, text))
        return 0;
    SetInfoFileFlags(path);
    return text.size();
}

void ConvertSeparatorsToSlashes(EngineString& path)
{
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '\\')
            path[i] = '/';
}
