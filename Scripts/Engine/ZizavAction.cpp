/*
 * Holds the parts of ZizavAction that do not depend on its parameter list. A combined callable is
 * a chain: the node in hand is the callable added last, and m_Previous leads back to the earlier
 * ones. Combining and removing flatten a chain into an array in calling order and link copies of
 * its nodes, so the chains passed in stay as they were. An asynchronous request runs its call at
 * once, on the calling thread.
 */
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
    // raised is still null when the call returned normally, so Complete receives either null or
    // the script exception caught above.
    request->Complete(raised);
    return request;
}

void EndInvoke(System::IAsyncResult* result, System::Object* action)
{
    System::Runtime::Remoting::Messaging::AsyncResult::End(result, action);
}

bool ActionCalls::SameCall(const ActionCalls* other) const
{
    // Two callables bound separately to the same function and target compare equal, so a handler
    // can be removed with a newly made callable.
    return other != nullptr && m_Target == other->m_Target && m_Method.m_value == other->m_Method.m_value && m_Entry.m_value == other->m_Entry.m_value;
}

ActionCalls* ActionCalls::MakeCall(plat::do2rur::Class* klass, System::Object* target, const void* method, void* entry)
{
    auto* action = static_cast<ActionCalls*>(plat::do2rur::NewObject(klass));
    action->m_Target = target;
    action->m_Method.m_value = const_cast<void*>(method);
    action->m_Entry.m_value = entry;
    return action;
}

ActionCalls* ActionCalls::CopyCall(ActionCalls* call, ActionCalls* previous)
{
    ActionCalls* copy = MakeCall(call->do2rurClass, call->m_Target, call->m_Method.m_value, call->m_Entry.m_value);
    copy->m_Previous = previous;
    return copy;
}

System::Array* ActionCalls::FlattenCalls(ActionCalls* action, plat::do2rur::Class* elementClass)
{
    std::int32_t count = 0;
    for (ActionCalls* a = action; a != nullptr; a = a->m_Previous)
        ++count;
    auto* calls = plat::do2rur::Array<ActionCalls*>::Of(plat::do2rur::NewArrayOf(elementClass, static_cast<std::uintptr_t>(count)));
    // The chain runs from newest to oldest, so the array is filled from its end: with three
    // callables the newest goes to index 2 and the oldest to index 0.
    for (ActionCalls* a = action; a != nullptr; a = a->m_Previous)
        (*calls)[--count] = a;
    return calls->AsObject();
}

ActionCalls* ActionCalls::CombineCalls(ActionCalls* a, ActionCalls* b, plat::do2rur::Class* elementClass)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    auto* calls = plat::do2rur::Array<ActionCalls*>::Of(FlattenCalls(b, elementClass));
    // a's chain is shared and b's nodes are copied: with A, B in a and C, D in b, copies of C and
    // D are linked after B.
    ActionCalls* result = a;
    for (std::int32_t i = 0; i < calls->Length(); ++i)
        result = CopyCall((*calls)[i], result);
    return result;
}

ActionCalls* ActionCalls::RemoveCalls(ActionCalls* source, ActionCalls* value, plat::do2rur::Class* elementClass)
{
    if (source == nullptr || value == nullptr)
        return source;
    auto* all = plat::do2rur::Array<ActionCalls*>::Of(FlattenCalls(source, elementClass));
    auto* removed = plat::do2rur::Array<ActionCalls*>::Of(FlattenCalls(value, elementClass));
    const std::int32_t n = all->Length();
    const std::int32_t m = removed->Length();
    // The last possible position is tried first. For A, B, A, B without A, B, n is 4 and m is 2,
    // so start 2 matches and A, B remains. If value is longer than source, start is negative and
    // the loop never runs.
    for (std::int32_t start = n - m; start >= 0; --start)
    {
        bool match = true;
        for (std::int32_t j = 0; match && j < m; ++j)
            match = (*all)[start + j]->SameCall((*removed)[j]);
        if (!match)
            continue;
        ActionCalls* result = nullptr;
        // Kept callables are copied because a node after the removed run needs another m_Previous,
        // and the source must not change.
        for (std::int32_t i = 0; i < n; ++i)
            if (i < start || i >= start + m)
                result = CopyCall((*all)[i], result);
        return result;
    }
    return source;
}
}
