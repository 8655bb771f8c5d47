#include "Scripts/Binding/MlnSdkPInvoke.h"

#include "mln/binding/BindingRuntime.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/StackFrames.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace MlnBinding
{
namespace
{
// What this thread's last call reported, behind a strong handle (0: nothing): a thread_local may
// hold no script object itself.
thread_local std::uint32_t pendingHandle = 0;
// Threads with a report not yet raised: nothing pending costs one read, no thread-local access.
std::atomic<int> pendingCount {0};

const char* const kEarlierSeparator = " Inner Exception: ";
const char* const kConflictFirst = "An exception is already pending: ";
const char* const kConflictSecond = ". The new one is inside this one.";

std::string utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// A new exception of a core class; a null message or parameter name stays null. The calling
// thread stays attached until the end of the full expression that made it (`attached`), so that
// the carrier it goes into takes its handle before the collector could miss it.
System::Exception* newException(const char* nameSpace, const char* name, const char* message,
    System::Exception* inner = nullptr, const MlnSdkAttachedThread& attached = MlnSdkAttachedThread())
{
    (void)attached;
    System::Exception* exception = plat::do2rur::NewCoreException(nameSpace, name, message);
    exception->_innerException = inner;
    return exception;
}

System::Exception* newArgument(const char* name, const char* message, const char* paramName,
    System::Exception* inner = nullptr, const MlnSdkAttachedThread& attached = MlnSdkAttachedThread())
{
    (void)attached;
    auto* exception = static_cast<System::ArgumentException*>(newException("System", name, message, inner));
    if (paramName != nullptr)
        exception->_paramName = System::String::New(paramName);
    return exception;
}

System::Exception* take()
{
    if (pendingCount.load(std::memory_order_relaxed) < 1 || pendingHandle == 0)
        return nullptr;
    auto* exception = static_cast<System::Exception*>(do2rur_gchandle_get_target(pendingHandle));
    do2rur_gchandle_free(pendingHandle);
    pendingHandle = 0;
    pendingCount.fetch_sub(1);
    return exception;
}

// A general failure keeps the one already pending on this thread as its inner exception.
void storeGeneral(const char* nameSpace, const char* name, const char* message)
{
    const MlnSdkAttachedThread attached;
    System::Exception* earlier = take();
    MlnSdkPendingException::Set(newException(nameSpace, name, message, earlier));
}

// The null and out-of-range failures carry the earlier one's message in their own instead.
void storeArgument(const char* name, const char* message, const char* paramName, bool joinsEarlier)
{
    const MlnSdkAttachedThread attached;
    System::Exception* earlier = take();
    if (earlier == nullptr || !joinsEarlier)
    {
        MlnSdkPendingException::Set(newArgument(name, message, paramName, earlier));
        return;
    }
    const std::string joined = std::string(message != nullptr ? message : "") + kEarlierSeparator + utf8(earlier->get_Message());
    MlnSdkPendingException::Set(newArgument(name, joined.c_str(), paramName));
}

template<class T>
bool is(System::Exception* exception)
{
    return plat::do2rur::IsSubclassOf(exception->do2rurClass, T::StaticClass(), false);
}

}

MlnSdkAttachedThread::MlnSdkAttachedThread()
    : m_Attached(do2rur_thread_current() == nullptr ? do2rur_thread_attach(do2rur_domain_get()) : nullptr)
{
}

MlnSdkAttachedThread::~MlnSdkAttachedThread()
{
    if (m_Attached != nullptr)
        do2rur_thread_detach(m_Attached);
}

namespace
{
// A carrier is made to be thrown: the script frames open now are where the exception is raised
// first, and a raise keeps the trace it already has.
System::Exception* traced(System::Exception* exception)
{
    if (exception != nullptr && exception->_stackTraceString == nullptr)
    {
        const std::string trace = plat::do2rur::FormatCurrentStackTrace();
        if (!trace.empty())
            exception->_stackTraceString = System::String::New(trace.c_str());
    }
    return exception;
}
}

MlnSdkError::MlnSdkError(System::Exception* exception)
    : plat::do2rur::ManagedException(traced(exception)), m_Message(utf8(exception->_message))
{
}

ArgumentError::ArgumentError(const std::string& message, const std::string& paramName)
    : ArgumentError(newArgument("ArgumentException", message.c_str(), paramName.c_str()))
{
}

ArgumentError::ArgumentError(System::Exception* exception)
    : MlnSdkError(exception), m_ParamName(utf8(static_cast<System::ArgumentException*>(exception)->_paramName))
{
}

ArgumentNullError::ArgumentNullError(const std::string& message, const std::string& paramName)
    : ArgumentError(newArgument("ArgumentNullException", message.c_str(), paramName.c_str()))
{
}

ArgumentOutOfRangeError::ArgumentOutOfRangeError(const std::string& message, const std::string& paramName)
    : ArgumentError(newArgument("ArgumentOutOfRangeException", message.c_str(), paramName.c_str()))
{
}

namespace
{
System::Exception* newDisposed(const std::string& objectName, const MlnSdkAttachedThread& attached = MlnSdkAttachedThread())
{
    (void)attached;
    auto* exception = static_cast<System::ObjectDisposedException*>(
        newException("System", "ObjectDisposedException", ("Cannot access a disposed object: " + objectName).c_str()));
    exception->_objectName = System::String::New(objectName.c_str());
    return exception;
}
}

ObjectDisposedError::ObjectDisposedError(const std::string& objectName)
    : MlnSdkError(newDisposed(objectName))
{
}

ObjectDisposedError::ObjectDisposedError(System::Exception* exception)
    : MlnSdkError(exception)
{
}

#define MLN_SDK_ERROR_DEFINE(Name, NameSpace, ClassName)            \
    Name::Name(const std::string& message)                          \
        : Name(newException(NameSpace, ClassName, message.c_str())) \
    {                                                               \
    }
MLN_SDK_ERROR_DEFINE(ApplicationError, "System", "ApplicationException")
MLN_SDK_ERROR_DEFINE(SystemError, "System", "SystemException")
MLN_SDK_ERROR_DEFINE(ArithmeticError, "System", "ArithmeticException")
MLN_SDK_ERROR_DEFINE(DivideByZeroError, "System", "DivideByZeroException")
MLN_SDK_ERROR_DEFINE(OverflowError, "System", "OverflowException")
MLN_SDK_ERROR_DEFINE(IndexOutOfRangeError, "System", "IndexOutOfRangeException")
MLN_SDK_ERROR_DEFINE(InvalidCastError, "System", "InvalidCastException")
MLN_SDK_ERROR_DEFINE(InvalidOperationError, "System", "InvalidOperationException")
MLN_SDK_ERROR_DEFINE(IOError, "System.IO", "IOException")
MLN_SDK_ERROR_DEFINE(NullReferenceError, "System", "NullReferenceException")
MLN_SDK_ERROR_DEFINE(OutOfMemoryError, "System", "OutOfMemoryException")
#undef MLN_SDK_ERROR_DEFINE

void MlnSdkRaise(System::Exception* exception)
{
    if (exception == nullptr)
        plat::do2rur::Throw(exception);
    // Most derived first.
    if (is<System::ObjectDisposedException>(exception))
        throw ObjectDisposedError(exception);
    if (is<System::ArgumentNullException>(exception))
        throw ArgumentNullError(exception);
    if (is<System::ArgumentOutOfRangeException>(exception))
        throw ArgumentOutOfRangeError(exception);
    if (is<System::ArgumentException>(exception))
        throw ArgumentError(exception);
    if (is<System::InvalidOperationException>(exception))
        throw InvalidOperationError(exception);
    if (is<System::DivideByZeroException>(exception))
        throw DivideByZeroError(exception);
    if (is<System::OverflowException>(exception))
        throw OverflowError(exception);
    if (is<System::ArithmeticException>(exception))
        throw ArithmeticError(exception);
    if (is<System::IndexOutOfRangeException>(exception))
        throw IndexOutOfRangeError(exception);
    if (is<System::InvalidCastException>(exception))
        throw InvalidCastError(exception);
    if (is<System::IO::IOException>(exception))
        throw IOError(exception);
    if (is<System::NullReferenceException>(exception))
        throw NullReferenceError(exception);
    if (is<System::OutOfMemoryException>(exception))
        throw OutOfMemoryError(exception);
    if (is<System::SystemException>(exception))
        throw SystemError(exception);
    if (is<System::ApplicationException>(exception))
        throw ApplicationError(exception);
    throw MlnSdkError(exception);
}

static_assert(std::is_same_v<MlnSdkMessageCallback, MlnExceptionCallback>);
static_assert(std::is_same_v<MlnSdkArgumentMessageCallback, MlnArgumentExceptionCallback>);
static_assert(std::is_same_v<MlnSdkStringCopyCallback, MlnStringCallback>);

// Registered once, before the first instance exists; the native side keeps the pointers for the
// life of the process.
MlnSdkExceptionCallbacks::MlnSdkExceptionCallbacks()
{
    static const bool registered = [] {
        const MlnSdkMessageCallback general[] = {SetPendingApplicationException, SetPendingArithmeticException,
            SetPendingDivideByZeroException, SetPendingIndexOutOfRangeException, SetPendingInvalidCastException,
            SetPendingInvalidOperationException, SetPendingIOException, SetPendingNullReferenceException,
            SetPendingOutOfMemoryException, SetPendingOverflowException, SetPendingSystemException};
        const MlnSdkArgumentMessageCallback argument[] = {
            SetPendingArgumentException, SetPendingArgumentNullException, SetPendingArgumentOutOfRangeException};
        SWIGRegisterExceptionCallbacks_MLNSDK(general[0], general[1], general[2], general[3], general[4], general[5],
            general[6], general[7], general[8], general[9], general[10]);
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(argument[0], argument[1], argument[2]);
        return true;
    }();
    (void)registered;
}

void MlnSdkExceptionCallbacks::SetPendingApplicationException(const char* message)
{
    storeGeneral("System", "ApplicationException", message);
}

void MlnSdkExceptionCallbacks::SetPendingArithmeticException(const char* message)
{
    storeGeneral("System", "ArithmeticException", message);
}

void MlnSdkExceptionCallbacks::SetPendingDivideByZeroException(const char* message)
{
    storeGeneral("System", "DivideByZeroException", message);
}

void MlnSdkExceptionCallbacks::SetPendingIndexOutOfRangeException(const char* message)
{
    storeGeneral("System", "IndexOutOfRangeException", message);
}

void MlnSdkExceptionCallbacks::SetPendingInvalidCastException(const char* message)
{
    storeGeneral("System", "InvalidCastException", message);
}

void MlnSdkExceptionCallbacks::SetPendingInvalidOperationException(const char* message)
{
    storeGeneral("System", "InvalidOperationException", message);
}

void MlnSdkExceptionCallbacks::SetPendingIOException(const char* message)
{
    storeGeneral("System.IO", "IOException", message);
}

void MlnSdkExceptionCallbacks::SetPendingNullReferenceException(const char* message)
{
    storeGeneral("System", "NullReferenceException", message);
}

void MlnSdkExceptionCallbacks::SetPendingOutOfMemoryException(const char* message)
{
    storeGeneral("System", "OutOfMemoryException", message);
}

void MlnSdkExceptionCallbacks::SetPendingOverflowException(const char* message)
{
    storeGeneral("System", "OverflowException", message);
}

void MlnSdkExceptionCallbacks::SetPendingSystemException(const char* message)
{
    storeGeneral("System", "SystemException", message);
}

void MlnSdkExceptionCallbacks::SetPendingArgumentException(const char* message, const char* paramName)
{
    storeArgument("ArgumentException", message, paramName, false);
}

void MlnSdkExceptionCallbacks::SetPendingArgumentNullException(const char* message, const char* paramName)
{
    storeArgument("ArgumentNullException", message, paramName, true);
}

void MlnSdkExceptionCallbacks::SetPendingArgumentOutOfRangeException(const char* message, const char* paramName)
{
    storeArgument("ArgumentOutOfRangeException", message, paramName, true);
}

MlnSdkStringCallbacks::MlnSdkStringCallbacks()
{
    static const bool registered = [] {
        const MlnSdkStringCopyCallback copy = CopyString;
        SWIGRegisterStringCallback_MLNSDK(copy);
        return true;
    }();
    (void)registered;
}

char* MlnSdkStringCallbacks::CopyString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void MlnSdkPInvoke::Ensure()
{
    const MlnSdkExceptionCallbacks exceptionCallbacks;
    const MlnSdkStringCallbacks stringCallbacks;
}

std::string MlnSdkPInvoke::TakeText(char* text)
{
    if (text == nullptr)
        return std::string();
    std::string taken(text);
    std::free(text);
    return taken;
}

std::map<std::string, std::string> MlnSdkPInvoke::Dictionary(void* map)
{
    std::map<std::string, std::string> copy;
    const unsigned int size = MlnSdkPInvoke::Mln_StringDict_size(map);
    // An empty map makes no native iterator.
    if (size == 0)
        return copy;
    void* iterator = MlnSdkPInvoke::Mln_StringDict_create_iterator_begin(map);
    for (unsigned int i = 0; i < size; ++i)
    {
        std::string key = MlnSdkPInvoke::Mln_StringDict_get_next_key(map, iterator);
        copy[key] = MlnSdkPInvoke::Mln_StringDict_getitem(map, key);
    }
    MlnSdkPInvoke::Mln_StringDict_destroy_iterator(map, iterator);
    MlnSdkPendingException::ThrowIfPending();
    return copy;
}

std::vector<std::string> MlnSdkPInvoke::Texts(void* list)
{
    std::vector<std::string> texts;
    const int count = MlnSdkPInvoke::Mln_StringList_size(list);
    for (int i = 0; i < count; ++i)
        texts.push_back(MlnSdkPInvoke::Mln_StringList_getitem(list, i));
    return texts;
}

bool MlnSdkPendingException::Pending()
{
    return pendingCount.load(std::memory_order_relaxed) > 0 && pendingHandle != 0;
}

void MlnSdkPendingException::Set(System::Exception* error)
{
    const MlnSdkAttachedThread attached;
    if (pendingHandle != 0)
    {
        auto* pending = static_cast<System::Exception*>(do2rur_gchandle_get_target(pendingHandle));
        const std::string message = kConflictFirst + utf8(pending->ToString()) + kConflictSecond;
        MlnSdkRaise(newException("System", "ApplicationException", message.c_str(), error));
    }
    pendingHandle = do2rur_gchandle_new(error, 1);
    pendingCount.fetch_add(1);
}

void MlnSdkPendingException::ThrowIfPending()
{
    if (!Pending())
        return;
    const MlnSdkAttachedThread attached;
    MlnSdkRaise(take());
}

System::Exception* MlnSdkPendingException::Retrieve()
{
    return take();
}

void MlnSdkPendingException::Clear()
{
    take();
}
}
