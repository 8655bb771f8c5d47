/*
 * Numbers script-wrapper handles from one process-wide atomic counter and passes native-pointer
 * clearing to a single installed hook. Resolving a handle returns the pointer it was given.
 */
#include "Runtime/BaseClasses/ScriptingGCHandle.h"

#include <atomic>

namespace
{
std::atomic<int32_t> s_NextHandle {1};
ClearWrapperNativePointerHook s_ClearHook;
}

void ScriptingGCHandle::Acquire(ScriptingObjectPtr object, ScriptingGCHandleWeakness kind)
{
    if (object == nullptr)
    {
        *this = ScriptingGCHandle();
        return;
    }
    // fetch_add returns the value before the increment, so the first handle is 1 and concurrent
    // callers get different numbers.
    handle = s_NextHandle.fetch_add(1);
    weakness = kind;
    cachedTarget = object;
}

void ScriptingGCHandle::ReleaseAndClear()
{
    *this = ScriptingGCHandle();
}

ScriptingObjectPtr ScriptingGCHandle::Resolve() const
{
    return HasHandle() ? cachedTarget : nullptr;
}

void SetClearWrapperNativePointerHook(ClearWrapperNativePointerHook hook)
{
    s_ClearHook = hook;
}

bool IsScriptingRuntimeAvailable()
{
    return s_ClearHook != nullptr;
}

void ClearWrapperNativePointer(ScriptingObjectPtr wrapper)
{
    if (s_ClearHook != nullptr && wrapper != nullptr)
        s_ClearHook(wrapper);
}
