/*
 * Checks the score and result records with their JSON forms in memory, then the service itself
 * against a test backend. The service answers through callbacks, so a test starts a call, pumps
 * until a flag or optional is set, and compares the outcome with the requests the backend
 * recorded. Faults added beforehand make the backend fail a chosen request, and the session can
 * withhold its token to act as offline. Several tests build a second Leaderboard on the same
 * session, which takes over the queue and cached results from the file.
 */
#include "mln/leaderboard/Leaderboard.h"

#include "Platform/Testing/BackendProcess.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Settings.h"
#include "mln/core/Exception.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"
#include "mln/storage/LocalStorage.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace mln
{
namespace
{
using Score = Leaderboard::Score;
using Result = Leaderboard::Result;

// Describes one failure. With a count of 1 it is used up by one matching request, so the next one
// is answered normally. Callers that drop, delay or malform an answer leave status at its default.
backend::Fault MakeFault(backend::Fault::Kind kind, const char* method, const char* path, int status = 500)
{
    backend::Fault fault;
    fault.kind = kind;
    fault.method = method;
    fault.path = path;
    fault.count = 1;
    fault.status = status;
    return fault;
}

Score MakeScore(const std::string& level, long long points, const std::string& account = "")
{
    Score score(level, account);
    score.setPoints(points);
    return score;
}

TEST(LeaderboardRecordsTests, ScoresCompareByPointsAloneAndSurviveTheirStringForm)
{
    EXPECT_EQ(-1, Score().getPoints());
    // An unset score has -1 points and so orders below a real score of 0.
    EXPECT_TRUE(Score() < MakeScore("a", 0));
    // Same points but another level and account: the records differ, yet the comparisons must call
    // them equal.
    const Score a = MakeScore("cave1", 7, "p1"), b = MakeScore("cave2", 7, "p2");
    EXPECT_TRUE(a == b && a <= b && a >= b && !(a < b) && !(b < a) && !(a != b));
    EXPECT_TRUE(MakeScore("x", -5) < MakeScore("x", 3) && MakeScore("x", 3) > MakeScore("x", -5));

    Score score = MakeScore("cave3", 120, "p42");
    score.setProperty("stars", "2");
    // A second value under the same name replaces the first; the "3" is what must come back from
    // the string form below.
    score.setProperty("stars", "3");
    EXPECT_FALSE(score.hasProperty("time"));
    EXPECT_EQ("", score.getProperty("time"));
    // The copy has its own properties, so adding "time" to it must not show up in score.
    Score copy = score;
    copy.setProperty("time", "9");
    EXPECT_FALSE(score.hasProperty("time"));
    const Score back = Score::fromString(score.toString());
    EXPECT_EQ("cave3", back.getLevelName());
    EXPECT_EQ("p42", back.getAccountId());
    EXPECT_EQ(120, back.getPoints());
    EXPECT_EQ((std::map<std::string, std::string> {{"stars", "3"}}), back.getProperties());

    // The properties object is required even when it would be empty, and so is accountId two lines
    // below. A property value has to be text: the number 1 is refused, not converted.
    EXPECT_THROW(Score::fromString(R"({"accountId":"p","level":"l","points":1})"), util::JSON::KeyNotFound);
    EXPECT_THROW(Score::fromString(R"({"accountId":"p","level":"l","points":1,"properties":{"a":1}})"), util::JSON::BadType);
    EXPECT_THROW(Score::fromString(R"({"level":"l","points":1,"properties":{}})"), util::JSON::KeyNotFound);
    EXPECT_THROW(Score::fromString("{"), util::JSON::ParseError);
    // A text that is not UTF-8 would not read back as it was stored.
    for (const char* notUtf8 : {"{\"accountId\":\"p\",\"level\":\"l\",\"points\":1,\"properties\":{\"stars\":\"\xa7"
                                "3\"}}",
             "{\"accountId\":\"p\xc3\",\"level\":\"l\",\"points\":1,\"properties\":{}}",
             "{\"accountId\":\"p\",\"level\":\"\xff\",\"points\":1,\"properties\":{}}"})
        EXPECT_THROW(Score::fromString(notUtf8), util::JSON::BadType) << notUtf8;
    // Valid UTF-8 beyond ASCII is accepted and comes back byte for byte. In the loop above, the
    // literal is split after \xa7 because a hex escape takes in the hex digits that follow it, and
    // the 3 would become part of it. The three texts there hold a continuation byte without a
    // lead, a lead byte with nothing behind it, and a byte that UTF-8 does not use.
    EXPECT_EQ("\xc3\xa9", Score::fromString("{\"accountId\":\"p\",\"level\":\"l\",\"points\":1,\"properties\":{\"s\":\"\xc3\xa9\"}}").getProperty("s"));

    Score submitted = MakeScore("cave3", 5, "p42");
    // Properties are written after the points, so this one takes the place of the number 5 in the
    // submitted JSON.
    submitted.setProperty("points", "many");
    submitted.setProperty("stars", "3");
    EXPECT_EQ(R"({"level":"cave3","score":{"points":"many","stars":"3"}})", LeaderboardJsonParser::toSubmitScoreJson(submitted).toString(false));
}

TEST(LeaderboardRecordsTests, ScoresDocumentsAreReadOrRefusedWithStatusMinusTwo)
{
    // toResult also has an overload for a single JSON entry; the explicit std::string selects the
    // one that parses a whole document. It reads the first entry, so the second, which has no
    // score, does not matter.
    const Result result = LeaderboardJsonParser::toResult(
        std::string(R"({"scores":[{"accountId":"p42","level":"other","score":{"points":120,"ranking":{"rank":3},"stars":2,"name":"x","flag":true}},{"accountId":"b"}]})"),
        "cave3");
    EXPECT_EQ(3, result.getRank());
    // The level is the one passed in; the "other" inside the entry is ignored.
    EXPECT_EQ("cave3", result.getScore().getLevelName());
    EXPECT_EQ("p42", result.getScore().getAccountId());
    EXPECT_EQ(120, result.getScore().getPoints());
    // Of the extra members only the number is kept, as text. The string and the flag are left out.
    EXPECT_EQ((std::map<std::string, std::string> {{"stars", "2"}}), result.getScore().getProperties());

    // An entry without a score object is still a result, with -1 for both rank and points. It is
    // not dropped from the list.
    const auto bare = LeaderboardJsonParser::toResults(R"({"scores":[{"accountId":"a"},{"accountId":"b","score":{"points":1}}]})", "l");
    ASSERT_EQ(2u, bare.size());
    EXPECT_EQ(-1, bare[0].getRank());
    EXPECT_EQ(-1, bare[0].getScore().getPoints());
    EXPECT_EQ("b", bare[1].getScore().getAccountId());
    EXPECT_TRUE(LeaderboardJsonParser::toResults(R"({"scores":[]})", "l").empty());
    // An empty list is fine for toResults but not for toResult, which needs a first entry. The
    // standard exception comes through here, not an Exception with status -2.
    EXPECT_THROW(LeaderboardJsonParser::toResult(std::string(R"({"scores":[]})"), "l"), std::out_of_range);

    // A rank beyond 32 bits wraps as a signed 32-bit number, as the server's ranks are.
    EXPECT_EQ(-1, LeaderboardJsonParser::toResult(std::string(R"({"scores":[{"accountId":"a","score":{"ranking":{"rank":4294967295}}}]})"), "l").getRank());

    // Each text breaks a different expectation of the parser: no JSON, no list, a list of the
    // wrong type, a missing or numeric account, a score that is not an object, points or rank
    // given as text, a missing rank, or an entry that is not an object. They must all end in the
    // same status.
    const char* const hostile[] = {
        "not json",
        R"({"score":[]})",
        R"({"scores":{}})",
        R"({"scores":[{"score":{"points":1}}]})",
        R"({"scores":[{"accountId":7}]})",
        R"({"scores":[{"accountId":"a","score":[]}]})",
        R"({"scores":[{"accountId":"a","score":{"points":"1"}}]})",
        R"({"scores":[{"accountId":"a","score":{"ranking":{}}}]})",
        R"({"scores":[{"accountId":"a","score":{"ranking":{"rank":"1"}}}]})",
        R"({"scores":["a"]})",
    };
    for (const char* text : hostile)
    {
        SCOPED_TRACE(text);
        try
        {
            // One bad entry fails the whole call; there is no partial list to look at. Getting
            // past this line means the text was accepted, which is the failure.
            LeaderboardJsonParser::toResults(text, "l");
            ADD_FAILURE() << "read";
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(-2, e.getStatus());
        }
    }
}

// A session whose access token can be withheld, as when the player is offline.
class OfflineSession : public Session
{
public:
    using Session::Session;
    // An empty token stands for having none. The service then defers its submissions, as the
    // offline tests below show.
    std::string getAccessTokenString() const override { return offline ? std::string() : Session::getAccessTokenString(); }
    // noAccountId wins over accountId, and an empty accountId falls back to the id of the
    // registered player.
    std::string getAccountId() const override { return noAccountId ? std::string() : accountId.empty() ? Session::getAccountId()
                                                                                                       : accountId; }
    // Atomic, so a test can switch it while another thread is reading it.
    std::atomic<bool> offline {false};
    std::atomic<bool> noAccountId {false};
    std::string accountId; // set before any service reads it
};

// Gives each test a newly registered player and the helpers that turn the callback interface into
// plain return values. The helpers pump while they wait, so their local variables are still alive
// when the callbacks write to them.
class LeaderboardTests : public testing::CloudFixture
{
protected:
    LeaderboardTests()
        : CloudFixture(plat::testing::CloudServicesFake::Mode::Process)
    {
    }
    std::shared_ptr<OfflineSession> session;

    void SetUp() override
    {
        // The base class comes first because Register needs its parameters and its pump.
        CloudFixture::SetUp();
        session = Register();
    }
    void TearDown() override
    {
        // The session is let go before the base class takes down what it was built with.
        session.reset();
        CloudFixture::TearDown();
    }
    // Registers another player on the same backend, so a test can have rivals. Both callbacks end
    // the wait, so a refused registration does not run into the timeout; the check for an empty
    // account id then reports it.
    std::shared_ptr<OfflineSession> Register()
    {
        auto player = std::make_shared<OfflineSession>(Parameters());
        bool done = false;
        player->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        EXPECT_FALSE(player->getAccountId().empty());
        return player;
    }
    // Submits and waits for the outcome: nullopt for success.
    std::optional<Leaderboard::ErrorCode> Submit(Leaderboard& board, const Score& score)
    {
        bool done = false;
        std::optional<Leaderboard::ErrorCode> failed;
        board.submitScore(
            score, [&] { done = true; },
            [&](Leaderboard::ErrorCode code) {
                failed = code;
                done = true;
            });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return failed;
    }
    // One of the two is filled once the call has been answered. Both are empty after a timeout, so
    // a test checks results before it dereferences them.
    struct Listed
    {
        std::optional<std::vector<Result>> results;
        std::optional<Leaderboard::ErrorCode> error;
    };
    // Takes a lambda that receives the success and the error callback and starts the query with
    // them, so one helper serves the top, nearby and friends queries.
    template<typename Call>
    Listed List(Call&& call)
    {
        Listed listed;
        call([&](const std::vector<Result>& results) { listed.results = results; },
            [&](Leaderboard::ErrorCode code) { listed.error = code; });
        EXPECT_TRUE(PumpUntil([&] { return listed.results || listed.error; }));
        return listed;
    }
    // Every score the backend received in the batches this player sent, decrypted on our own.
    std::vector<backend::json> ScoresSent(const std::string& token)
    {
        std::vector<backend::json> scores;
        for (const auto& request : backend.RequestsTo("leaderboard/1.0/score"))
        {
            // SHA-1 gives 20 bytes, of which AES-128 uses the first 16 as its key.
            unsigned char key[SHA_DIGEST_LENGTH];
            SHA1(reinterpret_cast<const unsigned char*>(token.data()), token.size(), key);
            const std::string iv = backend::FromHex(backend::Settings().leaderboardIv);
            // The request body is Base64 text around the encrypted bytes.
            const std::string cipher = util::Base64::decode(request.body);
            // One spare block, because a decrypt update may write up to a block more than its
            // input length.
            std::string plain(cipher.size() + 16, '\0');
            EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
            int written = 0, last = 0;
            // The steps are chained so that a later one runs only if the earlier ones worked. The
            // final step writes behind the bytes already produced, hence the offset by written.
            const bool ok = EVP_DecryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key, reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
                            EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &written,
                                reinterpret_cast<const unsigned char*>(cipher.data()), int(cipher.size())) == 1 &&
                            EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data()) + written, &last) == 1;
            // Freed before the result is looked at, so the early continue does not leak it.
            EVP_CIPHER_CTX_free(context);
            if (!ok)
            {
                ADD_FAILURE() << "batch does not decrypt";
                continue;
            }
            // Cuts off the spare block and the padding. A 40-byte text arrives as 48 encrypted
            // bytes; the update yields 32, the final step 8, and the string shrinks to 40.
            plain.resize(size_t(written + last));
            std::istringstream in(plain);
            // A batch is a run of JSON objects one after another, not an array. Skipping white
            // space before the peek keeps trailing blanks from being parsed as another object.
            while ((in >> std::ws).peek() != EOF)
            {
                backend::json score;
                in >> score;
                scores.push_back(score);
            }
        }
        return scores;
    }
};

