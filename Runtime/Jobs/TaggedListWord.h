#pragma once

#include <cstdint>

// One {head pointer, tag} word changed atomically as a whole (16 bytes on a 64-bit
// target, compare-and-swap through cmpxchg16b). Every change is a full barrier.
// The tag is a 32-bit counter: it only grows and wraps modulo 2^32.
class TaggedListWord
{
public:
    struct Value
    {
        void* head;
        uint32_t tag;
    };

    TaggedListWord()
    {
        m_Word.parts.head = 0;
        m_Word.parts.tag = 0;
    }
    TaggedListWord(const TaggedListWord&) = delete;
    TaggedListWord& operator=(const TaggedListWord&) = delete;

    void Set(void* head, uint32_t tag)
    {
        Word expected = LoadTorn();
        while (!Exchange(expected, Make(head, tag)))
        {
        }
    }

#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer pairs an atomic read only with writes of the same address and
    // size, so under it the halves are read through the whole word.
    uint32_t ReadTag() const { return Read().tag; }
    void* ReadHead() const { return Read().head; }
#else
    // An aligned half reads atomically, and every change of the word is a locked full
    // barrier.
    uint32_t ReadTag() const { return static_cast<uint32_t>(__atomic_load_n(&m_Word.parts.tag, __ATOMIC_SEQ_CST)); }
    void* ReadHead() const { return reinterpret_cast<void*>(__atomic_load_n(&m_Word.parts.head, __ATOMIC_SEQ_CST)); }
#endif

    // Both halves read as one atomic unit.
    Value Read() const
    {
        Word w = LoadTorn();
        const_cast<TaggedListWord*>(this)->Exchange(w, w);
        return Value {reinterpret_cast<void*>(w.parts.head), static_cast<uint32_t>(w.parts.tag)};
    }

    // {head, tag} -> {desired head, desired tag} when the word still holds expected.
    bool CompareAndSwap(Value expected, Value desired)
    {
        Word e = Make(expected.head, expected.tag);
        return Exchange(e, Make(desired.head, desired.tag));
    }

    // {head, tag} -> {null, tag + 1}; true when the word still held {head, tag}.
    bool Take(void* head, uint32_t tag)
    {
        Word e = Make(head, tag);
        return Exchange(e, Make(0, tag + 1));
    }

    // While the tag equals tag, links last to the current head and makes first the head.
    // Returns false once the tag has changed.
    bool Add(void* first, void** lastLink, uint32_t tag)
    {
        Word e = LoadTorn();
        for (;;)
        {
            if (static_cast<uint32_t>(e.parts.tag) != tag)
                return false;
            __atomic_store_n(lastLink, reinterpret_cast<void*>(e.parts.head), __ATOMIC_RELAXED);
            if (Exchange(e, Make(first, tag)))
                return true;
        }
    }

    // Exchanges the word for {null, tag}; returns the old head.
    void* Swap(uint32_t tag)
    {
        Word e = LoadTorn();
        while (!Exchange(e, Make(0, tag)))
        {
        }
        return reinterpret_cast<void*>(e.parts.head);
    }

private:
    union alignas(16) Word
    {
        unsigned __int128 whole;
        struct
        {
            uintptr_t head;
            uint64_t tag;
        } parts;
    };

    static Word Make(void* head, uint32_t tag)
    {
        Word w;
        w.parts.head = reinterpret_cast<uintptr_t>(head);
        w.parts.tag = tag;
        return w;
    }

    // The halves may come from two different moments; only a following compare-and-swap
    // validates them.
    Word LoadTorn() const
    {
        Word w;
        w.parts.tag = __atomic_load_n(&m_Word.parts.tag, __ATOMIC_SEQ_CST);
        w.parts.head = __atomic_load_n(&m_Word.parts.head, __ATOMIC_SEQ_CST);
        return w;
    }

    // On failure expected receives the current word.
    bool Exchange(Word& expected, Word desired)
    {
        unsigned __int128 old = __sync_val_compare_and_swap(&m_Word.whole, expected.whole, desired.whole);
        if (old == expected.whole)
            return true;
        expected.whole = old;
        return false;
    }

    Word m_Word;
};
