/*
 * Turns plain-value requests into the backend client's managed request objects, and the answers
 * back into plain structs. Each call parks its two native callbacks in a table under a fresh
 * number, and the managed object bound to the client's handlers carries only that number. The
 * first outcome to arrive, result or error, takes the entry out and runs the matching callback, so
 * one call never reports twice. The table and the counter are shared by both kinds of call and
 * rely on calls and answers staying on one thread.
 */
#include "Scripts/Game/boot/BackendApi.h"

#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"

#include <unordered_map>
#include <utility>

namespace Cobblecart
{
namespace
{
// Either callback may be empty; it is then skipped when its outcome arrives, and the entry is
// removed all the same.
struct NativeCallbacks
{
    std::function<void(BackendResultBase*)> onResult;
    BackendApi::FailureHandler onError;
};
std::unordered_map<std::int32_t, NativeCallbacks> s_Waiting;
// Raised before use: the first call is number 1, the second number 2.
std::int32_t s_NextId = 0;

System::String* S(const std::string& text) { return System::String::New(text.c_str()); }

BackendNativeCall* Keep(std::function<void(BackendResultBase*)> onResult, BackendApi::FailureHandler onError)
{
    auto* call = plat::do2rur::New<BackendNativeCall>();
    call->id = ++s_NextId;
    s_Waiting[call->id] = NativeCallbacks {std::move(onResult), std::move(onError)};
    return call;
}

// A managed JSON value as its plain form: its text, read back.
BackendJsonValue Plain(System::Object* value)
{
    if (value == nullptr)
        return BackendJsonValue();
    // The managed value crosses over as JSON text, so only what the serializer writes out
    // survives.
    System::String* text = JsonSerializerFacade::SerializeObject(value);
    // Parsing runs with exceptions off: malformed text gives nlohmann's discarded value instead of
    // throwing, and no text at all gives JSON null.
    return text != nullptr ? BackendJsonValue::parse(text->ToUtf8(), nullptr, false) : BackendJsonValue();
}

TextList* Texts(const std::vector<std::string>& texts)
{
    auto* list = plat::do2rur::New<TextList>();
    for (const std::string& text : texts)
        list->Add(S(text));
    return list;
}
}

void BackendNativeCall::OnResult(BackendResultBase* result)
{
    const auto found = s_Waiting.find(id);
    // The entry is gone once an outcome was delivered, so a second one for the same number ends
    // here.
    if (found == s_Waiting.end())
        return;
    // Taken out and erased before the callback runs: the callback may start another call, whose
    // insertion can rehash the table and invalidate the iterator, and get_WaitingCount must no
    // longer count this one.
    const NativeCallbacks callbacks = std::move(found->second);
    s_Waiting.erase(found);
    if (callbacks.onResult)
        callbacks.onResult(result);
}

void BackendNativeCall::OnError(BackendError* error)
{
    const auto found = s_Waiting.find(id);
    if (found == s_Waiting.end())
        return;
    // Uses up the same entry as OnResult, in the same order and for the same reason.
    const NativeCallbacks callbacks = std::move(found->second);
    s_Waiting.erase(found);
    if (callbacks.onError)
        callbacks.onError(error);
}

bool BackendJson::ContainsKey(const BackendJsonValue& object, const std::string& key)
{
    return object.is_object() && object.contains(key);
}

const BackendJsonValue& BackendJson::GetValue(const BackendJsonValue& object, const std::string& key)
{
    if (!object.is_object())
        plat::do2rur::RaiseInvalidCast();
    // Static because a reference is returned: a local null would be gone by the time the caller
    // reads it. A missing key and a key holding null therefore look alike here; ContainsKey tells
    // them apart.
    static const BackendJsonValue missing;
    const auto found = object.find(key);
    // A found member is a reference into the caller's object and lives no longer than that object.
    return found != object.end() ? *found : missing;
}

std::string BackendJson::Serialize(const BackendJsonValue& value)
{
    return value.dump();
}

std::string BackendJson::TextOf(const BackendJsonValue& value)
{
    // The string "wren" comes out as wren without quotes, the number 5 as 5, and JSON null as the
    // word null.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

bool BackendApi::get_IsConnected() { return BackendClientApi::IsSessionActive(); }

std::size_t BackendApi::get_WaitingCount() { return s_Waiting.size(); }

void BackendApi::CallServerFunction(const ServerFunctionRequest& request, std::function<void(const ServerFunctionResult&)> onSuccess, FailureHandler onError)
{
    auto* call = plat::do2rur::New<BackendRequest013>();
    call->functionName = S(request.functionName);
    // Only an object is passed on, rebuilt from its text as a managed JsonObject; with anything
    // else the field is left as the new request has it.
    if (request.functionParameter.is_object())
        call->functionParameter = JsonSerializerFacade::DeserializeObject<JsonObject>(S(request.functionParameter.dump()));
    BackendNativeCall* callbacks = Keep(
        [onSuccess = std::move(onSuccess)](BackendResultBase* answer) {
            ServerFunctionResult result;
            // An answer that is null or of another class still reports success, with an empty
            // result: no logs, a null function result and 0 milliseconds.
            if (auto* typed = plat::do2rur::As<BackendResult013>(answer))
            {
                // A null log line becomes an empty text, so the positions of the others hold.
                for (std::int32_t i = 0; typed->logs != nullptr && i < typed->logs->Count(); ++i)
                    result.logs.push_back((*typed->logs)[i] != nullptr ? (*typed->logs)[i]->ToUtf8() : std::string());
                result.functionResult = Plain(typed->functionResult);
                result.executionMilliseconds = typed->executionMilliseconds;
            }
            if (onSuccess)
                onSuccess(result);
        },
        std::move(onError));
    BackendClientApi::CallFunction(call, BackendResultHandler<BackendResult013>::Bind<&BackendNativeCall::OnTypedResult<BackendResult013>>(callbacks), BackendErrorCallback::Bind<&BackendNativeCall::OnError>(callbacks));
}

void BackendApi::GetStoredValues(const StoredValuesRequest& request, std::function<void(const StoredValuesResult&)> onSuccess, FailureHandler onError)
{
    auto* call = plat::do2rur::New<BackendRequest058>();
    call->keys = Texts(request.keys);
    call->playerId = S(request.playerId);
    BackendNativeCall* callbacks = Keep(
        [onSuccess = std::move(onSuccess)](BackendResultBase* answer) {
            StoredValuesResult result;
            if (auto* typed = plat::do2rur::As<BackendResult058>(answer); typed != nullptr && typed->values != nullptr)
                for (std::int32_t i = 0; i < typed->values->Count(); ++i)
                {
                    System::Object* value = typed->values->ValueAt(i);
                    // A stored null becomes an empty text and its key stays in the map; other
                    // values go in as their ToString form.
                    result.values[typed->values->KeyAt(i)->ToUtf8()] = value != nullptr ? value->ToString()->ToUtf8() : std::string();
                }
            if (onSuccess)
                onSuccess(result);
        },
        std::move(onError));
    BackendClientApi::GetPlayerStoredValues(call, BackendResultHandler<BackendResult058>::Bind<&BackendNativeCall::OnTypedResult<BackendResult058>>(callbacks), BackendErrorCallback::Bind<&BackendNativeCall::OnError>(callbacks));
}
}
