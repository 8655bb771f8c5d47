#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/BaseClasses/Object.h"

namespace Scripting
{

namespace
{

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

} // namespace Scripting
