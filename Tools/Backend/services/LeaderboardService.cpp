// The leaderboards: encrypted score batches, each player's best score per level, the player's
// own score, friends' scores, the scores around the player and the top scores.
//
// A batch is Base64 (URL-safe) of AES-128-CBC with PKCS#7 padding, keyed by the first 16 bytes
// of the SHA-1 of the sender's access token, under the settings' initialisation vector; its text
// is {"level", "score": {"points", properties...}} objects back to back.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace backend
{
namespace
{
// Accepts encrypted score batches and answers ranking queries from the best scores they leave
// behind. A submitted batch is decrypted, split into entries and merged into one document per
// level and player. Ranks aren't stored: each query loads and sorts the level again, and a rank is
// the position in that list plus one. All three queries therefore build on the same sort and the
// same entry layout.
bool decryptBatch(const std::string& token, const std::string& iv, const std::string& cipher, std::string& plain)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    // CBC needs a 16-byte vector and whole 16-byte blocks, so anything else is refused before
    // OpenSSL is called.
    if (iv.size() != 16 || cipher.empty() || cipher.size() % 16 != 0)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // One extra block of room, as OpenSSL may write up to a block more than its input during
    // decryption.
    plain.assign(cipher.size() + 16, '\0');
    int written = 0, last = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, digest, reinterpret_cast<const unsigned char*>(iv.data())) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
            reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &last) != 1)
        return false;
    // Cuts off the spare room and the padding: 32 encrypted bytes with 5 bytes of padding leave
    // 27.
    plain.resize(static_cast<size_t>(written + last));
    return true;
}

// A stored score as an entry of a scores document, with its rank.
json entryOf(const Database::Document& score, int rank)
{
    json points = {{"points", score.value.value("points", 0LL)}, {"ranking", {{"rank", rank}}}};
    const json properties = score.value.value("properties", json::object());
    for (const auto& [name, value] : properties.items())
    {
        // Properties are stored as texts, but one that reads as a number goes out as a number:
        // "12" becomes 12, while "abc" stays text. The get<std::string>() relies on submit keeping
        // only text properties.
        const json number = ParseJson(value.get<std::string>());
        points[name] = number.is_number() ? number : value;
    }
    return json {{"accountId", score.key2}, {"score", points}};
}

// The level's scores, best first (ties by account id), each with its rank from 1.
std::vector<Database::Document> ranked(Exchange& ex, const std::string& level)
{
    std::vector<Database::Document> scores = ex.db.AllOf("scores", level);
    // Players with equal points still get different ranks, because the rank is the position. The
    // stable sort leaves them in the order in which AllOf returned them.
    std::stable_sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) {
        return a.value.value("points", 0LL) > b.value.value("points", 0LL);
    });
    return scores;
}

Response submit(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    std::string plain;
    if (ex.Header("EM") != "1" ||
        !decryptBatch(ex.Header("Valmo-Access-Token"), FromHex(ex.settings.leaderboardIv), Base64UrlDecode(ex.request.body), plain))
        return ex.Problem(400, "score batch not encrypted for this player");
    // The depth is checked on the raw text before any entry is parsed.
    if (!JsonDepthWithin(plain))
        return ex.Problem(400, "score batch entry nested too deep");
    std::istringstream in(plain);
    int count = 0;
    // Skipping white space before peeking keeps blanks after the last entry from being taken for
    // another entry.
    while ((in >> std::ws).peek() != std::char_traits<char>::eof())
    {
        json score;
        try
        {
            in >> score;
        }
        catch (const json::exception&)
        {
            return ex.Problem(400, "score batch entry not JSON");
        }
        if (!score.is_object() || !score.contains("level") || !score["level"].is_string() || !score.contains("score") ||
            !score["score"].is_object() || !score["score"].contains("points") || !score["score"]["points"].is_number_integer())
            return ex.Problem(400, "score batch entry without level and points");
        const std::string level = score["level"].get<std::string>();
        json properties = json::object();
        for (const auto& [name, value] : score["score"].items())
        {
            // "points" is kept apart as the number used for ranking; other members that aren't
            // texts are dropped without an error.
            if (name != "points" && value.is_string())
                properties[name] = value;
        }
        const long long points = score["score"]["points"].get<long long>();
        const auto best = ex.db.Get("scores", level, playerId);
        // Only a strictly higher score replaces the stored one, together with its properties. With
        // a best of 500, another 500 changes nothing and 501 replaces it.
        if (!best || best->value("points", 0LL) < points)
            ex.db.Put("scores", level, playerId, json {{"points", points}, {"properties", properties}});
        // Counts entries read, not scores improved, so a batch without a new best still succeeds.
        ++count;
    }
    if (count == 0)
        return ex.Problem(400, "empty score batch");
    return Answer(200, json::object());
}

