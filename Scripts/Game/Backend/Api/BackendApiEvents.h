#pragma once

#include <cstdint>

#include "Scripts/Game/Backend/Client/BackendCallRecord.h"

// The backend client's observation surface: one event per request class and per result class of
// the typed calls, in the calls' order, and one event for failed calls, fed by the client-wide
// request and failure events. A notification fires the first event of its message's exact class
// that has a handler.
namespace Cobblecart
{
class BackendApiEvents : public System::Object
{
    DO2RUR_CLASS(BackendApiEvents, System::Object)
public:
    // One handler type per message class.
    template<class TRequest>
    using RequestHandler = BackendRequestHandler<TRequest>;
    template<class TResult>
    using ResultHandler = BackendResultHandler<TResult>;
    using RequestFailedHandler = BackendRequestFailedHandler;
    static constexpr std::int32_t kEventCount = 257;
    static constexpr std::int32_t kFailureField = 256;
    // The field of the shared sign-in result event.
    static constexpr std::int32_t kSignInResultField = 0;

    static inline BackendApiEvents* instance = nullptr;
    // The hub, made and wired to the client-wide events on the first read.
    static BackendApiEvents* get_Instance();
    // The fields of a call's events (ordinal 1 to 134); -1 for none.
    static std::int32_t RequestField(std::int32_t ordinal);
    static std::int32_t ResultField(std::int32_t ordinal);

    // A handler of another class than the event's raises InvalidCastException; the event is
    // left as it was.
    template<class TRequest>
    void add_RequestEvent(std::int32_t ordinal, RequestHandler<TRequest>* handler)
    {
        if (std::int32_t field = CheckedField(RequestField(ordinal), plat::do2rur::ClassOf<TRequest>(), false); field >= 0)
            ZizavEngine::Events::CombineInto(reinterpret_cast<RequestHandler<TRequest>*&>((*events)[field]), handler);
    }
    template<class TRequest>
    void remove_RequestEvent(std::int32_t ordinal, RequestHandler<TRequest>* handler)
    {
        if (std::int32_t field = CheckedField(RequestField(ordinal), plat::do2rur::ClassOf<TRequest>(), false); field >= 0)
            ZizavEngine::Events::RemoveFrom(reinterpret_cast<RequestHandler<TRequest>*&>((*events)[field]), handler);
    }
    template<class TResult>
    void add_ResultEvent(std::int32_t ordinal, ResultHandler<TResult>* handler)
    {
        if (std::int32_t field = CheckedField(ResultField(ordinal), plat::do2rur::ClassOf<TResult>(), true); field >= 0)
            ZizavEngine::Events::CombineInto(reinterpret_cast<ResultHandler<TResult>*&>((*events)[field]), handler);
    }
    template<class TResult>
    void remove_ResultEvent(std::int32_t ordinal, ResultHandler<TResult>* handler)
    {
        if (std::int32_t field = CheckedField(ResultField(ordinal), plat::do2rur::ClassOf<TResult>(), true); field >= 0)
            ZizavEngine::Events::RemoveFrom(reinterpret_cast<ResultHandler<TResult>*&>((*events)[field]), handler);
    }
    void add_RequestFailed(RequestFailedHandler* handler);
    void remove_RequestFailed(RequestFailedHandler* handler);
    // Whether the event in the field has a handler.
    bool HasHandlers(std::int32_t field) { return events != nullptr && field >= 0 && field < kEventCount && (*events)[field] != nullptr; }

    void Dispatch(BackendRequestEventArgs* record);
    void OnRequestFailed(BackendRequestBase* request, BackendError* error);
    // Removes the target's handlers (by identity) from every per-call event; the failure event
    // keeps its handlers.
    static void UnregisterInstance(System::Object* target);

    // The field, or -1 for none; raises InvalidCastException when the event carries another class.
    static std::int32_t CheckedField(std::int32_t field, plat::do2rur::Class* klass, bool result);

    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, events)
    DO2RUR_END
};
}
