/*
 * Calls two named backend functions and turns their JSON results into plain texts for a callback,
 * requests a player's stored values by key, and fills a settings asset with defaults. Each call
 * sends a request only while the backend is connected, and its answer goes to the matching result
 * handler, which tolerates an empty callback. A failed call still answers, with empty texts, so a
 * caller tells success from failure by the text or by the failure flag that the first function
 * sets. The stored value keys have to be built before they are requested.
 */
#include "Scripts/Game/boot/ServerFunctions.h"

#include "Scripts/Engine/Debug.h"

#include <utility>

namespace Cobblecart
{
void ServerFunctions::CallFunctionA(std::int32_t first, const BackendJsonValue& second, std::int32_t third, TextCallback callback)
{
    if (!BackendApi::get_IsConnected())
        return;
    ServerFunctionRequest request;
    request.functionName = FunctionNameA;
    request.functionParameter = BackendJsonValue::object();
    request.functionParameter[kParameterNames[0]] = first;
    request.functionParameter[kParameterNames[1]] = second;
    request.functionParameter[kParameterNames[2]] = third;
    // The lambdas hold their own copy of the callback, because the answer can arrive after this
    // method has returned.
    BackendApi::CallServerFunction(
        request, [callback](const ServerFunctionResult& result) { OnResultA(result, callback); },
        [callback](BackendError*) {
            BackendStatus::SetFailed(true);
            if (callback)
                callback(std::string());
        });
}

// A null result gives an empty text and leaves the failure flag alone. A result without the outer
// or the inner key also gives an empty text but sets the flag. {"reward":{"code":"x"}} gives "x".
void ServerFunctions::OnResultA(const ServerFunctionResult& result, const TextCallback& callback)
{
    const std::string line = std::string(ResultLogPrefix) + BackendJson::Serialize(result.functionResult);
    ZizavEngine::Debug::Log(System::String::New(line.c_str()));
    std::string text;
    const BackendJsonValue& value = result.functionResult;
    if (!value.is_null())
    {
        bool found = false;
        if (BackendJson::ContainsKey(value, ResultKeyOuter))
        {
            // A value under the outer key that is no object is an invalid cast.
            const BackendJsonValue& outer = BackendJson::GetValue(value, ResultKeyOuter);
            // The raise leaves the handler before the callback runs, so in this case the caller
            // gets no answer from here.
            if (!outer.is_object())
                plat::do2rur::RaiseInvalidCast();
            if (BackendJson::ContainsKey(outer, ResultKeyInner))
            {
                text = BackendJson::TextOf(BackendJson::GetValue(outer, ResultKeyInner));
                found = true;
            }
        }
        if (!found)
            BackendStatus::SetFailed(true);
    }
    if (callback)
        callback(text);
}

void ServerFunctions::CallFunctionB(TextPairCallback callback)
{
    if (!BackendApi::get_IsConnected())
        return;
    ServerFunctionRequest request;
    request.functionName = FunctionNameB;
    BackendApi::CallServerFunction(
        request, [callback](const ServerFunctionResult& result) { OnResultB(result, callback); },
        [callback](BackendError*) {
            if (callback)
                callback(std::string(), std::string());
        });
}

// The two keys are read independently, so {"badge":"x"} gives "x" and an empty second text. A
// result that is no object gives two empty texts, the same answer as a failed call.
void ServerFunctions::OnResultB(const ServerFunctionResult& result, const TextPairCallback& callback)
{
    std::string first, second;
    const BackendJsonValue& value = result.functionResult;
    if (value.is_object())
    {
        if (BackendJson::ContainsKey(value, ResultKeyFirst))
            first = BackendJson::TextOf(BackendJson::GetValue(value, ResultKeyFirst));
        if (BackendJson::ContainsKey(value, ResultKeySecond))
            second = BackendJson::TextOf(BackendJson::GetValue(value, ResultKeySecond));
    }
    if (callback)
        callback(first, second);
}

// Builds progressSlot0 to progressSlot6. Running it again replaces the list instead of adding to
// it.
void StoredValuesRequester::Start()
{
    valueKeys = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    for (std::int32_t i = 0; i < kValueCount; ++i)
        valueKeys->Add(System::String::New((std::string(StoredValueKeyPrefix) + std::to_string(i)).c_str()));
}

// Before Start has built the list, the null check skips the loop and the request goes out with no
// keys.
void StoredValuesRequester::RequestStoredValues(const std::string& playerId, std::function<void(const StoredValuesResult&)> onSuccess, BackendApi::FailureHandler onError)
{
    StoredValuesRequest request;
    for (std::int32_t i = 0; valueKeys != nullptr && i < valueKeys->Count(); ++i)
        request.keys.push_back((*valueKeys)[i]->ToUtf8());
    request.playerId = playerId;
    BackendApi::GetStoredValues(request, std::move(onSuccess), std::move(onError));
}

// The texts start as empty strings, not null, so they can be read without a null check.
void ClientSettingsAsset::Ctor()
{
    titleId = System::String::New("");
    timeoutMilliseconds = 2000;
    compressRequests = true;
    retryRequests = true;
    retryLimit = 12;
    serverAddress = System::String::New("");
    batchSeconds = 30;
}
}
