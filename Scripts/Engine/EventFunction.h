#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/ZizavAction.h"

// The event executor's callable of one handler interface: calls the handler's method with the
// event data. Same structure, combination and invocation as the actions; the event data is the
// toolkit's base event-data record, a reference (one shared body serves all reference types).
namespace ZizavEngine::EventSystems
{
template<class T1, class EventData = System::Object*>
class EventFunction : public Events::ZizavAction<T1, EventData>
{
    using Action = Events::ZizavAction<T1, EventData>;
    DO2RUR_CLASS(EventFunction, Action)
public:
    template<auto F, class C>
    static EventFunction* Bind(C* target)
    {
        return Made(Action::MakeOf(StaticClass(), target, reinterpret_cast<const void*>(&Action::template CallMember<F, C>), &Action::template CallMember<F, C>));
    }
    template<void (*F)(T1, EventData)>
    static EventFunction* Bind()
    {
        return Made(Action::MakeOf(StaticClass(), nullptr, reinterpret_cast<const void*>(&Action::template CallFree<F>), &Action::template CallFree<F>));
    }
    static EventFunction* Combine(EventFunction* a, EventFunction* b) { return Made(Action::Combine(a, b)); }
    static EventFunction* Remove(EventFunction* source, EventFunction* value) { return Made(Action::Remove(source, value)); }
    DO2RUR_END

private:
    static EventFunction* Made(Action* action) { return static_cast<EventFunction*>(action); }
};
}
