/*
 * Lets a reference be absent: value() checks the flag and throws when empty, while * and -> use
 * the pointer unchecked, which is null in an empty optional.
 */
#pragma once

#include <stdexcept>

namespace lang
{

// An optional reference: a pointer and a presence flag.
template<class T>
class optional;

// The primary template is only declared, so optional<T> compiles for reference types alone.
template<class T>
class optional<T&>
{
public:
    optional() = default;
    optional(T& value)
        : m_value(&value), m_present(true) {}

    bool has_value() const { return m_present; }
    explicit operator bool() const { return m_present; }

    T& value() const
    {
        if (!m_present)
            throw std::logic_error("optional reference is empty");
        return *m_value;
    }
    T& operator*() const { return *m_value; }
    T* operator->() const { return m_value; }

private:
    T* m_value = nullptr;
    bool m_present = false;
};

} // namespace lang
