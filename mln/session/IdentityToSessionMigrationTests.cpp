#include "mln/session/IdentityToSessionMigration.h"

#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/session/AccessToken.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/GameCenterNetworkCredentialsBuilder.h"
#include "mln/session/IdentityToSessionMigrationImpl.h"
#include "mln/session/NetworkCredentials.h"
#include "mln/session/Player.h"

#include <mutex>
#include <optional>

namespace mln
{
namespace
{
class IdentityToSessionMigrationTests : public testing::CloudFixture
{
protected:
    std::unique_ptr<IdentityToSessionMigration> migration;
    std::shared_ptr<Session> session;
    std::map<std::string, std::string> ids;
    std::optional<Session::ErrorCode> failure;

    void SetUp() override
    {
        CloudFixture::SetUp();
        migration = std::make_unique<IdentityToSessionMigration>(Parameters());
        IdentityToSessionMigration::setFacebookGraphBase(backend.ServerUrl());
    }
    void TearDown() override
    {
        migration.reset();
        session.reset();
        CloudFixture::TearDown();
    }
    void StoreIdentity(const std::string& refreshToken)
    {
        util::RegistryAccessor framework(true);
        framework.registry()["cloud"]["ValmoIdentityRefreshToken"] = refreshToken;
    }
    IdentityToSessionMigration::SessionCallback OnSession()
    {
        return [this](std::shared_ptr<Session> s) { session = s; };
    }
    IdentityToSessionMigration::SessionWithIdsCallback OnSessionWithIds()
    {
        return [this](std::shared_ptr<Session> s, std::map<std::string, std::string> m) {
            session = s;
            ids = m;
        };
    }
    IdentityToSessionMigration::FailureCallback OnFailure()
    {
        return [this](Session::ErrorCode code) { failure = code; };
    }
    bool Finish()
    {
        return PumpUntil([this] { return session != nullptr || failure.has_value(); });
    }
    void Reset()
    {
        session.reset();
        failure.reset();
        ids.clear();
    }
};

TEST_F(IdentityToSessionMigrationTests, WithoutAStoredIdentityNothingIsSent)
{
    EXPECT_FALSE(migration->hasMigratableIdentity());
    StoreIdentity("");
    EXPECT_FALSE(migration->hasMigratableIdentity());
    migration->restoreMigratableIdentity(OnSession(), OnFailure());
    EXPECT_FALSE(failure.has_value()) << "posted, not called inside";
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Session::Other, failure);
    EXPECT_TRUE(Logged("Identity refresh token is empty. No Identity to restore!"));
    EXPECT_TRUE(backend.Requests().empty());
}

TEST_F(IdentityToSessionMigrationTests, AStoredIdentityIsRestoredAndMigratedIntoASignedInSession)
{
    const std::string identityRefresh = backend.AddIdentity();
    StoreIdentity(identityRefresh);
    ASSERT_TRUE(migration->hasMigratableIdentity());
    migration->restoreMigratableIdentity({"pub-1", "pub-2"}, OnSessionWithIds(), OnFailure());
    ASSERT_TRUE(Finish());
    ASSERT_NE(nullptr, session) << (failure ? int(*failure) : -1);
    EXPECT_TRUE(backend.Problems().empty());
    Player* player = session->getCurrentPlayer();
    EXPECT_TRUE(player->isMigrated());
    EXPECT_EQ((std::map<std::string, std::string> {{"pub-1", player->getPlayerId()}, {"pub-2", player->getPlayerId()}}),
        ids);
    EXPECT_FALSE(session->getAccessToken().isExpired());
    EXPECT_TRUE(migration->hasMigratableIdentity()) << "the old token stays";
    EXPECT_TRUE(Session::hasRestorableSession());

    const util::JSON restore = util::toJSON(backend.RequestsTo("/session/1/apps/cobble-cart/sessions")[0].body);
    EXPECT_EQ(identityRefresh, restore.get("refresh").getString("token"));
    EXPECT_EQ("5010100", restore.get("access").getString("sdkVersion"));
    EXPECT_EQ("67105", restore.get("access").getString("tesselVersion"));
    EXPECT_EQ(migration->impl().getIdentityAccountUUID(), restore.get("access").getString("installationId"));
    const util::JSON first = util::toJSON(migration->impl().createRestoreRequest("").getBodyView().data());
    const util::JSON second = util::toJSON(migration->impl().createRestoreRequest("").getBodyView().data());
    EXPECT_EQ(util::JSON::TYPE_NULL, first.get("refresh").get("token").getType());
    EXPECT_NE(first.get("access").getString("clientSalt"), second.get("access").getString("clientSalt"));
    EXPECT_EQ(2u, util::toJSON(backend.RequestsTo("sessions/migrate")[0].body).getArray("publicAccountIds").size());
    ExpectNowhere(identityRefresh);
}

TEST_F(IdentityToSessionMigrationTests, RefusedRestoresAndMigrationsReportTheirCodes)
{
    StoreIdentity("deleted-identity");
    migration->restoreMigratableIdentity(OnSession(), OnFailure());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Session::PlayerDeleted, failure);
    EXPECT_TRUE(backend.RequestsTo("sessions/migrate").empty());
    EXPECT_TRUE(Logged("Unable to restore Identity! Error message: "));
    EXPECT_FALSE(Logged("Unable to restore Identity! Error meassage: "));
    Reset();
    LiftRateLimits();
    migration->restoreMigratableIdentity({"pub-1"}, OnSessionWithIds(), OnFailure());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Session::PlayerDeleted, failure);
    EXPECT_TRUE(Logged("Unable to restore Identity! Error meassage: ")) << "the form with ids words it so";

    const std::pair<int, Session::ErrorCode> restoreCases[] = {
        {400, Session::BadRequest}, {401, Session::BadRequest}, {404, Session::Other}, {201, Session::Other}};
    for (const auto& c : restoreCases)
    {
        std::string message;
        Session::ErrorCode code;
        IdentityToSessionMigrationImpl::restoreMapHttpError(c.first, message, code);
        EXPECT_EQ(c.second, code) << c.first;
        EXPECT_EQ(c.first == 401, message == "Received an HTTP_UNAUTHORIZED (401) from the server.");
    }

    Reset();
    migration->impl().migrate("refresh", "", OnSession(), OnFailure());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Session::Other, failure);
    EXPECT_TRUE(Logged("Refresh or access token is empty."));

    const std::string identityRefresh = backend.AddIdentity();
    StoreIdentity(identityRefresh);
    const std::pair<const char*, int> migrateCases[] = {
        {"{\"refreshToken\":\"r\",\"player\":{\"id\":\"p\"},\"accessTokenExpiresIn\":5}", 200}, {"{}", 500}};
    for (const auto& c : migrateCases)
    {
        Reset();
        backend.Override("POST", "sessions/migrate", c.second, c.first, 1);
        migration->restoreMigratableIdentity(OnSession(), OnFailure());
        ASSERT_TRUE(Finish());
        EXPECT_EQ(Session::Other, failure) << c.first;
        LiftRateLimits();
    }
    EXPECT_TRUE(Logged("Failed to parse migration response"));
}

