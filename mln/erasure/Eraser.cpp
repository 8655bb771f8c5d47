/*
 * Sends the three player erasure calls to the backend and turns each HTTP answer into one success
 * or error callback. Impl builds the request from the session's parameters and hands it to the
 * HTTP base class. The response handler then judges the status, parses the body where a record is
 * expected, and posts the callback as an event instead of calling it directly. The public methods
 * only forward to Impl.
 */
#include "mln/erasure/Eraser.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

#include <exception>

namespace mln
{
namespace
{
constexpr const char* kEraserService = "Eraser";
constexpr int kEraserOk = 200;
constexpr int kEraserNoContent = 204;
// Only the state query gives this status a meaning of its own; the two PUT calls report it as
// UNEXPECTED_RESPONSE.
constexpr int kEraserNotFound = 404;

// The match is exact, including case. Any other text gives NONE instead of an error, so a state
// name added by the backend would read like a player without an erasure until it is listed here.
Eraser::Erasure::ErasureState erasureStateOf(const std::string& text)
{
    if (text == "SCHEDULED")
        return Eraser::Erasure::SCHEDULED;
    if (text == "IN_PROGRESS")
        return Eraser::Erasure::IN_PROGRESS;
    if (text == "SUCCEEDED")
        return Eraser::Erasure::SUCCEEDED;
    if (text == "FAILED")
        return Eraser::Erasure::FAILED;
    return Eraser::Erasure::NONE;
}
}

class Eraser::Impl : public core::AsyncServiceBase
{
public:
    explicit Impl(std::shared_ptr<IdentitySessionBase> session)
        : AsyncServiceBase(kEraserService)
        , m_session(std::move(session))
    {
    }
    // The HTTP handlers capture a raw this, so the HTTP work is stopped here, while the members
    // still exist. The session is released last.
    ~Impl() override
    {
        onShutdown();
        stopHttp();
        m_session.reset();
    }

    void requestErasure(const ErasureCallback& onSuccess, const ErrorCallback& onError)
    {
        QuarnRequest request = makeRequest("player/erase");
        // Logged before the request goes out, so the event counts attempts, not erasures the
        // backend accepted.
        lang::analytics::log("gdpr_api", {{"gdpr_event", "erasure_requested"}});
        httpPut(
            m_session, request,
            [this, onSuccess, onError](net::HttpResponse response) {
                if (response.status == kEraserOk || response.status == kEraserNoContent)
                    deliverErasure(response.body, onSuccess, onError);
                else
                    postError(onError, UNEXPECTED_RESPONSE, response.body);
            },
            [this, onError](net::HttpError error) { postError(onError, REQUEST_FAILED, error.message); });
    }

    void getErasureState(const ErasureCallback& onSuccess, const ErrorCallback& onError)
    {
        httpGet(
            m_session, makeRequest("player"),
            [this, onSuccess, onError](net::HttpResponse response) {
                // Having no record is a normal answer: the caller gets a default Erasure, with
                // state NONE and all times 0, through onSuccess.
                if (response.status == kEraserNotFound)
                    postEvent([onSuccess] { onSuccess(Erasure()); });
                else if (response.status == kEraserOk)
                    deliverErasure(response.body, onSuccess, onError);
                else
                    postError(onError, UNEXPECTED_RESPONSE, response.body);
            },
            [this, onError](net::HttpError error) { postError(onError, REQUEST_FAILED, error.message); });
    }

    void cancelErasure(const CancelCallback& onSuccess, const ErrorCallback& onError)
    {
        QuarnRequest request = makeRequest("player/cancel");
        lang::analytics::log("gdpr_api", {{"gdpr_event", "erasure_canceled"}});
        httpPut(
            m_session, request,
            [this, onSuccess, onError](net::HttpResponse response) {
                // The body is ignored on success. For other statuses it becomes the error message
                // unchanged, and ErasureDialog searches that message for a fixed sentence, so
                // replacing it with a text of our own would break that check.
                if (response.status == kEraserOk || response.status == kEraserNoContent)
                    postEvent([onSuccess] { onSuccess(); });
                else
                    postError(onError, UNEXPECTED_RESPONSE, response.body);
            },
            [this, onError](net::HttpError error) { postError(onError, REQUEST_FAILED, error.message); });
    }

private:
    // For the path "player" the URL ends in /erasure/1/apps/<client id>/player. The JSON content
    // type is added to the GET as well as to the PUTs.
    QuarnRequest makeRequest(const char* path) const
    {
        QuarnRequest request(m_session->getParams(), "erasure", "1", path);
        request.addJsonContent();
        return request;
    }

    void postError(const ErrorCallback& onError, ErrorCode code, const std::string& message)
    {
        // Captures copies, because the caller's references may be gone by the time the event runs.
        postEvent([onError, code, message] { onError(code, message); });
    }

    // On the service's thread: a record that cannot be read is no record at all.
    void deliverErasure(const std::string& body, const ErasureCallback& onSuccess, const ErrorCallback& onError)
    {
        try
        {
            // Parsed before anything is posted, so an unreadable body leads to onError alone.
            // Exceptions thrown by the caller's callback do not end up in this catch, since it
            // runs later.
            const Erasure erasure = parseErasure(body);
            postEvent([onSuccess, erasure] { onSuccess(erasure); });
        }
        catch (const std::exception& e)
        {
            postError(onError, UNEXPECTED_RESPONSE, e.what());
        }
    }

    std::shared_ptr<IdentitySessionBase> m_session;
};

// Requires a JSON object. The backend's times are divided by 1000 to give whole seconds, dropping
// the rest: 1700000000999 becomes 1700000000.
Eraser::Erasure Eraser::parseErasure(const std::string& body)
{
    const util::JSON root = util::toJSON(body);
    root.checkType(util::JSON::TYPE_OBJECT);
    const std::string& state = root.getString("state");
    const std::int64_t created = root.getInteger<std::int64_t>("created") / 1000;
    const std::int64_t lastModified = root.getInteger<std::int64_t>("lastModified") / 1000;
    const std::int64_t scheduled = root.getInteger<std::int64_t>("scheduledErasure") / 1000;
    return Erasure(erasureStateOf(state), created, lastModified, scheduled);
}

Eraser::Eraser(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(std::make_unique<Impl>(std::move(session)))
{
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that class.
Eraser::~Eraser() = default;

void Eraser::onSuccessCallback(ErasureCallback*, const Erasure&) {}

void Eraser::onErrorCallback(ErrorCallback*, ErrorCode, const std::string&) {}

void Eraser::onCancelSuccessCallback(CancelCallback*) {}

void Eraser::requestErasure(const ErasureCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->requestErasure(onSuccess, onError);
}

void Eraser::getErasureState(const ErasureCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->getErasureState(onSuccess, onError);
}

void Eraser::cancelErasure(const CancelCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->cancelErasure(onSuccess, onError);
}

} // namespace mln
