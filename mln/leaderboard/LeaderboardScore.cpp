/*
 * Holds the score and result records of a leaderboard and converts them between C++ values and two
 * JSON forms. One form is the score's own text, written by toString and read back by fromString.
 * The other is the server's, read by toResult and toResults and written by toSubmitScoreJson. Both
 * record types keep their data in an Impl that is copied with them, so copies share no state. In
 * server answers the level comes from the caller, not from the document.
 */
#include "Tessel/lang/UTFConverter.h"
#include "Tessel/util/JSON.h"
#include "mln/core/Exception.h"
#include "mln/leaderboard/Leaderboard.h"

#include <cstdint>

namespace mln
{
class Leaderboard::Score::Impl
{
public:
    std::map<std::string, std::string> properties;
    std::string levelName;
    std::string accountId;
    // Stays -1 until points are set, so an unfilled score orders below one with 0 points.
    long long points = -1;
};

class Leaderboard::Result::Impl
{
public:
    Score score;
    // Stays -1 when an answer carries no ranking.
    long long rank = -1;
};

// The constructors that take a level delegate here, so m_impl is allocated before their bodies
// write to it.
Leaderboard::Score::Score()
    : m_impl(std::make_unique<Impl>())
{
}

Leaderboard::Score::Score(const std::string& levelName)
    : Score()
{
    m_impl->levelName = levelName;
}

Leaderboard::Score::Score(const std::string& levelName, const std::string& accountId)
    : Score(levelName)
{
    m_impl->accountId = accountId;
}

Leaderboard::Score::Score(const Score& other)
    : m_impl(std::make_unique<Impl>(*other.m_impl))
{
}

Leaderboard::Score& Leaderboard::Score::operator=(const Score& other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

Leaderboard::Score::~Score() = default;

const std::string& Leaderboard::Score::getLevelName() const
{
    return m_impl->levelName;
}

const std::string& Leaderboard::Score::getAccountId() const
{
    return m_impl->accountId;
}

void Leaderboard::Score::setPoints(long long points)
{
    m_impl->points = points;
}

long long Leaderboard::Score::getPoints() const
{
    return m_impl->points;
}

void Leaderboard::Score::setProperty(const std::string& name, const std::string& value)
{
    m_impl->properties[name] = value;
}

bool Leaderboard::Score::hasProperty(const std::string& name) const
{
    return m_impl->properties.count(name) != 0;
}

const std::string& Leaderboard::Score::getProperty(const std::string& name) const
{
    // Allocated once and not deleted, so the returned reference stays valid even while static
    // objects are destroyed at exit. For a name that is present the reference points into the map
    // and lasts no longer than that entry.
    static const std::string* const s_none = new std::string;
    const auto found = m_impl->properties.find(name);
    return found == m_impl->properties.end() ? *s_none : found->second;
}

const std::map<std::string, std::string>& Leaderboard::Score::getProperties() const
{
    return m_impl->properties;
}

std::string Leaderboard::Score::toString() const
{
    util::JSON json(util::JSON::TYPE_OBJECT);
    json["accountId"] = m_impl->accountId;
    json["level"] = m_impl->levelName;
    json["points"] = m_impl->points;
    json["properties"] = util::toJSON(m_impl->properties);
    return json.toString(false);
}

namespace
{
// A text value of the cached score: the JSON writer drops bytes that are not UTF-8, so such a text
// would read back changed; it is refused here instead.
const std::string& utf8Text(const util::JSON& value, const char* what)
{
    value.checkType(util::JSON::TYPE_STRING);
    const std::string& text = value.asString();
    static const lang::UTFConverter utf8(lang::UTFConverter::UTF8);
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end)
    {
        size_t used = 0;
        uint32_t codePoint = 0;
        // ASCII bytes pass without a decode call. For longer sequences decode reports the length
        // in used: the bytes C3 A9 advance at by 2.
        if (*at < 0x80)
            used = 1;
        else if (!utf8.decode(at, end, used, codePoint))
            throw util::JSON::BadType(lang::Format("Expected UTF-8 text in {0}", what));
        at += used;
    }
    return text;
}
} // namespace

Leaderboard::Score Leaderboard::Score::fromString(const std::string& text)
{
    // Kept in a named variable because account refers to text inside it. A missing field, a wrong
    // type or text that does not parse leaves here as a JSON exception, unlike in readScores.
    const util::JSON json = util::toJSON(text);
    const std::string& account = utf8Text(json.get("accountId"), "accountId");
    Score score(utf8Text(json.get("level"), "level"), account);
    score.setPoints(json.get("points").asNumber().integral);
    for (const auto& [name, value] : json.getObject("properties"))
        score.setProperty(name, utf8Text(value, "properties"));
    return score;
}

Leaderboard::Result::Result()
    : m_impl(std::make_unique<Impl>())
{
}

Leaderboard::Result::Result(long long rank, const Score& score)
    : Result()
{
    m_impl->rank = rank;
    m_impl->score = score;
}

Leaderboard::Result::Result(const Result& other)
    : m_impl(std::make_unique<Impl>(*other.m_impl))
{
}

Leaderboard::Result& Leaderboard::Result::operator=(const Result& other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

Leaderboard::Result::~Result() = default;

long long Leaderboard::Result::getRank() const
{
    return m_impl->rank;
}

const Leaderboard::Score& Leaderboard::Result::getScore() const
{
    return m_impl->score;
}

// The comparisons look at points alone: 7 points on two different levels are equal. Equality here
// does not mean the same record.
bool operator==(const Leaderboard::Score& a, const Leaderboard::Score& b)
{
    return a.getPoints() == b.getPoints();
}

bool operator!=(const Leaderboard::Score& a, const Leaderboard::Score& b)
{
    return a.getPoints() != b.getPoints();
}

bool operator<(const Leaderboard::Score& a, const Leaderboard::Score& b)
{
    return a.getPoints() < b.getPoints();
}

bool operator<=(const Leaderboard::Score& a, const Leaderboard::Score& b)
{
    return a.getPoints() <= b.getPoints();
}

bool operator>(const Leaderboard::Score& a, const Leaderboard::Score& b)
{
    return a.getPoints() > b.getPoints();
}

bool operator>=(const Leaderboard::Score& a, const Leaderboard::Score& b)
{
    return a.getPoints() >= b.getPoints();
}

// Builds one result from an entry of the server's list. Without a score object both points and
// rank stay -1. Inside it, points and ranking are read specially, other numbers become text
// properties, so stars 2 is kept as "2", and other strings, flags or objects are skipped.
Leaderboard::Result LeaderboardJsonParser::toResult(const util::JSON& entry, const std::string& levelName)
{
    const util::JSON& account = entry.get("accountId");
    account.checkType(util::JSON::TYPE_STRING);
    Leaderboard::Score score(levelName, account.asString());
    long long rank = -1;
    entry.checkType(util::JSON::TYPE_OBJECT);
    if (entry.has("score"))
    {
        for (const auto& [name, value] : entry.getObject("score"))
        {
            if (name == "points")
                score.setPoints(value.asNumber().integral);
            else if (name == "ranking")
                rank = static_cast<std::int32_t>(value.get("rank").asNumber().integral);
            else if (value.getType() == util::JSON::TYPE_NUMBER)
                score.setProperty(name, value.toString(false));
        }
    }
    return Leaderboard::Result(rank, score);
}

namespace
{
// Parses the text and hands the list to read inside the try block, so a wrong type in a single
// entry also becomes an Exception with status -2. The result is returned by value, since document
// ends with this call.
template<typename Read>
auto readScores(const std::string& text, Read&& read)
{
    try
    {
        const util::JSON document = util::toJSON(text);
        return read(document.getArray("scores"));
    }
    catch (const util::JSON::JSONException& e)
    {
        throw Exception(e.what(), -2);
    }
}
}

Leaderboard::Result LeaderboardJsonParser::toResult(const std::string& text, const std::string& levelName)
{
    // at(0) throws std::out_of_range for an empty list; that is not a JSON exception, so
    // readScores lets it through unchanged.
    return readScores(text, [&](const util::JSON::array_t& scores) { return toResult(scores.at(0), levelName); });
}

std::vector<Leaderboard::Result> LeaderboardJsonParser::toResults(const std::string& text, const std::string& levelName)
{
    return readScores(text, [&](const util::JSON::array_t& scores) {
        std::vector<Leaderboard::Result> results;
        results.reserve(scores.size());
        for (const util::JSON& entry : scores)
            results.push_back(toResult(entry, levelName));
        return results;
    });
}

util::JSON LeaderboardJsonParser::toSubmitScoreJson(const Leaderboard::Score& score)
{
    util::JSON json(util::JSON::TYPE_OBJECT);
    json["level"] = score.getLevelName();
    util::JSON points(util::JSON::TYPE_OBJECT);
    points["points"] = score.getPoints();
    // Written after the points, so a property named points replaces the number.
    for (const auto& [name, value] : score.getProperties())
        points[name] = value;
    json["score"] = points;
    return json;
}

} // namespace mln