TEST_F(LeaderboardTests, ScoresAreSubmittedAndReadBackByRangeAroundThePlayerAndForFriends)
{
    // A level of this test's own, whatever other tests of the program scored.
    const std::string level = "cave3" + session->getAccountId();
    const auto rival = Register();
    const auto third = Register();
    {
        // Each rival submits through a service of their own, since a Leaderboard acts for the
        // session it was given. With 500 and 50 points they end up on either side of this player's
        // 120.
        Leaderboard theirs(rival);
        EXPECT_EQ(std::nullopt, Submit(theirs, MakeScore(level, 500)));
        Leaderboard others(third);
        EXPECT_EQ(std::nullopt, Submit(others, MakeScore(level, 50)));
    }
    Leaderboard board(session);
    Score mine = MakeScore(level, 120);
    mine.setProperty("stars", "3");
    EXPECT_EQ(std::nullopt, Submit(board, mine));
    // Points below zero and an empty level are refused, so neither changes the ranks checked
    // below.
    EXPECT_EQ(Leaderboard::InvalidRequest, Submit(board, MakeScore(level, -1)));
    EXPECT_EQ(Leaderboard::InvalidRequest, Submit(board, MakeScore("", 10)));

    std::optional<Result> own;
    board.fetchScore(
        level, [&](const Result& result) { own = result; }, [](Leaderboard::ErrorCode) {});
    ASSERT_TRUE(PumpUntil([&] { return own.has_value(); }));
    // The order is 500, 120, 50, which puts this player second.
    EXPECT_EQ(2, own->getRank());
    EXPECT_EQ(120, own->getScore().getPoints());
    EXPECT_EQ(session->getAccountId(), own->getScore().getAccountId());
    // The property went out as text and has to come back as the same text.
    EXPECT_EQ("3", own->getScore().getProperty("stars"));

    // Three players have scored, so an amount of 2 must cut off the one with 50 points.
    const Listed top = List([&](auto ok, auto failed) { board.fetchTopScores(level, 2, ok, failed); });
    ASSERT_TRUE(top.results);
    ASSERT_EQ(2u, top.results->size());
    EXPECT_EQ(rival->getAccountId(), (*top.results)[0].getScore().getAccountId());
    EXPECT_EQ(500, (*top.results)[0].getScore().getPoints());
    EXPECT_EQ(1, (*top.results)[0].getRank());
    EXPECT_EQ(120, (*top.results)[1].getScore().getPoints());

    // The arguments are the offset, then the amount. The answer expected is two entries, this
    // player at rank 2 and the third player at rank 3.
    const Listed around = List([&](auto ok, auto failed) { board.matchmake(level, 1, 2, ok, failed); });
    ASSERT_TRUE(around.results);
    ASSERT_EQ(2u, around.results->size());
    EXPECT_EQ(2, (*around.results)[0].getRank());
    EXPECT_EQ(3, (*around.results)[1].getRank());
    // The level of a result is filled in from the query, so it is right for the other players too.
    EXPECT_EQ(level, (*around.results)[1].getScore().getLevelName());
    const auto matchRequests = backend.RequestsTo("level-" + level + "/match");
    ASSERT_EQ(1u, matchRequests.size());
    // The request carries the amount first, the reverse of the argument order. A mix-up would show
    // here as amount=1&offset=2.
    EXPECT_NE(std::string::npos, matchRequests[0].target.find("?amount=2&offset=1")) << matchRequests[0].target;

    // An id without a score, such as "nobody", adds no entry and no error. The rank stays the one
    // among all players, 3, not the place among the friends asked for.
    const Listed friends = List([&](auto ok, auto failed) { board.fetchScores({third->getAccountId(), "nobody"}, level, ok, failed); });
    ASSERT_TRUE(friends.results);
    ASSERT_EQ(1u, friends.results->size());
    EXPECT_EQ(third->getAccountId(), (*friends.results)[0].getScore().getAccountId());
    EXPECT_EQ(3, (*friends.results)[0].getRank());

    // Calls that must fail for their arguments alone: an amount of 0, or an empty level.
    struct Refused
    {
        const char* what;
        std::function<void(Leaderboard::ScoresCallback, Leaderboard::ErrorCallback)> call;
        Leaderboard::ErrorCode error;
    };
    const Refused refused[] = {
        {"no amount", [&](auto ok, auto failed) { board.fetchTopScores(level, 0, ok, failed); }, Leaderboard::InvalidRequest},
        {"no level", [&](auto ok, auto failed) { board.matchmake("", 0, 3, ok, failed); }, Leaderboard::InvalidRequest},
        {"no level for friends", [&](auto ok, auto failed) { board.fetchScores({}, "", ok, failed); }, Leaderboard::InvalidRequest},
    };
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.error, List(r.call).error);
    }
    // Checked last, so it covers the requests of the whole test.
    EXPECT_TRUE(backend.Problems().empty());
}

