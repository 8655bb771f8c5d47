/*
 * Passes adding, removing and raising of a release on to each part's own onRelease; the second
 * type hands itself to Send, which matches the extra sender argument of its handlers.
 */
#include "Scripts/Game/hanging/ReleasingPart.h"

#include "Scripts/Game/common/ObjectEvent.h"

namespace Cobblecart
{
void ReleasingPartA::add_OnRelease(System::Object* target, ReleaseHandler handler)
{
    onRelease.Add(target, handler);
}

void ReleasingPartA::remove_OnRelease(System::Object* target, ReleaseHandler handler)
{
    onRelease.Remove(target, handler);
}

void ReleasingPartA::RaiseRelease()
{
    onRelease.Send();
}

void ReleasingPartB::add_OnRelease(System::Object* target, ReleaseHandler handler)
{
    onRelease.Add(target, handler);
}

void ReleasingPartB::remove_OnRelease(System::Object* target, ReleaseHandler handler)
{
    onRelease.Remove(target, handler);
}

void ReleasingPartB::RaiseRelease()
{
    onRelease.Send(this);
}
}
