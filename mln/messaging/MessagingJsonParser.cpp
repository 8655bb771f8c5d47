/*
 * Translates between the messaging records and JSON: some functions build request bodies, the
 * others read answer texts. Reading goes through readJson, which turns exceptions of the JSON
 * layer into mln::Exception, while the checks made here throw that type directly. Both kinds of
 * answer that carry messages end in readMessageObject, a reply by way of toMessage and a fetched
 * item by way of jsonToMessage. Lists have their outer shape checked first and are then read item
 * by item, each item going through text again. The functions share constants but no changing
 * state.
 */
#include "Tessel/util/JSON.h"
#include "mln/core/Exception.h"
#include "mln/messaging/Messaging.h"

#include <cctype>
#include <cstdint>

namespace mln
{
namespace
{
constexpr const char* kMalformed = "MessagingJsonParser: Malformed JSON response.";

// Every error of the JSON layer becomes mln::Exception with its text and status -2.
template<typename Read>
auto readJson(Read&& read)
{
    // Only JSONException is translated: an Exception thrown inside read, such as the one for a
    // malformed message, passes through with the status it was given.
    try
    {
        return read();
    }
    catch (const util::JSON::JSONException& e)
    {
        throw Exception(e.what(), -2);
    }
}

// The result refers into object, so object must outlive it.
const util::JSON& stringMember(const util::JSON& object, const char* name)
{
    const util::JSON& value = object.get(name);
    value.checkType(util::JSON::TYPE_STRING);
    return value;
}

util::JSON permissionArray(const Messaging::ActorPermissions& permissions)
{
    // The permission value is the index. Of the values 0 to 3 that setPermission admits, 0 has no
    // text and is skipped below.
    static const char* const kRights[] = {nullptr, "r", "w", "rw"};
    util::JSON array(util::JSON::TYPE_ARRAY);
    for (const auto& [accountId, value] : permissions.getPermissions())
    {
        if (value < 1 || value > 3)
            continue;
        util::JSON entry(util::JSON::TYPE_OBJECT);
        entry["accountId"] = accountId;
        entry["attributes"] = kRights[value];
        array.asArray().push_back(entry);
    }
    return array;
}

// The fields of a message object; `skipRequest` for a reply, whose "request" is no custom entry.
Message readMessageObject(const util::JSON& object, const std::string& cursor, bool skipRequest, int malformedStatus)
{
    std::string type, id, from, sender, content;
    unsigned long long timestamp = 0;
    std::map<std::string, std::string> custom;
    for (const auto& [name, value] : object.asObject())
    {
        // "class", "id" and "from" must be strings and throw otherwise; a sender or content of
        // another type is left empty. "timestamp" is divided by 1000, so 5999 becomes 5. An
        // unknown name lands in custom, a string as it is and anything else as JSON text.
        if (name == "class")
            type = (value.checkType(util::JSON::TYPE_STRING), value.asString());
        else if (name == "id")
            id = (value.checkType(util::JSON::TYPE_STRING), value.asString());
        else if (name == "from")
            from = (value.checkType(util::JSON::TYPE_STRING), value.asString());
        else if (name == "sender")
            sender = value.getType() == util::JSON::TYPE_STRING ? value.asString() : sender;
        else if (name == "content")
            content = value.getType() == util::JSON::TYPE_STRING ? value.asString() : content;
        else if (name == "timestamp")
            timestamp = static_cast<unsigned long long>(value.asNumber().integral / 1000);
        else if (skipRequest && name == "request")
            continue;
        else
            custom[name] = value.getType() == util::JSON::TYPE_STRING ? value.asString() : value.toString(false);
    }
    // A required field that is missing and one that is an empty string end up the same here.
    if (type.empty() || id.empty() || from.empty())
    {
        // -1 is not passed on: it selects the constructor without a status.
        if (malformedStatus == -1)
            throw Exception(kMalformed);
        throw Exception(kMalformed, malformedStatus);
    }
    // "sender" in the JSON becomes the creator id and "from" the sender id, which is why sender
    // comes first.
    return Message(type, id, cursor, sender, from, content, timestamp, custom);
}

Message readFetchedItem(const util::JSON& item)
{
    const std::string cursor = stringMember(item, "cursor").asString();
    const util::JSON& message = item.get("message");
    message.checkType(util::JSON::TYPE_OBJECT);
    return readMessageObject(message, cursor, false, -1);
}

std::string idOf(const std::string& text)
{
    return readJson([&] {
        const util::JSON document = util::toJSON(text);
        // A null document is read as an empty object, so the outcome is that of a missing id.
        if (document.getType() == util::JSON::TYPE_NULL)
            return stringMember(util::JSON(util::JSON::TYPE_OBJECT), "id").asString();
        return stringMember(document, "id").asString();
    });
}
}

util::JSON MessagingJsonParser::toCreateActorJson(const Messaging::ActorPermissions& permissions, const std::string& metadata,
    unsigned long long timeToLive, unsigned long long timeToWrite)
{
    util::JSON body(util::JSON::TYPE_OBJECT);
    if (!metadata.empty())
        body["metadata"] = metadata;
    // Written even when empty, unlike the other fields: a creation with nothing else set sends
    // {"permissions":[]}.
    body["permissions"] = permissionArray(permissions);
    if (timeToWrite != 0)
        body["timeToWrite"] = timeToWrite;
    if (timeToLive != 0)
        body["ttl"] = timeToLive;
    return body;
}

util::JSON MessagingJsonParser::toModifyActorJson(const Messaging::ActorPermissions& permissions, const std::string& cursor)
{
    util::JSON body(util::JSON::TYPE_OBJECT);
    body["cursor"] = cursor.empty() ? std::string("0") : cursor;
    body["permissions"] = permissionArray(permissions);
    return body;
}

util::JSON MessagingJsonParser::RequestsToJson(const std::vector<Messaging::FetchRequest>& requests)
{
    util::JSON list(util::JSON::TYPE_ARRAY);
    for (const Messaging::FetchRequest& request : requests)
    {
        util::JSON entry(util::JSON::TYPE_OBJECT);
        const Messaging::ActorHandle& handle = request.getActorHandle();
        // ("u", "42") becomes "u-42"; with an empty id the dash goes too, giving "u".
        entry["actor"] = handle.getId().empty() ? handle.getActorType() : handle.getActorType() + "-" + handle.getId();
        if (request.getAmount() != 0)
            entry["amount"] = request.getAmount();
        entry["backwards"] = request.getDirection() == Messaging::Backwards;
        if (!request.getCursor().empty())
            entry["cursor"] = request.getCursor();
        list.asArray().push_back(entry);
    }
    util::JSON body(util::JSON::TYPE_OBJECT);
    body["requests"] = list;
    return body;
}

std::string MessagingJsonParser::actorId(const std::string& text)
{
    return idOf(text);
}

std::string MessagingJsonParser::messageId(const std::string& text)
{
    return idOf(text);
}

// Cuts the text behind each '}' and reads every piece as its own JSON document, since the answer
// to a batch is objects one after another and not an array. The objects must be flat, as a nested
// one would end the piece early. {"id":"a"} {"id":"b"} gives "a" and "b"; an empty text gives no
// ids, and text after the last '}' is dropped.
std::vector<std::string> MessagingJsonParser::messageIds(const std::string& text)
{
    std::vector<std::string> ids;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('}', start);
        if (end == std::string::npos)
            break;
        std::string piece;
        for (size_t i = start; i <= end; ++i)
        {
            // The cast matters: std::isspace is undefined for a negative char, which bytes above
            // 127 can be. White space inside strings is taken out as well.
            if (!std::isspace(static_cast<unsigned char>(text[i])))
                piece += text[i];
        }
        ids.push_back(idOf(piece));
        start = end + 1;
    }
    return ids;
}

