#include "mln/binding/BindingRuntime.h"
#include "mln/binding/ExportTableTesting.h"
#include "mln/binding/LeaderboardWrappers.h"
#include "mln/binding/MailboxWrappers.h"
#include "mln/binding/MatchmakerWrappers.h"
#include "mln/binding/MessagingWrappers.h"

#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"
#include "mln/session/TestSession.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace leaderboard_wrappers_tests
{
std::vector<std::string> s_Null;
std::vector<std::string> s_Argument;

void onArgument(const char* message, const char*)
{
    s_Argument.push_back(message ? message : "");
}

void onArgumentNull(const char* message, const char*)
{
    s_Null.push_back(message ? message : "");
}

void onOutOfRange(const char*, const char*)
{
}

char* copyText(const char* text)
{
    return strdup(text);
}

std::string taken(char* text)
{
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

// The answers the entry points heard, with their handles.
std::vector<std::pair<void*, std::string>> s_Heard;

void onScores(void* handle, void* results)
{
    std::string text = "scores";
    for (int i = 0; i < static_cast<int>(_Mln_LeaderboardResults_size(results)); ++i)
    {
        void* result = _Mln_LeaderboardResults_getitem(results, i);
        text += " " + std::to_string(_Mln_Leaderboard_Result_GetRank(result)) + ":" +
                std::to_string(_Mln_Leaderboard_Score_GetPoints(_Mln_Leaderboard_Result_GetScore(result)));
    }
    s_Heard.emplace_back(handle, text);
}

void onSubmitted(void* handle)
{
    s_Heard.emplace_back(handle, "submitted");
}

void onScore(void* handle, void* result)
{
    s_Heard.emplace_back(handle, "score " + std::to_string(_Mln_Leaderboard_Result_GetRank(result)));
}

void onError(void* handle, int code)
{
    s_Heard.emplace_back(handle, "error " + std::to_string(code));
}

void onPosted(void* handle, long long id)
{
    s_Heard.emplace_back(handle, id > 0 ? "posted" : "posted without id");
}

void onPostFailed(void* handle, int code, char* message)
{
    s_Heard.emplace_back(handle, "post error " + std::to_string(code) + " " + taken(message));
}

void onMatched(void* handle, int code, void* accounts)
{
    s_Heard.emplace_back(handle, "matched " + std::to_string(code) + " " + std::to_string(_Mln_StringList_size(accounts)));
}

void onAttributesSet(void* handle, int code)
{
    s_Heard.emplace_back(handle, "set " + std::to_string(code));
}

void onAttributesGot(void* handle, int code, void* attributes)
{
    s_Heard.emplace_back(handle, "got " + std::to_string(code) + " " + std::to_string(_Mln_VariantDict_size(attributes)));
}

void onMailboxSent(void* handle)
{
    s_Heard.emplace_back(handle, "mailbox sent");
}

class LeaderboardWrappers : public mln::testing::CloudFixture
{
protected:
    LeaderboardWrappers()
        : CloudFixture(plat::testing::CloudServicesFake::Mode::Process)
    {
    }
    void SetUp() override
    {
        CloudFixture::SetUp();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onArgument, onArgumentNull, onOutOfRange);
        SWIGRegisterStringCallback_MLNSDK(copyText);
        s_Null.clear();
        s_Argument.clear();
        s_Heard.clear();
    }
    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
        CloudFixture::TearDown();
    }
    void* Handle(std::uintptr_t value) { return reinterpret_cast<void*>(value); }
    std::shared_ptr<mln::IdentitySessionBase> Register()
    {
        auto player = std::make_shared<mln::Session>(Parameters());
        EXPECT_TRUE(Registered(*player));
        return player;
    }
    // The "amount" of the last match query the backend was sent.
    std::string LastAmount() const
    {
        const auto requests = backend.RequestsTo("/match/near");
        if (requests.empty())
            return "<none>";
        const std::string& body = requests.back().body;
        const std::size_t at = body.find("\"amount\":");
        return at == std::string::npos ? "<none>" : body.substr(at + 9, body.find_first_of(",}", at) - at - 9);
    }
};

