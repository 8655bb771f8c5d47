#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/ScriptMacros.h"

namespace System
{
class Exception;
} // namespace System

namespace plat::do2rur
{

// Carries a managed exception object through C++ frames. C++ exception storage is not scanned
// by the collector, so the object is held by a strong GC handle for as long as this lives.
class ManagedException
{
public:
    explicit ManagedException(System::Exception* exception);
    ManagedException(const ManagedException& other);
    ManagedException& operator=(const ManagedException& other);
    ~ManagedException();

    System::Exception* Get() const;
    // Whether the exception is of the class or one derived from it.
    bool Is(Class* klass) const;

    // The exception as T when it is one, else null:
    //   catch (ManagedException& e) { if (auto* a = e.As<System::ArgumentException>()) ... else throw; }
    template<class T>
    T* As() const;

private:
    std::uint32_t m_Handle;
};

template<class T>
T* ManagedException::As() const
{
    return Is(ClassOf<T>()) ? static_cast<T*>(Get()) : nullptr;
}

} // namespace plat::do2rur
