/*
 * Reads file ranges on a worker thread, or at once on the caller's, through one small cache of
 * open files. Request queues a pointer to the caller's command and wakes the worker, which takes
 * the queue in batches, reads the commands in order and publishes each status. WaitForRequest
 * sleeps on the command's own semaphore until then. m_QueueMutex guards the queue and the
 * handshake over status and waiting; m_FileCacheMutex covers the cache and the read itself, so a
 * slow read does not hold up Request.
 */
#include "Runtime/Files/AsyncReadManager.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <new>

namespace
{
AsyncReadManager* s_AsyncReadManager = 0;
}

AsyncReadCommand::AsyncReadCommand()
    : fileName(kMemFile)
    , buffer(0)
    , size(0)
    , offset(0)
    , status(kReadDone)
    , skip(0)
    , waiting(false)
{
    semaphore.Create();
}

AsyncReadCommand::~AsyncReadCommand()
{
    semaphore.Destroy();
}

AsyncReadManager::AsyncReadManager()
    : m_Pending(kMemFile)
    , m_UseCounter(0)
{
    m_Pending.reserve(16);
    m_WakeSemaphore.Create();
    m_Thread.SetName("AsyncReadManager");
    // Started last, since the thread uses the queue and the wake semaphore straight away.
    m_Thread.Run(ThreadEntry, this, 0, -1);
}

AsyncReadManager::~AsyncReadManager()
{
    // The quit flag goes up before the signal, so the worker finds it set when it wakes. The files
    // are closed after the thread has ended, as it may still be serving requests until then.
    m_Thread.SignalQuit();
    m_WakeSemaphore.Signal();
    m_Thread.WaitForExit(false);
    for (CachedFile& cached : m_Files)
        cached.file.Close();
    m_WakeSemaphore.Destroy();
}

void* AsyncReadManager::ThreadEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->Run();
    return 0;
}

void AsyncReadManager::Run()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(16);
    for (;;)
    {
        m_WakeSemaphore.WaitForSignal();
        bool drained;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // Copied out so that the queue lock is free during the reads. One batch may serve
            // several requests, and the wakes left over then find an empty queue, which does no
            // harm.
            batch.assign(m_Pending.begin(), m_Pending.end());
            m_Pending.clear();
        }
        for (AsyncReadCommand* command : batch)
        {
            // A skipped command is still completed, as a failure, so that a requester waiting for
            // it wakes up.
            if (command->skip != 0)
            {
                Complete(*command, AsyncReadCommand::kReadFailed);
                continue;
            }
            int status;
            {
                // Taken for each command and not for the batch, which lets a SyncRead in between
                // two queued reads.
                Mutex::AutoLock lock(m_FileCacheMutex);
                status = ReadUnderCacheLock(*command);
            }
            Complete(*command, status);
        }
        {
            Mutex::AutoLock lock(m_QueueMutex);
            drained = m_Pending.empty();
        }
        // Requests handed over while the last batch ran are served before the thread stops.
        if (m_Thread.IsQuitSignaled() && drained)
            break;
    }
}

int AsyncReadManager::ReadUnderCacheLock(AsyncReadCommand& command)
{
    File* file = GetCachedFile(command.fileName);
    if (file == 0)
        return AsyncReadCommand::kReadFailed;
    size_t read = file->Read(command.offset, command.buffer, command.size);
    // A short read is a failure: 100 bytes asked for and 60 delivered, as at the end of a file,
    // gives kReadFailed.
    return read == command.size ? AsyncReadCommand::kReadDone : AsyncReadCommand::kReadFailed;
}

void AsyncReadManager::Complete(AsyncReadCommand& command, int status)
{
    Mutex::AutoLock lock(m_QueueMutex);
    // Read before the status: a requester that polls may free the command once it sees it done.
    const bool waiting = command.waiting;
    command.status.store(status);
    if (waiting)
        command.semaphore.Signal();
}

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Set to pending before the worker can see the command; set later, it could overwrite a
        // finished status and leave a waiter asleep.
        command.status.store(AsyncReadCommand::kReadPending);
        // The queue holds the pointer alone, so the command and its buffer must stay alive until
        // the status leaves pending.
        m_Pending.push_back(&command);
    }
    m_WakeSemaphore.Signal();
}

