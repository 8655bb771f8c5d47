#pragma once

#include "Runtime/Logging/LogAssert.h"

#include <cstdint>

// A fixed-capacity list of notification callbacks that modules register into at start-up and
// remove at clean-up; the owner calls every entry when its event happens. The entries without
// the types of the event's arguments.
class CallbackArrayBase
{
public:
    static constexpr uint32_t kMaxCallback = 65;

    struct Entry
    {
        void* function = nullptr;
        const void* userData = nullptr;
        bool takesUserData = false;
    };

    // Removes the first entry with that function and user data; the later ones move up.
    void Unregister(void* callback, const void* userData)
    {
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            if (m_Entries[i].function != callback || m_Entries[i].userData != userData)
                continue;
            for (uint32_t j = i + 1; j < m_Count; ++j)
                m_Entries[j - 1] = m_Entries[j];
            --m_Count;
            m_Entries[m_Count] = Entry();
            return;
        }
    }
    bool Contains(void* callback, const void* userData) const
    {
        for (uint32_t i = 0; i < m_Count; ++i)
            if (m_Entries[i].function == callback && m_Entries[i].userData == userData)
                return true;
        return false;
    }

    uint32_t GetCount() const { return m_Count; }
    const Entry& GetEntry(uint32_t index) const { return m_Entries[index]; }

protected:
    // Always 0; a full array logs an error and stores nothing. Inline, so that the log's own
    // callback array can use it from below this library.
    int Add(void* function, const void* userData, bool takesUserData)
    {
        if (m_Count >= kMaxCallback)
        {
            LogString("Callback registration failed. Increase kMaxCallback.", 0, __FILE__, __LINE__, kLogModeError);
            return 0;
        }
        Entry& entry = m_Entries[m_Count++];
        entry.function = function;
        entry.userData = userData;
        entry.takesUserData = takesUserData;
        return 0;
    }

    Entry m_Entries[kMaxCallback];
    uint32_t m_Count = 0;
};

// The callbacks of an event with the given arguments; those registered with user data get it
// first, before the event's arguments.
template<class... Args>
class CallbackArrayWith : public CallbackArrayBase
{
public:
    using PlainCallback = void (*)(Args...);
    using UserDataCallback = void (*)(const void* userData, Args...);

    // Stores the plain callback when given, else the user-data one. Always 0; a full array logs
    // an error and stores nothing.
    int Register(PlainCallback plain, UserDataCallback withUserData, const void* userData)
    {
        if (plain != nullptr)
            return Add(reinterpret_cast<void*>(plain), userData, false);
        return Add(reinterpret_cast<void*>(withUserData), userData, true);
    }

    // Entries in order, the count re-read after each call.
    void Invoke(Args... args)
    {
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            const Entry entry = m_Entries[i];
            if (entry.takesUserData)
                reinterpret_cast<UserDataCallback>(entry.function)(entry.userData, args...);
            else
                reinterpret_cast<PlainCallback>(entry.function)(args...);
        }
    }
};

using CallbackArray = CallbackArrayWith<>;
