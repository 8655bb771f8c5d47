#include "mln/summary/Summary.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/Optional.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

namespace mln
{
namespace
{
// Seconds from the server's milliseconds, toward zero; 0 unless a number.
int64_t optionalSeconds(const util::JSON& answer, const char* key)
{
    auto member = answer.tryGetJSON(key);
    if (!member || member->getType() != util::JSON::TYPE_NUMBER)
        return 0;
    return member->asNumber().integral / 1000;
}

Summary::Response::SummaryState stateFromText(const std::string& text)
{
    if (text == "SCHEDULED")
        return Summary::Response::Scheduled;
    if (text == "IN_PROGRESS")
        return Summary::Response::InProgress;
    if (text == "SUCCEEDED")
        return Summary::Response::Succeeded;
    if (text == "FAILED")
        return Summary::Response::Failed;
    return Summary::Response::Undefined;
}
}

class Summary::Impl : public core::AsyncServiceBase
{
public:
    explicit Impl(std::shared_ptr<IdentitySessionBase> session)
        : AsyncServiceBase("Summary")
        , m_session(std::move(session))
    {
    }
    ~Impl() override
    {
        onShutdown();
        stopHttp();
    }

    void requestSummary(const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        QuarnRequest request(m_session, "summary", "1", "player/summary");
        request.addJsonContent();
        lang::analytics::log("gdpr_api", {{"gdpr_event", "summary_requested"}});
        httpPut(
            m_session, request,
            [this, onSuccess, onError](net::HttpResponse response) {
                if (response.status != 200)
                {
                    postEvent([onError, body = response.body] { onError(ServerError, body); });
                    return;
                }
                try
                {
                    const Response parsed = parseResponse(response.body);
                    postEvent([onSuccess, parsed] { onSuccess(parsed); });
                }
                catch (const std::exception& e)
                {
                    logInternalTag(1, "Summary", "Failed to parse response: %s", e.what());
                    postEvent([onError, message = std::string(e.what())] { onError(ServerError, message); });
                }
            },
            [this, onError](net::HttpError error) {
                postEvent([onError, message = error.message] { onError(NetworkFailure, message); });
            });
    }

private:
    std::shared_ptr<IdentitySessionBase> m_session;
};

Summary::Response Summary::parseResponse(const std::string& body)
{
    const util::JSON answer = util::toJSON(body);
    const std::string state = answer.getString("state");
    const int64_t requested = answer.getInteger<long long>("requested") / 1000;
    const int64_t completed = optionalSeconds(answer, "completed");
    const int64_t estimated = optionalSeconds(answer, "estimatedCompletion");
    const std::string id = answer.getString("id");
    const std::string url = answer.getString("url");
    auto details = answer.tryGetJSON("details");
    return Response(stateFromText(state), requested, completed, estimated, id, url,
        details && details->getType() == util::JSON::TYPE_STRING ? details->asString() : std::string());
}

Summary::Summary(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(new Impl(std::move(session)))
{
}

Summary::~Summary()
{
    delete m_impl;
}

void Summary::onSuccessCallback(SuccessCallback*, const Response&) {}

void Summary::onErrorCallback(ErrorCallback*, ErrorCode, const std::string&) {}

void Summary::requestSummary(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->requestSummary(onSuccess, onError);
}

} // namespace mln
