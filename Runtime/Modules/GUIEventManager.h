#pragma once

#include "Runtime/Modules/InputEventRecord.h"

#include <deque>

// First-in-first-out queue of pending immediate-mode GUI events. The touch code fills it,
// the GUI module drains it, and the player loop empties what is left at the end of each
// frame. Main thread only.
class GUIEventManager
{
public:
    void Push(const InputEventRecord& record) { m_Events.push_back(record); }
    // False when the queue is empty.
    bool PopFront(InputEventRecord& out);
    int Count() const { return static_cast<int>(m_Events.size()); }
    // Counted from the front; i must lie in 0 .. Count() - 1.
    const InputEventRecord& At(int i) const { return m_Events[i]; }
    InputEventRecord& At(int i) { return m_Events[i]; }
    // Removes up to n records from the front.
    void EraseFront(int n);
    // Removes the record at i (counted from the front); nothing when there is none.
    void Erase(int i);
    void Clear() { m_Events.clear(); }

private:
    std::deque<InputEventRecord> m_Events;
};

// The process-wide queue, created at runtime initialization under the Input label.
GUIEventManager& GetGUIEventManager();
