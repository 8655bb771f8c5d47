#include "mln/leaderboard/OfflineMatchmaker.h"

#include "Platform/Testing/BackendProcess.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Throwable.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace mln
{
namespace
{
using Attributes = OfflineMatchmaker::Attributes;

TEST(OfflineMatchmakerAnswersTests, AttributesAndAccountsAreReadOrRefused)
{
    EXPECT_TRUE(OfflineMatchmaker::parseGetAttributesSuccessResponse("{}").empty());
    EXPECT_TRUE(OfflineMatchmaker::parseGetAttributesSuccessResponse("[1]").empty());
    const Attributes read = OfflineMatchmaker::parseGetAttributesSuccessResponse(R"({"attributes":{"league":"gold","level":4}})");
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ("gold", read.at("league").stringValue());
    EXPECT_THROW(OfflineMatchmaker::parseGetAttributesSuccessResponse(R"({"attributes":[]})"), lang::Exception);
    EXPECT_THROW(OfflineMatchmaker::parseGetAttributesSuccessResponse("nope"), lang::Exception);

    EXPECT_EQ((std::vector<std::string> {"a", "b", "a"}),
        OfflineMatchmaker::parseMatchUsersSuccessResponse(R"({"accounts":[{"id":"a"},{"id":"b"},{"id":"a"}]})"));
    for (const char* hostile : {R"({"accounts":[{"id":7}]})", R"({"accounts":{}})", R"({})", R"({"accounts":[{}]})", "]"})
        EXPECT_THROW(OfflineMatchmaker::parseMatchUsersSuccessResponse(hostile), lang::Exception) << hostile;
}

class OfflineMatchmakerTests : public testing::CloudFixture
{
protected:
    OfflineMatchmakerTests()
        : CloudFixture(plat::testing::CloudServicesFake::Mode::Process)
    {
    }
    std::shared_ptr<Session> Register()
    {
        auto player = std::make_shared<Session>(Parameters());
        bool done = false;
        player->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return player;
    }
    OfflineMatchmaker::ResultCode Set(OfflineMatchmaker& matchmaker, const Attributes& attributes)
    {
        std::optional<OfflineMatchmaker::ResultCode> code;
        matchmaker.setAttributes(attributes, [&](OfflineMatchmaker::ResultCode result) { code = result; });
        EXPECT_TRUE(PumpUntil([&] { return code.has_value(); }));
        return code.value_or(OfflineMatchmaker::ConnectionFailed);
    }
    std::pair<OfflineMatchmaker::ResultCode, std::vector<std::string>> Match(OfflineMatchmaker& matchmaker, const std::string& query,
        const Attributes& arguments, int amount = 20)
    {
        std::optional<std::pair<OfflineMatchmaker::ResultCode, std::vector<std::string>>> answer;
        matchmaker.matchUsers(
            query, arguments, [&](OfflineMatchmaker::ResultCode code, const std::vector<std::string>& ids) { answer.emplace(code, ids); },
            amount);
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::make_pair(OfflineMatchmaker::ConnectionFailed, std::vector<std::string>()));
    }
};

TEST_F(OfflineMatchmakerTests, PlayersArePairedByTheirAttributes)
{
    const auto me = Register();
    OfflineMatchmaker mine(me);
    EXPECT_EQ(OfflineMatchmaker::Success, Set(mine, {{"league", "gold"}, {"level", 4}}));
    std::optional<Attributes> read;
    mine.getAttributes([&](OfflineMatchmaker::ResultCode code, const Attributes& attributes) {
        EXPECT_EQ(OfflineMatchmaker::Success, code);
        read = attributes;
    });
    ASSERT_TRUE(PumpUntil([&] { return read.has_value(); }));
    EXPECT_EQ("gold", read->at("league").stringValue());
    EXPECT_EQ(4, read->at("level").intValue());

    // Other players and their attribute sets; a random tag keeps this run's players apart.
    const std::string run = me->getAccountId();
    const std::vector<Attributes> others = {
        {{"run", run}, {"league", "gold"}, {"level", 4}},
        {{"run", run}, {"league", "gold"}, {"level", 5}},
        {{"run", run}, {"league", "silver"}, {"level", 4}, {"pro", true}},
        {{"run", run}, {"league", "gold"}, {"level", 4.0}, {"pro", true}},
    };
    std::vector<std::string> ids;
    for (const Attributes& attributes : others)
    {
        const auto player = Register();
        OfflineMatchmaker theirs(player);
        EXPECT_EQ(OfflineMatchmaker::Success, Set(theirs, attributes));
        ids.push_back(player->getAccountId());
    }
    EXPECT_EQ(OfflineMatchmaker::Success, Set(mine, {{"run", run}}));
    auto sorted = [](std::vector<std::string> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    struct Case
    {
        const char* what;
        Attributes arguments;
        std::vector<std::string> matches;
    };
    const Case cases[] = {
        {"same league and level", {{"run", run}, {"league", "gold"}, {"level", 4}}, sorted({ids[0], ids[3]})},
        {"a league alone", {{"run", run}, {"league", "gold"}}, sorted({ids[0], ids[1], ids[3]})},
        {"a flag", {{"run", run}, {"pro", true}}, sorted({ids[2], ids[3]})},
        {"an attribute nobody has", {{"run", run}, {"mode", "duel"}}, {}},
        {"everyone of the run but me", {{"run", run}}, sorted(ids)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto [code, matched] = Match(mine, "opponents", c.arguments);
        EXPECT_EQ(OfflineMatchmaker::Success, code);
        EXPECT_EQ(c.matches, matched);
    }
    EXPECT_EQ(2u, Match(mine, "opponents", {{"run", run}}, 2).second.size());
    EXPECT_TRUE(Match(mine, "opponents", {{"run", run}}, -5).second.empty());

    const auto asked = backend.RequestsTo("matchmaking/1.0/match/opponents");
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(std::string::npos, asked.back().body.find(R"("amount":0)")) << asked.back().body;
    EXPECT_TRUE(backend.Problems().empty());
}

TEST_F(OfflineMatchmakerTests, AQueryNameIsOneSegmentOfThePath)
{
    const auto me = Register();
    OfflineMatchmaker matchmaker(me);
    const Attributes mine = {{"run", me->getAccountId()}};
    EXPECT_EQ(OfflineMatchmaker::Success, Set(matchmaker, mine));
    auto matchesSent = [&] {
        std::vector<std::string> targets;
        for (const auto& request : backend.Requests())
            if (request.target.rfind("/matchmaking/1.0/match", 0) == 0)
                targets.push_back(request.target);
        return targets;
    };
    // The local server decodes the path before it routes, so a name holding "/" finds no query
    // there; what matters is the one segment that was sent.
    const struct
    {
        const char* name;
        const char* target;
        OfflineMatchmaker::ResultCode code;
    } cases[] = {
        {"a/b", "/matchmaking/1.0/match/a%2Fb", OfflineMatchmaker::ServiceFailed},
        {"x?amount=999", "/matchmaking/1.0/match/x%3Famount%3D999", OfflineMatchmaker::Success},
        {"../attributes", "/matchmaking/1.0/match/..%2Fattributes", OfflineMatchmaker::ServiceFailed},
        {"50% off#top", "/matchmaking/1.0/match/50%25%20off%23top", OfflineMatchmaker::Success},
        {"..", nullptr, OfflineMatchmaker::ServiceFailed},
        {".", nullptr, OfflineMatchmaker::ServiceFailed},
        {"", nullptr, OfflineMatchmaker::ServiceFailed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LiftRateLimits();
        const size_t before = matchesSent().size();
        const auto [code, ids] = Match(matchmaker, c.name, {{"run", "nobody"}});
        EXPECT_EQ(c.code, code);
        EXPECT_TRUE(ids.empty());
        const std::vector<std::string> sent = matchesSent();
        // Not a segment at all: refused before anything is sent.
        ASSERT_EQ(before + (c.target ? 1 : 0), sent.size());
        if (c.target)
        {
            EXPECT_EQ(c.target, sent.back());
        }
    }
    EXPECT_TRUE(Logged("matchUsers() error: the query name \"..\" is not a name"));
    // No name reached the attributes.
    std::optional<Attributes> read;
    matchmaker.getAttributes([&](OfflineMatchmaker::ResultCode, const Attributes& attributes) { read = attributes; });
    ASSERT_TRUE(PumpUntil([&] { return read.has_value(); }));
    EXPECT_EQ(1u, read->size());
    EXPECT_EQ(me->getAccountId(), read->at("run").stringValue());
}

TEST_F(OfflineMatchmakerTests, NothingToSetAnswersAtTheNextEventProcessingUnlessTheServiceWentFirst)
{
    const auto me = Register();
    auto matchmaker = std::make_unique<OfflineMatchmaker>(me);
    std::optional<OfflineMatchmaker::ResultCode> code;
    matchmaker->setAttributes({}, [&](OfflineMatchmaker::ResultCode result) { code = result; });
    EXPECT_FALSE(code.has_value());
    lang::event::process(0.0f);
    EXPECT_EQ(std::optional(OfflineMatchmaker::Success), code);

    code.reset();
    matchmaker->setAttributes({}, [&](OfflineMatchmaker::ResultCode result) { code = result; });
    matchmaker.reset();
    lang::event::process(0.0f);
    PumpFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(code.has_value());
}

TEST_F(OfflineMatchmakerTests, FailuresAreToldApart)
{
    const auto me = Register();
    OfflineMatchmaker matchmaker(me);
    const size_t before = backend.RequestsTo("matchmaking/1.0/attributes").size();
    EXPECT_EQ(OfflineMatchmaker::Success, Set(matchmaker, {}));
    EXPECT_EQ(before, backend.RequestsTo("matchmaking/1.0/attributes").size());
    EXPECT_TRUE(Logged("setAttributes() called with zero items in attributes map. Nothing to do."));

    auto fault = [](backend::Fault::Kind kind, int status, const std::string& body = "") {
        backend::Fault f;
        f.kind = kind;
        f.path = "matchmaking/1.0/match/any";
        f.count = 1;
        f.status = status;
        f.body = body;
        return f;
    };
    struct Case
    {
        const char* what;
        backend::Fault fault;
        OfflineMatchmaker::ResultCode code;
    };
    const Case cases[] = {
        {"204", fault(backend::Fault::Kind::Status, 204), OfflineMatchmaker::ServiceFailed},
        {"an id that is a number", fault(backend::Fault::Kind::Status, 200, R"({"accounts":[{"id":1}]})"), OfflineMatchmaker::ServiceFailed},
        {"malformed", fault(backend::Fault::Kind::Malformed, 200), OfflineMatchmaker::ServiceFailed},
        {"dropped", fault(backend::Fault::Kind::Drop, 200), OfflineMatchmaker::ConnectionFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        backend.AddFault(c.fault);
        const auto [code, ids] = Match(matchmaker, "any", {{"x", 1}});
        EXPECT_EQ(c.code, code);
        EXPECT_TRUE(ids.empty());
    }
}
TEST_F(OfflineMatchmakerTests, EachOperationsFailuresReachItsCallbackAndTheLogAtTheirOwnPriority)
{
    const auto me = Register();
    OfflineMatchmaker matchmaker(me);
    // Priorities of the log: 1 error, 4 debug.
    struct Case
    {
        const char* what;
        const char* method;
        const char* path;
        backend::Fault::Kind kind;
        int status;
        std::string body;
        int operation; // 0 get, 1 set, 2 match
        OfflineMatchmaker::ResultCode code;
        int priority; // 0: nothing logged
        const char* logged;
    };
    const Case cases[] = {
        {"a read answered 204", "GET", "1.0/attributes", backend::Fault::Kind::Status, 204, "", 0, OfflineMatchmaker::ServiceFailed, 4, "getAttributes() error: "},
        {"a read whose connection drops", "GET", "1.0/attributes", backend::Fault::Kind::Drop, 200, "", 0, OfflineMatchmaker::ConnectionFailed, 1,
            "getAttributes() error: "},
        {"a read of no attributes", "GET", "1.0/attributes", backend::Fault::Kind::Status, 200, "[]", 0, OfflineMatchmaker::Success, 0, ""},
        {"a read of attributes that are a list", "GET", "1.0/attributes", backend::Fault::Kind::Status, 200, R"({"attributes":[]})", 0,
            OfflineMatchmaker::ServiceFailed, 4, "getAttributes() error: Expected type: Object, got: Array"},
        {"a write answered 204", "POST", "1.0/attributes", backend::Fault::Kind::Status, 204, "", 1, OfflineMatchmaker::ServiceFailed, 1, "setAttributes() error: "},
        {"a write whose connection drops", "POST", "1.0/attributes", backend::Fault::Kind::Drop, 200, "", 1, OfflineMatchmaker::ConnectionFailed, 1,
            "setAttributes() error: "},
        {"a match whose connection drops", "POST", "match/any", backend::Fault::Kind::Drop, 200, "", 2, OfflineMatchmaker::ConnectionFailed, 4, "matchUsers() error: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        backend::Fault fault;
        fault.kind = c.kind;
        fault.method = c.method;
        fault.path = c.path;
        fault.count = 1;
        fault.status = c.status;
        fault.body = c.body;
        backend.AddFault(fault);
        const size_t logsBefore = log.events().size();
        std::optional<OfflineMatchmaker::ResultCode> code;
        if (c.operation == 0)
            matchmaker.getAttributes([&](OfflineMatchmaker::ResultCode result, const Attributes& attributes) {
                code = result;
                EXPECT_TRUE(attributes.empty());
            });
        else if (c.operation == 1)
            code = Set(matchmaker, {{"league", "gold"}});
        else
            code = Match(matchmaker, "any", {{"x", 1}}).first;
        ASSERT_TRUE(PumpUntil([&] { return code.has_value(); }));
        EXPECT_EQ(c.code, *code);
        std::vector<lang::log::Event> lines;
        const auto events = log.events();
        for (size_t i = logsBefore; i < events.size(); ++i)
        {
            // The operation's own lines; the SDK core logs each request under the same tag.
            if (events[i].tag == "OfflineMatchmaker" && events[i].message.find("() error: ") != std::string::npos)
                lines.push_back(events[i]);
        }
        if (c.priority == 0)
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(c.priority, lines[0].priority);
        EXPECT_EQ(0u, lines[0].message.rfind(c.logged, 0)) << lines[0].message;
    }
    // A write sends its attributes as the one member of its body; a match with no amount asks
    // for 20.
    LiftRateLimits();
    EXPECT_EQ(R"({"attributes":{"league":"gold"}})", backend.RequestsTo("matchmaking/1.0/attributes").back().body);
    matchmaker.matchUsers("any", {}, [](OfflineMatchmaker::ResultCode, const std::vector<std::string>&) {});
    ASSERT_TRUE(PumpUntil([&] { return backend.RequestsTo("match/any").size() == 2; }));
    EXPECT_NE(std::string::npos, backend.RequestsTo("match/any").back().body.find(R"("amount":20)")) << backend.RequestsTo("match/any").back().body;
    LiftRateLimits();
}
}
} // namespace mln
