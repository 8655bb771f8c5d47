/*
 * Stores and calls event handlers without knowing their argument types; the templates in the
 * header add the types back through the deliver function. Listeners fill a fixed array first and
 * then overflow into a vector, where a collector handle keeps each target alive. Adding, removing
 * and sending all rely on the array entries being older than the vector's, which is how the call
 * order matches the order of adding.
 */
#include "Scripts/Game/common/TypedEvent.h"

#include "Scripts/Game/common/TypedEventDeferred.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <iterator>

namespace Cobblecart
{
// A host that is null or destroyed drops the routine without running it.
void RunOnBehaviour(ZizavEngine::NuboBehaviour* host, plat::do2rur::Iterator routine)
{
    if (IsAlive(host))
        host->StartCoroutine(std::move(routine));
}

std::uint32_t NewListenerHandle(System::Object* target)
{
    return target != nullptr ? do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0) : 0u;
}

void FreeListenerHandle(std::uint32_t handle)
{
    if (handle != 0)
        do2rur_gchandle_free(handle);
}

System::Object* ListenerHandleTarget(std::uint32_t handle)
{
    return handle == 0 ? nullptr : reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(handle));
}

void HandlerListBase::AddAny(System::Object* target, AnyHandler handler)
{
    // Once the vector is in use, new listeners go there even if an array slot has come free: with
    // 65 added and the first removed, the next must still follow the 65th.
    if (m_Count < kCapacity && m_Extra.empty())
        m_Listeners[m_Count++] = Listener {target, handler};
    else
        m_Extra.push_back(Extra {NewListenerHandle(target), handler});
}

void HandlerListBase::RemoveAny(System::Object* target, AnyHandler handler)
{
    // The last entry first: the ones past the static slots were added after every static one.
    for (auto it = m_Extra.rbegin(); it != m_Extra.rend(); ++it)
        if (it->handler == handler && Target(*it) == target)
        {
            FreeListenerHandle(it->handle);
            // A reverse iterator's base is one element further on, so it is advanced first to
            // erase the match itself.
            m_Extra.erase(std::next(it).base());
            return;
        }
    for (std::int32_t i = m_Count - 1; i >= 0; --i)
        if (m_Listeners[i].target == target && m_Listeners[i].handler == handler)
        {
            for (std::int32_t j = i + 1; j < m_Count; ++j)
                m_Listeners[j - 1] = m_Listeners[j];
            // The freed slot is blanked so that static storage no longer keeps the target
            // reachable.
            m_Listeners[--m_Count] = Listener {};
            return;
        }
}

bool HandlerListBase::ContainsAny(System::Object* target, AnyHandler handler) const
{
    for (std::int32_t i = 0; i < m_Count; ++i)
        if (m_Listeners[i].target == target && m_Listeners[i].handler == handler)
            return true;
    for (const Extra& listener : m_Extra)
        if (listener.handler == handler && Target(listener) == target)
            return true;
    return false;
}

void HandlerListBase::Clear()
{
    for (std::int32_t i = 0; i < m_Count; ++i)
        m_Listeners[i] = Listener {};
    m_Count = 0;
    for (const Extra& listener : m_Extra)
        FreeListenerHandle(listener.handle);
    m_Extra.clear();
}

void HandlerListBase::SendAny(Deliver deliver, void* const* args) const
{
    Listener snapshot[kCapacity];
    // Calls run from copies, so handlers added during the send wait for the next one, and removing
    // an array listener does not shift the others under the loop.
    const std::int32_t count = m_Count;
    for (std::int32_t i = 0; i < count; ++i)
        snapshot[i] = m_Listeners[i];
    const std::vector<Extra> extra = m_Extra;
    for (std::int32_t i = 0; i < count; ++i)
        deliver(snapshot[i].target, snapshot[i].handler, args);
    for (const Extra& listener : extra)
        if (System::Object* target = Target(listener); target != nullptr || listener.handle == 0)
            deliver(target, listener.handler, args);
}

bool HandlerListBase::SendToFirstOfAny(System::Object* target, Deliver deliver, void* const* args) const
{
    for (std::int32_t i = 0; i < m_Count; ++i)
        if (m_Listeners[i].target == target)
        {
            // Copied before the call, as the handler may remove itself and shift the slots.
            const Listener chosen = m_Listeners[i];
            deliver(chosen.target, chosen.handler, args);
            return true;
        }
    for (const Extra& listener : std::vector<Extra>(m_Extra))
        if (Target(listener) == target)
        {
            deliver(target, listener.handler, args);
            return true;
        }
    return false;
}
}
