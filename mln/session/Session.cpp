#include "mln/session/Session.h"

#include "mln/core/Exception.h"
#include "mln/core/Registry.h"
#include "mln/session/AccessToken.h"
#include "mln/session/SessionImpl.h"

namespace mln
{

Session::Session(const IdentitySessionParameters& parameters)
    : m_impl(std::make_shared<SessionImpl>(parameters))
{
}

Session::~Session() = default;

std::vector<std::string> Session::getRequestHeaders() const
{
    return m_impl->getRequestHeaders();
}

std::string Session::getAccountId() const
{
    return m_impl->getAccountId();
}

std::string Session::getSharedAccountId() const
{
    return m_impl->getSharedAccountId();
}

std::string Session::getAccessTokenString() const
{
    return m_impl->getAccessTokenString();
}

const IdentitySessionParameters& Session::getParams() const
{
    return m_impl->getParams();
}

void Session::login(const NetworkCredentials& credentials, const SuccessCallback& onSuccess,
    const FailureCallback& onFailure)
{
    m_impl->login(credentials, onSuccess, onFailure);
}

void Session::restore(const SuccessCallback& onSuccess, const FailureCallback& onFailure)
{
    m_impl->restore(onSuccess, onFailure);
}

void Session::onFailureCallback(FailureCallback*, ErrorCode) {}

void Session::onFindPlayersSuccessCallback(PlayersCallback*, const std::map<std::string, OtherPlayer>&) {}

void Session::onNewSessionSuccessCallback(SuccessCallback*) {}

void Session::onUpdateAccessTokenCallback(AccessTokenCallback*, const AccessToken&) {}

std::string Session::onAttachedTokenUpdateRequestedCallback(TokenRequestCallback*)
{
    return std::string();
}

void Session::registerPlayer(const SuccessCallback& onSuccess, const FailureCallback& onFailure)
{
    m_impl->registerPlayer(onSuccess, onFailure);
}

void Session::restore(const std::string& refreshToken, const SuccessCallback& onSuccess,
    const FailureCallback& onFailure)
{
    m_impl->restore(refreshToken, onSuccess, onFailure);
}

void Session::attach(const TokenRequestCallback& onTokenRequested, const FailureCallback& onFailure)
{
    if (!onTokenRequested)
        throw Exception("Cannot attach a session without a valid onAttachedTokenUpdateRequested callback!");
    m_impl->attach(onTokenRequested, onFailure);
}

bool Session::attachMigrated(const std::string& answer)
{
    return m_impl->attachMigrated(answer);
}

bool Session::hasRestorableSession()
{
    return !SessionImpl::readStoredRefreshToken().empty();
}

Player* Session::getCurrentPlayer() const
{
    return m_impl->getCurrentPlayer();
}

AccessToken Session::getAccessToken() const
{
    return m_impl->getAccessToken();
}

void Session::updateAccessToken()
{
    m_impl->updateAccessToken();
}

void Session::updateAccessToken(const AccessTokenCallback& onSuccess, const FailureCallback& onError)
{
    m_impl->updateAccessToken(onSuccess, onError);
}

void Session::findPlayers(IdType type, const std::vector<std::string>& ids, const PlayersCallback& onSuccess,
    const FailureCallback& onError)
{
    m_impl->findPlayers(type, ids, onSuccess, onError);
}

std::string Session::getEncodedAppEnv() const
{
    return m_impl->getEncodedAppEnv();
}

std::string Session::getEnvironment(const IdentitySessionParameters& parameters)
{
    return SessionImpl::getEnvironment(parameters);
}

int64_t Session::getSessionId() const
{
    return m_impl->getSessionId();
}

const std::string& Session::getRefreshToken() const
{
    return m_impl->getRefreshToken();
}

void removeSessionRefreshToken()
{
    Registry registry;
    util::JSON& session = registry.registry()["session"];
    if (session.getType() != util::JSON::TYPE_OBJECT)
        session = util::JSON(util::JSON::TYPE_OBJECT);
    session["refreshToken"] = "";
    registry.commit();
}

} // namespace mln
