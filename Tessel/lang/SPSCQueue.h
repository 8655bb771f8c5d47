#pragma once

#include "Tessel/lang/Signal.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lang
{

// A bounded ring for one producer and one consumer at a time. The fast path is one
// compare-exchange on the slot's state; a side blocks only on an empty (consumer) or full
// (producer) ring. After stop() both sides give up instead of waiting.
template<class T>
class SPSCQueue
{
public:
    explicit SPSCQueue(size_t capacity)
        : m_slots(capacity)
    {
    }

    // False when stopped while waiting for a free slot, or when the slot is taken twice.
    bool push(T value)
    {
        Slot& slot = m_slots[m_write];
        uint8_t state = slot.state.load();
        if (state == kFull)
        {
            uint8_t expected = kFull;
            if (slot.state.compare_exchange_strong(expected, kFullWaiting))
            {
                if (!waitFor(m_slotFree))
                    return false;
                m_slotFree.reset();
            }
            state = kEmpty;
        }
        else if (state == kFullWaiting)
            return false;
        slot.value = std::move(value);
        m_write = (m_write + 1) % m_slots.size();
        if (state == kEmptyWaiting)
        {
            slot.state.store(kFull);
            m_itemAvailable.set();
            return true;
        }
        uint8_t expected = kEmpty;
        if (!slot.state.compare_exchange_strong(expected, kFull))
        {
            // The consumer began to wait meanwhile.
            slot.state.store(kFull);
            m_itemAvailable.set();
        }
        return true;
    }

    // False when stopped while waiting for an item.
    bool pop(T& out)
    {
        Slot& slot = m_slots[m_read];
        uint8_t state = slot.state.load();
        if (state == kEmpty)
        {
            uint8_t expected = kEmpty;
            if (slot.state.compare_exchange_strong(expected, kEmptyWaiting))
            {
                if (!waitFor(m_itemAvailable))
                    return false;
                m_itemAvailable.reset();
            }
            state = kFull;
        }
        else if (state == kEmptyWaiting)
            return false;
        out = std::move(slot.value);
        slot.value = T();
        m_read = (m_read + 1) % m_slots.size();
        if (state == kFullWaiting)
        {
            slot.state.store(kEmpty);
            m_slotFree.set();
            return true;
        }
        uint8_t expected = kFull;
        if (!slot.state.compare_exchange_strong(expected, kEmpty))
        {
            slot.state.store(kEmpty);
            m_slotFree.set();
        }
        return true;
    }

    void stop()
    {
        m_stopped.store(true);
        m_itemAvailable.set();
        m_slotFree.set();
    }
    bool stopped() const { return m_stopped.load(); }

private:
    enum : uint8_t
    {
        kEmpty = 0,
        kFull = 1,
        kFullWaiting = 2,
        kEmptyWaiting = 3,
    };
    struct Slot
    {
        T value {};
        std::atomic<uint8_t> state {kEmpty};
    };

    bool waitFor(Signal& signal)
    {
        if (m_stopped.load())
            return false;
        signal.wait();
        return !m_stopped.load();
    }

    alignas(128) size_t m_read = 0;
    alignas(128) size_t m_write = 0;
    alignas(128) std::vector<Slot> m_slots;
    Signal m_itemAvailable;
    Signal m_slotFree;
    std::atomic<bool> m_stopped {false};
};

} // namespace lang
