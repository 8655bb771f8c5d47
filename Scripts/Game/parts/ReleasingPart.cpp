#include "Scripts/Game/parts/ReleasingPart.h"

#include "Scripts/Game/common/ListenerArray.h"

namespace Cobblecart
{
void ReleasingPartA::add_OnRelease(System::Object* target, ReleaseHandler handler)
{
    if (onRelease == nullptr)
        onRelease = plat::do2rur::New<ListenerArray>();
    onRelease->Add(target, handler);
}

void ReleasingPartA::remove_OnRelease(System::Object* target, ReleaseHandler handler)
{
    if (onRelease != nullptr)
        onRelease->Remove(target, handler);
}

void ReleasingPartA::RaiseRelease()
{
    if (onRelease != nullptr)
        onRelease->Raise<ReleaseHandler>();
}

void ReleasingPartB::add_OnRelease(System::Object* target, ReleaseHandler handler)
{
    if (onRelease == nullptr)
        onRelease = plat::do2rur::New<ListenerArray>();
    onRelease->Add(target, handler);
}

void ReleasingPartB::remove_OnRelease(System::Object* target, ReleaseHandler handler)
{
    if (onRelease != nullptr)
        onRelease->Remove(target, handler);
}

void ReleasingPartB::RaiseRelease()
{
    if (onRelease != nullptr)
        onRelease->Raise<ReleaseHandler>(this);
}
}
