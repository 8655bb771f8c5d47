/*
 * Exercises the consents proxy as bare records, as a service talking to a test backend, and
 * through its static invoke steps without a service. The service tests start a request, pump until
 * a callback lands, then compare what was heard with what the backend recorded. The member tables
 * state for each listed member how it treats a disposed proxy and whether it raises a pending
 * failure. A pending failure is state of the thread, so several tests end by checking that none is
 * left behind.
 */
#include "Scripts/Binding/privacy/Consents.h"
#include "Scripts/Binding/MlnSdkProxyTesting.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
// The first consent has no sections and the second has two, of which only the body carries a url.
// Neither entry holds an answer, and the tos consent is later expected to read as NotAnswered.
const char* const kConsents = R"([{"consentId": "privacy", "version": "3", "consent": {"sections": []}},
    {"consentId": "tos", "version": "4", "consent": {"sections": [
        {"id": "title", "text": "Terms"}, {"id": "body", "text": "Cobblecart's terms.", "url": "https://terms.example/"}]}}])";

// Getters hand back separate copies, so the test edits and releases parts of one read and looks
// for the change in another read and in the record itself.
TEST(ConsentsRecords, ARecordReadsBackWhatItWasGivenAndEachReadOfItsSectionsIsItsOwn)
{
    const std::vector<Consents::Section> sections {{"title", "Terms", "en", ""}, {"body", "Text", "en", "https://terms.example/"}};
    // 1LL << 40 is 1099511627776, which needs more than 32 bits; a time cut to 32 bits on its way
    // through the exports would read back as 0 and fail the check below.
    Consents::Consent consent("tos", "4", Consents::Yes, sections, {{"kind", "legal"}}, {"play", "chat"}, 1LL << 40);
    EXPECT_EQ("tos", consent.GetId());
    EXPECT_EQ("4", consent.GetVersion());
    EXPECT_EQ(Consents::Yes, consent.GetAnswer());
    EXPECT_EQ(1LL << 40, consent.GetModified());
    EXPECT_EQ((std::map<std::string, std::string> {{"kind", "legal"}}), consent.GetProperties());
    EXPECT_EQ((std::vector<std::string> {"play", "chat"}), consent.GetGrants());
    // The cast puts in the raw number 3, and the getter is expected to report it as No.
    consent.SetAnswer(static_cast<Consents::Answer>(3));
    EXPECT_EQ(Consents::No, consent.GetAnswer());

    // Both reads are taken before any change, so the second one shows whether it shares storage
    // with the first.
    std::vector<Consents::Section> first = consent.GetSections();
    const std::vector<Consents::Section> second = consent.GetSections();
    // These assert rather than expect, because the lines below index element 1 and would run past
    // a shorter vector.
    ASSERT_EQ(2u, first.size());
    ASSERT_EQ(2u, second.size());
    first[1].SetText("changed");
    first[0].Dispose();
    EXPECT_EQ("Text", second[1].GetText());
    EXPECT_EQ("title", second[0].GetId());
    // A fresh read asks the record itself: it still says "Text", so the edit to first[1] did not
    // reach it.
    EXPECT_EQ("Text", consent.GetSections()[1].GetText());
    EXPECT_EQ("https://terms.example/", consent.GetSections()[1].GetUrl());

    // Setting copies in; the record keeps nothing of what it was handed.
    consent.SetSections({first[1]});
    // Empty arguments must clear what the constructor filled in, here one property and two grants,
    // not leave the old entries standing.
    consent.SetProperties({});
    consent.SetGrants({});
    consent.SetId("privacy");
    // The source changes after the copy was made, so the record must still say "changed", the text
    // at the time of SetSections, and not "later".
    first[1].SetText("later");
    ASSERT_EQ(1u, consent.GetSections().size());
    EXPECT_EQ("changed", consent.GetSections()[0].GetText());
    EXPECT_TRUE(consent.GetProperties().empty());
    EXPECT_TRUE(consent.GetGrants().empty());
    EXPECT_EQ("privacy", consent.GetId());

    // A released section is refused when it is read or copied into a record.
    EXPECT_THROW(first[0].GetId(), ObjectDisposedError);
    // The try block is there to read the message, which names the native parameter type and so
    // ties the refusal to the copy of a section rather than to some other null argument.
    try
    {
        consent.SetSections({first[0]});
        ADD_FAILURE() << "a released section was taken";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Consents::Section const & type is null", error.what());
    }
    // Copied before the disposal, the second consent has a native record of its own and still
    // reads after its source is released.
    const Consents::Consent copy(consent);
    consent.Dispose();
    EXPECT_THROW(consent.GetSections(), ObjectDisposedError);
    EXPECT_EQ("privacy", copy.GetId());
    // The refusals above reached the caller as exceptions; one left pending would surface later in
    // an unrelated call on this thread.
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// Gives the tests the player id and request path under which the backend stores and logs consents.
// PlayerId dereferences the current player, so it needs a session that has one.
class ConsentsProxy : public mln::testing::SignedInFixture<mln::Session>
{
protected:
    std::string PlayerId() const { return session->getCurrentPlayer()->getPlayerId(); }
    std::string ConsentsPath() const { return "consent/1/apps/" + backend.ClientId() + "/player/consents"; }
};

// One service goes through a read, an answer and a failing read. Everything heard lands in a
// single vector, so the last comparison checks the order of the answers and that none came twice.
TEST_F(ConsentsProxy, TheConsentsReadAreTheAnswersOwnAndAnAnswerIsRecordedOnce)
{
    backend.SetConsents(kConsents);
    Consents consents(session);
    std::vector<std::string> heard;
    std::vector<Consents::Consent> kept;
    // Shared by all three requests, so an unexpected failure also grows heard: the wait ends at
    // once and the final comparison shows the code and message.
    auto failed = [&](Consents::ErrorCode code, const std::string& message) {
        heard.push_back("error " + std::to_string(code) + " " + message);
    };
    consents.GetConsents(
        "en_GB",
        [&](std::vector<Consents::Consent> read) {
            heard.push_back("read " + std::to_string(read.size()));
            // Taking the vector by move leaves kept owning the records once the callback has
            // returned.
            kept = std::move(read);
        },
        failed);
    // The request counts as pending from the call until its answer is delivered, so the count is 1
    // before pumping and 0 after it.
    EXPECT_EQ(1u, consents.PendingCallbackCount());
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(0u, consents.PendingCallbackCount());
    ASSERT_EQ(2u, kept.size());
    // The list outlives the answer; releasing one consent leaves the others.
    kept[0].Dispose();
    EXPECT_EQ("tos", kept[1].GetId());
    EXPECT_EQ(Consents::NotAnswered, kept[1].GetAnswer());
    ASSERT_EQ(2u, kept[1].GetSections().size());
    EXPECT_EQ("https://terms.example/", kept[1].GetSections()[1].GetUrl());

    // The id and version come from the record just read, so the answer names the same version that
    // the backend handed out.
    consents.UpdateAnswer(
        kept[1].GetId(), kept[1].GetVersion(), Consents::Yes, [&] { heard.push_back("answered"); }, failed);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ("YES", backend.ConsentAnswer(PlayerId(), "tos"));
    // Besides the stored result, the body of the latest request must contain the quoted word,
    // which pins the value as it is sent.
    EXPECT_NE(std::string::npos, backend.RequestsTo(ConsentsPath()).back().body.find("\"YES\""));

    // From here a GET of the consents gets status 400 with the body "refused", which the error
    // callback hears as code 1 and that text, hence "error 1 refused" in the list.
    backend.Override("GET", "player/consents", 400, "refused");
    consents.GetConsents(
        "", [&](std::vector<Consents::Consent>) { heard.push_back("read"); }, failed);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 3; }));
    // Another 50 ms of pumping gives a duplicate answer time to show up before the exact list is
    // compared.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ((std::vector<std::string> {"read 2", "answered", "error 1 refused"}), heard);
    EXPECT_EQ(0u, consents.PendingCallbackCount());
}