TEST_F(LeaderboardTests, TheScoreCacheOfAnyAccountIdStaysOneFileOfTheAppDataFolder)
{
    // Left as it is, the account id would lead out of the folder: vantor_game_scores_/../../ goes
    // up past the folder, and the file would land beside it under the name in escapee. That is the
    // path checked at the end.
    const std::filesystem::path outside = std::filesystem::path(folder).parent_path();
    // Built from the folder's own name, so the path beside it is unlikely to belong to anything
    // else.
    const std::string escapee = std::filesystem::path(folder).filename().string() + "-escaped";
    session->accountId = "/../../" + escapee;
    // With no token the score stays queued, which gives the service something to write to its
    // file.
    session->offline = true;
    {
        Leaderboard board(session);
        board.submitScore(
            MakeScore("cave1", 10), [] {}, [](Leaderboard::ErrorCode) {});
        PumpFor(std::chrono::milliseconds(50));
    }
    // Each slash of the id is written as %2F while the dots stay, which makes the whole id a
    // single file name.
    const std::string name = "vantor_game_scores_%2F..%2F..%2F" + escapee;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(folder) / name));
    // Read through LocalStorage, because the file on disk is encrypted. Finding the level shows
    // that this file really holds the queue.
    EXPECT_NE(std::string::npos, storage::LocalStorage(name).content().find("cave1"));
    EXPECT_FALSE(std::filesystem::exists(outside / escapee));
    // Clears the stray file if the check above failed, so the next run does not trip over it.
    std::filesystem::remove(outside / escapee);
}

