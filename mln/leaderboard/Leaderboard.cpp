/*
 * Keeps a queue of unsent scores and a cache of the player's own results per level, and leads
 * every request through submitAllScores. Queries hand that method a continuation, so their own
 * request starts only once the queue was sent, failed or was deferred. A batch leaves the queue
 * while it travels and is put back if the send fails. Queue and cache share one recursive mutex
 * and one file, which is read when the service is made and rewritten after a send or a new result.
 * Callbacks are posted as events, not called from the HTTP handlers.
 */
#include "mln/leaderboard/Leaderboard.h"

#include "Tessel/aes/AES.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/SHA1.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/Utils.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/storage/LocalStorage.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <string_view>

namespace mln
{
namespace
{
constexpr int kBoardDebug = 4;
constexpr const char* kBoardTag = "Leaderboard";
constexpr const char* kBoardService = "leaderboard";
constexpr const char* kBoardVersion = "1.0";
constexpr const char* kBoardCachePrefix = "vantor_game_scores_";
// The batches' initialisation vector, the backend's too ("Cobblecart-score").
constexpr std::string_view kBoardBatchVector = "Cobblecart-score";

// Serves both as the request path and as the key of cachedScores, so level "3" is "level-3" in
// both. Changing the form also changes which resource the queries address.
std::string levelKey(const std::string& levelName)
{
    return "level-" + levelName;
}

// URL-safe Base64 of AES-128-CBC with PKCS#7 padding under the first 16 bytes of the SHA-1 of
// the access token. The cipher chains from a zero vector, so the vector goes into the first block.
std::string encryptBatch(const std::string& token, const std::string& text)
{
    // SHA-1 yields 20 bytes; the key takes the first 16 and leaves the last 4 unused.
    const auto digest = util::SHA1::rawhash(token.data(), token.size());
    const std::vector<unsigned char> key(digest.begin(), digest.begin() + 16);
    std::vector<unsigned char> plain(text.begin(), text.end());
    // The padding is 1 to 16 bytes, never 0: a text of 20 bytes gets 12 bytes of value 12, and one
    // of 16 gets a whole extra block. So plain has at least one full block, even for an empty
    // text, and the loop below stays within it.
    const size_t pad = aes::AES::BLOCK_SIZE - plain.size() % aes::AES::BLOCK_SIZE;
    plain.insert(plain.end(), pad, static_cast<unsigned char>(pad));
    for (size_t i = 0; i < aes::AES::BLOCK_SIZE; ++i)
        plain[i] ^= static_cast<unsigned char>(kBoardBatchVector[i]);
    std::vector<unsigned char> cipher;
    // The padding is already in place, so the cipher must not add its own.
    aes::AES(key, aes::AES::KEY_LENGTH_BITS_128, aes::AES::PAD_MODE_NOPAD).encrypt(plain, cipher);
    return util::Base64::encode(reinterpret_cast<const char*>(cipher.data()), cipher.size());
}
}

class Leaderboard::Impl : public core::AsyncServiceBase
{
public:
    // A queued score with the callbacks waiting for it. Both are empty for scores read from the
    // cache file and for all but the last score of a submitted list.
    struct ScoreToSend
    {
        Score score;
        SubmittedCallback onSuccess;
        ErrorCallback onError;
    };

    explicit Impl(std::shared_ptr<IdentitySessionBase> identity)
        : AsyncServiceBase("Leaderboard")
    {
        // The session has to be checked and stored before loadFromCache, which asks it for the
        // account id to find the file.
        if (!identity)
            throw Exception("Leaderboard::Leaderboard: Invalid 'identity' argument.");
        session = std::move(identity);
        loadFromCache();
    }
    ~Impl() override
    {
        // Handlers of running requests capture this and touch the queue, so HTTP is stopped before
        // the members are destroyed.
        onShutdown();
        stopHttp();
    }

    void addScoreToSend(const ScoreToSend& entry)
    {
        std::lock_guard lock(mutex);
        scoresToSend.push_back(entry);
    }
    // Returns a copy, so the caller can walk it without holding the lock.
    std::vector<ScoreToSend> getScoresToSend() const
    {
        std::lock_guard lock(mutex);
        return scoresToSend;
    }