TEST_F(IdentityToSessionMigrationTests, RestoreAnswersThatCannotBeReadOrNeverCameFailWithOtherAndTheirMessage)
{
    // The answers arrive on the HTTP thread.
    std::mutex lock;
    std::optional<std::pair<Session::ErrorCode, std::string>> refused;
    bool restored = false;
    const auto restore = [&](IdentityToSessionMigrationImpl& impl) {
        {
            std::lock_guard<std::mutex> hold(lock);
            refused.reset();
            restored = false;
        }
        impl.identityRegisterOrRestore(
            "",
            [&](std::string, std::string) {
                std::lock_guard<std::mutex> hold(lock);
                restored = true;
            },
            [&](Session::ErrorCode code, std::string message) {
                std::lock_guard<std::mutex> hold(lock);
                refused = std::make_pair(code, message);
            });
        return PumpUntil([&] {
            std::lock_guard<std::mutex> hold(lock);
            return restored || refused.has_value();
        });
    };
    const std::string unreadable = "Identity restore - failed to parse response JSON payload.";
    const struct
    {
        int status;
        const char* body;
        Session::ErrorCode code;
        std::string message;
    } cases[] = {
        {200, "not json", Session::Other, unreadable},
        {200, "{}", Session::Other, unreadable},
        {200, "{\"userAuth\":{\"accessToken\":5,\"refreshToken\":\"r\",\"expiresIn\":60}}", Session::Other, unreadable},
        {403, "{}", Session::PlayerDeleted, "Received HTTP_FORBIDDEN (403) - probably player has been deleted."},
        {400, "{}", Session::BadRequest, "Client credentials are not valid"},
        {204, "", Session::Other, ""},
    };
    for (const auto& c : cases)
    {
        backend.Override("POST", "/session/1/apps/cobble-cart/sessions", c.status, c.body, 1);
        ASSERT_TRUE(restore(migration->impl())) << c.body;
        EXPECT_FALSE(restored) << c.body;
        EXPECT_EQ(std::make_pair(c.code, c.message), refused) << c.status << " " << c.body;
        LiftRateLimits();
    }
    ASSERT_TRUE(restore(migration->impl()));
    EXPECT_TRUE(restored) << "a new identity for an empty token";

    // No answer at all is Other too, with no message: not the transport code of the other requests.
    IdentitySessionParameters unreachable = Parameters();
    unreachable.ServerUrl = "http://127.0.0.1:1";
    IdentityToSessionMigration offline(unreachable);
    ASSERT_TRUE(restore(offline.impl()));
    EXPECT_EQ(std::make_pair(Session::Other, std::string()), refused);
}

