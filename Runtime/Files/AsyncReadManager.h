#pragma once

#include "PlatformDependent/iPhonePlayer/PlatformSemaphore.h"
#include "Runtime/Files/File.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

// One byte range to read. The caller owns it and keeps it alive until it is no longer
// pending.
struct AsyncReadCommand
{
    enum Status
    {
        kReadDone = 0,
        kReadPending = 1,
        kReadFailed = 2,
    };

    AsyncReadCommand();
    ~AsyncReadCommand();
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    int GetStatus() const { return status.load(); }

    EngineString fileName;
    void* buffer;
    uint32_t size;
    uint32_t offset;
    std::atomic<int32_t> status;
    // When not 0 the request fails without reading.
    int32_t skip;
    bool waiting;
    PlatformSemaphore semaphore;
};

// Reads byte ranges of files on its own thread ("AsyncReadManager"), in order of arrival,
// keeping up to ten files open between requests.
class AsyncReadManager
{
public:
    enum
    {
        kCachedFileCount = 10
    };

    AsyncReadManager();
    // Serves the requests still pending, then stops the thread and closes the files.
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Any thread: queues the request (status pending).
    void Request(AsyncReadCommand& command);
    // Blocks until the request is no longer pending.
    void WaitForRequest(AsyncReadCommand& command);
    // Reads on the calling thread, bypassing the queue.
    void SyncRead(AsyncReadCommand& command);
    // Closes that file if it is cached (before it is changed or deleted).
    void CloseCachedFile(const EngineString& path);

    // How many of the cached handles hold an open file.
    int GetOpenFileCount();
    bool IsFileCached(const EngineString& path);

private:
    struct CachedFile
    {
        File file;
        EngineString path;
        uint32_t lastUse = 0;
    };

    static void* ThreadEntry(void* manager);
    void Run();
    void Complete(AsyncReadCommand& command, int status);
    // Under the file-cache lock; null when the file cannot be opened.
    File* GetCachedFile(const EngineString& path);
    int ReadUnderCacheLock(AsyncReadCommand& command);

    dynamic_array<AsyncReadCommand*> m_Pending;
    Mutex m_QueueMutex;
    Thread m_Thread;
    PlatformSemaphore m_WakeSemaphore;
    CachedFile m_Files[kCachedFileCount];
    uint32_t m_UseCounter;
    Mutex m_FileCacheMutex;
};

void CreateAsyncReadManager();
void DestroyAsyncReadManager();
// Null before creation and after destruction.
AsyncReadManager* GetAsyncReadManager();
