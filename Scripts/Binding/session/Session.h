#pragma once

#include "Scripts/Binding/session/AccessToken.h"
#include "Scripts/Binding/session/IdentitySession.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
// Sessions are made from the game's configuration record too.
#include "mln/session/IdentitySessionParameters.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The SDK's signed-in session as scripts hold it; every service proxy is built from it. Its
// answers come inside Application::Update, each to the callbacks of its own call, and none
// after Dispose. Callers hand only native callbacks.
namespace MlnBinding
{
class OtherPlayer;
class NetworkCredentials;
class Player;
class SessionSharedPtr;

class Session : public IdentitySessionBase, public MlnSdkDirector
{
public:
    enum ErrorCode : std::int32_t
    {
        BadRequest = 0,
        NotFound = 1,
        PlayerDeleted = 2,
        Unauthorized = 3,
        NetworkFailure = 4,
        AlreadyInitialized = 5,
        Rejected = 6,
        Other = 7,
    };
    // What FindPlayers searches by.
    enum IdType : std::int32_t
    {
        Id = 0,
        FacebookId = 1,
        GameCenterId = 2,
        DummyId = 3,
    };
    using Players = std::map<std::string, OtherPlayer>;
    using SuccessCallback = std::function<void()>;
    using ErrorCallback = std::function<void(ErrorCode code)>;
    // The players are the callback's own copies.
    using FindPlayersCallback = std::function<void(const Players& players)>;
    // The token is the callback's own copy, an owning proxy it may keep and dispose.
    using AccessTokenCallback = std::function<void(AccessToken token)>;
    using TokenRequestCallback = std::function<std::string()>;
    // The native director's five callbacks, in its connection order.
    using DirectorFailureDelegate = void (*)(void* handle, int code);
    using DirectorFindPlayersDelegate = void (*)(void* handle, void* players);
    using DirectorNewSessionDelegate = void (*)(void* handle);
    using DirectorAccessTokenDelegate = void (*)(void* handle, void* token);
    using DirectorTokenRequestDelegate = const char* (*)(void* handle);

    // Disposed parameters are refused.
    explicit Session(const IdentitySessionParameters& parameters);
    // Shares the session the holder refers to (a migrated one, say).
    explicit Session(std::unique_ptr<SessionSharedPtr> holder);
    ~Session() override;

    static void* GetNativePtr(const Session* session) { return session != nullptr ? session->nativePtr : nullptr; }
    // Null once released.
    SessionSharedPtr* get_SessionSharedPtr() const { return sharedPtr.get(); }
    void Dispose() override;

    void RegisterPlayer(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void Login(const NetworkCredentials* credentials, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    // With the stored refresh token.
    void Restore(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void Restore(const std::string& refreshToken, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    // The provider is asked for a token whenever the session needs one; a later Attach replaces it.
    // Without one, or once disposed, the session gets an empty token.
    void Attach(const TokenRequestCallback& tokenProvider, const ErrorCallback& onError);
    static bool HasRestorableSession();
    // A new view of the signed-in player (over no player when there is none), which keeps the
    // native session alive while it lives.
    std::unique_ptr<Player> GetCurrentPlayer() const;
    void FindPlayers(IdType type, const std::vector<std::string>& ids, const FindPlayersCallback& onSuccess,
        const ErrorCallback& onError);
    std::string GetRefreshToken() const;
    // A new owning token each call.
    AccessToken GetAccessToken() const;
    void UpdateAccessToken(const AccessTokenCallback& onSuccess, const ErrorCallback& onError);
    // The same renewal; its outcome reaches no callback.
    void UpdateAccessToken();
    std::string GetEncodedAppEnv() const;
    static std::string GetEnvironment(const IdentitySessionParameters& parameters);
    std::int64_t GetSessionId() const;
    std::string GetAccountId() const;
    std::string GetSharedAccountId() const;
    std::string GetAccessTokenString() const;
    // A copy: changing it leaves the session's own unchanged.
    IdentitySessionParameters GetParams() const;

    // The signed-in player, read and changed through GetCurrentPlayer: empty texts while none is.
    // The player of a change waits with this session for its answer; none comes after Dispose.
    std::string PlayerId() const;
    std::string CustomerId() const;
    // The player's Facebook user id; empty when none is linked.
    std::string FacebookUserId() const;
    // Links the Facebook account of the token to the signed-in player; code 1: it belongs to
    // another player.
    void AddFacebookNetwork(const std::string& token, const std::function<void()>& onSuccess,
        const std::function<void(std::int32_t code)>& onError);
    // A value of the player's private data; empty when absent.
    std::string PrivateValue(const std::string& key) const;
    void SavePrivateValue(const std::string& key, const std::string& value, const std::function<void()>& onSuccess,
        const std::function<void(std::int32_t code)>& onError);

    // What each answer does with the callback of its call.
    static void OnFailureCallback(const ErrorCallback& callback, std::int32_t code);
    static void OnFindPlayersSuccessCallback(const FindPlayersCallback& callback, const Players& players);
    static void OnNewSessionSuccessCallback(const SuccessCallback& callback);
    static void OnUpdateAccessTokenCallback(const AccessTokenCallback& callback, const AccessToken& token);
    static std::string OnAttachedTokenUpdateRequestedCallback(const TokenRequestCallback& callback);

    struct Guard;

protected:
    void Dispose(bool disposing) override;
    const char* TypeName() const override { return "Session"; }

private:
    void CheckSessionDisposed() const;
    void ConnectDirector();
    void DisconnectDirector();
    void ReleaseNative();
    // A call's group of its callbacks, registered unless the session is gone.
    template<class... Callbacks>
    std::uintptr_t Register(const Callbacks&... callbacks);
    void EndIfRefused(std::uintptr_t handle);
    // Starts a change of the current player; its answer, or its refusal, ends the player's wait.
    template<class Change>
    void ChangePlayer(const std::function<void()>& onSuccess, const std::function<void(std::int32_t code)>& onError,
        const Change& change);

    static void DirectorOnFailureCallback(void* handle, int code);
    static void DirectorOnFindPlayersSuccessCallback(void* handle, void* players);
    static void DirectorOnNewSessionSuccessCallback(void* handle);
    static void DirectorOnUpdateAccessTokenCallback(void* handle, void* token);
    static const char* DirectorOnAttachedTokenUpdateRequestedCallback(void* handle);

    void* nativePtr = nullptr;
    // The lock and disposed flag, shared with the token provider that may outlive this proxy.
    std::shared_ptr<Guard> guard;
    std::unique_ptr<SessionSharedPtr> sharedPtr;
    std::uintptr_t tokenProviderHandle = 0;
};
}
