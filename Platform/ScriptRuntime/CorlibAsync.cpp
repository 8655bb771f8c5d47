/*
 * Runs the bookkeeping of one delegate call: Ctor stores the call's details, Complete stores its
 * outcome and notifies the callback, and End checks the request and passes the outcome on. The
 * callback receives the request itself, so it can read the state or end the call from inside
 * Complete.
 */
#include "Platform/ScriptRuntime/CorlibAsync.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

namespace System
{
AsyncCallback* AsyncCallback::Bind(Function function)
{
    auto* callback = static_cast<AsyncCallback*>(plat::do2rur::NewObject(StaticClass()));
    callback->m_Function.m_value = reinterpret_cast<void*>(function);
    return callback;
}

// The cast must name the same function type that Bind stored, since the field keeps only an
// untyped pointer.
void AsyncCallback::Invoke(IAsyncResult* result) { reinterpret_cast<Function>(m_Function.m_value)(result); }

namespace Runtime::Remoting::Messaging
{
void AsyncResult::Ctor(Object* asyncDelegate, plat::do2rur::Array<Object*>* arguments, AsyncCallback* callback, Object* state)
{
    m_AsyncDelegate = asyncDelegate;
    m_Arguments = arguments;
    m_Callback = callback;
    m_State = state;
}

void AsyncResult::Complete(Exception* raised)
{
    // The outcome and the flag are set before the callback runs, because the callback may query or
    // end this request.
    m_Raised = raised;
    m_Completed = true;
    if (m_Callback != nullptr)
        m_Callback->Invoke(this);
}

void AsyncResult::End(IAsyncResult* result, Object* asyncDelegate)
{
    if (result == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: result"));
    auto* request = dynamic_cast<AsyncResult*>(result);
    // Delegates match by reference, so an equal but separate delegate object is refused.
    if (request == nullptr || request->m_AsyncDelegate != asyncDelegate)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "The IAsyncResult object provided does not match this delegate."));
    if (request->m_EndInvokeCalled)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "EndInvoke can only be called once for each asynchronous operation."));
    // Marked before the raise below, so a failed call is spent too: a second End reports
    // InvalidOperationException, not the call's own exception again.
    request->m_EndInvokeCalled = true;
    if (request->m_Raised != nullptr)
        plat::do2rur::Throw(request->m_Raised);
}
} // namespace Runtime::Remoting::Messaging
} // namespace System

DO2RUR_DEFINE(System::IAsyncResult, "mscorlib.dll", "System", "IAsyncResult")
DO2RUR_DEFINE(System::AsyncCallback, "mscorlib.dll", "System", "AsyncCallback")
DO2RUR_DEFINE(System::Runtime::Remoting::Messaging::AsyncResult, "mscorlib.dll", "System.Runtime.Remoting.Messaging", "AsyncResult", .implements<System::IAsyncResult>())
