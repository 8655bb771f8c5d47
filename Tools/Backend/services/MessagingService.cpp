// Messaging: actors with permission tables and message lists, told, asked (the actor answers at
// once with a reply echoing the content), fetched from cursors, batch-fetched and deleted.
//
// Actors are keyed "TYPE-ID". Every player has the actor "u-PLAYER" (its own, "actor/u" for
// the player), which everyone may tell and only the player reads. Other actors are created with
// an id the backend picks; their owner reads and writes, the table gives others "r", "w", "rw".
// A message's cursor is its number in the actor's list. "unread" reads forwards from where this
// access token's last "unread" read ended, and moves that mark to the end of what it returns.
//
// Nodes: an actor may have a node document ("messagingNodes", key the actor key, {"node"}); a
// request for it whose "Node-Key" header names another node is answered 410 {"node"}. Without
// one, every node key is served.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

#include <algorithm>
#include <sstream>

namespace backend
{
namespace
{
constexpr long long kMessagesPerFetch = 100;
// Limits both the JSON objects of one post and the requests of one batch fetch.
constexpr size_t kMessagesPerBatch = 50;

// An actor as findActor resolves it. For a player's own "u-" actor the document is made up on the
// spot and is not stored; for the others it is a copy of the stored one, so a change must be put
// back.
struct Actor
{
    std::string key;
    std::string owner;
    json document;
};

// Pads the number with zeros to 20 digits so that keys sorted as text are also sorted by number: 9
// and 10 become "0...09" and "0...10", while plain "10" would sort before "9". Pages and cursors
// rely on this order, so messages must be stored, read and erased under this form.
std::string numberKey(long long number)
{
    std::string text = std::to_string(number);
    return std::string(20 - std::min<size_t>(20, text.size()), '0') + text;
}

// The actor a path names, or nullopt when there is none. "u" alone is the caller's own.
std::optional<Actor> findActor(Exchange& ex, const std::string& type, const std::string& id, const std::string& player)
{
    if (type == "u")
    {
        const std::string owner = id.empty() ? player : id;
        // The caller's own short form needs no lookup, while an id given in full must belong to a
        // known player.
        if (owner.empty() || (!id.empty() && !ex.db.Get("players", owner)))
            return std::nullopt;
        return Actor {"u-" + owner, owner, json {{"owner", owner}, {"permissions", json::array()}}};
    }
    const auto stored = ex.db.Get("messagingActors", type + "-" + id);
    if (id.empty() || !stored)
        return std::nullopt;
    return Actor {type + "-" + id, stored->value("owner", ""), *stored};
}

// 1 read, 2 write.
bool allowed(const Actor& actor, const std::string& player, int right)
{
    // Ownership comes before the table, so an owner keeps full rights even with an empty
    // permission list.
    if (actor.owner == player)
        return true;
    // The test is for exactly 2, so a request for both rights (3) on another player's actor is
    // refused.
    if (actor.key.rfind("u-", 0) == 0)
        return right == 2;
    for (const json& entry : actor.document.value("permissions", json::array()))
    {
        const std::string rights = entry.value("attributes", "");
        // The rights are bits, 1 for reading and 2 for writing; an unknown text becomes 0 and
        // grants nothing.
        const int value = rights == "r" ? 1 : rights == "w" ? 2
                                          : rights == "rw"  ? 3
                                                            : 0;
        // One shared bit is enough. Asked for 3, an entry with "r" passes, as 1 & 3 is 1; the
        // handlers that ask for 3 therefore compare the owner themselves.
        if (entry.value("accountId", "") == player && (value & right) != 0)
            return true;
    }
    return false;
}

// 410 with the actor's node when the request went to another one.
std::optional<Response> wrongNode(Exchange& ex, const std::string& key)
{
    const auto node = ex.db.Get("messagingNodes", key);
    // A node document whose "node" is not a text counts as no node, and the request is served
    // here.
    if (!node || !(*node)["node"].is_string() || ex.Header("Node-Key") == (*node)["node"].get<std::string>())
        return std::nullopt;
    return Answer(410, json {{"node", (*node)["node"]}});
}

// Checks the shape only: an empty list is valid, and the text in "attributes" is not compared with
// the known rights, as allowed() gives unknown ones no effect.
bool validPermissions(const json& list)
{
    if (!list.is_array() || list.size() > 100)
        return false;
    for (const json& entry : list)
    {
        if (!entry.is_object() || !entry.contains("accountId") || !entry["accountId"].is_string() || !entry.contains("attributes") ||
            !entry["attributes"].is_string())
            return false;
    }
    return true;
}

// Resolves the actor of the route (captures 1 and 2) for a right, or the refusal.
template<typename Then>
Response withActor(Exchange& ex, int right, Then&& then)
{
    // The checks run in a fixed order: 401 without a player, 404 without an actor, 410 for another
    // node, 403 without the right. The handler passed in runs only after all four, so it can rely
    // on a resolved actor and a non-empty player.
    const std::string player = ex.Player();
    if (player.empty())
        return Error(401, "unauthorized");
    const auto actor = findActor(ex, ex.Group(1), ex.Group(2), player);
    if (!actor)
        return Error(404, "no such actor");
    if (auto redirect = wrongNode(ex, actor->key))
        return *redirect;
    if (!allowed(*actor, player, right))
        return Error(403, "permission denied");
    return then(*actor, player);
}

json storedMessage(Exchange& ex, const Actor& actor, const std::string& player, const std::string& content)
{
    // The number comes from a sequence named for the actor, not from a count of its messages, and
    // serves as storage key, cursor and end of the id at once.
    const long long number = ex.db.Next("messages:" + actor.key);
    const json message = {{"class", "text"}, {"id", "msg-" + actor.key + "-" + std::to_string(number)}, {"from", "u-" + player},
        {"sender", player}, {"content", content}, {"timestamp", NowMillis()}, {"number", number}};
    ex.db.Put("messages", actor.key, numberKey(number), message);
    return message;
}

json fetchedItem(const json& message)
{
    json body = message;
    // The number has to be read before it is erased: it leaves the message body and goes out as
    // the cursor text instead.
    const long long number = body["number"].get<long long>();
    body.erase("number");
    return json {{"cursor", std::to_string(number)}, {"message", body}};
}

// The messages of a fetch: forwards after the cursor, or backwards before it (oldest first), at
// most `amount`; nullopt for a cursor that names no position.
std::optional<json> readMessages(Exchange& ex, const Actor& actor, const std::string& cursor, bool backwards, long long amount)
{
    // The mark belongs to the pair of actor and access token, so two tokens of one player read
    // "unread" independently. A token without a mark starts at 0, before the first message.
    const std::string markKey = actor.key + "/" + SecretDigest(ex.Header("Valmo-Access-Token"));
    long long position = 0;
    // Backwards, "unread" means the end of the list: the position is not used then, and the mark
    // is neither read nor moved.
    if (cursor == "unread")
        position = backwards ? 0 : ex.db.Get("messagingMarks", markKey).value_or(json {{"number", 0}})["number"].get<long long>();
    else if (!cursor.empty())
    {
        // Eighteen digits always fit a long long, so std::stoll cannot overflow. The nullopt
        // becomes a 205 in fetchMessages and "CURSOR_RESET" in fetchBatch.
        if (cursor.size() > 18 || cursor.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        position = std::stoll(cursor);
    }
    // Zero or less stands for no amount given and yields a full page of 100; 250 is cut to 100 as
    // well.
    const long long limit = amount > 0 ? std::min(amount, kMessagesPerFetch) : kMessagesPerFetch;
    // Only the page's messages are read: a long (or large) history costs a fetch nothing.
    std::vector<json> chosen;
    if (backwards)
    {
        const bool fromEnd = cursor.empty() || cursor == "unread";
        // The page is read from its newest message down, and inserting each at the front turns it
        // round: 9, 8, 7 is answered as 7, 8, 9.
        for (const auto& document : ex.db.Page("messages", actor.key, "", fromEnd ? std::string() : numberKey(position), limit, true))
            chosen.insert(chosen.begin(), document.value);
    }
    else
    {
        for (const auto& document : ex.db.Page("messages", actor.key, numberKey(position), "", limit, false))
            chosen.push_back(document.value);
        // The mark becomes the number of the last message returned: after 5, 6 and 7 it is 7, and
        // the next read begins behind it. An empty read leaves it alone.
        if (cursor == "unread" && !chosen.empty())
            ex.db.Put("messagingMarks", markKey, json {{"number", chosen.back()["number"]}});
    }
    json list = json::array();
    for (const json& message : chosen)
        list.push_back(fetchedItem(message));
    return list;
}

Response createActor(Exchange& ex)
{
    const std::string player = ex.Player();
    if (player.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    // The type "u" is refused because findActor never looks such actors up in storage. The
    // permission list must be present but may be empty.
    if (!body.is_object() || !body.contains("permissions") || !validPermissions(body["permissions"]) ||
        (body.contains("metadata") && !body["metadata"].is_string()) || ex.Group(1) == "u")
        return ex.Problem(400, "create-actor body without permissions");
    const std::string id = ex.Next("a");
    json actor = {{"owner", player}, {"permissions", body["permissions"]}, {"metadata", body.value("metadata", "")}};
    for (const char* lifetime : {"ttl", "timeToWrite"})
    {
        // A lifetime is optional, and one that is not an unsigned whole number is left out without
        // a refusal.
        if (body.contains(lifetime) && body[lifetime].is_number_unsigned())
            actor[lifetime] = body[lifetime];
    }
    ex.db.Put("messagingActors", ex.Group(1) + "-" + id, actor);
    return Answer(201, json {{"id", id}});
}

Response queryActor(Exchange& ex)
{
    return withActor(ex, 1, [&](const Actor& actor, const std::string&) {
        json answer = {{"ownerAccountId", actor.owner}, {"permissions", actor.document.value("permissions", json::array())},
            {"properties", json::object()}, {"relations", json::array()},
            {"entitySize", ex.db.Count("messages", actor.key)}};
        // Missing metadata is stored as an empty text, and "u-" actors have none, so both cases
        // leave the member out of the answer.
        if (!actor.document.value("metadata", "").empty())
            answer["metadata"] = actor.document["metadata"];
        return Answer(200, answer);
    });
}

Response deleteActor(Exchange& ex)
{
    return withActor(ex, 3, [&](const Actor& actor, const std::string& player) {
        // A "rw" entry gets a caller as far as this line, but only the owner may delete. A
        // player's "u-" actor has no stored document to erase, so it is refused even to its owner.
        if (actor.owner != player || actor.key.rfind("u-", 0) == 0)
            return Error(403, "permission denied");
        ex.db.Erase("messagingActors", actor.key);
        // Messages lie in a collection of their own under the actor's key, so erasing the actor
        // does not take them along.
        ex.db.EraseAllOf("messages", actor.key);
        return Bodiless(205);
    });
}

Response modifyActor(Exchange& ex)
{
    return withActor(ex, 3, [&](const Actor& actor, const std::string& player) {
        const json& body = ex.Body();
        if (!body.is_object() || !body.contains("cursor") || !body["cursor"].is_string() || !body.contains("permissions") ||
            !validPermissions(body["permissions"]))
            return ex.Problem(400, "modify body without cursor and permissions");
        if (actor.owner != player || actor.key.rfind("u-", 0) == 0)
            return Error(403, "permission denied");
        // Working on a copy of the whole document keeps the owner, metadata and lifetimes; the
        // permission list is replaced, not merged, so entries left out lose their rights.
        json stored = actor.document;
        stored["permissions"] = body["permissions"];
        ex.db.Put("messagingActors", actor.key, stored);
        return Answer(200, json::object());
    });
}

// One message (text) or a run of JSON objects (several); asking waits for the actor's reply.
Response postMessages(Exchange& ex)
{
    return withActor(ex, 2, [&](const Actor& actor, const std::string& player) {
        const bool wait = ex.Query("wait") == "true";
        // Searching within the header also accepts a type with parameters, such as
        // "application/json; charset=utf-8".
        const bool several = ex.request.Header("Content-Type").find("application/json") != std::string::npos;
        std::vector<std::string> contents;
        // Depth is measured on the raw text, before the parser and dump() below have to walk the
        // nested values.
        if (several && !JsonDepthWithin(ex.request.body))
            return ex.Problem(400, "message batch entry nested too deep");
        if (several)
        {
            std::istringstream in(ex.request.body);
            // Skipping white space before looking for the end lets a body finish with a newline;
            // otherwise the parser would be started on nothing and fail. The objects simply follow
            // one another, so {"a":1} {"b":2} makes two messages.
            while ((in >> std::ws).peek() != std::char_traits<char>::eof())
            {
                json content;
                try
                {
                    in >> content;
                }
                catch (const json::exception&)
                {
                    return ex.Problem(400, "message batch entry not JSON");
                }
                // The count is tested before the entry is added, so 50 objects pass and the 51st
                // refuses the request.
                if (!content.is_object() || contents.size() >= kMessagesPerBatch)
                    return ex.Problem(400, "message batch entry not an object, or too many");
                // The object is kept as compact JSON text, so its original spacing is lost.
                contents.push_back(content.dump());
            }
        }
        else if (!IsUtf8(ex.request.body))
            return ex.Problem(400, "message text is not UTF-8");
        else if (!ex.request.body.empty())
            contents.push_back(ex.request.body);
        if (contents.empty())
            return ex.Problem(400, "no message");
        std::string answer;
        // Storing begins only once the whole body has been read, so a bad third entry leaves the
        // first two unstored as well.
        for (const std::string& content : contents)
        {
            const json message = storedMessage(ex, actor, player, content);
            json item = {{"id", message["id"]}};
            // The reply exists only in this answer and is not added to the actor's message list.
            if (wait)
                item["response"] = {{"class", "reply"}, {"id", "re-" + message["id"].get<std::string>()}, {"from", actor.key},
                    {"content", content}, {"request", message["id"]}};
            // JSON posts are answered with one object per line, a plain text with a single object
            // and no newline.
            answer += item.dump() + (several ? "\n" : "");
        }
        return Text(wait ? 200 : 202, "application/json", answer);
    });
}

Response fetchMessages(Exchange& ex)
{
    return withActor(ex, 1, [&](const Actor& actor, const std::string&) {
        const std::string amount = ex.Query("amount");
        // Up to nine digits are taken, which std::stoll can always convert; a sign is refused as
        // well.
        if (!amount.empty() && (amount.size() > 9 || amount.find_first_not_of("0123456789") != std::string::npos))
            return ex.Problem(400, "amount not a number");
        const auto list = readMessages(ex, actor, ex.Group(3), ex.Query("backwards") == "true", amount.empty() ? 0 : std::stoll(amount));
        // An unusable cursor gives a 205 without a body, while a valid one with nothing behind it
        // gives a 200 with an empty list.
        if (!list)
            return Bodiless(205);
        return Answer(200, json {{"messages", *list}});
    });
}

Response deleteMessage(Exchange& ex)
{
    return withActor(ex, 3, [&](const Actor& actor, const std::string& player) {
        if (actor.owner != player)
            return Error(403, "permission denied");
        // A message's id names its number: "msg-ACTOR-NUMBER".
        const std::string id = ex.Query("id");
        // For the actor "chat-a1", the id "msg-chat-a1-12" leaves "12" after the prefix. An id of
        // another actor leaves an empty text and ends as a 404.
        const std::string prefix = "msg-" + actor.key + "-";
        const std::string number = id.rfind(prefix, 0) == 0 ? id.substr(prefix.size()) : std::string();
        if (number.empty() || number.size() > 18 || number.find_first_not_of("0123456789") != std::string::npos)
            return Error(404, "no such message");
        const auto message = ex.db.Get("messages", actor.key, numberKey(std::stoll(number)));
        // Comparing the whole id rejects other spellings of the number: "msg-chat-a1-012" also
        // leads to message 12, but is not its id.
        if (!message || message->value("id", "") != id)
            return Error(404, "no such message");
        ex.db.Erase("messages", actor.key, numberKey(std::stoll(number)));
        return Answer(200, json::object());
    });
}

Response fetchBatch(Exchange& ex)
{
    const std::string player = ex.Player();
    if (player.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("requests") || !body["requests"].is_array() || body["requests"].empty() ||
        body["requests"].size() > kMessagesPerBatch)
        return ex.Problem(400, "batch without requests");
    // Answers are keyed by actor, so two requests for the same actor leave only the later answer.
    json batch = json::object();
    for (const json& request : body["requests"])
    {
        if (!request.is_object() || !request.contains("actor") || !request["actor"].is_string())
            return ex.Problem(400, "batch request without actor");
        const std::string name = request["actor"].get<std::string>();
        const size_t dash = name.find('-');
        // The name is split at its first dash, so "chat-a-1" is type "chat" with id "a-1". Without
        // a dash the id is empty, which only "u" allows.
        const auto actor = findActor(ex, name.substr(0, dash), dash == std::string::npos ? "" : name.substr(dash + 1), player);
        if (!actor)
        {
            // A failed lookup concerns this entry only, and the rest of the batch goes on. It is
            // filed under the name as sent; resolved actors use their full key, so "u" is answered
            // as "u-PLAYER".
            batch[name] = {{"errorCode", "ACTOR_NOT_FOUND"}};
            continue;
        }
        if (!allowed(*actor, player, 1))
        {
            batch[actor->key] = {{"errorCode", "PERMISSION_DENIED"}};
            continue;
        }
        const long long amount = request.value("amount", 0LL);
        const auto list = readMessages(ex, *actor, request.value("cursor", ""), request.value("backwards", false), amount);
        batch[actor->key] = list ? json {{"messages", *list}} : json {{"errorCode", "CURSOR_RESET"}};
    }
    return Answer(200, json {{"batch", batch}});
}
}

void RegisterMessagingService(Router& router)
{
    // The type may hold no dash, which makes the first dash the border to the id; the id itself
    // may hold more. The id is optional for the sake of "actor/u". Type and id are captures 1 and
    // 2, which withActor reads, so patterns built on this one may only add groups after them.
    const std::string actor = "/messaging/1\\.0/actor/([^/-]+)(?:-([^/]+))?";
    router.Add("POST", "/messaging/1\\.0/actor/([^/-]+)", createActor);
    router.Add("GET", actor, queryActor);
    router.Add("DELETE", actor, deleteActor);
    router.Add("POST", actor + "/modify", modifyActor);
    router.Add("POST", actor + "/message", postMessages);
    // The optional cursor is capture 3; without it the fetch starts at the first message, or at
    // the newest when reading backwards.
    router.Add("GET", actor + "/message(?:/([^/]+))?", fetchMessages);
    router.Add("DELETE", actor + "/message", deleteMessage);
    router.Add("POST", "/messaging/1\\.0/batch/message", fetchBatch);
}
}
