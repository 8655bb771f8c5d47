/*
 * Keeps the state of one player session and declares the calls that change it: sign-in by
 * register, login, restore or attach, renewal of the access token, and player queries. A sign-in
 * moves the state from NotInitialized to Initialized and fills in tokens and player; the renewal
 * calls then replace the access token, either with the refresh token or, for an attached session,
 * through the application's callback. State and token expiry are atomics, while two separate
 * recursive mutexes belong to the tokens and to their renewal.
 */
#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/Session.h"

#include <atomic>
#include <mutex>

namespace util
{
class JSON;
}

namespace mln
{

class SessionImpl : public IdentitySessionBase,
                    public core::AsyncServiceBase,
                    public std::enable_shared_from_this<SessionImpl>
{
public:
    // A failed sign-in returns to NotInitialized, so the same object can be used for another
    // attempt. While one is in flight or has succeeded, a further sign-in is answered with
    // AlreadyInitialized.
    enum State : int32_t
    {
        NotInitialized = 0,
        Initializing = 1,
        Initialized = 2,
    };
    using ErrorCode = Session::ErrorCode;
    using BodyCallback = core::ErasedCall<const std::string&>;
    using ErrorCallback = core::ErasedCall<ErrorCode>;

    explicit SessionImpl(const IdentitySessionParameters& parameters);
    ~SessionImpl() override;

    std::vector<std::string> getRequestHeaders() const override;
    std::string getAccountId() const override;
    std::string getSharedAccountId() const override;
    std::string getAccessTokenString() const override;
    const IdentitySessionParameters& getParams() const override { return m_params; }

    // Sign-in.
    void registerPlayer(const Session::SuccessCallback& onSuccess, const Session::FailureCallback& onFailure);
    void login(const NetworkCredentials& credentials, const Session::SuccessCallback& onSuccess,
        const Session::FailureCallback& onFailure);
    void restore(const Session::SuccessCallback& onSuccess, const Session::FailureCallback& onFailure);
    void restore(const std::string& refreshToken, const Session::SuccessCallback& onSuccess,
        const Session::FailureCallback& onFailure);
    void attach(const Session::TokenRequestCallback& onTokenRequested, const Session::FailureCallback& onFailure);
    // Returns false and keeps the earlier tokens when the answer has no player. Even on success
    // the state stays as it was, so several answers can be applied in turn.
    bool attachMigrated(const std::string& answer);
    // True when a sign-in already started; the failure is posted.
    bool checkIfAlreadyInitializedAndReportFailure(const Session::FailureCallback& onFailure);
    void parseJsonOnUserAuthorized(const util::JSON& answer);

    // Tokens and player.
    AccessToken getAccessToken() const;
    const std::string& getRefreshToken() const;
    // The expiry is held in milliseconds and needs 64 bits: 3000000 seconds are 3000000000 ms,
    // more than an int can hold.
    void setAccessToken(const std::string& token, int lifetimeSeconds);
    // Also stores it in the SDK registry.
    void setRefreshToken(const std::string& token);
    void setPlayer(const util::JSON& record);
    void setDeviceLogLevel(const std::string& body);
    Player* getCurrentPlayer() const;
    std::shared_ptr<Player> currentPlayer() const { return m_currentPlayer; }

    // Renewal.
    void refresh(std::string refreshToken, const IdentitySessionParameters& parameters, const BodyCallback& onSuccess,
        const ErrorCallback& onError);
    void refreshAccessToken(const Session::AccessTokenCallback& onSuccess, const ErrorCallback& onError);
    void updateAccessToken(const Session::AccessTokenCallback& onSuccess, const ErrorCallback& onError);
    // Blocks until the renewal has ended and reports through the token alone: after a failure
    // getAccessToken() is expired. The overload with callbacks posts its result instead.
    void updateAccessToken();
    void parseJsonOnAttachedTokenUpdated(const std::string& text);

    void findPlayers(Session::IdType type, const std::vector<std::string>& ids, const Session::PlayersCallback& onSuccess,
        const ErrorCallback& onError);

    // Has no code for success: 200 yields Other just as 500 does, so success must be decided
    // before asking.
    static ErrorCode errorFromStatus(int status);
    static std::string getEnvironment(const IdentitySessionParameters& parameters);
    // Base64 of HMAC-SHA256 of the Base64 environment, keyed by the padded secret; no "=".
    static std::string createSignatureWithClientEnvironment(const std::string& clientSecret,
        const std::string& environment);
    static std::string readStoredRefreshToken();

    std::string getEncodedAppEnv() const;
    int64_t getSessionId() const { return m_sessionId; }
    State getState() const { return m_state; }

private:
    void signIn(const char* operation, const std::string& path, const NetworkCredentials* credentials,
        const Session::SuccessCallback& onSuccess, const Session::FailureCallback& onFailure);

    std::atomic<State> m_state {NotInitialized};
    IdentitySessionParameters m_params;
    std::string m_accessToken;
    std::string m_refreshToken;
    // Mutable so that const getters can lock it, recursive so that a thread already holding it can
    // enter another locking method.
    mutable std::recursive_mutex m_tokenMutex;
    std::recursive_mutex m_tokenUpdateMutex;
    std::atomic<int64_t> m_accessTokenExpiresAt {0};
    std::shared_ptr<Player> m_currentPlayer;
    std::shared_ptr<Player> m_dummyPlayer;
    std::string m_appEnvironment;
    Session::TokenRequestCallback m_attachedTokenUpdateCallback;
    int64_t m_sessionId = 0;
    bool m_serverLoggingStarted = false;
};

} // namespace mln
