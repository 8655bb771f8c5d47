/*
 * Drives Session, Player and the services built on them against a scripted backend and checks what
 * the caller, the registry, the log and the backend each get to see. A typical test starts a
 * request, pumps the event queue until a callback has left its mark in a flag or an optional, and
 * then compares state. Backend overrides and latency are set before the request they are meant
 * for, and recorded outcomes are cleared between attempts, since a stale one would end the next
 * wait at once. Several tests check timing too: whether a failure arrives inside the call or is
 * posted, and that a destroyed session stays silent.
 */
#include "mln/session/Session.h"

#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/core/Exception.h"
#include "mln/core/Platform.h"
#include "mln/core/Registry.h"
#include "mln/core/ServerLogger.h"
#include "mln/push/PushNotifications.h"
#include "mln/session/AccessToken.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/GameCenterNetworkCredentialsBuilder.h"
#include "mln/session/Player.h"
#include "mln/session/SessionImpl.h"
#include "mln/storage/Storage.h"
#include "mln/summary/Summary.h"

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mln
{
namespace
{
// The callbacks made here write to members of the fixture, so they stay valid after the session
// that received them is gone. That lets a test destroy a session and still see whether it
// answered.
class SessionTests : public testing::CloudFixture
{
protected:
    // Empty means that no failure was reported, which keeps silence apart from every error code,
    // whatever its number.
    std::optional<Session::ErrorCode> failure;
    bool succeeded = false;

    Session::SuccessCallback OnSuccess()
    {
        return [this] { succeeded = true; };
    }
    Session::FailureCallback OnFailure()
    {
        return [this](Session::ErrorCode code) { failure = code; };
    }
    // Either outcome ends a wait, so that a failing sign-in stops a test early instead of letting
    // it run into the timeout. Tests that need success must check `succeeded` as well.
    bool Finished() { return succeeded || failure.has_value(); }
    // Has to run before each further attempt of the same test: with an old outcome still set,
    // Finished() is true at once and the wait would not wait.
    void Reset()
    {
        succeeded = false;
        failure.reset();
    }
    // Registers a new player when no credentials are given, otherwise logs in. It uses EXPECT
    // rather than ASSERT because the ASSERT macros return without a value and do not compile in a
    // function that returns one. The outcome is cleared at the end, so the caller starts with a
    // clean record.
    std::shared_ptr<Session> SignedIn(const NetworkCredentials* credentials = nullptr)
    {
        auto session = std::make_shared<Session>(Parameters());
        if (credentials)
            session->login(*credentials, OnSuccess(), OnFailure());
        else
            session->registerPlayer(OnSuccess(), OnFailure());
        EXPECT_TRUE(PumpUntil([this] { return Finished(); }));
        EXPECT_TRUE(succeeded);
        Reset();
        return session;
    }
};

TEST_F(SessionTests, RegisterSignsInAndKeepsItsTokensOutOfLogsAndFiles)
{
    // Before sign-in the getters still answer: id 0, an expired token, and a placeholder player
    // whose id is empty and whose use is logged. The token header is present too, with nothing
    // after its name.
    Session session(Parameters());
    EXPECT_EQ(0, session.getSessionId());
    EXPECT_TRUE(session.getAccessToken().isExpired());
    EXPECT_EQ("", session.getCurrentPlayer()->getPlayerId());
    EXPECT_TRUE(Logged("You cannot get player information until you have initialised the session."));
    EXPECT_EQ("Valmo-Access-Token: ", session.getRequestHeaders()[0]);

    session.registerPlayer(OnSuccess(), OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    ASSERT_TRUE(succeeded);
    EXPECT_TRUE(backend.Problems().empty());
    const std::string playerId = session.getCurrentPlayer()->getPlayerId();
    EXPECT_FALSE(playerId.empty());
    EXPECT_EQ(playerId, session.getAccountId());
    EXPECT_GT(session.getSessionId(), 0);
    EXPECT_FALSE(session.getAccessToken().isExpired());
    EXPECT_TRUE(Session::hasRestorableSession());
    const std::vector<std::string> headers = session.getRequestHeaders();
    EXPECT_EQ("Valmo-Access-Token: " + session.getAccessTokenString(), headers[0]);
    EXPECT_EQ("Valmo-App-Env: " + session.getEncodedAppEnv(), headers[1]);

    ExpectNowhere(session.getRefreshToken());
    ExpectNowhere(session.getAccessTokenString());
    // Besides the token values, the path of the sign-in request must stay out of the log.
    EXPECT_FALSE(Logged("sessions/register"));
}

TEST_F(SessionTests, EnvironmentsAndSignatureCarryTheParameters)
{
    IdentitySessionParameters parameters = Parameters();
    // With no locale in the parameters the device language has to take its place, which the check
    // of "locale" below relies on.
    parameters.Locale.clear();
    const util::JSON body = util::toJSON(Session::getEnvironment(parameters));
    EXPECT_EQ(parameters.ClientId, body.get("app").getString("appId"));
    EXPECT_EQ("5.1.1.0", body.get("app").getString("signetSdkVersion"));
    EXPECT_EQ("", body.get("app").getString("definition"));
    // The same offset travels in two forms: as a number in the body's "device" object and as a
    // string in the encoded header. The two also differ for an unset definition, which the body
    // carries as an empty string and the header leaves out.
    EXPECT_EQ(util::JSON::TYPE_NUMBER, body.get("device").get("utcOffset").getType());
    EXPECT_EQ(core::l10n::getLanguage(), body.get("device").getString("locale"));

    Session session(parameters);
    const util::JSON header = util::toJSON(util::Base64::decode(session.getEncodedAppEnv()));
    EXPECT_FALSE(header.has("definition"));
    EXPECT_EQ("AppStore", header.getString("distChannel"));
    EXPECT_EQ(util::JSON::TYPE_STRING, header.get("utcOffsetInSeconds").getType());

    const std::string signature = SessionImpl::createSignatureWithClientEnvironment("s", "{\"a\":1}");
    // HMAC-SHA256 gives 32 bytes, which Base64 turns into 44 characters, the last one a "=" for
    // padding. Without the padding 43 remain.
    EXPECT_EQ(43u, signature.size());
    EXPECT_EQ(std::string::npos, signature.find_first_of("=+/"));
}

TEST_F(SessionTests, StatusesMapToErrorCodes)
{
    // 401 and 403 share one code. Statuses without a code of their own, here 409 and 500, end in
    // Other, and so does 200, because the mapping is meant for answers already known to be
    // failures.
    const std::pair<int, Session::ErrorCode> cases[] = {{400, Session::BadRequest}, {401, Session::Unauthorized},
        {403, Session::Unauthorized}, {404, Session::NotFound}, {410, Session::PlayerDeleted}, {460, Session::Rejected},
        {200, Session::Other}, {409, Session::Other}, {500, Session::Other}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, SessionImpl::errorFromStatus(c.first)) << c.first;
}

TEST_F(SessionTests, AnAccessTokensExpiryIsItsLifetimeInMillisecondsFromNowEvenPastThe32BitRange)
{
    Session session(Parameters());
    // 3600 seconds give 3600000 ms, which fits 32 bits; 3000000 seconds give 3000000000 ms, above
    // the limit of 2147483647. A product formed in int would overflow on the second value only.
    for (const int seconds : {3600, 3000000})
    {
        // The cast comes before the multiplication, so the expected value itself is computed in 64
        // bits.
        const int64_t lifetime = static_cast<int64_t>(seconds) * 1000;
        session.impl().setAccessToken("t", seconds);
        const int64_t left = session.getAccessToken().expiresInMillis();
        EXPECT_LE(left, lifetime) << seconds;
        // Some time passes between storing the token and reading its rest, so the rest may be up
        // to a minute short. For 3600 seconds it must lie above 3540000 and at most at 3600000.
        EXPECT_GT(left, lifetime - 60000) << seconds;
        EXPECT_EQ("t", session.getAccessTokenString());
    }
}

TEST_F(SessionTests, LoginWithEachNetworkLinksThePlayer)
{
    // The backend must know this token first, because the linked id is the user behind it: logging
    // in with "fb-token-1" links "fb-100".
    backend.SetFacebookUser("fb-token-1", "fb-100");
    // Pairs each kind of credentials with the id expected on the player. That id is not the same
    // part everywhere: Google's joins application and token with a slash, while the e-mail login
    // uses the address and never the password.
    struct Case
    {
        NetworkCredentials credentials;
        std::string networkId;
    } cases[] = {
        {DummyNetworkCredentialsBuilder::create("dummy-1"), "dummy-1"},
        {FacebookNetworkCredentialsBuilder::create("fb-token-1"), "fb-100"},
        {ZuvezUdovareNetworkCredentialsBuilder::create("cart@example.com", "hunter2-secret"), "cart@example.com"},
        {GoogleNetworkCredentialsBuilder::create("google-app", "google-token"), "google-app/google-token"},
        {GameCenterNetworkCredentialsBuilder::create("G:42", "com.example", "c2FsdA==", "https://k", "c2ln", 1), "G:42"},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<Session> session = SignedIn(&c.credentials);
        Player* player = session->getCurrentPlayer();
        // Asserted before the lookup below, since at() throws for a missing key and would end the
        // test without naming the case.
        ASSERT_EQ(1u, player->getNetworks().count(c.credentials.getNetworkProvider())) << c.networkId;
        EXPECT_EQ(c.networkId, player->getNetworks().at(c.credentials.getNetworkProvider()));
        // Compares both sides: the player the client holds must be the one the backend has linked
        // to this network id.
        EXPECT_EQ(player->getPlayerId(), backend.PlayerIdOfNetwork(c.credentials.getNetworkName(), c.networkId));
    }
    EXPECT_TRUE(backend.Problems().empty());
    ExpectNowhere("hunter2-secret");
    ExpectNowhere("fb-token-1");
}

TEST_F(SessionTests, RefusedLoginsFailWithTheirCodeAndAllowANewAttempt)
{
    const std::pair<int, Session::ErrorCode> cases[] = {{401, Session::Unauthorized}, {403, Session::Unauthorized},
        {404, Session::NotFound}, {410, Session::PlayerDeleted}, {460, Session::Rejected}, {500, Session::Other}};
    // One session serves all the cases. If a refused login left the state at Initializing, the
    // next round would report AlreadyInitialized instead of its own code.
    Session session(Parameters());
    const NetworkCredentials credentials = DummyNetworkCredentialsBuilder::create("d");
    for (const auto& c : cases)
    {
        // The override holds for a single answer, so it cannot leak into a later login.
        backend.Override("POST", "sessions/login", c.first, "{\"error\":\"no\"}", 1);
        session.login(credentials, OnSuccess(), OnFailure());
        ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
        EXPECT_EQ(c.second, failure) << c.first;
        Reset();
        LiftRateLimits();
    }
    // Both tokens are there but the player is missing. The whole sign-in fails, and the access
    // token "a" must not stay behind in the session.
    backend.Override("POST", "sessions/register", 200, "{\"accessToken\":\"a\",\"refreshToken\":\"r\"}", 1);
    session.registerPlayer(OnSuccess(), OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::Other, failure) << "an answer without player";
    EXPECT_TRUE(session.getAccessTokenString().empty());
    Reset();
    // A login refused before it is sent leaves the session free for the next attempt.
    EXPECT_THROW(session.login(NetworkCredentials(static_cast<NetworkProvider>(5), "x"), OnSuccess(), OnFailure()),
        Exception);
    session.login(credentials, OnSuccess(), OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    // On failure the message shows the reported code, or -1 if no callback recorded one.
    EXPECT_TRUE(succeeded) << (failure ? int(*failure) : -1);
}

TEST_F(SessionTests, SecondSignInWhileOneIsInFlightIsRefused)
{
    // Slow answers keep the registration in flight while the login below is attempted.
    backend.SetLatencyMilliseconds(200);
    Session session(Parameters());
    std::optional<Session::ErrorCode> second;
    session.registerPlayer(OnSuccess(), OnFailure());
    session.login(
        DummyNetworkCredentialsBuilder::create("x"), [] {}, [&](Session::ErrorCode code) { second = code; });
    // Waits for both outcomes: refusing the second sign-in must not disturb the first, which still
    // succeeds.
    ASSERT_TRUE(PumpUntil([&] { return succeeded && second.has_value(); }));
    EXPECT_EQ(Session::AlreadyInitialized, second);
    second.reset();
    // Now the first sign-in has completed, and the refusal carries the same code as during the
    // flight.
    session.restore([] {}, [&](Session::ErrorCode code) { second = code; });
    ASSERT_TRUE(PumpUntil([&] { return second.has_value(); }));
    EXPECT_EQ(Session::AlreadyInitialized, second);
}

TEST_F(SessionTests, ASessionDestroyedWhileItsRequestIsInFlightReportsNothing)
{
    // Each case starts one kind of request. `signedIn` marks those that need tokens or a real
    // player, which a fresh session does not have.
    const struct
    {
        const char* name;
        bool signedIn;
        std::function<void(Session&)> start;
    } cases[] = {
        {"register", false, [this](Session& s) { s.registerPlayer(OnSuccess(), OnFailure()); }},
        {"login", false,
            [this](Session& s) {
                s.login(DummyNetworkCredentialsBuilder::create("in-flight"), OnSuccess(), OnFailure());
            }},
        {"restore", false, [this](Session& s) { s.restore("refresh", OnSuccess(), OnFailure()); }},
        {"renewal", true,
            [this](Session& s) {
                s.updateAccessToken([this](const AccessToken&) { succeeded = true; }, OnFailure());
            }},
        {"findPlayers", true,
            [this](Session& s) {
                s.findPlayers(
                    Session::Id, {"p"}, [this](const std::map<std::string, OtherPlayer>&) { succeeded = true; },
                    OnFailure());
            }},
        {"setData", true,
            [this](Session& s) {
                s.getCurrentPlayer()->setData(
                    PlayerData(), [this] { succeeded = true; },
                    [this](Player::ErrorCode) { failure = Session::Other; });
            }},
    };
    for (const auto& c : cases)
    {
        // The sign-in happens before the latency is raised, so only the request under test is
        // slowed down.
        std::shared_ptr<Session> session = c.signedIn ? SignedIn() : std::make_shared<Session>(Parameters());
        backend.SetLatencyMilliseconds(150);
        Reset();
        c.start(*session);
        // The request is still travelling when the last reference goes. Its answer is due after
        // 150 ms, well inside the 300 ms pumped next, so a callback that survived the session
        // would show up in Finished().
        session.reset();
        PumpFor(std::chrono::milliseconds(300));
        EXPECT_FALSE(Finished()) << c.name;
        // Back to zero, or the sign-in of the next case would be delayed as well.
        backend.SetLatencyMilliseconds(0);
    }
}

TEST_F(SessionTests, RestoreAfterARestartSignsTheSamePlayerIn)
{
    // The first session is destroyed at the end of the inner block. What links it to the second is
    // the refresh token it stored, plus this copy of the player id for the comparison.
    std::string playerId;
    {
        std::shared_ptr<Session> first = SignedIn();
        playerId = first->getCurrentPlayer()->getPlayerId();
    }
    Session again(Parameters());
    ASSERT_TRUE(Session::hasRestorableSession());
    again.restore(OnSuccess(), OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    ASSERT_TRUE(succeeded);
    EXPECT_EQ(playerId, again.getCurrentPlayer()->getPlayerId());
    // Registration does not use this path, so the one request counted here is the restore.
    EXPECT_EQ(1u, backend.RequestsTo("sessions/refresh").size());

    // Removes the stored token only. The running session keeps its own copy, as the last check
    // shows, and can go on renewing.
    removeSessionRefreshToken();
    EXPECT_FALSE(Session::hasRestorableSession());
    EXPECT_FALSE(again.getRefreshToken().empty());
}

TEST_F(SessionTests, RestoreWithoutAStoredTokenFailsAndLeavesTheSessionOpen)
{
    Session session(Parameters());
    EXPECT_FALSE(Session::hasRestorableSession());
    session.restore(OnSuccess(), OnFailure());
    EXPECT_FALSE(failure.has_value()) << "posted, not called inside";
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::Other, failure);
    EXPECT_TRUE(Logged("Refresh token is empty. Session::restore() called when hasRestorableSession() is false"));
    // An empty token is refused locally, without a request to the backend.
    EXPECT_TRUE(backend.RequestsTo("sessions/refresh").empty());
    Reset();
    // A token passed in by the caller skips the stored one and is sent even though nothing is
    // stored, so here it is the backend that refuses it.
    session.restore("unknown-token", OnSuccess(), OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::Unauthorized, failure);
    Reset();
    // A refused refresh's answer may carry tokens: it is never logged.
    backend.Override("POST", "sessions/refresh", 401, "{\"accessToken\":\"answer-secret\"}", 1);
    session.restore("any", OnSuccess(), OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::Unauthorized, failure);
    EXPECT_FALSE(Logged("answer-secret"));
    Reset();
    // The status says success but the body cannot be parsed. A restore reports this as BadRequest,
    // not as the Other that the missing stored token gave.
    backend.Override("POST", "sessions/refresh", 200, "not json", 1);
    session.restore("any", OnSuccess(), OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::BadRequest, failure);
    Reset();
    // After four failed restores the session must still accept a sign-in.
    session.registerPlayer(OnSuccess(), OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_TRUE(succeeded);
}

TEST_F(SessionTests, ATokenCallbackMayDropTheLastReferenceToItsSession)
{
    // Complete enough for a sign-in, with token, lifetime and player, and the same text serves for
    // the renewal.
    const std::string answer = "{\"accessToken\":\"a\",\"player\":{\"id\":\"p\"},\"accessTokenExpiresIn\":60}";
    // The call of the token callback that drops the session: the attach itself, or the renewal after it.
    for (int dropOnCall : {1, 2})
    {
        // The callback below captures this pointer by reference. Capturing a copy would make the
        // session own a callback that owns the session, and the reset inside it would then destroy
        // nothing.
        auto session = std::make_shared<Session>(Parameters());
        int calls = 0;
        session->attach(
            [&] {
                // The reset happens while the session's own code is waiting for the callback to
                // return. That code must hold a reference of its own, or it would go on in a
                // destroyed object.
                if (++calls == dropOnCall)
                    session.reset();
                return answer;
            },
            OnFailure());
        ASSERT_TRUE(PumpUntil([&] { return calls == 1; })) << dropOnCall;
        // With dropOnCall 1 the pointer is already empty here and the renewal is skipped. With 2
        // the session has survived the attach, and the renewal brings the second call, which drops
        // it.
        if (session)
        {
            session->updateAccessToken(nullptr, OnFailure());
            ASSERT_TRUE(PumpUntil([&] { return calls == 2; })) << dropOnCall;
        }
        // Gives anything still queued for the dropped session the time to run, so that a late
        // failure would be noticed.
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_FALSE(session) << dropOnCall;
        EXPECT_FALSE(failure.has_value()) << dropOnCall;
    }
}

TEST_F(SessionTests, TheOlderLibrarysRefreshTokenIsReadUntilTheSdkStoresOne)
{
    {
        // The accessor lives in its own block, so it is gone before the session code opens the
        // registry itself.
        util::RegistryAccessor framework(true);
        framework.registry()["IdentitySession"]["CurrentPlayerRefreshToken"] = "legacy-refresh";
    }
    EXPECT_TRUE(Session::hasRestorableSession());
    EXPECT_EQ("legacy-refresh", SessionImpl::readStoredRefreshToken());
    // Removal has to cover the older entry as well. If it stayed, hasRestorableSession() would
    // find it again and still return true.
    removeSessionRefreshToken();
    EXPECT_FALSE(Session::hasRestorableSession());
}

TEST_F(SessionTests, AttachTakesTokensFromTheApplicationAndStoresNoRefreshToken)
{
    Session session(Parameters());
    // A missing callback is an error of the caller and is thrown from the call itself, unlike a
    // bad answer, which reaches the failure callback.
    try
    {
        session.attach(nullptr, OnFailure());
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ("Cannot attach a session without a valid onAttachedTokenUpdateRequested callback!", e.what());
    }
    // Supplies a token and an account id that the backend knows, as an application with its own
    // sign-in would.
    std::shared_ptr<Session> registered = SignedIn();
    const std::string access = registered->getAccessTokenString();
    int asked = 0;
    session.attach(
        [&] {
            ++asked;
            return "{\"accessToken\":\"" + access +
                   "\",\"refreshToken\":\"ignored\",\"accessTokenExpiresIn\":60,\"player\":{\"id\":\"" +
                   registered->getAccountId() + "\"}}";
        },
        OnFailure());
    ASSERT_TRUE(PumpUntil([&] { return session.impl().getState() == SessionImpl::Initialized; }));
    EXPECT_EQ(1, asked);
    EXPECT_EQ(registered->getAccountId(), session.getAccountId());
    // The "ignored" refresh token of the answer is not taken over, since an attached session
    // renews through its callback.
    EXPECT_TRUE(session.getRefreshToken().empty());
    // The registration above had stored a refresh token of its own, so attaching must also have
    // removed what was in the registry.
    EXPECT_FALSE(Session::hasRestorableSession());

    // Renewal of an attached session asks the application again.
    session.updateAccessToken();
    // Nothing is pumped in between: the callback has run and its answer is stored before the
    // blocking renewal returns.
    EXPECT_EQ(2, asked);
    EXPECT_FALSE(session.getAccessToken().isExpired());

    Session broken(Parameters());
    // Valid JSON, but with neither token nor player. For an attach this is BadRequest, the same
    // code that unparsable text gets.
    broken.attach([] { return std::string("{}"); }, OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::BadRequest, failure);
}

TEST_F(SessionTests, AMigratedAnswerReplacesTokensAndPlayerAndKeepsOnlyAPositiveSessionId)
{
    // An empty `sessionId` leaves the field out altogether, which tests a missing id apart from a
    // zero or negative one.
    const auto answer = [](const std::string& access, const std::string& player, const std::string& sessionId) {
        return "{\"accessToken\":\"" + access + "\",\"refreshToken\":\"r-" + access +
               "\",\"accessTokenExpiresIn\":60,\"player\":{\"id\":\"" + player + "\"}" +
               (sessionId.empty() ? "" : ",\"sessionId\":" + sessionId) + "}";
    };
    // The order matters. "-5" comes right after 7 and must give 0, which shows that an unusable id
    // resets the value instead of leaving the 7. "12" then shows that a valid id is taken again
    // after two resets.
    const struct
    {
        const char* sessionId;
        long long kept;
    } cases[] = {{"7", 7}, {"-5", 0}, {"", 0}, {"12", 12}, {"0", 0}};
    // One session throughout: each answer is applied to a session already signed in by the one before.
    Session session(Parameters());
    int n = 0;
    for (const auto& c : cases)
    {
        // The names are numbered so that a leftover is recognisable: round 2 expects "a2", "r-a2"
        // and "p2", and the fifth and last leaves "r-a5" in the registry.
        const std::string access = "a" + std::to_string(++n);
        const std::string player = "p" + std::to_string(n);
        ASSERT_TRUE(session.attachMigrated(answer(access, player, c.sessionId))) << c.sessionId;
        EXPECT_EQ(c.kept, session.getSessionId()) << c.sessionId;
        EXPECT_EQ(access, session.getAccessTokenString()) << c.sessionId;
        EXPECT_EQ("r-" + access, session.getRefreshToken()) << c.sessionId;
        EXPECT_EQ(player, session.getAccountId()) << c.sessionId;
    }
    EXPECT_EQ("r-a5", SessionImpl::readStoredRefreshToken());
    // An answer without its player stores nothing of itself.
    EXPECT_FALSE(session.attachMigrated("{\"accessToken\":\"x\",\"refreshToken\":\"y\",\"accessTokenExpiresIn\":60}"));
    // The refused answer had both tokens, so this checks that the player is looked at before
    // anything is replaced, in memory as well as in the registry.
    EXPECT_EQ("a5", session.getAccessTokenString());
    EXPECT_EQ("r-a5", SessionImpl::readStoredRefreshToken());
    // Applying migrated answers is not a sign-in of its own: five have succeeded and the state has
    // not moved.
    EXPECT_EQ(SessionImpl::NotInitialized, session.impl().getState());
}

TEST_F(SessionTests, AfterAFailedAttachTheSessionStaysAttachedForItsNextSignIn)
{
    Session session(Parameters());
    // The attach fails, but the session remembers the callback it was given. That changes how the
    // registration below treats its answer.
    session.attach([] { return std::string("not json"); }, OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::BadRequest, failure);
    Reset();
    // Accepted because the failed attach has set the state back, so this is not a second sign-in.
    session.registerPlayer(OnSuccess(), OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    ASSERT_TRUE(succeeded);
    EXPECT_FALSE(session.getAccessTokenString().empty());
    // The register answer's refresh token is not read: the attached application renews the token.
    EXPECT_TRUE(session.getRefreshToken().empty());
    EXPECT_FALSE(Session::hasRestorableSession());
}

TEST_F(SessionTests, AnAttachedSessionsRenewalWithCallbacksAnswersExactlyOneOfThem)
{
    std::shared_ptr<Session> registered = SignedIn();
    const std::string access = registered->getAccessTokenString();
    const std::string signIn = "{\"accessToken\":\"" + access + "\",\"accessTokenExpiresIn\":60,\"player\":{\"id\":\"" +
                               registered->getAccountId() + "\"}}";
    // `renewal` is the callback's second answer. The "incomplete" one has a token but no lifetime,
    // and must be refused as a whole rather than stored without an expiry.
    const struct
    {
        const char* name;
        std::string renewal;
        bool renews;
    } cases[] = {
        {"stored", "{\"accessToken\":\"renewed\",\"accessTokenExpiresIn\":3600}", true},
        {"unparsable", "not json", false},
        {"incomplete", "{\"accessToken\":\"renewed\"}", false},
    };
    for (const auto& c : cases)
    {
        Session session(Parameters());
        int asked = 0;
        // The first call signs the session in, and each later one returns the answer under test.
        session.attach([&] { return ++asked == 1 ? signIn : c.renewal; }, OnFailure());
        ASSERT_TRUE(PumpUntil([&] { return session.impl().getState() == SessionImpl::Initialized; })) << c.name;
        // A list rather than a flag, so that two callbacks for one renewal, or one of each kind,
        // would make the comparison fail.
        std::vector<std::string> answers;
        session.updateAccessToken([&](const AccessToken& token) { answers.push_back("success " + token.getToken()); },
            [&](Session::ErrorCode code) { answers.push_back("error " + std::to_string(int(code))); });
        ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); })) << c.name;
        // The wait above ends with the first answer. A second one would arrive during these 50 ms.
        PumpFor(std::chrono::milliseconds(50));
        // One call for the attach and one for the renewal: a bad answer does not make the session
        // ask again.
        EXPECT_EQ(2, asked) << c.name;
        if (c.renews)
        {
            EXPECT_EQ(std::vector<std::string> {"success renewed"}, answers) << c.name;
            EXPECT_EQ("renewed", session.getAccessTokenString()) << c.name;
            // The new lifetime is 3600000 ms and the old one 60000 ms, so this bound proves that
            // the expiry was replaced together with the token.
            EXPECT_GT(session.getAccessToken().expiresInMillis(), 3000000) << c.name;
        }
        else
        {
            // A failed renewal gives Other, while the same bad text during an attach gives
            // BadRequest.
            EXPECT_EQ(std::vector<std::string> {"error " + std::to_string(int(Session::Other))}, answers) << c.name;
            EXPECT_EQ(access, session.getAccessTokenString()) << c.name;
            // The token of the sign-in stays, with its lifetime of one minute.
            EXPECT_LE(session.getAccessToken().expiresInMillis(), 60000) << c.name;
            EXPECT_FALSE(session.getAccessToken().isExpired()) << c.name;
        }
    }
}

TEST_F(SessionTests, AnswersWhosePlayerTheFactoryRefusesFailTheSignIn)
{
    // The tokens are complete but the player has no "id", so the failure comes from building the
    // player and not from a missing field beside it.
    const std::string answer = "{\"accessToken\":\"a\",\"refreshToken\":\"r\",\"accessTokenExpiresIn\":60,"
                               "\"player\":{\"customerId\":1}}";
    // The same answer is reported differently by each path: registering gives Other, while restore
    // and attach give BadRequest.
    const struct
    {
        const char* name;
        std::function<void(Session&)> start;
        Session::ErrorCode code;
    } cases[] = {
        {"register", [this](Session& s) { s.registerPlayer(OnSuccess(), OnFailure()); }, Session::Other},
        {"restore", [this](Session& s) { s.restore("r", OnSuccess(), OnFailure()); }, Session::BadRequest},
        {"attach", [&](Session& s) { s.attach([&] { return answer; }, OnFailure()); }, Session::BadRequest},
    };
    backend.Override("POST", "sessions/register", 200, answer);
    backend.Override("POST", "sessions/refresh", 200, answer);
    for (const auto& c : cases)
    {
        Reset();
        Session session(Parameters());
        c.start(session);
        ASSERT_TRUE(PumpUntil([this] { return Finished(); })) << c.name;
        EXPECT_EQ(c.code, failure) << c.name;
        EXPECT_EQ(SessionImpl::NotInitialized, session.impl().getState()) << c.name;
        // The token "a" was readable, yet it must not be kept once the player is refused, or a
        // session that is not signed in would send it.
        EXPECT_TRUE(session.getAccessTokenString().empty()) << c.name;
    }
}

TEST_F(SessionTests, OneRenewalServesABurstOfRefusedRequestsAndEachIsRepeatedWithTheFreshToken)
{
    std::shared_ptr<Session> session = SignedIn();
    const std::string before = session->getAccessTokenString();
    // The session still believes its token to be valid, so each of the requests below is sent with
    // it first and refused.
    backend.RevokeAccessTokens();
    // The delay makes the refusals overlap with the renewal, which is when several renewals could
    // start side by side.
    backend.SetLatencyMilliseconds(30);

    Storage storage(session);
    Storage otherStorage(session);
    PushNotifications push(session, "device-token");
    Summary summary(session);
    std::atomic<int> answered {0};
    std::atomic<int> failed {0};
    // These keys do not exist, so NotFound is the good outcome: the repeated request got past the
    // token check and reached the storage. Any other code counts as a failure.
    for (int i = 0; i < 3; ++i)
        storage.get(
            "missing-" + std::to_string(i), [&](const std::string&, const std::string&) { ++answered; },
            [&](const std::string&, Storage::ErrorCode code) { code == Storage::NotFound ? ++answered : ++failed; });
    otherStorage.get(
        "missing", [&](const std::string&, const std::string&) { ++answered; },
        [&](const std::string&, Storage::ErrorCode code) { code == Storage::NotFound ? ++answered : ++failed; });
    push.unregisterDevice([&] { ++answered; }, [&](int, const std::string&) { ++failed; });
    summary.requestSummary([&](const Summary::Response&) { ++answered; },
        [&](Summary::ErrorCode, const std::string&) { ++failed; });
    // Three reads from the first storage, one from the second, the push call and the summary make
    // six. Adding the failures ends the wait even if some of the requests fail.
    ASSERT_TRUE(PumpUntil([&] { return answered + failed == 6; }));
    EXPECT_EQ(6, answered.load());
    // Four service objects share one session, and all six refusals have to be served by a single
    // refresh.
    EXPECT_EQ(1u, backend.RequestsTo("sessions/refresh").size());
    const std::string after = session->getAccessTokenString();
    EXPECT_NE(before, after);
    // Counts the requests that carry the fresh token. Six means that each was repeated once: fewer
    // would be a lost request, more a needless repetition.
    size_t repeated = 0;
    for (const auto& request : backend.Requests())
    {
        if (request.Header("Valmo-Access-Token").find(after) != std::string::npos)
            ++repeated;
    }
    EXPECT_EQ(6u, repeated);
    ExpectNowhere(after);
}

TEST_F(SessionTests, FailedRenewalsKeepTheRefreshTokenAndReportTheirCode)
{
    std::shared_ptr<Session> session = SignedIn();
    const std::string refresh = session->getRefreshToken();
    // Refuses one refresh only. The renewal after it reaches the backend's normal handling and can
    // succeed.
    backend.Override("POST", "sessions/refresh", 403, "{}", 1);
    session->updateAccessToken();
    // The access token is dropped, but the refresh token stays in memory and in the registry.
    // Without it a single refusal would cost the player the session.
    EXPECT_TRUE(session->getAccessTokenString().empty());
    EXPECT_TRUE(session->getAccessToken().isExpired());
    EXPECT_EQ(refresh, session->getRefreshToken());
    EXPECT_EQ(refresh, SessionImpl::readStoredRefreshToken());

    std::optional<AccessToken> renewed;
    session->updateAccessToken([&](const AccessToken& token) { renewed.emplace(token); }, OnFailure());
    ASSERT_TRUE(PumpUntil([&] { return renewed.has_value() || failure.has_value(); }));
    ASSERT_TRUE(renewed.has_value());
    EXPECT_FALSE(renewed->isExpired());
    EXPECT_EQ(renewed->getToken(), session->getAccessTokenString());

    // The status is fine and the token readable, but the lifetime is a string instead of a number,
    // so the answer counts as unreadable and gives Other.
    backend.Override("POST", "sessions/refresh", 200, "{\"accessToken\":\"x\",\"accessTokenExpiresIn\":\"soon\"}", 1);
    session->updateAccessToken([&](const AccessToken&) { succeeded = true; }, OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::Other, failure);
    EXPECT_TRUE(Logged("response JSON parsing failed"));

    Reset();
    // Never signed in, so there is no refresh token to send. The renewal still answers, with
    // Other, instead of leaving its caller waiting.
    Session fresh(Parameters());
    fresh.updateAccessToken([&](const AccessToken&) { succeeded = true; }, OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::Other, failure);
}

TEST_F(SessionTests, RenewalsAnswerByTheRefreshsStatusAndABlockingOneAfterAFailedOneSendsAgain)
{
    std::shared_ptr<Session> session = SignedIn();
    // All cases get the same well-formed body, so the status alone decides. Even 201 with a usable
    // token is a failure, reported as Other.
    const struct
    {
        int status;
        Session::ErrorCode code;
    } cases[] = {{201, Session::Other}, {401, Session::Unauthorized}, {403, Session::Unauthorized}, {410, Session::PlayerDeleted}};
    for (const auto& c : cases)
    {
        Reset();
        backend.Override("POST", "sessions/refresh", c.status, "{\"accessToken\":\"x\",\"accessTokenExpiresIn\":60}", 1);
        session->updateAccessToken([&](const AccessToken&) { succeeded = true; }, OnFailure());
        ASSERT_TRUE(PumpUntil([this] { return Finished(); })) << c.status;
        EXPECT_EQ(c.code, failure) << c.status;
        // Each failure expires the token, but the refresh token stays, which is why the next case
        // can send a refresh at all.
        EXPECT_TRUE(session->getAccessToken().isExpired()) << c.status;
    }

    // A blocking renewal with the lock free renews a token that is still valid.
    session->updateAccessToken();
    const std::string valid = session->getAccessTokenString();
    ASSERT_FALSE(session->getAccessToken().isExpired());
    // The counts are taken as differences, because the cases above have already sent refreshes.
    std::size_t sent = backend.RequestsTo("sessions/refresh").size();
    session->updateAccessToken();
    EXPECT_EQ(sent + 1, backend.RequestsTo("sessions/refresh").size());
    EXPECT_NE(valid, session->getAccessTokenString());

    // Two at once, the first refused: the second finds the token expired and asks again.
    backend.SetLatencyMilliseconds(50);
    backend.Override("POST", "sessions/refresh", 403, "{}", 1);
    sent = backend.RequestsTo("sessions/refresh").size();
    // It does not matter which thread goes first: one of them gets the 403 and the other the
    // backend's normal answer, so two requests and a valid token result in either order.
    std::thread first([&] { session->updateAccessToken(); });
    std::thread second([&] { session->updateAccessToken(); });
    // Both must be joined before the checks: the threads use `session` by reference, and
    // destroying a std::thread that is still joinable ends the program.
    first.join();
    second.join();
    EXPECT_EQ(sent + 2, backend.RequestsTo("sessions/refresh").size());
    EXPECT_FALSE(session->getAccessToken().isExpired());

    // Without callbacks the renewal still goes out and nothing is posted.
    sent = backend.RequestsTo("sessions/refresh").size();
    session->updateAccessToken(nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return backend.RequestsTo("sessions/refresh").size() == sent + 1; }));

    // A session with nothing to renew from only logs and counts its token expired.
    Session fresh(Parameters());
    fresh.updateAccessToken();
    EXPECT_TRUE(fresh.getAccessToken().isExpired());
    EXPECT_TRUE(Logged("Unable to update access token (missing a refresh token)"));
}

