#pragma once

#include "Scripts/Binding/MlnSdkPInvokeEntries.h"

#include "Platform/ScriptRuntime/ManagedException.h"

namespace plat::do2rur
{
class Thread;
}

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
// The failures of the binding are script exceptions of the core library's classes, carried as
// every script exception is (ManagedException), so that script code catches them like any other.
// Each C++ type below is the carrier of one class: made from texts it builds a new exception of
// its class; made from an exception it carries that very object. The message is also kept as
// text for C++ callers (what()).
class MlnSdkError : public plat::do2rur::ManagedException, public std::exception
{
public:
    explicit MlnSdkError(System::Exception* exception);
    const char* what() const noexcept override { return m_Message.c_str(); }

private:
    std::string m_Message;
};

class ArgumentError : public MlnSdkError
{
public:
    ArgumentError(const std::string& message, const std::string& paramName);
    explicit ArgumentError(System::Exception* exception);
    // Empty when the exception names no parameter.
    const std::string& ParamName() const { return m_ParamName; }

private:
    std::string m_ParamName;
};

class ArgumentNullError : public ArgumentError
{
public:
    ArgumentNullError(const std::string& message, const std::string& paramName);
    using ArgumentError::ArgumentError;
};

class ArgumentOutOfRangeError : public ArgumentError
{
public:
    ArgumentOutOfRangeError(const std::string& message, const std::string& paramName);
    using ArgumentError::ArgumentError;
};

// A member of a proxy whose native object was released: the object name is the proxy's.
class ObjectDisposedError : public MlnSdkError
{
public:
    explicit ObjectDisposedError(const std::string& objectName);
    explicit ObjectDisposedError(System::Exception* exception);
};

// The carriers of one class made from a message alone.
#define MLN_SDK_ERROR(Name, Base)                   \
    class Name : public Base                        \
    {                                               \
    public:                                         \
        explicit Name(const std::string& message);  \
        explicit Name(System::Exception* exception) \
            : Base(exception)                       \
        {                                           \
        }                                           \
    };

// A failure stored on a thread that still held one is an ApplicationError too, with the new
// failure as its inner exception.
MLN_SDK_ERROR(ApplicationError, MlnSdkError)
MLN_SDK_ERROR(SystemError, MlnSdkError)
MLN_SDK_ERROR(ArithmeticError, SystemError)
MLN_SDK_ERROR(DivideByZeroError, ArithmeticError)
MLN_SDK_ERROR(OverflowError, ArithmeticError)
MLN_SDK_ERROR(IndexOutOfRangeError, SystemError)
MLN_SDK_ERROR(InvalidCastError, SystemError)
MLN_SDK_ERROR(InvalidOperationError, SystemError)
MLN_SDK_ERROR(IOError, SystemError)
MLN_SDK_ERROR(NullReferenceError, SystemError)
MLN_SDK_ERROR(OutOfMemoryError, SystemError)
#undef MLN_SDK_ERROR

// Throws the exception through the carrier of its class (MlnSdkError for a class the binding
// does not raise itself), the object itself, neither wrapped nor copied.
[[noreturn]] void MlnSdkRaise(System::Exception* exception);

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

// The failure an export reported on the calling thread, a script exception held by a strong GC
// handle until it is raised or taken. A thread that reports (or calls Set) attaches to the script
// runtime for the report when it was not attached.
class MlnSdkPendingException
{
public:
    // Stores a failure for this thread. A thread that still holds one keeps it, and the
    // ApplicationError naming it (its text form) is raised with `error` as its inner exception.
    static void Set(System::Exception* error);
    static bool Pending();
    // Raises what an export reported on this thread (MlnSdkRaise), and clears it. A report that
    // followed another in one call holds the earlier one as its inner exception, except the null
    // and out-of-range errors, whose message ends with the earlier one's.
    static void ThrowIfPending();
    // The pending exception, taken from this thread without raising it; null when none. The
    // caller keeps it on an attached thread's stack or behind a handle.
    static System::Exception* Retrieve();
    static void Clear();
};

// Attaches the calling thread to the script runtime for its lifetime when it was not attached
// (a thread of the SDK reporting, a proxy dropped on a worker); does nothing on an attached one.
class MlnSdkAttachedThread
{
public:
    MlnSdkAttachedThread();
    ~MlnSdkAttachedThread();
    MlnSdkAttachedThread(const MlnSdkAttachedThread&) = delete;
    MlnSdkAttachedThread& operator=(const MlnSdkAttachedThread&) = delete;

private:
    plat::do2rur::Thread* m_Attached;
};
}