TEST_F(IdentityToSessionMigrationTests, AMigratedSessionComesWithThePlayerIdsOfItsAnswer)
{
    const std::string signIn =
        "\"accessToken\":\"a\",\"refreshToken\":\"r\",\"accessTokenExpiresIn\":60,\"player\":{\"id\":\"p\"}";
    const struct
    {
        std::string extra;
        std::map<std::string, std::string> ids;
    } cases[] = {
        {",\"playerIds\":{\"s\":\"p-1\",\"n\":5,\"o\":{\"b\":1,\"a\":\"x\"}}",
            {{"s", "p-1"}, {"n", "5"}, {"o", "{\"a\":\"x\",\"b\":1}"}}},
        {",\"playerIds\":[\"p-1\"]", {}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        Reset();
        backend.Override("POST", "sessions/migrate", 200, "{" + signIn + c.extra + "}", 1);
        migration->impl().migrate("identity-refresh", "identity-access", {"pub-1"}, OnSessionWithIds(), OnFailure());
        ASSERT_TRUE(Finish()) << c.extra;
        ASSERT_NE(nullptr, session) << c.extra;
        EXPECT_EQ("p", session->getAccountId()) << c.extra;
        EXPECT_EQ(c.ids, ids) << c.extra;
    }

    // A migrate request that gets no answer is a network failure.
    IdentitySessionParameters unreachable = Parameters();
    unreachable.ServerUrl = "http://127.0.0.1:1";
    IdentityToSessionMigration offline(unreachable);
    Reset();
    offline.impl().migrate("identity-refresh", "identity-access", OnSession(), OnFailure());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Session::NetworkFailure, failure);
}

TEST_F(IdentityToSessionMigrationTests, AFallbackLoginOfAServiceDestroyedMeanwhileReportsNothing)
{
    backend.SetLatencyMilliseconds(150);
    migration->impl().fallbackSessionLoginWithCredentials(
        DummyNetworkCredentialsBuilder::create("d-late"), OnSession(), OnFailure());
    migration.reset();
    PumpFor(std::chrono::milliseconds(400));
    EXPECT_EQ(nullptr, session);
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(1u, backend.RequestsTo("sessions/login").size()) << "the login itself went out";
}