TEST_F(SessionTests, FindPlayersByIdAndNetworkId)
{
    // The player to be found must exist first, so another session signs in with this network id
    // before the search.
    const NetworkCredentials dummy = DummyNetworkCredentialsBuilder::create("friend-1");
    std::shared_ptr<Session> other = SignedIn(&dummy);
    const std::string friendId = other->getAccountId();
    std::shared_ptr<Session> session = SignedIn();

    std::optional<std::map<std::string, OtherPlayer>> found;
    // One id is known and one is not. The unknown one is no error; it is just missing from the
    // result, while both are sent to the backend.
    session->findPlayers(
        Session::DummyId, {"friend-1", "stranger"},
        [&](const std::map<std::string, OtherPlayer>& players) { found = players; }, OnFailure());
    ASSERT_TRUE(PumpUntil([&] { return found.has_value() || failure.has_value(); }));
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(1u, found->size());
    // The result is keyed by the id that was asked for, here the network id, and the player id is
    // inside the entry. In the search by Session::Id both are the same.
    EXPECT_EQ(friendId, found->at("friend-1").getPlayerId());
    EXPECT_EQ("friend-1", found->at("friend-1").getNetworks().at(NetworkProvider::Dummy));
    const util::JSON sent = util::toJSON(backend.RequestsTo("players/query").back().body);
    EXPECT_EQ("DUMMY_ID", sent.getString("type"));
    EXPECT_EQ(2u, sent.getArray("values").size());

    // Without this the next wait would end at once on the earlier result.
    found.reset();
    session->findPlayers(
        Session::Id, {friendId}, [&](const std::map<std::string, OtherPlayer>& players) { found = players; },
        OnFailure());
    ASSERT_TRUE(PumpUntil([&] { return found.has_value() || failure.has_value(); }));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(1u, found->count(friendId));

    // Not one of the known id types. It is refused before anything is sent, and the failure
    // callback runs inside the call, unlike the one of the idle session further down.
    session->findPlayers(static_cast<Session::IdType>(4), {"a"}, nullptr, OnFailure());
    EXPECT_EQ(Session::BadRequest, failure) << "refused inside the call";
    Reset();
    // The only record has no "id". No player can be made from it, and the search fails with Other.
    backend.Override("POST", "players/query", 200, "{\"players\":{\"a\":{\"customerId\":1}}}", 1);
    session->findPlayers(
        Session::Id, {"a"}, [&](const std::map<std::string, OtherPlayer>&) { succeeded = true; },
        OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::Other, failure);
    Reset();
    // A session that never signed in refuses the search too, but posts the failure: nothing is set
    // right after the call, and the code arrives with the pumping.
    Session idle(Parameters());
    idle.findPlayers(Session::Id, {"a"}, nullptr, OnFailure());
    EXPECT_FALSE(failure.has_value());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    EXPECT_EQ(Session::Other, failure);
}

