#pragma once

#include "Tessel/lang/Identifier.h"

#include <typeinfo>

namespace lang::event
{

// What is known of one event ID, for the life of the process.
struct EventInfo
{
    int id = 0;
    Identifier name;
    int activeHandlerCount = 0; // connected handlers across processors; 0 skips dispatch
    Identifier typeName;

    // The info of `id`, created with the names interned when absent.
    static EventInfo* findOrCreate(int id, const char* name, const char* typeName);
};

namespace detail
{
// Process-wide ID counter; the first ID is 0.
int getNextID();
} // namespace detail

class EventBase
{
public:
    EventBase(int id, const char* name, const char* typeName);

    int id() const { return m_info->id; }
    const Identifier& name() const { return m_info->name; }
    const Identifier& typeName() const { return m_info->typeName; }
    int activeHandlerCount() const { return m_info->activeHandlerCount; }
    int addActiveHandlerRef() const;
    int removeActiveHandlerRef() const;

    friend bool operator==(const EventBase& a, const EventBase& b) { return a.id() == b.id(); }
    friend bool operator<(const EventBase& a, const EventBase& b) { return a.id() < b.id(); }

private:
    EventInfo* m_info;
};

// A typed event; the signature always returns nothing, e.g. Event<void(const std::string&, bool)>.
template<class Signature>
class Event;

template<class... Args>
class Event<void(Args...)> : public EventBase
{
public:
    explicit Event(const char* name = nullptr)
        : EventBase(detail::getNextID(), name, typeid(Event).name()) {}
};

} // namespace lang::event
