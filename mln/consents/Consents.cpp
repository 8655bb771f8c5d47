#include "mln/consents/Consents.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

#include <algorithm>
#include <exception>

namespace mln
{
namespace
{
constexpr int kConsentsErrorPriority = 1;
constexpr const char* kConsentsService = "Consents";
constexpr int kConsentsOk = 200;
constexpr int kConsentsNoContent = 204;
constexpr int kConsentsBadRequest = 400;

std::string consentText(const util::JSON& object, const char* key)
{
    if (auto member = object.tryGetJSON(key); member && member->getType() == util::JSON::TYPE_STRING)
        return member->asString();
    return std::string();
}

Consents::Consent readConsentRecord(const util::JSON& element)
{
    element.checkType(util::JSON::TYPE_OBJECT);
    const std::string& id = element.getString("consentId");
    const std::string& version = element.getString("version");
    const std::string& answer = element.getString("answer");
    std::int64_t modified = 0;
    if (auto member = element.tryGetJSON("modified"); member && member->getType() == util::JSON::TYPE_NUMBER)
        modified = member->asNumber().integral / 1000;
    const util::JSON& consent = element.get("consent");
    consent.checkType(util::JSON::TYPE_OBJECT);
    const util::JSON::array_t& sectionList = consent.getArray("sections");
    std::vector<Consents::Section> sections;
    sections.reserve(sectionList.size());
    for (const util::JSON& section : sectionList)
        sections.emplace_back(consentText(section, "id"), consentText(section, "text"), consentText(section, "locale"),
            consentText(section, "url"));
    std::map<std::string, std::string> properties;
    if (auto member = consent.tryGetJSON("properties"); member && member->getType() == util::JSON::TYPE_OBJECT)
    {
        for (const auto& [key, value] : member->asObject())
            properties[key] = value.getType() == util::JSON::TYPE_STRING ? value.asString() : value.toString(false);
    }
    std::vector<std::string> grants;
    if (auto member = consent.tryGetJSON("grants"); member && member->getType() == util::JSON::TYPE_ARRAY)
    {
        grants.reserve(member->asArray().size());
        for (const util::JSON& grant : member->asArray())
            grants.push_back(grant.asString());
    }
    return Consents::Consent(id, version, Consents::answerOf(answer), std::move(sections), properties, grants, modified);
}
}

class Consents::Impl : public core::AsyncServiceBase
{
public:
    explicit Impl(std::shared_ptr<IdentitySessionBase> session)
        : AsyncServiceBase(kConsentsService)
        , m_session(std::move(session))
    {
    }
    ~Impl() override
    {
        onShutdown();
        stopHttp();
        m_session.reset();
    }

    void getConsents(std::string locale, const ConsentsCallback& onSuccess, const ErrorCallback& onError)
    {
        QuarnRequest request = makeRequest();
        if (locale.empty())
            locale = core::l10n::getDeviceLocale();
        std::replace(locale.begin(), locale.end(), '_', '-');
        if (!locale.empty())
            request.addQueryParam({"locale", locale});
        httpGet(
            m_session, request,
            [this, onSuccess, onError](net::HttpResponse response) {
                if (response.status == kConsentsOk)
                    deliverConsents(response.body, onSuccess, onError);
                else
                    postError(onError, response.status == kConsentsBadRequest ? BAD_REQUEST : UNEXPECTED_RESPONSE, response.body);
            },
            [this, onError](net::HttpError error) { postError(onError, REQUEST_FAILED, error.message); });
    }

    void updateAnswer(const std::string& consentId, const std::string& version, Answer answer,
        const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        QuarnRequest request = makeRequest();
        std::map<std::string, std::string> fields {{"id", consentId}, {"version", version}, {"answer", answerText(answer)}};
        request.setJsonBody(util::toJSON(fields));
        // The event is logged whatever becomes of the request.
        fields["gdpr_event"] = "consent_answer_updated";
        lang::analytics::log("gdpr_api", fields);
        httpPost(
            m_session, request,
            [this, onSuccess, onError](net::HttpResponse response) {
                if (response.status == kConsentsOk || response.status == kConsentsNoContent)
                    postEvent([onSuccess] { onSuccess(); });
                else
                    postError(onError, response.status == kConsentsBadRequest ? BAD_REQUEST : UNEXPECTED_RESPONSE, response.body);
            },
            [this, onError](net::HttpError error) { postError(onError, REQUEST_FAILED, error.message); });
    }

private:
    QuarnRequest makeRequest() const { return QuarnRequest(m_session->getParams(), "consent", "1", "player/consents"); }

    void postError(const ErrorCallback& onError, ErrorCode code, const std::string& message)
    {
        postEvent([onError, code, message] { onError(code, message); });
    }

    // On the service's thread: no records at all when any part is unusable.
    void deliverConsents(const std::string& body, const ConsentsCallback& onSuccess, const ErrorCallback& onError)
    {
        try
        {
            auto consents = std::make_shared<const std::vector<Consent>>(readConsents(body));
            postEvent([onSuccess, consents] { onSuccess(*consents); });
        }
        catch (const std::exception& e)
        {
            logInternalTag(kConsentsErrorPriority, kConsentsService, "Failed to parse consents: %s", e.what());
            postError(onError, UNEXPECTED_RESPONSE, e.what());
        }
    }

    std::shared_ptr<IdentitySessionBase> m_session;
};

std::vector<Consents::Consent> Consents::readConsents(const std::string& body)
{
    const util::JSON root = util::toJSON(body);
    const util::JSON::array_t& list = root.getArray("consents");
    std::vector<Consent> consents;
    consents.reserve(list.size());
    for (const util::JSON& element : list)
        consents.push_back(readConsentRecord(element));
    return consents;
}

Consents::Answer Consents::answerOf(const std::string& text)
{
    if (text == "OBSOLETE")
        return OBSOLETE;
    if (text == "YES")
        return YES;
    if (text == "NO")
        return NO;
    return NOT_ANSWERED;
}

const char* Consents::answerText(int answer)
{
    switch (answer)
    {
    case NOT_ANSWERED:
        return "NOT_ANSWERED";
    case OBSOLETE:
        return "OBSOLETE";
    case YES:
        return "YES";
    case NO:
        return "NO";
    default:
        return "UNKNOWN";
    }
}

Consents::Consents(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(std::make_unique<Impl>(std::move(session)))
{
}

Consents::~Consents() = default;

void Consents::onUpdateAnswerSuccessCallback(SuccessCallback*) {}

void Consents::onGetConsentsSuccessCallback(ConsentsCallback*, const std::vector<Consent>&) {}

void Consents::onErrorCallback(ErrorCallback*, ErrorCode, const std::string&) {}

void Consents::getConsents(const std::string& locale, const ConsentsCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->getConsents(locale, onSuccess, onError);
}

void Consents::updateAnswer(const std::string& consentId, const std::string& version, Answer answer,
    const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->updateAnswer(consentId, version, answer, onSuccess, onError);
}

} // namespace mln
