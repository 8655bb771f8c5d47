#include "Runtime/BaseClasses/ObjectDeletionBatch.h"

#include <algorithm>
#include <vector>

namespace
{
thread_local int t_Depth = 0;
thread_local std::vector<void (*)()> t_Flushes;
}

ObjectDeletionBatch::ObjectDeletionBatch()
{
    ++t_Depth;
}

ObjectDeletionBatch::~ObjectDeletionBatch()
{
    if (--t_Depth > 0)
        return;
    // A flush that deletes more objects does that work at once: no scope is open any longer.
    std::vector<void (*)()> flushes;
    flushes.swap(t_Flushes);
    for (void (*flush)() : flushes)
        flush();
}

bool ObjectDeletionBatch::IsOpen()
{
    return t_Depth > 0;
}

void ObjectDeletionBatch::FlushAtEnd(void (*flush)())
{
    if (t_Depth == 0)
    {
        flush();
        return;
    }
    if (std::find(t_Flushes.begin(), t_Flushes.end(), flush) == t_Flushes.end())
        t_Flushes.push_back(flush);
}
