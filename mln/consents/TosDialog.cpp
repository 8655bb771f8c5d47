#include "mln/consents/TosDialog.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/Event.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "Tessel/pf/AlertBox.h"
#include "Tessel/pf/Launcher.h"
#include "mln/core/Logging.h"

namespace mln
{
namespace
{
constexpr int kTosErrorPriority = 1;
constexpr const char* kTosTag = "TosDialog";
constexpr int kTosAcceptResult = pf::AlertBox::RESULT_CUSTOM;
constexpr int kTosTermsResult = pf::AlertBox::RESULT_CUSTOM + 1;
}

class TosDialog::Impl : public pf::AlertBoxListener
{
public:
    Impl(std::shared_ptr<IdentitySessionBase> session, const std::string& locale)
        : m_session(std::move(session))
        , m_locale(locale)
    {
        setUpLink();
    }

    Impl(std::shared_ptr<IdentitySessionBase> session, const Consents::Consent& consent)
        : m_session(std::move(session))
    {
        setUpLink();
        if (!pf::AlertBox::isSupported())
        {
            logInternalTag(kTosErrorPriority, kTosTag, "Not supported on this platform");
            return;
        }
        if (consent.id != TosDialog::tosConsentIdentifier())
        {
            logInternalTag(kTosErrorPriority, kTosTag, "%s <> %s", consent.id.c_str(), TosDialog::tosConsentIdentifier());
            return;
        }
        populateTosData(consent);
        m_initialized = true;
    }

    // The alert first, so that nothing it still shows reports; then the link, so that posted
    // results are dropped; then the service with its pending answers.
    ~Impl() override
    {
        m_alertBox.reset();
        m_link = nullptr;
        m_consents.reset();
    }

    void initialize(const StateCallback& onSuccess, const ErrorCallback& onError)
    {
        if (!pf::AlertBox::isSupported())
        {
            logInternalTag(kTosErrorPriority, kTosTag, "Not supported on this platform");
            post([onError] { onError(OTHER_ERROR, "Not supported"); });
            return;
        }
        if (m_initialized)
        {
            post([this, onSuccess] { onSuccess(state()); });
            return;
        }
        m_consents = std::make_unique<Consents>(m_session);
        m_consents->getConsents(
            m_locale,
            [this, onSuccess, onError](const std::vector<Consents::Consent>& consents) {
                for (const Consents::Consent& consent : consents)
                {
                    if (consent.id == TosDialog::tosConsentIdentifier())
                    {
                        populateTosData(consent);
                        m_initialized = true;
                        onSuccess(state());
                        return;
                    }
                }
                onError(OTHER_ERROR, "Missing tos consent!");
            },
            [onError](Consents::ErrorCode code, const std::string& message) {
                onError(code == Consents::REQUEST_FAILED ? REQUEST_FAILED : OTHER_ERROR, message);
            });
    }

    void show(const StateCallback& dismissed)
    {
        if (!m_initialized)
        {
            logInternalTag(kTosErrorPriority, kTosTag, "Attempt to show without prior init");
            post([dismissed] { dismissed(NOT_LOADED); });
            return;
        }
        m_dismissCallback = dismissed;
        m_alertBox = std::make_unique<pf::AlertBox>();
        m_alertBox->setCustomButtons({m_acceptButtonText, m_tosButtonText});
        m_alertBox->show(m_title, m_body, pf::AlertBox::BUTTONS_CUSTOM, this);
        lang::analytics::log("gdpr_api", {{"gdpr_event", "tos_dialog_shown"}, {"locale", m_locale}});
    }

    void dialogDismissed(pf::AlertBox*, pf::AlertBox::Result result) override
    {
        if (result == kTosAcceptResult)
        {
            m_answer = Consents::YES;
            lang::analytics::log("gdpr_api", {{"gdpr_event", "tos_dialog_accepted"}});
            // A dialog made from a consent asked for nothing yet, so it has no service.
            if (!m_consents)
                m_consents = std::make_unique<Consents>(m_session);
            // The answer stays YES when the service does not record it.
            m_consents->updateAnswer(
                TosDialog::tosConsentIdentifier(), m_version, m_answer, [this] { postDismissed(); },
                [this](Consents::ErrorCode, const std::string& message) {
                    logInternalTag(kTosErrorPriority, kTosTag, "Failed to update answer: %s", message.c_str());
                    postDismissed();
                });
            return;
        }
        if (result == kTosTermsResult)
        {
            lang::analytics::log("gdpr_api", {{"gdpr_event", "tos_dialog_url_opened"}});
            pf::Launcher().openURL(m_tosUrl);
        }
        if (m_dismissCallback)
        {
            const TosState now = state();
            post([this, now] { callDismissed(now); });
        }
    }

    TosState state() const
    {
        if (!m_initialized)
            return NOT_LOADED;
        return m_answer == Consents::YES ? ACCEPTED : NOT_ACCEPTED;
    }

private:
    void setUpLink()
    {
        m_link = lang::event::getGlobalEventProcessor().doListen(m_event, [](const std::function<void()>& fn) { fn(); });
    }

    void post(const std::function<void()>& fn) { lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, m_event, fn); }

    void postDismissed()
    {
        post([this] { callDismissed(state()); });
    }

    // On a copy: the callback may show the dialog again, which replaces the stored one.
    void callDismissed(TosState now)
    {
        if (StateCallback callback = m_dismissCallback)
            callback(now);
    }

    void populateTosData(const Consents::Consent& consent)
    {
        m_version = consent.version;
        m_answer = consent.answer;
        for (const Consents::Section& section : consent.sections)
        {
            if (section.id == "title")
                m_title = section.text;
            else if (section.id == "body")
                m_body = section.text;
            else if (section.id == "button-accept")
                m_acceptButtonText = section.text;
            else if (section.id == "button-tos")
            {
                m_tosButtonText = section.text;
                m_tosUrl = section.url;
            }
        }
    }

    std::shared_ptr<IdentitySessionBase> m_session;
    std::string m_locale;
    bool m_initialized = false;
    std::string m_title;
    std::string m_body;
    std::string m_tosButtonText;
    std::string m_tosUrl;
    std::string m_acceptButtonText;
    std::string m_version;
    Consents::Answer m_answer = Consents::NOT_ANSWERED;
    lang::event::Event<void(const std::function<void()>&)> m_event;
    StateCallback m_dismissCallback;
    std::unique_ptr<Consents> m_consents;
    lang::Ptr<lang::event::Link> m_link;
    std::unique_ptr<pf::AlertBox> m_alertBox;
};

TosDialog::TosDialog(std::shared_ptr<IdentitySessionBase> session, const std::string& locale)
    : m_impl(std::make_unique<Impl>(std::move(session), locale))
{
}

TosDialog::TosDialog(std::shared_ptr<IdentitySessionBase> session, const Consents::Consent& consent)
    : m_impl(std::make_unique<Impl>(std::move(session), consent))
{
}

TosDialog::~TosDialog() = default;

void TosDialog::onInitSuccessCallback(StateCallback*, TosState) {}

void TosDialog::onDialogDismissedCallback(StateCallback*, TosState) {}

void TosDialog::onErrorCallback(ErrorCallback*, ErrorCode, const std::string&) {}

void TosDialog::initialize(const StateCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->initialize(onSuccess, onError);
}

void TosDialog::show(const StateCallback& dismissed)
{
    m_impl->show(dismissed);
}

TosDialog::TosState TosDialog::getTosState() const
{
    return m_impl->state();
}

bool TosDialog::isSupported()
{
    return pf::AlertBox::isSupported();
}

} // namespace mln
