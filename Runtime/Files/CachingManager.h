#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class File;

// One cache folder below the cache root: its entries (folders that directly hold files) are
// indexed by last use on a thread of their own, expire after a delay, and make room for new
// ones least recently used first, sparing the folders in use. Reference counted.
class Cache
{
public:
    static constexpr int32_t kDefaultExpirationDelay = 12960000;
    static constexpr int64_t kDefaultMaximumSize = INT64_MAX;

    struct Entry
    {
        EngineString path;
        int32_t size;
        int version;
        int64_t lastUsed;
    };

    Cache(const EngineString& name, const EngineString& path, int64_t maximumSize);
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    void Retain() { m_RefCount.fetch_add(1); }
    // Deletes the cache with the last reference.
    void Release();

    int GetHandle() const { return m_Handle; }
    const EngineString& GetName() const { return m_Name; }
    const EngineString& GetPath() const { return m_Path; }
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    int32_t GetExpirationTime() const { return m_ExpirationTime; }
    void SetExpirationDelay(int32_t seconds) { m_ExpirationDelay = seconds; }
    void SetMaximumSize(int64_t bytes) { m_MaximumSize = m_MaximumSizeCopy = bytes; }
    uint64_t GetBytesUsed() const;
    // The index, least recently used first.
    std::vector<Entry> GetEntries() const;

    // The cache folder joined with the name; created when asked (empty when that fails).
    EngineString GetFolderPath(const EngineString& name, bool create) const;
    // Reads the cache's info file, then indexes the folder on the thread "ReadCacheIndex" when
    // asked (else the index is taken as ready as it is).
    void StartIndexing(bool startThread);
    void WriteInfo(bool renewExpiration);
    uint64_t GetAvailableSpace() const;
    // Deletes entries least recently used first until the bytes are available; entries in use
    // or locked stay. Whether enough is available afterwards.
    bool FreeSpace(uint64_t bytesNeeded);
    void TouchEntry(const EngineString& path, int64_t time);
    // Counts a file written into an entry folder at its size (0 for a file deleted); a file
    // counted before, here or by the index, is counted at its new size instead. A folder not
    // yet indexed becomes an entry used now.
    void RegisterFile(const EngineString& path, uint64_t size);
    // The folder is in use until released; a lock file given here is unlocked and closed then.
    void MarkFolderInUse(const EngineString& path, std::unique_ptr<File> lockFile = nullptr);
    bool ReleaseFolder(const EngineString& path);
    bool IsFolderInUse(const EngineString& path) const;

private:
    ~Cache();
    static void* IndexThreadRoutine(void* cache);
    void BuildIndex();
    void ReadInfo();
    void WriteInfoLocked(bool renewExpiration);
    uint64_t AvailableSpaceLocked() const;

    std::atomic<int> m_RefCount {1};
    const int m_Handle;
    bool m_ReadOnly = false;
    EngineString m_Name;
    EngineString m_Path;
    int32_t m_ExpirationTime = 0;
    int32_t m_ExpirationDelay = kDefaultExpirationDelay;
    uint64_t m_BytesUsed = 0;
    int64_t m_MaximumSize;
    int64_t m_MaximumSizeCopy;
    Thread m_IndexThread;
    std::atomic<bool> m_Ready {false};
    mutable Mutex m_Mutex;
    // Ordered by last use; equal times keep their insertion order.
    std::multimap<int64_t, Entry> m_Index;
    // The size counted for each file of the indexed entries.
    std::map<EngineString, uint64_t> m_FileSizes;
    std::map<EngineString, std::unique_ptr<File>> m_InUse;
};

// The process's caches below "<library>/ZizavCache", the shared one current and default.
class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    Cache* GetCurrentCache() const { return m_CurrentCache; }
    Cache* GetDefaultCache() const { return m_DefaultCache; }
    bool IsReady() const { return m_Ready; }
    // Whether converted bundle archives are recompressed (on by default).
    bool GetRecompression() const { return m_Recompression.load(); }
    void SetRecompression(bool recompress) { m_Recompression = recompress; }
    // The first cache that holds the folder in use stops holding it.
    void ReleaseFolder(const EngineString& path);

private:
    void Initialize();
    void ReleaseCaches();

    std::vector<Cache*> m_Caches;
    Cache* m_CurrentCache = nullptr;
    Cache* m_DefaultCache = nullptr;
    bool m_Ready = false;
    std::atomic<bool> m_Recompression {true};
};

// Created and initialised on first use; freed at the engine's clean-up.
CachingManager& GetCachingManager();

// "<library>/ZizavCache": empty without a library folder.
EngineString GetCacheRoot();
// The root for an empty name without create; else the root joined with the name, created
// when asked. Empty without a root, and when creation fails.
EngineString GetCachePath(const EngineString& name, bool create);
// The path when the folder exists or could be made with its parents, else empty.
EngineString CreateDirectoryIfMissing(const EngineString& path);
// A new uniquely named folder below "<root>/Temp"; empty (and logged) when there is none.
EngineString CreateTemporaryCacheFolder();
bool MoveCacheFile(const EngineString& from, const EngineString& to);

// An entry folder's "__info": "-1", the last-use time, the count and the file names, a line
// each. Whether it is valid; the time and names are filled when asked for.
bool ReadCacheEntryInfo(const EngineString& folder, int64_t* time, std::vector<EngineString>* names);
// Written with the current time; the number of bytes written, 0 on failure.
size_t WriteCacheEntryInfo(const EngineString& folder, const std::vector<EngineString>& names);

// Every backslash becomes a slash, in place.
void ConvertSeparatorsToSlashes(EngineString& path);
