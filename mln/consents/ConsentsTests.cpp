/*
 * Runs the consents service and the terms dialog built on it against a scripted backend, checking
 * what is sent, what is recorded and which callback follows. The fixture registers a player before
 * each test, routes opened URLs into a global list and collects the privacy analytics events.
 * Requests answer later, so a typical test scripts the backend, makes the call, pumps until a
 * callback has set a flag and then checks the backend, the log or the events. Backend overrides,
 * the device profile, the clock and the registry outlive a single call, so the order of setting,
 * clearing and restoring them matters.
 */
#include "mln/consents/Consents.h"
#include "mln/consents/TosDialog.h"

#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/UI/AlertView.h"
#include "Tessel/lang/Analytics.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "Platform/Core/queues/Clock.h"
#include "mln/core/Application.h"
#include "mln/session/Session.h"

#include <algorithm>
#include <optional>

namespace mln
{
namespace
{
// The terms stand second, behind another consent, so the dialog has to find them by id rather than
// take the first entry. Version 7 is the current one for most tests: an answer to another version
// is refused. One test replaces the version text in here, so its spacing matters.
const char* const kTerms = R"([{"consentId": "privacy", "version": "3", "consent": {"sections": []}},
    {"consentId": "tos", "version": "7", "consent": {"sections": [
        {"id": "title", "text": "Terms"}, {"id": "body", "text": "Please accept."},
        {"id": "button-accept", "text": "Accept"}, {"id": "button-tos", "text": "Read", "url": "https://terms.example/"}]}}])";

// Global because the opener is installed as a plain function, which cannot capture the fixture.
// SetUp empties it, so each test starts from an empty list.
std::vector<std::string> g_Opened;
// Stands in for the platform's URL opener and reports success without opening anything. A null URL
// is kept as an empty string, so the call still shows up in the list.
bool RecordOpened(const char* url)
{
    g_Opened.push_back(url != nullptr ? url : "");
    return true;
}

// Keeps the parameters of the privacy events in the order they were logged and drops events of
// other names, so tests can compare the whole list exactly.
struct GdprEvents : lang::analytics::Listener
{
    std::vector<std::map<std::string, std::string>> heard;
    void onAnalyticsEvent(const lang::analytics::Event& event) override
    {
        if (event.name == "gdpr_api")
            heard.push_back(event.parameters);
    }
};

class ConsentsTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;
    GdprEvents events;
    // The opener is shared by the whole process, so the one found in SetUp is put back in
    // TearDown.
    plat::URLOpener previousOpener = nullptr;

    void SetUp() override
    {
        CloudFixture::SetUp();
        plat::DispatchQueue::Main();
        // Alerts are not owned by the fixture; one left visible from before would be taken by
        // ShownAlert for the dialog's own.
        plat::ui::AlertView::DismissAll();
        previousOpener = plat::SetURLOpener(RecordOpened);
        g_Opened.clear();
        lang::analytics::addListener(&events);
        // This session is registered below, because a session that has not been registered refuses
        // requests with "Session not initialized!".
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        // Registration answers through a callback, so both outcomes set the flag and the wait
        // below ends on the reply, whichever it is.
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        // The listener was added by address and is a member of this fixture, so it has to be taken
        // off before the fixture is destroyed.
        lang::analytics::removeListener(&events);
        plat::SetURLOpener(previousOpener);
        plat::ui::AlertView::DismissAll();
        session.reset();
        CloudFixture::TearDown();
    }
    // The backend keeps answers per player, so checks of a recorded answer need this id. It
    // requires a current player, which the registration in SetUp provides.
    std::string PlayerId() const { return session->getCurrentPlayer()->getPlayerId(); }
    // Takes the last entry of the visible alerts, or null when there is none, so a test can assert
    // that no dialog is up without touching an empty list.
    static std::shared_ptr<plat::ui::AlertView> ShownAlert()
    {
        auto visible = plat::ui::AlertView::Visible();
        return visible.empty() ? nullptr : visible.back();
    }
};

