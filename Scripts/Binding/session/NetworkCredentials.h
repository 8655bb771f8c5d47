#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <string>

// A login network's credentials as scripts hold them, and the builders that make them. Every
// proxy that reaches a script owns its record and is independent of the builder that made it.
namespace MlnBinding
{
class NetworkCredentials : public MlnSdkProxy<NetworkCredentials, &MlnSdkPInvoke::Mln_delete_NetworkCredentials, &MlnSdkPInvoke::Mln_new_NetworkCredentials_1>
{
public:
    static constexpr const char* kProxyName = "NetworkCredentials";
    // Facebook 0, GameCenter 1, Dummy 2, ZuvezUdovare 3, Google 4; any other provider is refused
    // here, as its name would fail inside the SDK.
    NetworkCredentials(std::int32_t provider, const std::string& credentials);
    NetworkCredentials(void* nativePtr, bool ownsNative);

    std::int32_t GetNetworkProvider() const;
    std::string GetNetworkName() const;
    std::string GetCredentials() const;

    // An owning record an export made, raising what the export reported.
    static NetworkCredentials Adopting(void* nativePtr);
};

class DummyNetworkCredentialsBuilder
{
public:
    DummyNetworkCredentialsBuilder() = delete;
    static NetworkCredentials Create(const std::string& credentials);
};

class FacebookNetworkCredentialsBuilder
{
public:
    FacebookNetworkCredentialsBuilder() = delete;
    static NetworkCredentials Create(const std::string& credentials);
};

class GoogleNetworkCredentialsBuilder
{
public:
    GoogleNetworkCredentialsBuilder() = delete;
    static NetworkCredentials Create(const std::string& applicationClientId, const std::string& clientSecret,
        const std::string& serverAuthCode, const std::string& redirectUri);
    static NetworkCredentials Create(const std::string& applicationClientId, const std::string& accessToken);
};

// Asks the platform's game service for the local player's verification. The builder must stay
// undisposed until its answer: disposing it earlier drops the waiting callbacks.
class GameCenterNetworkCredentialsBuilder
    : public MlnSdkDirectorProxy<GameCenterNetworkCredentialsBuilder, &MlnSdkPInvoke::Mln_delete_GameCenterNetworkCredentialsBuilder>
{
public:
    static constexpr const char* kProxyName = "GameCenterNetworkCredentialsBuilder";
    using SuccessCallback = std::function<void(const NetworkCredentials& credentials)>;
    using FailureCallback = std::function<void(const std::string& message)>;
    // The director's callbacks in the order the native side takes them.
    using DirectorDelegate0 = void (*)(void* handle, void* credentials);
    using DirectorDelegate1 = void (*)(void* handle, char* message);

    GameCenterNetworkCredentialsBuilder();
    // Adopts a native builder and connects its director.
    GameCenterNetworkCredentialsBuilder(void* nativePtr, bool ownsNative);

    static NetworkCredentials Create(const std::string& playerId, const std::string& bundleId, const std::string& salt,
        const std::string& publicKeyUrl, const std::string& signature, std::uint64_t timestamp);
    // Exactly one of the two answers, once; the credentials given to onSuccess are the script's own.
    void Authenticate(const SuccessCallback& onSuccess, const FailureCallback& onFailure);

    // The invoke steps of the answers: the success hands the script an owning copy of the
    // borrowed record.
    static void OnAuthenticateSuccessCallback(const SuccessCallback& callback, const NetworkCredentials& credentials);
    static void OnAuthenticateFailureCallback(const FailureCallback& callback, const std::string& message);

private:
    void ConnectDirector();

    static void DirectorOnAuthenticateSuccessCallback(void* handle, void* credentials);
    static void DirectorOnAuthenticateFailureCallback(void* handle, char* message);

    DirectorDelegate0 directorDelegate0 = nullptr;
    DirectorDelegate1 directorDelegate1 = nullptr;
};
}
