/*
 * Keeps registered callbacks packed at the front of a fixed array, in registration order, and
 * calls them in that order. Functions are stored untyped, with a flag that tells Invoke which
 * signature to cast back to.
 */
#include "Runtime/Graphics/Mesh/CallbackArray.h"

#include "Runtime/Logging/LogAssert.h"

int CallbackArray::Register(PlainCallback plain, UserDataCallback withUserData, const void* userData)
{
    if (m_Count >= kMaxCallback)
    {
        LogString("Callback registration failed. Increase kMaxCallback.", 0, __FILE__, __LINE__, kLogModeError);
        return 0;
    }
    Entry& entry = m_Entries[m_Count++];
    // The user data is stored for plain callbacks too, so Unregister and Contains must be given
    // the same pointer to match.
    entry.userData = userData;
    if (plain != nullptr)
    {
        entry.function = reinterpret_cast<void*>(plain);
        entry.takesUserData = false;
    }
    else
    {
        entry.function = reinterpret_cast<void*>(withUserData);
        entry.takesUserData = true;
    }
    return 0;
}

void CallbackArray::Unregister(void* callback, const void* userData)
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].function != callback || m_Entries[i].userData != userData)
            continue;
        // Later entries move down one place, which keeps the call order: removing B from A, B, C
        // leaves A, C.
        for (uint32_t j = i + 1; j < m_Count; ++j)
            m_Entries[j - 1] = m_Entries[j];
        --m_Count;
        m_Entries[m_Count] = Entry();
        return;
    }
}

bool CallbackArray::Contains(void* callback, const void* userData) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Entries[i].function == callback && m_Entries[i].userData == userData)
            return true;
    return false;
}

void CallbackArray::Invoke()
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        // Copied because the callback may change the array while it runs.
        const Entry entry = m_Entries[i];
        if (entry.takesUserData)
            reinterpret_cast<UserDataCallback>(entry.function)(entry.userData);
        else
            reinterpret_cast<PlainCallback>(entry.function)();
    }
}
