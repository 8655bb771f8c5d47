/*
 * Keeps two queues of end-of-frame callbacks and swaps their roles after each Process. Enqueue
 * wraps the callback pointer in a node for the current queue or the other one; Process drains the
 * current queue and flips the index. Enqueue needs the record that Initialize creates and Cleanup
 * frees.
 */
#include "Runtime/Player/EndOfFrameCallbacks.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Jobs/LockFreeQueue.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <new>

struct EndOfFrameCallbacks::Record
{
    int current;
    LockFreeQueue* queues[2];
};

EndOfFrameCallbacks::Record* EndOfFrameCallbacks::s_Record = nullptr;

namespace
{
RegisterRuntimeInitializeAndCleanup s_Registration(EndOfFrameCallbacks::Initialize, EndOfFrameCallbacks::Cleanup, 0, nullptr);

AtomicNode* NewNode()
{
    void* memory = LabelledAlloc(sizeof(AtomicNode), 16, kMemThread, __FILE__, __LINE__);
    return new (memory) AtomicNode {};
}

LockFreeQueue* NewQueue()
{
    return ZIZAV_NEW(LockFreeQueue, kMemThread)(NewNode());
}

void DeleteQueue(LockFreeQueue* queue)
{
    AtomicNode* dummy = queue->ReleaseDummy();
    LabelledFree(dummy, kMemThread);
    ZIZAV_DELETE(queue, kMemThread);
}
}

void EndOfFrameCallbacks::Initialize(void*)
{
    if (s_Record != nullptr)
        return;
    void* memory = LabelledAlloc(sizeof(Record), 16, kMemDefault, __FILE__, __LINE__);
    s_Record = new (memory) Record {0, {NewQueue(), NewQueue()}};
}

void EndOfFrameCallbacks::Cleanup(void*)
{
    if (s_Record == nullptr)
        return;
    // Each pass drains one queue and flips to the other, so two passes reach both before they are
    // deleted.
    Process();
    Process();
    DeleteQueue(s_Record->queues[0]);
    DeleteQueue(s_Record->queues[1]);
    LabelledFree(s_Record, kMemDefault);
    s_Record = nullptr;
}

bool EndOfFrameCallbacks::Exists()
{
    return s_Record != nullptr;
}

void EndOfFrameCallbacks::Enqueue(EndOfFrameCallback* callback, bool nextFrame)
{
    AtomicNode* node = NewNode();
    node->SetData(0, callback);
    const int half = nextFrame ? 1 - s_Record->current : s_Record->current;
    s_Record->queues[half]->Enqueue(node);
}

void EndOfFrameCallbacks::Process()
{
    if (s_Record == nullptr)
        return;
    LockFreeQueue* queue = s_Record->queues[s_Record->current];
    while (AtomicNode* node = queue->Dequeue())
    {
        EndOfFrameCallback* callback = static_cast<EndOfFrameCallback*>(node->GetData(0));
        // The node is freed before Run, and the callback is not touched after it, since Run may
        // delete the callback.
        LabelledFree(node, kMemThread);
        callback->Run();
    }
    // Flipping after the drain lets a callback queued without the later flag from inside Run join
    // the same pass.
    s_Record->current = 1 - s_Record->current;
}