TEST_F(LeaderboardTests, ScoresKeptWhileOfflineAreSentOnceWhenTheConnectionReturns)
{
    const std::string cacheFile = "vantor_game_scores_" + session->getAccountId();
    {
        Leaderboard board(session);
        // Offline before the first submission, so cave1 is queued and none of its callbacks is due
        // yet.
        session->offline = true;
        bool called = false;
        board.submitScore(
            MakeScore("cave1", 10), [&] { called = true; }, [&](Leaderboard::ErrorCode) { called = true; });
        // Gives a callback that should not come the time to arrive.
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_FALSE(called);
        EXPECT_TRUE(Logged("Submit deferred as no valid access token is available"));
        session->offline = false;
        // The connection drops: the score stays queued, its callback hears of it once.
        backend.AddFault(MakeFault(backend::Fault::Kind::Drop, "POST", "leaderboard/1.0/score"));
        // This submission takes cave1 along, so the dropped batch holds two scores.
        EXPECT_EQ(Leaderboard::NetworkError, Submit(board, MakeScore("cave2", 20)));
        // The server fails: queued still.
        backend.AddFault(MakeFault(backend::Fault::Kind::Status, "POST", "leaderboard/1.0/score", 503));
        // Three scores in this batch: cave1, cave2 and cave3. Together with the first batch that
        // makes 2 + 3 = 5 scores seen by the backend, none of them accepted.
        EXPECT_EQ(Leaderboard::NetworkError, Submit(board, MakeScore("cave3", 30)));
        // Two tries so far: the first with two scores, the second with the failed two and its own.
        EXPECT_EQ(5u, ScoresSent(session->getAccessTokenString()).size());
    }
    // A new start reads the queue back from its encrypted file.
    {
        // The first service is gone by now, so what is found here is what a new one will load.
        const storage::LocalStorage file(cacheFile);
        EXPECT_NE(std::string::npos, file.content().find("cave3")) << file.content();
    }
    LiftRateLimits();
    Leaderboard board(session);
    std::optional<Result> own;
    // A query sends the queued scores before it asks, so the answer can already contain the 30
    // points that were still waiting in the file.
    board.fetchScore(
        "cave3", [&](const Result& result) { own = result; }, [](Leaderboard::ErrorCode) {});
    ASSERT_TRUE(PumpUntil([&] { return own.has_value(); }));
    EXPECT_EQ(30, own->getScore().getPoints());

    // Each score reached the server once in a batch it accepted: the last batch holds all three.
    const auto sent = ScoresSent(session->getAccessTokenString());
    // The 5 of the two failed batches and 3 more from the one sent by the query.
    ASSERT_EQ(8u, sent.size());
    std::vector<std::string> accepted;
    // Starts at 5 to skip the failed batches. The accepted one must keep the order in which the
    // scores were submitted.
    for (size_t i = 5; i < sent.size(); ++i)
        accepted.push_back(sent[i]["level"].get<std::string>());
    EXPECT_EQ((std::vector<std::string> {"cave1", "cave2", "cave3"}), accepted);
    // Nothing is queued any more: another submission carries only its own score.
    EXPECT_EQ(std::nullopt, Submit(board, MakeScore("cave4", 1)));
    // One more than before. A queue that had not been emptied would have sent the older scores
    // again.
    EXPECT_EQ(9u, ScoresSent(session->getAccessTokenString()).size());
}

