#include "mln/session/PlayerFactory.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/session/AccessToken.h"
#include "mln/session/PlayerImpl.h"

namespace mln
{

Player* PlayerFactory::parseJSON(const util::JSON::object_t& record, std::weak_ptr<IdentitySessionBase> session,
    core::AsyncServiceBase& service)
{
    // Held until the player owns it, so a failed allocation of the player frees it.
    std::unique_ptr<PlayerImpl> impl(new PlayerImpl(record, std::move(session), &service));
    auto* player = new InstantiablePlayer(impl.get());
    impl.release();
    return player;
}

Player* PlayerFactory::createDummyPlayer()
{
    std::unique_ptr<PlayerImpl> impl(new PlayerImpl(std::weak_ptr<IdentitySessionBase>(), nullptr));
    auto* player = new InstantiablePlayer(impl.get());
    impl.release();
    return player;
}

OtherPlayer OtherPlayerFactory::parseJSON(const util::JSON::object_t& record)
{
    InstantiableOtherPlayer player(new PlayerImpl(record, std::weak_ptr<IdentitySessionBase>(), nullptr));
    return OtherPlayer(player);
}

void SwigDirector_Session::swig_connect_director(FailureFn failure, PlayersFn findPlayersSuccess,
    SuccessFn newSessionSuccess, AccessTokenFn updateAccessToken, TokenRequestFn attachedTokenUpdateRequested)
{
    m_failure = failure;
    m_findPlayersSuccess = findPlayersSuccess;
    m_newSessionSuccess = newSessionSuccess;
    m_updateAccessToken = updateAccessToken;
    m_attachedTokenUpdateRequested = attachedTokenUpdateRequested;
}

std::vector<std::string> SwigDirector_Session::getRequestHeaders() const
{
    return Session::getRequestHeaders();
}

void SwigDirector_Session::onFailureCallback(FailureCallback* callback, ErrorCode code)
{
    if (m_failure)
        m_failure(callback, code);
}

void SwigDirector_Session::onFindPlayersSuccessCallback(PlayersCallback* callback,
    const std::map<std::string, OtherPlayer>& players)
{
    if (m_findPlayersSuccess)
        m_findPlayersSuccess(callback, const_cast<std::map<std::string, OtherPlayer>*>(&players));
}

void SwigDirector_Session::onNewSessionSuccessCallback(SuccessCallback* callback)
{
    if (m_newSessionSuccess)
        m_newSessionSuccess(callback);
}

void SwigDirector_Session::onUpdateAccessTokenCallback(AccessTokenCallback* callback, const AccessToken& token)
{
    if (m_updateAccessToken)
        m_updateAccessToken(callback, const_cast<AccessToken*>(&token));
}

std::string SwigDirector_Session::onAttachedTokenUpdateRequestedCallback(TokenRequestCallback* callback)
{
    if (!m_attachedTokenUpdateRequested)
        return std::string();
    const char* token = m_attachedTokenUpdateRequested(callback);
    if (token == nullptr)
    {
        binding::reportArgumentException(binding::BindingArgumentExceptionKind::ArgumentNull, "null string", nullptr);
        return std::string();
    }
    return std::string(token);
}

Session* MigratedSessionFactory::createSession(const IdentitySessionParameters& parameters)
{
    return new SwigDirector_Session(parameters);
}

} // namespace mln
