#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/SystemExceptions.h"

namespace plat::do2rur
{

bool IsSubclassOf(Class* klass, Class* parent, bool checkInterfaces);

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

    // The exception as T when it is one, else null:
    //   catch (ManagedException& e) { if (auto* a = e.As<System::ArgumentException>()) ... else throw; }
    template<class T>
    T* As() const;

private:
    std::uint32_t m_Handle;
};

// Raising: these never return; they throw ManagedException into the nearest catching frame.
[[noreturn]] void Throw(System::Exception* exception);
[[noreturn]] void RaiseNullReference();
[[noreturn]] void RaiseIndexOutOfRange();
[[noreturn]] void RaiseInvalidCast();
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseDivideByZero();
[[noreturn]] void RaiseMissingMethod(const char* signature);
// A new exception of a core library class with a message (UTF-8), not raised.
System::Exception* NewCoreException(const char* nameSpace, const char* name, const char* message);

template<class T>
T* ManagedException::As() const
{
    System::Exception* e = Get();
    if (e != nullptr && IsSubclassOf(e->do2rurClass, ClassOf<T>(), false))
        return static_cast<T*>(e);
    return nullptr;
}

} // namespace plat::do2rur
