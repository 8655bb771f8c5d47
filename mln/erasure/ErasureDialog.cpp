/*
 * Tells a player whose erasure is pending when it will happen, and offers a button to cancel it. A
 * successful initialize must come first: it asks the Eraser for the state and keeps the date that
 * show puts into the title. Closing the alert sends the cancellation, and the dismissed callback
 * runs once that request has been answered, whether it worked or not. Texts come from a bundled
 * file for the closest matching locale, or from built-in English.
 */
#include "mln/erasure/ErasureDialog.h"

#include "Tessel/io/FileSystems.h"
#include "Tessel/io/InputStream.h"
#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/Event.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Format.h"
#include "Tessel/lang/Link.h"
#include "Tessel/pf/AlertBox.h"
#include "Tessel/util/JSON.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/erasure/Eraser.h"

#include <algorithm>
#include <exception>
#include <mutex>

namespace mln
{
namespace
{
constexpr int kErasureDialogError = 1;
constexpr int kErasureDialogDebug = 4;
constexpr const char* kErasureDialogTag = "ErasureDialog";
// Bundle folder whose file names are themselves the locale names, such as pt-BR; they are compared
// and opened without adding an extension.
constexpr const char* kErasureTexts = "signet-l10n/erasure";
// Searched for in the message of a failed cancellation. It must match the backend's wording
// exactly, including case.
constexpr const char* kCannotBeCancelled = "Erasure can not be cancelled";

// The {0} in the title is where show() inserts the date; titles from the text files go through the
// same formatting.
ErasureDialog::UIStrings defaultStrings()
{
    return {"Your purchases, game progress, and personal data will be erased on {0}",
        "To continue playing, you can cancel the erasure.", "Cancel Erasure"};
}

// Listed once per process; a folder that cannot be listed gives what was read of it.
const std::vector<std::string>& availableLocales()
{
    static std::vector<std::string> locales;
    static std::once_flag once;
    // The exception must not leave the lambda: call_once would then count as not done, and the
    // next call would append the names already read a second time. Once this has run, the list no
    // longer changes and can be read from several threads.
    std::call_once(once, [] {
        try
        {
            for (const io::DirEntry& entry : io::BundleFileSystem::enumerate(kErasureTexts, "*", io::DirEntry::TYPE_FILE, false))
                locales.push_back(entry.name);
        }
        catch (const std::exception&)
        {
        }
    });
    return locales;
}
}

class ErasureDialog::Impl : public pf::AlertBoxListener
{
public:
    Impl(std::shared_ptr<IdentitySessionBase> session, const std::string& locale)
        : m_session(std::move(session))
    {
        const std::string wanted = locale.empty() ? core::l10n::getDeviceLocale() : locale;
        // May come out empty, which makes loadUIStrings use the built-in texts.
        m_locale = resolveLocale(wanted, availableLocales());
        // This listener is what runs the functions queued by post().
        m_link = lang::event::getGlobalEventProcessor().doListen(m_event, [](const std::function<void()>& fn) { fn(); });
    }

    // The alert first, so that nothing it still shows reports; then the link, so that posted
    // results are dropped; then the service, whose pending answers refer to this object.
    ~Impl() override
    {
        m_alertBox.reset();
        m_link = nullptr;
        m_eraser.reset();
    }

    void initialize(const Callback& onSuccess, const ErrorCallback& onError)
    {
        if (!pf::AlertBox::isSupported())
        {
            logInternalTag(kErasureDialogError, kErasureDialogTag, "Not supported on this platform");
            post([onError] { onError(OTHER_ERROR, "Not supported"); });
            return;
        }
        // After one success the backend is not asked again; the date saved then stays in use.
        if (m_initialized)
        {
            post(onSuccess);
            return;
        }
        // Replaces the Eraser of an earlier failed attempt. This is one reason results are posted
        // and not called directly: a caller that retries from inside onError would otherwise
        // destroy the Eraser while its callback is still running.
        m_eraser = std::make_unique<Eraser>(m_session);
        m_eraser->getErasureState(
            [this, onSuccess, onError](const Eraser::Erasure& erasure) {
                if (erasure.state == Eraser::Erasure::SCHEDULED || erasure.state == Eraser::Erasure::IN_PROGRESS)
                {
                    m_scheduledErasure = erasure.scheduledErasure;
                    m_initialized = true;
                    post(onSuccess);
                    return;
                }
                m_initialized = false;
                // NONE and FAILED both end up as NOT_SCHEDULED.
                if (erasure.state == Eraser::Erasure::SUCCEEDED)
                    post([onError] { onError(ALREADY_ERASED, "Player was already erased"); });
                else
                    post([onError] { onError(NOT_SCHEDULED, "Not scheduled"); });
            },
            [this, onError](Eraser::ErrorCode code, const std::string& message) {
                logInternalTag(kErasureDialogDebug, kErasureDialogTag, "Failed to get erasure state");
                // The unqualified names are the dialog's own error codes. An UNEXPECTED_RESPONSE
                // from the Eraser becomes OTHER_ERROR, with its message passed on.
                const ErrorCode reported = code == Eraser::REQUEST_FAILED ? REQUEST_FAILED : OTHER_ERROR;
                post([onError, reported, message] { onError(reported, message); });
            });
    }

