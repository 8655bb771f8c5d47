#pragma once

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/StackFrames.h"

// The engine's per-frame call loop's entry, apart from the C interface so that only the loop
// pulls in the metadata records and the frame list it inlines.
using Do2rurInvokeRun = plat::do2rur::InvokeFrameRun;

// do2rur_runtime_invoke_direct compiled into its caller, for a loop that calls one method after
// another: each runs through its invoker with nothing in between, in the run's frame. The loop
// passes the target of an instance method (it checked each call when it took it in); a null
// method is refused by the runtime's entry. The caller closes the run before anything else runs
// (the destructor closes it too).
inline Do2rurObject* do2rur_runtime_invoke_direct_run(Do2rurInvokeRun& run, Do2rurMethod* method, void* object)
{
    if (method == nullptr)
    {
        run.Close();
        return do2rur_runtime_invoke_direct(method, object);
    }
    try
    {
        run.Enter(method);
        if (method->plainCall != nullptr)
            method->plainCall(object);
        else
            method->invoker(object, nullptr);
        return nullptr;
    }
    catch (...)
    {
        run.Close();
        return plat::do2rur::CaughtException();
    }
}
