#pragma once

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <cstring>

// Holds one engine singleton that is not a game manager between the start-up and shutdown
// passes of the registration table. Created at once (kCreateNow) or by the start-up pass
// (kCreateAtStartup); the shutdown pass destroys it, and another start-up pass makes it again.
template<class T>
class StartupInstanceHolder
{
public:
    enum CreationMode
    {
        kCreateNow = 0,
        kCreateAtStartup = 1,
    };
    static constexpr size_t kNameCapacity = 32;

    StartupInstanceHolder(const char* areaName, const char* objectName, CreationMode mode, int order)
        : m_Instance(nullptr)
        , m_Registration(mode == kCreateAtStartup ? &Create : nullptr, &Destroy, order, this)
    {
        CopyName(m_AreaName, areaName);
        CopyName(m_ObjectName, objectName);
        if (mode == kCreateNow)
            Create(this);
    }
    StartupInstanceHolder(const StartupInstanceHolder&) = delete;
    StartupInstanceHolder& operator=(const StartupInstanceHolder&) = delete;

    T* Get() const { return m_Instance; }
    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }

private:
    static void CopyName(char (&field)[kNameCapacity], const char* name)
    {
        const char* source = name != nullptr ? name : "";
        const size_t length = strnlen(source, kNameCapacity - 1);
        std::memset(field, 0, kNameCapacity);
        std::memcpy(field, source, length);
    }
    static void Create(void* self)
    {
        StartupInstanceHolder& holder = *static_cast<StartupInstanceHolder*>(self);
        if (holder.m_Instance == nullptr)
            holder.m_Instance = new (kMemManager, 16, holder.m_ObjectName, 0) T();
    }
    static void Destroy(void* self)
    {
        StartupInstanceHolder& holder = *static_cast<StartupInstanceHolder*>(self);
        if (holder.m_Instance != nullptr)
            ZIZAV_DELETE(holder.m_Instance, kMemManager);
        holder.m_Instance = nullptr;
    }

    T* m_Instance;
    char m_AreaName[kNameCapacity];
    char m_ObjectName[kNameCapacity];
    RegisterRuntimeInitializeAndCleanup m_Registration;
};