TEST(ConsentsReading, AnAnswerBodyBecomesRecordsOrFailsAsAWhole)
{
    // The three records mix good values with ones that are tolerated: a numeric url, properties of
    // several types, properties given as an array, and a modified time given as text. None of
    // these makes the reading fail; each falls back to a default or is turned into text.
    const auto consents = Consents::readConsents(R"({"consents": [
        {"consentId": "tos", "version": "2", "answer": "yes", "modified": 1999,
         "consent": {"sections": [{"id": "title", "text": "T", "url": 5}], "properties": {"a": "x", "b": 5, "c": true, "d": {"e": 1}},
                     "grants": ["ads", "mail"]}},
        {"consentId": "p", "version": "1", "answer": "OBSOLETE", "modified": -1999, "consent": {"sections": [], "properties": []}},
        {"consentId": "q", "version": "1", "answer": "NO", "modified": "7", "consent": {"sections": []}}]})");
    ASSERT_EQ(3u, consents.size());
    // Answer names are matched with their case: "yes" is not "YES" and counts as not answered.
    EXPECT_EQ(Consents::NOT_ANSWERED, consents[0].answer);
    // The body carries thousandths of a second and the record whole seconds, so 1999 becomes 1.
    EXPECT_EQ(1, consents[0].modified);
    ASSERT_EQ(1u, consents[0].sections.size());
    EXPECT_EQ("T", consents[0].sections[0].text);
    // A url that is not a string reads as empty, the same as the missing locale below.
    EXPECT_EQ("", consents[0].sections[0].url);
    EXPECT_EQ("", consents[0].sections[0].locale);
    // Property values all end up as text: 5 becomes "5", true becomes "true", and a nested object
    // becomes its compact JSON.
    const std::map<std::string, std::string> properties {{"a", "x"}, {"b", "5"}, {"c", "true"}, {"d", R"({"e":1})"}};
    EXPECT_EQ(properties, consents[0].properties);
    EXPECT_EQ((std::vector<std::string> {"ads", "mail"}), consents[0].grants);
    EXPECT_EQ(Consents::OBSOLETE, consents[1].answer);
    // The division cuts toward zero: -1999 gives -1, where rounding down would give -2.
    EXPECT_EQ(-1, consents[1].modified);
    EXPECT_TRUE(consents[1].properties.empty());
    EXPECT_EQ(Consents::NO, consents[2].answer);
    // A time given as the string "7" is not converted; it reads as 0.
    EXPECT_EQ(0, consents[2].modified);
    EXPECT_TRUE(Consents::readConsents(R"({"consents": []})").empty());

    // One bad record spoils the whole list. In order: text that is not JSON, no "consents" member,
    // a grant that is not a string, a version that is a number, and a consent without sections.
    // Required members are strict, unlike the optional url above.
    const char* unusable[] = {
        "not json",
        R"({"list": []})",
        R"({"consents": [{"consentId": "tos", "version": "1", "answer": "YES", "consent": {"sections": [], "grants": [1]}}]})",
        R"({"consents": [{"consentId": "tos", "version": 1, "answer": "YES", "consent": {"sections": []}}]})",
        R"({"consents": [{"consentId": "tos", "version": "1", "answer": "YES", "consent": {}}]})",
    };
    for (const char* body : unusable)
        EXPECT_ANY_THROW(Consents::readConsents(body)) << body;
    // answerText takes an int, so a number outside the enumeration has a defined text instead of
    // being an error.
    EXPECT_STREQ("UNKNOWN", Consents::answerText(7));
    EXPECT_STREQ("YES", Consents::answerText(Consents::YES));
}

TEST_F(ConsentsTests, ConsentsAreReadInTheLocaleAndAnAnswerIsRecordedOnceLogged)
{
    backend.SetConsents(kTerms);
    Consents service(session);
    // Optional, so that an empty list that has arrived can be told from no reply yet.
    std::optional<std::vector<Consents::Consent>> read;
    service.getConsents(
        "en_GB", [&](const std::vector<Consents::Consent>& consents) { read = consents; },
        [&](Consents::ErrorCode, const std::string& message) { ADD_FAILURE() << message; });
    ASSERT_TRUE(PumpUntil([&] { return read.has_value(); }));
    ASSERT_EQ(2u, read->size());
    EXPECT_EQ("tos", (*read)[1].id);
    const auto asked = backend.RequestsTo("consent/1/apps/" + backend.ClientId() + "/player/consents");
    ASSERT_EQ(1u, asked.size());
    // The caller writes "en_GB", but the request has to carry the hyphenated form.
    EXPECT_NE(std::string::npos, asked[0].target.find("locale=en-GB")) << asked[0].target;

    struct Case
    {
        // An int rather than an Answer, so the table can hold 7, which no enumerator has; it is
        // cast at the call.
        int answer;
        const char* version;
        std::optional<Consents::ErrorCode> error;
    };
    // A valid answer to the current version 7 succeeds. Answer 7 does not exist, and version 6 is
    // not the current one; the backend refuses both. The good case comes first, so the check after
    // the loop also shows that the two refusals left the recorded YES alone.
    const Case cases[] = {{Consents::YES, "7", std::nullopt}, {7, "7", Consents::BAD_REQUEST}, {Consents::NO, "6", Consents::BAD_REQUEST}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        events.heard.clear();
        bool done = false;
        std::optional<Consents::ErrorCode> failed;
        service.updateAnswer(
            "tos", c.version, static_cast<Consents::Answer>(c.answer), [&] { done = true; },
            [&](Consents::ErrorCode code, const std::string&) { failed = code, done = true; });
        // Checked before any pumping: the event is logged inside updateAnswer, before the outcome
        // is known, so refused answers are logged too. For answer 7 the logged text is "UNKNOWN".
        ASSERT_EQ(1u, events.heard.size());
        EXPECT_EQ("consent_answer_updated", events.heard[0]["gdpr_event"]);
        EXPECT_EQ(Consents::answerText(c.answer), events.heard[0]["answer"]);
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        EXPECT_EQ(c.error, failed);
    }
    // Only the well-formed answer to the current version was kept.
    EXPECT_EQ("YES", backend.ConsentAnswer(PlayerId(), "tos"));
    // A success status without a body is still no list of consents, so reading it has to end in
    // the error callback.
    backend.Override("GET", "player/consents", 204, "");
    std::optional<Consents::ErrorCode> failed;
    service.getConsents(
        "", [&](const std::vector<Consents::Consent>&) {}, [&](Consents::ErrorCode code, const std::string&) { failed = code; });
    ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
    EXPECT_EQ(Consents::UNEXPECTED_RESPONSE, *failed);
}

