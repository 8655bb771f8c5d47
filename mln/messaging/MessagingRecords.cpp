/*
 * Holds the data behind the messaging value types. Message, ActorHandle and ActorInfo each keep
 * theirs in an Impl reached by pointer, and ActorPermissions keeps a map the same way; copying an
 * object copies what it points to, so the two do not share state. Every constructor of these four
 * leaves the pointer set, and getters and copies rely on that, as they dereference it without a
 * check. A getter that returns a reference points into its object, which must outlive the use of
 * it.
 */
#include "mln/core/Exception.h"
#include "mln/messaging/Messaging.h"

namespace mln
{
// The constructor that takes all fields fills this by position, so the order here must match its
// braces: swapping two strings would still compile and would mix up their values.
struct Message::Impl
{
    std::string messageType;
    std::string id;
    std::string cursor;
    // Read from "sender" in the JSON; senderId below comes from "from".
    std::string creatorId;
    std::string senderId;
    std::string content;
    unsigned long long timestamp = 0;
    std::map<std::string, std::string> custom;
};

Message::Message()
    : m_impl(std::make_unique<Impl>())
{
}

Message::Message(const std::string& content)
{
    if (content.empty())
        throw Exception("Message::Message: Invalid 'content' argument.");
    m_impl = std::make_unique<Impl>();
    m_impl->content = content;
}

Message::Message(const std::string& messageType, const std::string& id, const std::string& cursor, const std::string& creatorId,
    const std::string& senderId, const std::string& content, unsigned long long timestamp, const std::map<std::string, std::string>& custom)
    : m_impl(std::make_unique<Impl>(Impl {messageType, id, cursor, creatorId, senderId, content, timestamp, custom}))
{
}

Message::Message(const Message& other)
    : m_impl(std::make_unique<Impl>(*other.m_impl))
{
}

Message& Message::operator=(const Message& other)
{
    // Assignment writes into the existing Impl, so references taken from the getters earlier stay
    // valid and show the new values.
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

// Defaulted here and not in the class, as deleting Impl needs its full definition.
Message::~Message() = default;

const std::string& Message::getMessageType() const
{
    return m_impl->messageType;
}
const std::string& Message::getId() const
{
    return m_impl->id;
}
// Lets a sent message take the id found in the answer; it is the one setter a message has here.
void Message::setId(const std::string& id)
{
    m_impl->id = id;
}
const std::string& Message::getCursor() const
{
    return m_impl->cursor;
}
const std::string& Message::getCreatorId() const
{
    return m_impl->creatorId;
}
const std::string& Message::getSenderId() const
{
    return m_impl->senderId;
}
const std::string& Message::getContent() const
{
    return m_impl->content;
}
unsigned long long Message::getTimestamp() const
{
    return m_impl->timestamp;
}
const std::map<std::string, std::string>& Message::getCustom() const
{
    return m_impl->custom;
}
std::string Message::getCustom(const std::string& key) const
{
    // An absent key and an empty value look the same to the caller; the map from the other
    // getCustom tells them apart. operator[] would insert the key even from this const method, as
    // constness stops at the pointer.
    const auto found = m_impl->custom.find(key);
    return found == m_impl->custom.end() ? std::string() : found->second;
}

struct Messaging::ActorHandle::Impl
{
    std::string actorType;
    // Empty for a handle that names a type alone, as the tests do for a player's own actor.
    std::string id;
};

Messaging::ActorHandle::ActorHandle()
    : m_impl(std::make_unique<Impl>())
{
}
Messaging::ActorHandle::ActorHandle(const std::string& actorType, const std::string& id)
    : m_impl(std::make_unique<Impl>(Impl {actorType, id}))
{
}
Messaging::ActorHandle::ActorHandle(const ActorHandle& other)
    : m_impl(std::make_unique<Impl>(*other.m_impl))
{
}
Messaging::ActorHandle& Messaging::ActorHandle::operator=(const ActorHandle& other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}
Messaging::ActorHandle::~ActorHandle() = default;
const std::string& Messaging::ActorHandle::getActorType() const
{
    return m_impl->actorType;
}
const std::string& Messaging::ActorHandle::getId() const
{
    return m_impl->id;
}
void Messaging::ActorHandle::setId(const std::string& id)
{
    m_impl->id = id;
}

Messaging::ActorPermissions::ActorPermissions()
    : m_permissions(std::make_unique<std::map<std::string, int>>())
{
}
Messaging::ActorPermissions::ActorPermissions(const ActorPermissions& other)
    : m_permissions(std::make_unique<std::map<std::string, int>>(*other.m_permissions))
{
}
Messaging::ActorPermissions& Messaging::ActorPermissions::operator=(const ActorPermissions& other)
{
    if (this != &other)
        *m_permissions = *other.m_permissions;
    return *this;
}
Messaging::ActorPermissions::~ActorPermissions() = default;

// The parser writes 1 as "r", 2 as "w" and 3 as "rw"; 0 is kept in the map but not sent.
void Messaging::ActorPermissions::setPermission(const std::string& accountId, int permission)
{
    if (accountId.empty())
        throw Exception("ActorPermission::setPermission: Invalid 'accountId' parameter.");
    // The cast folds both bounds into one test: -1 becomes 4294967295 and fails just as 4 does.
    if (static_cast<unsigned int>(permission) >= 4)
        throw Exception("ActorPermission::setPermission: Invalid 'permissions' parameter.");
    // emplace keeps an entry that is already there: once 1 is set for an account, a call with 3
    // leaves it at 1 until removePermission has been called.
    m_permissions->emplace(accountId, permission);
}

void Messaging::ActorPermissions::removePermission(const std::string& accountId)
{
    if (accountId.empty())
        throw Exception("ActorPermission::removePermission: Invalid 'accountId' parameter.");
    // Removing an account that has no entry does nothing.
    m_permissions->erase(accountId);
}

const std::map<std::string, int>& Messaging::ActorPermissions::getPermissions() const
{
    return *m_permissions;
}

// Filled by position as well, but in an order of its own: the constructor takes the owner first,
// while here it follows the permissions.
struct Messaging::ActorInfo::Impl
{
    std::map<std::string, std::string> relations;
    std::map<std::string, std::string> properties;
    ActorPermissions permissions;
    std::string ownerAccountId;
    std::string metadata;
    int messageCount = 0;
};

Messaging::ActorInfo::ActorInfo()
    : m_impl(std::make_unique<Impl>())
{
}
Messaging::ActorInfo::ActorInfo(const std::string& ownerAccountId, const std::map<std::string, std::string>& relations,
    const std::map<std::string, std::string>& properties, const ActorPermissions& permissions, const std::string& metadata, int messageCount)
    : m_impl(std::make_unique<Impl>(Impl {relations, properties, permissions, ownerAccountId, metadata, messageCount}))
{
}
Messaging::ActorInfo::ActorInfo(const ActorInfo& other)
    : m_impl(std::make_unique<Impl>(*other.m_impl))
{
}
Messaging::ActorInfo& Messaging::ActorInfo::operator=(const ActorInfo& other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}
Messaging::ActorInfo::~ActorInfo() = default;
const std::string& Messaging::ActorInfo::getOwnerAccountId() const
{
    return m_impl->ownerAccountId;
}
const std::map<std::string, std::string>& Messaging::ActorInfo::getRelations() const
{
    return m_impl->relations;
}
const std::map<std::string, std::string>& Messaging::ActorInfo::getProperties() const
{
    return m_impl->properties;
}
const Messaging::ActorPermissions& Messaging::ActorInfo::getPermissions() const
{
    return m_impl->permissions;
}
const std::string& Messaging::ActorInfo::getMetadata() const
{
    return m_impl->metadata;
}
int Messaging::ActorInfo::getMessageCount() const
{
    return m_impl->messageCount;
}

// Nothing is checked here: amount 0 and an empty cursor stand for not set and are left out of the
// batch request.
Messaging::FetchRequest::FetchRequest(const ActorHandle& handle, const std::string& cursor, FetchDirection direction, unsigned int amount)
    : m_handle(handle)
    , m_cursor(cursor)
    , m_direction(direction)
    , m_amount(amount)
{
}

// The parser fills messages or errorMessage, not both; both can be empty.
Messaging::FetchResponse::FetchResponse(const ActorHandle& handle, const std::vector<Message>& messages, const std::string& errorMessage)
    : m_handle(handle)
    , m_messages(messages)
    , m_errorMessage(errorMessage)
{
}

} // namespace mln