TEST_F(LeaderboardWrappers, RecordsAndTheirNullArguments)
{
    void* blank = _Mln_new_Leaderboard_Score_2();
    EXPECT_EQ(-1, _Mln_Leaderboard_Score_GetPoints(blank));
    void* score = _Mln_new_Leaderboard_Score_3("cave1", "acc-1");
    _Mln_Leaderboard_Score_SetPoints(score, 40);
    _Mln_Leaderboard_Score_SetProperty(score, "stars", "2");
    EXPECT_EQ(1u, _Mln_Leaderboard_Score_HasProperty(score, "stars"));
    EXPECT_EQ(0u, _Mln_Leaderboard_Score_HasProperty(score, nullptr));
    EXPECT_EQ("2", taken(_Mln_Leaderboard_Score_GetProperty(score, "stars")));
    void* other = _Mln_new_Leaderboard_Score_0("cave2");
    _Mln_Leaderboard_Score_SetPoints(other, 40);
    // Scores compare by their points alone.
    EXPECT_EQ(1u, _Mln_LeaderboardScores_EQU(score, other));
    EXPECT_EQ(0u, _Mln_LeaderboardScores_LT(score, other));
    EXPECT_EQ(1u, _Mln_LeaderboardScores_GTE(score, other));
    EXPECT_EQ(0u, _Mln_LeaderboardScores_LT(score, nullptr));
    const std::string text = taken(_Mln_Leaderboard_Score_ToString(score));
    void* read = _Mln_Leaderboard_Score_FromString(text.c_str());
    EXPECT_EQ("acc-1", taken(_Mln_Leaderboard_Score_GetAccountId(read)));
    EXPECT_EQ(40, _Mln_Leaderboard_Score_GetPoints(read));
    EXPECT_EQ(1u, _Mln_StringDict_size(_Mln_Leaderboard_Score_GetProperties(read)));
    EXPECT_EQ(nullptr, _Mln_new_Leaderboard_Result_1(3, nullptr));
    void* result = _Mln_new_Leaderboard_Result_1(3, read);
    EXPECT_EQ(3, _Mln_Leaderboard_Result_GetRank(result));
    EXPECT_EQ("cave1", taken(_Mln_Leaderboard_Score_GetLevelName(_Mln_Leaderboard_Result_GetScore(result))));
    _Mln_GameLogs_Post(nullptr, nullptr, nullptr, nullptr, nullptr);
    _Mln_GameLogs_Post(nullptr, "crash", nullptr, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string> {"null string", "mln::Leaderboard::Score const & type is null",
                  "mln::Leaderboard::Score const & type is null", "null string",
                  "Attempt to dereference null std::vector< mln::GameLogs::Item >"}),
        s_Null);
    for (void* record : {blank, score, other, read})
        _Mln_delete_Leaderboard_Score(record);
    _Mln_delete_Leaderboard_Result(result);
    _Mln_delete_Leaderboard_Score(nullptr);
}

