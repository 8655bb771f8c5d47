/*
 * Makes and reads native credentials records and runs the game service's sign-in request. The
 * builders' Create functions call a native export and pass its pointer to Adopting, which gives it
 * an owner and then raises a failure the export left pending. A sign-in request travels from
 * Authenticate to the native side and returns through a static director function and Dispatch to
 * the invoke step that calls the script. MlnSdkPInvoke::Ensure runs before the native calls that
 * create a record or a builder.
 */
#include "Scripts/Binding/session/NetworkCredentials.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <memory>

namespace MlnBinding
{
namespace credentials_proxy
{
// Highest provider number accepted: 0 to 4 pass, while -1 and 5 raise. A provider added at the end
// of the list needs this raised as well.
constexpr std::int32_t kLastProvider = 4;
const char* const kTag = "GameCenterNetworkCredentialsBuilder";

// Hands back the same reference when the callback holds a function. An empty one raises
// ArgumentNullError here, where calling it would raise std::bad_function_call.
template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("An authentication answer has no callback to go to", "callback");
    return callback;
}
}

NetworkCredentials::NetworkCredentials(std::int32_t provider, const std::string& credentials)
{
    // Checked before any native call, so a refused number leaves neither a record nor a pending
    // failure behind.
    if (provider < 0 || provider > credentials_proxy::kLastProvider)
        throw ArgumentOutOfRangeError("Unknown network provider " + std::to_string(provider), "provider");
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_NetworkCredentials_0(provider, credentials.c_str()));
}

NetworkCredentials::NetworkCredentials(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

NetworkCredentials NetworkCredentials::Adopting(void* pointer)
{
    // The pointer gets its owner before the check, so a throw on the next line does not leave a
    // record without one.
    NetworkCredentials record(pointer, true);
    MlnSdkPendingException::ThrowIfPending();
    return record;
}

std::int32_t NetworkCredentials::GetNetworkProvider() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_NetworkCredentials_GetNetworkProvider(nativePtr);
}

std::string NetworkCredentials::GetNetworkName() const
{
    CheckDisposed();
    // A provider without a name makes the export leave a failure pending, so the text is held
    // until the check has passed. For provider 9 the caller gets an ArgumentError instead of a
    // name.
    std::string name = MlnSdkPInvoke::Mln_NetworkCredentials_GetNetworkName(nativePtr);
    MlnSdkPendingException::ThrowIfPending();
    return name;
}

std::string NetworkCredentials::GetCredentials() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_NetworkCredentials_GetCredentials(nativePtr);
}

NetworkCredentials DummyNetworkCredentialsBuilder::Create(const std::string& credentials)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(MlnSdkPInvoke::Mln_DummyNetworkCredentialsBuilder_Create(credentials.c_str()));
}

NetworkCredentials FacebookNetworkCredentialsBuilder::Create(const std::string& credentials)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(MlnSdkPInvoke::Mln_FacebookNetworkCredentialsBuilder_Create(credentials.c_str()));
}

NetworkCredentials GoogleNetworkCredentialsBuilder::Create(const std::string& applicationClientId,
    const std::string& clientSecret, const std::string& serverAuthCode, const std::string& redirectUri)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(MlnSdkPInvoke::Mln_GoogleNetworkCredentialsBuilder_Create_0(
        applicationClientId.c_str(), clientSecret.c_str(), serverAuthCode.c_str(), redirectUri.c_str()));
}

NetworkCredentials GoogleNetworkCredentialsBuilder::Create(const std::string& applicationClientId, const std::string& accessToken)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(
        MlnSdkPInvoke::Mln_GoogleNetworkCredentialsBuilder_Create_1(applicationClientId.c_str(), accessToken.c_str()));
}

NetworkCredentials GameCenterNetworkCredentialsBuilder::Create(const std::string& playerId, const std::string& bundleId,
    const std::string& salt, const std::string& publicKeyUrl, const std::string& signature, std::uint64_t timestamp)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_Create(
        playerId.c_str(), bundleId.c_str(), salt.c_str(), publicKeyUrl.c_str(), signature.c_str(), timestamp));
}

GameCenterNetworkCredentialsBuilder::GameCenterNetworkCredentialsBuilder()
    : GameCenterNetworkCredentialsBuilder((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_GameCenterNetworkCredentialsBuilder()), true)
{
}

GameCenterNetworkCredentialsBuilder::GameCenterNetworkCredentialsBuilder(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    // The base constructor has set nativePtr by now, so connecting here covers new and adopted
    // builders alike.
    ConnectDirector();
}

void GameCenterNetworkCredentialsBuilder::ConnectDirector()
{
    directorDelegate0 = &DirectorOnAuthenticateSuccessCallback;
    directorDelegate1 = &DirectorOnAuthenticateFailureCallback;
    MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_director_connect(nativePtr, directorDelegate0, directorDelegate1);
}

void GameCenterNetworkCredentialsBuilder::Authenticate(const SuccessCallback& onSuccess, const FailureCallback& onFailure)
{
    // One handle for both answers: whichever comes first ends the request.
    void* handle = Register(onSuccess, onFailure);
    // Register throws on an empty callback or a disposed builder, so in those cases the service is
    // not asked.
    MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_Authenticate(nativePtr, handle, handle);
}

void GameCenterNetworkCredentialsBuilder::OnAuthenticateSuccessCallback(const SuccessCallback& callback, const NetworkCredentials& credentials)
{
    MlnSdkPendingException::ThrowIfPending();
    const SuccessCallback& target = credentials_proxy::present(callback);
    // The native record lives only during this call; the script keeps a copy of its own.
    const NetworkCredentials copy(credentials);
    // The copy is destroyed when this function returns, so a callback that wants the credentials
    // later must copy them again.
    target(copy);
}

void GameCenterNetworkCredentialsBuilder::OnAuthenticateFailureCallback(const FailureCallback& callback, const std::string& message)
{
    MlnSdkPendingException::ThrowIfPending();
    credentials_proxy::present(callback)(message);
}

void GameCenterNetworkCredentialsBuilder::DirectorOnAuthenticateSuccessCallback(void* handle, void* credentials)
{
    Dispatch<SuccessCallback>(handle, credentials_proxy::kTag, [credentials](const SuccessCallback& callback) {
        if (credentials == nullptr)
            throw ArgumentNullError("The game service answered without credentials", "credentials");
        // The false marks a borrowed record: the view does not own it and leaves it to the native
        // side.
        const NetworkCredentials view(credentials, false);
        OnAuthenticateSuccessCallback(callback, view);
    });
}

void GameCenterNetworkCredentialsBuilder::DirectorOnAuthenticateFailureCallback(void* handle, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    // The lambda refers to the local text, so it has to run before this function returns.
    Dispatch<FailureCallback>(handle, credentials_proxy::kTag,
        [&text](const FailureCallback& callback) { OnAuthenticateFailureCallback(callback, text); });
}
}
