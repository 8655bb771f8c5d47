#pragma once

#include <cstdint>

#include "Scripts/Game/parts/BasePart.h"

// The two part types that let go of what hangs on them: each tells its listeners when it
// releases, the first without arguments, the second with itself.
namespace Cobblecart
{
class ReleasingPartB;

// Listeners of one part's release, in the collected heap.
class ReleaseListeners : public System::Object
{
    DO2RUR_CLASS(ReleaseListeners, System::Object)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, targets)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::intptr_t>*, handlers)
    DO2RUR_FIELD(Private, std::int32_t, count)
    void Add(System::Object* target, std::intptr_t handler);
    void Remove(System::Object* target, std::intptr_t handler);
    std::int32_t get_Count() { return count; }
    // The listeners at the time of the call, each once, in the order they were added.
    template<class Call>
    void ForEach(Call call)
    {
        const std::int32_t n = count;
        auto* copiedTargets = plat::do2rur::NewArray<System::Object*>(n);
        auto* copiedHandlers = plat::do2rur::NewArray<std::intptr_t>(n);
        for (std::int32_t i = 0; i < n; ++i)
        {
            (*copiedTargets)[i] = (*targets)[i];
            (*copiedHandlers)[i] = (*handlers)[i];
        }
        for (std::int32_t i = 0; i < n; ++i)
            call((*copiedTargets)[i], (*copiedHandlers)[i]);
    }
    DO2RUR_END
};

class ReleasingPartA : public BasePart
{
    DO2RUR_CLASS(ReleasingPartA, BasePart)
public:
    using ReleaseHandler = void (*)(System::Object* target);
    DO2RUR_FIELD(Private, ReleaseListeners*, onRelease)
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
    DO2RUR_FIELD(Private, ReleaseListeners*, onRelease)
    void add_OnRelease(System::Object* target, ReleaseHandler handler);
    void remove_OnRelease(System::Object* target, ReleaseHandler handler);
    void RaiseRelease();
    DO2RUR_END
};
}