TEST_F(LeaderboardWrappers, AnswersReachTheConnectedEntryPointsWithTheirHandles)
{
    EXPECT_EQ(nullptr, _Mln_new_Leaderboard(nullptr));
    std::shared_ptr<mln::IdentitySessionBase> none;
    EXPECT_EQ(nullptr, _Mln_new_Leaderboard(&none));
    EXPECT_EQ((std::vector<std::string> {"Leaderboard::Leaderboard: Invalid 'identity' argument."}), s_Argument);

    auto session = std::make_shared<mln::Session>(Parameters());
    bool registered = false;
    session->registerPlayer([&] { registered = true; }, [&](mln::Session::ErrorCode) { registered = true; });
    ASSERT_TRUE(PumpUntil([&] { return registered; }));
    std::shared_ptr<mln::IdentitySessionBase> identity = session;
    void* board = _Mln_new_Leaderboard(&identity);
    ASSERT_NE(nullptr, board);
    _Mln_Leaderboard_director_connect(board, onScores, onSubmitted, onScore, onError);
    const std::string level = "wrappers" + session->getAccountId();
    void* score = _Mln_new_Leaderboard_Score_0(level.c_str());
    _Mln_Leaderboard_Score_SetPoints(score, 75);
    void* scores = _Mln_new_LeaderboardScores_0();
    _Mln_LeaderboardScores_Add(scores, score);
    _Mln_Leaderboard_SubmitScores(board, scores, Handle(1), Handle(1));
    _Mln_delete_LeaderboardScores(scores);
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 1; }));
    _Mln_Leaderboard_FetchTopScores(board, level.c_str(), 5, Handle(2), Handle(2));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 2; }));
    _Mln_Leaderboard_FetchTopScores(board, level.c_str(), 0, Handle(3), Handle(3));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 3; }));
    void* accounts = _Mln_new_StringList_0();
    _Mln_StringList_Add(accounts, session->getAccountId().c_str());
    _Mln_Leaderboard_FetchScores(board, accounts, level.c_str(), Handle(4), Handle(4));
    _Mln_delete_StringList(accounts);
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 4; }));
    EXPECT_EQ((std::vector<std::pair<void*, std::string>> {{Handle(1), "submitted"}, {Handle(2), "scores 1:75"},
                  {Handle(3), "error " + std::to_string(mln::Leaderboard::InvalidRequest)}, {Handle(4), "scores 1:75"}}),
        s_Heard);
    // The explicit hook is the service's own, which does nothing.
    _Mln_Leaderboard_OnErrorCallbackSwigExplicitLeaderboard(board, Handle(5), 1);
    _Mln_Leaderboard_OnErrorCallback(board, Handle(6), 1);
    EXPECT_EQ(std::make_pair(Handle(6), std::string("error 1")), s_Heard.back());
    _Mln_delete_Leaderboard_Score(score);
    _Mln_delete_Leaderboard(board);
}

// An attachment's bytes are kept, as Base64, whatever their values; bytes claimed without a
// buffer are refused as a bad range, and no buffer with no bytes is an empty attachment.
TEST_F(LeaderboardWrappers, GameLogItemsKeepTheirBytesAndRefuseBytesWithoutABuffer)
{
    const unsigned char binary[] = {0, 255, 10, 'x'};
    const struct
    {
        const unsigned char* data;
        unsigned long long size;
        bool made;
        std::string content;
    } cases[] = {
        {binary, sizeof(binary), true, "AP8KeA=="},
        {binary, 0, true, ""},
        {nullptr, 0, true, ""},
        {nullptr, 16, false, ""},
    };
    for (const auto& each : cases)
    {
        s_Argument.clear();
        void* item = _Mln_new_GameLogs_Item_0("run", "run.log", "application/octet-stream", each.data, each.size);
        EXPECT_EQ(each.made, item != nullptr) << each.size;
        if (item != nullptr)
        {
            EXPECT_EQ(each.content, static_cast<mln::GameLogs::Item*>(item)->content());
            EXPECT_TRUE(s_Argument.empty());
        }
        else
        {
            EXPECT_EQ(std::vector<std::string> {"invalid range"}, s_Argument);
        }
        _Mln_delete_GameLogs_Item(item);
    }
    // The texts are examined first, from the left.
    EXPECT_EQ(nullptr, _Mln_new_GameLogs_Item_0("run", nullptr, nullptr, nullptr, 16));
    EXPECT_EQ(std::vector<std::string> {"null string"}, s_Null);
}

