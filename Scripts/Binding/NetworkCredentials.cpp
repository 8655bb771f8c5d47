#include "Scripts/Binding/NetworkCredentials.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/CredentialsWrappers.h"

#include <memory>

namespace MlnBinding
{
struct GameCenterNetworkCredentialsBuilder::CallbackGroup
{
    GameCenterNetworkCredentialsBuilder* owner = nullptr;
    SuccessCallback onSuccess;
    FailureCallback onFailure;
};

namespace credentials_proxy
{
constexpr std::int32_t kLastProvider = 4;
const char* const kTag = "GameCenterNetworkCredentialsBuilder";
}

NetworkCredentials::NetworkCredentials(std::int32_t provider, const std::string& credentials)
{
    if (provider < 0 || provider > credentials_proxy::kLastProvider)
        throw ArgumentOutOfRangeError("Unknown network provider " + std::to_string(provider), "provider");
    MlnSdkPInvoke::Ensure();
    Adopt(_Mln_new_NetworkCredentials_0(provider, credentials.c_str()));
}

NetworkCredentials::NetworkCredentials(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

NetworkCredentials NetworkCredentials::Adopting(void* pointer)
{
    NetworkCredentials record(pointer, true);
    MlnSdkPendingException::ThrowIfPending();
    return record;
}

std::int32_t NetworkCredentials::GetNetworkProvider() const
{
    CheckDisposed();
    return _Mln_NetworkCredentials_GetNetworkProvider(nativePtr);
}

std::string NetworkCredentials::GetNetworkName() const
{
    CheckDisposed();
    std::string name = MlnSdkPInvoke::TakeText(_Mln_NetworkCredentials_GetNetworkName(nativePtr));
    MlnSdkPendingException::ThrowIfPending();
    return name;
}

std::string NetworkCredentials::GetCredentials() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_NetworkCredentials_GetCredentials(nativePtr));
}

NetworkCredentials DummyNetworkCredentialsBuilder::Create(const std::string& credentials)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(_Mln_DummyNetworkCredentialsBuilder_Create(credentials.c_str()));
}

NetworkCredentials FacebookNetworkCredentialsBuilder::Create(const std::string& credentials)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(_Mln_FacebookNetworkCredentialsBuilder_Create(credentials.c_str()));
}

NetworkCredentials GoogleNetworkCredentialsBuilder::Create(const std::string& applicationClientId,
    const std::string& clientSecret, const std::string& serverAuthCode, const std::string& redirectUri)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(_Mln_GoogleNetworkCredentialsBuilder_Create_0(
        applicationClientId.c_str(), clientSecret.c_str(), serverAuthCode.c_str(), redirectUri.c_str()));
}

NetworkCredentials GoogleNetworkCredentialsBuilder::Create(const std::string& applicationClientId, const std::string& accessToken)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(
        _Mln_GoogleNetworkCredentialsBuilder_Create_1(applicationClientId.c_str(), accessToken.c_str()));
}

NetworkCredentials GameCenterNetworkCredentialsBuilder::Create(const std::string& playerId, const std::string& bundleId,
    const std::string& salt, const std::string& publicKeyUrl, const std::string& signature, std::uint64_t timestamp)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(_Mln_GameCenterNetworkCredentialsBuilder_Create(
        playerId.c_str(), bundleId.c_str(), salt.c_str(), publicKeyUrl.c_str(), signature.c_str(), timestamp));
}

GameCenterNetworkCredentialsBuilder::GameCenterNetworkCredentialsBuilder()
{
    MlnSdkPInvoke::Ensure();
    nativePtr = _Mln_new_GameCenterNetworkCredentialsBuilder();
    _Mln_GameCenterNetworkCredentialsBuilder_director_connect(nativePtr, &DirectorOnAuthenticateSuccessCallback,
        &DirectorOnAuthenticateFailureCallback);
}

GameCenterNetworkCredentialsBuilder::~GameCenterNetworkCredentialsBuilder()
{
    Dispose();
}

void GameCenterNetworkCredentialsBuilder::Dispose()
{
    if (isDisposed)
        return;
    _Mln_delete_GameCenterNetworkCredentialsBuilder(nativePtr);
    nativePtr = nullptr;
    pendingCalls.RemoveAll(isDisposed);
}

size_t GameCenterNetworkCredentialsBuilder::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

void GameCenterNetworkCredentialsBuilder::Authenticate(const SuccessCallback& onSuccess, const FailureCallback& onFailure)
{
    if (!onSuccess)
        throw ArgumentNullError("Authenticate needs a success callback", "onSuccess");
    if (!onFailure)
        throw ArgumentNullError("Authenticate needs a failure callback", "onFailure");
    auto group = std::make_shared<CallbackGroup>();
    group->owner = this;
    group->onSuccess = onSuccess;
    group->onFailure = onFailure;
    const std::uintptr_t handle = pendingCalls.Add(std::move(group));
    if (isDisposed)
    {
        pendingCalls.Remove(handle);
        throw ObjectDisposedError("MlnBinding.GameCenterNetworkCredentialsBuilder");
    }
    // One handle for both answers: whichever comes first ends the request.
    _Mln_GameCenterNetworkCredentialsBuilder_Authenticate(nativePtr, MlnSdkCallbackTable::AsHandle(handle), MlnSdkCallbackTable::AsHandle(handle));
}

void GameCenterNetworkCredentialsBuilder::DirectorOnAuthenticateSuccessCallback(void* handle, void* credentials)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, credentials_proxy::kTag, [credentials](CallbackGroup& group) {
        if (credentials == nullptr)
            throw ArgumentNullError("The game service answered without credentials", "credentials");
        // The native record lives only during this call; the script keeps a copy of its own.
        const NetworkCredentials view(credentials, false);
        const NetworkCredentials copy(view);
        group.onSuccess(copy);
    });
}

void GameCenterNetworkCredentialsBuilder::DirectorOnAuthenticateFailureCallback(void* handle, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, credentials_proxy::kTag, [&text](CallbackGroup& group) { group.onFailure(text); });
}
}