TEST_F(LeaderboardTests, NegativePointsAreRefusedUnsentAndAnAnswerOtherThan200KeepsTheScores)
{
    Leaderboard board(session);
    // Total of scores the backend has seen so far, so the numbers in the table are running sums.
    const auto sentCount = [&] { return ScoresSent(session->getAccessTokenString()).size(); };
    // One service goes through the steps in order, and each builds on the queue the previous one
    // left. A status of 0 means that no fault is added.
    const struct
    {
        const char* what;
        Score score;
        int status;
        std::optional<Leaderboard::ErrorCode> outcome;
        size_t sentAfter;
    } steps[] = {
        {"no points", MakeScore("cave3", 0), 0, std::nullopt, 1},
        {"negative points", MakeScore("cave3", -1), 0, Leaderboard::InvalidRequest, 1},
        {"a made-up score", Score(), 0, Leaderboard::InvalidRequest, 1},
        {"an answer of 201", MakeScore("cave4", 4), 201, Leaderboard::NetworkError, 2},
        // The kept score goes again with the next one.
        {"the next one", MakeScore("cave5", 5), 0, std::nullopt, 4},
    };
    // The sums run 1, 1, 1, 2, 4: zero points are valid and sent, the two refused scores add
    // nothing, the 201 sees one score, and the last step sends that score again with its own.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.status != 0)
            backend.AddFault(MakeFault(backend::Fault::Kind::Status, "POST", "leaderboard/1.0/score", step.status));
        EXPECT_EQ(step.outcome, Submit(board, step.score));
        EXPECT_EQ(step.sentAfter, sentCount());
    }
    // Index 1 is cave4 as answered with 201; the last two are the second batch, with the kept
    // score in front.
    const auto sent = ScoresSent(session->getAccessTokenString());
    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ("cave4", sent[2]["level"].get<std::string>());
    EXPECT_EQ("cave5", sent[3]["level"].get<std::string>());
}

TEST_F(LeaderboardTests, ARejectedBatchIsDroppedAndAnAcceptedOneAnswersEachScoreOnce)
{
    Leaderboard board(session);
    backend.AddFault(MakeFault(backend::Fault::Kind::Status, "POST", "leaderboard/1.0/score", 404));
    // A 404 counts as a refusal of the batch, so the score is not kept, unlike after a 503 or a
    // lost connection.
    EXPECT_EQ(Leaderboard::InvalidRequest, Submit(board, MakeScore("cave1", 10)));
    // The rejected score is gone: the next batch carries only its own.
    int succeeded = 0;
    bool failed = false;
    // The empty level in the middle does not stop the list. It goes out with the others, although
    // the same score submitted alone is refused.
    board.submitScores(
        {MakeScore("cave2", 1), MakeScore("", 2), MakeScore("cave3", 3)}, [&] { ++succeeded; },
        [&](Leaderboard::ErrorCode) { failed = true; });
    std::optional<Leaderboard::ErrorCode> empty;
    // A list with no scores gets an error, not a silent success.
    board.submitScores(
        {}, [] {}, [&](Leaderboard::ErrorCode code) { empty = code; });
    ASSERT_TRUE(PumpUntil([&] { return succeeded > 0 || failed; }));
    // Pumps on after the first answer, so that a second success call for the same list would be
    // counted.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(1, succeeded) << "the callbacks follow the list's last score";
    EXPECT_FALSE(failed);
    EXPECT_EQ(Leaderboard::InvalidRequest, empty);
    const auto sent = ScoresSent(session->getAccessTokenString());
    // One rejected score and then the three of the list. Had cave1 been kept, there would be five.
    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ("cave1", sent[0]["level"].get<std::string>());
    EXPECT_EQ("cave2", sent[1]["level"].get<std::string>());
    EXPECT_EQ("", sent[2]["level"].get<std::string>());
}

TEST_F(LeaderboardTests, ARejectedBatchAlsoDropsAScoreQueuedWhileItWasInFlight)
{
    Leaderboard board(session);
    // Both faults apply to the one request that carries cave1: it is held for a second and then
    // answered with 404. The delay leaves time to queue the second score.
    auto slow = MakeFault(backend::Fault::Kind::Slow, "POST", "leaderboard/1.0/score");
    slow.milliseconds = 1000;
    backend.AddFault(slow);
    backend.AddFault(MakeFault(backend::Fault::Kind::Status, "POST", "leaderboard/1.0/score", 404));
    std::optional<Leaderboard::ErrorCode> first, queued;
    bool queuedSucceeded = false;
    board.submitScore(
        MakeScore("cave1", 10), [] {}, [&](Leaderboard::ErrorCode code) { first = code; });
    // Without a token the second score only joins the queue, behind the batch in flight.
    session->offline = true;
    board.submitScore(
        MakeScore("cave2", 20), [&] { queuedSucceeded = true; }, [&](Leaderboard::ErrorCode code) { queued = code; });
    session->offline = false;
    // Waits for both, since the second score gets an answer without having been sent.
    ASSERT_TRUE(PumpUntil([&] { return first.has_value() && queued.has_value(); }));
    EXPECT_EQ(Leaderboard::InvalidRequest, first);
    // The rejection empties the whole queue, so a score that was not part of the batch is reported
    // as refused as well.
    EXPECT_EQ(Leaderboard::InvalidRequest, queued);
    EXPECT_FALSE(queuedSucceeded);
    // Neither goes again: the next batch carries only its own score.
    EXPECT_EQ(std::nullopt, Submit(board, MakeScore("cave3", 30)));
    const auto sent = ScoresSent(session->getAccessTokenString());
    // One score per accepted or rejected batch, and cave2 is in neither.
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("cave1", sent[0]["level"].get<std::string>());
    EXPECT_EQ("cave3", sent[1]["level"].get<std::string>());
}

TEST_F(LeaderboardTests, AScoreKeptAfterAServerErrorIsSentAgainWithItsCallbacksSpent)
{
    Leaderboard board(session);
    backend.AddFault(MakeFault(backend::Fault::Kind::Status, "POST", "leaderboard/1.0/score", 503));
    // Counters and not flags, because the point is how often each callback runs.
    int errors = 0, successes = 0;
    board.submitScore(
        MakeScore("cave1", 10), [&] { ++successes; }, [&](Leaderboard::ErrorCode code) {
            EXPECT_EQ(Leaderboard::NetworkError, code);
            ++errors; });
    ASSERT_TRUE(PumpUntil([&] { return errors > 0; }));
    LiftRateLimits();
    // This batch carries cave1 again. The success belongs to cave2 alone, since cave1 has already
    // reported its error.
    EXPECT_EQ(std::nullopt, Submit(board, MakeScore("cave2", 20)));
    // Leaves time for a late second callback of cave1 before the counts are compared.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(1, errors);
    EXPECT_EQ(0, successes);
    const auto sent = ScoresSent(session->getAccessTokenString());
    // One from the failed batch and two from the next.
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ("cave1", sent[1]["level"].get<std::string>());
    EXPECT_EQ("cave2", sent[2]["level"].get<std::string>());
}

