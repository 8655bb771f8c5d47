/*
 * Wraps one mln::Session and turns the SDK's typed error codes into plain integers for the game.
 * Each call goes to the session m_Session holds at that moment; Renew and a successful migration
 * put another one there. The callbacks are copied into the functions given to the SDK, and an
 * empty one is skipped when the answer comes.
 */
#include "Scripts/Binding/CloudSession.h"

#include "mln/session/IdentityToSessionMigration.h"
#include "mln/session/NetworkCredentials.h"
#include "mln/session/Player.h"
#include "mln/session/PlayerData.h"
#include "mln/session/Session.h"

namespace MlnBinding
{
namespace
{
// Code is the error enum of the SDK class called, as Session and Player each have their own. The
// caller names it, since it cannot be deduced from failed.
template<class Code>
std::function<void(Code)> Failure(const CloudSession::Failed& failed)
{
    return [failed](Code code) {
        if (failed)
            failed(static_cast<std::int32_t>(code));
    };
}

std::function<void()> Success(const CloudSession::Succeeded& succeeded)
{
    return [succeeded] {
        if (succeeded)
            succeeded();
    };
}
}

// Members are initialised in the order of their declaration, so m_Session is built from the
// argument while m_Parameters is not yet set. The copy in m_Parameters serves Renew and the
// migration later.
CloudSession::CloudSession(const mln::IdentitySessionParameters& parameters)
    : m_Session(std::make_shared<mln::Session>(parameters))
    , m_Parameters(parameters)
{
}

// Defined here because the header only declares the migration class, and destroying its unique_ptr
// needs the full type.
CloudSession::~CloudSession() = default;

bool CloudSession::HasRestorableSession()
{
    return mln::Session::hasRestorableSession();
}

void CloudSession::Restore(const std::string& refreshToken, const Succeeded& succeeded, const Failed& failed)
{
    auto onFailure = [failed](mln::Session::ErrorCode code) {
        if (failed)
            failed(static_cast<std::int32_t>(code));
    };
    auto onSuccess = [succeeded] {
        if (succeeded)
            succeeded();
    };
    if (refreshToken.empty())
        m_Session->restore(onSuccess, onFailure);
    else
        m_Session->restore(refreshToken, onSuccess, onFailure);
}

void CloudSession::RegisterPlayer(const Succeeded& succeeded, const Failed& failed)
{
    m_Session->registerPlayer(
        [succeeded] {
            if (succeeded)
                succeeded();
        },
        [failed](mln::Session::ErrorCode code) {
            if (failed)
                failed(static_cast<std::int32_t>(code));
        });
}

void CloudSession::Renew()
{
    // The old session is moved away before the new one takes its place. Only one is kept: a second
    // Renew lets go of the session the first one retired.
    m_Retired = std::move(m_Session);
    m_Session = std::make_shared<mln::Session>(m_Parameters);
}

bool CloudSession::HasMigratableIdentity() const
{
    try
    {
        return mln::IdentityToSessionMigration(m_Parameters).hasMigratableIdentity();
    }
    catch (const std::exception&)
    {
        // A stored token of the wrong kind is none.
        return false;
    }
}

void CloudSession::RestoreMigratableIdentity(const Succeeded& succeeded, const Failed& failed)
{
    // Held in a member because the answer comes after this call has returned. Calling again
    // replaces the earlier migration object.
    m_Migration = std::make_unique<mln::IdentityToSessionMigration>(m_Parameters);
    m_Migration->restoreMigratableIdentity(
        [this, succeeded](std::shared_ptr<mln::Session> session) {
            // The new session is in place before succeeded runs, so a callback that asks for
            // PlayerId already reads the migrated one.
            if (session != nullptr)
                m_Session = std::move(session);
            if (succeeded)
                succeeded();
        },
        Failure<mln::Session::ErrorCode>(failed));
}

void CloudSession::LoginWithFacebook(const std::string& token, const Succeeded& succeeded, const Failed& failed)
{
    m_Session->login(mln::FacebookNetworkCredentialsBuilder::create(token), Success(succeeded), Failure<mln::Session::ErrorCode>(failed));
}

void CloudSession::AddFacebookNetwork(const std::string& token, const Succeeded& succeeded, const Failed& failed)
{
    m_Session->getCurrentPlayer()->addNetwork(mln::FacebookNetworkCredentialsBuilder::create(token), Success(succeeded), Failure<mln::Player::ErrorCode>(failed));
}

std::string CloudSession::FacebookUserId() const
{
    const auto& networks = m_Session->getCurrentPlayer()->getNetworks();
    const auto found = networks.find(mln::NetworkProvider::Facebook);
    return found != networks.end() ? found->second : std::string();
}

std::string CloudSession::CustomerId() const
{
    return m_Session->getCurrentPlayer()->getCustomerId();
}

std::string CloudSession::PrivateValue(const std::string& key) const
{
    // The iterator points into this local copy, so the copy has to live until the value has been
    // taken out.
    const mln::PlayerData data = m_Session->getCurrentPlayer()->getData();
    const auto found = data.getPrivate().find(key);
    return found != data.getPrivate().end() ? found->second : std::string();
}

void CloudSession::SavePrivateValue(const std::string& key, const std::string& value, const Succeeded& succeeded, const Failed& failed)
{
    mln::Player* player = m_Session->getCurrentPlayer();
    // The change is made on a copy of the data and the whole copy is sent, so the player's other
    // values go along with the new one.
    mln::PlayerData data = player->getData();
    data.setPrivate(key, value);
    player->setData(data, Success(succeeded), Failure<mln::Player::ErrorCode>(failed));
}

std::string CloudSession::PlayerId() const
{
    const mln::Player* player = m_Session->getCurrentPlayer();
    return player != nullptr ? player->getPlayerId() : std::string();
}

std::string CloudSession::RefreshToken() const
{
    return m_Session->getRefreshToken();
}

std::shared_ptr<mln::IdentitySessionBase> CloudSession::Identity() const
{
    // Gives the session held now. After Renew or a migration, a pointer taken earlier still names
    // the previous one.
    return m_Session;
}
}
