#include "mln/session/PlayerImpl.h"

#include "Tessel/net/HttpTypes.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

namespace mln
{
namespace
{
const char* const PLAYER_TAG = "Session/PlayerImpl";

const std::pair<const char*, NetworkProvider> NETWORK_ID_MEMBERS[] = {
    {"facebookNetworkId", NetworkProvider::Facebook},
    {"gameCenterNetworkId", NetworkProvider::GameCenter},
    {"dummyNetworkId", NetworkProvider::Dummy},
    {"zuvezUdovareNetworkId", NetworkProvider::ZuvezUdovare},
    {"googleNetworkId", NetworkProvider::Google},
};

const util::JSON* findMember(const util::JSON::object_t& record, const char* key)
{
    auto found = record.find(std::string(key));
    return found == record.end() ? nullptr : &found->second;
}

// Entries the limits refuse are left out.
template<class Setter>
void readDataMap(const util::JSON& data, const char* name, Setter set)
{
    if (!data.has(name))
        return;
    for (const auto& entry : data.get(name).asObject())
        set(entry.first, entry.second.asString());
}

void postFailure(core::AsyncServiceBase* service, const Player::FailureCallback& onFailure, Player::ErrorCode code)
{
    if (onFailure)
        service->postEvent([onFailure, code] { onFailure(code); });
}
}

PlayerImpl::PlayerImpl(const util::JSON::object_t& record, std::weak_ptr<IdentitySessionBase> session,
    core::AsyncServiceBase* service)
    : m_values(std::make_shared<Values>())
    , m_service(service)
    , m_session(std::move(session))
{
    m_playerId = record.at(std::string("id")).asString();
    if (const util::JSON* customerId = findMember(record, "customerId"))
        m_customerId = customerId->toString(false);
    if (const util::JSON* gender = findMember(record, "gender"))
    {
        const std::string& text = gender->asString();
        m_values->data.setGender(text == "male" ? PlayerData::Male : text == "female" ? PlayerData::Female
                                                                                      : PlayerData::Unspecified);
    }
    if (const util::JSON* birthday = findMember(record, "birthday"))
        m_values->data.setBirthday(birthday->asString());
    for (const auto& member : NETWORK_ID_MEMBERS)
    {
        if (const util::JSON* id = findMember(record, member.first))
            m_values->networks[member.second] = id->asString();
    }
    if (const util::JSON* data = findMember(record, "data"); data && data->getType() == util::JSON::TYPE_OBJECT)
    {
        PlayerData& target = m_values->data;
        readDataMap(*data, "public", [&](const std::string& k, const std::string& v) { target.setPublic(k, v); });
        readDataMap(*data, "private", [&](const std::string& k, const std::string& v) { target.setPrivate(k, v); });
    }
    if (const util::JSON* migrated = findMember(record, "migrated"))
        m_migrated = migrated->asNumber().integral != 0 || migrated->asNumber().floating != 0;
}

PlayerImpl::PlayerImpl(std::weak_ptr<IdentitySessionBase> session, core::AsyncServiceBase* service)
    : m_values(std::make_shared<Values>())
    , m_service(service)
    , m_session(std::move(session))
{
}

PlayerImpl::PlayerImpl(const PlayerImpl& other)
    : m_playerId(other.m_playerId)
    , m_customerId(other.m_customerId)
    , m_migrated(other.m_migrated)
    , m_values(std::make_shared<Values>())
    , m_service(other.m_service)
    , m_session(other.m_session)
{
    std::lock_guard<std::mutex> lock(other.m_values->mutex);
    m_values->networks = other.m_values->networks;
    m_values->data = other.m_values->data;
}

PlayerImpl::~PlayerImpl() = default;

PlayerData PlayerImpl::getData() const
{
    std::lock_guard<std::mutex> lock(m_values->mutex);
    return m_values->data;
}

OtherPlayerData PlayerImpl::getOtherPlayerData() const
{
    return OtherPlayerData(getData());
}

Player::ErrorCode PlayerImpl::errorFromStatus(int status)
{
    switch (status)
    {
    case 400:
        return Player::BadRequest;
    case 401:
        return Player::Unauthorized;
    case 409:
        return Player::Conflict;
    case 460:
        return Player::Rejected;
    default:
        return Player::Other;
    }
}

std::shared_ptr<IdentitySessionBase> PlayerImpl::sendingSession(const char* serviceMessage, const char* sessionMessage,
    const Player::FailureCallback& onFailure) const
{
    if (!m_service)
    {
        logInternalTag(1, "PlayerImpl", "%s", serviceMessage);
        if (onFailure)
            onFailure(Player::Other);
        return nullptr;
    }
    std::shared_ptr<IdentitySessionBase> session = m_session.lock();
    if (!session)
    {
        logInternalTag(4, PLAYER_TAG, "%s", sessionMessage);
        if (onFailure)
            onFailure(Player::Other);
    }
    return session;
}

void PlayerImpl::setData(const PlayerData& data, const Player::SuccessCallback& onSuccess,
    const Player::FailureCallback& onFailure)
{
    std::shared_ptr<IdentitySessionBase> session =
        sendingSession("Trying to set player data when async service is not available",
            "Trying to set player data when the session is not available", onFailure);
    if (!session)
        return;
    core::AsyncServiceBase* service = m_service;
    try
    {
        util::JSON body(util::JSON::TYPE_OBJECT);
        if (data.getGender() == PlayerData::Male || data.getGender() == PlayerData::Female)
            body["gender"] = data.getGender() == PlayerData::Male ? "male" : "female";
        if (!data.getBirthday().empty())
            body["birthday"] = data.getBirthday();
        util::JSON publicData;
        for (const auto& entry : data.getPublic())
            publicData[entry.first] = entry.second;
        util::JSON privateData;
        for (const auto& entry : data.getPrivate())
            privateData[entry.first] = entry.second;
        body["data"]["public"] = publicData;
        body["data"]["private"] = privateData;
        QuarnRequest request(session->getParams(), "session", "1", "players/" + m_playerId);
        request.setJsonBody(body);
        std::weak_ptr<Values> values = m_values;
        service->httpPut(
            session, request,
            [service, values, data, onSuccess, onFailure](net::HttpResponse response) {
                if (response.status != 200)
                {
                    logInternalTag(4, PLAYER_TAG, "setData() error: %s", response.body.c_str());
                    postFailure(service, onFailure, errorFromStatus(response.status));
                    return;
                }
                if (auto live = values.lock())
                {
                    std::lock_guard<std::mutex> lock(live->mutex);
                    live->data = data;
                }
                if (onSuccess)
                    service->postEvent(onSuccess);
            },
            [service, onFailure](net::HttpError error) {
                logInternalTag(4, PLAYER_TAG, "setData() error: %s", error.message.c_str());
                postFailure(service, onFailure, Player::NetworkFailure);
            });
    }
    catch (const lang::Exception& e)
    {
        logInternalTag(4, PLAYER_TAG, "setData() error: %s", e.what());
        postFailure(service, onFailure, Player::Other);
    }
}

void PlayerImpl::addNetwork(const NetworkCredentials& credentials, const Player::SuccessCallback& onSuccess,
    const Player::FailureCallback& onFailure)
{
    std::shared_ptr<IdentitySessionBase> session =
        sendingSession("Trying to add network when async service is not available",
            "Trying to add network when the session is not available", onFailure);
    if (!session)
        return;
    core::AsyncServiceBase* service = m_service;
    try
    {
        util::JSON body(util::JSON::TYPE_OBJECT);
        body["type"] = credentials.getNetworkName();
        body["credentials"] = credentials.getCredentials();
        QuarnRequest request(session->getParams(), "session", "1", "players/" + m_playerId + "/networks");
        request.setJsonBody(body);
        // The body carries the network's secrets.
        request.disableLogging();
        std::weak_ptr<Values> values = m_values;
        const NetworkProvider provider = credentials.getNetworkProvider();
        service->httpPost(
            session, request,
            [service, values, provider, onSuccess, onFailure](net::HttpResponse response) {
                if (response.status != 200)
                {
                    logInternalTag(4, PLAYER_TAG, "addNetwork() error: %s", response.body.c_str());
                    postFailure(service, onFailure, errorFromStatus(response.status));
                    return;
                }
                try
                {
                    const std::string networkId = util::toJSON(response.body).getString("networkId");
                    // Applied on the game's thread: the map is handed out by reference.
                    service->postEvent([values, provider, networkId, onSuccess] {
                        if (auto live = values.lock())
                        {
                            std::lock_guard<std::mutex> lock(live->mutex);
                            live->networks[provider] = networkId;
                        }
                        if (onSuccess)
                            onSuccess();
                    });
                }
                catch (const lang::Exception& e)
                {
                    logInternalTag(4, PLAYER_TAG, "addNetwork() error: %s", e.what());
                    postFailure(service, onFailure, Player::Other);
                }
            },
            [service, onFailure](net::HttpError error) {
                logInternalTag(4, PLAYER_TAG, "addNetwork() error: %s", error.message.c_str());
                postFailure(service, onFailure, Player::NetworkFailure);
            });
    }
    catch (const lang::Exception& e)
    {
        logInternalTag(4, PLAYER_TAG, "addNetwork() error: %s", e.what());
        postFailure(service, onFailure, Player::Other);
    }
}

void PlayerImpl::removeNetwork(NetworkProvider provider, const Player::SuccessCallback& onSuccess,
    const Player::FailureCallback& onFailure)
{
    std::shared_ptr<IdentitySessionBase> session =
        sendingSession("Trying to remove network when async service is not available",
            "Trying to remove network when the session is not available", onFailure);
    if (!session)
        return;
    core::AsyncServiceBase* service = m_service;
    try
    {
        QuarnRequest request(
            session->getParams(), "session", "1", "players/" + m_playerId + "/networks/" + getNetworkName(provider));
        std::weak_ptr<Values> values = m_values;
        service->httpDel(
            session, request,
            [service, values, provider, onSuccess, onFailure](net::HttpResponse response) {
                if (response.status != 200)
                {
                    logInternalTag(4, PLAYER_TAG, "removeNetwork() error: %s", response.body.c_str());
                    postFailure(service, onFailure, errorFromStatus(response.status));
                    return;
                }
                try
                {
                    util::toJSON(response.body);
                    service->postEvent([values, provider, onSuccess] {
                        if (auto live = values.lock())
                        {
                            std::lock_guard<std::mutex> lock(live->mutex);
                            live->networks.erase(provider);
                        }
                        if (onSuccess)
                            onSuccess();
                    });
                }
                catch (const lang::Exception& e)
                {
                    logInternalTag(4, PLAYER_TAG, "removeNetwork() error: %s", e.what());
                    postFailure(service, onFailure, Player::Other);
                }
            },
            [service, onFailure](net::HttpError error) {
                logInternalTag(4, PLAYER_TAG, "removeNetwork() error: %s", error.message.c_str());
                postFailure(service, onFailure, Player::NetworkFailure);
            });
    }
    catch (const lang::Exception& e)
    {
        logInternalTag(4, PLAYER_TAG, "removeNetwork() error: %s", e.what());
        postFailure(service, onFailure, Player::Other);
    }
}

} // namespace mln
