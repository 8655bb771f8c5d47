#include "Scripts/Binding/MlnSdkPInvoke.h"

#include "mln/binding/BindingRuntime.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace MlnBinding
{
namespace
{
// One kind per callback, in the order of the native side's slots.
enum class Kind
{
    Application,
    Arithmetic,
    DivideByZero,
    IndexOutOfRange,
    InvalidCast,
    InvalidOperation,
    IO,
    NullReference,
    OutOfMemory,
    Overflow,
    System,
    Argument,
    ArgumentNull,
    ArgumentOutOfRange,
    // A failure handed to Put, raised as it is.
    Stored,
};

struct PendingReport
{
    Kind kind;
    std::string message;
    std::string paramName;
    // The report made earlier in the same call, raised nested inside this one.
    std::shared_ptr<const PendingReport> inner;
    // A failure stored as it is, raised unchanged.
    std::exception_ptr stored;
};

// What this thread's last call reported; a second report of one call wraps the first.
thread_local std::optional<PendingReport> pendingException;
// Threads with a report not yet raised: nothing pending costs one read, no thread-local access.
std::atomic<int> pendingCount {0};

const char* const kEarlierSeparator = " Inner Exception: ";

std::string textOf(const char* text)
{
    return text ? text : "";
}

void store(Kind kind, const char* message, const char* paramName)
{
    PendingReport report {kind, textOf(message), textOf(paramName), nullptr, nullptr};
    if (pendingException)
    {
        // The null and out-of-range errors carry the earlier report in their text; the others nest it.
        if (kind == Kind::ArgumentNull || kind == Kind::ArgumentOutOfRange)
            report.message += kEarlierSeparator + pendingException->message;
        else
            report.inner = std::make_shared<const PendingReport>(std::move(*pendingException));
        pendingException = std::move(report);
        return;
    }
    pendingException = std::move(report);
    pendingCount.fetch_add(1);
}

// Inside a handler, `nested` keeps the exception being handled as the raised one's cause.
template<class Error>
[[noreturn]] void throwAs(Error error, bool nested)
{
    if (nested)
        std::throw_with_nested(std::move(error));
    throw std::move(error);
}

[[noreturn]] void raise(const PendingReport& pending, bool nested)
{
    if (pending.stored)
        std::rethrow_exception(pending.stored);
    const std::string& message = pending.message;
    switch (pending.kind)
    {
    case Kind::Application:
        throwAs(ApplicationError(message), nested);
    case Kind::Arithmetic:
        throwAs(ArithmeticError(message), nested);
    case Kind::DivideByZero:
        throwAs(DivideByZeroError(message), nested);
    case Kind::IndexOutOfRange:
        throwAs(IndexOutOfRangeError(message), nested);
    case Kind::InvalidCast:
        throwAs(InvalidCastError(message), nested);
    case Kind::InvalidOperation:
        throwAs(InvalidOperationError(message), nested);
    case Kind::IO:
        throwAs(IOError(message), nested);
    case Kind::NullReference:
        throwAs(NullReferenceError(message), nested);
    case Kind::OutOfMemory:
        throwAs(OutOfMemoryError(message), nested);
    case Kind::Overflow:
        throwAs(OverflowError(message), nested);
    case Kind::ArgumentNull:
        throwAs(ArgumentNullError(message, pending.paramName), nested);
    case Kind::ArgumentOutOfRange:
        throwAs(ArgumentOutOfRangeError(message, pending.paramName), nested);
    case Kind::Argument:
        throwAs(ArgumentError(message, pending.paramName), nested);
    case Kind::System:
    case Kind::Stored:
        break;
    }
    throwAs(SystemError(message), nested);
}

[[noreturn]] void raiseChain(const PendingReport& pending)
{
    if (!pending.inner)
        raise(pending, false);
    try
    {
        raiseChain(*pending.inner);
    }
    catch (...)
    {
        raise(pending, true);
    }
}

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
    store(Kind::Application, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingArithmeticException(const char* message)
{
    store(Kind::Arithmetic, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingDivideByZeroException(const char* message)
{
    store(Kind::DivideByZero, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingIndexOutOfRangeException(const char* message)
{
    store(Kind::IndexOutOfRange, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingInvalidCastException(const char* message)
{
    store(Kind::InvalidCast, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingInvalidOperationException(const char* message)
{
    store(Kind::InvalidOperation, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingIOException(const char* message)
{
    store(Kind::IO, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingNullReferenceException(const char* message)
{
    store(Kind::NullReference, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingOutOfMemoryException(const char* message)
{
    store(Kind::OutOfMemory, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingOverflowException(const char* message)
{
    store(Kind::Overflow, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingSystemException(const char* message)
{
    store(Kind::System, message, nullptr);
}

void MlnSdkExceptionCallbacks::SetPendingArgumentException(const char* message, const char* paramName)
{
    store(Kind::Argument, message, paramName);
}

void MlnSdkExceptionCallbacks::SetPendingArgumentNullException(const char* message, const char* paramName)
{
    store(Kind::ArgumentNull, message, paramName);
}

void MlnSdkExceptionCallbacks::SetPendingArgumentOutOfRangeException(const char* message, const char* paramName)
{
    store(Kind::ArgumentOutOfRange, message, paramName);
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
    return pendingCount.load(std::memory_order_relaxed) > 0 && pendingException.has_value();
}

void MlnSdkPendingException::Set(std::exception_ptr error)
{
    if (pendingException)
    {
        const std::string message = "An exception is already pending: " + pendingException->message + ". The new one is inside this one.";
        try
        {
            std::rethrow_exception(error);
        }
        catch (...)
        {
            std::throw_with_nested(ApplicationError(message));
        }
    }
    std::string message;
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& failure)
    {
        message = failure.what();
    }
    catch (...)
    {
    }
    pendingException = PendingReport {Kind::Stored, std::move(message), std::string(), nullptr, error};
    pendingCount.fetch_add(1);
}

void MlnSdkPendingException::ThrowIfPending()
{
    if (!Pending())
        return;
    std::rethrow_exception(Retrieve());
}

std::exception_ptr MlnSdkPendingException::Retrieve()
{
    if (pendingCount.load(std::memory_order_relaxed) < 1 || !pendingException)
        return nullptr;
    const PendingReport pending = std::move(*pendingException);
    Clear();
    try
    {
        raiseChain(pending);
    }
    catch (...)
    {
        return std::current_exception();
    }
}

void MlnSdkPendingException::Clear()
{
    if (!pendingException)
        return;
    pendingException.reset();
    pendingCount.fetch_sub(1);
}
}
