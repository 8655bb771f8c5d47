#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/session/IdentitySessionBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class AccessToken;
class NetworkCredentials;
class OtherPlayer;
class Player;
class SessionImpl;

// The signed-in session every service is built from. Sign-in (register, login, restore,
// attach) and renewal results arrive through callbacks on the SDK event queue; the refresh
// token persists in the SDK's encrypted registry.
class Session : public IdentitySessionBase
{
public:
    enum ErrorCode : int32_t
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
    enum IdType : int32_t
    {
        Id = 0,
        FacebookId = 1,
        GameCenterId = 2,
        DummyId = 3,
    };
    using SuccessCallback = core::ErasedCall<>;
    using FailureCallback = core::ErasedCall<ErrorCode>;
    using TokenRequestCallback = std::function<std::string()>;
    using AccessTokenCallback = core::ErasedCall<const AccessToken&>;
    using PlayersCallback = core::ErasedCall<const std::map<std::string, OtherPlayer>&>;

    explicit Session(const IdentitySessionParameters& parameters);
    ~Session() override;

    std::vector<std::string> getRequestHeaders() const override;
    std::string getAccountId() const override;
    std::string getSharedAccountId() const override;
    std::string getAccessTokenString() const override;
    const IdentitySessionParameters& getParams() const override;
    virtual void login(const NetworkCredentials& credentials, const SuccessCallback& onSuccess,
        const FailureCallback& onFailure);
    // With the stored refresh token.
    virtual void restore(const SuccessCallback& onSuccess, const FailureCallback& onFailure);

    // Hooks for the script binding; nothing here.
    virtual void onFailureCallback(FailureCallback* callback, ErrorCode code);
    virtual void onFindPlayersSuccessCallback(PlayersCallback* callback, const std::map<std::string, OtherPlayer>& players);
    virtual void onNewSessionSuccessCallback(SuccessCallback* callback);
    virtual void onUpdateAccessTokenCallback(AccessTokenCallback* callback, const AccessToken& token);
    virtual std::string onAttachedTokenUpdateRequestedCallback(TokenRequestCallback* callback);

    void registerPlayer(const SuccessCallback& onSuccess, const FailureCallback& onFailure);
    void restore(const std::string& refreshToken, const SuccessCallback& onSuccess, const FailureCallback& onFailure);
    // Throws mln::Exception for an empty token callback.
    void attach(const TokenRequestCallback& onTokenRequested, const FailureCallback& onFailure);
    // Synchronous: reads a migration answer into this session.
    bool attachMigrated(const std::string& answer);
    static bool hasRestorableSession();

    // The dummy player until signed in; never null.
    Player* getCurrentPlayer() const;
    virtual AccessToken getAccessToken() const;
    // Blocking renewal, for the HTTP client after a 401.
    virtual void updateAccessToken();
    void updateAccessToken(const AccessTokenCallback& onSuccess, const FailureCallback& onError);
    void findPlayers(IdType type, const std::vector<std::string>& ids, const PlayersCallback& onSuccess,
        const FailureCallback& onError);
    // The value of the environment header.
    std::string getEncodedAppEnv() const;
    static std::string getEnvironment(const IdentitySessionParameters& parameters);
    int64_t getSessionId() const;
    virtual const std::string& getRefreshToken() const;

    SessionImpl& impl() const { return *m_impl; }

private:
    std::shared_ptr<SessionImpl> m_impl;
};

// Empties the stored refresh token; live sessions keep theirs.
void removeSessionRefreshToken();

} // namespace mln
