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
thread_local std::optional<Pending> t_Pending;
// Threads with a report not yet raised: nothing pending costs one read, no thread-local access.
std::atomic<int> s_PendingCount {0};

const char* const kEarlierSeparator = " Inner Exception: ";

std::string textOf(const char* text)
{
    return text ? text : "";
}

void store(Kind kind, const char* message, const char* paramName)
{
    Pending report {kind, textOf(message), textOf(paramName), nullptr};
    if (t_Pending)
    {
        // The null and out-of-range errors carry the earlier report in their text; the others nest it.
        if (kind == Kind::ArgumentNull || kind == Kind::ArgumentOutOfRange)
            report.message += kEarlierSeparator + t_Pending->message;
        else
            report.inner = std::make_shared<const Pending>(std::move(*t_Pending));
        t_Pending = std::move(report);
        return;
    }
    t_Pending = std::move(report);
    s_PendingCount.fetch_add(1);
}

void onGeneral(const char* message)
{
    store(Kind::General, message, nullptr);
}

void onArgument(const char* message, const char* paramName)
{
    store(Kind::Argument, message, paramName);
}

void onArgumentNull(const char* message, const char* paramName)
{
    store(Kind::ArgumentNull, message, paramName);
}

void onArgumentOutOfRange(const char* message, const char* paramName)
{
    store(Kind::ArgumentOutOfRange, message, paramName);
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
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onArgument, onArgumentNull, onArgumentOutOfRange);
        SWIGRegisterStringCallback_MLNSDK(copyText);
        return true;
    }();
    (void)registered;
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
    return s_PendingCount.load(std::memory_order_relaxed) > 0 && t_Pending.has_value();
}

void MlnSdkPendingException::Set(std::exception_ptr error)
{
    if (t_Pending)
    {
        const std::string message = "An exception is already pending: " + t_Pending->message + ". The new one is inside this one.";
        try
        {
            std::rethrow_exception(error);
        }
        catch (...)
        {
            std::throw_with_nested(PendingConflictError(message));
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
    t_Pending = Pending {Kind::General, std::move(message), std::string(), nullptr, error};
    s_PendingCount.fetch_add(1);
}

void MlnSdkPendingException::ThrowIfPending()
{
    if (!IsPending())
        return;
    std::rethrow_exception(Retrieve());
}

std::exception_ptr MlnSdkPendingException::Retrieve()
{
    if (s_PendingCount.load(std::memory_order_relaxed) < 1 || !t_Pending)
        return nullptr;
    const Pending pending = std::move(*t_Pending);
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
    if (!t_Pending)
        return;
    t_Pending.reset();
    s_PendingCount.fetch_sub(1);
}
}