// A text that is no score, or a holder without a session, is refused with a report: the JSON
// reader's error and the services' refusals never reach the script runtime.
TEST_F(LeaderboardWrappers, MalformedScoresAndEmptySessionHoldersAreReportedAndMakeNothing)
{
    for (const char* text : {"", "not json", "[1, 2]", "{\"level\": \"cave1\", \"points\": 3, \"properties\": {}}",
             "{\"accountId\": 7, \"level\": \"cave1\", \"points\": 3, \"properties\": {}}",
             "{\"accountId\": \"a\", \"level\": \"cave1\", \"points\": \"many\", \"properties\": {}}"})
    {
        s_Argument.clear();
        EXPECT_EQ(nullptr, _Mln_Leaderboard_Score_FromString(text)) << text;
        EXPECT_EQ(1u, s_Argument.size()) << text;
    }
    std::shared_ptr<mln::IdentitySessionBase> none;
    const struct
    {
        void* (*make)(void*);
        const char* report;
    } cases[] = {
        {_Mln_new_Leaderboard, "Leaderboard::Leaderboard: Invalid 'identity' argument."},
        {_Mln_new_GameLogs, "GameLogs::GameLogs: Invalid 'identity' argument."},
        {_Mln_new_OfflineMatchmaker, "OfflineMatchmaker::OfflineMatchmaker: Invalid 'identity' argument."},
    };
    for (const auto& each : cases)
    {
        s_Argument.clear();
        EXPECT_EQ(nullptr, each.make(&none));
        EXPECT_EQ(std::vector<std::string> {each.report}, s_Argument);
    }
    EXPECT_TRUE(s_Null.empty());
}

// Game logs and the matchmaker answer through the hooks their exports bind, with the script's
// handles; the matchmaker's short overload asks for 20 accounts.
TEST_F(LeaderboardWrappers, GameLogsAndMatchmakerAnswerAtTheirSlots)
{
    auto identity = Register();
    void* logs = _Mln_new_GameLogs(&identity);
    _Mln_GameLogs_director_connect(logs, onPosted, onPostFailed);
    const unsigned char bytes[] = {'l', 'o', 'g'};
    void* item = _Mln_new_GameLogs_Item_0("run", "run.log", "text/plain", bytes, sizeof(bytes));
    void* items = _Mln_new_GameLogItems_0();
    _Mln_GameLogItems_Add(items, item);
    _Mln_GameLogs_Post(logs, "a crash", items, Handle(1), Handle(1));
    // The script's list is not consumed by the post.
    EXPECT_EQ(1u, _Mln_GameLogItems_size(items));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 1; }));
    backend.Override("POST", "/player/logs", 500, "down");
    _Mln_GameLogs_Post(logs, "a crash", items, Handle(2), Handle(2));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 2; }));

    void* matcher = _Mln_new_OfflineMatchmaker(&identity);
    _Mln_OfflineMatchmaker_director_connect(matcher, onMatched, onAttributesSet, onAttributesGot);
    void* attributes = _Mln_new_VariantDict_0();
    void* level = _Mln_new_Variant_3(4);
    _Mln_VariantDict_setitem(attributes, "level", level);
    _Mln_OfflineMatchmaker_SetAttributes(matcher, attributes, Handle(3));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 3; }));
    _Mln_OfflineMatchmaker_GetAttributes(matcher, Handle(4));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 4; }));
    _Mln_OfflineMatchmaker_MatchUsers_1(matcher, "near", attributes, Handle(5));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 5; }));
    EXPECT_EQ("20", LastAmount());
    _Mln_OfflineMatchmaker_MatchUsers_0(matcher, "near", attributes, Handle(6), 3);
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 6; }));
    EXPECT_EQ("3", LastAmount());
    const std::string success = std::to_string(mln::OfflineMatchmaker::Success);
    EXPECT_EQ((std::vector<std::pair<void*, std::string>> {{Handle(1), "posted"},
                  {Handle(2), "post error " + std::to_string(mln::GameLogs::UnexpectedResponse) + " down"},
                  {Handle(3), "set " + success}, {Handle(4), "got " + success + " 1"}, {Handle(5), "matched " + success + " 0"},
                  {Handle(6), "matched " + success + " 0"}}),
        s_Heard);
    EXPECT_TRUE(s_Null.empty());
    _Mln_delete_Variant(level);
    _Mln_delete_VariantDict(attributes);
    _Mln_delete_OfflineMatchmaker(matcher);
    _Mln_delete_GameLogItems(items);
    _Mln_delete_GameLogs_Item(item);
    _Mln_delete_GameLogs(logs);
}

