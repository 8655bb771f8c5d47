#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/messaging/Message.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace util
{
class JSON;
}

namespace mln
{
class IdentitySessionBase;

// Actors on the backend and their messages: actors are created, queried, given permissions and
// deleted; messages are told or asked (with the actor's reply), fetched from a cursor and deleted.
// Requests follow the backend's node redirects (HTTP 410) and remember each actor's node in an
// encrypted per-account file. Callbacks run on the thread that calls Application::update().
class Messaging
{
public:
    enum ErrorCode : int
    {
        ErrorCursorReset = 0,
        ErrorInvalidParameters = 1,
        ErrorPermissionDenied = 2,
        ErrorOther = 3,
        ErrorNetworkFailure = 4,
    };
    enum FetchDirection : int
    {
        Forwards = 0,
        Backwards = 1,
    };

    // An actor's type and its id within the type (empty: the actor of the type alone).
    class ActorHandle
    {
    public:
        ActorHandle();
        ActorHandle(const std::string& actorType, const std::string& id);
        ActorHandle(const ActorHandle& other);
        ActorHandle& operator=(const ActorHandle& other);
        ~ActorHandle();
        const std::string& getActorType() const;
        const std::string& getId() const;
        void setId(const std::string& id);

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };

    // Account id to right: 0 none, 1 read, 2 write, 3 both.
    class ActorPermissions
    {
    public:
        ActorPermissions();
        ActorPermissions(const ActorPermissions& other);
        ActorPermissions& operator=(const ActorPermissions& other);
        ~ActorPermissions();
        // An account that has an entry keeps it; throws mln::Exception for an empty account or a
        // value outside 0 to 3.
        void setPermission(const std::string& accountId, int permission);
        void removePermission(const std::string& accountId);
        const std::map<std::string, int>& getPermissions() const;

    private:
        std::unique_ptr<std::map<std::string, int>> m_permissions;
    };

    class ActorInfo
    {
    public:
        ActorInfo();
        ActorInfo(const std::string& ownerAccountId, const std::map<std::string, std::string>& relations,
            const std::map<std::string, std::string>& properties, const ActorPermissions& permissions, const std::string& metadata,
            int messageCount);
        ActorInfo(const ActorInfo& other);
        ActorInfo& operator=(const ActorInfo& other);
        ~ActorInfo();
        const std::string& getOwnerAccountId() const;
        const std::map<std::string, std::string>& getRelations() const;
        const std::map<std::string, std::string>& getProperties() const;
        const ActorPermissions& getPermissions() const;
        const std::string& getMetadata() const;
        int getMessageCount() const;

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };

    class FetchRequest
    {
    public:
        FetchRequest(const ActorHandle& handle, const std::string& cursor, FetchDirection direction, unsigned int amount);
        const ActorHandle& getActorHandle() const { return m_handle; }
        const std::string& getCursor() const { return m_cursor; }
        FetchDirection getDirection() const { return m_direction; }
        unsigned int getAmount() const { return m_amount; }

    private:
        ActorHandle m_handle;
        std::string m_cursor;
        FetchDirection m_direction;
        unsigned int m_amount;
    };

    class FetchResponse
    {
    public:
        FetchResponse(const ActorHandle& handle, const std::vector<Message>& messages, const std::string& errorMessage);
        const ActorHandle& getActorHandle() const { return m_handle; }
        const std::vector<Message>& getMessages() const { return m_messages; }
        const std::string& getErrorMessage() const { return m_errorMessage; }

    private:
        ActorHandle m_handle;
        std::vector<Message> m_messages;
        std::string m_errorMessage;
    };

    using ErrorCallback = core::ErasedCall<ErrorCode>;
    using ActorCallback = core::ErasedCall<const ActorHandle&>;
    using ActorInfoCallback = core::ErasedCall<const ActorInfo&>;
    using DoneCallback = core::ErasedCall<>;
    using MessageSentCallback = core::ErasedCall<Message&>;
    using MessagesSentCallback = core::ErasedCall<std::vector<Message>&>;
    using ReplyCallback = core::ErasedCall<const Message&>;
    using MessagesCallback = core::ErasedCall<const std::vector<Message>&>;
    using FetchManyCallback = core::ErasedCall<const std::vector<FetchResponse>&>;

    // Throws mln::Exception for a null session or an empty service name.
    Messaging(std::shared_ptr<IdentitySessionBase> identity, const std::string& serviceName);
    Messaging(const Messaging&) = delete;
    Messaging& operator=(const Messaging&) = delete;
    virtual ~Messaging();

