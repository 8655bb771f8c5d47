/*
 * Recycles handle records through a lock-free stack, so a record's address may come back for a new
 * object while its version tells the old handles apart.
 */
#include "Runtime/Director/Core/PlayableHandles.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/LockFreeStack.h"

PlayableHandleRecord* AcquireHandleRecord(LockFreeStack& stack, void* object)
{
    auto* record = static_cast<PlayableHandleRecord*>(stack.Pop());
    if (record == nullptr)
    {
        record = static_cast<PlayableHandleRecord*>(MemAlloc(sizeof(PlayableHandleRecord), alignof(PlayableHandleRecord), kMemDirector, 0, __FILE__, __LINE__));
        record->link = nullptr;
        record->version = kFreshHandleRecordVersion;
    }
    record->object = object;
    return record;
}

void ReleaseHandleRecord(LockFreeStack& stack, PlayableHandleRecord* record)
{
    if (record == nullptr)
        return;
    record->object = nullptr;
    // A handle made at version 10 stops matching once this makes it 11.
    ++record->version;
    stack.Push(record);
}