    // Writes the queue and the cached results as they are now. Name and text are made before the
    // storage is opened, so a missing account id leaves the file alone. A failure is dropped: the
    // data stays in memory and the caller is not told.
    void saveToCache()
    {
        std::lock_guard lock(mutex);
        try
        {
            const std::string name = cacheFileName();
            const std::string text = toJSON().toString(false);
            storage::LocalStorage store(name);
            store.setContent(text);
        }
        catch (const std::exception&)
        {
        }
    }

    // Settles a score query that gave no usable result. 404 and 400 are the server's verdict and
    // are passed on even if a cached result exists; any other status, such as 503 or the parser's
    // -2, falls back to the cache and becomes RequestFailed when the level is not there.
    void fetchScoreLocal(const std::string& levelName, const ScoreCallback& onSuccess, const ErrorCallback& onError, int status)
    {
        if (status == 404)
            return postError(onError, NotFound);
        if (status == 400)
            return postError(onError, InvalidRequest);
        std::unique_lock lock(mutex);
        const auto found = cachedScores.find(levelKey(levelName));
        if (found == cachedScores.end())
        {
            lock.unlock();
            return postError(onError, RequestFailed);
        }
        // Copied under the lock, because a later answer may replace the entry before the event
        // runs.
        const Result cached = found->second;
        lock.unlock();
        if (onSuccess)
            postEvent([onSuccess, cached] { onSuccess(cached); });
    }

    void submitScore(const Score& score, const SubmittedCallback& onSuccess, const ErrorCallback& onError)
    {
        // Refused before it is queued, so such a score reaches neither the server nor the cache
        // file.
        if (score.getLevelName().empty() || score.getPoints() < 0)
            return postError(onError, InvalidRequest);
        addScoreToSend({score, onSuccess, onError});
        submitAllScores({});
    }

    void submitScores(const std::vector<Score>& scores, const SubmittedCallback& onSuccess, const ErrorCallback& onError)
    {
        if (scores.empty())
            return postError(onError, InvalidRequest);
        {
            // One lock spans the whole list: no other thread can take half of it as a batch, and
            // back() is sure to be this list's last score.
            std::lock_guard lock(mutex);
            for (const Score& score : scores)
                scoresToSend.push_back({score, {}, {}});
            scoresToSend.back().onSuccess = onSuccess;
            scoresToSend.back().onError = onError;
        }
        submitAllScores({});
    }

    // Sends everything queued as one request, then posts the continuation whether the send
    // succeeded, failed or was not needed. Continuations therefore cannot assume that the scores
    // arrived.
    void submitAllScores(std::function<void()> continuation)
    {
        const std::string token = session->getAccessTokenString();
        // Without a token there is no key for the batch and nothing is sent; the scores stay
        // queued, with their callbacks, for the next submit.
        if (token.empty())
        {
            logInternalTag(kBoardDebug, kBoardTag, "Submit deferred as no valid access token is available");
            saveToCache();
            return postContinuation(continuation);
        }
        std::vector<ScoreToSend> batch;
        {
            std::lock_guard lock(mutex);
            // Taking the scores out of the queue keeps a second submit from sending them again
            // while this request is running.
            batch.swap(scoresToSend);
        }
        if (batch.empty())
            return postContinuation(continuation);
        // The objects are joined with nothing between them, as in {...}{...}; the body is not a
        // JSON array.
        std::string text;
        for (const ScoreToSend& entry : batch)
            text += LeaderboardJsonParser::toSubmitScoreJson(entry.score).toString(false);
        PlayRequest request(session, kBoardService, kBoardVersion, "score");
        request.addJsonContent();
        request.addHeader("EM: 1");
        request.setBody(encryptBatch(token, text));
        httpPost(
            session, request,
            [this, batch, continuation](net::HttpResponse response) {
                if (response.status == 200)
                {
                    for (const ScoreToSend& entry : batch)
                    {
                        if (entry.onSuccess)
                            postEvent(entry.onSuccess);
                    }
                }
                else
                    putBack(batch, response.status);
                // Saved after the queue has settled. Otherwise scores written to the file by an
                // earlier deferred submit would be loaded and sent again at the next start.
                saveToCache();
                postContinuation(continuation);
            },
            [this, batch, continuation](net::HttpError) {
                // A transport failure has no HTTP status; 500 lies outside 400 to 499, so the
                // scores stay queued and their callers get NetworkError.
                putBack(batch, 500);
                saveToCache();
                postContinuation(continuation);
            });
    }

