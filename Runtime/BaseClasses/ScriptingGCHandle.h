#pragma once

#include <cstdint>

// The engine side of an object's script wrapper. Until the script runtime is built this is a
// plain record: it keeps the wrapper pointer it was given and numbers handles itself; the
// runtime hooks below let the script layer take over the native-pointer clearing.
using ScriptingObjectPtr = void*;

enum ScriptingGCHandleWeakness : int32_t
{
    kGCHandleStrong = 0,
    kGCHandleWeak = 1,
    kGCHandleStrongWithCachedTarget = 2,
};

struct ScriptingGCHandle
{
    static constexpr int32_t kNoHandle = -1;

    int32_t handle = kNoHandle;
    int32_t weakness = kGCHandleStrong;
    ScriptingObjectPtr cachedTarget = nullptr;

    // A null object leaves the handle empty.
    void Acquire(ScriptingObjectPtr object, ScriptingGCHandleWeakness kind);
    void ReleaseAndClear();
    bool HasHandle() const { return handle != kNoHandle; }
    ScriptingObjectPtr Resolve() const;
};

// Installed by the script runtime: clears the native-object pointer kept in a wrapper once
// its engine object is gone. While none is installed the runtime counts as unavailable.
using ClearWrapperNativePointerHook = void (*)(ScriptingObjectPtr wrapper);
void SetClearWrapperNativePointerHook(ClearWrapperNativePointerHook hook);
bool IsScriptingRuntimeAvailable();
void ClearWrapperNativePointer(ScriptingObjectPtr wrapper);
