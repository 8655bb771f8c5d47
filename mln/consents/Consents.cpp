/*
 * Fetches the player's consent records and sends the player's answers to the backend. An answer is
 * written to the registry before its request goes out and leaves it after a 200, 204 or 400 reply;
 * other outcomes schedule a further attempt. Replies and failures are posted as events before the
 * caller's callbacks run, and the same events update the resend flag and the set of requests in
 * flight. The public class only forwards to Impl, which shares ownership of the session.
 */
#include "mln/consents/Consents.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/Optional.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

#include <algorithm>
#include <set>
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
// Answers not yet taken by the backend, kept in the registry (written before they are sent).
constexpr const char* kPendingKey = "Consents.pending";
constexpr float kResendSeconds = 30.0f;

// Lenient read for optional members: a missing member or one of another type gives empty text.
std::string consentText(const util::JSON& object, const char* key)
{
    if (auto member = object.tryGetJSON(key); member && member->getType() == util::JSON::TYPE_STRING)
        return member->asString();
    return std::string();
}

// Builds one record. The optional members fall back to zero or empty, while the sections are read
// as a required part.
Consents::Consent readConsentRecord(const util::JSON& element)
{
    element.checkType(util::JSON::TYPE_OBJECT);
    const std::string& id = element.getString("consentId");
    const std::string& version = element.getString("version");
    const std::string& answer = element.getString("answer");
    std::int64_t modified = 0;
    // Integer division drops the remainder, so 1999 becomes 1; without a numeric member the value
    // stays 0.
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
        // Values that are not strings are kept as their JSON text, because the map holds only
        // strings.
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
        // What an earlier run could not send goes first.
        postEvent([this] { sendPending(); });
    }
    // The posted events and HTTP handlers capture a raw this, so none may run once the members are
    // gone; the service is therefore shut down and HTTP stopped before the session is released.
    ~Impl() override
    {
        onShutdown();
        stopHttp();
        m_session.reset();
    }

    // The locale is taken by value because it is rewritten here.
    void getConsents(std::string locale, const ConsentsCallback& onSuccess, const ErrorCallback& onError)
    {
        QuarnRequest request = makeRequest();
        if (locale.empty())
            locale = core::l10n::getDeviceLocale();
        // Turns a form such as "en_US" into "en-US". If the device gave no locale either, the
        // parameter is left out.
        std::replace(locale.begin(), locale.end(), '_', '-');
        if (!locale.empty())
            request.addQueryParam({"locale", locale});
        httpGet(
            m_session, request,
            [this, onSuccess, onError](net::HttpResponse response) {
                // Only 200 counts as success here, unlike for answers: a 204 has no records to
                // read and is reported as UNEXPECTED_RESPONSE.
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
        // These three keys are relied on later: sendAnswer and dropPending read them with at(),
        // which throws if one is missing.
        std::map<std::string, std::string> fields {{"id", consentId}, {"version", version}, {"answer", answerText(answer)}};
        // Kept first: an answer that gets no reply, or whose app is killed, goes again later.
        const std::string account = m_session->getAccountId();
        // The account is read once and passed along, so a change of account before the reply
        // cannot make the reply drop another account's entry.
        keepPending(account, fields);
        // The event is logged whatever becomes of the request.
        std::map<std::string, std::string> event = fields;
        // Added to a copy, so the event name does not end up in the request body.
        event["gdpr_event"] = "consent_answer_updated";
        lang::analytics::log("gdpr_api", event);
        sendAnswer(account, fields, onSuccess, onError);
    }

    // Sends the answers of the signed-in account that are still waiting; until the backend
    // takes them, again every half minute.
    void sendPending()
    {
        // Cleared first, so that a failure in this pass can set the next timer.
        m_resendScheduled = false;
        const std::string account = m_session->getAccountId();
        std::vector<std::map<std::string, std::string>> waiting;
        {
            // The inner block ends this accessor's life before hasPending opens its own and before
            // requests are sent.
            util::RegistryAccessor registry(false);
            const util::JSON& values = registry.registry();
            // An entry counts only if its account is text, equals the current account and is not
            // empty, so one player's answers are not sent under another's session.
            if (values.has(kPendingKey) && values.get(kPendingKey).getType() == util::JSON::TYPE_OBJECT)
                for (const auto& [key, entry] : values.get(kPendingKey).asObject())
                    if (entry.getType() == util::JSON::TYPE_OBJECT && entry.has("account") && entry.get("account").getType() == util::JSON::TYPE_STRING &&
                        entry.getString("account") == account && !account.empty())
                        waiting.push_back({{"id", pendingText(entry, "id")}, {"version", pendingText(entry, "version")}, {"answer", pendingText(entry, "answer")}});
        }
        // What is kept belongs to other accounts. The timer goes on, and as the account is read
        // anew in each pass, a later sign-in to one of them picks its answers up.
        if (waiting.empty() && hasPending())
            scheduleResend();
        // An answer with a request still open is skipped, as that request's reply will drop it or
        // schedule a resend. Resends carry empty callbacks, so the caller is not told of their
        // outcome.
        for (const auto& fields : waiting)
            if (m_inFlight.count(pendingKey(account, fields.at("id"))) == 0)
                sendAnswer(account, fields, {}, {});
    }

    bool hasPending() const
    {
        util::RegistryAccessor registry(false);
        const util::JSON& values = registry.registry();
        return values.has(kPendingKey) && values.get(kPendingKey).getType() == util::JSON::TYPE_OBJECT && !values.get(kPendingKey).asObject().empty();
    }

private:
    QuarnRequest makeRequest() const { return QuarnRequest(m_session->getParams(), "consent", "1", "player/consents"); }

    static std::string pendingText(const util::JSON& entry, const char* key)
    {
        return entry.has(key) && entry.get(key).getType() == util::JSON::TYPE_STRING ? entry.getString(key) : std::string();
    }
    // One key per account and consent: account "a" and consent "c" give "a/c", so two players on
    // one device don't overwrite each other's answers.
    static std::string pendingKey(const std::string& account, const std::string& consentId) { return account + "/" + consentId; }

    // The player's latest answer to a consent replaces an earlier one still waiting.
    static void keepPending(const std::string& account, const std::map<std::string, std::string>& fields)
    {
        util::RegistryAccessor registry(true);
        util::JSON entry(util::JSON::TYPE_OBJECT);
        entry["account"] = account;
        for (const auto& [key, value] : fields)
            entry[key] = value;
        // The registry is a file: a damaged table in its place holds nothing to keep.
        util::JSON& pending = registry.registry()[kPendingKey];
        if (pending.getType() != util::JSON::TYPE_OBJECT)
            pending = util::JSON(util::JSON::TYPE_OBJECT);
        pending[pendingKey(account, fields.at("id"))] = entry;
    }

    // Once the backend took it or refused it for good; a newer answer stays.
    static void dropPending(const std::string& account, const std::map<std::string, std::string>& fields)
    {
        util::RegistryAccessor registry(true);
        util::JSON& values = registry.registry();
        if (!values.has(kPendingKey) || values.get(kPendingKey).getType() != util::JSON::TYPE_OBJECT)
            return;
        util::JSON& pending = values.get(kPendingKey);
        const std::string key = pendingKey(account, fields.at("id"));
        if (pending.has(key) && pending.get(key).getType() == util::JSON::TYPE_OBJECT && pendingText(pending.get(key), "version") == fields.at("version") &&
            pendingText(pending.get(key), "answer") == fields.at("answer"))
            pending.remove(key);
    }

    // Several failures share one timer: the first sets the flag and the rest return until
    // sendPending clears it.
    void scheduleResend()
    {
        if (m_resendScheduled)
            return;
        m_resendScheduled = true;
        postEventDelay(kResendSeconds, [this] { sendPending(); });
    }

    void sendAnswer(const std::string& account, const std::map<std::string, std::string>& fields, const SuccessCallback& onSuccess,
        const ErrorCallback& onError)
    {
        QuarnRequest request = makeRequest();
        request.setJsonBody(util::toJSON(fields));
        const std::string key = pendingKey(account, fields.at("id"));
        // Inserted before the request starts, so the handlers find it. Each insert is paired with
        // one erase, in whichever of the two handlers runs.
        m_inFlight.insert(key);
        httpPost(
            m_session, request,
            [this, account, fields, key, onSuccess, onError](net::HttpResponse response) {
                const bool taken = response.status == kConsentsOk || response.status == kConsentsNoContent;
                // Also computed for a 200 or 204, where it reads UNEXPECTED_RESPONSE; below, taken
                // is tested first, so that value is not reported.
                const ErrorCode code = response.status == kConsentsBadRequest ? BAD_REQUEST : UNEXPECTED_RESPONSE;
                const std::string body = response.body;
                // The registry is kept on the update thread.
                postEvent([this, account, fields, key, onSuccess, onError, taken, code, body] {
                    // Erases by iterator to remove a single count. With two answers to one consent
                    // in flight, erasing by key would forget both at the first reply, and a resend
                    // could then duplicate the second.
                    m_inFlight.erase(m_inFlight.find(key));
                    // A 400 also ends the attempts, since sending the same body again would be
                    // refused again.
                    if (taken || code == BAD_REQUEST)
                        dropPending(account, fields);
                    else
                        scheduleResend();
                    // The bookkeeping is finished before the caller's code runs, so a callback
                    // that calls updateAnswer finds it up to date.
                    if (taken && onSuccess)
                        onSuccess();
                    else if (!taken && onError)
                        onError(code, body);
                });
            },
            [this, key, onError](net::HttpError error) {
                postEvent([this, key, onError, message = error.message] {
                    m_inFlight.erase(m_inFlight.find(key));
                    // No reply means it is unknown whether the backend took the answer, so it
                    // stays kept. The caller hears REQUEST_FAILED once even if a later resend
                    // succeeds.
                    scheduleResend();
                    if (onError)
                        onError(REQUEST_FAILED, message);
                });
            });
    }

    void postError(const ErrorCallback& onError, ErrorCode code, const std::string& message)
    {
        postEvent([onError, code, message] { onError(code, message); });
    }

    // On the service's thread: no records at all when any part is unusable.
    void deliverConsents(const std::string& body, const ConsentsCallback& onSuccess, const ErrorCallback& onError)
    {
        try
        {
            // Parsed before posting, and held in a shared const vector so that copying the event
            // does not copy the records.
            auto consents = std::make_shared<const std::vector<Consent>>(readConsents(body));
            // onSuccess runs later, outside this try, so an exception it throws is not reported as
            // a parse failure.
            postEvent([onSuccess, consents] { onSuccess(*consents); });
        }
        catch (const std::exception& e)
        {
            logInternalTag(kConsentsErrorPriority, kConsentsService, "Failed to parse consents: %s", e.what());
            postError(onError, UNEXPECTED_RESPONSE, e.what());
        }
    }

    std::shared_ptr<IdentitySessionBase> m_session;
    // Touched on the update thread only.
    bool m_resendScheduled = false;
    // A multiset because the same key can be in flight more than once, for instance when the
    // player answers again before the first reply.
    std::multiset<std::string> m_inFlight;
};

// An exception from any record leaves the function, so the caller gets either the full list or
// none.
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

// The match is exact: "yes" or an unknown word reads as NOT_ANSWERED, so unclear text is not taken
// for consent.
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

// Takes an int, so values outside the enum can arrive and give "UNKNOWN", which answerOf would
// read back as NOT_ANSWERED. The four named texts survive the round trip.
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

// Defaulted here rather than in the header because destroying the owned Impl needs its complete
// type.
Consents::~Consents() = default;

// These three do nothing by default; Impl calls the function objects it was given, not these
// methods.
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