Message MessagingJsonParser::toMessage(const std::string& text)
{
    return readJson([&] {
        const util::JSON document = util::toJSON(text);
        const util::JSON& response = document.get("response");
        response.checkType(util::JSON::TYPE_OBJECT);
        // The outer id belongs to the message that was sent; the reply has its own inside
        // "response". A reply has no cursor, hence the empty one.
        return readMessageObject(response, std::string(), true, -2);
    });
}

std::vector<Message> MessagingJsonParser::toMessages(const std::string& text)
{
    const util::JSON document = readJson([&] {
        util::JSON parsed = util::toJSON(text);
        // Called for its check alone, so that a failure is translated by readJson; the loop below
        // calls it again outside.
        parsed.getArray("messages");
        return parsed;
    });
    std::vector<Message> messages;
    // Each item goes back to text to share jsonToMessage. One unreadable item throws, so no
    // partial list comes out.
    for (const util::JSON& item : document.getArray("messages"))
        messages.push_back(jsonToMessage(item.toString(false)));
    return messages;
}

Message MessagingJsonParser::jsonToMessage(const std::string& text)
{
    return readJson([&] { return readFetchedItem(util::toJSON(text)); });
}

Messaging::ActorInfo MessagingJsonParser::toActorInfo(const std::string& text)
{
    return readJson([&] {
        const util::JSON document = util::toJSON(text);
        document.checkType(util::JSON::TYPE_OBJECT);
        std::string owner, metadata;
        std::map<std::string, std::string> relations, properties;
        Messaging::ActorPermissions permissions;
        // "entitySize" is cut to 32 bits and read as signed: 4294967295 becomes -1 and is refused
        // below, while a missing one counts as 0.
        long long count = 0;
        for (const auto& [name, value] : document.asObject())
        {
            // A null is let through here only to fail the owner check at the end.
            if (name == "ownerAccountId")
                owner = value.getType() == util::JSON::TYPE_NULL ? std::string() : (value.checkType(util::JSON::TYPE_STRING), value.asString());
            else if (name == "relations")
            {
                // emplace keeps the first owner when a name comes twice.
                for (const util::JSON& relation : value.asArray())
                    relations.emplace(stringMember(relation, "name").asString(), stringMember(relation, "owner").asString());
            }
            else if (name == "properties")
            {
                for (const auto& [key, property] : value.asObject())
                    properties[key] = property.asString();
            }
            else if (name == "permissions")
            {
                for (const util::JSON& entry : value.asArray())
                {
                    const std::string& rights = stringMember(entry, "attributes").asString();
                    // An unknown text becomes 0, so the account stays listed without a right
                    // instead of failing the whole answer.
                    const int right = rights == "r" ? 1 : rights == "w" ? 2
                                                      : rights == "rw"  ? 3
                                                                        : 0;
                    permissions.setPermission(stringMember(entry, "accountId").asString(), right);
                }
            }
            else if (name == "metadata")
                metadata = value.getType() == util::JSON::TYPE_NULL ? std::string() : (value.checkType(util::JSON::TYPE_STRING), value.asString());
            else if (name == "entitySize")
                count = static_cast<std::int32_t>(static_cast<std::uint32_t>(value.asNumber().integral));
        }
        if (count < 0 || owner.empty())
            throw Exception(kMalformed, -2);
        return Messaging::ActorInfo(owner, relations, properties, permissions, metadata, static_cast<int>(count));
    });
}

