/*
 * Holds an event's targets and type-erased handlers in two parallel arrays under one count.
 * Adding, removing and clearing edit those arrays, while SendAny walks a copy and hands each pair
 * to deliver together with the argument pointers.
 */
#include "Scripts/Game/common/ObjectEvent.h"

#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void ObjectEventBase::Clear()
{
    // The targets go too, so the collector may take them.
    for (std::int32_t i = 0; i < count; ++i)
        (*targets)[i] = nullptr;
    count = 0;
}

void ObjectEventBase::AddAny(System::Object* target, AnyHandler handler)
{
    targets = Append(targets, count, target);
    // Append advanced count, and AppendValue must write to the same index: from count 2, the
    // target goes to 2, count returns from 3 to 2, and the handler goes to 2 as well.
    --count;
    handlers = AppendValue(handlers, count, reinterpret_cast<std::intptr_t>(handler));
}

void ObjectEventBase::RemoveAny(System::Object* target, AnyHandler handler)
{
    const auto erased = reinterpret_cast<std::intptr_t>(handler);
    for (std::int32_t i = count - 1; i >= 0; --i)
        if ((*targets)[i] == target && (*handlers)[i] == erased)
        {
            // Both arrays shift together, which keeps the pairs matched and the order of the rest.
            // The old handler integer left past count is not read.
            for (std::int32_t j = i + 1; j < count; ++j)
            {
                (*targets)[j - 1] = (*targets)[j];
                (*handlers)[j - 1] = (*handlers)[j];
            }
            (*targets)[--count] = nullptr;
            return;
        }
}

bool ObjectEventBase::ContainsAny(System::Object* target, AnyHandler handler)
{
    const auto erased = reinterpret_cast<std::intptr_t>(handler);
    for (std::int32_t i = 0; i < count; ++i)
        if ((*targets)[i] == target && (*handlers)[i] == erased)
            return true;
    return false;
}

void ObjectEventBase::SendAny(HandlerDeliver deliver, void* const* args)
{
    // A copy in the collected heap keeps the targets of the moment alive and in order.
    const std::int32_t n = count;
    auto* copiedTargets = plat::do2rur::NewArray<System::Object*>(n);
    auto* copiedHandlers = plat::do2rur::NewArray<std::intptr_t>(n);
    for (std::int32_t i = 0; i < n; ++i)
    {
        (*copiedTargets)[i] = (*targets)[i];
        (*copiedHandlers)[i] = (*handlers)[i];
    }
    // An entry removed by an earlier handler in this round is still called, because the copy holds
    // it.
    for (std::int32_t i = 0; i < n; ++i)
        deliver((*copiedTargets)[i], reinterpret_cast<AnyHandler>((*copiedHandlers)[i]), args);
}
}
