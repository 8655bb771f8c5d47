#include "Scripts/Game/parts/ReleasingPart.h"

#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void ReleaseListeners::Add(System::Object* target, std::intptr_t handler)
{
    targets = Append(targets, count, target);
    --count;
    handlers = AppendValue(handlers, count, handler);
}

void ReleaseListeners::Remove(System::Object* target, std::intptr_t handler)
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

void ReleasingPartA::add_OnRelease(System::Object* target, ReleaseHandler handler)
{
    if (onRelease == nullptr)
        onRelease = plat::do2rur::New<ReleaseListeners>();
    onRelease->Add(target, reinterpret_cast<std::intptr_t>(handler));
}

void ReleasingPartA::remove_OnRelease(System::Object* target, ReleaseHandler handler)
{
    if (onRelease != nullptr)
        onRelease->Remove(target, reinterpret_cast<std::intptr_t>(handler));
}

void ReleasingPartA::RaiseRelease()
{
    if (onRelease != nullptr)
        onRelease->ForEach([](System::Object* target, std::intptr_t handler) { reinterpret_cast<ReleaseHandler>(handler)(target); });
}

void ReleasingPartB::add_OnRelease(System::Object* target, ReleaseHandler handler)
{
    if (onRelease == nullptr)
        onRelease = plat::do2rur::New<ReleaseListeners>();
    onRelease->Add(target, reinterpret_cast<std::intptr_t>(handler));
}

void ReleasingPartB::remove_OnRelease(System::Object* target, ReleaseHandler handler)
{
    if (onRelease != nullptr)
        onRelease->Remove(target, reinterpret_cast<std::intptr_t>(handler));
}

void ReleasingPartB::RaiseRelease()
{
    if (onRelease != nullptr)
        onRelease->ForEach([this](System::Object* target, std::intptr_t handler) { reinterpret_cast<ReleaseHandler>(handler)(target, this); });
}
}
