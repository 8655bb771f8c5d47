// The key-value storage of each player: values with hashes, a write whose hash is not the
// current one refused with 409 unless forced; and reads of other players' values.
#include "Tools/Backend/Router.h"

#include "Tools/Backend/Codec.h"

namespace backend
{
namespace
{
// A write succeeds when the sent hash equals the stored one, and its answer carries the new hash,
// which the client must send with its next write. A client still holding the older hash then gets
// 409 and does not overwrite the newer value.
Response writeState(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    // A substring search, so a header with a charset parameter after the type also passes.
    if (ex.request.Header("Content-Type").find("application/x-www-form-urlencoded") == std::string::npos)
        return ex.Problem(400, "state write without form body");
    const auto form = FormMap(ex.request.body);
    // An absent field reads as empty, so the checks below treat missing and empty alike.
    auto field = [&](const char* name) { return form.count(name) ? form.at(name) : std::string(); };
    const std::string key = field("key");
    // An empty value is refused too, so this route cannot blank a stored key.
    if (key.empty() || field("value").empty())
        return Error(400, "key and value required");
    if (field("force") != "true")
    {
        const auto stored = ex.db.Get("storage", playerId, key);
        // With nothing stored the expected hash is empty: a first write sends no hash, and one
        // that sends a hash conflicts.
        if (field("hash") != (stored ? stored->value("hash", "") : std::string()))
            return Error(409, "conflict");
    }
    // Random, not counted: the write changes the value's row alone.
    const std::string hash = "hash-" + RandomToken(12);
    // Replaces the whole entry, so an encoding left out of this write is stored as empty, not kept
    // from the previous one.
    ex.db.Put("storage", playerId, key, json {{"value", field("value")}, {"encoding", field("encoding")}, {"hash", hash}});
    return Answer(200, json::array({json {{"hash", hash}}}));
}

// Reads the caller's own value only, with the hash that the next unforced writeState needs.
Response readState(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const auto stored = ex.db.Get("storage", playerId, ex.Query("key"));
    if (!stored)
        return Error(404, "no value");
    json entry = {{"hash", stored->value("hash", "")}, {"value", stored->value("value", "")}};
    if (!stored->value("encoding", "").empty())
        entry["encoding"] = stored->value("encoding", "");
    return Answer(200, json::array({entry}));
}

// Any signed-in player may read the values of the listed accounts. The entries carry no hash,
// unlike those of readState.
Response queryStates(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("accountIds") || !body["accountIds"].is_array() || !body.contains("keys") ||
        !body["keys"].is_array() || body["keys"].size() != 1 || !body["keys"][0].is_string())
        return ex.Problem(400, "states/query without one key");
    const std::string key = body["keys"][0].get<std::string>();
    json result = json::array();
    for (const auto& account : body["accountIds"])
    {
        // One bad id refuses the whole request, even when earlier ids were already found.
        if (!account.is_string())
            return ex.Problem(400, "states/query with an account id that is not a string");
        const auto stored = ex.db.Get("storage", account.get<std::string>(), key);
        // Accounts without the key are left out, so the result can be shorter than the list of
        // ids; callers match by accountId, not by position.
        if (!stored)
            continue;
        json entry = {{"value", stored->value("value", "")}};
        if (!stored->value("encoding", "").empty())
            entry["encoding"] = stored->value("encoding", "");
        result.push_back(json {{"accountId", account}, {"states", json::array({entry})}});
    }
    return Answer(200, json {{"result", result}});
}
}

void RegisterStorageService(Router& router)
{
    // The dot is escaped so that the pattern matches a literal dot in the version.
    router.Add("POST", "/storage/1\\.0/state", writeState);
    router.Add("GET", "/storage/1\\.0/state", readState);
    router.Add("POST", "/storage/1\\.0/states/query", queryStates);
}
}