// Pins the query strings exactly, as an offset of 0 has to be absent and a negative one has to be
// sent as it is.
TEST_F(LeaderboardTests, ListQueriesCarryTheirAmountAndAnOffsetOnlyWhenItIsNotZero)
{
    Leaderboard board(session);
    const struct
    {
        const char* what;
        std::function<void(Leaderboard::ScoresCallback, Leaderboard::ErrorCallback)> call;
        const char* target;
    } cases[] = {
        {"no offset", [&](auto ok, auto failed) { board.matchmake("cave3", 0, 10, ok, failed); }, "level-cave3/match?amount=10"},
        {"a negative offset", [&](auto ok, auto failed) { board.matchmake("cave3", -5, 3, ok, failed); }, "level-cave3/match?amount=3&offset=-5"},
        {"top scores", [&](auto ok, auto failed) { board.fetchTopScores("cave3", 25, ok, failed); }, "level-cave3/query/top?amount=25"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Requests are looked up by path, so the query part is cut off here and compared
        // separately below.
        const std::string path = std::string(c.target).substr(0, std::string(c.target).find('?'));
        const size_t before = backend.RequestsTo(path).size();
        // The answer does not matter here, only the request it caused.
        List(c.call);
        const auto requests = backend.RequestsTo(path);
        ASSERT_EQ(before + 1, requests.size());
        const std::string& target = requests.back().target;
        // Compares the end of the target, because the expected text leaves out what comes before
        // the level. An extra parameter such as offset=0 behind the amount would shift the end and
        // fail. The min keeps the start at 0 when the target is shorter than expected; without it
        // the subtraction would wrap around.
        EXPECT_EQ(c.target, target.substr(target.size() - std::min(target.size(), std::string(c.target).size()))) << target;
    }
}

TEST_F(LeaderboardTests, TopScoresMapEachFailureAndReadNoBodyWithoutASuccessCallback)
{
    Leaderboard board(session);
    const char* path = "level-cave3/query/top";
    // Three outcomes have codes of their own: 404, 400 and a lost connection. A 500 and an answer
    // that cannot be read are both a failed request.
    const struct
    {
        const char* what;
        backend::Fault fault;
        Leaderboard::ErrorCode error;
    } cases[] = {
        {"a 500", MakeFault(backend::Fault::Kind::Status, "GET", path, 500), Leaderboard::RequestFailed},
        {"a 404", MakeFault(backend::Fault::Kind::Status, "GET", path, 404), Leaderboard::NotFound},
        {"a 400", MakeFault(backend::Fault::Kind::Status, "GET", path, 400), Leaderboard::InvalidRequest},
        {"a malformed answer", MakeFault(backend::Fault::Kind::Malformed, "GET", path), Leaderboard::RequestFailed},
        {"a dropped connection", MakeFault(backend::Fault::Kind::Drop, "GET", path), Leaderboard::NetworkError},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each round queries the same path again, so the limits are lifted before it.
        LiftRateLimits();
        backend.AddFault(c.fault);
        EXPECT_EQ(c.error, List([&](auto ok, auto failed) { board.fetchTopScores("cave3", 5, ok, failed); }).error);
    }
    LiftRateLimits();
    backend.AddFault(MakeFault(backend::Fault::Kind::Malformed, "GET", path));
    // The rounds above already used this path, so the count is taken before the call and compared
    // with the later one.
    const size_t before = backend.RequestsTo(path).size();
    bool called = false;
    // The {} is an empty success callback. The answer is malformed, but nobody wants its contents,
    // so it is not parsed and no error is reported.
    board.fetchTopScores("cave3", 5, {}, [&](Leaderboard::ErrorCode) { called = true; });
    ASSERT_TRUE(PumpUntil([&] { return backend.RequestsTo(path).size() > before; }));
    // The request has reached the backend, but the answer may still be under way. Without this
    // wait the check below could pass too early.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(called);
}

TEST_F(LeaderboardTests, AFailedOwnScoreQueryAnswersFromTheCacheUnlessItWasNotFoundOrRefused)
{
    {
        // Puts a result of 77 points for cave3 into the cache file. The block ends the service, so
        // the cases below depend on what was written.
        Leaderboard board(session);
        EXPECT_EQ(std::nullopt, Submit(board, MakeScore("cave3", 77)));
        std::optional<Result> fresh;
        board.fetchScore(
            "cave3", [&](const Result& result) { fresh = result; }, [](Leaderboard::ErrorCode) {});
        ASSERT_TRUE(PumpUntil([&] { return fresh.has_value(); }));
    }
    // Expects either cached points or an error, whichever of the two is set. Both are compared
    // afterwards, so an answer that also reports an error would fail.
    struct Case
    {
        const char* what;
        std::optional<backend::Fault> fault;
        std::string level;
        std::optional<long long> cached;
        std::optional<Leaderboard::ErrorCode> error;
    };
    // A cached result replaces a 503 or an unreadable answer. With nothing cached for cave9 the
    // 503 is reported. A 400 and a lost connection are reported even though cave3 has a cached
    // result.
    const Case cases[] = {
        {"a 503 with a cached result", MakeFault(backend::Fault::Kind::Status, "GET", "level-cave3", 503), "cave3", 77, {}},
        {"a malformed answer", MakeFault(backend::Fault::Kind::Malformed, "GET", "level-cave3"), "cave3", 77, {}},
        {"a 503 without one", MakeFault(backend::Fault::Kind::Status, "GET", "level-cave9", 503), "cave9", {}, Leaderboard::RequestFailed},
        {"not found", std::nullopt, "cave9", {}, Leaderboard::NotFound},
        {"a 400", MakeFault(backend::Fault::Kind::Status, "GET", "level-cave3", 400), "cave3", {}, Leaderboard::InvalidRequest},
        {"a dropped connection", MakeFault(backend::Fault::Kind::Drop, "GET", "level-cave3"), "cave3", {}, Leaderboard::NetworkError},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        if (c.fault)
            backend.AddFault(*c.fault);
        // A new object: the cached result comes from the file.
        Leaderboard board(session);
        std::optional<Result> answered;
        std::optional<Leaderboard::ErrorCode> failed;
        board.fetchScore(
            c.level, [&](const Result& result) { answered = result; }, [&](Leaderboard::ErrorCode code) { failed = code; });
        ASSERT_TRUE(PumpUntil([&] { return answered || failed; }));
        EXPECT_EQ(c.error, failed);
        // Reduces the answer to its points, so that no answer and an answer of 77 can be compared
        // in one line.
        EXPECT_EQ(c.cached, answered ? std::optional<long long>(answered->getScore().getPoints()) : std::nullopt);
    }
}

TEST_F(LeaderboardTests, AFriendsQueryMapsEachFailureAndNeverAnswersFromTheCache)
{
    {
        // A cached result of the level, which a failed friends query does not use.
        Leaderboard board(session);
        EXPECT_EQ(std::nullopt, Submit(board, MakeScore("cave3", 77)));
        std::optional<Result> own;
        board.fetchScore(
            "cave3", [&](const Result& result) { own = result; }, [](Leaderboard::ErrorCode) {});
        ASSERT_TRUE(PumpUntil([&] { return own.has_value(); }));
    }
    // Faults and recorded requests are both matched by this path; the friends query is a POST, so
    // a fault for GET would not touch it.
    const char* path = "level-cave3/query";
    // The first case has no fault and no error: it shows that an empty result is a success. The
    // others must give their error although 77 points are cached.
    const struct
    {
        const char* what;
        std::optional<backend::Fault> fault;
        std::optional<Leaderboard::ErrorCode> error;
    } cases[] = {
        {"an answer", std::nullopt, std::nullopt},
        {"not found", MakeFault(backend::Fault::Kind::Status, "POST", path, 404), Leaderboard::NotFound},
        {"a 400", MakeFault(backend::Fault::Kind::Status, "POST", path, 400), Leaderboard::InvalidRequest},
        {"a 503", MakeFault(backend::Fault::Kind::Status, "POST", path, 503), Leaderboard::RequestFailed},
        {"a malformed answer", MakeFault(backend::Fault::Kind::Malformed, "POST", path), Leaderboard::RequestFailed},
        {"a dropped connection", MakeFault(backend::Fault::Kind::Drop, "POST", path), Leaderboard::NetworkError},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        if (c.fault)
            backend.AddFault(*c.fault);
        Leaderboard board(session);
        const Listed friends = List([&](auto ok, auto failed) { board.fetchScores({}, "cave3", ok, failed); });
        EXPECT_EQ(c.error, friends.error);
        // Results and error exclude each other: results are there exactly when the case expects no
        // error.
        EXPECT_EQ(!c.error.has_value(), friends.results.has_value());
        if (friends.results)
        {
            EXPECT_TRUE(friends.results->empty());
        }
        // An empty list of friends is still asked for.
        const auto asked = backend.RequestsTo(path);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(R"({"query":{"ids":[]},"type":"friends"})", asked.back().body);
    }
    LiftRateLimits();
}

// The missing level could be refused at once, but the query first delivers what is queued. This
// test fixes that order.
TEST_F(LeaderboardTests, AQueryWithoutALevelIsRefusedOnlyAfterTheQueuedScoresWereSent)
{
    Leaderboard board(session);
    const struct
    {
        const char* what;
        std::function<void(Leaderboard::ErrorCallback)> call;
    } cases[] = {
        {"own score", [&](Leaderboard::ErrorCallback failed) { board.fetchScore(
                                                                   "", [](const Result&) { ADD_FAILURE(); }, failed); }},
        {"friends", [&](Leaderboard::ErrorCallback failed) { board.fetchScores(
                                                                 {"p1"}, "", [](const std::vector<Result>&) { ADD_FAILURE(); }, failed); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        // Queued without a token, sent by the query.
        session->offline = true;
        bool submitted = false;
        board.submitScore(
            MakeScore(std::string("cave-") + c.what, 5), [&] { submitted = true; }, [](Leaderboard::ErrorCode code) { ADD_FAILURE() << code; });
        PumpFor(std::chrono::milliseconds(20));
        session->offline = false;
        // Both cases share one service and one player, so the sum so far is remembered and only
        // the growth is checked.
        const size_t before = ScoresSent(session->getAccessTokenString()).size();
        std::optional<Leaderboard::ErrorCode> failed;
        bool submittedFirst = false;
        c.call([&](Leaderboard::ErrorCode code) {
            failed = code;
            // Copies the flag at the moment of the refusal. Looking at submitted after the wait
            // would not tell which callback came first.
            submittedFirst = submitted;
        });
        ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
        EXPECT_EQ(Leaderboard::InvalidRequest, failed);
        EXPECT_TRUE(submittedFirst);
        EXPECT_EQ(before + 1, ScoresSent(session->getAccessTokenString()).size());
    }
}

TEST_F(LeaderboardTests, TheLaterOwnScoreAnswerIsCachedAndAnAnswerFromTheCacheWritesNoFile)
{
    // The plain path is used because the test asks whether the file exists, not what is in it.
    const std::filesystem::path file = std::filesystem::path(folder) / ("vantor_game_scores_" + session->getAccountId());
    // Fetches the player's own score and returns its points, or -1 if no answer came. An error
    // callback fails the test, so an answer from the cache counts as a normal one.
    const auto own = [&](Leaderboard& board) {
        std::optional<Result> answered;
        board.fetchScore(
            "cave3", [&](const Result& result) { answered = result; }, [](Leaderboard::ErrorCode code) { ADD_FAILURE() << code; });
        EXPECT_TRUE(PumpUntil([&] { return answered.has_value(); }));
        return answered ? answered->getScore().getPoints() : -1;
    };
    {
        // Two submissions and two answers for the same level: the cache must end up with 90, not
        // with the 40 it held first.
        Leaderboard board(session);
        EXPECT_EQ(std::nullopt, Submit(board, MakeScore("cave3", 40)));
        EXPECT_EQ(40, own(board));
        EXPECT_EQ(std::nullopt, Submit(board, MakeScore("cave3", 90)));
        EXPECT_EQ(90, own(board));
    }
    LiftRateLimits();
    Leaderboard board(session);
    // Removed after the new service was built, which has read the file by then. The 90 below
    // therefore comes from memory, and a file that reappears must have been written during the
    // query.
    std::filesystem::remove(file);
    backend.AddFault(MakeFault(backend::Fault::Kind::Status, "GET", "level-cave3", 503));
    EXPECT_EQ(90, own(board));
    PumpFor(std::chrono::milliseconds(20));
    // An answer from the cache changes nothing, so there is nothing to save.
    EXPECT_FALSE(std::filesystem::exists(file));
    LiftRateLimits();
}

TEST_F(LeaderboardTests, WithoutAnAccountIdTheServiceKeepsItsQueueInMemoryOnly)
{
    // Set before the service is built, so it has no account id from the start to name a file with.
    session->noAccountId = true;
    Leaderboard board(session);
    session->offline = true;
    bool submitted = false;
    board.submitScore(
        MakeScore("cave6", 6), [&] { submitted = true; }, [](Leaderboard::ErrorCode code) { ADD_FAILURE() << code; });
    PumpFor(std::chrono::milliseconds(20));
    // Looks for the prefix anywhere in the file names, which also catches a file named with an
    // empty id.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("vantor_game_scores_")) << entry.path();
    // The score is still queued: the next query sends it.
    session->offline = false;
    // With the token back, the query sends the queued score first, which shows that the queue was
    // held without a file.
    const Listed top = List([&](auto ok, auto failed) { board.fetchTopScores("cave6", 5, ok, failed); });
    EXPECT_TRUE(top.results);
    EXPECT_TRUE(submitted);
    EXPECT_EQ(1u, ScoresSent(session->getAccessTokenString()).size());
}

TEST_F(LeaderboardTests, ACacheFileThatDoesNotReadLeavesTheServiceEmpty)
{
    const std::string name = "vantor_game_scores_" + session->getAccountId();
    // In the file a score is stored as text inside the JSON, so the first case quotes it once
    // more. That score is well formed, but the document has no cachedScores, and the whole file is
    // then ignored. In the third case the lists are there and the score text lacks its fields.
    const std::string queued = MakeScore("cave5", 5).toString();
    const std::string cases[] = {
        R"({"scoresToSend":[{"score":)" + util::JSON(queued).toString() + "}]}",
        "not json",
        R"({"scoresToSend":[{"score":"{}"}],"cachedScores":[]})",
    };
    for (const std::string& content : cases)
    {
        SCOPED_TRACE(content);
        {
            // The block ends the storage object before the service opens the same name.
            storage::LocalStorage file(name);
            file.setContent(content);
        }
        const size_t before = backend.RequestsTo("leaderboard/1.0/score").size();
        Leaderboard board(session);
        // A query would send queued scores first, as other tests show, so an unchanged number of
        // submissions means the queue is empty. The query itself still works.
        const Listed top = List([&](auto ok, auto failed) { board.fetchTopScores("cave5", 5, ok, failed); });
        EXPECT_TRUE(top.results);
        EXPECT_EQ(before, backend.RequestsTo("leaderboard/1.0/score").size()) << "nothing queued was read";
    }
    // A service needs a session; a null one is refused by the constructor.
    EXPECT_THROW(Leaderboard(nullptr), Exception);
}
TEST_F(LeaderboardTests, OfTwoCachedResultsOfOneLevelInTheFileTheFirstReadAnswersAFailedQuery)
{
    const std::string name = "vantor_game_scores_" + session->getAccountId();
    // Builds one entry of the cached list as the service reads it: the rank as a number and the
    // score as its own string form.
    const auto cached = [](long long rank, const Score& score) {
        util::JSON entry(util::JSON::TYPE_OBJECT);
        entry["rank"] = rank;
        entry["score"] = score.toString();
        return entry;
    };
    util::JSON document(util::JSON::TYPE_OBJECT);
    document["scoresToSend"] = util::JSON(util::JSON::TYPE_ARRAY);
    util::JSON results(util::JSON::TYPE_ARRAY);
    // The rank is a 32-bit number of the file: 2^32 + 4 reads as 4.
    results.asArray().push_back(cached(4294967300LL, MakeScore("cave3", 11)));
    // Same level again, with another rank and more points, so the checks can tell which entry was
    // taken.
    results.asArray().push_back(cached(9, MakeScore("cave3", 99)));
    document["cachedScores"] = results;
    {
        storage::LocalStorage file(name);
        file.setContent(document.toString(false));
    }
    // The 503 sends the service to its cache, the only place where this score exists, since
    // nothing was submitted.
    backend.AddFault(MakeFault(backend::Fault::Kind::Status, "GET", "level-cave3", 503));
    Leaderboard board(session);
    std::optional<Result> answered;
    board.fetchScore(
        "cave3", [&](const Result& result) { answered = result; }, [](Leaderboard::ErrorCode code) { ADD_FAILURE() << code; });
    ASSERT_TRUE(PumpUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(4, answered->getRank());
    // 11 and not 99: the position in the file decides, not the points.
    EXPECT_EQ(11, answered->getScore().getPoints());
}
}
} // namespace mln
