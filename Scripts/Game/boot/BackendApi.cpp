#include "Scripts/Game/boot/BackendApi.h"

#include "Platform/ScriptRuntime/ManagedException.h"

#include <utility>

namespace Cobblecart
{
namespace
{
// Signed-in calls carry the session's credential.
constexpr std::int32_t kSessionMode = 4;

BackendJsonValue ParseObject(const std::string& text)
{
    BackendJsonValue parsed = BackendJsonValue::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : BackendJsonValue::object();
}
}

ServerFunctionResult ServerFunctionResult::Parse(const std::string& text)
{
    ServerFunctionResult result;
    const BackendJsonValue answer = ParseObject(text);
    if (const auto logs = answer.find("logs"); logs != answer.end() && logs->is_array())
        for (const BackendJsonValue& entry : *logs)
            result.logs.push_back(BackendJson::TextOf(entry));
    if (const auto value = answer.find("functionResult"); value != answer.end())
        result.functionResult = *value;
    if (const auto time = answer.find("executionMilliseconds"); time != answer.end() && time->is_number_integer())
        result.executionMilliseconds = time->get<std::int32_t>();
    return result;
}

std::string ServerFunctionRequest::Text() const
{
    BackendJsonValue body = {{"functionName", functionName}};
    if (!functionParameter.is_null())
        body["functionParameter"] = functionParameter;
    return body.dump();
}

StoredValuesResult StoredValuesResult::Parse(const std::string& text)
{
    StoredValuesResult result;
    const BackendJsonValue answer = ParseObject(text);
    if (const auto values = answer.find("values"); values != answer.end() && values->is_object())
        for (const auto& [key, value] : values->items())
            result.values[key] = BackendJson::TextOf(value);
    return result;
}

std::string StoredValuesRequest::Text() const
{
    return BackendJsonValue {{"keys", keys}, {"playerId", playerId}}.dump();
}

bool BackendJson::ContainsKey(const BackendJsonValue& object, const std::string& key)
{
    return object.is_object() && object.contains(key);
}

const BackendJsonValue& BackendJson::GetValue(const BackendJsonValue& object, const std::string& key)
{
    if (!object.is_object())
        plat::do2rur::RaiseInvalidCast();
    static const BackendJsonValue missing;
    const auto found = object.find(key);
    return found != object.end() ? *found : missing;
}

std::string BackendJson::Serialize(const BackendJsonValue& value)
{
    return value.dump();
}

std::string BackendJson::TextOf(const BackendJsonValue& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

void BackendApi::CallServerFunction(const ServerFunctionRequest& request, std::function<void(const ServerFunctionResult&)> onSuccess, FailureHandler onError,
    const BackendHeaders* headers, const std::string* queueKey)
{
    if (s_Client != nullptr)
        s_Client->Send<ServerFunctionRequest, ServerFunctionResult>(
            request, kSessionMode, std::move(onSuccess), std::move(onError), headers, queueKey != nullptr ? *queueKey : std::string(), false);
}

void BackendApi::GetStoredValues(const StoredValuesRequest& request, std::function<void(const StoredValuesResult&)> onSuccess, FailureHandler onError,
    const BackendHeaders* headers, const std::string* queueKey)
{
    if (s_Client != nullptr)
        s_Client->Send<StoredValuesRequest, StoredValuesResult>(
            request, kSessionMode, std::move(onSuccess), std::move(onError), headers, queueKey != nullptr ? *queueKey : std::string(), false);
}
}
