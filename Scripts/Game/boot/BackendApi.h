#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Core/Json.h"

#include "Scripts/Game/boot/BackendClient.h"

// The least of the backend's typed calls the game makes: a server-side function by name with a
// parameter object, and a player's stored values by key, with their request and result
// records; JSON access for their results, the connection flag that gates every call, and the
// failure flag of backend calls. Calls go through the client's dispatch; handlers run when the
// transport hands the answer back, on the main thread. Handlers hold no managed pointers.
namespace Cobblecart
{
using BackendJsonValue = nlohmann::json;

struct ServerFunctionResult
{
    std::vector<std::string> logs;
    // Null when the function returned nothing.
    BackendJsonValue functionResult;
    std::int32_t executionMilliseconds = 0;
    // A text that is no JSON object reads as an empty result.
    static ServerFunctionResult Parse(const std::string& text);
};

struct ServerFunctionRequest
{
    using Result = ServerFunctionResult;
    static constexpr const char* kPath = "/client/function";
    std::string functionName;
    // Null: the function takes no parameter.
    BackendJsonValue functionParameter;
    std::string Text() const;
};

struct StoredValuesResult
{
    std::map<std::string, std::string> values;
    static StoredValuesResult Parse(const std::string& text);
};

struct StoredValuesRequest
{
    using Result = StoredValuesResult;
    static constexpr const char* kPath = "/client/stored-values";
    std::vector<std::string> keys;
    std::string playerId;
    std::string Text() const;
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

// Whether the backend is reachable with a session; calls are skipped while it is not.
class BackendConnection
{
public:
    static BackendConnection& get_Instance()
    {
        static BackendConnection instance;
        return instance;
    }
    bool get_IsConnected() const { return m_Connected; }
    void set_IsConnected(bool value) { m_Connected = value; }

private:
    bool m_Connected = false;
};

class BackendStatus
{
public:
    static void SetFailed(bool value) { s_Failed = value; }
    static bool get_Failed() { return s_Failed; }

private:
    static inline bool s_Failed = false;
};

class BackendApi
{
public:
    using FailureHandler = std::function<void(const BackendFailure&)>;
    // The client the typed calls dispatch through; none, and they are dropped.
    static void set_Client(BackendCallDispatcher* client) { s_Client = client; }
    static BackendCallDispatcher* get_Client() { return s_Client; }

    static void CallServerFunction(const ServerFunctionRequest& request, std::function<void(const ServerFunctionResult&)> onSuccess, FailureHandler onError,
        const BackendHeaders* headers = nullptr, const std::string* queueKey = nullptr);
    static void GetStoredValues(const StoredValuesRequest& request, std::function<void(const StoredValuesResult&)> onSuccess, FailureHandler onError,
        const BackendHeaders* headers = nullptr, const std::string* queueKey = nullptr);

private:
    static inline BackendCallDispatcher* s_Client = nullptr;
};
}
