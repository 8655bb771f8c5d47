/*
 * Routes the backend client's request, result and failure notifications to handler lists kept in
 * one array indexed by field. Two static tables, built from the list of typed calls, tie a field
 * to its message class, its handler class and a few type-erased operations. CheckField uses them
 * to guard the casts when a handler is added or removed, Dispatch to find the event for a message,
 * and UnregisterInstance to take a target's handlers out. get_Instance makes the array and
 * subscribes the hub, so nothing is routed before its first call.
 */
#include "Scripts/Game/Backend/Api/BackendApiEvents.h"

#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"

#include <string>
#include <vector>

namespace Cobblecart
{
namespace
{
using plat::do2rur::ClassOf;

// Invokes an event's list with a message of the event's class.
using InvokeEntry = void (*)(System::Object* handlers, System::Object* message);

// The links of one handler class's callables. Removing a target's handlers runs over these, so
// its loop is compiled once for all the event classes rather than once per class.
struct CallLinks
{
    System::Object* (*previous)(System::Object* call);
    System::Object* (*target)(System::Object* call);
    // The event's remove operation with the single callable `call` of a list.
    void (*removeOne)(System::Object*& field, System::Object* call);
};

// What the untyped code needs to know about one message class. The functions cast without
// checking, so they may only be given objects of klass and lists of handlerClass.
struct MessageOps
{
    plat::do2rur::Class* klass;
    plat::do2rur::Class* handlerClass;
    InvokeEntry invoke;
    CallLinks links;
};

// Reaches the callable's copy, which keeps its class.
template<class D>
struct SingleCall : D
{
    // A list entry stands for itself alone: its copy, without the entries before it.
    static void RemoveOne(System::Object*& field, System::Object* call)
    {
        // A list is a callable linked to its earlier ones, so passing call itself would stand for
        // those entries too. The copy with a null previous link names just this one.
        ZizavEngine::Events::RemoveFrom(reinterpret_cast<D*&>(field), D::Copy(static_cast<D*>(call), nullptr));
    }
};

template<class T>
MessageOps OpsOf()
{
    using Handler = ZizavEngine::Events::ZizavAction<T*>;
    // The lambdas capture nothing and so convert to plain function pointers. The values follow the
    // member order of MessageOps and CallLinks.
    return {ClassOf<T>(), ClassOf<Handler>(), [](System::Object* handlers, System::Object* message) { static_cast<Handler*>(handlers)->Invoke(static_cast<T*>(message)); },
        {[](System::Object* call) -> System::Object* { return static_cast<Handler*>(call)->m_Previous; },
            [](System::Object* call) { return static_cast<Handler*>(call)->get_Target(); }, &SingleCall<Handler>::RemoveOne}};
}

struct CallClasses
{
    std::int32_t ordinal;
    MessageOps request;
    MessageOps result;
};

// The request and result class of every typed call, in declaration order.
const std::vector<CallClasses>& Calls()
{
#define COBBLE_BACKEND_CALL_CLASSES(Ordinal, Name, Request, Result, Kind, Path) {Ordinal, OpsOf<Request>(), OpsOf<Result>()},
    static const std::vector<CallClasses> calls = {COBBLE_BACKEND_CALLS(COBBLE_BACKEND_CALL_CLASSES)};
#undef COBBLE_BACKEND_CALL_CLASSES
    return calls;
}

// These thirteen calls answer with BackendResult134 and share field 0 instead of having a result
// field each.
bool SharesResult134(std::int32_t n) { return (n >= 75 && n <= 86) || n == 94; }

struct Entry
{
    MessageOps ops;
    std::int32_t field;
};

// The request events by rising field, and the result events (field 0 first).
const std::vector<Entry>& Entries(bool results)
{
    static const std::vector<Entry> requests = [] {
        std::vector<Entry> list;
        for (const CallClasses& call : Calls())
            list.push_back({call.request, BackendApiEvents::RequestField(call.ordinal)});
        return list;
    }();
    static const std::vector<Entry> resultList = [] {
        // The shared event is listed once, and the loop skips the calls that use it. Ordinals 1 to
        // 134 thus give 122 result entries beside 134 request entries, 256 fields together.
        std::vector<Entry> list = {{OpsOf<BackendResult134>(), BackendApiEvents::kSharedResultField}};
        for (const CallClasses& call : Calls())
            if (!SharesResult134(call.ordinal))
                list.push_back({call.result, BackendApiEvents::ResultField(call.ordinal)});
        return list;
    }();
    return results ? resultList : requests;
}

// Returns null for a field of the other kind, so callers that don't know the kind try both tables.
const Entry* EntryAt(std::int32_t field, bool results)
{
    for (const Entry& entry : Entries(results))
        if (entry.field == field)
            return &entry;
    return nullptr;
}

template<class D>
D*& FieldAt(plat::do2rur::Array<System::Object*>* events, std::int32_t field)
{
    return reinterpret_cast<D*&>((*events)[field]);
}

// Takes each of the target's handlers in the list as it stands now out through the event's
// remove operation, one at a time in list order; a handler added meanwhile stays.
void RemoveTarget(System::Object*& field, System::Object* target, const CallLinks& links)
{
    std::vector<System::Object*> snapshot;
    // The walk runs from the newest handler back to the oldest; inserting at the front restores
    // list order.
    for (System::Object* call = __atomic_load_n(&field, __ATOMIC_ACQUIRE); call != nullptr; call = links.previous(call))
        snapshot.insert(snapshot.begin(), call);
    for (System::Object* call : snapshot)
        if (links.target(call) == target)
            links.removeOne(field, call);
}
}

std::int32_t BackendApiEvents::RequestField(std::int32_t n)
{
    // Field 0 is the shared result, then each call takes a request and a result field: call 3 has
    // 5 and 6.
    if (n >= 1 && n <= 74)
        return 2 * n - 1;
    // With no result field of their own, these calls take consecutive fields: 75 gives 149 and 86
    // gives 160.
    if (n >= 75 && n <= 86)
        return n + 74;
    if (n >= 87 && n <= 93)
        return 2 * n - 13;
    if (n == 94)
        return 175;
    // Call 94 used one field, not two, so the offset moves by one: 95 gives 176 and 134 gives 254.
    if (n >= 95 && n <= 134)
        return 2 * n - 14;
    return -1;
}

std::int32_t BackendApiEvents::ResultField(std::int32_t n)
{
    if (n >= 1 && n <= 74)
        return 2 * n;
    if (SharesResult134(n))
        return kSharedResultField;
    if (n >= 87 && n <= 93)
        return 2 * n - 12;
    if (n >= 95 && n <= 134)
        return 2 * n - 13;
    return -1;
}

BackendApiEvents* BackendApiEvents::get_Instance()
{
    if (instance != nullptr)
        return instance;
    auto* hub = plat::do2rur::New<BackendApiEvents>();
    hub->events = plat::do2rur::NewArray<System::Object*>(kEventCount);
    // The array is in place before the hub is published and subscribed, since Dispatch indexes it
    // at once.
    instance = hub;
    BackendHttpTransport::add_RequestEvent(BackendRequestEventHandler::Bind<&BackendApiEvents::Dispatch>(hub));
    BackendHttpTransport::add_RequestFailed(BackendRequestFailedHandler::Bind<&BackendApiEvents::HandleCallFailed>(hub));
    return hub;
}

void BackendApiEvents::CheckField(std::int32_t field, plat::do2rur::Class* klass, plat::do2rur::Class* handlerClass)
{
    const Entry* entry = EntryAt(field, false);
    if (entry == nullptr)
        entry = EntryAt(field, true);
    if (entry != nullptr && entry->ops.klass == klass)
        return;
    // The failure field and numbers outside the table end here; the message below needs an entry.
    if (entry == nullptr)
        plat::do2rur::RaiseInvalidCast();
    const std::string message = std::string("Unable to cast object of type '") + handlerClass->name + "' to type '" + entry->ops.handlerClass->name + "'.";
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidCastException", message.c_str()));
}

void BackendApiEvents::add_OnCallFailed(CallFailedHandler* handler) { ZizavEngine::Events::CombineInto(FieldAt<CallFailedHandler>(events, kFailureField), handler); }

void BackendApiEvents::remove_OnCallFailed(CallFailedHandler* handler) { ZizavEngine::Events::RemoveFrom(FieldAt<CallFailedHandler>(events, kFailureField), handler); }

void BackendApiEvents::Dispatch(BackendRequestEventArgs* record)
{
    if (record == nullptr)
        return;
    const bool isResult = record->kind != 0;
    System::Object* message = isResult ? static_cast<System::Object*>(record->result) : static_cast<System::Object*>(record->request);
    if (message == nullptr)
        return;
    plat::do2rur::Class* klass = message->do2rurClass;
    for (const Entry& entry : Entries(isResult))
    {
        if (entry.ops.klass != klass)
            continue;
        // One load serves both the test and the call. An event without handlers is passed over,
        // and a later one of the same class may take the message.
        if (System::Object* handlers = __atomic_load_n(&(*events)[entry.field], __ATOMIC_ACQUIRE))
        {
            entry.ops.invoke(handlers, message);
            return;
        }
    }
}

void BackendApiEvents::HandleCallFailed(BackendRequestBase* request, BackendError* error)
{
    if (CallFailedHandler* handlers = __atomic_load_n(&FieldAt<CallFailedHandler>(events, kFailureField), __ATOMIC_ACQUIRE))
        handlers->Invoke(request, error);
}

void BackendApiEvents::UnregisterInstance(System::Object* target)
{
    // Stops short of the failure field, which has no table entry.
    for (std::int32_t field = 0; field < kFailureField; ++field)
    {
        if ((*events)[field] == nullptr)
            continue;
        const Entry* entry = EntryAt(field, false);
        if (entry == nullptr)
            entry = EntryAt(field, true);
        if (entry != nullptr)
            RemoveTarget((*events)[field], target, entry->ops.links);
    }
}
}
