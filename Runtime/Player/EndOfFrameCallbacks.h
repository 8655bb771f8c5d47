#pragma once

#include "Runtime/Allocator/LabelledAlloc.h"

class LockFreeQueue;

// Work handed to the main thread for the end of a frame. The queue calls Run once and never
// destroys the callback: Run releases it, or its owner does.
class EndOfFrameCallback
{
public:
    virtual void Run() = 0;
    virtual ~EndOfFrameCallback() = default;
};

// Destroys an object at the end of a frame, then itself; both were allocated under label.
template<class T>
class DelayedDeletor : public EndOfFrameCallback
{
public:
    DelayedDeletor(T* object, MemLabelId label)
        : m_Object(object), m_Label(label) {}

    void Run() override
    {
        if (m_Object != nullptr)
            ZIZAV_DELETE(m_Object, m_Label);
        m_Object = nullptr;
        const MemLabelId label = m_Label;
        DelayedDeletor* self = this;
        ZIZAV_DELETE(self, label);
    }

private:
    T* m_Object;
    MemLabelId m_Label;
};

// Two lock-free queues used in turn: Process runs the current one, then makes the other one
// current, so a callback queued with the later flag runs one Process later.
class EndOfFrameCallbacks
{
public:
    // Any thread.
    static void Enqueue(EndOfFrameCallback* callback, bool nextFrame);
    // Main thread: once a frame (player-loop slot 115) and twice at clean-up.
    static void Process();

    // The runtime initializer and clean-up (registered at order 0).
    static void Initialize(void* = nullptr);
    static void Cleanup(void* = nullptr);
    static bool Exists();

private:
    struct Record;
    static Record* s_Record;
};
