#include "mln/session/SessionImpl.h"

#include "Tessel/lang/Optional.h"
#include "Tessel/lang/System.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/pf/DeviceID.h"
#include "Tessel/pf/DeviceInfo.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/core/Registry.h"
#include "mln/core/ServerLogger.h"
#include "mln/core/StringProtector.h"
#include "mln/core/Utils.h"
#include "mln/core/Version.h"
#include "mln/core/WebRequest.h"
#include "mln/session/AccessToken.h"
#include "mln/session/NetworkCredentials.h"
#include "mln/session/Player.h"
#include "mln/session/PlayerFactory.h"

#include <condition_variable>

namespace mln
{
namespace
{
const char* const SESSION_TAG = "Session";

int64_t nowMillis()
{
    return static_cast<int64_t>(lang::System::currentTimeMillis());
}

std::string languageOr(const std::string& locale)
{
    return locale.empty() ? core::l10n::getLanguage() : locale;
}

// Exception texts for the log: a parse error would quote the answer, which holds tokens.
std::string loggableText(const std::exception& error)
{
    return util::registryFailureText(error);
}

util::JSON signedBody(const IdentitySessionParameters& parameters)
{
    const std::string environment = SessionImpl::getEnvironment(parameters);
    util::JSON body(util::JSON::TYPE_OBJECT);
    body["env"] = util::Base64::encode(environment);
    body["signature"] = SessionImpl::createSignatureWithClientEnvironment(parameters.ClientSecret, environment);
    return body;
}

QuarnRequest signInRequest(
    const IdentitySessionParameters& parameters, const std::string& path, const NetworkCredentials* credentials)
{
    QuarnRequest request(parameters, "session", "1", path);
    util::JSON body = signedBody(parameters);
    if (credentials)
    {
        body["network"]["type"] = credentials->getNetworkName();
        body["network"]["credentials"] = credentials->getCredentials();
    }
    request.setJsonBody(body);
    request.disableLogging();
    return request;
}

const char* idTypeName(Session::IdType type)
{
    static const char* const names[] = {"ID", "FACEBOOK_ID", "GAMECENTER_ID", "DUMMY_ID"};
    return names[type];
}
}

SessionImpl::SessionImpl(const IdentitySessionParameters& parameters)
    : AsyncServiceBase(SESSION_TAG)
    , m_params(parameters)
{
    m_dummyPlayer.reset(PlayerFactory::createDummyPlayer());
    pf::DeviceInfo device;
    util::JSON environment(util::JSON::TYPE_OBJECT);
    environment["deviceType"] = device.getModel();
    environment["clientVersion"] = m_params.ClientVersion;
    environment["os"] = device.getOSName();
    environment["osVersion"] = device.getOSVersion();
    environment["distChannel"] = m_params.DistributionChannel;
    environment["locale"] = languageOr(m_params.Locale);
    environment["utcOffsetInSeconds"] = Utils::getOffsetFromUTC();
    environment["buildId"] = m_params.BuildId;
    if (!m_params.Definition.empty())
        environment["definition"] = m_params.Definition;
    environment["installationId"] = pf::getInstallationID();
    m_appEnvironment = environment.toString(false);
    logInternalTag(4, SESSION_TAG, "Environment json for header = %s", m_appEnvironment.c_str());
}

SessionImpl::~SessionImpl()
{
    if (m_serverLoggingStarted)
        if (ServerLogger* logger = ServerLogger::getInstance())
            logger->stopLogging(this);
    onShutdown();
    stopHttp();
}

std::vector<std::string> SessionImpl::getRequestHeaders() const
{
    return {"Valmo-Access-Token: " + getAccessToken().getToken(), "Valmo-App-Env: " + getEncodedAppEnv()};
}

std::string SessionImpl::getAccountId() const
{
    const std::shared_ptr<Player> player = m_currentPlayer;
    return player ? player->getPlayerId() : std::string();
}

std::string SessionImpl::getSharedAccountId() const
{
    return getAccountId();
}

std::string SessionImpl::getAccessTokenString() const
{
    return getAccessToken().getToken();
}

std::string SessionImpl::getEncodedAppEnv() const
{
    return util::Base64::encode(m_appEnvironment);
}

std::string SessionImpl::getEnvironment(const IdentitySessionParameters& parameters)
{
    pf::DeviceInfo device;
    util::JSON environment(util::JSON::TYPE_OBJECT);
    util::JSON& app = environment["app"];
    app["appId"] = parameters.ClientId;
    app["version"] = parameters.ClientVersion;
    app["distributionChannel"] = parameters.DistributionChannel;
    app["buildId"] = parameters.BuildId;
    app["signetSdkVersion"] = sdkVersion.String;
    app["definition"] = parameters.Definition;
    app["installationId"] = pf::getInstallationID();
    util::JSON& deviceObject = environment["device"];
    deviceObject["deviceType"] = device.getModel();
    deviceObject["os"] = device.getOSName();
    deviceObject["osVersion"] = device.getOSVersion();
    deviceObject["id"] = UniqueDeviceIdentifier::getIdentifier();
    deviceObject["utcOffset"] = static_cast<long long>(Utils::getOffsetFromUTCAsLong());
    deviceObject["locale"] = languageOr(parameters.Locale);
    const std::string text = environment.toString(false);
    logInternalTag(4, SESSION_TAG, "Environment json = %s", text.c_str());
    return text;
}

std::string SessionImpl::createSignatureWithClientEnvironment(const std::string& clientSecret,
    const std::string& environment)
{
    std::string signature = util::Base64::encode(
        StringProtector::runHMAC_SHA256(Utils::padSecret(clientSecret), util::Base64::encode(environment)));
    while (!signature.empty() && signature.back() == '=')
        signature.pop_back();
    return signature;
}

Session::ErrorCode SessionImpl::errorFromStatus(int status)
{
    switch (status)
    {
    case 400:
        return Session::BadRequest;
    case 401:
    case 403:
        return Session::Unauthorized;
    case 404:
        return Session::NotFound;
    case 410:
        return Session::PlayerDeleted;
    case 460:
        return Session::Rejected;
    default:
        return Session::Other;
    }
}

std::string SessionImpl::readStoredRefreshToken()
{
    {
        Registry registry;
        const util::JSON& root = registry.registry();
        if (auto session = root.tryGetJSON("session"))
        {
            if (auto token = session->tryGetJSON("refreshToken"); token && token->getType() == util::JSON::TYPE_STRING)
                return token->asString();
        }
    }
    util::RegistryAccessor framework(false);
    if (auto identity = framework.registry().tryGetJSON("IdentitySession"))
    {
        if (auto token = identity->tryGetJSON("CurrentPlayerRefreshToken");
            token && token->getType() == util::JSON::TYPE_STRING)
            return token->asString();
    }
    return std::string();
}

AccessToken SessionImpl::getAccessToken() const
{
    std::lock_guard<std::recursive_mutex> lock(m_tokenMutex);
    return AccessToken(m_accessToken, m_accessTokenExpiresAt);
}

const std::string& SessionImpl::getRefreshToken() const
{
    std::lock_guard<std::recursive_mutex> lock(m_tokenMutex);
    return m_refreshToken;
}

void SessionImpl::setAccessToken(const std::string& token, int lifetimeSeconds)
{
    std::lock_guard<std::recursive_mutex> lock(m_tokenMutex);
    m_accessTokenExpiresAt = nowMillis() + static_cast<int64_t>(lifetimeSeconds) * 1000;
    m_accessToken = token;
}

void SessionImpl::setRefreshToken(const std::string& token)
{
    std::lock_guard<std::recursive_mutex> lock(m_tokenMutex);
    m_refreshToken = token;
    Registry registry;
    util::JSON& session = registry.registry()["session"];
    if (session.getType() != util::JSON::TYPE_OBJECT)
        session = util::JSON(util::JSON::TYPE_OBJECT);
    session["refreshToken"] = token;
    registry.commit();
}

void SessionImpl::setPlayer(const util::JSON& record)
{
    std::shared_ptr<IdentitySessionBase> self = shared_from_this();
    m_currentPlayer.reset(PlayerFactory::parseJSON(record.asObject(), self, *this));
}

void SessionImpl::setDeviceLogLevel(const std::string& body)
{
    try
    {
        const util::JSON answer = util::toJSON(body);
        auto enabled = answer.tryGetJSON("sdkDebugLoggingEnabled");
        if (enabled && enabled->getType() == util::JSON::TYPE_BOOL && enabled->asBool())
        {
            ServerLogger::getInstance()->startLogging(weak_from_this());
            m_serverLoggingStarted = true;
        }
    }
    catch (const std::exception&)
    {
    }
}

Player* SessionImpl::getCurrentPlayer() const
{
    if (m_state == Initialized && m_currentPlayer)
        return m_currentPlayer.get();
    logInternalTag(4, SESSION_TAG,
        "You cannot get player information until you have initialised the session. You can initialise a session "
        "using: register/login/restore/attach methods.");
    return m_dummyPlayer.get();
}

bool SessionImpl::checkIfAlreadyInitializedAndReportFailure(const Session::FailureCallback& onFailure)
{
    State expected = NotInitialized;
    if (m_state.compare_exchange_strong(expected, Initializing))
        return false;
    logInternalTag(4, SESSION_TAG,
        "Re-initialization during or after a successful invocation of register/login/restore/attach is not allowed!");
    if (onFailure)
        postEvent([onFailure] { onFailure(Session::AlreadyInitialized); });
    return true;
}

void SessionImpl::parseJsonOnUserAuthorized(const util::JSON& answer)
{
    const std::string accessToken = answer.getString("accessToken");
    const std::string refreshToken = m_attachedTokenUpdateCallback ? std::string() : answer.getString("refreshToken");
    if (answer.has("sessionId"))
    {
        const long long id = answer.getInteger<long long>("sessionId");
        m_sessionId = id > 0 ? id : 0;
    }
    else
        m_sessionId = 0;
    const util::JSON& player = answer.get("player");
    player.checkType(util::JSON::TYPE_OBJECT);
    const int lifetime = answer.getInteger<int>("accessTokenExpiresIn");
    setPlayer(player);
    setAccessToken(accessToken, lifetime);
    setRefreshToken(refreshToken);
}

void SessionImpl::signIn(const char* operation, const std::string& path, const NetworkCredentials* credentials,
    const Session::SuccessCallback& onSuccess, const Session::FailureCallback& onFailure)
{
    if (checkIfAlreadyInitializedAndReportFailure(onFailure))
        return;
    QuarnRequest request = [&] {
        try
        {
            return signInRequest(m_params, path, credentials);
        }
        catch (...)
        {
            // Refused before it was sent (an unknown network): the session stays free to sign in.
            m_state = NotInitialized;
            throw;
        }
    }();
    const std::string name = operation;
    httpPost(
        request,
        [this, name, onSuccess, onFailure](net::HttpResponse response) {
            postEvent([this, name, response, onSuccess, onFailure] {
                try
                {
                    if (response.status != 200)
                    {
                        logInternalTag(4, SESSION_TAG, "Unable to %s: (%d)", name.c_str(), response.status);
                        throw Exception("Unable to " + name + ": " + response.body, response.status);
                    }
                    setDeviceLogLevel(response.body);
                    parseJsonOnUserAuthorized(util::toJSON(response.body));
                    m_state = Initialized;
                    if (onSuccess)
                        onSuccess();
                }
                catch (const std::exception& e)
                {
                    m_state = NotInitialized;
                    logInternalTag(4, SESSION_TAG, "%s() error: %s", name.c_str(), loggableText(e).c_str());
                    if (onFailure)
                        onFailure(errorFromStatus(response.status));
                }
            });
        },
        [this, name, onFailure](net::HttpError error) {
            m_state = NotInitialized;
            logInternalTag(4, SESSION_TAG, "%s() error: %s", name.c_str(), error.message.c_str());
            if (onFailure)
                postEvent([onFailure] { onFailure(Session::NetworkFailure); });
        });
}

void SessionImpl::registerPlayer(const Session::SuccessCallback& onSuccess, const Session::FailureCallback& onFailure)
{
    signIn("registerPlayer", "sessions/register", nullptr, onSuccess, onFailure);
}

void SessionImpl::login(const NetworkCredentials& credentials, const Session::SuccessCallback& onSuccess,
    const Session::FailureCallback& onFailure)
{
    signIn("login", "sessions/login", &credentials, onSuccess, onFailure);
}

void SessionImpl::restore(const Session::SuccessCallback& onSuccess, const Session::FailureCallback& onFailure)
{
    restore(readStoredRefreshToken(), onSuccess, onFailure);
}

void SessionImpl::restore(const std::string& refreshToken, const Session::SuccessCallback& onSuccess,
    const Session::FailureCallback& onFailure)
{
    if (checkIfAlreadyInitializedAndReportFailure(onFailure))
        return;
    if (refreshToken.empty())
    {
        m_state = NotInitialized;
        postEvent([onFailure] {
            logInternalTag(4, SESSION_TAG,
                "Refresh token is empty. Session::restore() called when hasRestorableSession() is false");
            if (onFailure)
                onFailure(Session::Other);
        });
        return;
    }
    refresh(
        refreshToken, m_params,
        [this, onSuccess, onFailure](const std::string& body) {
            postEvent([this, body, onSuccess, onFailure] {
                try
                {
                    parseJsonOnUserAuthorized(util::toJSON(body));
                }
                // Also a player record the factory refuses (no "id"), which is not a JSON error.
                catch (const std::exception&)
                {
                    m_state = NotInitialized;
                    if (onFailure)
                        onFailure(Session::BadRequest);
                    return;
                }
                m_state = Initialized;
                if (onSuccess)
                    onSuccess();
            });
        },
        [this, onFailure](ErrorCode code) {
            m_state = NotInitialized;
            if (onFailure)
                postEvent([onFailure, code] { onFailure(code); });
        });
}

void SessionImpl::attach(const Session::TokenRequestCallback& onTokenRequested, const Session::FailureCallback& onFailure)
{
    if (checkIfAlreadyInitializedAndReportFailure(onFailure))
        return;
    m_attachedTokenUpdateCallback = onTokenRequested;
    postEvent([this, self = weak_from_this(), onTokenRequested, onFailure] {
        // The application's callback may drop the last reference to the session.
        const std::shared_ptr<SessionImpl> keep = self.lock();
        if (!keep)
            return;
        try
        {
            const std::string text = onTokenRequested();
            parseJsonOnUserAuthorized(util::toJSON(text));
            setDeviceLogLevel(text);
            m_state = Initialized;
        }
        catch (const std::exception&)
        {
            m_state = NotInitialized;
            if (onFailure)
                postEvent([onFailure] { onFailure(Session::BadRequest); });
        }
    });
}

bool SessionImpl::attachMigrated(const std::string& answer)
{
    try
    {
        setDeviceLogLevel(answer);
        parseJsonOnUserAuthorized(util::toJSON(answer));
        m_state = Initialized;
        return true;
    }
    catch (const std::exception&)
    {
        m_state = NotInitialized;
        return false;
    }
}

void SessionImpl::refresh(std::string refreshToken, const IdentitySessionParameters& parameters,
    const BodyCallback& onSuccess, const ErrorCallback& onError)
{
    QuarnRequest request(parameters, "session", "1", "sessions/refresh");
    util::JSON body = signedBody(parameters);
    body["refreshToken"] = std::move(refreshToken);
    request.setJsonBody(body);
    request.disableLogging();
    request.doNotLogBody(); // the refresh token, and the tokens of the answer
    httpPost(
        request,
        [this, onSuccess, onError](net::HttpResponse response) {
            setDeviceLogLevel(response.body);
            if (response.status == 200)
            {
                if (onSuccess)
                {
                    logInternalTag(4, SESSION_TAG, "refreshSession() success");
                    onSuccess(response.body);
                }
                return;
            }
            logInternalTag(4, SESSION_TAG, "refresh() error: status %d", response.status);
            if (onError)
                onError(errorFromStatus(response.status));
        },
        [onError](net::HttpError error) {
            logInternalTag(4, SESSION_TAG, "refresh() error: %s", error.message.c_str());
            if (onError)
                onError(Session::NetworkFailure);
        });
}

void SessionImpl::refreshAccessToken(const Session::AccessTokenCallback& onSuccess, const ErrorCallback& onError)
{
    std::string token;
    {
        std::lock_guard<std::recursive_mutex> lock(m_tokenMutex);
        token = m_refreshToken;
    }
    refresh(
        token, m_params,
        [this, onSuccess, onError](const std::string& body) {
            try
            {
                const util::JSON answer = util::toJSON(body);
                const std::string accessToken = answer.getString("accessToken");
                const int lifetime = answer.getInteger<int>("accessTokenExpiresIn");
                setAccessToken(accessToken, lifetime);
            }
            catch (const util::JSON::JSONException& e)
            {
                logInternalTag(1, SESSION_TAG, "response JSON parsing failed: '%s'", loggableText(e).c_str());
                {
                    std::lock_guard<std::recursive_mutex> lock(m_tokenMutex);
                    m_accessTokenExpiresAt = 0;
                }
                onError(Session::Other);
                return;
            }
            onSuccess(getAccessToken());
        },
        [this, onError](ErrorCode code) {
            logInternalTag(4, SESSION_TAG, "getNewAccessToken() error: %d", int(code));
            {
                std::lock_guard<std::recursive_mutex> lock(m_tokenMutex);
                m_accessTokenExpiresAt = 0;
            }
            onError(code);
        });
}

void SessionImpl::updateAccessToken(const Session::AccessTokenCallback& onSuccess, const ErrorCallback& onError)
{
    const std::string refreshToken = getRefreshToken();
    if (!refreshToken.empty())
    {
        refreshAccessToken(
            [this, onSuccess](const AccessToken& token) {
                if (onSuccess)
                    postEvent([onSuccess, token] { onSuccess(token); });
            },
            [this, onError](ErrorCode code) {
                if (onError)
                    postEvent([onError, code] { onError(code); });
            });
        return;
    }
    if (!m_attachedTokenUpdateCallback)
    {
        logInternalTag(1, SESSION_TAG, "Failed to update access token (no refresh token available)");
        std::lock_guard<std::recursive_mutex> lock(m_tokenMutex);
        m_accessTokenExpiresAt = 0;
        if (onError)
            postEvent([onError] { onError(Session::Other); });
        return;
    }
    // Each call is answered once, as the refresh-token path is: a caller (the script binding
    // among them) keeps its callbacks until one of them is called.
    postEvent([this, self = weak_from_this(), onSuccess, onError] {
        const std::shared_ptr<SessionImpl> keep = self.lock();
        if (!keep)
            return;
        try
        {
            parseJsonOnAttachedTokenUpdated(m_attachedTokenUpdateCallback());
        }
        catch (const util::JSON::JSONException& e)
        {
            logInternalTag(1, SESSION_TAG, "Response JSON parsing failed: '%s'", loggableText(e).c_str());
            if (onError)
                onError(Session::Other);
            return;
        }
        if (onSuccess)
            onSuccess(getAccessToken());
    });
}

void SessionImpl::updateAccessToken()
{
    std::unique_lock<std::recursive_mutex> renewal(m_tokenUpdateMutex, std::try_to_lock);
    if (!renewal.owns_lock())
    {
        renewal.lock();
        // Another thread renewed meanwhile.
        if (nowMillis() < m_accessTokenExpiresAt)
            return;
    }
    const std::string refreshToken = getRefreshToken();
    if (!refreshToken.empty())
    {
        setAccessToken(std::string(), 0);
        struct Completion
        {
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
            void finish()
            {
                std::lock_guard<std::mutex> lock(mutex);
                finished = true;
                done.notify_all();
            }
        };
        auto completion = std::make_shared<Completion>();
        refreshAccessToken(
            [completion](const AccessToken&) {
                logInternalTag(4, SESSION_TAG, "Successfully updated access token");
                completion->finish();
            },
            [completion](ErrorCode code) {
                logInternalTag(1, SESSION_TAG, "Failed to update access token: %d", int(code));
                completion->finish();
            });
        std::unique_lock<std::mutex> wait(completion->mutex);
        completion->done.wait(wait, [&] { return completion->finished; });
        return;
    }
    if (m_attachedTokenUpdateCallback)
    {
        try
        {
            parseJsonOnAttachedTokenUpdated(m_attachedTokenUpdateCallback());
        }
        catch (const util::JSON::JSONException& e)
        {
            logInternalTag(1, SESSION_TAG, "Response JSON parsing failed: '%s'", loggableText(e).c_str());
        }
        return;
    }
    logInternalTag(4, SESSION_TAG, "Unable to update access token (missing a refresh token)");
    std::lock_guard<std::recursive_mutex> lock(m_tokenMutex);
    m_accessTokenExpiresAt = 0;
}

void SessionImpl::parseJsonOnAttachedTokenUpdated(const std::string& text)
{
    const util::JSON answer = util::toJSON(text);
    const std::string accessToken = answer.getString("accessToken");
    const int lifetime = answer.getInteger<int>("accessTokenExpiresIn");
    setAccessToken(accessToken, lifetime);
}

void SessionImpl::findPlayers(Session::IdType type, const std::vector<std::string>& ids,
    const Session::PlayersCallback& onSuccess, const ErrorCallback& onError)
{
    if (m_state == NotInitialized)
    {
        if (onError)
            postEvent([onError] { onError(Session::Other); });
        return;
    }
    if (static_cast<uint32_t>(type) > 3)
    {
        if (onError)
            onError(Session::BadRequest);
        return;
    }
    util::JSON body(util::JSON::TYPE_OBJECT);
    body["type"] = idTypeName(type);
    util::JSON::array_t values;
    for (const std::string& id : ids)
        values.emplace_back(id);
    body["values"] = util::JSON(std::move(values));
    QuarnRequest request(m_params, "session", "1", "players/query");
    request.setJsonBody(body);
    httpPost(
        shared_from_this(), request,
        [this, onSuccess, onError](net::HttpResponse response) {
            if (response.status != 200)
            {
                logInternalTag(4, SESSION_TAG, "findPlayers() error: %s", response.body.c_str());
                if (onError)
                    postEvent([onError, code = errorFromStatus(response.status)] { onError(code); });
                return;
            }
            if (!onSuccess)
                return;
            try
            {
                std::map<std::string, OtherPlayer> players;
                const util::JSON answer = util::toJSON(response.body);
                for (const auto& member : answer.getObject("players"))
                    players.emplace(member.first, OtherPlayerFactory::parseJSON(member.second.asObject()));
                postEvent([onSuccess, players] { onSuccess(players); });
            }
            catch (const std::exception& e)
            {
                logInternalTag(
                    1, SESSION_TAG, "findPlayers() response JSON parsing failed: '%s'", loggableText(e).c_str());
                if (onError)
                    postEvent([onError] { onError(Session::Other); });
            }
        },
        [this, onError](net::HttpError error) {
            logInternalTag(4, SESSION_TAG, "findPlayers() failure: %s", error.message.c_str());
            if (onError)
                postEvent([onError] { onError(Session::NetworkFailure); });
        });
}

} // namespace mln
