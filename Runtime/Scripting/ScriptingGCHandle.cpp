/*
 * Owns one garbage-collector handle of the script runtime, with -1 meaning none. Acquire trades an
 * object for a handle and Resolve turns the handle back into the object. Nothing is freed on
 * destruction, so the owner has to call ReleaseAndClear.
 */
#include "Runtime/Scripting/ScriptingGCHandle.h"

#include "Platform/Core/Process.h"
#include "Platform/ScriptRuntime/Api.h"

void ScriptingGCHandle::Acquire(ScriptingObjectPtr object, std::int32_t kind)
{
    if (m_Handle != -1)
        ReleaseAndClear();
    m_Kind = kind;
    if (object == nullptr)
    {
        m_Handle = -1;
        m_Target = nullptr;
        return;
    }
    const bool weak = kind == kGCHandleWeak || kind == kGCHandleWeakTrackResurrection;
    std::uint32_t handle = weak ? do2rur_gchandle_new_weakref(object, kind == kGCHandleWeakTrackResurrection ? 1 : 0) : do2rur_gchandle_new(object, 1);
    // A cached strong handle would otherwise hand out a target that nothing pins.
    if (handle == 0 || handle == 0xFFFFFFFFu)
        plat::Abort("ScriptingGCHandle: the script runtime gave no GC handle");
    m_Handle = static_cast<std::int32_t>(handle);
    // A weak handle caches nothing, because a plain pointer here would not notice the collection
    // of its target.
    m_Target = weak ? nullptr : object;
}

void ScriptingGCHandle::ReleaseAndClear()
{
    if (m_Handle != -1)
        do2rur_gchandle_free(static_cast<std::uint32_t>(m_Handle));
    m_Kind = kGCHandleStrong;
    m_Handle = -1;
    m_Target = nullptr;
}

ScriptingObjectPtr ScriptingGCHandle::Resolve() const
{
    // An Acquire of null leaves kind 2 set but m_Target null, so an empty handle gives null here
    // too.
    if (m_Kind == kGCHandleStrongCached)
        return m_Target;
    if (m_Handle == -1)
        return nullptr;
    return scripting_gchandle_get_target(m_Handle);
}

ScriptingObjectPtr scripting_gchandle_get_target(std::int32_t handle)
{
    return do2rur_gchandle_get_target(static_cast<std::uint32_t>(handle));
}
