/*
 * Gives access to one file's bytes in three ways: locked blocks from a small cache, direct reads
 * into the caller's memory, and private mappings of a range. The file is opened and measured once,
 * at construction, and that size bounds every later request. Cached and direct reads share one
 * loop and fill whatever it could not read with zeros. A locked block stays in place until its
 * matching unlock.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/WorkClock.h"

#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
// Lets a build against older system headers still make the request; the running kernel decides
// whether it is honoured.
#define MADV_POPULATE_WRITE 23
#endif

// A large destination is mostly fresh pages (a texture's pixels, a read-ahead span), which the
// read would fault in one at a time; mapping its whole pages in one call first costs less. Only
// advice: a kernel without it refuses, and the read faults them in as before.
void MapDestinationPages(void* buffer, size_t size)
{
#if defined(__linux__)
    constexpr size_t kMapFrom = 64 * 1024;
    if (size < kMapFrom)
        return;
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(buffer);
    // Rounds inwards, as the advice needs a page-aligned start and the edge pages may hold other
    // data. With 4096-byte pages, a buffer at 5000 of 70000 bytes gives 8192 to 73728, which is 16
    // whole pages.
    const uintptr_t begin = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)buffer;
    (void)size;
#endif
}

// Repeats because a handler may deliver less than asked. A failure or a read of zero bytes ends
// the loop, so the result can be short and the callers must deal with the rest.
size_t ReadFully(FileSystemEntry& entry, void* buffer, uint64_t position, size_t size)
{
    workclock::Scope timed(workclock::kDataRead);
    MapDestinationPages(buffer, size);
    size_t done = 0;
    while (done < size)
    {
        uint64_t read = 0;
        if (!entry.accessorHandler->ReadAt(entry, position + done, size - done, static_cast<uint8_t*>(buffer) + done, &read) || read == 0)
            break;
        done += static_cast<size_t>(read);
    }
    return done;
}
}

FileCacherRead::FileCacherRead(MemLabelId label, const char* path, size_t blockSize)
    : m_Label(label)
    , m_Path(path)
    , m_Entry(ZIZAV_NEW(FileSystemEntry, label)())
    , m_Open(false)
    , m_FileSize(0)
    , m_BlockSize(blockSize)
    , m_Blocks {}
    , m_UseCounter(0)
{
    workclock::Scope timed(workclock::kDataRead);
    workclock::RecordRead(path, 0);
    GetFileSystem().MakeEntry(*m_Entry, path);
    // A file that fails to open leaves the size at 0, so block locks answer null and direct reads
    // of any bytes take the out-of-range path.
    m_Open = m_Entry->accessorHandler != nullptr && m_Entry->accessorHandler->Open(*m_Entry, kFileReadPermission, 0);
    if (m_Open)
        m_FileSize = m_Entry->accessorHandler->Size(*m_Entry);
    else if (m_Entry->accessorHandler != nullptr)
        m_Entry->accessorHandler->Close(*m_Entry);
    for (CachedBlock& cached : m_Blocks)
    {
        cached.data = static_cast<uint8_t*>(LabelledAlloc(m_BlockSize, 16, m_Label, __FILE__, __LINE__));
        // No block index equals -1, so a lookup cannot hit a buffer that has not been filled yet.
        cached.block = -1;
    }
}

FileCacherRead::~FileCacherRead()
{
    for (CachedBlock& cached : m_Blocks)
        LabelledFree(cached.data, m_Label);
    if (m_Open)
        m_Entry->accessorHandler->Close(*m_Entry);
    ZIZAV_DELETE(m_Entry, m_Label);
}

void FileCacherRead::DirectRead(void* destination, uint64_t position, size_t size)
{
    // Testing the position first keeps the subtraction from wrapping. A request that crosses the
    // end is refused whole: 20 bytes at 90 of a 100-byte file come back as zeros, including the 10
    // that exist.
    if (position > m_FileSize || m_FileSize - position < size)
    {
        LogString("m_FileSize - position < size", 0, "", __LINE__, kLogModeAssert);
        memset(destination, 0, size);
        return;
    }
    const size_t read = m_Open ? ReadFully(*m_Entry, destination, position, size) : 0;
    workclock::RecordRead(m_Path.c_str(), read);
    if (read < size)
        memset(static_cast<uint8_t*>(destination) + read, 0, size - read);
}

bool FileCacherRead::MapBytes(uint64_t position, size_t size, size_t tail, MappedBytes& out)
{
    const auto* local = m_Open ? dynamic_cast<const LocalFileSystemPosix*>(m_Entry->accessorHandler) : nullptr;
    // The tail bytes must lie in the file too: with 100 bytes, position 80, size 16 and tail 8
    // fail, as 20 is less than 24. A false result leaves out untouched.
    if (local == nullptr || position > m_FileSize || m_FileSize - position < uint64_t(size) + tail)
        return false;
    workclock::Scope timed(workclock::kDataRead);
    MappedBytes mapped;
    mapped.data = local->MapPrivateRange(*m_Entry, position, size + tail, mapped.base, mapped.length);
    if (mapped.data == nullptr)
        return false;
    workclock::RecordRead(m_Path.c_str(), size);
    out = mapped;
    return true;
}

void FileCacherRead::LockCacheBlock(size_t block, const uint8_t*& start, const uint8_t*& end)
{
    // With 4096-byte blocks and a 10000-byte file, block 2 starts at 8192 and holds 1808 bytes,
    // while block 3 starts past the end and answers null.
    const uint64_t offset = static_cast<uint64_t>(block) * m_BlockSize;
    if (offset >= m_FileSize)
    {
        start = nullptr;
        end = nullptr;
        return;
    }
    CachedBlock* chosen = nullptr;
    for (CachedBlock& cached : m_Blocks)
        if (cached.block == static_cast<int64_t>(block))
            chosen = &cached;
    if (chosen == nullptr)
    {
        // Replace the unlocked block used least recently.
        for (CachedBlock& cached : m_Blocks)
            if (cached.lockCount == 0 && (chosen == nullptr || cached.lastUse < chosen->lastUse))
                chosen = &cached;
        // Every buffer is locked, and replacing one would change bytes a caller still points at.
        // No lock is taken here, so no unlock is due.
        if (chosen == nullptr)
        {
            start = nullptr;
            end = nullptr;
            return;
        }
        chosen->block = static_cast<int64_t>(block);
        chosen->size = static_cast<size_t>(std::min<uint64_t>(m_BlockSize, m_FileSize - offset));
        const size_t read = m_Open ? ReadFully(*m_Entry, chosen->data, offset, chosen->size) : 0;
        workclock::RecordRead(m_Path.c_str(), read);
        // Clears what the buffer's former block left behind.
        if (read < chosen->size)
            memset(chosen->data + read, 0, chosen->size - read);
    }
    ++chosen->lockCount;
    chosen->lastUse = ++m_UseCounter;
    start = chosen->data;
    end = chosen->data + chosen->size;
}

void FileCacherRead::UnlockCacheBlock(size_t block)
{
    for (CachedBlock& cached : m_Blocks)
        if (cached.block == static_cast<int64_t>(block) && cached.lockCount > 0)
        {
            // The bytes stay cached; a count of zero only makes the buffer eligible for
            // replacement.
            --cached.lockCount;
            return;
        }
}
