#include "Scripts/Binding/session/Session.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/social/OtherPlayer.h"
#include "Scripts/Binding/session/Player.h"
#include "Scripts/Binding/SwigTools.h"
#include "mln/session/AccessToken.h"
#include "mln/session/NetworkCredentials.h"

#include <algorithm>
#include <mutex>
#include <type_traits>
#include <vector>

namespace MlnBinding
{
static_assert(std::is_same_v<Session::DirectorFailureDelegate, MlnSessionFailureEntry>);
static_assert(std::is_same_v<Session::DirectorFindPlayersDelegate, MlnSessionPlayersEntry>);
static_assert(std::is_same_v<Session::DirectorNewSessionDelegate, MlnSessionSuccessEntry>);
static_assert(std::is_same_v<Session::DirectorAccessTokenDelegate, MlnSessionAccessTokenEntry>);
static_assert(std::is_same_v<Session::DirectorTokenRequestDelegate, MlnSessionTokenRequestEntry>);

struct Session::Guard
{
    std::recursive_mutex lock;
    bool isDisposed = false;
    // The players of changes still waiting for their answer.
    std::vector<std::unique_ptr<Player>> waitingPlayers;
};

namespace session_proxy
{
const char* const kTag = "Session";

// The token provider of the last Attach. It shares the session's guard, so a request running
// while the session goes waits for it and then gets an empty token.
struct TokenProvider
{
    Session::TokenRequestCallback provider;
    std::shared_ptr<Session::Guard> guard;
};

std::string Request(const TokenProvider& closure)
{
    std::lock_guard<std::recursive_mutex> hold(closure.guard->lock);
    if (closure.guard->isDisposed)
        return std::string();
    return Session::OnAttachedTokenUpdateRequestedCallback(closure.provider);
}

// An answer whose callback is missing: every answer names the same parameter.
template<class Callback>
void Present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A session answer has no callback to go to", "callback");
}

template<class Callback>
void Require(const Callback& callback, const char* name)
{
    if (!callback)
        throw ArgumentNullError(std::string("A session call needs its ") + name + " callback", name);
}
}

Session::Session(const IdentitySessionParameters& parameters)
    : Session((MlnSdkPInvoke::Ensure(), SwigTools::MakeSessionSharedPtr(MlnSdkPInvoke::Mln_new_Session(IdentitySessionParameters::GetNativePtr(&parameters)))))
{
    MlnSdkPendingException::ThrowIfPending();
}

Session::Session(std::unique_ptr<SessionSharedPtr> holder)
    : IdentitySessionBase(SwigTools::DowncastSessionSharedPtr(holder.get()))
    , guard(std::make_shared<Guard>())
{
    nativePtr = holder != nullptr ? SwigTools::GetSessionPtr(*holder) : nullptr;
    sharedPtr = std::move(holder);
    ConnectDirector();
}

Session::~Session()
{
    Session::Dispose(true);
}

void Session::Dispose()
{
    Dispose(true);
}

void Session::Dispose(bool disposing)
{
    {
        std::lock_guard<std::recursive_mutex> hold(guard->lock);
        if (guard->isDisposed)
            return;
        // No answer reaches this proxy after it; the native session may live on elsewhere.
        if (disposing)
            DisconnectDirector();
        ReleaseNative();
        if (tokenProviderHandle != 0)
        {
            MlnSdkCallbackTable::Erase(tokenProviderHandle);
            tokenProviderHandle = 0;
        }
        ReleaseCallbacks(guard->isDisposed);
        guard->waitingPlayers.clear();
    }
    IdentitySessionBase::Dispose(true);
}

void Session::ReleaseNative()
{
    std::lock_guard<std::recursive_mutex> hold(guard->lock);
    if (nativePtr == nullptr)
        return;
    sharedPtr->Dispose();
    sharedPtr.reset();
    nativePtr = nullptr;
}

void Session::ConnectDirector()
{
    const DirectorFailureDelegate failure = &DirectorOnFailureCallback;
    const DirectorFindPlayersDelegate findPlayers = &DirectorOnFindPlayersSuccessCallback;
    const DirectorNewSessionDelegate newSession = &DirectorOnNewSessionSuccessCallback;
    const DirectorAccessTokenDelegate accessToken = &DirectorOnUpdateAccessTokenCallback;
    const DirectorTokenRequestDelegate tokenRequest = &DirectorOnAttachedTokenUpdateRequestedCallback;
    MlnSdkPInvoke::Mln_Session_director_connect(nativePtr, failure, findPlayers, newSession, accessToken, tokenRequest);
}

