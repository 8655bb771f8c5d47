#include "Scripts/Binding/MlnSdkPInvoke.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/binding/Containers.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace MlnBinding
{
namespace
{
enum class Kind
{
    Argument,
    ArgumentNull,
    ArgumentOutOfRange,
    General,
};

struct Pending
{
    Kind kind;
    std::string message;
    std::string paramName;
    // The report made earlier in the same call, raised nested inside this one.
    std::shared_ptr<const Pending> inner;
    // A failure stored as it is, raised unchanged.
    std::exception_ptr stored;
};

// What this thread's last call reported; a second report of one call wraps the first.
thread_local std::optional<Pending> pendingException;
// Threads with a report not yet raised: nothing pending costs one read, no thread-local access.
std::atomic<int> pendingCount {0};

const char* const kEarlierSeparator = " Inner Exception: ";

std::string textOf(const char* text)
{
    return text ? text : "";
}

void store(Kind kind, const char* message, const char* paramName)
{
    Pending report {kind, textOf(message), textOf(paramName), nullptr, nullptr};
    if (pendingException)
    {
        // The null and out-of-range errors carry the earlier report in their text; the others nest it.
        if (kind == Kind::ArgumentNull || kind == Kind::ArgumentOutOfRange)
            report.message += kEarlierSeparator + pendingException->message;
        else
            report.inner = std::make_shared<const Pending>(std::move(*pendingException));
        pendingException = std::move(report);
        return;
    }
    pendingException = std::move(report);
    pendingCount.fetch_add(1);
}

void onGeneral(const char* message)
{
    store(Kind::General, message, nullptr);
}

// Inside a handler, `nested` keeps the exception being handled as the raised one's cause.
template<class Error>
[[noreturn]] void throwAs(Error error, bool nested)
{
    if (nested)
        std::throw_with_nested(std::move(error));
    throw std::move(error);
}

[[noreturn]] void raise(const Pending& pending, bool nested)
{
    if (pending.stored)
        std::rethrow_exception(pending.stored);
    switch (pending.kind)
    {
    case Kind::ArgumentNull:
        throwAs(ArgumentNullError(pending.message, pending.paramName), nested);
    case Kind::ArgumentOutOfRange:
        throwAs(ArgumentOutOfRangeError(pending.message, pending.paramName), nested);
    case Kind::Argument:
        throwAs(ArgumentError(pending.message, pending.paramName), nested);
    case Kind::General:
        break;
    }
    throwAs(std::runtime_error(pending.message), nested);
}

[[noreturn]] void raiseChain(const Pending& pending)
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

char* copyText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}
}

void MlnSdkPInvoke::Ensure()
{
    static const bool registered = [] {
        SWIGRegisterExceptionCallbacks_MLNSDK(onGeneral, onGeneral, onGeneral, onGeneral, onGeneral, onGeneral,
            onGeneral, onGeneral, onGeneral, onGeneral, onGeneral);
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(SetPendingArgumentException, SetPendingArgumentNullException, SetPendingArgumentOutOfRangeException);
        SWIGRegisterStringCallback_MLNSDK(copyText);
        return true;
    }();
    (void)registered;
}

void MlnSdkPInvoke::SetPendingArgumentException(const char* message, const char* paramName)
{
    store(Kind::Argument, message, paramName);
}

void MlnSdkPInvoke::SetPendingArgumentNullException(const char* message, const char* paramName)
{
    store(Kind::ArgumentNull, message, paramName);
}

void MlnSdkPInvoke::SetPendingArgumentOutOfRangeException(const char* message, const char* paramName)
{
    store(Kind::ArgumentOutOfRange, message, paramName);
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
    const unsigned int size = _Mln_StringDict_size(map);
    // An empty map makes no native iterator.
    if (size == 0)
        return copy;
    void* iterator = _Mln_StringDict_create_iterator_begin(map);
    for (unsigned int i = 0; i < size; ++i)
    {
        std::string key = TakeText(_Mln_StringDict_get_next_key(map, iterator));
        copy[key] = TakeText(_Mln_StringDict_getitem(map, key.c_str()));
    }
    _Mln_StringDict_destroy_iterator(map, iterator);
    MlnSdkPendingException::ThrowIfPending();
    return copy;
}

std::vector<std::string> MlnSdkPInvoke::Texts(void* list)
{
    std::vector<std::string> texts;
    const int count = _Mln_StringList_size(list);
    for (int i = 0; i < count; ++i)
        texts.push_back(TakeText(_Mln_StringList_getitem(list, i)));
    return texts;
}

bool MlnSdkPendingException::IsPending()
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
    pendingException = Pending {Kind::General, std::move(message), std::string(), nullptr, error};
    pendingCount.fetch_add(1);
}

void MlnSdkPendingException::ThrowIfPending()
{
    if (!IsPending())
        return;
    std::rethrow_exception(Retrieve());
}

std::exception_ptr MlnSdkPendingException::Retrieve()
{
    if (pendingCount.load(std::memory_order_relaxed) < 1 || !pendingException)
        return nullptr;
    const Pending pending = std::move(*pendingException);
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