TEST_F(SessionTests, APlayersQueryDeliversWhatTheAnswerHoldsOrNothingOfIt)
{
    std::shared_ptr<Session> session = SignedIn();
    // One bad record spoils the whole answer: in the third case "a" is readable, but "b" has no
    // id, and nothing is delivered. An id that is simply absent, like "b" in the second case, is
    // fine, and so is an empty object. An empty array is not, since "players" has to be an object.
    const struct
    {
        const char* answer;
        std::vector<std::string> found; // empty with `fails`
        bool fails;
    } cases[] = {
        {"{\"players\":{}}", {}, false},
        {"{\"players\":{\"a\":{\"id\":\"pa\"}}}", {"a"}, false},
        {"{\"players\":{\"a\":{\"id\":\"pa\"},\"b\":{\"customerId\":2}}}", {}, true},
        {"{\"players\":{\"a\":{\"id\":\"pa\"},\"b\":\"pb\"}}", {}, true},
        {"{\"players\":[]}", {}, true},
        {"{}", {}, true},
        {"not json", {}, true},
    };
    for (const auto& c : cases)
    {
        Reset();
        backend.Override("POST", "players/query", 200, c.answer, 1);
        // The optional keeps an empty result apart from no result at all, which the first case
        // needs.
        std::optional<std::vector<std::string>> found;
        session->findPlayers(
            Session::GameCenterId, {"a", "b"},
            [&](const std::map<std::string, OtherPlayer>& players) {
                // Done before the loop, so that the optional is filled even if there are no
                // players to copy.
                found.emplace();
                for (const auto& entry : players)
                    found->push_back(entry.first);
            },
            OnFailure());
        ASSERT_TRUE(PumpUntil([&] { return found.has_value() || failure.has_value(); })) << c.answer;
        if (c.fails)
        {
            EXPECT_EQ(Session::Other, failure) << c.answer;
            EXPECT_FALSE(found.has_value()) << c.answer;
        }
        else
        {
            EXPECT_EQ(c.found, found) << c.answer;
        }
        EXPECT_EQ("{\"type\":\"GAMECENTER_ID\",\"values\":[\"a\",\"b\"]}", backend.RequestsTo("players/query").back().body);
    }
    EXPECT_TRUE(Logged("findPlayers() response JSON parsing failed: '"));
    Reset();
    // An empty list of ids is not cut short: the request goes out with empty values and the
    // success callback receives an empty map.
    std::optional<size_t> count;
    session->findPlayers(
        Session::Id, {}, [&](const std::map<std::string, OtherPlayer>& players) { count = players.size(); },
        OnFailure());
    ASSERT_TRUE(PumpUntil([&] { return count.has_value() || failure.has_value(); }));
    EXPECT_EQ(0u, count);
    EXPECT_EQ("{\"type\":\"ID\",\"values\":[]}", backend.RequestsTo("players/query").back().body);
}