void Session::DisconnectDirector()
{
    if (nativePtr != nullptr)
        MlnSdkPInvoke::Mln_Session_director_connect(nativePtr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void Session::CheckSessionDisposed() const
{
    if (guard->isDisposed || nativePtr == nullptr)
        throw ObjectDisposedError(TypeName());
}

template<class... Callbacks>
std::uintptr_t Session::Register(const Callbacks&... callbacks)
{
    auto group = std::make_shared<MlnSdkCallbackSet>(this);
    (group->Add(callbacks), ...);
    const std::uintptr_t handle = RegisterCallbackSet(std::move(group));
    if (guard->isDisposed || nativePtr == nullptr)
    {
        UnregisterCallbackSet(handle);
        throw ObjectDisposedError(TypeName());
    }
    return handle;
}

void Session::RegisterPlayer(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    session_proxy::Require(onSuccess, "success");
    session_proxy::Require(onError, "error");
    void* handle = MlnSdkCallbackTable::AsHandle(Register(onSuccess, onError));
    MlnSdkPInvoke::Mln_Session_RegisterPlayer(nativePtr, handle, handle);
}

void Session::Login(const NetworkCredentials* credentials, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    session_proxy::Require(onSuccess, "success");
    session_proxy::Require(onError, "error");
    const std::uintptr_t handle = Register(onSuccess, onError);
    MlnSdkPInvoke::Mln_Session_Login(nativePtr, NetworkCredentials::GetNativePtr(credentials), MlnSdkCallbackTable::AsHandle(handle),
        MlnSdkCallbackTable::AsHandle(handle));
    EndIfRefused(handle);
}

// A call the export refused started nothing: no answer will release its callbacks.
void Session::EndIfRefused(std::uintptr_t handle)
{
    if (!MlnSdkPendingException::Pending())
        return;
    UnregisterCallbackSet(handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Session::Restore(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    session_proxy::Require(onSuccess, "success");
    session_proxy::Require(onError, "error");
    void* handle = MlnSdkCallbackTable::AsHandle(Register(onSuccess, onError));
    MlnSdkPInvoke::Mln_Session_Restore_0(nativePtr, handle, handle);
}

void Session::Restore(const std::string& refreshToken, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    session_proxy::Require(onSuccess, "success");
    session_proxy::Require(onError, "error");
    const std::uintptr_t handle = Register(onSuccess, onError);
    MlnSdkPInvoke::Mln_Session_Restore_1(nativePtr, refreshToken.c_str(), MlnSdkCallbackTable::AsHandle(handle),
        MlnSdkCallbackTable::AsHandle(handle));
    EndIfRefused(handle);
}

void Session::Attach(const TokenRequestCallback& tokenProvider, const ErrorCallback& onError)
{
    session_proxy::Require(onError, "error");
    auto closure = std::make_shared<session_proxy::TokenProvider>();
    closure->provider = tokenProvider;
    closure->guard = guard;
    CheckSessionDisposed();
    const std::uintptr_t handle = Register(onError);
    if (tokenProviderHandle != 0)
    {
        MlnSdkCallbackTable::Erase(tokenProviderHandle);
        tokenProviderHandle = 0;
    }
    if (tokenProvider)
        tokenProviderHandle = MlnSdkCallbackTable::Register(std::move(closure));
    MlnSdkPInvoke::Mln_Session_Attach(nativePtr, MlnSdkCallbackTable::AsHandle(tokenProviderHandle), MlnSdkCallbackTable::AsHandle(handle));
}

bool Session::HasRestorableSession()
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::Mln_Session_HasRestorableSession() != 0;
}

void Session::FindPlayers(IdType type, const std::vector<std::string>& ids, const FindPlayersCallback& onSuccess,
    const ErrorCallback& onError)
{
    session_proxy::Require(onSuccess, "success");
    session_proxy::Require(onError, "error");
    const std::uintptr_t handle = Register(onSuccess, onError);
    std::vector<std::string> list = ids;
    MlnSdkPInvoke::Mln_Session_FindPlayers(nativePtr, static_cast<int>(type), &list, MlnSdkCallbackTable::AsHandle(handle),
        MlnSdkCallbackTable::AsHandle(handle));
    EndIfRefused(handle);
}

std::string Session::GetRefreshToken() const
{
    CheckSessionDisposed();
    return MlnSdkPInvoke::Mln_Session_GetRefreshToken(nativePtr);
}

AccessToken Session::GetAccessToken() const
{
    CheckSessionDisposed();
    // The export's heap copy: each call gives a token of the caller's own.
    return AccessToken(MlnSdkPInvoke::Mln_Session_GetAccessToken(nativePtr), true);
}

void Session::UpdateAccessToken(const AccessTokenCallback& onSuccess, const ErrorCallback& onError)
{
    session_proxy::Require(onSuccess, "success");
    session_proxy::Require(onError, "error");
    void* handle = MlnSdkCallbackTable::AsHandle(Register(onSuccess, onError));
    MlnSdkPInvoke::Mln_Session_UpdateAccessToken_0(nativePtr, handle, handle);
}

void Session::UpdateAccessToken()
{
    CheckSessionDisposed();
    MlnSdkPInvoke::Mln_Session_UpdateAccessToken_1(nativePtr);
}

std::string Session::GetEncodedAppEnv() const
{
    CheckSessionDisposed();
    return MlnSdkPInvoke::Mln_Session_GetEncodedAppEnv(nativePtr);
}

std::string Session::GetEnvironment(const IdentitySessionParameters& parameters)
{
    MlnSdkPInvoke::Ensure();
    std::string environment = MlnSdkPInvoke::Mln_Session_GetEnvironment(IdentitySessionParameters::GetNativePtr(&parameters));
    MlnSdkPendingException::ThrowIfPending();
    return environment;
}

std::int64_t Session::GetSessionId() const
{
    CheckSessionDisposed();
    return static_cast<std::int64_t>(MlnSdkPInvoke::Mln_Session_GetSessionId(nativePtr));
}

std::string Session::GetAccountId() const
{
    CheckSessionDisposed();
    return MlnSdkPInvoke::Mln_Session_GetAccountId(nativePtr);
}

std::string Session::GetSharedAccountId() const
{
    CheckSessionDisposed();
    return MlnSdkPInvoke::Mln_Session_GetSharedAccountId(nativePtr);
}

std::string Session::GetAccessTokenString() const
{
    CheckSessionDisposed();
    return MlnSdkPInvoke::Mln_Session_GetAccessTokenString(nativePtr);
}

IdentitySessionParameters Session::GetParams() const
{
    CheckSessionDisposed();
    const IdentitySessionParameters own(MlnSdkPInvoke::Mln_Session_GetParams(nativePtr), false);
    return IdentitySessionParameters(own);
}

std::unique_ptr<Player> Session::GetCurrentPlayer() const
{
    CheckSessionDisposed();
    return std::make_unique<Player>(Identity(), MlnSdkPInvoke::Mln_Session_GetCurrentPlayer(nativePtr), false);
}

std::string Session::PlayerId() const
{
    const std::unique_ptr<Player> player = GetCurrentPlayer();
    return Player::GetNativePtr(player.get()) != nullptr ? player->GetPlayerId() : std::string();
}

std::string Session::CustomerId() const
{
    const std::unique_ptr<Player> player = GetCurrentPlayer();
    return Player::GetNativePtr(player.get()) != nullptr ? player->GetCustomerId() : std::string();
}

std::string Session::FacebookUserId() const
{
    const std::unique_ptr<Player> player = GetCurrentPlayer();
    if (Player::GetNativePtr(player.get()) == nullptr)
        return std::string();
    const auto networks = player->GetNetworks();
    const auto found = networks.find(static_cast<std::int32_t>(mln::NetworkProvider::Facebook));
    return found != networks.end() ? found->second : std::string();
}

namespace session_proxy
{
// Takes the player out of the session's wait; null once the session let it go.
std::unique_ptr<Player> EndWait(const std::weak_ptr<Session::Guard>& session, const Player* player)
{
    const std::shared_ptr<Session::Guard> guard = session.lock();
    if (guard == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> hold(guard->lock);
    auto& waiting = guard->waitingPlayers;
    const auto found = std::find_if(waiting.begin(), waiting.end(), [player](const auto& kept) { return kept.get() == player; });
    if (found == waiting.end())
        return nullptr;
    std::unique_ptr<Player> ended = std::move(*found);
    waiting.erase(found);
    return ended;
}
}

// The player proxy holds the change's callbacks, so it waits with the session until the answer
// (it then goes once the answer returns) or the session's Dispose.
template<class Change>
void Session::ChangePlayer(const std::function<void()>& onSuccess, const std::function<void(std::int32_t)>& onError,
    const Change& change)
{
    std::unique_ptr<Player> made = GetCurrentPlayer();
    Player* player = made.get();
    {
        std::lock_guard<std::recursive_mutex> hold(guard->lock);
        guard->waitingPlayers.push_back(std::move(made));
    }
    const std::weak_ptr<Guard> session = guard;
    const auto succeeded = [session, player, onSuccess] {
        const std::unique_ptr<Player> ended = session_proxy::EndWait(session, player);
        if (onSuccess)
            onSuccess();
    };
    const auto failed = [session, player, onError](Player::ErrorCode code) {
        const std::unique_ptr<Player> ended = session_proxy::EndWait(session, player);
        if (onError)
            onError(static_cast<std::int32_t>(code));
    };
    try
    {
        change(*player, succeeded, failed);
    }
    catch (...)
    {
        session_proxy::EndWait(session, player);
        throw;
    }
}

void Session::AddFacebookNetwork(const std::string& token, const std::function<void()>& onSuccess,
    const std::function<void(std::int32_t)>& onError)
{
    const NetworkCredentials credentials = FacebookNetworkCredentialsBuilder::Create(token);
    ChangePlayer(onSuccess, onError, [&](Player& player, const Player::SuccessCallback& succeeded, const Player::ErrorCallback& failed) {
        player.AddNetwork(credentials, succeeded, failed);
    });
}

std::string Session::PrivateValue(const std::string& key) const
{
    const std::unique_ptr<Player> player = GetCurrentPlayer();
    if (Player::GetNativePtr(player.get()) == nullptr)
        return std::string();
    const auto values = player->GetData().GetPrivate();
    const auto found = values.find(key);
    return found != values.end() ? found->second : std::string();
}

void Session::SavePrivateValue(const std::string& key, const std::string& value, const std::function<void()>& onSuccess,
    const std::function<void(std::int32_t)>& onError)
{
    ChangePlayer(onSuccess, onError, [&](Player& player, const Player::SuccessCallback& succeeded, const Player::ErrorCallback& failed) {
        PlayerData data = player.GetData();
        data.SetPrivate(key, value);
        player.SetData(data, succeeded, failed);
    });
}

void Session::OnFailureCallback(const ErrorCallback& callback, std::int32_t code)
{
    session_proxy::Present(callback);
    callback(static_cast<ErrorCode>(code));
}

void Session::OnFindPlayersSuccessCallback(const FindPlayersCallback& callback, const Players& players)
{
    MlnSdkPendingException::ThrowIfPending();
    session_proxy::Present(callback);
    callback(players);
}

void Session::OnNewSessionSuccessCallback(const SuccessCallback& callback)
{
    session_proxy::Present(callback);
    callback();
}

void Session::OnUpdateAccessTokenCallback(const AccessTokenCallback& callback, const AccessToken& token)
{
    MlnSdkPendingException::ThrowIfPending();
    session_proxy::Present(callback);
    // The SDK's token lives only during its answer: the callback gets an owning copy.
    callback(AccessToken(&token));
}

std::string Session::OnAttachedTokenUpdateRequestedCallback(const TokenRequestCallback& callback)
{
    session_proxy::Present(callback);
    return callback();
}

void Session::DirectorOnFailureCallback(void* handle, int code)
{
    Dispatch<ErrorCallback>(handle, session_proxy::kTag,
        [code](const ErrorCallback& callback) { OnFailureCallback(callback, static_cast<std::int32_t>(code)); });
}

void Session::DirectorOnFindPlayersSuccessCallback(void* handle, void* players)
{
    Dispatch<FindPlayersCallback>(handle, session_proxy::kTag, [players](const FindPlayersCallback& callback) {
        // The SDK's map lives only during its answer: the callback gets players of its own.
        OnFindPlayersSuccessCallback(callback, OtherPlayersOf(players));
    });
}

void Session::DirectorOnNewSessionSuccessCallback(void* handle)
{
    Dispatch<SuccessCallback>(handle, session_proxy::kTag, [](const SuccessCallback& callback) { OnNewSessionSuccessCallback(callback); });
}

void Session::DirectorOnUpdateAccessTokenCallback(void* handle, void* token)
{
    Dispatch<AccessTokenCallback>(handle, session_proxy::kTag, [token](const AccessTokenCallback& callback) {
        OnUpdateAccessTokenCallback(callback, AccessToken(token, false));
    });
}

// The text stays valid until this thread's next request; the director copies it before that. A
// handle of another kind reaches no provider.
const char* Session::DirectorOnAttachedTokenUpdateRequestedCallback(void* handle)
{
    thread_local std::string answer;
    answer.clear();
    DispatchStanding<session_proxy::TokenProvider>(
        handle, session_proxy::kTag, [&](const session_proxy::TokenProvider& closure) { answer = session_proxy::Request(closure); });
    return answer.c_str();
}
}