// The locale asked for is the caller's, else the device's first language, "_" written as "-";
// with neither, the request names no locale at all.
TEST_F(ConsentsTests, TheLocaleSentIsTheGivenOrTheDevicesWithHyphensAndNoneWithout)
{
    backend.SetConsents(kTerms);
    // The profile is global to the process, so it is saved here and restored after the loop.
    const plat::DeviceProfile saved = plat::GetDeviceProfile();
    const struct
    {
        const char* locale;
        const char* device;
        // Null means that the word "locale" must not occur in the request at all, as opposed to
        // occurring with an empty value.
        const char* sent;
    } cases[] = {{"en_GB", "fr-FR", "locale=en-GB"}, {"", "zh_Hant_TW", "locale=zh-Hant-TW"}, {"", "", nullptr}};
    Consents service(session);
    const std::string path = "consent/1/apps/" + backend.ClientId() + "/player/consents";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.locale) + " / " + c.device);
        plat::DeviceProfile profile = saved;
        profile.preferredLanguage = c.device;
        plat::SetDeviceProfile(profile);
        // The backend's record of requests grows over the cases, so each case compares with the
        // count just before its own call.
        const size_t before = backend.RequestsTo(path).size();
        bool done = false;
        service.getConsents(
            c.locale, [&](const std::vector<Consents::Consent>&) { done = true; },
            [&](Consents::ErrorCode, const std::string& message) { ADD_FAILURE() << message, done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        const auto asked = backend.RequestsTo(path);
        ASSERT_EQ(before + 1, asked.size());
        if (c.sent != nullptr)
            EXPECT_NE(std::string::npos, asked.back().target.find(c.sent)) << asked.back().target;
        else
            EXPECT_EQ(std::string::npos, asked.back().target.find("locale")) << asked.back().target;
        // The cases repeat the same request in quick succession; limits built up by one must not
        // decide the outcome of the next.
        LiftRateLimits();
    }
    plat::SetDeviceProfile(saved);
}

// What each reply becomes: the body passed on unchanged, an unreadable list logged and reported whole.
TEST_F(ConsentsTests, EachReplyEndsInOneCallbackWithTheBodyOrTheReadersMessage)
{
    // Reading accepts status 200 alone: 204 and even 201 count as unexpected. Updating accepts 204
    // and 200 and does not look at the body. For both, 400 is a bad request, while another refusal
    // such as 409 is an unexpected response.
    const struct
    {
        bool update;
        int status;
        const char* body;
        std::optional<Consents::ErrorCode> error;
    } cases[] = {
        {false, 400, "refused {x}", Consents::BAD_REQUEST},
        {false, 204, "", Consents::UNEXPECTED_RESPONSE},
        {false, 201, "[]", Consents::UNEXPECTED_RESPONSE},
        {false, 200, R"({"list": []})", Consents::UNEXPECTED_RESPONSE},
        {false, 200, "not json", Consents::UNEXPECTED_RESPONSE},
        {false, 200, R"({"consents": []})", std::nullopt},
        {true, 204, "", std::nullopt},
        {true, 200, "ignored", std::nullopt},
        {true, 400, "refused {y}", Consents::BAD_REQUEST},
        {true, 409, "later", Consents::UNEXPECTED_RESPONSE},
    };
    Consents service(session);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        backend.ClearOverrides();
        backend.Override(c.update ? "POST" : "GET", "player/consents", c.status, c.body);
        // Marks where this case's log lines begin, so a parse failure logged by an earlier case is
        // not found again.
        const size_t logged = log.messages().size();
        int calls = 0;
        std::optional<Consents::ErrorCode> failed;
        std::string message;
        // Shares one counter with the success callbacks, so a count of 1 rules out both a repeated
        // callback and one of each kind.
        auto onError = [&](Consents::ErrorCode code, const std::string& text) { ++calls, failed = code, message = text; };
        if (c.update)
            service.updateAnswer(
                "tos", "7", Consents::YES, [&] { ++calls; }, onError);
        else
            service.getConsents(
                "", [&](const std::vector<Consents::Consent>& read) {
                    ++calls;
                    EXPECT_TRUE(read.empty());
                },
                onError);
        // Callbacks must not run inside the call itself, whatever the reply; callers may rely on
        // the call having returned first.
        EXPECT_EQ(0, calls);
        ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
        // The wait above stops at the first callback; this extra time gives a wrong second one the
        // chance to arrive and be counted.
        PumpFor(std::chrono::milliseconds(20));
        EXPECT_EQ(1, calls);
        EXPECT_EQ(c.error, failed);
        // Only a list with status 200 gets as far as being parsed. If that fails, the message is
        // the reader's own text and not the body, so the two kinds of failure are checked
        // differently.
        const bool unreadable = !c.update && c.status == 200 && failed.has_value();
        if (failed && !unreadable)
        {
            // The braces in "refused {x}" must come through untouched, which they would not if the
            // body were used as a format string.
            EXPECT_EQ(c.body, message);
        }
        const auto lines = log.messages();
        // The whole line is compared, so the logged text and the message given to the callback
        // must be the same.
        const bool parseLogged = std::find(lines.begin() + logged, lines.end(), "Failed to parse consents: " + message) != lines.end();
        EXPECT_EQ(unreadable, parseLogged);
        if (unreadable)
        {
            EXPECT_FALSE(message.empty());
        }
        LiftRateLimits();
    }
}