TEST_F(IdentityToSessionMigrationTests, IdentityAnswersCountByTheirStatusAndWhatTheyHold)
{
    // The steps answer on the HTTP thread: the outcome is kept under a lock, as text.
    std::mutex lock;
    std::string outcome;
    const auto await = [&](const std::function<void()>& start) {
        {
            std::lock_guard<std::mutex> hold(lock);
            outcome.clear();
        }
        start();
        EXPECT_TRUE(PumpUntil([&] {
            std::lock_guard<std::mutex> hold(lock);
            return !outcome.empty();
        }));
        std::lock_guard<std::mutex> hold(lock);
        return outcome;
    };
    const auto note = [&](const std::string& text) {
        std::lock_guard<std::mutex> hold(lock);
        outcome = text;
    };
    IdentityToSessionMigrationImpl& impl = migration->impl();
    const auto onTokens = [&](std::string access, std::string refresh) { note("tokens " + access + " " + refresh); };
    const auto onRefused = [&](Session::ErrorCode code, std::string message) {
        note("refused " + std::to_string(int(code)) + " " + message);
    };
    IdentityToSessionMigrationImpl::Attributes attributes;
    attributes[std::string("userId")] = "G:1";
    const std::function<void()> starts[] = {
        [&] { impl.performValmoIdLogin("x-access", "e@example.com", "pw", onTokens, onRefused); },
        [&] { impl.performLoginWithExternalNetwork("x-access", "gamecenter", attributes, onTokens, onRefused); },
    };
    const std::string tokens = "{\"accessToken\":\"ia\",\"refreshToken\":\"ir\",\"expiresIn\":60}";
    const struct
    {
        int start;
        const char* path;
        int status;
        std::string body;
        std::string outcome;
    } logins[] = {
        {0, "wexo/login", 201, tokens, "tokens ia ir"},
        {0, "wexo/login", 200, "{\"accessToken\":\"ia\",\"refreshToken\":\"\",\"expiresIn\":60}",
            "refused 7 Failed to parse valmo ID login response JSON payload."},
        {0, "wexo/login", 404, "{}", "refused 1 Player with such email not found."},
        {0, "wexo/login", 500, "{}", "refused 7 "},
        {1, "external/auth", 201, tokens, "tokens ia ir"},
        {1, "external/auth", 200, "not json",
            "refused 7 Identity login with external network - failed to parse response JSON payload."},
        {1, "external/auth", 404, "{}", "refused 1 Player with not found."},
        {1, "external/auth", 503, "{}", "refused 7 "},
    };
    for (const auto& c : logins)
    {
        backend.Override("POST", c.path, c.status, c.body, 1);
        EXPECT_EQ(c.outcome, await(starts[c.start])) << c.path << " " << c.status;
        EXPECT_EQ("x-access", backend.RequestsTo(c.path).back().Header("X-Access-Token")) << c.path;
        LiftRateLimits();
    }
    EXPECT_TRUE(Logged("Failed to parse valmo ID login response JSON payload."));

    const NetworkCredentials gameCenter =
        GameCenterNetworkCredentialsBuilder::create("G:1", "com.example", "c2FsdA==", "https://k", "c2ln", 5);
    const NetworkCredentials facebook = FacebookNetworkCredentialsBuilder::create("fb-token");
    const auto check = [&](const NetworkCredentials& credentials) {
        return await([&] {
            impl.checkIdentityUserExists(
                credentials,
                [&](bool exists, const IdentityToSessionMigrationImpl::Attributes&) {
                    note(exists ? "exists" : "no account");
                },
                onRefused);
        });
    };
    backend.Override("POST", "external/exists", 404, "{}", 1);
    EXPECT_EQ("no account", check(gameCenter));
    backend.Override("POST", "external/exists", 500, "{}", 1);
    EXPECT_EQ("refused 7 Can't validate network credentials for Identity.", check(gameCenter));
    LiftRateLimits();
    const size_t checks = backend.RequestsTo("external/exists").size();
    // Only a 200 graph answer with a string id gives the Facebook attributes.
    backend.Override("GET", "/v3.0/me", 201, "{\"id\":\"fb-1\"}", 1);
    EXPECT_EQ("refused 7 Failed to query Facebook player ID.", check(facebook));
    backend.Override("GET", "/v3.0/me", 200, "{\"id\":5}", 1);
    EXPECT_EQ("refused 7 Missing ID in Facebook response.", check(facebook));
    EXPECT_EQ(checks, backend.RequestsTo("external/exists").size());
}

TEST_F(IdentityToSessionMigrationTests, AFailedMigrateAfterAnIdentityLoginIsTheCallersErrorWithoutASessionLogin)
{
    backend.AddIdentity("cart@example.com", "correct horse");
    backend.Override("POST", "sessions/migrate", 500, "{}", 1);
    migration->loginMigratableIdentity(
        ZuvezUdovareNetworkCredentialsBuilder::create("cart@example.com", "correct horse"), OnSession(), OnFailure());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Session::Other, failure);
    EXPECT_EQ(1u, backend.RequestsTo("sessions/migrate").size());
    EXPECT_TRUE(backend.RequestsTo("sessions/login").empty());
}

TEST_F(IdentityToSessionMigrationTests, IdentityLoginsMigrateAndFallBackToASessionLogin)
{
    backend.AddIdentity("cart@example.com", "correct horse");
    migration->loginMigratableIdentity(
        ZuvezUdovareNetworkCredentialsBuilder::create("cart@example.com", "correct horse"), OnSession(), OnFailure());
    ASSERT_TRUE(Finish());
    ASSERT_NE(nullptr, session);
    EXPECT_TRUE(session->getCurrentPlayer()->isMigrated());
    EXPECT_EQ(1u, backend.RequestsTo("wexo/login").size());
    EXPECT_EQ("email=cart%40example.com&password=correct%20horse", backend.RequestsTo("wexo/login")[0].body);

    Reset();
    migration->loginMigratableIdentity(
        ZuvezUdovareNetworkCredentialsBuilder::create("new@example.com", "pw-secret"), OnSession(), OnFailure());
    ASSERT_TRUE(Finish());
    ASSERT_NE(nullptr, session) << "the session login took over";
    EXPECT_FALSE(session->getCurrentPlayer()->isMigrated());
    EXPECT_TRUE(Logged("Player with such email not found."));
    EXPECT_EQ(1u, backend.RequestsTo("sessions/login").size());

    Reset();
    migration->loginMigratableIdentity(DummyNetworkCredentialsBuilder::create("d-9"), {}, OnSessionWithIds(), OnFailure());
    ASSERT_TRUE(Finish());
    ASSERT_NE(nullptr, session);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(Logged("Unsupported network type!"));

    Reset();
    migration->loginMigratableIdentity(
        DummyNetworkCredentialsBuilder::create("d-9"), {"pub"}, OnSessionWithIds(), OnFailure());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Session::Other, failure) << "no fallback with account ids";
    ExpectNowhere("correct horse");
    ExpectNowhere("pw-secret");
}

