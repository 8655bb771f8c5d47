/*
 * Keeps registrations packed at the front of a fixed array, so entries below m_Count are live and
 * in registration order, the order Invoke follows.
 */
#include "Runtime/Misc/CallbackArray.h"

#include "Runtime/Logging/LogAssert.h"

int CallbackArrayBase::Add(void* function, const void* userData, bool takesUserData)
{
    if (m_Count >= kMaxCallback)
    {
        LogString("Callback registration failed. Increase kMaxCallback.", 0, __FILE__, __LINE__, kLogModeError);
        // The result is 0 here too, so callers can't detect a refusal from it.
        return 0;
    }
    Entry& entry = m_Entries[m_Count++];
    entry.function = function;
    entry.userData = userData;
    entry.takesUserData = takesUserData;
    return 0;
}

void CallbackArrayBase::Unregister(void* callback, const void* userData)
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].function != callback || m_Entries[i].userData != userData)
            continue;
        for (uint32_t j = i + 1; j < m_Count; ++j)
            m_Entries[j - 1] = m_Entries[j];
        --m_Count;
        // Removing A from A, B, C shifts the others down and resets slot 2, leaving no stale
        // pointer there. A duplicate of A would need another call.
        m_Entries[m_Count] = Entry();
        return;
    }
}

bool CallbackArrayBase::Contains(void* callback, const void* userData) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Entries[i].function == callback && m_Entries[i].userData == userData)
            return true;
    return false;
}
