#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"

namespace Cobblecart
{
// One object's event: handlers with their targets in the collected heap, called in the order
// they were added. Handlers are kept as one integer type and called only as the type they were
// added with.
class ListenerArray : public System::Object
{
    DO2RUR_CLASS(ListenerArray, System::Object)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, targets)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::intptr_t>*, handlers)
    DO2RUR_FIELD(Private, std::int32_t, count)
    void Add(System::Object* target, std::intptr_t handler);
    // Removes the last entry of the target and the handler, as a delegate's removal does.
    void Remove(System::Object* target, std::intptr_t handler);
    template<class Handler>
    void Add(System::Object* target, Handler* handler)
    {
        Add(target, reinterpret_cast<std::intptr_t>(handler));
    }
    template<class Handler>
    void Remove(System::Object* target, Handler* handler)
    {
        Remove(target, reinterpret_cast<std::intptr_t>(handler));
    }
    void Clear() { count = 0; }
    std::int32_t get_Count() { return count; }
    bool HasHandlers() { return count > 0; }
    // The listeners at the time of the call, each once, in the order they were added: a handler
    // may change the list while it runs.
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
    // Calls each handler, added as a `Handler`, with its target and the arguments.
    template<class Handler, class... Args>
    void Raise(Args... args)
    {
        ForEach([&](System::Object* target, std::intptr_t handler) { reinterpret_cast<Handler>(handler)(target, args...); });
    }
    DO2RUR_END
};
}
