#include "mln/messaging/Messaging.h"

#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/Utils.h"
#include "mln/core/WebRequest.h"
#include "mln/messaging/MessagingImpl.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/storage/LocalStorage.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace mln
{
namespace
{
constexpr int kMessagingDebug = 4;
constexpr const char* kMessagingTag = "Messaging";
constexpr const char* kMessagingVersion = "1.0";
constexpr int kMaxResends = 9;

std::string actorKey(const Messaging::ActorHandle& handle)
{
    return handle.getActorType() + handle.getId();
}

// A node goes into a header line of every later request to its actor: a line break in it
// would add headers of the backend's choosing.
bool isHeaderValue(const std::string& node)
{
    return std::none_of(node.begin(), node.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}
}

Messaging::Impl::Impl(std::shared_ptr<IdentitySessionBase> identity, const std::string& serviceName)
    : AsyncServiceBase("Messaging")
    , m_serviceName(serviceName)
    , m_identity(std::move(identity))
{
    if (!m_identity)
        throw Exception("Messaging::Messaging: Invalid 'identity' argument.");
    if (m_serviceName.empty())
        throw Exception("Messaging::Messaging: Invalid 'serviceName' argument.");
}

Messaging::Impl::~Impl()
{
    onShutdown();
    stopHttp();
}

// Type and id come from callers and from answers: encoded, so that they stay one path segment.
std::string Messaging::Impl::buildActorUrl(const ActorHandle& handle) const
{
    std::string path = "actor/" + Utils::URLEncode(handle.getActorType());
    if (!handle.getId().empty())
        path += "-" + Utils::URLEncode(handle.getId());
    return path;
}

std::string Messaging::Impl::buildMessageUrl(const ActorHandle& handle) const
{
    return buildActorUrl(handle) + "/message";
}

std::string Messaging::Impl::cacheFileName() const
{
    // The account id comes from the server: escaped, it stays one file name of the app-data folder.
    return "vantor_messaging_" + Utils::URLEncode(m_identity->getAccountId());
}

void Messaging::Impl::saveActorUrl(const ActorHandle& handle, const std::string& node)
{
    try
    {
        storage::LocalStorage store(cacheFileName());
        util::JSON value = store.content().empty() ? util::JSON() : util::toJSON(store.content());
        const std::string key = actorKey(handle);
        if (value.getType() == util::JSON::TYPE_OBJECT && value.has("nodes"))
        {
            util::JSON& nodes = value.get("nodes");
            nodes.checkType(util::JSON::TYPE_OBJECT);
            nodes[key] = node;
        }
        else
        {
            util::JSON nodes(util::JSON::TYPE_OBJECT);
            nodes[key] = node;
            value["nodes"] = nodes;
        }
        store.setContent(value.toString(false));
    }
    catch (const std::exception&)
    {
    }
}

std::string Messaging::Impl::loadNodeKeyHeader(const ActorHandle& handle) const
{
    try
    {
        const util::JSON value = [this] {
            const storage::LocalStorage store(cacheFileName());
            return util::toJSON(store.content());
        }();
        if (!value.has("nodes"))
            throw Exception("local cache corrupted, or requested node does not exist");
        const util::JSON& nodes = value.get("nodes");
        nodes.checkType(util::JSON::TYPE_OBJECT);
        const util::JSON& node = nodes.get(actorKey(handle));
        node.checkType(util::JSON::TYPE_STRING);
        if (!isHeaderValue(node.asString()))
            throw Exception("the cached node is no header value");
        return "Node-Key: " + node.asString();
    }
    catch (const std::exception&)
    {
        return "Node-Key: _index";
    }
}

PlayRequest Messaging::Impl::request(const std::string& path) const
{
    return PlayRequest(m_identity, m_serviceName, kMessagingVersion, path);
}

void Messaging::Impl::postError(const ErrorCallback& onError, ErrorCode code) const
{
    if (onError)
        postEvent([onError, code] { onError(code); });
}

void Messaging::Impl::performRequest(int retryCount, RequestBuilder builder, HttpMethod method, const ActorHandle& handle,
    const ResponseHandler& handler, const ErrorCallback& onError)
{
    const WebRequest webRequest = builder(handle);
    const std::weak_ptr<IdentitySessionBase> session = m_identity;
    auto onResponse = [this, retryCount, builder, method, handle, handler, onError](net::HttpResponse response) {
        if (response.status >= 200 && response.status <= 299)
            return handler(response);
        if (response.status == 410 && retryCount < kMaxResends)
        {
            bool usable = false;
            try
            {
                const util::JSON body = util::toJSON(response.body);
                const util::JSON& node = body.get("node");
                node.checkType(util::JSON::TYPE_STRING);
                usable = isHeaderValue(node.asString());
                if (usable)
                    saveActorUrl(handle, node.asString());
            }
            catch (const util::JSON::JSONException&)
            {
            }
            if (!usable)
            {
                logInternalTag(kMessagingDebug, kMessagingTag, "Error! Failed to save actor url!");
                return postError(onError, ErrorInvalidParameters);
            }
            postEventDelay(1.0f, [this, retryCount, builder, method, handle, handler, onError] {
                performRequest(retryCount + 1, builder, method, handle, handler, onError);
            });
            return;
        }
        postError(onError, response.status == 400 ? ErrorInvalidParameters : response.status == 403 ? ErrorPermissionDenied
                                                                                                    : ErrorOther);
    };
    auto onFailure = [this, onError](net::HttpError) { postError(onError, ErrorNetworkFailure); };
    switch (method)
    {
    case HttpMethod::Delete:
        httpDel(session, webRequest, onResponse, onFailure);
        break;
    case HttpMethod::Get:
        httpGet(session, webRequest, onResponse, onFailure);
        break;
    case HttpMethod::Post:
        httpPost(session, webRequest, onResponse, onFailure);
        break;
    }
}

// A reader's failure on an accepted answer ends the operation with ErrorOther, so that every
// operation ends in exactly one of its callbacks.
void Messaging::Impl::guarded(const ErrorCallback& onError, const std::function<void()>& read) const
{
    try
    {
        read();
    }
    catch (const std::exception&)
    {
        postError(onError, ErrorOther);
    }
}

void Messaging::Impl::createActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata,
    unsigned long long timeToLive, unsigned long long timeToWrite, const ActorCallback& onCreated, const ErrorCallback& onError)
{
    if (actorType.empty())
        return postError(onError, ErrorInvalidParameters);
    const ActorHandle handle(actorType, "");
    auto builder = [this, handle, permissions, metadata, timeToLive, timeToWrite](const ActorHandle&) -> WebRequest {
        PlayRequest web = request(buildActorUrl(handle));
        web.addHeader(loadNodeKeyHeader(handle));
        web.setJsonBody(MessagingJsonParser::toCreateActorJson(permissions, metadata, timeToLive, timeToWrite));
        return web;
    };
    auto handler = [this, actorType, onCreated, onError](net::HttpResponse response) {
        if (response.status != 201)
            return postError(onError, ErrorOther);
        if (!onCreated)
            return;
        guarded(onError, [&] {
            const ActorHandle created(actorType, MessagingJsonParser::actorId(response.body));
            postEvent([onCreated, created] { onCreated(created); });
        });
    };
    performRequest(0, builder, HttpMethod::Post, handle, handler, onError);
}

void Messaging::Impl::deleteActor(const ActorHandle& handle, const ActorCallback& onDeleted, const ErrorCallback& onError)
{
    if (handle.getActorType().empty() || handle.getId().empty())
        return postError(onError, ErrorInvalidParameters);
    auto builder = [this, handle](const ActorHandle&) -> WebRequest {
        PlayRequest web = request(buildActorUrl(handle));
        web.addHeader(loadNodeKeyHeader(handle));
        return web;
    };
    auto handler = [this, handle, onDeleted, onError](net::HttpResponse response) {
        if (response.status != 205)
            return postError(onError, ErrorOther);
        if (onDeleted)
            postEvent([onDeleted, handle] { onDeleted(handle); });
    };
    performRequest(0, builder, HttpMethod::Delete, handle, handler, onError);
}

void Messaging::Impl::queryActor(const ActorHandle& handle, const ActorInfoCallback& onQueried, const ErrorCallback& onError)
{
    if (handle.getActorType().empty())
        return postError(onError, ErrorInvalidParameters);
    auto builder = [this, handle](const ActorHandle&) -> WebRequest {
        PlayRequest web = request(buildActorUrl(handle));
        web.addHeader(loadNodeKeyHeader(handle));
        return web;
    };
    auto handler = [this, onQueried, onError](net::HttpResponse response) {
        if (response.status != 200)
            return postError(onError, ErrorOther);
        if (!onQueried)
            return;
        guarded(onError, [&] {
            const ActorInfo info = MessagingJsonParser::toActorInfo(response.body);
            postEvent([onQueried, info] { onQueried(info); });
        });
    };
    performRequest(0, builder, HttpMethod::Get, handle, handler, onError);
}

void Messaging::Impl::modifyActorPermissions(const ActorHandle& handle, const ActorPermissions& permissions, const std::string& cursor,
    const DoneCallback& onModified, const ErrorCallback& onError)
{
    if (handle.getActorType().empty())
        return postError(onError, ErrorInvalidParameters);
    auto builder = [this, handle, permissions, cursor](const ActorHandle&) -> WebRequest {
        PlayRequest web = request(buildActorUrl(handle) + "/modify");
        web.addHeader(loadNodeKeyHeader(handle));
        web.setJsonBody(MessagingJsonParser::toModifyActorJson(permissions, cursor));
        return web;
    };
    auto handler = [this, onModified, onError](net::HttpResponse response) {
        if (response.status != 200)
            return postError(onError, ErrorOther);
        if (onModified)
            postEvent(onModified);
    };
    performRequest(0, builder, HttpMethod::Post, handle, handler, onError);
}

Messaging::Impl::RequestBuilder Messaging::Impl::messageBuilder(const ActorHandle& handle, bool wait,
    std::function<void(WebRequest&)> body)
{
    return [this, handle, wait, body](const ActorHandle&) -> WebRequest {
        PlayRequest web = request(buildMessageUrl(handle));
        web.addHeader(loadNodeKeyHeader(handle));
        if (wait)
            web.addQueryParam({"wait", "true"});
        body(web);
        return web;
    };
}

void Messaging::Impl::tell(const ActorHandle& handle, Message* message, const MessageSentCallback& onSent, const ErrorCallback& onError)
{
    if (message == nullptr || handle.getActorType().empty())
        return postError(onError, ErrorInvalidParameters);
    auto builder = messageBuilder(handle, false, [message](WebRequest& web) {
        web.addTextContent();
        web.setBody(message->getContent());
    });
    auto handler = [this, message, onSent, onError](net::HttpResponse response) {
        if (response.status != 202)
            return postError(onError, ErrorOther);
        if (!onSent)
            return;
        guarded(onError, [&] {
            message->setId(MessagingJsonParser::messageId(response.body));
            postEvent([onSent, message] { onSent(*message); });
        });
    };
    performRequest(0, builder, HttpMethod::Post, handle, handler, onError);
}

namespace
{
void batchBody(std::vector<Message>* messages, WebRequest& web)
{
    std::string text;
    for (const Message& message : *messages)
        text += message.getContent();
    web.addJsonContent();
    web.setBody(text);
}
}

void Messaging::Impl::tell(const ActorHandle& handle, std::vector<Message>* messages, const MessagesSentCallback& onSent,
    const ErrorCallback& onError)
{
    if (messages == nullptr || handle.getActorType().empty() || messages->empty())
        return postError(onError, ErrorInvalidParameters);
    auto builder = messageBuilder(handle, false, [messages](WebRequest& web) { batchBody(messages, web); });
    auto handler = [this, messages, onSent, onError](net::HttpResponse response) {
        if (response.status != 202)
            return postError(onError, ErrorOther);
        if (!onSent)
            return;
        guarded(onError, [&] {
            const std::vector<std::string> ids = MessagingJsonParser::messageIds(response.body);
            // Fewer ids than messages is an answer that does not fit: nothing is written.
            if (ids.size() < messages->size())
                throw Exception("fewer message ids than messages");
            for (size_t i = 0; i < messages->size(); ++i)
                (*messages)[i].setId(ids[i]);
            postEvent([onSent, messages] { onSent(*messages); });
        });
    };
    performRequest(0, builder, HttpMethod::Post, handle, handler, onError);
}

void Messaging::Impl::ask(const ActorHandle& handle, Message* message, const MessageSentCallback& onSent, const ReplyCallback& onReply,
    const ErrorCallback& onError)
{
    if (message == nullptr || handle.getActorType().empty())
        return postError(onError, ErrorInvalidParameters);
    auto builder = messageBuilder(handle, true, [message](WebRequest& web) {
        web.addTextContent();
        web.setBody(message->getContent());
    });
    auto handler = [this, message, onSent, onReply, onError](net::HttpResponse response) {
        if (response.status != 200)
            return postError(onError, ErrorOther);
        guarded(onError, [&] {
            // Both are read before anything is posted, so a bad reply posts only the error.
            const std::string id = onSent ? MessagingJsonParser::messageId(response.body) : std::string();
            const Message reply = onReply ? MessagingJsonParser::toMessage(response.body) : Message();
            if (onSent)
            {
                message->setId(id);
                postEvent([onSent, message] { onSent(*message); });
            }
            if (onReply)
                postEvent([onReply, reply] { onReply(reply); });
        });
    };
    performRequest(0, builder, HttpMethod::Post, handle, handler, onError);
}

void Messaging::Impl::ask(const ActorHandle& handle, std::vector<Message>* messages, const MessagesSentCallback& onSent,
    const MessagesCallback& onReplies, const ErrorCallback& onError)
{
    if (messages == nullptr || handle.getActorType().empty() || messages->empty())
        return postError(onError, ErrorInvalidParameters);
    auto builder = messageBuilder(handle, true, [messages](WebRequest& web) { batchBody(messages, web); });
    auto handler = [this, messages, onSent, onReplies, onError](net::HttpResponse response) {
        if (response.status != 200)
            return postError(onError, ErrorOther);
        if (!onSent && !onReplies)
            return;
        guarded(onError, [&] {
            std::vector<std::string> pieces;
            int depth = 0;
            size_t start = 0;
            for (size_t i = 0; i < response.body.size(); ++i)
            {
                if (response.body[i] == '{')
                    ++depth;
                else if (response.body[i] == '}' && depth == 1)
                {
                    std::string piece;
                    for (size_t j = start; j <= i; ++j)
                    {
                        if (!std::isspace(static_cast<unsigned char>(response.body[j])))
                            piece += response.body[j];
                    }
                    pieces.push_back(piece);
                    depth = 0;
                    start = i + 1;
                }
                else if (response.body[i] == '}')
                    --depth;
            }
            // More answers than messages does not fit: nothing is written.
            if (pieces.size() > messages->size())
                throw Exception("more replies than messages");
            std::vector<std::string> ids;
            std::vector<Message> replies;
            replies.reserve(messages->size());
            for (const std::string& piece : pieces)
            {
                ids.push_back(MessagingJsonParser::messageId(piece));
                replies.push_back(MessagingJsonParser::toMessage(piece));
            }
            for (size_t i = 0; i < ids.size(); ++i)
                (*messages)[i].setId(ids[i]);
            if (onSent)
                postEvent([onSent, messages] { onSent(*messages); });
            if (onReplies)
                postEvent([onReplies, replies] { onReplies(replies); });
        });
    };
    performRequest(0, builder, HttpMethod::Post, handle, handler, onError);
}

void Messaging::Impl::fetch(const ActorHandle& handle, const std::string& cursor, FetchDirection direction, unsigned int amount,
    const MessagesCallback& onFetched, const ErrorCallback& onError)
{
    if (handle.getActorType().empty())
        return postError(onError, ErrorInvalidParameters);
    auto builder = [this, handle, cursor, direction, amount](const ActorHandle&) -> WebRequest {
        // A cursor comes from the backend's answers: encoded, so that it stays one path segment.
        PlayRequest web = request(buildMessageUrl(handle) + (cursor.empty() ? std::string() : "/" + Utils::URLEncode(cursor)));
        web.addHeader(loadNodeKeyHeader(handle));
        if (amount != 0)
            web.addQueryParam({"amount", std::to_string(amount)});
        if (direction == Backwards)
            web.addQueryParam({"backwards", "true"});
        return web;
    };
    auto handler = [this, onFetched, onError](net::HttpResponse response) {
        if (response.status == 205)
            return postError(onError, ErrorCursorReset);
        if (response.status != 200 && response.status != 204)
            return postError(onError, ErrorOther);
        if (!onFetched)
            return;
        guarded(onError, [&] {
            const std::vector<Message> messages = response.status == 204 ? std::vector<Message>() : MessagingJsonParser::toMessages(response.body);
            postEvent([onFetched, messages] { onFetched(messages); });
        });
    };
    performRequest(0, builder, HttpMethod::Get, handle, handler, onError);
}

void Messaging::Impl::fetchMany(const std::vector<FetchRequest>& requests, const FetchManyCallback& onFetched, const ErrorCallback& onError)
{
    if (requests.empty())
        return postError(onError, ErrorInvalidParameters);
    auto builder = [this, requests](const ActorHandle&) -> WebRequest {
        PlayRequest web = request("batch/message");
        web.setJsonBody(MessagingJsonParser::RequestsToJson(requests));
        return web;
    };
    auto handler = [this, onFetched, onError](net::HttpResponse response) {
        if (response.status != 200)
            return postError(onError, ErrorOther);
        if (!onFetched)
            return;
        guarded(onError, [&] {
            const std::vector<FetchResponse> responses = MessagingJsonParser::fetchManyResponseFromJson(response.body);
            postEvent([onFetched, responses] { onFetched(responses); });
        });
    };
    performRequest(0, builder, HttpMethod::Post, ActorHandle(), handler, onError);
}

void Messaging::Impl::deleteMessage(const ActorHandle& handle, const std::string& messageId, const DoneCallback& onDeleted,
    const ErrorCallback& onError)
{
    if (handle.getActorType().empty() || messageId.empty())
        return postError(onError, ErrorInvalidParameters);
    auto builder = [this, handle, messageId](const ActorHandle&) -> WebRequest {
        PlayRequest web = request(buildMessageUrl(handle));
        web.addHeader(loadNodeKeyHeader(handle));
        web.addQueryParam({"id", messageId});
        return web;
    };
    auto handler = [this, onDeleted, onError](net::HttpResponse response) {
        if (response.status != 200)
            return postError(onError, ErrorOther);
        if (onDeleted)
            postEvent(onDeleted);
    };
    performRequest(0, builder, HttpMethod::Delete, handle, handler, onError);
}

Messaging::Messaging(std::shared_ptr<IdentitySessionBase> identity, const std::string& serviceName)
    : m_impl(std::make_shared<Impl>(std::move(identity), serviceName))
{
}

Messaging::~Messaging() = default;

void Messaging::onMessageSentCallback(MessageSentCallback*, Message&) {}
void Messaging::onMessageFetchedCallback(MessagesCallback*, const std::vector<Message>&) {}
void Messaging::onActorDeletedCallback(ActorCallback*, const ActorHandle&) {}
void Messaging::onMessagesFetchedCallback(FetchManyCallback*, const std::vector<FetchResponse>&) {}
void Messaging::onMessageResponseReceivedCallback(ReplyCallback*, const Message&) {}
void Messaging::onMessageResponsesReceivedCallback(MessagesCallback*, const std::vector<Message>&) {}
void Messaging::onMessagesSentCallback(MessagesSentCallback*, std::vector<Message>&) {}
void Messaging::onActorPermissionsModifiedCallback(DoneCallback*) {}
void Messaging::onActorQueriedCallback(ActorInfoCallback*, const ActorInfo&) {}
void Messaging::onActorCreatedCallback(ActorCallback*, const ActorHandle&) {}
void Messaging::onErrorCallback(ErrorCallback*, ErrorCode) {}
void Messaging::onMessageDeletedCallback(DoneCallback*) {}

std::string Messaging::getServiceName() const
{
    return m_impl->serviceName();
}

void Messaging::createActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata,
    const ActorCallback& onCreated, const ErrorCallback& onError)
{
    m_impl->createActor(actorType, permissions, metadata, 0, 0, onCreated, onError);
}
void Messaging::createActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata,
    unsigned long long timeToLive, unsigned long long timeToWrite, const ActorCallback& onCreated, const ErrorCallback& onError)
{
    m_impl->createActor(actorType, permissions, metadata, timeToLive, timeToWrite, onCreated, onError);
}
void Messaging::deleteActor(const ActorHandle& handle, const ActorCallback& onDeleted, const ErrorCallback& onError)
{
    m_impl->deleteActor(handle, onDeleted, onError);
}
void Messaging::queryActor(const ActorHandle& handle, const ActorInfoCallback& onQueried, const ErrorCallback& onError)
{
    m_impl->queryActor(handle, onQueried, onError);
}
void Messaging::modifyActorPermissions(const ActorHandle& handle, const ActorPermissions& permissions, const std::string& cursor,
    const DoneCallback& onModified, const ErrorCallback& onError)
{
    m_impl->modifyActorPermissions(handle, permissions, cursor, onModified, onError);
}
void Messaging::tell(const ActorHandle& handle, Message* message, const MessageSentCallback& onSent, const ErrorCallback& onError)
{
    m_impl->tell(handle, message, onSent, onError);
}
void Messaging::tell(const ActorHandle& handle, std::vector<Message>* messages, const MessagesSentCallback& onSent, const ErrorCallback& onError)
{
    m_impl->tell(handle, messages, onSent, onError);
}
void Messaging::ask(const ActorHandle& handle, Message* message, const MessageSentCallback& onSent, const ReplyCallback& onReply,
    const ErrorCallback& onError)
{
    m_impl->ask(handle, message, onSent, onReply, onError);
}
void Messaging::ask(const ActorHandle& handle, std::vector<Message>* messages, const MessagesSentCallback& onSent,
    const MessagesCallback& onReplies, const ErrorCallback& onError)
{
    m_impl->ask(handle, messages, onSent, onReplies, onError);
}
void Messaging::fetch(const ActorHandle& handle, const std::string& cursor, FetchDirection direction, unsigned int amount,
    const MessagesCallback& onFetched, const ErrorCallback& onError)
{
    m_impl->fetch(handle, cursor, direction, amount, onFetched, onError);
}
void Messaging::fetchMany(const std::vector<FetchRequest>& requests, const FetchManyCallback& onFetched, const ErrorCallback& onError)
{
    m_impl->fetchMany(requests, onFetched, onError);
}
void Messaging::deleteMessage(const ActorHandle& handle, const std::string& messageId, const DoneCallback& onDeleted,
    const ErrorCallback& onError)
{
    m_impl->deleteMessage(handle, messageId, onDeleted, onError);
}

} // namespace mln