// A session without tokens sends nothing; a service gone before its reply calls back nothing.
TEST_F(ConsentsTests, ARefusedOrAbandonedRequestReportsTheRefusalOrNothing)
{
    // A fresh session that nobody registered, unlike the fixture's own, so the service has to
    // refuse by itself.
    Consents idle(std::make_shared<Session>(Parameters()));
    std::vector<std::pair<Consents::ErrorCode, std::string>> failures;
    auto onError = [&](Consents::ErrorCode code, const std::string& message) { failures.emplace_back(code, message); };
    events.heard.clear();
    idle.getConsents(
        "", [](const std::vector<Consents::Consent>&) { ADD_FAILURE(); }, onError);
    idle.updateAnswer(
        "tos", "7", Consents::NO, [] { ADD_FAILURE(); }, onError);
    // Even these immediate refusals are waited for, as they are delivered through the event queue
    // like real replies.
    ASSERT_TRUE(PumpUntil([&] { return failures.size() == 2; }));
    for (const auto& failure : failures)
        EXPECT_EQ(std::make_pair(Consents::REQUEST_FAILED, std::string("Session not initialized!")), failure);
    // The event is logged although nothing was sent.
    ASSERT_EQ(1u, events.heard.size());
    EXPECT_EQ("NO", events.heard[0]["answer"]);

    backend.SetConsents(kTerms);
    // The latency opens a window: 20 ms of pumping gets the requests under way, the service is
    // destroyed, and the 250 ms afterwards run past the moment the replies are due at 100 ms.
    backend.SetLatencyMilliseconds(100);
    // Declared outside the block because the callbacks refer to it, and one that wrongly ran after
    // the service was gone would still have to write somewhere valid.
    bool heard = false;
    {
        Consents gone(session);
        gone.getConsents(
            "", [&](const std::vector<Consents::Consent>&) { heard = true; }, [&](Consents::ErrorCode, const std::string&) { heard = true; });
        gone.updateAnswer(
            "tos", "7", Consents::YES, [&] { heard = true; }, [&](Consents::ErrorCode, const std::string&) { heard = true; });
        PumpFor(std::chrono::milliseconds(20));
    }
    PumpFor(std::chrono::milliseconds(250));
    EXPECT_FALSE(heard);
}

// The answers kept in the registry are outside bytes: a damaged entry in their place is replaced,
// and the answer is still kept and sent.
TEST_F(ConsentsTests, ADamagedKeptAnswerEntryDoesNotStopAnAnswer)
{
    backend.SetConsents(kTerms);
    // A string and an array, both in a place where a table belongs. The answers differ so that the
    // second case cannot pass on the YES recorded by the first.
    const struct
    {
        util::JSON entry;
        Consents::Answer answer;
    } cases[] = {{util::JSON("not a table"), Consents::YES}, {util::JSON(util::JSON::TYPE_ARRAY), Consents::NO}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry.toString(false));
        {
            // The accessor is confined to this block, so the damaged entry is in place and the
            // accessor is gone before the service is constructed.
            util::RegistryAccessor registry(true);
            registry.registry()["Consents.pending"] = c.entry;
        }
        Consents service(session);
        bool done = false;
        EXPECT_NO_THROW(service.updateAnswer(
            "tos", "7", c.answer, [&] { done = true; }, [&](Consents::ErrorCode, const std::string& message) { ADD_FAILURE() << message; }));
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        EXPECT_EQ(Consents::answerText(c.answer), backend.ConsentAnswer(PlayerId(), "tos"));
    }
}