TEST_F(SessionTests, APlayersQueryRefusedOrNotSentReportsItsCodeAndLogsWhy)
{
    std::shared_ptr<Session> session = SignedIn();
    const std::pair<int, Session::ErrorCode> refusals[] = {{400, Session::BadRequest}, {403, Session::Unauthorized},
        {404, Session::NotFound}, {410, Session::PlayerDeleted}, {460, Session::Rejected}, {500, Session::Other}};
    for (const auto& [status, code] : refusals)
    {
        Reset();
        // The status is part of the answer, so each log check can only match the line written for
        // its own case and not one from an earlier round.
        const std::string answer = "{\"refused\":" + std::to_string(status) + "}";
        backend.Override("POST", "players/query", status, answer, 1);
        session->findPlayers(
            Session::Id, {"a"}, [this](const std::map<std::string, OtherPlayer>&) { succeeded = true; },
            OnFailure());
        EXPECT_FALSE(Finished()) << status << ": answered through the event queue";
        ASSERT_TRUE(PumpUntil([this] { return Finished(); })) << status;
        EXPECT_FALSE(succeeded) << status;
        EXPECT_EQ(code, failure) << status;
        EXPECT_TRUE(Logged("findPlayers() error: " + answer)) << status;
    }

    // Still signing in: the query passes the state check, and the client refuses to send it
    // without tokens.
    auto signingIn = std::make_shared<Session>(Parameters());
    // Raised before the registration, which is then still in flight when the query is made.
    backend.SetLatencyMilliseconds(150);
    signingIn->registerPlayer(nullptr, nullptr);
    // Only the query may set the outcome, as the registration was given no callbacks.
    Reset();
    const size_t sent = backend.RequestsTo("players/query").size();
    signingIn->findPlayers(
        Session::Id, {"a"}, [this](const std::map<std::string, OtherPlayer>&) { succeeded = true; }, OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return Finished(); }));
    // Differs from the Other of a session that never started a sign-in, because this refusal comes
    // from sending and not from the state check. The unchanged request count confirms that nothing
    // reached the backend.
    EXPECT_EQ(Session::NetworkFailure, failure);
    EXPECT_TRUE(Logged("findPlayers() failure: "));
    EXPECT_EQ(sent, backend.RequestsTo("players/query").size());
    backend.SetLatencyMilliseconds(0);
}

