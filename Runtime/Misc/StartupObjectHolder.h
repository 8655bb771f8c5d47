/*
 * Ties one heap object of type T to the engine's initialization and cleanup callbacks. The
 * constructor registers two static callbacks together with the holder's own address, and these
 * callbacks and the accessors all work on the same pointer. A null pointer is the sign that no
 * object exists: creation is triggered only by it, and Destroy restores it, so a later Get builds
 * a new object.
 */
#pragma once

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <cstring>
#include <new>

// A lazily created engine singleton built on the start-up table: with createAtInitialization
// the object is made by RunInitializations, otherwise at once; Get makes it on first use in
// either case. RunCleanups destroys it. Meant for objects with static storage duration.
template<class T>
class StartupObjectHolder
{
public:
    static constexpr int kNameLength = 32;

    explicit StartupObjectHolder(MemLabelId label, const char* name = nullptr, const char* secondName = nullptr,
        bool createAtInitialization = true, int order = 0, int alignment = alignof(T))
        : m_Object(nullptr)
        , m_Label(label)
        , m_Alignment(alignment)
    {
        CopyName(m_Name, name);
        CopyName(m_SecondName, secondName);
        if (!createAtInitialization)
            Create();
        // The address of this holder is passed as the callback argument, so the holder must stay
        // where it is; that is also why copying is deleted.
        m_Registration = RegisterRuntimeInitializeAndCleanup::Register(
            createAtInitialization ? &InitializeCallback : nullptr, &CleanupCallback, order, this);
    }

    ~StartupObjectHolder() { RegisterRuntimeInitializeAndCleanup::Unregister(m_Registration); }

    StartupObjectHolder(const StartupObjectHolder&) = delete;
    StartupObjectHolder& operator=(const StartupObjectHolder&) = delete;

    T* Get()
    {
        if (m_Object == nullptr)
            Create();
        return m_Object;
    }
    T* GetIfExists() const { return m_Object; }
    T& operator*() { return *Get(); }
    T* operator->() { return Get(); }

    void Destroy()
    {
        if (m_Object == nullptr)
            return;
        m_Object->~T();
        // The label must be the one Create allocated under, so m_Label is not changed after
        // construction.
        LabelledFree(m_Object, m_Label);
        m_Object = nullptr;
    }

    const char* GetName() const { return m_Name; }
    const char* GetSecondName() const { return m_SecondName; }

private:
    static void CopyName(char (&destination)[kNameLength], const char* source)
    {
        // At most 31 characters are kept, which leaves room for the terminator; a null source
        // gives an empty name.
        size_t length = source != nullptr ? strnlen(source, kNameLength - 1) : 0;
        memcpy(destination, source != nullptr ? source : "", length);
        destination[length] = '\0';
    }

    void Create()
    {
        void* memory = LabelledAlloc(sizeof(T), m_Alignment, m_Label, __FILE__, __LINE__);
        m_Object = new (memory) T();
    }

    static void InitializeCallback(void* self)
    {
        StartupObjectHolder* record = static_cast<StartupObjectHolder*>(self);
        // Get may have built the object before initialization ran; without this test a second
        // object would replace it.
        if (record->m_Object == nullptr)
            record->Create();
    }

    static void CleanupCallback(void* self) { static_cast<StartupObjectHolder*>(self)->Destroy(); }

    T* m_Object;
    MemLabelId m_Label;
    int m_Alignment;
    char m_Name[kNameLength];
    char m_SecondName[kNameLength];
    uint64_t m_Registration;
};
