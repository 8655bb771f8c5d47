#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Core/values/Json.h"

#include "Scripts/Game/Backend/Client/BackendCallRecord.h"

// The game's plain-value form of two backend calls: a server-side function by name with a
// parameter object, and a player's stored values by key, with their results; JSON access for
// the results, and the failure flag of backend calls. The calls travel the backend client's
// request core (its typed API methods); handlers run when the answer is back, on the main
// thread.
namespace Cobblecart
{
using BackendJsonValue = nlohmann::json;

struct ServerFunctionResult
{
    std::vector<std::string> logs;
    // Null when the function returned nothing.
    BackendJsonValue functionResult;
    std::int32_t executionMilliseconds = 0;
};

struct ServerFunctionRequest
{
    std::string functionName;
    // Null: the function takes no parameter.
    BackendJsonValue functionParameter;
};

struct StoredValuesResult
{
    std::map<std::string, std::string> values;
};

struct StoredValuesRequest
{
    std::vector<std::string> keys;
    std::string playerId;
};

class BackendJson
{
public:
    // False for anything but an object.
    static bool ContainsKey(const BackendJsonValue& object, const std::string& key);
    // The member of an object; reading from anything else is an invalid cast.
    static const BackendJsonValue& GetValue(const BackendJsonValue& object, const std::string& key);
    static std::string Serialize(const BackendJsonValue& value);
    // A value's text form: a string's own text, JSON for the rest.
    static std::string TextOf(const BackendJsonValue& value);
};

class BackendStatus
{
public:
    static void SetFailed(bool value) { s_Failed = value; }
    static bool get_Failed() { return s_Failed; }

private:
    static inline bool s_Failed = false;
};

// The native callbacks of one call, kept by number so that no managed object holds them.
class BackendNativeCall : public System::Object
{
    DO2RUR_CLASS(BackendNativeCall, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, id)
    void OnResult(BackendResultBase* result);
    // The call's own result class, handed on as its base.
    template<class TResult>
    void OnTypedResult(TResult* result)
    {
        OnResult(result);
    }
    void OnError(BackendError* error);
    DO2RUR_END
};

class BackendApi
{
public:
    using FailureHandler = std::function<void(BackendError*)>;
    // Whether calls can go out: the client holds a session. Without one, callers skip the call.
    static bool get_IsConnected();

    static void CallServerFunction(const ServerFunctionRequest& request, std::function<void(const ServerFunctionResult&)> onSuccess, FailureHandler onError);
    static void GetStoredValues(const StoredValuesRequest& request, std::function<void(const StoredValuesResult&)> onSuccess, FailureHandler onError);
    // Callbacks still waiting for their call's outcome.
    static std::size_t get_WaitingCount();
};
}