    // Reports a failed send to the whole queue, including scores added while the request ran. A
    // 4xx status, say 403, posts InvalidRequest and empties the queue; any other, say 500, posts
    // NetworkError and keeps the scores for the next submit.
    void processSubmitAllRequestError(int status)
    {
        std::lock_guard lock(mutex);
        const bool rejected = status >= 400 && status <= 499;
        const ErrorCode code = rejected ? InvalidRequest : NetworkError;
        for (ScoreToSend& entry : scoresToSend)
        {
            if (!entry.onError)
                continue;
            postEvent([onError = entry.onError, code] { onError(code); });
            // Both callbacks are dropped once the error is posted, so a later resend of a kept
            // score is silent and its caller does not hear twice. An entry without onError was
            // skipped above and keeps its onSuccess.
            entry.onSuccess = nullptr;
            entry.onError = nullptr;
        }
        if (rejected)
            scoresToSend.clear();
    }

    void fetchScore(const std::string& levelName, const ScoreCallback& onSuccess, const ErrorCallback& onError)
    {
        submitAllScores([this, levelName, onSuccess, onError] {
            // Tested inside the continuation, so even a query with an empty level name first sends
            // the queue.
            if (levelName.empty())
                return postError(onError, InvalidRequest);
            PlayRequest request(session, kBoardService, kBoardVersion, levelKey(levelName));
            httpGet(
                session, request,
                [this, levelName, onSuccess, onError](net::HttpResponse response) {
                    // Not const: the catch blocks replace it, and a 200 with an unreadable body
                    // then goes the same way as an HTTP failure.
                    int status = response.status;
                    if (status == 200)
                    {
                        try
                        {
                            const Result result = LeaderboardJsonParser::toResult(response.body, levelName);
                            {
                                std::lock_guard lock(mutex);
                                // A fresh result replaces the level's old one, and the save makes
                                // it available as a fallback after a restart.
                                cachedScores.insert_or_assign(levelKey(levelName), result);
                            }
                            saveToCache();
                            if (onSuccess)
                                postEvent([onSuccess, result] { onSuccess(result); });
                            return;
                        }
                        catch (const Exception& e)
                        {
                            status = e.getStatus();
                        }
                        catch (const std::exception&)
                        {
                            // A scores document without entries: no result to keep.
                            status = -2;
                        }
                    }
                    fetchScoreLocal(levelName, onSuccess, onError, status);
                },
                [this, onError](net::HttpError) { postError(onError, NetworkError); });
        });
    }

    void fetchScores(const std::vector<std::string>& accountIds, const std::string& levelName, const ScoresCallback& onSuccess,
        const ErrorCallback& onError)
    {
        submitAllScores([this, accountIds, levelName, onSuccess, onError] {
            if (levelName.empty())
                return postError(onError, InvalidRequest);
            PlayRequest request(session, kBoardService, kBoardVersion, levelKey(levelName) + "/query");
            util::JSON ids(util::JSON::TYPE_ARRAY);
            // An empty account list is still sent, as an empty array.
            for (const std::string& id : accountIds)
                ids.asArray().push_back(id);
            util::JSON body;
            body["type"] = "friends";
            body["query"]["ids"] = ids;
            request.setJsonBody(body);
            httpPost(
                session, request,
                [this, levelName, onSuccess, onError](net::HttpResponse response) {
                    listAnswer(response, levelName, "failed to fetch scores", onSuccess, onError);
                },
                [this, onError](net::HttpError) { postError(onError, NetworkError); });
        });
    }

