/*
 * Encodes files into Base64 log items and sends a batch of them as one JSON request, then turns
 * the answer into a success or error event. An item is encoded once, when it is made, and its
 * copies share that text. The HTTP handlers do not call the caller's callbacks themselves; they
 * queue them with postEvent. GameLogs owns its Impl through a raw pointer, while the session is
 * shared with the caller.
 */
#include "mln/gamelogs/GameLogs.h"

#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

namespace mln
{
namespace
{
constexpr const char* kGameLogsService = "GameLogs";
constexpr int kGameLogsOk = 200;
}

class GameLogs::Item::Impl
{
public:
    std::string description;
    std::string fileName;
    std::string contentType;
    // Already Base64, so it goes into the JSON body as it stands.
    std::string content;
};

// The bytes are copied and encoded during the call, so the caller may free data afterwards. A null
// data goes with size 0 and gives an empty content.
GameLogs::Item::Item(const std::string& description, const std::string& fileName, const std::string& contentType, const unsigned char* data,
    unsigned long long size)
    : m_impl(std::make_shared<const Impl>(Impl {description, fileName, contentType,
          util::Base64::encode(std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)))}))
{
}

const std::string& GameLogs::Item::description() const
{
    return m_impl->description;
}

const std::string& GameLogs::Item::fileName() const
{
    return m_impl->fileName;
}

const std::string& GameLogs::Item::contentType() const
{
    return m_impl->contentType;
}

const std::string& GameLogs::Item::content() const
{
    return m_impl->content;
}

class GameLogs::Impl : public core::AsyncServiceBase
{
public:
    explicit Impl(std::shared_ptr<IdentitySessionBase> session)
        : AsyncServiceBase(kGameLogsService)
        , m_session(std::move(session))
    {
    }
    ~Impl() override
    {
        // The handlers capture this, so the service is shut down and its HTTP stopped while the
        // object is still whole; the session goes last.
        onShutdown();
        stopHttp();
        m_session.reset();
    }

    void post(const std::string& description, const std::vector<Item>& items, const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        QuarnRequest request(m_session->getParams(), "gamelogs", "1", "player/logs");
        util::JSON body(util::JSON::TYPE_OBJECT);
        body["description"] = description;
        // Made as an array from the start, so a batch without items is sent as an empty list.
        util::JSON list(util::JSON::TYPE_ARRAY);
        for (const Item& item : items)
        {
            util::JSON entry(util::JSON::TYPE_OBJECT);
            entry["description"] = item.description();
            entry["fileName"] = item.fileName();
            entry["contentType"] = item.contentType();
            entry["content"] = item.content();
            list.asArray().push_back(entry);
        }
        body["logItems"] = list;
        request.setJsonBody(body);
        request.doNotLogBody();
        httpPost(
            m_session, request,
            [this, onSuccess, onError](net::HttpResponse response) {
                // Every status but 200 is an error, 201 included, and the raw body becomes the
                // error message.
                if (response.status != kGameLogsOk)
                {
                    postEvent([onError, message = response.body] {
                        if (onError)
                            onError(UnexpectedResponse, message);
                    });
                    return;
                }
                // A stored batch without a readable id is still stored.
                long long id = -1;
                // A body that is not JSON, or whose id is not a number, such as {"id": "41"}, ends
                // here with -1 and still counts as success.
                try
                {
                    id = util::toJSON(response.body).getInteger<long long>("id");
                }
                catch (...)
                {
                    id = -1;
                }
                postEvent([onSuccess, id] {
                    if (onSuccess)
                        onSuccess(id);
                });
            },
            [this, onError](net::HttpError error) {
                postEvent([onError, message = error.message] {
                    if (onError)
                        onError(TransportFailed, message);
                });
            });
    }

private:
    std::shared_ptr<IdentitySessionBase> m_session;
};

GameLogs::GameLogs(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(nullptr)
{
    // Checked before Impl is made, because post dereferences the session without a test of its
    // own.
    if (!session)
        throw Exception("GameLogs: Identity is null.");
    m_impl = new Impl(std::move(session));
}

GameLogs::~GameLogs()
{
    delete m_impl;
}

void GameLogs::onSuccessCallback(SuccessCallback*, long long) {}

void GameLogs::onErrorCallback(ErrorCallback*, ErrorCode, const std::string&) {}

void GameLogs::post(const std::string& description, std::vector<Item> items, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->post(description, items, onSuccess, onError);
}

} // namespace mln
