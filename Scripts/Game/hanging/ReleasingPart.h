#pragma once

#include <cstdint>

#include "Scripts/Game/common/ObjectEvent.h"
#include "Scripts/Game/parts/BasePart.h"

// The two part types that let go of what hangs on them: each tells its listeners when it
// releases, the first without arguments, the second with itself.
namespace Cobblecart
{
class ReleasingPartB;

class ReleasingPartA : public BasePart
{
    DO2RUR_CLASS(ReleasingPartA, BasePart)
public:
    using ReleaseHandler = void (*)(System::Object* target);
    COBBLE_EVENT_FIELD(Private, ObjectEvent<>, onRelease)
    void add_OnRelease(System::Object* target, ReleaseHandler handler);
    void remove_OnRelease(System::Object* target, ReleaseHandler handler);
    void RaiseRelease();
    DO2RUR_END
};

class ReleasingPartB : public BasePart
{
    DO2RUR_CLASS(ReleasingPartB, BasePart)
public:
    using ReleaseHandler = void (*)(System::Object* target, ReleasingPartB* sender);
    COBBLE_EVENT_FIELD(Private, ObjectEvent<ReleasingPartB*>, onRelease)
    void add_OnRelease(System::Object* target, ReleaseHandler handler);
    void remove_OnRelease(System::Object* target, ReleaseHandler handler);
    void RaiseRelease();
    DO2RUR_END
};
}