// Covers missing callbacks, disposal while requests are under way, and a request made after
// disposal. All callbacks raise the same counter, so 0 at the end means that none of them ran.
TEST_F(ConsentsProxy, RefusedRequestsSendNothingAndADisposedServiceHearsNothing)
{
    backend.SetConsents(kConsents);
    Consents consents(session);
    int heard = 0;
    auto read = [&](std::vector<Consents::Consent>) { ++heard; };
    auto answered = [&] { ++heard; };
    auto failed = [&](Consents::ErrorCode, const std::string&) { ++heard; };
    // A missing success callback and a missing error callback are each refused, and the zero count
    // after them shows that neither call left its other callback registered.
    EXPECT_THROW(consents.GetConsents("", nullptr, failed), ArgumentError);
    EXPECT_THROW(consents.UpdateAnswer("tos", "4", Consents::Yes, answered, nullptr), ArgumentError);
    EXPECT_EQ(0u, consents.PendingCallbackCount());

    consents.GetConsents("", read, failed);
    consents.UpdateAnswer("tos", "4", Consents::Yes, answered, failed);
    EXPECT_EQ(2u, consents.PendingCallbackCount());
    // Disposal drops both pending callbacks, and a second call must be accepted without an error.
    consents.Dispose();
    consents.Dispose();
    EXPECT_EQ(0u, consents.PendingCallbackCount());
    try
    {
        consents.UpdateAnswer("tos", "4", Consents::No, answered, failed);
        ADD_FAILURE() << "a disposed service took a request";
    }
    catch (const ObjectDisposedError& error)
    {
        EXPECT_STREQ("Cannot access a disposed object: Consents", error.what());
    }
    // The 300 ms let replies to the two earlier requests come in, so a callback that survived the
    // disposal would be counted.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(0, heard);
    // What was sent before the disposal may land; the refused answer never goes out.
    for (const auto& request : backend.RequestsTo(ConsentsPath()))
        EXPECT_EQ(std::string::npos, request.body.find("\"NO\"")) << request.body;
    EXPECT_NE("NO", backend.ConsentAnswer(PlayerId(), "tos"));

    // A null session gives NullReferenceError here, whereas the eraser's constructor gives
    // ArgumentNullError; code that catches one does not catch the other by name.
    EXPECT_THROW(Consents {std::shared_ptr<mln::IdentitySessionBase>()}, NullReferenceError);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// The invoke members run a report still pending first, then refuse a missing callback.
TEST(ConsentsInvoke, APendingReportGoesFirstAndAMissingCallbackIsRefused)
{
    int ran = 0;
    EXPECT_THROW(Consents::OnUpdateAnswerSuccessCallback(nullptr), ArgumentNullError);
    EXPECT_THROW(Consents::OnGetConsentsSuccessCallback(nullptr, {}), ArgumentNullError);
    EXPECT_THROW(Consents::OnErrorCallback(nullptr, Consents::OtherFailure, ""), ArgumentNullError);
    // The comparison adds 1 only if code 7 and the text "m" both arrive unchanged, so ran at 1
    // proves the call and its arguments together.
    Consents::OnErrorCallback([&](Consents::ErrorCode code, const std::string& message) { ran += code == 7 && message == "m"; },
        static_cast<Consents::ErrorCode>(7), "m");
    EXPECT_EQ(1, ran);

    // A record copied from a released one leaves the null-record report pending until raised.
    MlnSdkPInvoke::Ensure();
    // Called directly, the export returns null and leaves the failure pending; nothing throws
    // until a member that checks for it runs.
    EXPECT_EQ(nullptr, MlnSdkPInvoke::Mln_new_Consents_Consent_1(nullptr));
    ASSERT_TRUE(MlnSdkPendingException::Pending());
    // The pending failure is raised before the callback is reached, so ran stays at 1, and raising
    // it also clears it from the thread.
    EXPECT_THROW(Consents::OnErrorCallback([&](Consents::ErrorCode, const std::string&) { ++ran; }, Consents::NoResponse, ""),
        ArgumentNullError);
    EXPECT_EQ(1, ran);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// Which members refuse a disposed proxy and which raise a failure left pending on their thread.
TEST_F(ConsentsProxy, EachMemberMakesTheChecksOfItsRow)
{
    using testing::Disposed;
    using P = Consents;
    // Does nothing, because the table looks at the checks a member makes and not at the answers.
    auto error = [](Consents::ErrorCode, const std::string&) {};
    // A row holds a label, the expected behaviour on a disposed proxy, whether a pending failure
    // is raised, and a call that runs the member. OnUpdateAnswerSuccessCallback is the one service
    // row with false: it runs its callback even while a failure is pending.
    testing::ExpectMemberTable<P>("Consents", [&] { return std::make_unique<P>(session); },
        {
            {"constructor", Disposed::Works, true, [&](P&) { P made(session); }},
            {"GetConsents", Disposed::Refused, true, [&](P& p) { p.GetConsents(
                                                                     "en", [](std::vector<Consents::Consent>) {}, error); }},
            {"UpdateAnswer", Disposed::Refused, true, [&](P& p) { p.UpdateAnswer(
                                                                      "tos", "1", Consents::Yes, [] {}, error); }},
            {"OnUpdateAnswerSuccessCallback", Disposed::Works, false, [](P&) { P::OnUpdateAnswerSuccessCallback([] {}); }},
            {"OnGetConsentsSuccessCallback", Disposed::Works, true, [](P&) { P::OnGetConsentsSuccessCallback([](std::vector<Consents::Consent>) {}, {}); }},
            {"OnErrorCallback", Disposed::Works, true, [&](P&) { P::OnErrorCallback(error, Consents::BadRequest, "x"); }},
        });
    using C = Consents::Consent;
    // The getters refuse a disposed consent, while the setters listed and the copy constructor are
    // Unchecked. The constructors, id, version and the properties getter raise a pending failure;
    // the rows for answer, sections, grants and modified do not. A new member needs a row that
    // matches its own checks.
    testing::ExpectMemberTable<C>("Consent",
        [] { return std::make_unique<C>("tos", "1", Consents::No, std::vector<Consents::Section> {}, std::map<std::string, std::string> {{"k", "v"}},
                 std::vector<std::string> {"g"}, 5); },
        {
            {"constructor", Disposed::Works, true, [](C&) { C made("id", "2", Consents::Yes, {}, {}, {}, 0); }},
            {"copy constructor", Disposed::Unchecked, true, [](C& c) { C copy(c); }},
            {"Id get", Disposed::Refused, true, [](C& c) { EXPECT_EQ("tos", c.GetId()); }},
            {"Id set", Disposed::Unchecked, true, [](C& c) { c.SetId("privacy"); }},
            {"Version get", Disposed::Refused, true, [](C& c) { EXPECT_EQ("1", c.GetVersion()); }},
            {"Version set", Disposed::Unchecked, true, [](C& c) { c.SetVersion("2"); }},
            {"Answer get", Disposed::Refused, false, [](C& c) { EXPECT_EQ(Consents::No, c.GetAnswer()); }},
            {"Answer set", Disposed::Unchecked, false, [](C& c) { c.SetAnswer(Consents::Yes); }},
            {"Sections get", Disposed::Refused, false, [](C& c) { c.GetSections(); }},
            // Through the borrowed map's enumeration, whose reads check.
            {"Properties get", Disposed::Refused, true, [](C& c) { EXPECT_EQ(1u, c.GetProperties().size()); }},
            {"Grants get", Disposed::Refused, false, [](C& c) { EXPECT_EQ(1u, c.GetGrants().size()); }},
            {"Modified get", Disposed::Refused, false, [](C& c) { EXPECT_EQ(5, c.GetModified()); }},
            {"Modified set", Disposed::Unchecked, false, [](C& c) { c.SetModified(6); }},
        });
    using S = Consents::Section;
    // All the section rows raise a pending failure. As with the consent, the getters refuse a
    // disposed section and the setters listed do not check.
    testing::ExpectMemberTable<S>("Section", [] { return std::make_unique<S>("s", "text", "en", "https://x"); },
        {
            {"constructor", Disposed::Works, true, [](S&) { S made("a", "b", "c", "d"); }},
            {"copy constructor", Disposed::Unchecked, true, [](S& s) { S copy(s); }},
            {"Id get", Disposed::Refused, true, [](S& s) { EXPECT_EQ("s", s.GetId()); }},
            {"Text get", Disposed::Refused, true, [](S& s) { EXPECT_EQ("text", s.GetText()); }},
            {"Locale get", Disposed::Refused, true, [](S& s) { EXPECT_EQ("en", s.GetLocale()); }},
            {"Url get", Disposed::Refused, true, [](S& s) { EXPECT_EQ("https://x", s.GetUrl()); }},
            {"Id set", Disposed::Unchecked, true, [](S& s) { s.SetId("t"); }},
            {"Url set", Disposed::Unchecked, true, [](S& s) { s.SetUrl("https://y"); }},
        });
    // The rows above start requests without waiting for their answers, so an empty table shows
    // that the callbacks went away with their services.
    EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
}
}
}