TEST_F(SessionTests, ProfileUpdatesAreSavedAndApplied)
{
    std::shared_ptr<Session> session = SignedIn();
    Player* player = session->getCurrentPlayer();
    std::optional<Player::ErrorCode> playerFailure;
    bool saved = false;
    auto onSaved = [&] { saved = true; };
    auto onRefused = [&](Player::ErrorCode code) { playerFailure = code; };

    PlayerData data;
    data.setGender(PlayerData::Female);
    data.setBirthday("1990-05-01");
    data.setPublic("level", "12");
    player->setData(data, onSaved, onRefused);
    ASSERT_TRUE(PumpUntil([&] { return saved || playerFailure.has_value(); }));
    ASSERT_TRUE(saved);
    const util::JSON body = util::toJSON(backend.RequestsTo("players/" + player->getPlayerId()).back().body);
    EXPECT_EQ("female", body.getString("gender"));
    // The private data were never set and travel as an explicit null instead of being left out.
    EXPECT_EQ(util::JSON::TYPE_NULL, body.get("data").get("private").getType());
    EXPECT_EQ("12", body.get("data").get("public").getString("level"));
    EXPECT_EQ("12", player->getData().getPublic().at("level"));
    EXPECT_NE(std::string::npos, backend.PlayerRecord(player->getPlayerId()).find("1990-05-01"));

    saved = false;
    // Saving an empty PlayerData replaces rather than merges: the gender saved before is back to
    // Unspecified. In the request gender and birthday are missing, while private and public are
    // sent as null.
    player->setData(PlayerData(), onSaved, onRefused);
    ASSERT_TRUE(PumpUntil([&] { return saved || playerFailure.has_value(); }));
    EXPECT_EQ("{\"data\":{\"private\":null,\"public\":null}}",
        backend.RequestsTo("players/" + player->getPlayerId()).back().body);
    EXPECT_EQ(PlayerData::Unspecified, player->getData().getGender());

    saved = false;
    player->addNetwork(DummyNetworkCredentialsBuilder::create("linked-1"), onSaved, onRefused);
    ASSERT_TRUE(PumpUntil([&] { return saved || playerFailure.has_value(); }));
    ASSERT_TRUE(saved);
    EXPECT_EQ("linked-1", player->getNetworks().at(NetworkProvider::Dummy));

    saved = false;
    player->removeNetwork(NetworkProvider::Dummy, onSaved, onRefused);
    ASSERT_TRUE(PumpUntil([&] { return saved || playerFailure.has_value(); }));
    ASSERT_TRUE(saved);
    EXPECT_EQ(0u, player->getNetworks().count(NetworkProvider::Dummy));

    const NetworkCredentials taken = DummyNetworkCredentialsBuilder::create("taken");
    // Creates another player that owns this network id. The session is dropped at once, but the
    // link stays in the backend and causes the conflict below.
    SignedIn(&taken);
    player->addNetwork(taken, onSaved, onRefused);
    // Waits for the failure alone, because `saved` is still true from the removal above and would
    // end the wait too early.
    ASSERT_TRUE(PumpUntil([&] { return playerFailure.has_value(); }));
    EXPECT_EQ(Player::Conflict, playerFailure);

    // 204 is a refusal here as well, although it is a success status in HTTP: without the expected
    // answer the save gives Other.
    const std::pair<int, Player::ErrorCode> refusals[] = {{400, Player::BadRequest}, {401, Player::Unauthorized},
        {409, Player::Conflict}, {460, Player::Rejected}, {204, Player::Other}, {500, Player::Other}};
    for (const auto& c : refusals)
    {
        playerFailure.reset();
        backend.Override("PUT", "players/" + player->getPlayerId(), c.first, "{}", 1);
        player->setData(data, onSaved, onRefused);
        ASSERT_TRUE(PumpUntil([&] { return playerFailure.has_value(); }));
        EXPECT_EQ(c.second, playerFailure) << c.first;
        LiftRateLimits();
    }
    // The refused data had the gender Female. It must not show in the player, so the local copy
    // changes only after the backend has accepted it.
    EXPECT_EQ(PlayerData::Unspecified, player->getData().getGender()) << "refused saves change nothing";
    EXPECT_THROW(player->removeNetwork(static_cast<NetworkProvider>(9), onSaved, onRefused), Exception);

    Session idle(Parameters());
    playerFailure.reset();
    // Without a sign-in this is the placeholder player. It has nothing to send to and calls the
    // failure callback before setData() returns, so no pumping is needed.
    idle.getCurrentPlayer()->setData(data, onSaved, onRefused);
    EXPECT_EQ(Player::Other, playerFailure) << "the dummy player refuses inside the call";
}

