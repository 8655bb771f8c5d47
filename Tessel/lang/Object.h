#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace lang
{

// Root of every shared framework object. The reference counts live in a small block that is
// created only when the object is first put under a Ptr, so unshared objects cost nothing.
class Object
{
public:
    Object() noexcept = default;
    // A copy is a new object: it never shares the original's counts.
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object();

    // Takes an owning reference, installing the count block on first use.
    void claim();
    // Takes one more owning reference; the object must already be claimed.
    void addReference();
    // Drops one owning reference and destroys the object with the last one.
    void release();

    // Owning references held now; 0 for an object that was never claimed.
    int32_t referenceCount() const;
    bool hasCountBlock() const { return m_block.load() != nullptr; }

private:
    struct CountBlock
    {
        std::atomic<int32_t> strong {1};
        std::atomic<int32_t> weak {1};
    };
    std::atomic<CountBlock*> m_block {nullptr};
};

// The framework's owner type for Object-derived classes.
template<class T>
class Ptr
{
public:
    Ptr() noexcept = default;
    Ptr(std::nullptr_t) noexcept {}
    Ptr(T* object)
        : m_object(object)
    {
        if (m_object)
            m_object->claim();
    }
    Ptr(const Ptr& other)
        : m_object(other.m_object)
    {
        if (m_object)
            m_object->addReference();
    }
    template<class U>
    Ptr(const Ptr<U>& other)
        : m_object(other.get())
    {
        if (m_object)
            m_object->addReference();
    }
    Ptr(Ptr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)) {}
    template<class U>
    Ptr(Ptr<U>&& other) noexcept
        : m_object(other.detach()) {}
    ~Ptr() { reset(); }

    Ptr& operator=(Ptr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    void reset()
    {
        if (T* object = std::exchange(m_object, nullptr))
            object->release();
    }

    T* get() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    T* operator->() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // Gives up the pointer without dropping its reference (used by converting moves).
    T* detach() noexcept { return std::exchange(m_object, nullptr); }

    friend bool operator==(const Ptr& a, const Ptr& b) noexcept { return a.m_object == b.m_object; }
    friend bool operator==(const Ptr& a, std::nullptr_t) noexcept { return a.m_object == nullptr; }

private:
    T* m_object = nullptr;
};

} // namespace lang
