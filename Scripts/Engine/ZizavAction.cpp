#include "Scripts/Engine/ZizavAction.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibAsync.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

namespace ZizavEngine::Events::detail
{
void RaiseIncompatibleMethod()
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "method arguments are incompatible"));
}

void RaiseNullArgument(const char* name)
{
    plat::do2rur::Throw(static_cast<System::Exception*>(do2rur_get_exception_argument_null(name)));
}

void RequireFittingMethod(plat::do2rur::Method* method, std::uint32_t parameterCount, bool hasTarget)
{
    if (method == nullptr)
        RaiseNullArgument("method");
    if (do2rur_method_get_param_count(method) != parameterCount || do2rur_method_is_instance(method) != (hasTarget ? 1 : 0))
        RaiseIncompatibleMethod();
}

void InvokeReflected(plat::do2rur::Method* method, System::Object* target, void** params)
{
    do2rur_runtime_invoke(method, target, params, nullptr);
}

System::IAsyncResult* InvokeAsync(System::Object* action, System::Array* arguments, System::AsyncCallback* callback, System::Object* state, void (*call)(void* context),
    void* context)
{
    using System::Runtime::Remoting::Messaging::AsyncResult;
    auto* request = plat::do2rur::New<AsyncResult>(action, plat::do2rur::Array<System::Object*>::Of(arguments), callback, state);
    System::Exception* raised = nullptr;
    try
    {
        call(context);
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        raised = e.Get();
    }
    request->Complete(raised);
    return request;
}

void EndInvoke(System::IAsyncResult* result, System::Object* action)
{
    System::Runtime::Remoting::Messaging::AsyncResult::End(result, action);
}
}
