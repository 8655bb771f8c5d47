#include "Scripts/Binding/MlnSdkPInvoke.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/binding/Containers.h"

#include <cstdlib>
#include <cstring>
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
};

// One report per thread: an export returns at its first failure.
thread_local std::optional<Pending> t_Pending;

std::string textOf(const char* text)
{
    return text ? text : "";
}

void store(Kind kind, const char* message, const char* paramName)
{
    if (!t_Pending)
        t_Pending = Pending {kind, textOf(message), textOf(paramName)};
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

char* copyText(const char* text)
{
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
    return t_Pending.has_value();
}

void MlnSdkPendingException::ThrowIfPending()
{
    if (!t_Pending)
        return;
    const Pending pending = *t_Pending;
    t_Pending.reset();
    switch (pending.kind)
    {
    case Kind::ArgumentNull:
        throw ArgumentNullError(pending.message, pending.paramName);
    case Kind::ArgumentOutOfRange:
        throw ArgumentOutOfRangeError(pending.message, pending.paramName);
    case Kind::Argument:
        throw ArgumentError(pending.message, pending.paramName);
    case Kind::General:
        throw std::runtime_error(pending.message);
    }
}

void MlnSdkPendingException::Clear()
{
    t_Pending.reset();
}
}
