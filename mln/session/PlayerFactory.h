#pragma once

#include "Tessel/util/JSON.h"
#include "mln/binding/SwigDirector.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <memory>

namespace mln
{
namespace core
{
class AsyncServiceBase;
}
struct IdentitySessionParameters;

// The script binding's player: calls the script side through the two pointers once scripts
// connected them.
class SwigDirector_Player : public Player, public Swig::Director
{
public:
    using FailureFn = void (*)(void* callback, int code);
    using SuccessFn = void (*)(void* callback);

    using Player::Player;
    // A director over a copy of another player's record.
    explicit SwigDirector_Player(const Player& other)
        : Player(other)
    {
    }
    void swig_connect_director(FailureFn failure, SuccessFn success)
    {
        m_failure = failure;
        m_success = success;
    }
    void onFailureCallback(FailureCallback* callback, ErrorCode code) override
    {
        if (m_failure)
            m_failure(callback, code);
    }
    void onSuccessCallback(SuccessCallback* callback) override
    {
        if (m_success)
            m_success(callback);
    }

private:
    FailureFn m_failure = nullptr;
    SuccessFn m_success = nullptr;
};

class InstantiablePlayer : public SwigDirector_Player
{
public:
    using SwigDirector_Player::SwigDirector_Player;
};

// The players handed to scripts are the binding's own classes.
class PlayerFactory
{
public:
    // The caller owns the result, an InstantiablePlayer that keeps only a weak reference to the
    // session; a record the player rejects throws and leaves nothing.
    static Player* parseJSON(const util::JSON::object_t& record, std::weak_ptr<IdentitySessionBase> session,
        core::AsyncServiceBase& service);
    // An InstantiablePlayer without session or service.
    static Player* createDummyPlayer();
};

class OtherPlayerFactory
{
public:
    static OtherPlayer parseJSON(const util::JSON::object_t& record);
};

// The binding's session: its five hooks call the script functions that scripts connect, and
// behave as the session's own while none is.
class SwigDirector_Session : public Session, public Swig::Director
{
public:
    using FailureFn = void (*)(void* callback, int code);
    using PlayersFn = void (*)(void* callback, void* players);
    using SuccessFn = void (*)(void* callback);
    using AccessTokenFn = void (*)(void* callback, void* token);
    // The text the script answers, copied before the next call; null is refused.
    using TokenRequestFn = const char* (*)(void* callback);

    using Session::Session;
    void swig_connect_director(FailureFn failure, PlayersFn findPlayersSuccess, SuccessFn newSessionSuccess,
        AccessTokenFn updateAccessToken, TokenRequestFn attachedTokenUpdateRequested);

    std::vector<std::string> getRequestHeaders() const override;
    void onFailureCallback(FailureCallback* callback, ErrorCode code) override;
    void onFindPlayersSuccessCallback(PlayersCallback* callback, const std::map<std::string, OtherPlayer>& players) override;
    void onNewSessionSuccessCallback(SuccessCallback* callback) override;
    void onUpdateAccessTokenCallback(AccessTokenCallback* callback, const AccessToken& token) override;
    std::string onAttachedTokenUpdateRequestedCallback(TokenRequestCallback* callback) override;

private:
    FailureFn m_failure = nullptr;
    PlayersFn m_findPlayersSuccess = nullptr;
    SuccessFn m_newSessionSuccess = nullptr;
    AccessTokenFn m_updateAccessToken = nullptr;
    TokenRequestFn m_attachedTokenUpdateRequested = nullptr;
};

class MigratedSessionFactory
{
public:
    // The caller owns the result.
    static Session* createSession(const IdentitySessionParameters& parameters);
};

} // namespace mln
