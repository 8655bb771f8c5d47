#pragma once

class ThreadedStreamBuffer;

// Synchronous and frame commands always go to the main ring, also while a list is recorded.
struct ClientMainRingScope
{
    ClientMainRingScope(ThreadedStreamBuffer*& current, ThreadedStreamBuffer* ring)
        : m_Current(current), m_Previous(current)
    {
        m_Current = ring;
    }
    ~ClientMainRingScope() { m_Current = m_Previous; }
    ThreadedStreamBuffer*& m_Current;
    ThreadedStreamBuffer* m_Previous;
};