TEST_F(SessionTests, TheNetworksTheGameReadsChangeOnlyWhileItsLoopRuns)
{
    std::shared_ptr<Session> session = SignedIn();
    Player* player = session->getCurrentPlayer();
    const std::string networks = "players/" + player->getPlayerId() + "/networks";
    bool saved = false;
    std::optional<Player::ErrorCode> playerFailure;
    // Waits without pumping, first up to 100 times 10 ms for the request to arrive, then 300 ms
    // more for its answer to be handled. Using PumpUntil here would run the very loop whose
    // absence is being tested.
    const auto answered = [&](size_t requests) {
        // The answer is handled on the HTTP thread whether or not the game loop runs.
        for (int i = 0; i < 100 && backend.RequestsTo(networks).size() < requests; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    player->addNetwork(
        DummyNetworkCredentialsBuilder::create("linked-late"), [&] { saved = true; },
        [&](Player::ErrorCode code) { playerFailure = code; });
    answered(1);
    // The map the game holds is never written beside it: the change waits for the loop.
    EXPECT_EQ(0u, player->getNetworks().count(NetworkProvider::Dummy));
    ASSERT_TRUE(PumpUntil([&] { return saved || playerFailure.has_value(); }));
    EXPECT_EQ("linked-late", player->getNetworks().at(NetworkProvider::Dummy));

    // No success callback is passed, and the removal must still be applied once the loop runs.
    player->removeNetwork(NetworkProvider::Dummy, nullptr, [&](Player::ErrorCode code) { playerFailure = code; });
    answered(2);
    EXPECT_EQ(1u, player->getNetworks().count(NetworkProvider::Dummy));
    // Watches the map itself, since there is no callback that could tell when the removal is done.
    ASSERT_TRUE(PumpUntil([&] { return player->getNetworks().count(NetworkProvider::Dummy) == 0; }));
    EXPECT_FALSE(playerFailure.has_value());
}

TEST_F(SessionTests, NetworkAnswersThatCannotBeReadFailAndLeaveTheNetworksAsTheyWere)
{
    std::shared_ptr<Session> session = SignedIn();
    Player* player = session->getCurrentPlayer();
    const std::string networks = "players/" + player->getPlayerId() + "/networks";
    std::optional<Player::ErrorCode> playerFailure;
    bool saved = false;
    auto onSaved = [&] { saved = true; };
    auto onRefused = [&](Player::ErrorCode code) { playerFailure = code; };
    // Works on one copy of the map, so that find() and end() belong to the same container even if
    // getNetworks() returns a new one at each call. Returns "none" when no such network is linked.
    const auto dummyId = [&] {
        const auto all = player->getNetworks();
        const auto found = all.find(NetworkProvider::Dummy);
        return found == all.end() ? std::string("none") : found->second;
    };
    player->addNetwork(DummyNetworkCredentialsBuilder::create("first"), onSaved, onRefused);
    ASSERT_TRUE(PumpUntil([&] { return saved || playerFailure.has_value(); }));
    ASSERT_EQ("first", dummyId());

    // All of these come with status 200, so it is the body that fails: an id that is a number, no
    // id, no JSON, and for the removal an empty body.
    const struct
    {
        const char* method;
        std::string path;
        const char* body;
    } unread[] = {
        {"POST", networks, "{\"networkId\":7}"},
        {"POST", networks, "{}"},
        {"POST", networks, "not json"},
        {"DELETE", networks + "/dummy", ""},
    };
    for (const auto& c : unread)
    {
        saved = false;
        playerFailure.reset();
        backend.Override(c.method, c.path, 200, c.body, 1);
        // Compared as a std::string, because == on two char pointers would compare addresses and
        // not text.
        if (std::string(c.method) == "POST")
            player->addNetwork(DummyNetworkCredentialsBuilder::create("other"), onSaved, onRefused);
        else
            player->removeNetwork(NetworkProvider::Dummy, onSaved, onRefused);
        ASSERT_TRUE(PumpUntil([&] { return saved || playerFailure.has_value(); })) << c.body;
        EXPECT_EQ(Player::Other, playerFailure) << c.method << " " << c.body;
        // A refused addition must not overwrite "first", and a refused removal must not drop it.
        EXPECT_EQ("first", dummyId()) << c.method << " " << c.body;
    }

    // A new id replaces the earlier one; any JSON answer to a removal will do.
    saved = false;
    playerFailure.reset();
    backend.Override("POST", networks, 200, "{\"networkId\":\"second\"}", 1);
    player->addNetwork(DummyNetworkCredentialsBuilder::create("second"), onSaved, onRefused);
    ASSERT_TRUE(PumpUntil([&] { return saved || playerFailure.has_value(); }));
    EXPECT_EQ("second", dummyId());
    saved = false;
    // An empty object is enough for a removal, where the empty body above was not: the answer has
    // to parse, but nothing in it is needed.
    backend.Override("DELETE", networks + "/dummy", 200, "{}", 1);
    player->removeNetwork(NetworkProvider::Dummy, onSaved, onRefused);
    ASSERT_TRUE(PumpUntil([&] { return saved || playerFailure.has_value(); }));
    EXPECT_EQ("none", dummyId());

    // Without a success callback the saved data still apply (read under the player's lock).
    PlayerData data;
    data.setPublic("mark", "1");
    player->setData(data, nullptr, onRefused);
    // With no success callback the saved value itself is what shows that the answer has been
    // applied.
    ASSERT_TRUE(PumpUntil([&] { return player->getData().getPublic().count("mark") == 1; }));
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(playerFailure.has_value());
}
}
}