Response ownScore(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const auto scores = ranked(ex, ex.Group(1));
    for (size_t i = 0; i < scores.size(); ++i)
    {
        if (scores[i].key2 == playerId)
            return Answer(200, json {{"scores", json::array({entryOf(scores[i], int(i) + 1)})}});
    }
    return Error(404, "no score");
}

Response friendsScores(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || body.value("type", "") != "friends" || !body.contains("query") || !body["query"].is_object() ||
        !body["query"].contains("ids") || !body["query"]["ids"].is_array())
        return ex.Problem(400, "friends query without ids");
    const auto scores = ranked(ex, ex.Group(1));
    json list = json::array();
    for (size_t i = 0; i < scores.size(); ++i)
    {
        // Filters the full ranking, so friends keep their rank among all players: those at
        // positions 0 and 4 come back as ranks 1 and 5. Asked ids without a score are left out.
        if (std::find(body["query"]["ids"].begin(), body["query"]["ids"].end(), scores[i].key2) != body["query"]["ids"].end())
            list.push_back(entryOf(scores[i], int(i) + 1));
    }
    return Answer(200, json {{"scores", list}});
}

constexpr long long kMaxOffset = 1000000000;

int amountOf(Exchange& ex)
{
    const std::string text = ex.Query("amount");
    // -1 stands for a missing, non-digit or overlong amount. At most six digits pass, so stoi
    // stays within int, and 0 is valid and gives an empty list.
    return text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6 ? -1 : std::stoi(text);
}

// The top scores, or those around the player's rank moved by "offset".
Response scoreRange(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const int amount = amountOf(ex);
    if (amount < 0)
        return ex.Problem(400, "score query without amount");
    const auto scores = ranked(ex, ex.Group(1));
    long long first = 0;
    if (ex.Group(2) == "match")
    {
        long long own = 0;
        // `own` stays 0 when the player has no score on this level, so the window is then placed
        // as if the player were first.
        for (size_t i = 0; i < scores.size(); ++i)
            own = scores[i].key2 == playerId ? static_cast<long long>(i) : own;
        // Far beyond any rank, and far from the ends of the integers the sum is made in.
        const std::string offset = ex.Query("offset");
        long long moved = 0;
        if (!offset.empty())
        {
            char* end = nullptr;
            errno = 0;
            moved = std::strtoll(offset.c_str(), &end, 10);
            // Refuses text without digits, trailing characters and values strtoll had to clamp,
            // besides those beyond the limit.
            if (end == offset.c_str() || *end != '\0' || errno == ERANGE || moved < -kMaxOffset || moved > kMaxOffset)
                return ex.Problem(400, "score query offset is not a number between -1000000000 and 1000000000");
        }
        // Centres the window on the player, then shifts it, never starting before the first score.
        // With own 10, amount 5 and offset 3, first is 10 - 2 + 3 = 11, so ranks 12 to 16 are
        // listed.
        first = std::max(0LL, own - amount / 2 + moved);
    }
    json list = json::array();
    // Stops at the end of the scores, so a window past the last one gives an empty list rather
    // than an error.
    for (long long i = first; i < static_cast<long long>(scores.size()) && i < first + amount; ++i)
        list.push_back(entryOf(scores[static_cast<size_t>(i)], int(i) + 1));
    return Answer(200, json {{"scores", list}});
}
}

void RegisterLeaderboardService(Router& router)
{
    router.Add("POST", "/leaderboard/1\\.0/score", submit);
    router.Add("GET", "/leaderboard/1\\.0/level-([^/]+)", ownScore);
    router.Add("POST", "/leaderboard/1\\.0/level-([^/]+)/query", friendsScores);
    // Group 1 is the level, as in the routes above; group 2 tells scoreRange whether to centre on
    // the player or start at the top.
    router.Add("GET", "/leaderboard/1\\.0/level-([^/]+)/(match|query/top)", scoreRange);
}
}