void AsyncReadManager::WaitForRequest(AsyncReadCommand& command)
{
    // A finished command returns without taking the lock; a pending one is tested again under it,
    // as it may complete in the meantime.
    if (command.status.load() != AsyncReadCommand::kReadPending)
        return;
    m_QueueMutex.Lock();
    if (command.status.load() == AsyncReadCommand::kReadPending)
    {
        // Set under the lock that also guards the status, so the completion cannot slip
        // between the test and the wait.
        command.waiting = true;
        m_QueueMutex.Unlock();
        command.semaphore.WaitForSignal();
        command.waiting = false;
    }
    else
    {
        m_QueueMutex.Unlock();
    }
}

// Passes the queue by and reads on the calling thread, waiting for any read in progress. The
// semaphore is not signalled, since the result is ready on return.
void AsyncReadManager::SyncRead(AsyncReadCommand& command)
{
    Mutex::AutoLock lock(m_FileCacheMutex);
    command.status.store(ReadUnderCacheLock(command));
}

// Call with m_FileCacheMutex held, and use the result only while holding it: another lookup may
// close the file and reuse its slot.
File* AsyncReadManager::GetCachedFile(const EngineString& path)
{
    ++m_UseCounter;
    for (CachedFile& cached : m_Files)
    {
        if (cached.file.IsOpen() && cached.path == path)
        {
            cached.lastUse = m_UseCounter;
            return &cached.file;
        }
    }
    CachedFile* oldest = &m_Files[0];
    for (CachedFile& cached : m_Files)
    {
        // The smallest stamp loses: with last uses 7, 3 and 5 the second slot is reused. A tie
        // goes to the earlier slot.
        if (cached.lastUse < oldest->lastUse)
            oldest = &cached;
    }
    oldest->file.Close();
    if (oldest->file.Open(path, File::kReadPermission))
    {
        oldest->path = path;
        oldest->lastUse = m_UseCounter;
        return &oldest->file;
    }
    char message[1024];
    std::snprintf(message, sizeof(message), "Could not open file %s for read", path.c_str());
    LogString(message, 0, __FILE__, __LINE__, kLogModeError);
    oldest->path.clear();
    // Zero is below any stamp given out by a lookup, so this empty slot is refilled before a file
    // in use is evicted.
    oldest->lastUse = 0;
    return 0;
}

void AsyncReadManager::CloseCachedFile(const EngineString& path)
{
    Mutex::AutoLock lock(m_FileCacheMutex);
    for (CachedFile& cached : m_Files)
    {
        if (cached.file.IsOpen() && cached.path == path)
        {
            cached.file.Close();
            cached.path.clear();
            cached.lastUse = 0;
        }
    }
}

int AsyncReadManager::GetOpenFileCount()
{
    Mutex::AutoLock lock(m_FileCacheMutex);
    int n = 0;
    for (const CachedFile& cached : m_Files)
        n += cached.file.IsOpen() ? 1 : 0;
    return n;
}

bool AsyncReadManager::IsFileCached(const EngineString& path)
{
    Mutex::AutoLock lock(m_FileCacheMutex);
    for (const CachedFile& cached : m_Files)
    {
        if (cached.file.IsOpen() && cached.path == path)
            return true;
    }
    return false;
}

void CreateAsyncReadManager()
{
    if (s_AsyncReadManager != 0)
        return;
    void* memory = LabelledAlloc(sizeof(AsyncReadManager), alignof(AsyncReadManager), kMemFile, __FILE__, __LINE__);
    s_AsyncReadManager = new (memory) AsyncReadManager();
}

void DestroyAsyncReadManager()
{
    if (s_AsyncReadManager == 0)
        return;
    // The object was built in place in labelled memory, so it is destroyed by hand and its memory
    // freed under the same label.
    s_AsyncReadManager->~AsyncReadManager();
    LabelledFree(s_AsyncReadManager, kMemFile);
    s_AsyncReadManager = 0;
}

AsyncReadManager* GetAsyncReadManager()
{
    return s_AsyncReadManager;
}
