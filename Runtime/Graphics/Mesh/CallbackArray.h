#pragma once

#include <cstdint>

// A fixed-capacity list of parameterless notification callbacks that modules register into at
// start-up and remove at clean-up; the owner calls every entry when its event happens.
class CallbackArray
{
public:
    using PlainCallback = void (*)();
    using UserDataCallback = void (*)(const void* userData);

    static constexpr uint32_t kMaxCallback = 65;

    struct Entry
    {
        void* function = nullptr;
        const void* userData = nullptr;
        bool takesUserData = false;
    };

    // Stores the plain callback when given, else the user-data one. Always 0; a full array logs
    // an error and stores nothing.
    int Register(PlainCallback plain, UserDataCallback withUserData, const void* userData);
    // Removes the first entry with that function and user data.
    void Unregister(void* callback, const void* userData);
    // Entries in order, the count re-read after each call.
    void Invoke();
    bool Contains(void* callback, const void* userData) const;

    uint32_t GetCount() const { return m_Count; }
    const Entry& GetEntry(uint32_t index) const { return m_Entries[index]; }

private:
    Entry m_Entries[kMaxCallback];
    uint32_t m_Count = 0;
};
