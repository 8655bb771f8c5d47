#include "mln/leaderboard/OfflineMatchmaker.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "Tessel/lang/Throwable.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/Utils.h"
#include "mln/core/WebRequest.h"

namespace mln
{
namespace
{
constexpr int kMatchError = 1;
constexpr int kMatchWarning = 2;
constexpr int kMatchDebug = 4;
constexpr const char* kMatchTag = "OfflineMatchmaker";
constexpr const char* kMatchService = "matchmaking";
constexpr const char* kMatchVersion = "1.0";
}

class OfflineMatchmaker::Impl : public core::AsyncServiceBase
{
public:
    explicit Impl(std::shared_ptr<IdentitySessionBase> identity)
        : AsyncServiceBase(kMatchTag)
        , session(std::move(identity))
        , answerListener(lang::event::getGlobalEventProcessor().doListen(answerEvent, [](const std::function<void()>& run) { run(); }))
    {
    }
    ~Impl() override
    {
        onShutdown();
        stopHttp();
        session.reset();
        // A queued answer finds no listener once it is gone.
        answerListener = nullptr;
    }

    void getAttributes(const GetAttributesCallback& callback)
    {
        PlayRequest request(session, kMatchService, kMatchVersion, "attributes");
        httpGet(
            session, request,
            [this, callback](net::HttpResponse response) {
                if (response.status != 200)
                {
                    logInternalTag(kMatchDebug, kMatchTag, "getAttributes() error: %s", response.body.c_str());
                    return deliver(callback, ServiceFailed, Attributes());
                }
                try
                {
                    deliver(callback, Success, parseGetAttributesSuccessResponse(response.body));
                }
                catch (const lang::Exception& e)
                {
                    logInternalTag(kMatchDebug, kMatchTag, "getAttributes() error: %s", e.what());
                    deliver(callback, ServiceFailed, Attributes());
                }
            },
            [this, callback](net::HttpError error) {
                logInternalTag(kMatchError, kMatchTag, "getAttributes() error: %s", error.message.c_str());
                deliver(callback, ConnectionFailed, Attributes());
            });
    }

    void setAttributes(const Attributes& attributes, const SetAttributesCallback& callback)
    {
        if (attributes.empty())
        {
            logInternalTag(kMatchWarning, kMatchTag, "setAttributes() called with zero items in attributes map. Nothing to do.");
            if (callback)
                lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, answerEvent, std::function<void()>([callback] { callback(Success); }));
            return;
        }
        try
        {
            PlayRequest request(session, kMatchService, kMatchVersion, "attributes");
            util::JSON body;
            body["attributes"] = Utils::variantMapToJson(attributes);
            request.setJsonBody(body);
            httpPost(
                session, request,
                [this, callback](net::HttpResponse response) {
                    if (response.status == 200)
                        return deliver(callback, Success);
                    logInternalTag(kMatchError, kMatchTag, "setAttributes() error: %s", response.body.c_str());
                    deliver(callback, ServiceFailed);
                },
                [this, callback](net::HttpError error) {
                    logInternalTag(kMatchError, kMatchTag, "setAttributes() error: %s", error.message.c_str());
                    deliver(callback, ConnectionFailed);
                });
        }
        catch (const lang::Exception& e)
        {
            logInternalTag(kMatchDebug, kMatchTag, "setAttributes() error: %s", e.what());
            deliver(callback, ServiceFailed);
        }
    }

