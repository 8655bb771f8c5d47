/*
 * Turns managed exceptions into C++ throws and builds the common ones from core library classes by
 * name. The Raise functions create an exception with NewCoreException and hand it to Throw, which
 * fills in the stack trace and throws a ManagedException around the object. The C entry points at
 * the end share that path, so a raise from outside and one from the runtime's own checks behave
 * alike. ManagedException keeps its object through a handle that it creates, copies and frees
 * itself.
 */
#include "Platform/ScriptRuntime/ManagedException.h"

#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/StackFrames.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

namespace plat::do2rur
{

ManagedException::ManagedException(System::Exception* exception)
    : m_Handle(do2rur_gchandle_new(exception, 1)) {}

// A copy makes a handle of its own for the same object. Sharing the number would have two
// destructors free one handle.
ManagedException::ManagedException(const ManagedException& other)
    : m_Handle(do2rur_gchandle_new(other.Get(), 1)) {}

ManagedException& ManagedException::operator=(const ManagedException& other)
{
    // On self-assignment the free below would release the handle that holds the object before a
    // new one exists.
    if (this != &other)
    {
        System::Exception* exception = other.Get();
        do2rur_gchandle_free(m_Handle);
        m_Handle = do2rur_gchandle_new(exception, 1);
    }
    return *this;
}

ManagedException::~ManagedException() { do2rur_gchandle_free(m_Handle); }

System::Exception* ManagedException::Get() const
{
    return static_cast<System::Exception*>(do2rur_gchandle_get_target(m_Handle));
}

// A handle without a target gives false, which also makes As return null.
bool ManagedException::Is(Class* klass) const
{
    const System::Exception* e = Get();
    return e != nullptr && IsSubclassOf(e->do2rurClass, klass, false);
}

// Does not return. A null exception becomes a NullReferenceException, as when a script throws
// null.
void Throw(System::Exception* exception)
{
    if (exception == nullptr)
        exception = NewCoreException("System", "NullReferenceException", nullptr);
    // The trace is taken where the exception is first raised; raising it again keeps it.
    if (exception->_stackTraceString == nullptr)
    {
        const std::string trace = FormatCurrentStackTrace();
        // An empty trace leaves the field null, so a later raise of the same object tries again.
        if (!trace.empty())
            exception->_stackTraceString = System::String::New(trace.c_str());
    }
    throw ManagedException(exception);
}

// The result is null when the core library has no class of that name or the class is not an
// exception. A null message leaves whatever the constructor set.
System::Exception* NewCoreException(const char* nameSpace, const char* name, const char* message)
{
    return static_cast<System::Exception*>(do2rur_exception_from_name_msg(do2rur_get_corlib(), nameSpace, name, message));
}

void RaiseNullReference()
{
    Throw(NewCoreException("System", "NullReferenceException", "Object reference not set to an instance of an object"));
}

void RaiseIndexOutOfRange()
{
    Throw(NewCoreException("System", "IndexOutOfRangeException", "Index was outside the bounds of the array."));
}

void RaiseInvalidCast()
{
    Throw(NewCoreException("System", "InvalidCastException", "Specified cast is not valid."));
}

void RaiseOverflow()
{
    Throw(NewCoreException("System", "OverflowException", "Arithmetic operation resulted in an overflow."));
}

void RaiseDivideByZero()
{
    Throw(NewCoreException("System", "DivideByZeroException", "Attempted to divide by zero."));
}

void RaiseMissingMethod(const char* signature)
{
    Throw(NewCoreException("System", "MissingMethodException", signature));
}

} // namespace plat::do2rur

using namespace plat::do2rur;

extern "C"
{
    void do2rur_raise_exception(Do2rurObject* exception)
    {
        // The type check comes before the cast, because Throw writes to exception fields that
        // another object would not have. Null skips the check and is handled by Throw.
        if (exception != nullptr && !IsSubclassOf(exception->do2rurClass, System::Exception::StaticClass(), false))
            RaiseInvalidCast();
        Throw(static_cast<System::Exception*>(exception));
    }

    Do2rurObject* do2rur_exception_from_name_msg(Do2rurImage* image, const char* nameSpace, const char* name,
        const char* message)
    {
        Class* klass = do2rur_class_from_name(image, nameSpace, name);
        if (klass == nullptr || !IsSubclassOf(klass, System::Exception::StaticClass(), false))
            return nullptr;
        System::Object* object = NewObject(klass);
        if (object == nullptr)
            return nullptr;
        // The constructor runs before the message is stored; the other way round it could
        // overwrite the message.
        do2rur_runtime_object_init(object);
        if (message != nullptr)
            static_cast<System::Exception*>(object)->_message = System::String::New(message);
        return object;
    }

    Do2rurObject* do2rur_get_exception_argument_null(const char* argument)
    {
        auto* exception = static_cast<System::ArgumentNullException*>(
            do2rur_exception_from_name_msg(do2rur_get_corlib(), "System", "ArgumentNullException", "Value cannot be null."));
        // A null argument name leaves _paramName as the constructor left it.
        if (argument != nullptr)
            exception->_paramName = System::String::New(argument);
        return exception;
    }

} // extern "C"
