#pragma once

// Deleting many objects at once (the unused-asset collection, the final clean-up): work one
// deletion leaves for a scan of every live object waits for the end of the outermost scope on
// this thread and is done once for the whole set. Scopes nest; each thread has its own.
class ObjectDeletionBatch
{
public:
    ObjectDeletionBatch();
    ~ObjectDeletionBatch();
    ObjectDeletionBatch(const ObjectDeletionBatch&) = delete;
    ObjectDeletionBatch& operator=(const ObjectDeletionBatch&) = delete;

    // True while a scope lives on this thread.
    static bool IsOpen();
    // Runs flush when this thread's outermost scope ends (once, however often it is asked for);
    // at once when no scope is open.
    static void FlushAtEnd(void (*flush)());
};
