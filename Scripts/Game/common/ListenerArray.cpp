/*
 * Adds and removes entries in two parallel arrays under one count, so a target and its handler
 * must stay at the same index.
 */
#include "Scripts/Game/common/ListenerArray.h"

#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void ListenerArray::Add(System::Object* target, std::intptr_t handler)
{
    targets = Append(targets, count, target);
    // Append has already advanced count; stepping back puts the handler at its target's index.
    --count;
    handlers = AppendValue(handlers, count, handler);
}

void ListenerArray::Remove(System::Object* target, std::intptr_t handler)
{
    for (std::int32_t i = count - 1; i >= 0; --i)
        if ((*targets)[i] == target && (*handlers)[i] == handler)
        {
            for (std::int32_t j = i + 1; j < count; ++j)
            {
                (*targets)[j - 1] = (*targets)[j];
                (*handlers)[j - 1] = (*handlers)[j];
            }
            (*targets)[--count] = nullptr;
            return;
        }
}
}