    // Shared by matchmake and fetchTopScores, which differ in path and offset. The continuation
    // runs after this call has returned and captures failure as a bare pointer, so callers must
    // pass a string literal or other text that lives on.
    void listQuery(const std::string& path, const std::string& levelName, int offset, unsigned int amount, const char* failure,
        const ScoresCallback& onSuccess, const ErrorCallback& onError)
    {
        submitAllScores([=, this] {
            if (levelName.empty() || amount == 0)
                return postError(onError, InvalidRequest);
            PlayRequest request(session, kBoardService, kBoardVersion, levelKey(levelName) + path);
            request.addQueryParam({"amount", std::to_string(amount)});
            // An offset of 0 is left out of the query; a negative one is sent with its sign, as in
            // offset=-5.
            if (offset != 0)
                request.addQueryParam({"offset", std::to_string(offset)});
            httpGet(
                session, request,
                [this, levelName, failure, onSuccess, onError](net::HttpResponse response) {
                    // Without a success callback the body is not read.
                    if (response.status == 200 && !onSuccess)
                        return;
                    listAnswer(response, levelName, failure, onSuccess, onError);
                },
                [this, onError](net::HttpError) { postError(onError, NetworkError); });
        });
    }

private:
    void postError(const ErrorCallback& onError, ErrorCode code) const
    {
        if (onError)
            postEvent([onError, code] { onError(code); });
    }
    void postContinuation(const std::function<void()>& continuation) const
    {
        if (continuation)
            postEvent(continuation);
    }

    // A failed batch goes back behind what was queued meanwhile.
    void putBack(const std::vector<ScoreToSend>& batch, int status)
    {
        {
            std::lock_guard lock(mutex);
            scoresToSend.insert(scoresToSend.end(), batch.begin(), batch.end());
        }
        // The batch has to be back in the queue by now, because the error handling reaches only
        // scores that are queued.
        processSubmitAllRequestError(status);
    }

    // Common end of the list queries; unlike fetchScore, they neither fill the cache nor fall back
    // to it.
    void listAnswer(const net::HttpResponse& response, const std::string& levelName, const char* failure,
        const ScoresCallback& onSuccess, const ErrorCallback& onError)
    {
        try
        {
            // Thrown so that a bad status and an unreadable body share the mapping below: 404
            // gives NotFound, 400 InvalidRequest, and the rest, such as 503 or the parser's -2,
            // RequestFailed. Only the status is used there; the failure text does not reach the
            // caller.
            if (response.status != 200)
                throw Exception(failure, response.status);
            std::vector<Result> results = LeaderboardJsonParser::toResults(response.body, levelName);
            if (onSuccess)
                postEvent([onSuccess, results = std::move(results)] { onSuccess(results); });
        }
        catch (const Exception& e)
        {
            const int status = e.getStatus();
            postError(onError, status == 404 ? NotFound : status == 400 ? InvalidRequest
                                                                        : RequestFailed);
        }
    }

    std::string cacheFileName() const
    {
        const std::string accountId = session->getAccountId();
        // Without an id, different accounts would share one file. Both callers catch this, so the
        // service then simply works without a cache.
        if (accountId.empty())
            throw Exception("Empty accountID");
        // The account id comes from the server: escaped, it stays one file name of the app-data folder.
        return kBoardCachePrefix + Utils::URLEncode(accountId);
    }

    void loadFromCache()
    {
        try
        {
            const std::string name = cacheFileName();
            const storage::LocalStorage store(name);
            const std::string& content = store.content();
            if (content.empty())
                throw Exception("local cache does not exist");
            fromJSON(util::toJSON(content));
        }
        catch (const std::exception&)
        {
            // fromJSON fills the queue before it reads the results, so a bad entry in the second
            // list would leave a half-loaded state; clearing both starts the service empty
            // instead.
            std::lock_guard lock(mutex);
            scoresToSend.clear();
            cachedScores.clear();
        }
    }