    void matchUsers(const std::string& queryName, const Attributes& arguments, const MatchUsersCallback& callback, int amount)
    {
        // The name is one segment of the path: encoded, so that no "/", "?" or "#" in it reaches
        // another path or adds a query, and refused when it would be no segment or a dot one.
        if (queryName.empty() || queryName == "." || queryName == "..")
        {
            logInternalTag(kMatchError, kMatchTag, "matchUsers() error: the query name \"%s\" is not a name", queryName.c_str());
            return deliver(callback, ServiceFailed, std::vector<std::string>());
        }
        try
        {
            PlayRequest request(session, kMatchService, kMatchVersion, "match/" + Utils::URLEncode(queryName));
            util::JSON body;
            body["arguments"] = Utils::variantMapToJson(arguments);
            body["amount"] = amount > 0 ? amount : 0;
            request.setJsonBody(body);
            httpPost(
                session, request,
                [this, callback](net::HttpResponse response) {
                    if (response.status != 200)
                    {
                        logInternalTag(kMatchDebug, kMatchTag, "matchUsers() error: %s", response.body.c_str());
                        return deliver(callback, ServiceFailed, std::vector<std::string>());
                    }
                    // Without a callback the answer is not read.
                    if (!callback)
                        return;
                    try
                    {
                        deliver(callback, Success, parseMatchUsersSuccessResponse(response.body));
                    }
                    catch (const lang::Exception& e)
                    {
                        logInternalTag(kMatchDebug, kMatchTag, "matchUsers() error: %s", e.what());
                        deliver(callback, ServiceFailed, std::vector<std::string>());
                    }
                },
                [this, callback](net::HttpError error) {
                    logInternalTag(kMatchDebug, kMatchTag, "matchUsers() error: %s", error.message.c_str());
                    deliver(callback, ConnectionFailed, std::vector<std::string>());
                });
        }
        catch (const lang::Exception& e)
        {
            logInternalTag(kMatchDebug, kMatchTag, "matchUsers() error: %s", e.what());
            deliver(callback, ServiceFailed, std::vector<std::string>());
        }
    }

private:
    template<typename Callback, typename... Values>
    void deliver(const Callback& callback, ResultCode code, Values... values) const
    {
        if (callback)
            postEvent([callback, code, values...] { callback(code, values...); });
    }

    std::shared_ptr<IdentitySessionBase> session;
    // The service's own event on the global event processor; its listener runs what it carries.
    lang::event::Event<void(const std::function<void()>&)> answerEvent;
    lang::Ptr<lang::event::Link> answerListener;
};

OfflineMatchmaker::Attributes OfflineMatchmaker::parseGetAttributesSuccessResponse(const std::string& body)
{
    const util::JSON document = util::toJSON(body);
    if (document.getType() != util::JSON::TYPE_OBJECT || !document.has("attributes"))
        return Attributes();
    const util::JSON& attributes = document.get("attributes");
    attributes.checkType(util::JSON::TYPE_OBJECT);
    return Utils::jsonToMapOfVariant(attributes.toString(false));
}

std::vector<std::string> OfflineMatchmaker::parseMatchUsersSuccessResponse(const std::string& body)
{
    const util::JSON document = util::toJSON(body);
    std::vector<std::string> accounts;
    for (const util::JSON& account : document.getArray("accounts"))
    {
        const util::JSON& id = account.get("id");
        id.checkType(util::JSON::TYPE_STRING);
        accounts.push_back(id.asString());
    }
    return accounts;
}

OfflineMatchmaker::OfflineMatchmaker(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(new Impl(std::move(session)))
{
}

OfflineMatchmaker::~OfflineMatchmaker()
{
    delete m_impl;
}

void OfflineMatchmaker::getAttributes(const GetAttributesCallback& callback)
{
    m_impl->getAttributes(callback);
}

void OfflineMatchmaker::setAttributes(const Attributes& attributes, const SetAttributesCallback& callback)
{
    m_impl->setAttributes(attributes, callback);
}

void OfflineMatchmaker::matchUsers(const std::string& queryName, const Attributes& arguments, const MatchUsersCallback& callback,
    int amount)
{
    m_impl->matchUsers(queryName, arguments, callback, amount);
}

void OfflineMatchmaker::onMatchUsersCallback(MatchUsersCallback*, ResultCode, const std::vector<std::string>&) {}

void OfflineMatchmaker::onSetAttributesCallback(SetAttributesCallback*, ResultCode) {}

void OfflineMatchmaker::onGetAttributesCallback(GetAttributesCallback*, ResultCode, const Attributes&) {}

} // namespace mln
