/*
 * Ties a script culling group to its native one through the pointer in the script object's first
 * field. CreateOwnedCullingGroup fills that field, and Dispose and the finalizer call both free
 * the group through it and zero it.
 */
#include "Runtime/Camera/culling/CullingGroup.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
// Returns a reference into the script object, so callers can read the field and also overwrite it.
CullingGroup*& NativeCullingGroup(ScriptingObjectPtr self)
{
    return *reinterpret_cast<CullingGroup**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

// The address is zeroed with the group, so a second disposal frees nothing.
void CullingGroup_Dispose(ScriptingObjectPtr self)
{
    CullingGroup*& native = NativeCullingGroup(Scripting::CheckNotNull(self));
    if (native == nullptr)
        return;
    // Destroy may only queue the group, but the field is zeroed either way, so script no longer
    // reaches it.
    CullingGroup::Destroy(native);
    native = nullptr;
}

// Runs on the finalizer thread; the group is freed on the main thread (CullingGroup::Destroy).
void CullingGroup_FinalizerFailure(ScriptingObjectPtr self)
{
    LogString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash.", 0, "", __LINE__,
        kLogModeError);
    CullingGroup_Dispose(self);
}
}

CullingGroup* CreateOwnedCullingGroup(ScriptingObjectPtr scriptCullingGroup)
{
    CullingGroup*& native = NativeCullingGroup(Scripting::CheckNotNull(scriptCullingGroup));
    // Frees a group the object already holds, so creating one twice leaks nothing.
    CullingGroup_Dispose(scriptCullingGroup);
    native = ZIZAV_NEW(CullingGroup, kMemRenderer)();
    native->SetScriptObject(scriptCullingGroup);
    return native;
}

void RegisterCullingGroupInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.CullingGroup::Dispose", reinterpret_cast<const void*>(&CullingGroup_Dispose));
    scripting_add_internal_call("ZizavEngine.CullingGroup::FinalizerFailure", reinterpret_cast<const void*>(&CullingGroup_FinalizerFailure));
}
