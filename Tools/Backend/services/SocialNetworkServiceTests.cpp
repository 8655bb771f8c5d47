// The social network's routes and the league's score submission over real HTTP: a person's
// account and its app token, which the session service's "facebook" login and the graph's "me"
// accept; a race's scores kept per league (added up for league 0, the highest for the others);
// the refusals of bad input.
#include "Platform/Testing/BackendProcess.h"
#include "Tools/Backend/Settings.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace
{
using backend::json;

// An HTTP answer reduced to what the tests compare. Status stays 0 when no answer came at all, so
// a failed connection shows up as a wrong status in the expectation.
struct Reply
{
    int status = 0;
    json body;
};

// Each call opens its own client, so nothing carries over between requests except the headers
// passed in. Parsing runs with exceptions off: a body that is not JSON gives a discarded value and
// the status can still be checked.
Reply Post(const std::string& url, const std::string& path, const json& body, const httplib::Headers& headers = {})
{
    httplib::Client client(url);
    client.set_read_timeout(30, 0);
    httplib::Result result = client.Post(path.c_str(), headers, body.dump(), "application/json");
    return result ? Reply {result->status, json::parse(result->body, nullptr, false)} : Reply {};
}

Reply Get(const std::string& url, const std::string& path)
{
    httplib::Client client(url);
    client.set_read_timeout(30, 0);
    httplib::Result result = client.Get(path.c_str());
    return result ? Reply {result->status, json::parse(result->body, nullptr, false)} : Reply {};
}

// GoogleTest builds a new fixture for each test, so each has its own server object. The app id
// comes from default-constructed Settings and must equal the server's clientId, or grantToken
// answers 404.
class SocialNetworkService : public ::testing::Test
{
protected:
    plat::testing::BackendProcess server;
    const std::string app = backend::Settings().clientId;
};

TEST_F(SocialNetworkService, AnAccountsTokenIsTheSameEveryTimeAndTheGraphKnowsItsUser)
{
    const Reply made = Post(server.Url(), "/social/1/accounts", json {{"name", "Mo"}});
    ASSERT_EQ(201, made.status);
    const std::string id = made.body.value("id", ""), secret = made.body.value("secret", "");
    ASSERT_FALSE(id.empty());
    ASSERT_FALSE(secret.empty());
    const Reply first = Post(server.Url(), "/social/1/oauth/token", json {{"account", id}, {"secret", secret}, {"app", app}});
    const Reply second = Post(server.Url(), "/social/1/oauth/token", json {{"account", id}, {"secret", secret}, {"app", app}});
    ASSERT_EQ(200, first.status);
    EXPECT_EQ(id, first.body.value("userId", ""));
    // The fallbacks differ on purpose: if both replies lacked a token, "a" against "b" would still
    // fail, where equal fallbacks would pass.
    EXPECT_EQ(first.body.value("accessToken", "a"), second.body.value("accessToken", "b"));
    const Reply me = Get(server.Url(), "/v3.0/me?access_token=" + first.body.value("accessToken", ""));
    ASSERT_EQ(200, me.status);
    EXPECT_EQ(id, me.body.value("id", ""));

    // One row for each refusal. The 65-byte name is one over the limit of 64. The correct secret
    // under an unknown account gives the same 401 as a wrong secret. The wrong app gets 404
    // although account and secret are right, because the app is compared before the account is
    // looked up.
    const struct
    {
        const char* path;
        json body;
        int status;
    } refused[] = {
        {"/social/1/accounts", json::object(), 400},
        {"/social/1/accounts", json {{"name", std::string(65, 'x')}}, 400},
        {"/social/1/oauth/token", json {{"account", id}, {"secret", secret + "x"}, {"app", app}}, 401},
        {"/social/1/oauth/token", json {{"account", "social-999"}, {"secret", secret}, {"app", app}}, 401},
        {"/social/1/oauth/token", json {{"account", id}, {"secret", secret}, {"app", "another-app"}}, 404},
        {"/social/1/oauth/token", json {{"account", id}, {"app", app}}, 400},
    };
    // The path and body are printed on failure, since all rows share this one expectation.
    for (const auto& c : refused)
        EXPECT_EQ(c.status, Post(server.Url(), c.path, c.body).status) << c.path << " " << c.body.dump();
}

// Scores are submitted under one device's session, so the running sum, the kept maximum and the
// single board entry all belong to the same player.
TEST_F(SocialNetworkService, ARacesScoresAreAddedUpForLeagueZeroAndTheHighestIsKeptForALeague)
{
    const Reply signedIn = Post(server.Url(), "/Client/SignInWithDevice", json {{"applicationId", app}, {"deviceId", "league-device"}});
    ASSERT_EQ(200, signedIn.status);
    const std::string session = signedIn.body["data"].value("sessionToken", "");
    ASSERT_FALSE(session.empty());
    const httplib::Headers headers = {{"X-Cobble-Session", session}};
    // Sends the session header with each submission; the last check of the test posts without it
    // to get the 401.
    const auto submit = [&](const json& parameter) {
        return Post(server.Url(), "/Client/CallFunction", json {{"functionName", "submitLeagueScore"}, {"functionParameter", parameter}}, headers);
    };
    // The fallback of -1 matches none of the expected scores, so an answer without a score fails.
    const auto kept = [](const Reply& reply) { return reply.body["data"]["functionResult"].value("score", -1LL); };
    // League 0 sums: 1, then 1 + 1 = 2. League 2 keeps the maximum: 300 stays 300 after a 200.
    EXPECT_EQ(1, kept(submit(json {{"league", 0}, {"score", 1}})));
    EXPECT_EQ(2, kept(submit(json {{"league", 0}, {"score", 1}})));
    EXPECT_EQ(300, kept(submit(json {{"league", 2}, {"score", 300}})));
    EXPECT_EQ(300, kept(submit(json {{"league", 2}, {"score", 200}})));
    // The league's board ranks it.
    const Reply top = Post(server.Url(), "/Client/CallFunction", json {{"functionName", "getLeagueTop"}, {"functionParameter", {{"league", 2}, {"amount", 5}}}}, headers);
    ASSERT_EQ(200, top.status);
    // Two submissions to league 2 leave one entry, as the board holds a player once.
    ASSERT_EQ(1u, top.body["data"]["functionResult"]["entries"].size());
    EXPECT_EQ(300, top.body["data"]["functionResult"]["entries"][0].value("score", 0));
    // In turn: a league too high, a negative league, a negative score, no score, and a league
    // given as text instead of a number.
    for (const json& bad : {json {{"league", 7}, {"score", 1}}, json {{"league", -1}, {"score", 1}}, json {{"league", 1}, {"score", -5}}, json {{"league", 1}},
             json {{"league", "1"}, {"score", 1}}})
        EXPECT_EQ(400, submit(bad).status) << bad.dump();
    // Without a session: refused.
    EXPECT_EQ(401, Post(server.Url(), "/Client/CallFunction", json {{"functionName", "submitLeagueScore"}, {"functionParameter", {{"league", 0}, {"score", 1}}}}).status);
}
}
