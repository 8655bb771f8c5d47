#include "mln/session/IdentityToSessionMigration.h"

#include "Tessel/lang/Optional.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/pf/DeviceID.h"
#include "Tessel/pf/DeviceInfo.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/core/SecureStorage.h"
#include "mln/core/StringProtector.h"
#include "mln/core/Tokens.h"
#include "mln/core/Utils.h"
#include "mln/core/Version.h"
#include "mln/session/IdentityToSessionMigrationImpl.h"
#include "mln/session/NetworkCredentials.h"
#include "mln/session/PlayerFactory.h"
#include "mln/session/SessionImpl.h"

#include <optional>

namespace mln
{
namespace
{
const char* const MIGRATION_TAG = "IdentityToSessionMigration";
const char* const TESSEL_VERSION = "67105";

std::string sdkVersionNumber()
{
    return std::to_string(sdkVersion.Major * 1000000 + sdkVersion.Minor * 10000 + sdkVersion.Revision * 100 +
                          sdkVersion.Hotfix);
}

util::JSON attributesObject(const util::JSON::object_t& attributes)
{
    return util::JSON(attributes);
}
}

IdentityToSessionMigrationImpl::IdentityToSessionMigrationImpl(const IdentitySessionParameters& parameters)
    : AsyncServiceBase(MIGRATION_TAG)
    , m_params(parameters)
{
}

IdentityToSessionMigrationImpl::~IdentityToSessionMigrationImpl()
{
    onShutdown();
    stopHttp();
}

std::string& IdentityToSessionMigrationImpl::facebookGraphBase()
{
    static std::string s_base = "https://graph.facebook.com";
    return s_base;
}

std::string IdentityToSessionMigrationImpl::getIdentityRefreshToken() const
{
    return core::SecureStorage().get("ValmoIdentityRefreshToken");
}

bool IdentityToSessionMigrationImpl::hasMigratableIdentity() const
{
    return !getIdentityRefreshToken().empty();
}

std::string IdentityToSessionMigrationImpl::getIdentityAccountUUID() const
{
    util::RegistryAccessor accessor(false);
    util::JSON& id = accessor.registry()["id"];
    util::JSON& uuid = id["accountUUID"];
    if (uuid.getType() != util::JSON::TYPE_STRING)
    {
        uuid = pf::getInstallationID();
        accessor.commit();
    }
    return uuid.asString();
}

QuarnRequest IdentityToSessionMigrationImpl::createRestoreRequest(std::string refreshToken) const
{
    QuarnRequest request(m_params, "session", "1", "sessions");
    request.disableLogging();
    pf::DeviceInfo device;
    const std::pair<std::string, std::string> signature =
        StringProtector::createSignature(m_params.ClientSecret, m_params.ClientId);
    util::JSON body(util::JSON::TYPE_OBJECT);
    util::JSON& access = body["access"];
    access["clientId"] = m_params.ClientId;
    access["clientSalt"] = signature.second;
    access["clientSignature"] = signature.first;
    access["clientVersion"] = m_params.ClientVersion;
    access["deviceType"] = device.getModel();
    access["distributionChannel"] = m_params.DistributionChannel;
    access["installationId"] = getIdentityAccountUUID();
    access["locale"] = m_params.Locale;
    access["os"] = device.getOSName();
    access["osVersion"] = device.getOSVersion();
    access["persistentGuid"] = UniqueDeviceIdentifier::getIdentifier();
    access["sdkVersion"] = sdkVersionNumber();
    access["tesselVersion"] = TESSEL_VERSION;
    access["utcOffset"] = Utils::getOffsetFromUTC();
    if (refreshToken.empty())
        body["refresh"]["token"] = util::JSON();
    else
        body["refresh"]["token"] = std::move(refreshToken);
    request.setJsonBody(body);
    return request;
}

void IdentityToSessionMigrationImpl::restoreMapHttpError(int status, std::string& message, Session::ErrorCode& code)
{
    message.clear();
    code = Session::Other;
    if (status == 400)
    {
        code = Session::BadRequest;
        message = "Client credentials are not valid";
    }
    else if (status == 401)
    {
        code = Session::BadRequest;
        message = "Received an HTTP_UNAUTHORIZED (401) from the server.";
    }
    else if (status == 403)
    {
        code = Session::PlayerDeleted;
        message = "Received HTTP_FORBIDDEN (403) - probably player has been deleted.";
    }
}

void IdentityToSessionMigrationImpl::identityRegisterOrRestore(std::string refreshToken, TokensCallback onSuccess,
    CodeMessageCallback onFailure)
{
    httpPost(
        createRestoreRequest(std::move(refreshToken)),
        [onSuccess, onFailure](net::HttpResponse response) {
            if (response.status != 200)
            {
                std::string message;
                Session::ErrorCode code;
                restoreMapHttpError(response.status, message, code);
                onFailure(code, message);
                return;
            }
            try
            {
                const Tokens tokens(util::toJSON(response.body));
                onSuccess(tokens.getAccessToken(), tokens.getRefreshToken());
            }
            catch (const util::JSON::JSONException&)
            {
                onFailure(Session::Other, "Identity restore - failed to parse response JSON payload.");
            }
        },
        [onFailure](net::HttpError) { onFailure(Session::Other, std::string()); });
}

void IdentityToSessionMigrationImpl::restoreMigratableIdentity(const SessionCallback& onSuccess,
    const FailureCallback& onFailure)
{
    restoreMigratableIdentity(
        std::vector<std::string>(),
        [onSuccess](std::shared_ptr<Session> session, std::map<std::string, std::string>) { onSuccess(session); },
        onFailure, "Unable to restore Identity! Error message: %s");
}

void IdentityToSessionMigrationImpl::restoreMigratableIdentity(const std::vector<std::string>& publicAccountIds,
    const SessionWithIdsCallback& onSuccess, const FailureCallback& onFailure)
{
    // The form with ids has always logged its failure under this spelling; log readers match it.
    restoreMigratableIdentity(publicAccountIds, onSuccess, onFailure, "Unable to restore Identity! Error meassage: %s");
}

void IdentityToSessionMigrationImpl::restoreMigratableIdentity(const std::vector<std::string>& publicAccountIds,
    const SessionWithIdsCallback& onSuccess, const FailureCallback& onFailure, const char* failureFormat)
{
    if (!hasMigratableIdentity())
    {
        postEvent([onFailure] {
            logInternalTag(2, MIGRATION_TAG, "Identity refresh token is empty. No Identity to restore!");
            onFailure(Session::Other);
        });
        return;
    }
    identityRegisterOrRestore(
        getIdentityRefreshToken(),
        [this, publicAccountIds, onSuccess, onFailure](std::string accessToken, std::string refreshToken) {
            migrate(std::move(refreshToken), std::move(accessToken), publicAccountIds, onSuccess, onFailure);
        },
        [this, onFailure, failureFormat](Session::ErrorCode code, std::string message) {
            logInternalTag(4, MIGRATION_TAG, failureFormat, message.c_str());
            postEvent([onFailure, code] { onFailure(code); });
        });
}

void IdentityToSessionMigrationImpl::migrate(std::string refreshToken, std::string accessToken,
    const SessionCallback& onSuccess, const FailureCallback& onFailure)
{
    migrate(
        std::move(refreshToken), std::move(accessToken), std::vector<std::string>(),
        [onSuccess](std::shared_ptr<Session> session, std::map<std::string, std::string>) { onSuccess(session); },
        onFailure);
}

void IdentityToSessionMigrationImpl::migrate(std::string refreshToken, std::string accessToken,
    const std::vector<std::string>& publicAccountIds, const SessionWithIdsCallback& onSuccess,
    const FailureCallback& onFailure)
{
    if (refreshToken.empty() || accessToken.empty())
    {
        postEvent([onFailure] {
            logInternalTag(2, MIGRATION_TAG, "Refresh or access token is empty.");
            if (onFailure)
                onFailure(Session::Other);
        });
        return;
    }
    QuarnRequest request(m_params, "session", "1", "sessions/migrate");
    const std::string environment = SessionImpl::getEnvironment(m_params);
    util::JSON body(util::JSON::TYPE_OBJECT);
    body["env"] = util::Base64::encode(environment);
    body["signature"] = SessionImpl::createSignatureWithClientEnvironment(m_params.ClientSecret, environment);
    body["refreshToken"] = std::move(refreshToken);
    body["accessToken"] = std::move(accessToken);
    if (!publicAccountIds.empty())
    {
        util::JSON::array_t ids;
        for (const std::string& id : publicAccountIds)
            ids.emplace_back(id);
        body["publicAccountIds"] = util::JSON(std::move(ids));
    }
    request.setJsonBody(body);
    request.disableLogging();
    httpPost(
        request,
        [this, onSuccess, onFailure](net::HttpResponse response) {
            if (response.status != 200)
            {
                logInternalTag(4, MIGRATION_TAG, "migrate() error: %s", response.body.c_str());
                if (onFailure)
                    postEvent([onFailure] { onFailure(Session::Other); });
                return;
            }
            if (!onSuccess)
                return;
            std::shared_ptr<Session> session(MigratedSessionFactory::createSession(m_params));
            if (!session->attachMigrated(response.body))
            {
                logInternalTag(4, MIGRATION_TAG, "Failed to parse migration response");
                if (onFailure)
                    postEvent([onFailure] { onFailure(Session::Other); });
                return;
            }
            std::map<std::string, std::string> ids;
            try
            {
                const util::JSON answer = util::toJSON(response.body);
                auto playerIds = answer.tryGetJSON("playerIds");
                if (playerIds && playerIds->getType() == util::JSON::TYPE_OBJECT)
                {
                    for (const auto& member : playerIds->asObject())
                        ids[member.first] = member.second.getType() == util::JSON::TYPE_STRING
                                                ? member.second.asString()
                                                : member.second.toString(false);
                }
            }
            catch (const std::exception&)
            {
                logInternalTag(4, MIGRATION_TAG, "Failed to parse public account IDs");
            }
            postEvent([onSuccess, session, ids] { onSuccess(session, ids); });
        },
        [this, onFailure](net::HttpError error) {
            logInternalTag(4, MIGRATION_TAG, "migrate() error: %s", error.message.c_str());
            if (onFailure)
                postEvent([onFailure] { onFailure(Session::NetworkFailure); });
        });
}

void IdentityToSessionMigrationImpl::fallbackSessionLoginWithCredentials(const NetworkCredentials& credentials,
    const SessionCallback& onSuccess, const FailureCallback& onFailure)
{
    std::shared_ptr<Session> session(MigratedSessionFactory::createSession(m_params));
    std::weak_ptr<IdentityToSessionMigrationImpl> self = weak_from_this();
    session->login(
        credentials,
        [self, session, onSuccess] {
            if (auto live = self.lock())
                live->postEvent([onSuccess, session] { onSuccess(session); });
        },
        [self, session, onFailure](Session::ErrorCode code) {
            if (auto live = self.lock())
                live->postEvent([onFailure, code] { onFailure(code); });
        });
}

void IdentityToSessionMigrationImpl::loginMigratableIdentity(const NetworkCredentials& credentials,
    const SessionCallback& onSuccess, const FailureCallback& onFailure)
{
    const NetworkCredentials copy(credentials);
    identityLoginWithCredentials(
        credentials,
        [this, onSuccess, onFailure](std::string accessToken, std::string refreshToken) {
            migrate(std::move(refreshToken), std::move(accessToken), onSuccess, onFailure);
        },
        [this, copy, onSuccess, onFailure](Session::ErrorCode, std::string message) {
            logInternalTag(4, MIGRATION_TAG, "Unable to login Identity! Error message: %s. Trying to login to session.",
                message.c_str());
            fallbackSessionLoginWithCredentials(copy, onSuccess, [onFailure](Session::ErrorCode code) {
                logInternalTag(4, MIGRATION_TAG, "Unable to login Session! Error code: %d.", int(code));
                onFailure(code);
            });
        });
}

void IdentityToSessionMigrationImpl::loginMigratableIdentity(const NetworkCredentials& credentials,
    const std::vector<std::string>& publicAccountIds, const SessionWithIdsCallback& onSuccess,
    const FailureCallback& onFailure)
{
    const NetworkCredentials copy(credentials);
    identityLoginWithCredentials(
        credentials,
        [this, publicAccountIds, onSuccess, onFailure](std::string accessToken, std::string refreshToken) {
            migrate(std::move(refreshToken), std::move(accessToken), publicAccountIds, onSuccess, onFailure);
        },
        [this, copy, publicAccountIds, onSuccess, onFailure](Session::ErrorCode, std::string message) {
            if (!publicAccountIds.empty())
            {
                postEvent([onFailure] {
                    logInternalTag(2, MIGRATION_TAG, "Identity refresh token is empty. No Identity to restore!");
                    onFailure(Session::Other);
                });
                return;
            }
            logInternalTag(4, MIGRATION_TAG, "Unable to login Identity! Error message: %s. Trying to login to session.",
                message.c_str());
            fallbackSessionLoginWithCredentials(
                copy,
                [onSuccess](std::shared_ptr<Session> session) {
                    onSuccess(session, std::map<std::string, std::string>());
                },
                [onFailure](Session::ErrorCode code) {
                    logInternalTag(4, MIGRATION_TAG, "Unable to login Session! Error code: %d.", int(code));
                    onFailure(code);
                });
        });
}

void IdentityToSessionMigrationImpl::identityLoginWithCredentials(const NetworkCredentials& credentials,
    TokensCallback onSuccess, CodeMessageCallback onFailure)
{
    switch (credentials.getNetworkProvider())
    {
    case NetworkProvider::Facebook:
    case NetworkProvider::GameCenter:
    {
        const std::string networkName = credentials.getNetworkName();
        checkIdentityUserExists(
            credentials,
            [this, networkName, onSuccess, onFailure](bool exists, const Attributes& attributes) {
                if (!exists)
                {
                    onFailure(Session::NotFound, "No such identity account for given credentials.");
                    return;
                }
                // On the HTTP thread an error cannot reach the caller: it fails the identity login,
                // which then falls back to the session login (an unreadable account id in the registry).
                try
                {
                    identityLoginWithExternalNetwork(networkName, attributes, onSuccess, onFailure);
                }
                catch (const std::exception& e)
                {
                    onFailure(Session::Other, e.what());
                }
            },
            onFailure);
        return;
    }
    case NetworkProvider::ZuvezUdovare:
    {
        const util::JSON account = util::toJSON(credentials.getCredentials());
        identityLoginWithValmoId(account.getString("email"), account.getString("password"), onSuccess, onFailure);
        return;
    }
    default:
        onFailure(Session::Other, "Unsupported network type!");
    }
}

void IdentityToSessionMigrationImpl::identityLoginWithValmoId(const std::string& email, const std::string& password,
    TokensCallback onSuccess, CodeMessageCallback onFailure)
{
    identityRegisterOrRestore(
        std::string(),
        [this, email, password, onSuccess, onFailure](std::string accessToken, std::string) {
            performValmoIdLogin(accessToken, email, password, onSuccess, onFailure);
        },
        onFailure);
}

void IdentityToSessionMigrationImpl::identityLoginWithExternalNetwork(const std::string& networkName,
    const Attributes& attributes, TokensCallback onSuccess, CodeMessageCallback onFailure)
{
    identityRegisterOrRestore(
        std::string(),
        [this, networkName, attributes, onSuccess, onFailure](std::string accessToken, std::string) {
            performLoginWithExternalNetwork(accessToken, networkName, attributes, onSuccess, onFailure);
        },
        onFailure);
}

void IdentityToSessionMigrationImpl::performValmoIdLogin(const std::string& accessToken, const std::string& email,
    const std::string& password, TokensCallback onSuccess, CodeMessageCallback onFailure)
{
    PlayRequest request(m_params, "identity", "3.0", "wexo/login");
    request.addHeader("X-Access-Token: " + accessToken);
    request.setFormBody(FormData {{"email", email}, {"password", password}});
    request.disableLogging();
    httpPost(
        request,
        [onSuccess, onFailure](net::HttpResponse response) {
            if (response.status >= 200 && response.status <= 299)
            {
                try
                {
                    const Tokens tokens = JsonAccessParser().parse(response.body);
                    onSuccess(tokens.getAccessToken(), tokens.getRefreshToken());
                }
                catch (const std::exception&)
                {
                    logInternalTag(2, MIGRATION_TAG, "Failed to parse valmo ID login response JSON payload.");
                    onFailure(Session::Other, "Failed to parse valmo ID login response JSON payload.");
                }
            }
            else if (response.status == 404)
                onFailure(Session::NotFound, "Player with such email not found.");
            else
                onFailure(Session::Other, std::string());
        },
        [onFailure](net::HttpError) { onFailure(Session::NetworkFailure, "Failed to reach server"); });
}

void IdentityToSessionMigrationImpl::performLoginWithExternalNetwork(const std::string& accessToken,
    const std::string& networkName, const Attributes& attributes, TokensCallback onSuccess,
    CodeMessageCallback onFailure)
{
    PlayRequest request(m_params, "identity", "2.0", "external/auth");
    util::JSON body(util::JSON::TYPE_OBJECT);
    body["provider"] = networkName;
    body["externalAttributes"] = attributesObject(attributes);
    request.setJsonBody(body);
    request.addHeader("X-Access-Token: " + accessToken);
    request.disableLogging();
    httpPost(
        request,
        [onSuccess, onFailure](net::HttpResponse response) {
            if (response.status >= 200 && response.status <= 299)
            {
                Tokens tokens;
                try
                {
                    tokens = JsonAccessParser().parse(response.body);
                }
                catch (const std::exception&)
                {
                    onFailure(Session::Other,
                        "Identity login with external network - failed to parse response JSON payload.");
                    return;
                }
                onSuccess(tokens.getAccessToken(), tokens.getRefreshToken());
            }
            else if (response.status == 404)
                onFailure(Session::NotFound, "Player with not found.");
            else
                onFailure(Session::Other, std::string());
        },
        [onFailure](net::HttpError) { onFailure(Session::NetworkFailure, "Failed to reach server"); });
}

void IdentityToSessionMigrationImpl::prepareExternalAttributes(const NetworkCredentials& credentials,
    AttributesCallback onSuccess, CodeMessageCallback onFailure)
{
    if (credentials.getNetworkProvider() == NetworkProvider::GameCenter)
    {
        const util::JSON gameCenter = util::toJSON(credentials.getCredentials());
        Attributes attributes;
        attributes[std::string("userId")] = gameCenter.getString("playerId");
        onSuccess(attributes);
        return;
    }
    if (credentials.getNetworkProvider() != NetworkProvider::Facebook)
    {
        onFailure(Session::Other, "Unsupported network!");
        return;
    }
    const std::string token = credentials.getCredentials();
    std::unique_ptr<WebRequest> request;
    try
    {
        // The token is escaped: raw, it could add parameters of its own to the query.
        request = std::make_unique<WebRequest>(facebookGraphBase() + "/v3.0/me?access_token=" + Utils::URLEncode(token));
        request->disableLogging();
    }
    catch (const std::exception&)
    {
        onFailure(Session::Other, "Failed to query Facebook player ID.");
        return;
    }
    httpGet(
        *request,
        [token, onSuccess, onFailure](net::HttpResponse response) {
            if (response.status != 200)
            {
                onFailure(Session::Other, "Failed to query Facebook player ID.");
                return;
            }
            std::optional<std::string> id;
            try
            {
                const util::JSON answer = util::toJSON(response.body);
                auto member = answer.tryGetJSON("id");
                if (member && member->getType() == util::JSON::TYPE_STRING)
                    id = member->asString();
            }
            catch (const util::JSON::JSONException&)
            {
                onFailure(Session::Other, "Failed to query Facebook player ID.");
                return;
            }
            // Any string is the id, an empty one too: the identity service decides.
            if (!id)
            {
                onFailure(Session::Other, "Missing ID in Facebook response.");
                return;
            }
            Attributes attributes;
            attributes[std::string("accessToken")] = token;
            attributes[std::string("userId")] = *id;
            onSuccess(attributes);
        },
        [onFailure](net::HttpError) { onFailure(Session::NetworkFailure, "Failed to query Facebook player ID."); });
}

void IdentityToSessionMigrationImpl::checkIdentityUserExists(const NetworkCredentials& credentials,
    ExistsWithAttributesCallback onSuccess, CodeMessageCallback onFailure)
{
    const std::string provider = credentials.getNetworkName();
    prepareExternalAttributes(
        credentials,
        [this, provider, onSuccess, onFailure](const Attributes& attributes) {
            PlayRequest request(m_params, "identity", "3.0", "external/exists");
            util::JSON body(util::JSON::TYPE_OBJECT);
            body["clientId"] = m_params.ClientId;
            body["clientSecret"] = m_params.ClientSecret;
            body["provider"] = provider;
            body["externalAttributes"] = attributesObject(attributes);
            request.setJsonBody(body);
            request.disableLogging();
            httpPost(
                request,
                [attributes, onSuccess, onFailure](net::HttpResponse response) {
                    if (response.status == 404)
                        onSuccess(false, attributes);
                    else if (response.status == 200)
                        onSuccess(true, attributes);
                    else
                        onFailure(Session::Other, "Can't validate network credentials for Identity.");
                },
                [onFailure](net::HttpError) { onFailure(Session::NetworkFailure, "Failed to reach server"); });
        },
        onFailure);
}

void IdentityToSessionMigrationImpl::isExistingIdentityUser(const NetworkCredentials& credentials,
    const IdentityToSessionMigration::ExistsCallback& onSuccess, const FailureCallback& onFailure)
{
    const NetworkProvider provider = credentials.getNetworkProvider();
    if (provider != NetworkProvider::Facebook && provider != NetworkProvider::GameCenter)
    {
        postEvent([onFailure] {
            logInternalTag(4, MIGRATION_TAG, "Unsupported network type!");
            onFailure(Session::Other);
        });
        return;
    }
    checkIdentityUserExists(
        credentials,
        [this, onSuccess](bool exists, const Attributes&) { postEvent([onSuccess, exists] { onSuccess(exists); }); },
        [this, onFailure](Session::ErrorCode code, std::string) {
            postEvent([onFailure, code] {
                logInternalTag(4, MIGRATION_TAG, "Failed to query user existence");
                onFailure(code);
            });
        });
}

IdentityToSessionMigration::IdentityToSessionMigration(const IdentitySessionParameters& parameters)
    : m_impl(std::make_shared<IdentityToSessionMigrationImpl>(parameters))
{
}

IdentityToSessionMigration::~IdentityToSessionMigration() = default;

void IdentityToSessionMigration::onFailureCallback(FailureCallback*, Session::ErrorCode) {}

void IdentityToSessionMigration::onUserExistsSuccessCallback(ExistsCallback*, bool) {}

void IdentityToSessionMigration::onSuccessCallback(SessionCallback*, std::shared_ptr<Session>) {}

void IdentityToSessionMigration::onSuccessWithIdsCallback(SessionWithIdsCallback*, std::shared_ptr<Session>,
    const std::map<std::string, std::string>&)
{
}

bool IdentityToSessionMigration::hasMigratableIdentity() const
{
    return m_impl->hasMigratableIdentity();
}

void IdentityToSessionMigration::restoreMigratableIdentity(const SessionCallback& onSuccess,
    const FailureCallback& onFailure)
{
    m_impl->restoreMigratableIdentity(onSuccess, onFailure);
}

void IdentityToSessionMigration::restoreMigratableIdentity(const std::vector<std::string>& publicAccountIds,
    const SessionWithIdsCallback& onSuccess, const FailureCallback& onFailure)
{
    m_impl->restoreMigratableIdentity(publicAccountIds, onSuccess, onFailure);
}

void IdentityToSessionMigration::loginMigratableIdentity(const NetworkCredentials& credentials,
    const SessionCallback& onSuccess, const FailureCallback& onFailure)
{
    m_impl->loginMigratableIdentity(credentials, onSuccess, onFailure);
}

void IdentityToSessionMigration::loginMigratableIdentity(const NetworkCredentials& credentials,
    const std::vector<std::string>& publicAccountIds, const SessionWithIdsCallback& onSuccess,
    const FailureCallback& onFailure)
{
    m_impl->loginMigratableIdentity(credentials, publicAccountIds, onSuccess, onFailure);
}

void IdentityToSessionMigration::isExistingIdentityUser(const NetworkCredentials& credentials,
    const ExistsCallback& onSuccess, const FailureCallback& onFailure)
{
    m_impl->isExistingIdentityUser(credentials, onSuccess, onFailure);
}

void IdentityToSessionMigration::setFacebookGraphBase(const std::string& base)
{
    IdentityToSessionMigrationImpl::facebookGraphBase() = base;
}

} // namespace mln