namespace mln
{
namespace
{
TEST_F(SessionTests, OnlyTheBooleanTrueSwitchesServerLoggingOnUntilTheSessionGoes)
{
    // Left open after the last colon, so that each case can append its own value and the closing
    // brace.
    const std::string answer = "{\"accessToken\":\"a\",\"refreshToken\":\"r\",\"player\":{\"id\":\"p\"},"
                               "\"accessTokenExpiresIn\":60,\"sdkDebugLoggingEnabled\":";
    // The second value includes its quotes, so the JSON holds a string and not a boolean. Text
    // that merely reads "true" must not switch logging on.
    for (const char* value : {"false", "\"true\""})
    {
        backend.Override("POST", "sessions/register", 200, answer + value + "}", 1);
        SignedIn();
        EXPECT_FALSE(ServerLogger::isEnabled()) << value;
    }
    backend.Override("POST", "sessions/register", 200, answer + "true}", 1);
    // Kept in a variable, unlike the sessions in the loop: logging lasts only as long as the
    // session that enabled it, and a dropped result would switch it off before the check.
    std::shared_ptr<Session> session = SignedIn();
    EXPECT_TRUE(ServerLogger::isEnabled());
    session.reset();
    EXPECT_FALSE(ServerLogger::isEnabled());
}
}
}