// A service deleted while its requests are in flight answers nobody afterwards: the bound hooks
// never run on the freed object.
TEST_F(LeaderboardWrappers, AServiceDeletedInFlightAnswersNobody)
{
    auto identity = Register();
    void* board = _Mln_new_Leaderboard(&identity);
    _Mln_Leaderboard_director_connect(board, onScores, onSubmitted, onScore, onError);
    void* logs = _Mln_new_GameLogs(&identity);
    _Mln_GameLogs_director_connect(logs, onPosted, onPostFailed);
    void* matcher = _Mln_new_OfflineMatchmaker(&identity);
    _Mln_OfflineMatchmaker_director_connect(matcher, onMatched, onAttributesSet, onAttributesGot);
    _Mln_Leaderboard_FetchTopScores(board, "cave1", 5, Handle(1), Handle(1));
    void* items = _Mln_new_GameLogItems_0();
    _Mln_GameLogs_Post(logs, "a crash", items, Handle(2), Handle(2));
    _Mln_OfflineMatchmaker_GetAttributes(matcher, Handle(3));
    _Mln_delete_Leaderboard(board);
    _Mln_delete_GameLogs(logs);
    _Mln_delete_OfflineMatchmaker(matcher);
    _Mln_delete_GameLogItems(items);
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(s_Heard.empty());
}