std::vector<Messaging::FetchResponse> MessagingJsonParser::fetchManyResponseFromJson(const std::string& text)
{
    const util::JSON document = readJson([&] {
        util::JSON parsed = util::toJSON(text);
        parsed.getObject("batch");
        return parsed;
    });
    std::vector<Messaging::FetchResponse> responses;
    for (const auto& [name, value] : document.getObject("batch"))
    {
        // Type, dash and id need at least one character each.
        if (name.size() < 3)
            throw Exception("Invalid actor ID", -2);
        // The server names an entry by type, "-" and id, as the request did: a type longer than one
        // letter ends at its dash. A name without one keeps the one-letter reading.
        const size_t dash = name.find('-');
        // Without a dash, npos + 1 wraps to 0, which cannot equal a size of at least 3, so only a
        // first dash at the very end is refused here.
        if (dash + 1 == name.size())
            throw Exception("Invalid actor ID", -2);
        // "guild-7" gives type "guild" and id "7"; "abc" has no dash and gives "a" and "c", its
        // second character being skipped like a separator.
        const size_t typeLength = dash != std::string::npos && dash > 0 ? dash : 1;
        const Messaging::ActorHandle handle(name.substr(0, typeLength), name.substr(typeLength + 1));
        std::vector<Message> messages;
        std::string error;
        // An error code wins over messages. An entry with neither gives a response in which both
        // are empty.
        if (value.getType() == util::JSON::TYPE_OBJECT && value.has("errorCode"))
            error = readJson([&] { return stringMember(value, "errorCode").asString(); });
        else if (value.getType() == util::JSON::TYPE_OBJECT && value.has("messages"))
        {
            // readJson returns by value, so this is a copy, kept alive by the reference it is
            // bound to.
            const util::JSON::array_t& items = readJson([&]() -> const util::JSON::array_t& { return value.getArray("messages"); });
            for (const util::JSON& item : items)
                messages.push_back(jsonToMessage(item.toString(false)));
        }
        responses.emplace_back(handle, messages, error);
    }
    return responses;
}

} // namespace mln
