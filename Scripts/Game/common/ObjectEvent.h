#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Game/common/TypedEvent.h"

namespace Cobblecart
{
template<class... Args>
class ObjectEvent;

// The script class behind every ObjectEvent, whatever its arguments: the handlers with their
// targets in the collected heap. Made on the first handler added.
class ObjectEventBase : public System::Object
{
    DO2RUR_CLASS(ObjectEventBase, System::Object)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, targets)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::intptr_t>*, handlers)
    DO2RUR_FIELD(Private, std::int32_t, count)
    DO2RUR_END

private:
    template<class... Args>
    friend class ObjectEvent;

    void AddAny(System::Object* target, AnyHandler handler);
    // Removes the last entry of the target and the handler, as a delegate's removal does.
    void RemoveAny(System::Object* target, AnyHandler handler);
    bool ContainsAny(System::Object* target, AnyHandler handler);
    void Clear();
    // Every handler there at the call once, in order; a handler may change the list meanwhile.
    void SendAny(HandlerDeliver deliver, void* const* args);
};

// One object's event, a field of the script object that raises it (declared with
// COBBLE_EVENT_FIELD): the handler shape, add, remove and send of HandlerList, with the list in
// the collected heap instead of static storage. Only a pointer, zero until the first add, so it
// needs no constructor and nothing to free.
template<class... Args>
class ObjectEvent
{
    using Call = HandlerCall<Args...>;

public:
    using Handler = typename Call::Handler;

    // A null handler adds nothing, as combining with a null delegate does.
    void Add(System::Object* target, Handler handler)
    {
        if (handler == nullptr)
            return;
        if (m_List == nullptr)
            m_List = plat::do2rur::New<ObjectEventBase>();
        m_List->AddAny(target, Call::Erase(handler));
    }
    void Remove(System::Object* target, Handler handler)
    {
        if (m_List != nullptr)
            m_List->RemoveAny(target, Call::Erase(handler));
    }
    bool Contains(System::Object* target, Handler handler)
    {
        return m_List != nullptr && m_List->ContainsAny(target, Call::Erase(handler));
    }
    void Clear()
    {
        if (m_List != nullptr)
            m_List->Clear();
    }
    std::int32_t get_Count() const { return m_List != nullptr ? m_List->count : 0; }
    // The target of the index-th handler in the order added; null past the end.
    System::Object* TargetAt(std::int32_t index) const
    {
        return index >= 0 && index < get_Count() ? (*m_List->targets)[index] : nullptr;
    }
    bool HasHandlers() const { return get_Count() > 0; }
    // Calls every handler once with the arguments; nothing when there is none.
    void Send(Args... args)
    {
        if (HasHandlers())
            Call::WithArguments([this](void* const* pointers) { m_List->SendAny(&Call::Deliver, pointers); }, args...);
    }

private:
    ObjectEventBase* m_List;
};
}

// Declares an ObjectEvent field of a script class; the script side sees a reference to its list.
// EventType is one name (an alias where the arguments hold a comma).
#define COBBLE_EVENT_FIELD(Flags, EventType, Name) \
    EventType Name;                                \
    DO2RUR_BASE_FIELD(Flags, ::Cobblecart::ObjectEventBase*, Name)
