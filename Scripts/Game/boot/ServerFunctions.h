#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/boot/BackendApi.h"

// Small pieces of game code that talk to the backend: two named server-side functions whose JSON
// results become texts for a callback, the request of a player's seven stored values, and the
// client's settings asset with its fixed defaults.
namespace Cobblecart
{
class ServerFunctions : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ServerFunctions, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* FunctionNameA = "claimProgressReward";
    static constexpr const char* FunctionNameB = "readPlayerBadges";
    static constexpr const char* ResultKeyOuter = "reward";
    static constexpr const char* ResultKeyInner = "code";
    static constexpr const char* ResultKeyFirst = "badge";
    static constexpr const char* ResultKeySecond = "title";
    static constexpr const char* ResultLogPrefix = "Server function result: ";
    // The members of the first function's parameter object, in argument order.
    static constexpr const char* kParameterNames[] = {"level", "context", "amount"};

    using TextCallback = std::function<void(const std::string&)>;
    using TextPairCallback = std::function<void(const std::string&, const std::string&)>;

    // Nothing, and no callback, while the backend is not connected.
    static void CallFunctionA(std::int32_t first, const BackendJsonValue& second, std::int32_t third, TextCallback callback);
    static void CallFunctionB(TextPairCallback callback);
    // What the answers of the two functions give their callbacks.
    static void OnResultA(const ServerFunctionResult& result, const TextCallback& callback);
    static void OnResultB(const ServerFunctionResult& result, const TextPairCallback& callback);
    DO2RUR_END
};

class StoredValuesRequester : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(StoredValuesRequester, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* StoredValueKeyPrefix = "progressSlot";
    static constexpr std::int32_t kValueCount = 7;
    DO2RUR_FIELD(Public, System::Collections::Generic::List<System::String*>*, valueKeys)

    void Start();
    DO2RUR_METHOD(Start)
    void RequestStoredValues(const std::string& playerId, std::function<void(const StoredValuesResult&)> onSuccess, BackendApi::FailureHandler onError);
    DO2RUR_END
};

// A data asset; nothing in the game reads it yet.
class ClientSettingsAsset : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(ClientSettingsAsset, ZizavEngine::ScriptableObject)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Object*, settingsSource)
    DO2RUR_FIELD(Public, System::String*, titleId)
    DO2RUR_FIELD(Public, std::int32_t, requestMode)
    DO2RUR_FIELD(Public, std::int32_t, timeoutMilliseconds)
    DO2RUR_FIELD(Public, bool, compressRequests)
    DO2RUR_FIELD(Public, bool, retryRequests)
    DO2RUR_FIELD(Public, std::int32_t, retryLimit)
    DO2RUR_FIELD(Public, System::String*, serverAddress)
    DO2RUR_FIELD(Public, std::int32_t, logLevel)
    DO2RUR_FIELD(Public, std::int32_t, reservedValue)
    DO2RUR_FIELD(Public, std::int32_t, batchSeconds)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};
}
