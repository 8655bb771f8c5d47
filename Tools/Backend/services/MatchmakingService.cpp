// Offline matchmaking: each player's named attribute values, and the players that match a named
// query. A query's arguments are attribute values a match must hold, each equal (numbers by
// value, so 3 and 3.0 match); the caller never matches itself; matches come in account-id order,
// at most "amount" of them.
#include "Tools/Backend/Router.h"

#include <algorithm>

namespace backend
{
namespace
{
// Counts the attributes sent in one request, before they are merged into the stored ones.
constexpr size_t kMatchAttributesMax = 64;
constexpr int kMatchesMax = 100;

bool sameMatchValue(const json& a, const json& b)
{
    if (a.is_number() && b.is_number())
        return a.get<double>() == b.get<double>();
    // Other values must agree in type as well as in content: the text "3" does not match the
    // number 3, nor does true match 1.
    return a == b;
}

Response getAttributes(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const auto stored = ex.db.Get("matchAttributes", playerId);
    return Answer(200, json {{"attributes", stored ? *stored : json::object()}});
}

Response setAttributes(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("attributes") || !body["attributes"].is_object() || body["attributes"].size() > kMatchAttributesMax)
        return ex.Problem(400, "attributes not an object");
    // Starting from the stored set makes this a merge: with {"a": 1, "b": 2} stored, sending {"b":
    // 5} leaves {"a": 1, "b": 5}. No request here removes a name.
    json attributes = ex.db.Get("matchAttributes", playerId).value_or(json::object());
    for (const auto& [name, value] : body["attributes"].items())
    {
        // Null counts as a primitive in the JSON library, so it needs its own test. Returning from
        // here stores nothing, since the merged copy is only put after the loop.
        if (!value.is_primitive() || value.is_null())
            return ex.Problem(400, "attribute " + name + " not a scalar");
        attributes[name] = value;
    }
    ex.db.Put("matchAttributes", playerId, attributes);
    return Answer(200, json::object());
}

Response matchUsers(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("arguments") || !body["arguments"].is_object() || !body.contains("amount") ||
        !body["amount"].is_number_integer())
        return ex.Problem(400, "match query without arguments and amount");
    // More than 100 is cut to 100 without a refusal. Zero or a negative amount is accepted too and
    // ends the loop below at once, with an empty list.
    const long long amount = std::min<long long>(body["amount"].get<long long>(), kMatchesMax);
    json accounts = json::array();
    for (const auto& player : ex.db.All("matchAttributes"))
    {
        if (static_cast<long long>(accounts.size()) >= amount)
            break;
        if (player.key == playerId)
            continue;
        bool matches = true;
        // One failed argument settles the result, and no arguments at all match every other
        // player. The contains() test must come first, because operator[] on a const object may
        // not be asked for a missing name.
        for (const auto& [name, wanted] : body["arguments"].items())
            matches = matches && player.value.contains(name) && sameMatchValue(player.value[name], wanted);
        if (matches)
            accounts.push_back(json {{"id", player.key}});
    }
    return Answer(200, json {{"accounts", accounts}});
}
}

void RegisterMatchmakingService(Router& router)
{
    router.Add("GET", "/matchmaking/1\\.0/attributes", getAttributes);
    router.Add("POST", "/matchmaking/1\\.0/attributes", setAttributes);
    router.Add("POST", "/matchmaking/1\\.0/match/([^/]+)", matchUsers);
}
}
