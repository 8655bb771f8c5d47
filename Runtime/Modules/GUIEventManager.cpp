/*
 * Takes records out of the GUI event queue, treating an empty queue or a position outside it as
 * nothing to do, and hands out the process-wide instance.
 */
#include "Runtime/Modules/GUIEventManager.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Misc/StartupObjectHolder.h"

#include <algorithm>

namespace
{
StartupObjectHolder<GUIEventManager> s_GUIEventManager(kMemInput, "GUIEventManager");
}

bool GUIEventManager::PopFront(InputEventRecord& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::EraseFront(int n)
{
    // Clamped to 0 .. Count(): 5 with one record queued removes that one, and a negative n removes
    // none.
    n = std::min(std::max(n, 0), Count());
    m_Events.erase(m_Events.begin(), m_Events.begin() + n);
}

void GUIEventManager::Erase(int i)
{
    if (i >= 0 && i < Count())
        m_Events.erase(m_Events.begin() + i);
}

GUIEventManager& GetGUIEventManager()
{
    return *s_GUIEventManager.Get();
}
