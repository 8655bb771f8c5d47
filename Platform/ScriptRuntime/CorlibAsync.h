#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

// The asynchronous call of delegates: BeginInvoke boxes the arguments into a request, runs the
// call and completes the request (the call is made before BeginInvoke returns, so the request
// reports that it completed synchronously); EndInvoke waits for nothing and raises what the call
// raised.
namespace System
{
class Exception;

class IAsyncResult
{
    DO2RUR_INTERFACE(IAsyncResult)
    virtual bool get_IsCompleted() = 0;
    DO2RUR_METHOD(get_IsCompleted)
    virtual Object* get_AsyncState() = 0;
    DO2RUR_METHOD(get_AsyncState)
    virtual bool get_CompletedSynchronously() = 0;
    DO2RUR_METHOD(get_CompletedSynchronously)
    DO2RUR_END
};

// A callable of one request: a static function, with the callables combined before it.
class AsyncCallback : public MulticastDelegate
{
    DO2RUR_CLASS(AsyncCallback, MulticastDelegate)
public:
    using Function = void (*)(IAsyncResult* result);

    static AsyncCallback* Bind(Function function);
    void Invoke(IAsyncResult* result);
    DO2RUR_METHOD(Invoke)

    DO2RUR_FIELD(Private, IntPtr, m_Function)
    DO2RUR_END
};

namespace Runtime::Remoting::Messaging
{
class AsyncResult : public Object, public IAsyncResult
{
    DO2RUR_CLASS(AsyncResult, Object)
public:
    void Ctor(Object* asyncDelegate, plat::do2rur::Array<Object*>* arguments, AsyncCallback* callback, Object* state);
    bool get_IsCompleted() override { return m_Completed; }
    Object* get_AsyncState() override { return m_State; }
    bool get_CompletedSynchronously() override { return m_Completed; }
    Object* get_AsyncDelegate() { return m_AsyncDelegate; }
    DO2RUR_METHOD(get_AsyncDelegate)
    // The call's arguments, values boxed.
    plat::do2rur::Array<Object*>* get_Arguments() { return m_Arguments; }
    DO2RUR_METHOD(get_Arguments)

    // Records what the call raised (null for none), completes the request and runs the callback.
    void Complete(Exception* raised);
    // The request as made by BeginInvoke of the delegate: null raises ArgumentNullException,
    // another delegate's request or a second end InvalidOperationException; then what the call
    // raised is raised again.
    static void End(IAsyncResult* result, Object* asyncDelegate);

    DO2RUR_FIELD(Private, Object*, m_AsyncDelegate)
    DO2RUR_FIELD(Private, plat::do2rur::Array<Object*>*, m_Arguments)
    DO2RUR_FIELD(Private, AsyncCallback*, m_Callback)
    DO2RUR_FIELD(Private, Object*, m_State)
    DO2RUR_FIELD(Private, Exception*, m_Raised)
    DO2RUR_FIELD(Private, bool, m_Completed)
    DO2RUR_FIELD(Private, bool, m_EndInvokeCalled)
    DO2RUR_END
};
} // namespace Runtime::Remoting::Messaging
} // namespace System
