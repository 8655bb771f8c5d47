/*
 * Links native and script objects in both directions. The script object's first field points to
 * the native side, whose GC handle keeps the script object. Both links are set together when a
 * wrapper or companion is made.
 */
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"

namespace Scripting
{

namespace
{

// The address comes from the runtime's object layout, so the wrapper must not be null and its
// first field must be the native pointer.
Object** CachedPtrSlot(ScriptingObjectPtr wrapper)
{
    return reinterpret_cast<Object**>(reinterpret_cast<char*>(wrapper) + plat::do2rur::layout::kFirstFieldOffset);
}

} // namespace

Object* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? *CachedPtrSlot(wrapper) : nullptr;
}

void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, Object* nativeObject)
{
    *CachedPtrSlot(wrapper) = nativeObject;
}

ScriptingObjectPtr ConnectScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* nativeObject)
{
    // Check and writes form one step, or two threads could each find no wrapper and bind their
    // own.
    LockObjectCreation();
    ScriptingObjectPtr existing = nativeObject->GetCachedScriptingObject();
    if (existing == nullptr)
    {
        SetCachedPtrOnScriptingWrapper(wrapper, nativeObject);
        nativeObject->CachedScriptingObject(wrapper);
        existing = wrapper;
    }
    UnlockObjectCreation();
    return existing;
}

ScriptingObjectPtr GetOrCreateCompanionObject(void* record, ScriptingGCHandle& handle, ScriptingClassPtr klass)
{
    if (record == nullptr)
        return nullptr;
    if (handle.HasTarget())
    {
        if (ScriptingObjectPtr target = handle.Resolve())
            return target;
        // The target was collected. Freeing now leaves the handle empty if the allocation below
        // fails.
        handle.ReleaseAndClear();
    }
    ScriptingObjectPtr object = scripting_object_new(klass);
    if (object == nullptr)
        return nullptr;
    handle.AcquireStrong(object);
    *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + plat::do2rur::layout::kFirstFieldOffset) = record;
    return object;
}

} // namespace Scripting
