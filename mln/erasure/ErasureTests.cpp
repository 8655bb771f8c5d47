#include "mln/erasure/ErasureDialog.h"
#include "mln/erasure/Eraser.h"

#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/UI/AlertView.h"
#include "Tessel/lang/Analytics.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <optional>

namespace mln
{
namespace
{
struct ErasureEvents : lang::analytics::Listener
{
    std::vector<std::string> heard;
    void onAnalyticsEvent(const lang::analytics::Event& event) override
    {
        if (event.name == "gdpr_api")
        {
            heard.push_back(event.parameters.at("gdpr_event"));
            const auto locale = event.parameters.find("locale");
            locales.push_back(locale == event.parameters.end() ? std::nullopt : std::optional<std::string>(locale->second));
        }
    }
    std::vector<std::optional<std::string>> locales;
};

class ErasureTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;
    ErasureEvents events;

    void SetUp() override
    {
        CloudFixture::SetUp();
        plat::DispatchQueue::Main();
        plat::ui::AlertView::DismissAll();
        lang::analytics::addListener(&events);
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        lang::analytics::removeListener(&events);
        plat::ui::AlertView::DismissAll();
        session.reset();
        CloudFixture::TearDown();
    }
    std::string PlayerId() const { return session->getCurrentPlayer()->getPlayerId(); }
    static std::shared_ptr<plat::ui::AlertView> ShownAlert()
    {
        auto visible = plat::ui::AlertView::Visible();
        return visible.empty() ? nullptr : visible.back();
    }
};

TEST(ErasureReading, ARecordsTimesBecomeSecondsAndItsStateIsReadWhole)
{
    const Eraser::Erasure read = Eraser::parseErasure(R"({"state": "SCHEDULED", "created": 123, "lastModified": -1999, "scheduledErasure": 2500, "extra": 1})");
    EXPECT_EQ(Eraser::Erasure::SCHEDULED, read.state);
    EXPECT_EQ(0, read.created);
    EXPECT_EQ(-1, read.lastModified);
    EXPECT_EQ(2, read.scheduledErasure);
    const struct
    {
        const char* state;
        Eraser::Erasure::ErasureState read;
    } states[] = {{"IN_PROGRESS", Eraser::Erasure::IN_PROGRESS}, {"SUCCEEDED", Eraser::Erasure::SUCCEEDED}, {"FAILED", Eraser::Erasure::FAILED},
        {"in_progress", Eraser::Erasure::NONE}, {"CANCELED", Eraser::Erasure::NONE}, {"", Eraser::Erasure::NONE}};
    for (const auto& c : states)
    {
        const std::string body = std::string(R"({"state": ")") + c.state + R"(", "created": 0, "lastModified": 0, "scheduledErasure": 0})";
        EXPECT_EQ(c.read, Eraser::parseErasure(body).state) << c.state;
    }
    const char* unusable[] = {"", "[]", R"({"state": "SCHEDULED", "lastModified": 0, "scheduledErasure": 0})",
        R"({"state": "SCHEDULED", "created": "12", "lastModified": 0, "scheduledErasure": 0})", R"({"state": 1, "created": 0, "lastModified": 0, "scheduledErasure": 0})"};
    for (const char* body : unusable)
        EXPECT_ANY_THROW(Eraser::parseErasure(body)) << body;
}

TEST(ErasureLocales, ALocaleFindsItsLongestMatchingLocalisation)
{
    const struct
    {
        const char* locale;
        std::vector<std::string> available;
        const char* resolved;
    } cases[] = {
        {"en-US", {"en", "fi"}, "en"},
        {"en_GB", {"en", "fi"}, "en"},
        {"zh-Hans-CN", {"zh-Hans", "zh"}, "zh-Hans"},
        {"zh-Hans-CN", {"zh"}, "zh"},
        {"pt-BR", {"pt", "pt-BR"}, "pt-BR"},
        {"EN", {"en"}, ""},
        {"sv", {"en"}, ""},
        {"", {"en"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.resolved, ErasureDialog::resolveLocale(c.locale, c.available)) << c.locale;
}

TEST_F(ErasureTests, AnErasureIsFiledReadAndWithdrawnWhileScheduled)
{
    Eraser eraser(session);
    std::optional<Eraser::Erasure> read;
    auto fail = [](Eraser::ErrorCode, const std::string& message) { ADD_FAILURE() << message; };
    eraser.getErasureState([&](const Eraser::Erasure& erasure) { read = erasure; }, fail);
    ASSERT_TRUE(PumpUntil([&] { return read.has_value(); }));
    EXPECT_EQ(Eraser::Erasure::NONE, read->state);
    EXPECT_TRUE(events.heard.empty());

    read.reset();
    eraser.requestErasure([&](const Eraser::Erasure& erasure) { read = erasure; }, fail);
    EXPECT_EQ((std::vector<std::string> {"erasure_requested"}), events.heard);
    ASSERT_TRUE(PumpUntil([&] { return read.has_value(); }));
    EXPECT_EQ(Eraser::Erasure::SCHEDULED, read->state);
    EXPECT_GT(read->scheduledErasure, read->created);
    EXPECT_EQ("SCHEDULED", backend.ErasureState(PlayerId()));
    const auto put = backend.RequestsTo("erasure/1/apps/" + backend.ClientId() + "/player/erase");
    ASSERT_EQ(1u, put.size());
    EXPECT_EQ("PUT", put[0].method);
    EXPECT_NE(std::string::npos, put[0].Header("Content-Type").find("application/json"));

    bool cancelled = false;
    eraser.cancelErasure([&] { cancelled = true; }, fail);
    ASSERT_TRUE(PumpUntil([&] { return cancelled; }));
    EXPECT_EQ("", backend.ErasureState(PlayerId()));
    // Both writes name their path alone: no query, an empty body, JSON content.
    const auto cancel = backend.RequestsTo("erasure/1/apps/" + backend.ClientId() + "/player/cancel");
    ASSERT_EQ(1u, cancel.size());
    for (const auto& sent : {put[0], cancel[0]})
    {
        EXPECT_EQ("PUT", sent.method);
        EXPECT_EQ(sent.path, sent.target);
        EXPECT_EQ("", sent.body);
        EXPECT_NE(std::string::npos, sent.Header("Content-Type").find("application/json"));
    }

    backend.SetErasure(PlayerId(), "IN_PROGRESS", 0);
    std::optional<std::pair<Eraser::ErrorCode, std::string>> refused;
    eraser.cancelErasure([] { ADD_FAILURE(); }, [&](Eraser::ErrorCode code, const std::string& message) { refused = {code, message}; });
    ASSERT_TRUE(PumpUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(Eraser::UNEXPECTED_RESPONSE, refused->first);
    EXPECT_NE(std::string::npos, refused->second.find("Erasure can not be cancelled"));
    EXPECT_EQ((std::vector<std::string> {"erasure_requested", "erasure_canceled", "erasure_canceled"}), events.heard);

    backend.Override("GET", "erasure/1/apps/" + backend.ClientId() + "/player", 204, "");
    refused.reset();
    eraser.getErasureState([](const Eraser::Erasure&) { ADD_FAILURE(); }, [&](Eraser::ErrorCode code, const std::string& message) { refused = {code, message}; });
    ASSERT_TRUE(PumpUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(Eraser::UNEXPECTED_RESPONSE, refused->first);
    EXPECT_EQ("", refused->second);
    EXPECT_TRUE(backend.Problems().empty());
}

// What each reply becomes: bodies passed on unchanged, 404 read as no erasure, records read whole.
TEST_F(ErasureTests, EachReplyEndsInOneCallbackWithTheRecordOrTheBody)
{
    enum Operation
    {
        Request,
        Read,
        Cancel,
    };
    const std::string record = R"({"state": "SCHEDULED", "created": 123, "lastModified": 999, "scheduledErasure": 2500})";
    const struct
    {
        Operation operation;
        int status;
        std::string body;
        std::optional<Eraser::ErrorCode> error;
        Eraser::Erasure::ErasureState state;
    } cases[] = {
        {Request, 200, record, std::nullopt, Eraser::Erasure::SCHEDULED},
        // A 204 carries no body, so there is no record to read.
        {Request, 204, "", Eraser::UNEXPECTED_RESPONSE, Eraser::Erasure::NONE},
        {Request, 500, "down {x}", Eraser::UNEXPECTED_RESPONSE, Eraser::Erasure::NONE},
        {Request, 200, "", Eraser::UNEXPECTED_RESPONSE, Eraser::Erasure::NONE},
        {Read, 404, record, std::nullopt, Eraser::Erasure::NONE},
        {Read, 200, record, std::nullopt, Eraser::Erasure::SCHEDULED},
        {Read, 201, record, Eraser::UNEXPECTED_RESPONSE, Eraser::Erasure::NONE},
        {Read, 200, R"({"state": "SCHEDULED", "lastModified": 0, "scheduledErasure": 0})", Eraser::UNEXPECTED_RESPONSE, Eraser::Erasure::NONE},
        {Cancel, 204, "", std::nullopt, Eraser::Erasure::NONE},
        {Cancel, 200, "not read", std::nullopt, Eraser::Erasure::NONE},
        {Cancel, 409, "Erasure can not be cancelled", Eraser::UNEXPECTED_RESPONSE, Eraser::Erasure::NONE},
    };
    const char* paths[] = {"player/erase", "/player", "player/cancel"};
    Eraser eraser(session);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(paths[c.operation]) + " " + std::to_string(c.status) + " " + c.body);
        backend.ClearOverrides();
        backend.Override(c.operation == Read ? "GET" : "PUT", paths[c.operation], c.status, c.body);
        const size_t logged = log.messages().size();
        int calls = 0;
        std::optional<Eraser::Erasure> read;
        std::optional<Eraser::ErrorCode> failed;
        std::string message;
        auto onRecord = [&](const Eraser::Erasure& erasure) { ++calls, read = erasure; };
        auto onError = [&](Eraser::ErrorCode code, const std::string& text) { ++calls, failed = code, message = text; };
        if (c.operation == Request)
            eraser.requestErasure(onRecord, onError);
        else if (c.operation == Read)
            eraser.getErasureState(onRecord, onError);
        else
            eraser.cancelErasure([&] { ++calls; }, onError);
        EXPECT_EQ(0, calls);
        ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
        PumpFor(std::chrono::milliseconds(20));
        EXPECT_EQ(1, calls);
        EXPECT_EQ(c.error, failed);
        const bool unreadable = failed && (c.status == 200 || (c.operation == Request && c.status == 204));
        if (failed && !unreadable)
        {
            EXPECT_EQ(c.body, message);
        }
        if (unreadable)
        {
            EXPECT_FALSE(message.empty());
        }
        if (read)
        {
            EXPECT_EQ(c.state, read->state);
            const std::int64_t times[] = {read->created, read->lastModified, read->scheduledErasure};
            const std::int64_t expected[] = {0, 0, c.state == Eraser::Erasure::SCHEDULED ? 2 : 0};
            EXPECT_TRUE(std::equal(std::begin(times), std::end(times), std::begin(expected)));
        }
        // An unreadable record is reported, not logged.
        const auto lines = log.messages();
        if (unreadable)
        {
            for (auto line = lines.begin() + logged; line != lines.end(); ++line)
                EXPECT_EQ(std::string::npos, line->find(message)) << *line;
        }
        LiftRateLimits();
    }
}

// A session without tokens sends nothing; a service gone before its reply calls back nothing.
TEST_F(ErasureTests, ARefusedOrAbandonedRequestReportsTheRefusalOrNothing)
{
    Eraser idle(std::make_shared<Session>(Parameters()));
    std::vector<std::pair<Eraser::ErrorCode, std::string>> failures;
    auto onError = [&](Eraser::ErrorCode code, const std::string& message) { failures.emplace_back(code, message); };
    idle.requestErasure([](const Eraser::Erasure&) { ADD_FAILURE(); }, onError);
    idle.getErasureState([](const Eraser::Erasure&) { ADD_FAILURE(); }, onError);
    idle.cancelErasure([] { ADD_FAILURE(); }, onError);
    ASSERT_TRUE(PumpUntil([&] { return failures.size() == 3; }));
    for (const auto& failure : failures)
        EXPECT_EQ(std::make_pair(Eraser::REQUEST_FAILED, std::string("Session not initialized!")), failure);
    // The two writes log their event although nothing was sent.
    EXPECT_EQ((std::vector<std::string> {"erasure_requested", "erasure_canceled"}), events.heard);

    backend.SetLatencyMilliseconds(100);
    bool heard = false;
    {
        Eraser gone(session);
        auto any = [&](Eraser::ErrorCode, const std::string&) { heard = true; };
        gone.requestErasure([&](const Eraser::Erasure&) { heard = true; }, any);
        gone.getErasureState([&](const Eraser::Erasure&) { heard = true; }, any);
        gone.cancelErasure([&] { heard = true; }, any);
        PumpFor(std::chrono::milliseconds(20));
    }
    PumpFor(std::chrono::milliseconds(250));
    EXPECT_FALSE(heard);
}

TEST_F(ErasureTests, TheDialogShowsTheDateOfAScheduledErasureAndItsButtonCancelsIt)
{
    const struct
    {
        const char* state;
        std::optional<ErasureDialog::ErrorCode> error;
    } refusals[] = {{"", ErasureDialog::NOT_SCHEDULED}, {"FAILED", ErasureDialog::NOT_SCHEDULED}, {"SUCCEEDED", ErasureDialog::ALREADY_ERASED}};
    for (const auto& c : refusals)
    {
        SCOPED_TRACE(c.state);
        backend.SetErasure(PlayerId(), c.state, 0);
        ErasureDialog dialog(session, "en_GB");
        std::optional<ErasureDialog::ErrorCode> failed;
        dialog.initialize([] { ADD_FAILURE(); }, [&](ErasureDialog::ErrorCode code, const std::string&) { failed = code; });
        ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
        EXPECT_EQ(c.error, failed);
        bool dismissed = false;
        dialog.show([&] { dismissed = true; });
        EXPECT_EQ(nullptr, ShownAlert());
        ASSERT_TRUE(PumpUntil([&] { return dismissed; }));
        EXPECT_FALSE(dialog.getErasureCompleted());
    }

    for (const char* state : {"SCHEDULED", "IN_PROGRESS"})
    {
        SCOPED_TRACE(state);
        // 2031-01-02 10:00 UTC.
        backend.SetErasure(PlayerId(), state, 1925114400000LL);
        ErasureDialog dialog(session, "en_GB");
        bool ready = false;
        dialog.initialize([&] { ready = true; }, [](ErasureDialog::ErrorCode, const std::string& message) { ADD_FAILURE() << message; });
        ASSERT_TRUE(PumpUntil([&] { return ready; }));
        int dismissed = 0;
        dialog.show([&] { ++dismissed; });
        auto alert = ShownAlert();
        ASSERT_NE(nullptr, alert);
        EXPECT_EQ(0u, alert->Title().find("Your purchases, game progress, and personal data will be erased on ")) << alert->Title();
        EXPECT_NE(std::string::npos, alert->Title().find("2031")) << alert->Title();
        EXPECT_EQ("To continue playing, you can cancel the erasure.", alert->Message());
        EXPECT_EQ((std::vector<std::string> {"Cancel Erasure"}), alert->Buttons());
        events.heard.clear();
        ASSERT_TRUE(alert->TapButton(0));
        ASSERT_TRUE(PumpUntil([&] { return dismissed == 1; }));
        EXPECT_EQ((std::vector<std::string> {"erasure_canceled"}), events.heard);
        // Only a scheduled erasure can be withdrawn; one under way is reported as completed.
        const bool underWay = std::string(state) == "IN_PROGRESS";
        EXPECT_EQ(underWay, dialog.getErasureCompleted());
        EXPECT_EQ(underWay ? "IN_PROGRESS" : "", backend.ErasureState(PlayerId()));
    }

    // A failed read passes the service's message on, under the dialog's code for it.
    const struct
    {
        int status;
        ErasureDialog::ErrorCode code;
    } failures[] = {{500, ErasureDialog::OTHER_ERROR}, {400, ErasureDialog::OTHER_ERROR}};
    for (const auto& c : failures)
    {
        backend.Override("GET", "erasure/1/apps/" + backend.ClientId() + "/player", c.status, "state down");
        ErasureDialog dialog(session, "");
        std::optional<std::pair<ErasureDialog::ErrorCode, std::string>> failed;
        dialog.initialize([] { ADD_FAILURE(); }, [&](ErasureDialog::ErrorCode code, const std::string& message) { failed = {code, message}; });
        ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
        EXPECT_EQ(std::make_pair(c.code, std::string("state down")), *failed);
        EXPECT_TRUE(Logged("Failed to get erasure state"));
        backend.ClearOverrides();
        LiftRateLimits();
    }
    std::optional<std::pair<ErasureDialog::ErrorCode, std::string>> refused;
    ErasureDialog tokenless(std::make_shared<Session>(Parameters()), "");
    tokenless.initialize([] { ADD_FAILURE(); }, [&](ErasureDialog::ErrorCode code, const std::string& message) { refused = {code, message}; });
    ASSERT_TRUE(PumpUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(std::make_pair(ErasureDialog::REQUEST_FAILED, std::string("Session not initialized!")), *refused);

    // A dialog gone before its answer hears nothing.
    backend.SetErasure(PlayerId(), "SCHEDULED", 0);
    bool heard = false;
    {
        ErasureDialog dialog(session, "");
        dialog.initialize([&] { heard = true; }, [&](ErasureDialog::ErrorCode, const std::string&) { heard = true; });
    }
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(heard);
    EXPECT_TRUE(backend.Problems().empty());
}

// Only the exact words "Erasure can not be cancelled", anywhere in the refusal, mark the erasure
// completed; the showing is logged with the matched localisation, empty when none matched.
TEST_F(ErasureTests, ARefusedCancellationMarksTheErasureCompletedOnlyForItsExactWords)
{
    const struct
    {
        const char* refusal;
        bool completed;
    } cases[] = {{"Sorry: Erasure can not be cancelled now", true}, {"erasure can not be cancelled", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.refusal);
        backend.ClearOverrides();
        backend.SetErasure(PlayerId(), "SCHEDULED", 1925114400000LL);
        ErasureDialog dialog(session, "EN");
        bool ready = false;
        dialog.initialize([&] { ready = true; }, [](ErasureDialog::ErrorCode, const std::string& message) { ADD_FAILURE() << message; });
        ASSERT_TRUE(PumpUntil([&] { return ready; }));
        // Ready already: no second read of the state.
        const size_t reads = backend.RequestsTo("erasure/1/apps/" + backend.ClientId() + "/player").size();
        ready = false;
        dialog.initialize([&] { ready = true; }, [](ErasureDialog::ErrorCode, const std::string& message) { ADD_FAILURE() << message; });
        EXPECT_FALSE(ready);
        ASSERT_TRUE(PumpUntil([&] { return ready; }));
        EXPECT_EQ(reads, backend.RequestsTo("erasure/1/apps/" + backend.ClientId() + "/player").size());

        events.heard.clear();
        events.locales.clear();
        int dismissed = 0;
        dialog.show([&] { ++dismissed; });
        EXPECT_EQ((std::vector<std::string> {"erasure_dialog_shown"}), events.heard);
        EXPECT_EQ((std::vector<std::optional<std::string>> {std::string()}), events.locales);
        backend.Override("PUT", "player/cancel", 409, c.refusal);
        ASSERT_NE(nullptr, ShownAlert());
        ASSERT_TRUE(ShownAlert()->TapButton(0));
        ASSERT_TRUE(PumpUntil([&] { return dismissed == 1; }));
        PumpFor(std::chrono::milliseconds(30));
        EXPECT_EQ(1, dismissed);
        EXPECT_EQ(c.completed, dialog.getErasureCompleted());
        EXPECT_TRUE(Logged("Failed to cancel erasure"));
        LiftRateLimits();
    }
    backend.ClearOverrides();
}

// A second showing replaces the first silently; the callback of the last one may drop the dialog.
TEST_F(ErasureTests, TheLastShowingsCallbackRunsOnceAndMayDropTheDialog)
{
    backend.SetErasure(PlayerId(), "SCHEDULED", 1925114400000LL);
    auto dialog = std::make_unique<ErasureDialog>(session, "");
    bool ready = false;
    dialog->initialize([&] { ready = true; }, [](ErasureDialog::ErrorCode, const std::string& message) { ADD_FAILURE() << message; });
    ASSERT_TRUE(PumpUntil([&] { return ready; }));
    int first = 0;
    int second = 0;
    dialog->show([&] { ++first; });
    auto replaced = ShownAlert();
    ASSERT_NE(nullptr, replaced);
    dialog->show([&] {
        ++second;
        dialog.reset();
    });
    EXPECT_FALSE(replaced->IsVisible());
    ASSERT_EQ(1u, plat::ui::AlertView::Visible().size());
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(backend.RequestsTo("player/cancel").empty());
    ASSERT_TRUE(ShownAlert()->TapButton(0));
    ASSERT_TRUE(PumpUntil([&] { return second == 1; }));
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(nullptr, dialog);
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
    EXPECT_EQ("", backend.ErasureState(PlayerId()));
}
}
} // namespace mln