// A hook export reaches the script only on a connected director: on the plain SDK class the
// connect export stores nothing, a director answers nothing before it is connected, and the
// explicit export is the class's own hook, which does nothing.
TEST_F(LeaderboardWrappers, HooksReachTheScriptOnlyThroughAConnectedDirector)
{
    std::shared_ptr<mln::IdentitySessionBase> identity = std::make_shared<mln::TestSession>();
    const struct
    {
        const char* service;
        std::function<void*()> director;
        std::function<void*()> plain;
        std::function<void(void*)> connect;
        std::function<void(void*, void*)> hook;
        std::function<void(void*, void*)> explicitHook;
        std::function<void(void*)> remove;
        std::string heard;
    } services[] = {
        {"leaderboard", [&] { return _Mln_new_Leaderboard(&identity); }, [&]() -> void* { return new mln::Leaderboard(identity); },
            [](void* p) { _Mln_Leaderboard_director_connect(p, onScores, onSubmitted, onScore, onError); },
            [](void* p, void* h) { _Mln_Leaderboard_OnErrorCallback(p, h, 1); },
            [](void* p, void* h) { _Mln_Leaderboard_OnErrorCallbackSwigExplicitLeaderboard(p, h, 1); }, _Mln_delete_Leaderboard,
            "error 1"},
        {"game logs", [&] { return _Mln_new_GameLogs(&identity); }, [&]() -> void* { return new mln::GameLogs(identity); },
            [](void* p) { _Mln_GameLogs_director_connect(p, onPosted, onPostFailed); },
            [](void* p, void* h) { _Mln_GameLogs_OnSuccessCallback(p, h, 5); },
            [](void* p, void* h) { _Mln_GameLogs_OnSuccessCallbackSwigExplicitGameLogs(p, h, 5); }, _Mln_delete_GameLogs, "posted"},
        {"matchmaker", [&] { return _Mln_new_OfflineMatchmaker(&identity); },
            [&]() -> void* { return new mln::OfflineMatchmaker(identity); },
            [](void* p) { _Mln_OfflineMatchmaker_director_connect(p, onMatched, onAttributesSet, onAttributesGot); },
            [](void* p, void* h) { _Mln_OfflineMatchmaker_OnSetAttributesCallback(p, h, 2); },
            [](void* p, void* h) { _Mln_OfflineMatchmaker_OnSetAttributesCallbackSwigExplicitOfflineMatchmaker(p, h, 2); },
            _Mln_delete_OfflineMatchmaker, "set 2"},
        {"mailbox", [&] { return _Mln_new_Mailbox(&identity); }, [&]() -> void* { return new mln::Mailbox(identity); },
            [](void* p) { _Mln_Mailbox_director_connect(p, nullptr, nullptr, nullptr, onMailboxSent, nullptr, nullptr); },
            [](void* p, void* h) { _Mln_Mailbox_OnSendSuccessCallback(p, h); },
            [](void* p, void* h) { _Mln_Mailbox_OnSendSuccessCallbackSwigExplicitMailbox(p, h); }, _Mln_delete_Mailbox, "mailbox sent"},
        {"messaging", [&] { return _Mln_new_Messaging_1(&identity); },
            [&]() -> void* { return new mln::Messaging(identity, "messaging"); },
            [](void* p) {
                _Mln_Messaging_director_connect(
                    p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, onError, nullptr);
            },
            [](void* p, void* h) { _Mln_Messaging_OnErrorCallback(p, h, 1); },
            [](void* p, void* h) { _Mln_Messaging_OnErrorCallbackSwigExplicitMessaging(p, h, 1); }, _Mln_delete_Messaging, "error 1"},
    };
    for (const auto& each : services)
    {
        s_Heard.clear();
        void* plain = each.plain();
        each.connect(plain);
        each.hook(plain, Handle(1));
        void* director = each.director();
        ASSERT_NE(nullptr, director) << each.service;
        each.hook(director, Handle(2));
        each.connect(director);
        each.hook(director, Handle(3));
        each.explicitHook(director, Handle(4));
        // A handle of 0 is carried like any other.
        each.hook(director, nullptr);
        EXPECT_EQ((std::vector<std::pair<void*, std::string>> {{Handle(3), each.heard}, {nullptr, each.heard}}), s_Heard) << each.service;
        each.remove(director);
        each.remove(plain);
    }
    EXPECT_TRUE(s_Null.empty());
    EXPECT_EQ(1, identity.use_count());
}
}

