#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// How an engine object (or a coroutine) holds its script object.
enum ScriptingGCHandleKind : std::int32_t
{
    kGCHandleStrong = 0,
    kGCHandleWeak = 1,
    kGCHandleStrongCached = 2,          // strong, with the target kept here as well
    kGCHandleWeakTrackResurrection = 3, // weak, still resolving while the target's finalizer is pending
};

class ScriptingGCHandle
{
public:
    // A null object leaves the handle empty. Kinds 1 and 3 make weak handles (3 tracking
    // resurrection); any other kind a strong, pinned one. A handle already held is released first.
    void Acquire(ScriptingObjectPtr object, std::int32_t kind);
    void AcquireWeak(ScriptingObjectPtr object) { Acquire(object, kGCHandleWeak); }
    void AcquireStrong(ScriptingObjectPtr object) { Acquire(object, kGCHandleStrongCached); }
    void ReleaseAndClear();
    // Kind 2: the cached target; empty: null; otherwise the runtime's target of the handle.
    ScriptingObjectPtr Resolve() const;

    std::int32_t Handle() const { return m_Handle; }
    std::int32_t Kind() const { return m_Kind; }
    bool HasTarget() const { return m_Handle != -1; }

private:
    std::int32_t m_Handle = -1;
    std::int32_t m_Kind = kGCHandleStrong;
    ScriptingObjectPtr m_Target = nullptr;
};

ScriptingObjectPtr scripting_gchandle_get_target(std::int32_t handle);