    // Hooks for the script binding; nothing here, and the service never calls them.
    virtual void onMessageSentCallback(MessageSentCallback* callback, Message& message);
    virtual void onMessageFetchedCallback(MessagesCallback* callback, const std::vector<Message>& messages);
    virtual void onActorDeletedCallback(ActorCallback* callback, const ActorHandle& handle);
    virtual void onMessagesFetchedCallback(FetchManyCallback* callback, const std::vector<FetchResponse>& responses);
    virtual void onMessageResponseReceivedCallback(ReplyCallback* callback, const Message& reply);
    virtual void onMessageResponsesReceivedCallback(MessagesCallback* callback, const std::vector<Message>& replies);
    virtual void onMessagesSentCallback(MessagesSentCallback* callback, std::vector<Message>& messages);
    virtual void onActorPermissionsModifiedCallback(DoneCallback* callback);
    virtual void onActorQueriedCallback(ActorInfoCallback* callback, const ActorInfo& info);
    virtual void onActorCreatedCallback(ActorCallback* callback, const ActorHandle& handle);
    virtual void onErrorCallback(ErrorCallback* callback, ErrorCode code);
    virtual void onMessageDeletedCallback(DoneCallback* callback);

    std::string getServiceName() const;

    void createActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata,
        const ActorCallback& onCreated, const ErrorCallback& onError);
    void createActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata,
        unsigned long long timeToLive, unsigned long long timeToWrite, const ActorCallback& onCreated, const ErrorCallback& onError);
    void deleteActor(const ActorHandle& handle, const ActorCallback& onDeleted, const ErrorCallback& onError);
    void queryActor(const ActorHandle& handle, const ActorInfoCallback& onQueried, const ErrorCallback& onError);
    void modifyActorPermissions(const ActorHandle& handle, const ActorPermissions& permissions, const std::string& cursor,
        const DoneCallback& onModified, const ErrorCallback& onError);
    // The message (or messages) must stay alive and untouched until a callback ran; the ids the
    // backend gave are written into them.
    void tell(const ActorHandle& handle, Message* message, const MessageSentCallback& onSent, const ErrorCallback& onError);
    void tell(const ActorHandle& handle, std::vector<Message>* messages, const MessagesSentCallback& onSent, const ErrorCallback& onError);
    void ask(const ActorHandle& handle, Message* message, const MessageSentCallback& onSent, const ReplyCallback& onReply,
        const ErrorCallback& onError);
    void ask(const ActorHandle& handle, std::vector<Message>* messages, const MessagesSentCallback& onSent,
        const MessagesCallback& onReplies, const ErrorCallback& onError);
    void fetch(const ActorHandle& handle, const std::string& cursor, FetchDirection direction, unsigned int amount,
        const MessagesCallback& onFetched, const ErrorCallback& onError);
    void fetchMany(const std::vector<FetchRequest>& requests, const FetchManyCallback& onFetched, const ErrorCallback& onError);
    void deleteMessage(const ActorHandle& handle, const std::string& messageId, const DoneCallback& onDeleted, const ErrorCallback& onError);

    class Impl;
    // The service's request paths and node cache, for tests.
    Impl& impl() { return *m_impl; }

private:
    std::shared_ptr<Impl> m_impl;
};

// Writes every messaging request body and reads every answer. Readers raise mln::Exception: the
// JSON layer's text with status -2, or a fixed text.
class MessagingJsonParser
{
public:
    static util::JSON toCreateActorJson(const Messaging::ActorPermissions& permissions, const std::string& metadata,
        unsigned long long timeToLive, unsigned long long timeToWrite);
    static util::JSON toModifyActorJson(const Messaging::ActorPermissions& permissions, const std::string& cursor);
    static util::JSON RequestsToJson(const std::vector<Messaging::FetchRequest>& requests);
    static std::string actorId(const std::string& text);
    static std::string messageId(const std::string& text);
    static std::vector<std::string> messageIds(const std::string& text);
    static Message toMessage(const std::string& text);
    static std::vector<Message> toMessages(const std::string& text);
    static Message jsonToMessage(const std::string& text);
    static Messaging::ActorInfo toActorInfo(const std::string& text);
    static std::vector<Messaging::FetchResponse> fetchManyResponseFromJson(const std::string& text);
};

} // namespace mln