// Named, not anonymous: the test files share one jumbo unit.
namespace leaderboard_exports_tests
{
using namespace mln::binding::testing;

const char* const kSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kScore = "mln::Leaderboard::Score const & type is null";
const char* const kResult = "mln::Leaderboard::Result const & type is null";
const char* const kScores = "std::vector< mln::Leaderboard::Score > const & type is null";
const char* const kResults = "std::vector< mln::Leaderboard::Result > const & type is null";
const char* const kIds = "std::vector< std::string > const & type is null";
const char* const kItems = "Attempt to dereference null std::vector< mln::GameLogs::Item >";
const char* const kItem = "mln::GameLogs::Item const & type is null";
const char* const kAttributes = "mln::VariantMap const & type is null";

// The game-log, leaderboard and matchmaking exports, in declaration order.
const std::vector<ExportRow> kLeaderboardExports = {
    MLN_EXPORT_ROW(_Mln_new_Leaderboard, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Leaderboard, self("Leaderboard")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_SubmitScore, self("Leaderboard"), checked(kScore, "score"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_SubmitScores, self("Leaderboard"), checked(kScores, "scores"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_FetchScore, self("Leaderboard"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_FetchScores, self("Leaderboard"), checked(kIds, "ids"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Matchmake, self("Leaderboard"), text(), value(), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_FetchTopScores, self("Leaderboard"), text(), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_OnScoresFetchedCallback, self("Leaderboard"), handle(), checked(kResults, "results")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_OnScoresFetchedCallbackSwigExplicitLeaderboard, self("Leaderboard"), handle(), checked(kResults, "results")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_OnScoreSubmittedCallback, self("Leaderboard"), handle()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_OnScoreSubmittedCallbackSwigExplicitLeaderboard, self("Leaderboard"), handle()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_OnScoreFetchedCallback, self("Leaderboard"), handle(), checked(kResult, "result")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_OnScoreFetchedCallbackSwigExplicitLeaderboard, self("Leaderboard"), handle(), checked(kResult, "result")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_OnErrorCallback, self("Leaderboard"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_OnErrorCallbackSwigExplicitLeaderboard, self("Leaderboard"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_director_connect, self("Leaderboard"), value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_Leaderboard_Score_0, text()),
    MLN_EXPORT_ROW(_Mln_new_Leaderboard_Score_1, checked(kScore, "score")),
    MLN_EXPORT_ROW(_Mln_new_Leaderboard_Score_2),
    MLN_EXPORT_ROW(_Mln_new_Leaderboard_Score_3, text(), text()),
    MLN_EXPORT_ROW(_Mln_delete_Leaderboard_Score, self("Score")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Score_GetAccountId, self("Score")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Score_GetLevelName, self("Score")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Score_SetPoints, self("Score"), value()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Score_GetPoints, self("Score")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Score_SetProperty, self("Score"), text(), text()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Score_HasProperty, self("Score"), text()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Score_GetProperty, self("Score"), text()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Score_GetProperties, self("Score")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Score_FromString, text()),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Score_ToString, self("Score")),
    MLN_EXPORT_ROW(_Mln_LeaderboardScores_EQU, checked(kScore, "score"), checked(kScore, "score")),
    MLN_EXPORT_ROW(_Mln_LeaderboardScores_NEQ, checked(kScore, "score"), checked(kScore, "score")),
    MLN_EXPORT_ROW(_Mln_LeaderboardScores_LT, checked(kScore, "score"), checked(kScore, "score")),
    MLN_EXPORT_ROW(_Mln_LeaderboardScores_LTE, checked(kScore, "score"), checked(kScore, "score")),
    MLN_EXPORT_ROW(_Mln_LeaderboardScores_GT, checked(kScore, "score"), checked(kScore, "score")),
    MLN_EXPORT_ROW(_Mln_LeaderboardScores_GTE, checked(kScore, "score"), checked(kScore, "score")),
    MLN_EXPORT_ROW(_Mln_new_Leaderboard_Result_0),
    MLN_EXPORT_ROW(_Mln_new_Leaderboard_Result_1, value(), checked(kScore, "score")),
    MLN_EXPORT_ROW(_Mln_new_Leaderboard_Result_2, checked(kResult, "result")),
    MLN_EXPORT_ROW(_Mln_delete_Leaderboard_Result, self("Result")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Result_GetRank, self("Result")),
    MLN_EXPORT_ROW(_Mln_Leaderboard_Result_GetScore, self("Result")),
    MLN_EXPORT_ROW(_Mln_new_GameLogs, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_GameLogs, self("GameLogs")),
    MLN_EXPORT_ROW(_Mln_GameLogs_Post, self("GameLogs"), text(), checked(kItems, "items"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_GameLogs_OnSuccessCallback, self("GameLogs"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_GameLogs_OnSuccessCallbackSwigExplicitGameLogs, self("GameLogs"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_GameLogs_OnErrorCallback, self("GameLogs"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_GameLogs_OnErrorCallbackSwigExplicitGameLogs, self("GameLogs"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_GameLogs_director_connect, self("GameLogs"), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_GameLogs_Item_0, text(), text(), text(), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_GameLogs_Item_1, checked(kItem, "item")),
    MLN_EXPORT_ROW(_Mln_delete_GameLogs_Item, self("Item")),
    MLN_EXPORT_ROW(_Mln_new_OfflineMatchmaker, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_OfflineMatchmaker, self("OfflineMatchmaker")),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_GetAttributes, self("OfflineMatchmaker"), handle()),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_SetAttributes, self("OfflineMatchmaker"), checked(kAttributes, "attributes"), handle()),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_MatchUsers_0, self("OfflineMatchmaker"), text(), checked(kAttributes, "attributes"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_MatchUsers_1, self("OfflineMatchmaker"), text(), checked(kAttributes, "attributes"), handle()),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_OnMatchUsersCallback, self("OfflineMatchmaker"), handle(), value(), checked(kIds, "ids")),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_OnMatchUsersCallbackSwigExplicitOfflineMatchmaker, self("OfflineMatchmaker"), handle(), value(), checked(kIds, "ids")),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_OnSetAttributesCallback, self("OfflineMatchmaker"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_OnSetAttributesCallbackSwigExplicitOfflineMatchmaker, self("OfflineMatchmaker"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_OnGetAttributesCallback, self("OfflineMatchmaker"), handle(), value(), checked(kAttributes, "attributes")),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_OnGetAttributesCallbackSwigExplicitOfflineMatchmaker, self("OfflineMatchmaker"), handle(), value(), checked(kAttributes, "attributes")),
    MLN_EXPORT_ROW(_Mln_OfflineMatchmaker_director_connect, self("OfflineMatchmaker"), value(), value(), value()),
};

class LeaderboardExportTable : public ExportTableTest
{
protected:
    void TearDown() override
    {
        _Mln_delete_Leaderboard(m_Leaderboard);
        _Mln_delete_GameLogs(m_GameLogs);
        _Mln_delete_OfflineMatchmaker(m_Matchmaker);
        ExportTableTest::TearDown();
    }

    void* Object(const std::string& provider) override
    {
        if (provider == "session")
            return &m_Session;
        if (provider == "Leaderboard")
            return made(m_Leaderboard, _Mln_new_Leaderboard);
        if (provider == "GameLogs")
            return made(m_GameLogs, _Mln_new_GameLogs);
        if (provider == "OfflineMatchmaker")
            return made(m_Matchmaker, _Mln_new_OfflineMatchmaker);
        if (provider == "Score" || provider == "score")
            return &m_Score;
        if (provider == "Result" || provider == "result")
            return &m_Result;
        if (provider == "Item" || provider == "item")
            return &m_Item;
        if (provider == "scores")
            return &m_Scores;
        if (provider == "results")
            return &m_Results;
        if (provider == "ids")
            return &m_Ids;
        if (provider == "items")
            return &m_Items;
        if (provider == "attributes")
            return &m_Attributes;
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    void* made(void*& service, void* (*create)(void*))
    {
        if (service == nullptr)
            service = create(&m_Session);
        return service;
    }

    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    void* m_Leaderboard = nullptr;
    void* m_GameLogs = nullptr;
    void* m_Matchmaker = nullptr;
    mln::Leaderboard::Score m_Score {"level", "account"};
    mln::Leaderboard::Result m_Result {1, m_Score};
    mln::GameLogs::Item m_Item {"crash", "log.txt", "text/plain", nullptr, 0};
    std::vector<mln::Leaderboard::Score> m_Scores {m_Score};
    std::vector<mln::Leaderboard::Result> m_Results {m_Result};
    std::vector<std::string> m_Ids {"account"};
    std::vector<mln::GameLogs::Item> m_Items {m_Item};
    mln::OfflineMatchmaker::Attributes m_Attributes;
};

TEST_P(LeaderboardExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

INSTANTIATE_TEST_SUITE_P(Leaderboard, LeaderboardExportTable, testing::ValuesIn(kLeaderboardExports),
    ExportTableTest::Name);
}
