#pragma once

// A handle to an object that may die while handles to it survive: every handle shares one
// counted record whose target the object clears when it dies. The record's count is atomic,
// so handles may be copied and dropped while another copy goes elsewhere.

#include "Runtime/Misc/ThreadSharedObject.h"

template<class T>
class WeakPtr
{
public:
    class SharedData : public WeakPtrSharedData
    {
    public:
        SharedData(MemLabelId label, T* target)
            : WeakPtrSharedData(label), m_Target(target) {}
        virtual T* GetTarget() const { return m_Target; }
        // The owner dies: surviving handles see no target, and the owner's reference goes.
        void Expire()
        {
            m_Target = nullptr;
            Release();
        }

    private:
        T* m_Target;
    };

    // The owner's record, with its one reference, under the audio label.
    static SharedData* CreateSharedData(T* target) { return NewSharedObject<SharedData>(kMemAudio, target); }

    WeakPtr() = default;
    explicit WeakPtr(SharedData* data)
        : m_Data(data)
    {
        if (m_Data != nullptr)
            m_Data->Retain();
    }
    WeakPtr(const WeakPtr& other)
        : WeakPtr(other.m_Data) {}
    WeakPtr& operator=(const WeakPtr& other)
    {
        if (other.m_Data != nullptr)
            other.m_Data->Retain();
        SharedData* old = m_Data;
        m_Data = other.m_Data;
        if (old != nullptr)
            old->Release();
        return *this;
    }
    ~WeakPtr()
    {
        if (m_Data != nullptr)
            m_Data->Release();
    }

    T* Get() const { return m_Data != nullptr ? m_Data->GetTarget() : nullptr; }
    SharedData* GetSharedData() const { return m_Data; }
    bool IsAlive() const { return Get() != nullptr; }

private:
    SharedData* m_Data = nullptr;
};
