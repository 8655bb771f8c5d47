/*
 * Splits messaging work in two: the public operations say what to send and how to read the answer,
 * and performRequest sends it. An operation passes a RequestBuilder, the actor's handle, a
 * ResponseHandler and the error callback, and the builder can be run again with the handle when a
 * redirect calls for a resend. Operations on one actor carry that actor's node in a header, read
 * from the cache that saveActorUrl fills. Results and errors come back through callbacks, not as
 * return values.
 */
#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/WebRequest.h"
#include "mln/messaging/Messaging.h"

#include <functional>
#include <memory>
#include <string>

namespace mln
{
// The messaging service behind mln::Messaging: request paths, the per-account node cache and the
// one way every request goes out (node redirects followed up to nine times).
class Messaging::Impl : public core::AsyncServiceBase
{
public:
    enum class HttpMethod : int
    {
        Delete = 0,
        Get = 1,
        Post = 2,
    };
    using RequestBuilder = std::function<WebRequest(const ActorHandle&)>;
    using ResponseHandler = core::ErasedCall<net::HttpResponse>;

    Impl(std::shared_ptr<IdentitySessionBase> identity, const std::string& serviceName);
    ~Impl() override;

    const std::string& serviceName() const { return m_serviceName; }

    // A handle without an id gives the type alone: ("g", "7") leads to actor/g-7 and ("u", "") to
    // actor/u.
    std::string buildActorUrl(const ActorHandle& handle) const;
    std::string buildMessageUrl(const ActorHandle& handle) const;
    std::string cacheFileName() const;
    // Never fails to its caller: a cache that cannot be read or written stays as it was.
    void saveActorUrl(const ActorHandle& handle, const std::string& node);
    // "Node-Key: " and the actor's node, or "_index" when the cache has none.
    std::string loadNodeKeyHeader(const ActorHandle& handle) const;
    // The builder is a function and not a finished request because a resend needs a new one: the
    // body stays the same while the Node-Key header may name another node.
    void performRequest(int retryCount, RequestBuilder builder, HttpMethod method, const ActorHandle& handle,
        const ResponseHandler& handler, const ErrorCallback& onError);

    void createActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata,
        unsigned long long timeToLive, unsigned long long timeToWrite, const ActorCallback& onCreated, const ErrorCallback& onError);
    void deleteActor(const ActorHandle& handle, const ActorCallback& onDeleted, const ErrorCallback& onError);
    void queryActor(const ActorHandle& handle, const ActorInfoCallback& onQueried, const ErrorCallback& onError);
    void modifyActorPermissions(const ActorHandle& handle, const ActorPermissions& permissions, const std::string& cursor,
        const DoneCallback& onModified, const ErrorCallback& onError);
    // With onSent given, the id from the answer is written into the caller's own message, so that
    // object has to live until a callback has run.
    void tell(const ActorHandle& handle, Message* message, const MessageSentCallback& onSent, const ErrorCallback& onError);
    void tell(const ActorHandle& handle, std::vector<Message>* messages, const MessagesSentCallback& onSent, const ErrorCallback& onError);
    // The answer brings both the id and the reply; onSent runs before onReply.
    void ask(const ActorHandle& handle, Message* message, const MessageSentCallback& onSent, const ReplyCallback& onReply,
        const ErrorCallback& onError);
    void ask(const ActorHandle& handle, std::vector<Message>* messages, const MessagesSentCallback& onSent,
        const MessagesCallback& onReplies, const ErrorCallback& onError);
    void fetch(const ActorHandle& handle, const std::string& cursor, FetchDirection direction, unsigned int amount,
        const MessagesCallback& onFetched, const ErrorCallback& onError);
    // Requests for several actors share one path, so this one carries no Node-Key header.
    void fetchMany(const std::vector<FetchRequest>& requests, const FetchManyCallback& onFetched, const ErrorCallback& onError);
    void deleteMessage(const ActorHandle& handle, const std::string& messageId, const DoneCallback& onDeleted, const ErrorCallback& onError);

private:
    PlayRequest request(const std::string& path) const;
    void postError(const ErrorCallback& onError, ErrorCode code) const;
    void guarded(const ErrorCallback& onError, const std::function<void()>& read) const;
    RequestBuilder messageBuilder(const ActorHandle& handle, bool wait, std::function<void(WebRequest&)> body);

    std::string m_serviceName;
    std::shared_ptr<IdentitySessionBase> m_identity;
};

} // namespace mln