    void show(const Callback& dismissed)
    {
        if (!m_initialized)
        {
            logInternalTag(kErasureDialogError, kErasureDialogTag, "Attempt to show without prior init");
            // The caller still gets its callback, so code waiting for the dialog to close carries
            // on.
            post(dismissed);
            return;
        }
        m_dismissCallback = dismissed;
        m_alertBox = std::make_unique<pf::AlertBox>();
        m_uiStrings = loadUIStrings();
        const std::string date = core::l10n::getLocalDateAndTime(m_scheduledErasure);
        // With the built-in title and a date text of "May 4", this gives "... will be erased on
        // May 4".
        const std::string title = lang::Format(m_uiStrings.title, lang::Formattable(date)).format();
        m_alertBox->setCustomButtons({m_uiStrings.buttonCancel});
        m_alertBox->show(title, m_uiStrings.body, pf::AlertBox::BUTTONS_CUSTOM, this);
        lang::analytics::log("gdpr_api", {{"gdpr_event", "erasure_dialog_shown"}, {"locale", m_locale}});
    }

    // Every button cancels the erasure.
    void dialogDismissed(pf::AlertBox*, pf::AlertBox::Result) override
    {
        // An alert exists only after a successful initialize, which created m_eraser, so the
        // pointer needs no check.
        m_eraser->cancelErasure(
            [this] {
                logInternalTag(kErasureDialogDebug, kErasureDialogTag, "Erasure cancelled");
                callDismissed();
            },
            [this](Eraser::ErrorCode, const std::string& message) {
                // Set before callDismissed, so the callback can already read it through
                // getErasureCompleted. Other failures leave the flag as it was.
                if (message.find(kCannotBeCancelled) != std::string::npos)
                    m_erasureCompleted = true;
                logInternalTag(kErasureDialogDebug, kErasureDialogTag, "Failed to cancel erasure");
                callDismissed();
            });
    }

    UIStrings loadUIStrings() const
    {
        if (m_locale.empty())
            return defaultStrings();
        try
        {
            lang::Ptr<io::InputStream> stream = io::BundleFileSystem::createInputStream(std::string(kErasureTexts) + "/" + m_locale);
            const util::JSON texts = util::toJSON(*stream);
            // All three texts are read before any is used: if one fails, the whole set is dropped,
            // so the dialog does not mix languages.
            UIStrings strings;
            strings.title = texts.getString("title");
            strings.body = texts.getString("body");
            strings.buttonCancel = texts.getString("buttonCancel");
            return strings;
        }
        catch (...)
        {
            return defaultStrings();
        }
    }

    bool erasureCompleted() const { return m_erasureCompleted; }

private:
    void post(core::ErasedCall<> fn) { lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, m_event, std::move(fn).function()); }

    // On a copy: the callback may show the dialog again, which replaces the stored one.
    void callDismissed()
    {
        if (Callback callback = m_dismissCallback)
            callback();
    }

    std::shared_ptr<IdentitySessionBase> m_session;
    std::string m_locale;
    bool m_initialized = false;
    // Seconds since 1970 UTC, meaningful only while m_initialized is true.
    std::int64_t m_scheduledErasure = 0;
    bool m_erasureCompleted = false;
    UIStrings m_uiStrings;
    lang::event::Event<void(const std::function<void()>&)> m_event;
    Callback m_dismissCallback;
    std::unique_ptr<Eraser> m_eraser;
    lang::Ptr<lang::event::Link> m_link;
    std::unique_ptr<pf::AlertBox> m_alertBox;
};

// Finds the closest locale with a text file by cutting subtags from the end. With only "pt"
// available, "pt_BR" becomes "pt-BR", finds no match, is cut to "pt" and matches. Without any
// match the result is empty.
std::string ErasureDialog::resolveLocale(std::string locale, const std::vector<std::string>& available)
{
    std::replace(locale.begin(), locale.end(), '_', '-');
    while (!locale.empty())
    {
        if (std::find(available.begin(), available.end(), locale) != available.end())
            return locale;
        const size_t hyphen = locale.rfind('-');
        if (hyphen == std::string::npos)
            break;
        // Removes the hyphen along with what follows it, so the name gets shorter on each pass and
        // the loop must end.
        locale.erase(hyphen);
    }
    return std::string();
}

ErasureDialog::ErasureDialog(std::shared_ptr<IdentitySessionBase> session, const std::string& locale)
    : m_impl(std::make_unique<Impl>(std::move(session), locale))
{
}

ErasureDialog::~ErasureDialog() = default;

void ErasureDialog::onInitSuccessCallback(Callback*) {}

void ErasureDialog::onDialogDismissedCallback(Callback*) {}

void ErasureDialog::onErrorCallback(ErrorCallback*, ErrorCode, const std::string&) {}

void ErasureDialog::initialize(const Callback& onSuccess, const ErrorCallback& onError)
{
    m_impl->initialize(onSuccess, onError);
}

void ErasureDialog::show(const Callback& dismissed)
{
    m_impl->show(dismissed);
}

// Becomes true only through a refused cancellation; an initialize that reports ALREADY_ERASED does
// not set it.
bool ErasureDialog::getErasureCompleted() const
{
    return m_impl->erasureCompleted();
}

// Static, so callers can ask before building a dialog; initialize makes the same check.
bool ErasureDialog::isSupported()
{
    return pf::AlertBox::isSupported();
}

} // namespace mln