TEST_F(ConsentsTests, AnAnswerGivenOfflineIsSentWhenTheBackendAnswersAgainAndSurvivesTheApp)
{
    backend.SetConsents(kTerms);
    // Replaces the clock for the whole process, so that half a minute can pass without waiting for
    // it. It starts from the real time, so time does not jump when it is installed.
    plat::ManualClock clock(plat::Now());
    plat::SetClock(&clock);
    // Steps the clock with the updates, so that the half-minute resend comes.
    auto advance = [&](double seconds) {
        // Small steps let the application update many times along the way, as in a running game.
        // The first 29 seconds take about 145 updates.
        for (double gone = 0.0; gone < seconds; gone += 0.2)
        {
            clock.Advance(0.2);
            Application::update();
        }
    };
    {
        Consents service(session);
        // The failure is reported to the caller, yet the answer stays kept for a later attempt:
        // the error callback does not mean that it was given up.
        backend.Override("POST", "player/consents", 503, "down");
        std::optional<Consents::ErrorCode> failed;
        service.updateAnswer(
            "tos", "7", Consents::YES, [] {}, [&](Consents::ErrorCode code, const std::string&) { failed = code; });
        ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
        EXPECT_EQ(Consents::UNEXPECTED_RESPONSE, *failed);
        EXPECT_EQ("", backend.ConsentAnswer(PlayerId(), "tos"));
        // Back again: the next attempt, half a minute on, records it.
        backend.ClearOverrides();
        LiftRateLimits();
        // Stops just short of the half minute, where nothing may have been sent yet; the next 1.2
        // seconds carry the clock past 30.
        advance(29.0);
        EXPECT_EQ("", backend.ConsentAnswer(PlayerId(), "tos"));
        advance(1.2);
        ASSERT_TRUE(PumpUntil([&] { return backend.ConsentAnswer(PlayerId(), "tos") == "YES"; }));
        // The backend has the answer before the service has the reply. This lets the reply arrive
        // while the service still exists, so that the YES is no longer waiting to be sent.
        PumpFor(std::chrono::milliseconds(20));
    }
    // An answer the app had no reply for when it went is sent by the next run.
    {
        Consents service(session);
        backend.Override("POST", "player/consents", 503, "down");
        bool failed = false;
        // NO differs from the YES already recorded, so the next run's sending shows as a change at
        // the backend. The service is destroyed right after the failure, before a resend is due.
        service.updateAnswer(
            "tos", "7", Consents::NO, [] {}, [&](Consents::ErrorCode, const std::string&) { failed = true; });
        ASSERT_TRUE(PumpUntil([&] { return failed; }));
    }
    backend.ClearOverrides();
    LiftRateLimits();
    {
        // No call is made on this service: constructing it is enough for the kept answer to go
        // out, without moving the clock.
        Consents nextRun(session);
        ASSERT_TRUE(PumpUntil([&] { return backend.ConsentAnswer(PlayerId(), "tos") == "NO"; }));
        // Taken: nothing is sent again.
        const size_t sent = backend.RequestsTo("player/consents").size();
        // Longer than the resend interval, so an answer still kept after it was recorded would be
        // sent again and change the count.
        advance(31.0);
        PumpFor(std::chrono::milliseconds(20));
        EXPECT_EQ(sent, backend.RequestsTo("player/consents").size());
    }
    // The manual clock is a local of this test, so the process must stop using it before it goes
    // out of scope.
    plat::SetClock(nullptr);
}