    void fromJSON(const util::JSON& document)
    {
        // Callbacks are not stored, so reloaded scores are sent without telling anyone.
        for (const util::JSON& entry : document.getArray("scoresToSend"))
            addScoreToSend({Score::fromString(entry.getString("score")), {}, {}});
        for (const util::JSON& entry : document.getArray("cachedScores"))
        {
            const Score score = Score::fromString(entry.getString("score"));
            const long long rank = static_cast<std::int32_t>(entry.get("rank").asNumber().integral);
            std::lock_guard lock(mutex);
            // The key is rebuilt from the score's level name. If the file holds a level twice,
            // emplace keeps the first entry.
            cachedScores.emplace(levelKey(score.getLevelName()), Result(rank, score));
        }
    }

    util::JSON toJSON() const
    {
        util::JSON document(util::JSON::TYPE_OBJECT);
        util::JSON queued(util::JSON::TYPE_ARRAY);
        for (const ScoreToSend& entry : getScoresToSend())
        {
            util::JSON item(util::JSON::TYPE_OBJECT);
            // The score is stored as JSON text inside a string, the form that fromString takes
            // back in fromJSON.
            item["score"] = entry.score.toString();
            queued.asArray().push_back(item);
        }
        document["scoresToSend"] = queued;
        util::JSON cached(util::JSON::TYPE_ARRAY);
        // Taken again although saveToCache already holds it, as getScoresToSend does above; this
        // nesting is why the mutex is recursive.
        std::lock_guard lock(mutex);
        for (const auto& [key, result] : cachedScores)
        {
            util::JSON item(util::JSON::TYPE_OBJECT);
            item["rank"] = result.getRank();
            item["score"] = result.getScore().toString();
            cached.asArray().push_back(item);
        }
        document["cachedScores"] = cached;
        return document;
    }

    std::shared_ptr<IdentitySessionBase> session;
    std::vector<ScoreToSend> scoresToSend;
    // The player's own results by levelKey, filled by fetchScore and from the cache file.
    std::map<std::string, Result> cachedScores;
    // Guards scoresToSend and cachedScores; mutable so that const readers can lock it.
    mutable std::recursive_mutex mutex;
};

Leaderboard::Leaderboard(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(new Impl(std::move(session)))
{
}

Leaderboard::~Leaderboard()
{
    delete m_impl;
}

void Leaderboard::onScoresFetchedCallback(ScoresCallback*, const std::vector<Result>&) {}

void Leaderboard::onScoreSubmittedCallback(SubmittedCallback*) {}

void Leaderboard::onScoreFetchedCallback(ScoreCallback*, const Result&) {}

void Leaderboard::onErrorCallback(ErrorCallback*, ErrorCode) {}

void Leaderboard::fetchScore(const std::string& levelName, const ScoreCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->fetchScore(levelName, onSuccess, onError);
}

void Leaderboard::fetchScores(const std::vector<std::string>& accountIds, const std::string& levelName, const ScoresCallback& onSuccess,
    const ErrorCallback& onError)
{
    m_impl->fetchScores(accountIds, levelName, onSuccess, onError);
}

void Leaderboard::submitScore(const Score& score, const SubmittedCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->submitScore(score, onSuccess, onError);
}

void Leaderboard::submitScores(const std::vector<Score>& scores, const SubmittedCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->submitScores(scores, onSuccess, onError);
}

void Leaderboard::matchmake(const std::string& levelName, int offset, unsigned int amount, const ScoresCallback& onSuccess,
    const ErrorCallback& onError)
{
    m_impl->listQuery("/match", levelName, offset, amount, "matchmake request failed", onSuccess, onError);
}

void Leaderboard::fetchTopScores(const std::string& levelName, unsigned int amount, const ScoresCallback& onSuccess,
    const ErrorCallback& onError)
{
    // The fixed offset of 0 means that no offset parameter is sent.
    m_impl->listQuery("/query/top", levelName, 0, amount, "failed to fetch top scores", onSuccess, onError);
}

} // namespace mln