TEST_F(IdentityToSessionMigrationTests, ExternalNetworksAreCheckedThenLoggedIn)
{
    backend.AddIdentity("", "", "gamecenter", "G:77");
    backend.SetFacebookUser("fb-access", "fb-77");
    backend.AddIdentity("", "", "facebook", "fb-77");
    const NetworkCredentials gameCenter =
        GameCenterNetworkCredentialsBuilder::create("G:77", "com.example", "c2FsdA==", "https://k", "c2ln", 5);

    std::optional<bool> exists;
    migration->isExistingIdentityUser(
        gameCenter, [&](bool e) { exists = e; }, OnFailure());
    EXPECT_FALSE(exists.has_value());
    ASSERT_TRUE(PumpUntil([&] { return exists.has_value(); }));
    EXPECT_TRUE(*exists);
    const util::JSON check = util::toJSON(backend.RequestsTo("external/exists")[0].body);
    EXPECT_EQ("G:77", check.get("externalAttributes").getString("userId"));
    EXPECT_FALSE(check.get("externalAttributes").has("accessToken"));

    exists.reset();
    migration->isExistingIdentityUser(
        FacebookNetworkCredentialsBuilder::create("unknown-token"), [&](bool e) { exists = e; },
        OnFailure());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Session::Other, failure) << "the graph refused the token";
    failure.reset();
    backend.SetFacebookUser("fb-empty-id", "");
    migration->isExistingIdentityUser(
        FacebookNetworkCredentialsBuilder::create("fb-empty-id"), [&](bool e) { exists = e; }, OnFailure());
    ASSERT_TRUE(PumpUntil([&] { return exists.has_value() || failure.has_value(); }));
    EXPECT_EQ(std::optional<bool>(false), exists) << "an empty id is still an id: the service has no such account";
    EXPECT_EQ("", util::toJSON(backend.RequestsTo("external/exists").back().body)
                      .get("externalAttributes")
                      .getString("userId"));
    failure.reset();
    migration->isExistingIdentityUser(
        DummyNetworkCredentialsBuilder::create("x"), [&](bool e) { exists = e; }, OnFailure());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Session::Other, failure);

    Reset();
    migration->loginMigratableIdentity(gameCenter, OnSession(), OnFailure());
    ASSERT_TRUE(Finish());
    ASSERT_NE(nullptr, session);
    EXPECT_TRUE(session->getCurrentPlayer()->isMigrated());

    Reset();
    migration->loginMigratableIdentity(FacebookNetworkCredentialsBuilder::create("fb-access"), OnSession(), OnFailure());
    ASSERT_TRUE(Finish());
    ASSERT_NE(nullptr, session);
    EXPECT_TRUE(session->getCurrentPlayer()->isMigrated());
    EXPECT_EQ("/v3.0/me?access_token=fb-access", backend.RequestsTo("/v3.0/me").back().target);
    EXPECT_TRUE(backend.Problems().empty());
}

TEST_F(IdentityToSessionMigrationTests, AnUnreadableAccountIdInTheRegistryEndsTheIdentityLoginInTheSessionLogin)
{
    backend.AddIdentity("", "", "gamecenter", "G:78");
    {
        util::RegistryAccessor framework(true);
        framework.registry()["id"] = 5;
    }
    const NetworkCredentials gameCenter =
        GameCenterNetworkCredentialsBuilder::create("G:78", "com.example", "c2FsdA==", "https://k", "c2ln", 5);
    migration->loginMigratableIdentity(gameCenter, OnSession(), OnFailure());
    ASSERT_TRUE(Finish());
    ASSERT_NE(nullptr, session) << (failure ? int(*failure) : -1);
    EXPECT_FALSE(session->getCurrentPlayer()->isMigrated());
    EXPECT_EQ(1u, backend.RequestsTo("external/exists").size());
    EXPECT_TRUE(backend.RequestsTo("sessions/migrate").empty());
    EXPECT_EQ(1u, backend.RequestsTo("sessions/login").size());
}
}
}