TEST_F(ConsentsTests, TheTermsDialogComesBackUntilAcceptedAndRecordsTheAcceptance)
{
    backend.SetConsents(kTerms);
    mln::TosDialog dialog(session, "en_GB");
    std::vector<TosDialog::TosState> dismissed;
    // Showing before loading puts up no alert; the callback still comes, later, with NOT_LOADED.
    dialog.show([&](TosDialog::TosState state) { dismissed.push_back(state); });
    EXPECT_EQ(nullptr, ShownAlert());
    ASSERT_TRUE(PumpUntil([&] { return !dismissed.empty(); }));
    EXPECT_EQ(TosDialog::NOT_LOADED, dismissed[0]);

    std::optional<TosDialog::TosState> loaded;
    dialog.initialize([&](TosDialog::TosState state) { loaded = state; }, [&](TosDialog::ErrorCode, const std::string& message) { ADD_FAILURE() << message; });
    ASSERT_TRUE(PumpUntil([&] { return loaded.has_value(); }));
    EXPECT_EQ(TosDialog::NOT_ACCEPTED, *loaded);

    dismissed.clear();
    dialog.show([&](TosDialog::TosState state) { dismissed.push_back(state); });
    auto alert = ShownAlert();
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ("Terms", alert->Title());
    EXPECT_EQ("Please accept.", alert->Message());
    EXPECT_EQ((std::vector<std::string> {"Accept", "Read"}), alert->Buttons());
    // Button 0 accepts and button 1 opens the terms page. Reading the page also closes the dialog,
    // so the caller has to show it again to get an answer.
    ASSERT_TRUE(alert->TapButton(1));
    ASSERT_TRUE(PumpUntil([&] { return !dismissed.empty(); }));
    EXPECT_EQ(TosDialog::NOT_ACCEPTED, dismissed.back());
    EXPECT_EQ((std::vector<std::string> {"https://terms.example/"}), g_Opened);

    dialog.show([&](TosDialog::TosState state) { dismissed.push_back(state); });
    ASSERT_NE(nullptr, ShownAlert());
    ASSERT_TRUE(ShownAlert()->TapButton(0));
    // The list was not cleared after the first tap, so the second entry is the one for accepting.
    ASSERT_TRUE(PumpUntil([&] { return dismissed.size() == 2; }));
    EXPECT_EQ(TosDialog::ACCEPTED, dismissed.back());
    EXPECT_EQ(TosDialog::ACCEPTED, dialog.getTosState());
    // Checked without further pumping: by the time ACCEPTED is reported, the backend already has
    // the answer.
    EXPECT_EQ("YES", backend.ConsentAnswer(PlayerId(), "tos"));

    // Loaded once: a new initialize asks nothing more.
    const size_t requests = backend.RequestsTo("player/consents").size();
    loaded.reset();
    dialog.initialize([&](TosDialog::TosState state) { loaded = state; }, [](TosDialog::ErrorCode, const std::string&) {});
    ASSERT_TRUE(PumpUntil([&] { return loaded.has_value(); }));
    EXPECT_EQ(TosDialog::ACCEPTED, *loaded);
    EXPECT_EQ(requests, backend.RequestsTo("player/consents").size());

    // Changed terms: the acceptance of version 7 is obsolete for version 8, so a new dialog asks.
    std::string changed = kTerms;
    // The 14 characters are the length of the searched text including its quotes and space. The
    // other consent has version 3, so the first match is the terms.
    changed.replace(changed.find("\"version\": \"7\""), 14, "\"version\": \"8\"");
    backend.SetConsents(changed);
    mln::TosDialog next(session, "en_GB");
    loaded.reset();
    next.initialize([&](TosDialog::TosState state) { loaded = state; }, [](TosDialog::ErrorCode, const std::string&) {});
    ASSERT_TRUE(PumpUntil([&] { return loaded.has_value(); }));
    EXPECT_EQ(TosDialog::NOT_ACCEPTED, *loaded);
    EXPECT_TRUE(backend.Problems().empty());
}

