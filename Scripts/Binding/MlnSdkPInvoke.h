#pragma once

#include "Scripts/Binding/MlnSdkPInvokeEntries.h"

#include <cstddef>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The script side of the SDK's exports: the callbacks registered before the first call, the
// failures an export reported during the calling thread's last call, and the texts it returned.
namespace MlnBinding
{
// What an export reported, raised after the call.
class ArgumentError : public std::invalid_argument
{
public:
    ArgumentError(const std::string& message, std::string paramName)
        : std::invalid_argument(message), m_ParamName(std::move(paramName))
    {
    }
    const std::string& ParamName() const { return m_ParamName; }

private:
    std::string m_ParamName;
};

class ArgumentNullError : public ArgumentError
{
public:
    using ArgumentError::ArgumentError;
};

class ArgumentOutOfRangeError : public ArgumentError
{
public:
    using ArgumentError::ArgumentError;
};

// A member of a proxy whose native object was released.
class ObjectDisposedError : public std::logic_error
{
public:
    explicit ObjectDisposedError(const std::string& objectName)
        : std::logic_error("Cannot access a disposed object: " + objectName)
    {
    }
};

// The failures of the general callbacks, one type per callback. A failure stored on a thread that
// still held one is an ApplicationError too, with the new failure nested inside it.
class ApplicationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class SystemError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ArithmeticError : public SystemError
{
public:
    using SystemError::SystemError;
};

class DivideByZeroError : public ArithmeticError
{
public:
    using ArithmeticError::ArithmeticError;
};

class OverflowError : public ArithmeticError
{
public:
    using ArithmeticError::ArithmeticError;
};

class IndexOutOfRangeError : public SystemError
{
public:
    using SystemError::SystemError;
};

class InvalidCastError : public SystemError
{
public:
    using SystemError::SystemError;
};

class InvalidOperationError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class IOError : public SystemError
{
public:
    using SystemError::SystemError;
};

class NullReferenceError : public SystemError
{
public:
    using SystemError::SystemError;
};

class OutOfMemoryError : public SystemError
{
public:
    using SystemError::SystemError;
};

// The callback types the native side keeps: a failure's message, an argument failure's message
// and parameter name, and the copy of a text it hands back (the caller frees the copy).
using MlnSdkMessageCallback = void (*)(const char* message);
using MlnSdkArgumentMessageCallback = void (*)(const char* message, const char* paramName);
using MlnSdkStringCopyCallback = char* (*)(const char* text);

// The fourteen callbacks through which exports report failures, registered with the native side
// when the first instance is made; instances carry nothing. Each stores its failure for the
// calling thread, taking the one already stored there into it (nested, or at the end of the
// message of the null and out-of-range errors), so that one call's failures form a chain.
class MlnSdkExceptionCallbacks
{
public:
    MlnSdkExceptionCallbacks();

    static void SetPendingApplicationException(const char* message);
    static void SetPendingArithmeticException(const char* message);
    static void SetPendingDivideByZeroException(const char* message);
    static void SetPendingIndexOutOfRangeException(const char* message);
    static void SetPendingInvalidCastException(const char* message);
    static void SetPendingInvalidOperationException(const char* message);
    static void SetPendingIOException(const char* message);
    static void SetPendingNullReferenceException(const char* message);
    static void SetPendingOutOfMemoryException(const char* message);
    static void SetPendingOverflowException(const char* message);
    static void SetPendingSystemException(const char* message);
    static void SetPendingArgumentException(const char* message, const char* paramName);
    static void SetPendingArgumentNullException(const char* message, const char* paramName);
    static void SetPendingArgumentOutOfRangeException(const char* message, const char* paramName);
};

// The callback through which exports hand texts back, registered when the first instance is made.
class MlnSdkStringCallbacks
{
public:
    MlnSdkStringCallbacks();

    // A new NUL-terminated copy from malloc, freed by whoever takes the text; null stays null.
    static char* CopyString(const char* text);
};

// A text handed to an export: the characters of a string, already UTF-8, or null, which the
// export reports as a null string. Valid for the call it is made for.
struct MlnSdkText
{
    MlnSdkText(const std::string& text)
        : data(text.c_str())
    {
    }
    MlnSdkText(const char* text)
        : data(text)
    {
    }
    MlnSdkText(std::nullptr_t)
        : data(nullptr)
    {
    }

    const char* data;
};

// The native-call class: the one way from the proxies to the exports. Each stub `Mln_<Name>`
// calls `_Mln_<Name>` with the same arguments in order and converts texts and 0/1 answers; it
// checks nothing and keeps nothing, so the caller tests for a pending failure after it.
class MlnSdkPInvoke
{
public:
    // Registers the exception callbacks, then the string callback, once, as the module class does
    // on its first use; every proxy constructor calls it before its first export, so that texts
    // and failures have somewhere to go.
    static void Ensure();
    // The export's text result as a string, its buffer freed; empty for null.
    static std::string TakeText(char* text);
    // A copy of the native map of text to text behind the address.
    static std::map<std::string, std::string> Dictionary(void* map);
    // The texts of the native vector behind the address.
    static std::vector<std::string> Texts(void* list);

#include "Scripts/Binding/MlnSdkPInvokeStubs.inc"
};

class MlnSdkPendingException
{
public:
    // Stores a failure for this thread. A thread that still holds one keeps it, and the
    // ApplicationError naming it is raised with `error` nested.
    static void Set(std::exception_ptr error);
    static bool Pending();
    // Throws what an export reported on this thread, and clears it. A report that followed another
    // in one call is thrown with the earlier one nested (std::nested_exception), except the null
    // and out-of-range errors, whose message ends with the earlier one's.
    static void ThrowIfPending();
    // What ThrowIfPending would raise, taken from this thread without raising it; null when none.
    static std::exception_ptr Retrieve();
    static void Clear();
};
}
