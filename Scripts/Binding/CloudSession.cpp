#include "Scripts/Binding/CloudSession.h"

#include "mln/session/Player.h"
#include "mln/session/Session.h"

namespace MlnBinding
{
CloudSession::CloudSession(const mln::IdentitySessionParameters& parameters)
    : m_Session(std::make_shared<mln::Session>(parameters))
{
}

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
    return m_Session;
}
}