// The first terms consent of the list is the one shown; the terms page leaves any answer but YES
// unaccepted, and each step of the dialog is logged for privacy analytics.
TEST_F(ConsentsTests, TheTermsPageLeavesTheTermsUnacceptedAndEachStepIsLoggedForPrivacy)
{
    // The player's answer before the dialog: none, YES to the earlier version 3 (obsolete), NO.
    const std::pair<const char*, Consents::Answer> recorded[] = {{nullptr, Consents::NOT_ANSWERED}, {"3", Consents::YES}, {"4", Consents::NO}};
    for (const auto& [version, answer] : recorded)
    {
        SCOPED_TRACE(answer);
        if (version != nullptr)
        {
            // The backend takes answers to the version it currently publishes, so the earlier
            // version is published first, answered, and then replaced by the list below.
            backend.SetConsents(std::string(R"([{"consentId": "tos", "version": ")") + version + R"(", "consent": {"sections": []}}])");
            Consents service(session);
            bool done = false;
            service.updateAnswer(
                "tos", version, answer, [&] { done = true; }, [&](Consents::ErrorCode, const std::string& message) { ADD_FAILURE() << message; });
            ASSERT_TRUE(PumpUntil([&] { return done; }));
        }
        // Two terms consents in one list, told apart by their titles. With version 4 shown first,
        // a YES to version 3 is obsolete, and a NO to version 4 is current but still not an
        // acceptance.
        backend.SetConsents(R"([{"consentId": "tos", "version": "4", "consent": {"sections": [
            {"id": "title", "text": "First"}, {"id": "button-accept", "text": "Accept"},
            {"id": "button-tos", "text": "Read", "url": "https://terms.example/first"}]}},
            {"consentId": "tos", "version": "5", "consent": {"sections": [{"id": "title", "text": "Second"}]}}])");
        g_Opened.clear();
        TosDialog dialog(session, "fr_FR");
        std::optional<TosDialog::TosState> loaded;
        dialog.initialize([&](TosDialog::TosState state) { loaded = state; }, [](TosDialog::ErrorCode, const std::string& message) { ADD_FAILURE() << message; });
        ASSERT_TRUE(PumpUntil([&] { return loaded.has_value(); }));
        EXPECT_EQ(TosDialog::NOT_ACCEPTED, *loaded);

        // Recording the earlier answer logged an event of its own, which must not count among the
        // dialog's.
        events.heard.clear();
        std::optional<TosDialog::TosState> dismissed;
        dialog.show([&](TosDialog::TosState state) { dismissed = state; });
        ASSERT_NE(nullptr, ShownAlert());
        EXPECT_EQ("First", ShownAlert()->Title());
        ASSERT_TRUE(ShownAlert()->TapButton(1));
        ASSERT_TRUE(PumpUntil([&] { return dismissed.has_value(); }));
        EXPECT_EQ(TosDialog::NOT_ACCEPTED, *dismissed);
        EXPECT_EQ((std::vector<std::string> {"https://terms.example/first"}), g_Opened);
        // The whole list is compared, so opening the page must not log an answer as well. The
        // event carries the locale as the caller wrote it, with the underscore, unlike the
        // request.
        const std::vector<std::map<std::string, std::string>> shownAndOpened {
            {{"gdpr_event", "tos_dialog_shown"}, {"locale", "fr_FR"}}, {{"gdpr_event", "tos_dialog_url_opened"}}};
        EXPECT_EQ(shownAndOpened, events.heard);
    }

    // The backend still has the list and the NO from the last case above, so this acceptance also
    // shows that a YES replaces an earlier refusal.
    TosDialog dialog(session, "");
    std::optional<TosDialog::TosState> loaded;
    dialog.initialize([&](TosDialog::TosState state) { loaded = state; }, [](TosDialog::ErrorCode, const std::string&) {});
    ASSERT_TRUE(PumpUntil([&] { return loaded.has_value(); }));
    events.heard.clear();
    std::optional<TosDialog::TosState> dismissed;
    dialog.show([&](TosDialog::TosState state) { dismissed = state; });
    ASSERT_NE(nullptr, ShownAlert());
    ASSERT_TRUE(ShownAlert()->TapButton(0));
    ASSERT_TRUE(PumpUntil([&] { return dismissed.has_value(); }));
    EXPECT_EQ(TosDialog::ACCEPTED, *dismissed);
    // A lower bound, since recording an answer can log a further event after the dialog's two.
    ASSERT_LE(2u, events.heard.size());
    EXPECT_EQ((std::map<std::string, std::string> {{"gdpr_event", "tos_dialog_shown"}, {"locale", ""}}), events.heard[0]);
    EXPECT_EQ((std::map<std::string, std::string> {{"gdpr_event", "tos_dialog_accepted"}}), events.heard[1]);
    EXPECT_EQ("YES", backend.ConsentAnswer(PlayerId(), "tos"));
}

// The player's acceptance stands for the game even when the service does not record it.
TEST_F(ConsentsTests, AnAcceptanceTheServiceRefusesIsStillReportedAccepted)
{
    backend.SetConsents(kTerms);
    TosDialog dialog(session, "");
    std::optional<TosDialog::TosState> loaded;
    dialog.initialize([&](TosDialog::TosState state) { loaded = state; }, [](TosDialog::ErrorCode, const std::string&) {});
    ASSERT_TRUE(PumpUntil([&] { return loaded.has_value(); }));
    // Set after loading and for POST only, so the terms load normally and just the recording
    // fails.
    backend.Override("POST", "player/consents", 500, "down");
    std::optional<TosDialog::TosState> dismissed;
    dialog.show([&](TosDialog::TosState state) { dismissed = state; });
    ASSERT_NE(nullptr, ShownAlert());
    ASSERT_TRUE(ShownAlert()->TapButton(0));
    ASSERT_TRUE(PumpUntil([&] { return dismissed.has_value(); }));
    EXPECT_EQ(TosDialog::ACCEPTED, *dismissed);
    EXPECT_EQ(TosDialog::ACCEPTED, dialog.getTosState());
    EXPECT_EQ("", backend.ConsentAnswer(PlayerId(), "tos"));
    const auto messages = log.messages();
    // The failure leaves its trace in the log, with the reply's body as the reason, as the dismiss
    // callback carries only the state.
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), "Failed to update answer: down"));
}

TEST_F(ConsentsTests, WithoutATermsConsentOrAReplyTheDialogReportsItsError)
{
    // Status 0 means no override: the list loads but holds no terms, which the dialog itself
    // reports. In the second case the message is both the scripted body and the expected error
    // text, so it has to pass through the service and the dialog unchanged.
    const struct
    {
        const char* consents;
        int status;
        TosDialog::ErrorCode code;
        const char* message;
    } cases[] = {
        {R"([{"consentId": "privacy", "version": "3", "consent": {"sections": []}}])", 0, TosDialog::OTHER_ERROR, "Missing tos consent!"},
        {kTerms, 400, TosDialog::OTHER_ERROR, "refused"},
    };
    for (const auto& c : cases)
    {
        backend.ClearOverrides();
        backend.SetConsents(c.consents);
        if (c.status != 0)
            backend.Override("GET", "player/consents", c.status, c.message);
        TosDialog dialog(session, "");
        std::optional<std::pair<TosDialog::ErrorCode, std::string>> failed;
        dialog.initialize([](TosDialog::TosState) { ADD_FAILURE(); }, [&](TosDialog::ErrorCode code, const std::string& message) { failed = {code, message}; });
        ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
        EXPECT_EQ(c.code, failed->first);
        EXPECT_EQ(c.message, failed->second);
        // A failed load leaves the state as it was before loading.
        EXPECT_EQ(TosDialog::NOT_LOADED, dialog.getTosState());
    }
    // A dialog gone before its posted answer hears nothing.
    bool heard = false;
    {
        TosDialog dialog(session, "");
        dialog.show([&](TosDialog::TosState) { heard = true; });
    }
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(heard);
}

// A dialog made from a consent the caller holds asks for nothing, yet records its acceptance.
TEST_F(ConsentsTests, ADialogFromAHeldConsentIsLoadedOnlyForTheTermsAndRecordsTheAcceptance)
{
    backend.SetConsents(kTerms);
    // "title" occurs twice and "body" not at all, which sets up the two text rules checked below.
    const std::vector<Consents::Section> sections {{"title", "Held terms", "en", ""}, {"button-accept", "OK", "en", ""},
        {"button-tos", "Read", "en", "https://terms.example/held"}, {"title", "Later title", "en", ""}};
    // Answered YES on purpose: the id is checked before the answer, so a consent to something else
    // cannot count as accepted terms.
    const Consents::Consent other("privacy", "3", Consents::YES, sections, {}, {}, 0);
    TosDialog unloaded(session, other);
    EXPECT_EQ(TosDialog::NOT_LOADED, unloaded.getTosState());
    EXPECT_TRUE(Logged("privacy <> tos"));

    // The version has to match the one the backend publishes, or the acceptance sent at the end
    // would be refused.
    const Consents::Consent terms("tos", "7", Consents::OBSOLETE, sections, {}, {}, 0);
    auto dialog = std::make_unique<TosDialog>(session, terms);
    EXPECT_EQ(TosDialog::NOT_ACCEPTED, dialog->getTosState());
    std::optional<TosDialog::TosState> loaded;
    // Already loaded from the held consent, so this only reports the state, again through a later
    // callback.
    dialog->initialize([&](TosDialog::TosState state) { loaded = state; }, [](TosDialog::ErrorCode, const std::string& message) { ADD_FAILURE() << message; });
    ASSERT_TRUE(PumpUntil([&] { return loaded.has_value(); }));
    EXPECT_EQ(TosDialog::NOT_ACCEPTED, *loaded);
    EXPECT_TRUE(backend.RequestsTo("player/consents").empty());

    std::vector<TosDialog::TosState> dismissed;
    dialog->show([&](TosDialog::TosState state) {
        dismissed.push_back(state);
        // Destroys the dialog from inside its own callback, so the dialog must not touch its
        // members once this returns.
        dialog.reset();
    });
    auto alert = ShownAlert();
    ASSERT_NE(nullptr, alert);
    // A later section of the same id wins; a missing one leaves its text empty.
    EXPECT_EQ("Later title", alert->Title());
    EXPECT_EQ("", alert->Message());
    EXPECT_EQ((std::vector<std::string> {"OK", "Read"}), alert->Buttons());
    ASSERT_TRUE(alert->TapButton(0));
    ASSERT_TRUE(PumpUntil([&] { return !dismissed.empty(); }));
    // Leaves time for a second callback or for leftover work of the destroyed dialog to show
    // itself.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ((std::vector<TosDialog::TosState> {TosDialog::ACCEPTED}), dismissed);
    EXPECT_EQ(nullptr, dialog);
    EXPECT_EQ("YES", backend.ConsentAnswer(PlayerId(), "tos"));
}

// The load's own callback may drop the dialog that asked.
TEST_F(ConsentsTests, TheDialogsLoadCallbacksMayDropTheDialog)
{
    backend.SetConsents(kTerms);
    // Success and failure reach the caller through different callbacks, and each has to survive
    // the dialog being destroyed inside it.
    for (const bool fails : {false, true})
    {
        SCOPED_TRACE(fails);
        backend.ClearOverrides();
        if (fails)
            backend.Override("GET", "player/consents", 503, "down");
        // Held by pointer so that a callback can destroy it; the callbacks capture the pointer by
        // reference, and it is null afterwards.
        auto dialog = std::make_unique<TosDialog>(session, "");
        int calls = 0;
        dialog->initialize(
            [&](TosDialog::TosState) {
                ++calls;
                dialog.reset();
            },
            [&](TosDialog::ErrorCode, const std::string&) {
                ++calls;
                dialog.reset();
            });
        ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
        PumpFor(std::chrono::milliseconds(30));
        EXPECT_EQ(1, calls);
        EXPECT_EQ(nullptr, dialog);
        LiftRateLimits();
    }
}
}
} // namespace mln
