/*
 * Tests the exported privacy functions from the script's side, with C callbacks that note what
 * they hear in shared lists. The first namespace makes services and records through the exports,
 * fires or requests answers, and compares the noted calls and null reports as exact sequences, so
 * an extra, missing or reordered one fails. One fixture there works with a simulated backend to
 * follow requests all the way out and back. The second namespace lists the exports as table rows
 * that describe their arguments, and runs one shared check of argument order and null reports over
 * each row.
 */
#include "mln/binding/PrivacyWrappers.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/binding/ExportTableTesting.h"
#include "mln/binding/PrivacyDirectors.h"
#include "mln/core/Application.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"
#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace privacy_wrappers_tests
{
// Shared by the fixtures of this namespace and emptied in their SetUp; tests compare it as a
// whole, so it also proves that nothing else was reported.
std::vector<std::string> s_NullReports;
// Notes answers without their handles, for tests that pass null handles; s_Answers is the list
// that keeps the handle.
std::vector<std::string> s_Calls;

// The second text, the parameter name in SWIG's convention, is left out, so the tests do not
// depend on it.
void onArgumentNull(const char* message, const char*)
{
    s_NullReports.push_back(message ? message : "<null>");
}

// Leaves a marker in the same list, so an argument reported as the wrong kind breaks the exact
// comparisons instead of passing unseen.
void onOther(const char*, const char*)
{
    s_NullReports.push_back("<other kind>");
}

// The copy comes from malloc, which is why the tests release texts and messages with free;
// changing the allocation here means changing each of those releases too.
char* copyText(const char* text)
{
    return strdup(text);
}

void onDone(void*)
{
    s_Calls.push_back("done");
}

// Turns the state into text such as "state 1", which lets answers of different types share one
// ordered list.
void onState(void*, int state)
{
    s_Calls.push_back("state " + std::to_string(state));
}

// Code 1 with "gone" becomes "error 1 gone", and an empty message leaves a trailing blank, as in
// "error 2 ".
void onError(void*, int code, char* message)
{
    s_Calls.push_back("error " + std::to_string(code) + " " + (message ? message : "<null>"));
    // The message belongs to the receiver, and it is freed after the line above has copied it. A
    // null pointer is harmless to free.
    std::free(message);
}

// PrivacyWrappers does not empty this list in its SetUp, so a test of that fixture which uses it
// must clear it first. Keeping handle and text together shows that an answer came with the right
// handle and not merely that it came.
std::vector<std::pair<void*, std::string>> s_Answers;

void onHandleState(void* handle, int state)
{
    s_Answers.emplace_back(handle, "state " + std::to_string(state));
}

// Works like onError, freeing included, but keeps the handle so that an error can be traced to the
// request that caused it.
void onHandleError(void* handle, int code, char* message)
{
    s_Answers.emplace_back(handle, "error " + std::to_string(code) + " " + (message ? message : "<null>"));
    std::free(message);
}

// Takes over a text returned by a getter, so each call of a getter inside an expectation releases
// what it received. Null becomes "<null>", which keeps a missing text distinct from an empty one.
std::string taken(char* text)
{
    std::string copy = text != nullptr ? text : "<null>";
    std::free(text);
    return copy;
}

// Registers the report and string callbacks around each test and offers a session that needs no
// backend. The exports reach these callbacks through process-wide registration, not through an
// argument, so the fixture has to undo it afterwards.
class PrivacyWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        s_Calls.clear();
        // The middle slot is the one for null arguments. The other two lead to the marker, so a
        // report sent through the wrong slot is noticed.
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        // Clearing the slots keeps later tests in the same process from writing into these lists
        // through callbacks left behind.
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }

    // Declared with the base type because its address is passed as a void pointer and read back as
    // a shared pointer to IdentitySessionBase; the address of a shared pointer to TestSession
    // would be of another type.
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
};

// Every service a script makes is a director: its hooks reach what the script connected, and
// nothing before.
TEST_F(PrivacyWrappers, ServicesMadeForScriptsAnswerThroughTheirConnectedHooks)
{
    // The exports receive the address of the shared pointer, not the session's own address, and
    // each service takes its own share of ownership from it.
    void* consents = _Mln_new_Consents(&m_Session);
    void* eraser = _Mln_new_Eraser(&m_Session);
    void* summary = _Mln_new_Summary(&m_Session);
    void* erasureDialog = _Mln_new_ErasureDialog_1(&m_Session);
    void* tosDialog = _Mln_new_TosDialog_0(&m_Session, "en");
    // Calls one hook of each service through the SDK base type, as the services themselves do, so
    // virtual dispatch has to find the director. The casts from void require the exports to return
    // the address of that base type.
    const auto fire = [&] {
        static_cast<mln::Consents*>(consents)->onUpdateAnswerSuccessCallback(nullptr);
        static_cast<mln::Eraser*>(eraser)->onErrorCallback(nullptr, static_cast<mln::Eraser::ErrorCode>(1), "gone");
        static_cast<mln::Summary*>(summary)->onErrorCallback(nullptr, static_cast<mln::Summary::ErrorCode>(2), "");
        static_cast<mln::ErasureDialog*>(erasureDialog)->onDialogDismissedCallback(nullptr);
        static_cast<mln::TosDialog*>(tosDialog)->onInitSuccessCallback(nullptr, static_cast<mln::TosDialog::TosState>(1));
    };
    fire();
    // The directors exist but have no entries yet, so the five hooks are heard by nobody and none
    // of them crashes on an empty entry.
    EXPECT_TRUE(s_Calls.empty());
    _Mln_Consents_director_connect(consents, onDone, nullptr, onError);
    _Mln_Eraser_director_connect(eraser, nullptr, onError, onDone);
    _Mln_Summary_director_connect(summary, nullptr, onError);
    _Mln_ErasureDialog_director_connect(erasureDialog, onDone, onDone, onError);
    _Mln_TosDialog_director_connect(tosDialog, onState, onState, onError);
    fire();
    // The order is that of the calls in fire, one entry per service. The null entries for consents
    // and records are not touched, since fire does not use those hooks.
    EXPECT_EQ((std::vector<std::string> {"done", "error 1 gone", "error 2 ", "done", "state 1"}), s_Calls);
    // A second connect replaces every function, the ones it passes as null included.
    s_Calls.clear();
    _Mln_Consents_director_connect(consents, nullptr, nullptr, onError);
    _Mln_ErasureDialog_director_connect(erasureDialog, onDone, nullptr, onError);
    _Mln_TosDialog_director_connect(tosDialog, nullptr, onState, onError);
    fire();
    // Three of the five hooks now lead to a null entry: the consents' answer, the erasure dialog's
    // dismissal and the terms dialog's start. What remains comes from the eraser and the summary,
    // which were not connected again.
    EXPECT_EQ((std::vector<std::string> {"error 1 gone", "error 2 "}), s_Calls);
    // Connecting nothing, or a service the SDK made itself, changes nothing.
    s_Calls.clear();
    // Made directly from the SDK class, so it is no director; connect has to recognise this and
    // leave the object alone instead of treating it as one.
    auto plain = std::make_unique<mln::Consents>(m_Session);
    _Mln_Consents_director_connect(plain.get(), onDone, nullptr, onError);
    _Mln_Consents_director_connect(nullptr, onDone, nullptr, onError);
    _Mln_TosDialog_director_connect(nullptr, onState, onState, onError);
    plain->onUpdateAnswerSuccessCallback(nullptr);
    EXPECT_TRUE(s_Calls.empty());
    // Releases the plain service's hold on the session, without which the count at the end of the
    // test would be 2.
    plain.reset();
    // A null service passed to connect is ignored silently, unlike a null session or text, so the
    // list must still be empty.
    EXPECT_TRUE(s_NullReports.empty());
    _Mln_delete_TosDialog(tosDialog);
    _Mln_delete_ErasureDialog(erasureDialog);
    _Mln_delete_Summary(summary);
    _Mln_delete_Eraser(eraser);
    _Mln_delete_Consents(consents);
    // One owner left, the fixture, shows that the five deletes each destroyed a whole service and
    // gave back its share of the session.
    EXPECT_EQ(1, m_Session.use_count());
}

// The terms dialog's requests answer at the hooks their exports bind, with the script's handles.
TEST_F(PrivacyWrappers, TermsDialogRequestsAnswerAtTheirOwnHooks)
{
    // This list outlives single tests and the fixture's SetUp does not empty it.
    s_Answers.clear();
    void* dialog = _Mln_new_TosDialog_0(&m_Session, "en");
    _Mln_TosDialog_director_connect(dialog, onHandleState, onHandleState, onHandleError);
    // The two integers serve as handles through their addresses, which are distinct and valid for
    // the whole test; their values are not used.
    int shown = 0;
    int failed = 0;
    // Shown before it was initialized: dismissed at once, with nothing loaded.
    _Mln_TosDialog_Show(dialog, &shown);
    // The expected handle is the one passed to Show, and the number is taken from the enum, so a
    // renumbered state does not break the test.
    std::vector<std::pair<void*, std::string>> expected {{&shown, "state " + std::to_string(mln::TosDialog::NOT_LOADED)}};
    // Initialize is called just where the platform has no dialog, because there its answer is
    // known in advance: an error at the second handle, never a success at the first.
    if (!mln::TosDialog::isSupported())
    {
        _Mln_TosDialog_Initialize(dialog, &shown, &failed);
        expected.emplace_back(&failed, "error " + std::to_string(mln::TosDialog::OTHER_ERROR) + " Not supported");
    }
    // An answer may wait for an application update, so up to ten are run. The loop ends as soon as
    // enough answers are in, and the bound makes a missing answer fail the comparison below
    // instead of hanging the test.
    for (int i = 0; i < 10 && s_Answers.size() < expected.size(); ++i)
        mln::Application::update();
    // Compares handles, texts and order together; the dismissal has to come before the error
    // because Show was called first.
    EXPECT_EQ(expected, s_Answers);
    _Mln_delete_TosDialog(dialog);
    EXPECT_TRUE(s_NullReports.empty());
}

// Walks through calls with one or more nulls and compares the reports at the end as one list. A
// call that reported twice, or carried on after its first null, would shift or lengthen that list.
TEST_F(PrivacyWrappers, NullArgumentsReportTheFirstAndMakeNothing)
{
    const char* const session = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
    EXPECT_EQ(nullptr, _Mln_new_Consents(nullptr));
    // Both arguments are null, and the list below expects the session's report and none for the
    // locale. The next call passes a session so that the locale is reached.
    EXPECT_EQ(nullptr, _Mln_new_ErasureDialog_0(nullptr, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_ErasureDialog_0(&m_Session, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_TosDialog_2(&m_Session, nullptr));
    // An empty shared pointer is a null session: the services would dereference it.
    std::shared_ptr<mln::IdentitySessionBase> empty;
    EXPECT_EQ(nullptr, _Mln_new_Eraser(&empty));
    EXPECT_EQ(nullptr, _Mln_new_ErasureDialog_1(&empty));
    EXPECT_EQ(nullptr, _Mln_new_Summary(&empty));
    void* consents = _Mln_new_Consents(&m_Session);
    int handle = 0;
    // Two null texts must give a single "null string". Both handles are the same address, which is
    // enough because the refused call answers neither.
    _Mln_Consents_UpdateAnswer(consents, nullptr, nullptr, 0, &handle, &handle);
    _Mln_Consents_GetConsents(consents, nullptr, &handle, &handle);
    _Mln_delete_Consents(consents);
    // Nine calls above carry a null and nine reports are expected, in call order: two for a null
    // session address, one text, one consent, three for the empty shared pointer, then one text
    // for each of the two requests.
    EXPECT_EQ((std::vector<std::string> {session, session, "null string",
                  "mln::Consents::Consent const & type is null", session, session, session, "null string",
                  "null string"}),
        s_NullReports);
}
// The erasure record reads back what it was made or set with; a copy is its own record, and a null
// record is refused by the copy and ignored by the setters.
TEST_F(PrivacyWrappers, ErasureRecordsKeepTheirValuesAndRefuseNullCopies)
{
    // Gathers the four fields of an erasure so that a whole record can be compared at once, before
    // and after its copy is changed.
    struct Values
    {
        int state;
        long long created;
        long long lastModified;
        long long scheduledErasure;
    };
    // Reads through the exported getters and not the C++ fields, so a getter wired to the wrong
    // field shows up as a difference.
    const auto read = [](void* erasure) {
        return Values {_Mln_Eraser_Erasure_State_get(erasure), _Mln_Eraser_Erasure_Created_get(erasure),
            _Mln_Eraser_Erasure_LastModified_get(erasure), _Mln_Eraser_Erasure_ScheduledErasure_get(erasure)};
    };
    const auto same = [](const Values& a, const Values& b) {
        return a.state == b.state && a.created == b.created && a.lastModified == b.lastModified &&
               a.scheduledErasure == b.scheduledErasure;
    };
    struct Case
    {
        const char* name;
        void* erasure;
        Values expected;
    };
    // The handles are made while the array is built and released in the loop. The values differ
    // from each other, so two exchanged arguments are detected, and 5000000000 is above
    // 4294967295, so a value cut to 32 bits is detected as well.
    const Case cases[] = {
        {"default", _Mln_new_Eraser_Erasure_0(), {0, 0, 0, 0}},
        {"made", _Mln_new_Eraser_Erasure_1(3, 1600000000LL, 1600000001LL, 5000000000LL),
            {3, 1600000000LL, 1600000001LL, 5000000000LL}},
    };
    for (const Case& entry : cases)
    {
        ASSERT_NE(nullptr, entry.erasure) << entry.name;
        EXPECT_TRUE(same(entry.expected, read(entry.erasure))) << entry.name;
        void* copy = _Mln_new_Eraser_Erasure_2(entry.erasure);
        ASSERT_NE(nullptr, copy) << entry.name;
        // Each field of the copy gets a value unlike the one it had in either case. The negative
        // and the very large number check that sign and upper bits survive: 1LL << 40 is
        // 1099511627776.
        _Mln_Eraser_Erasure_State_set(copy, 2);
        _Mln_Eraser_Erasure_Created_set(copy, -7);
        _Mln_Eraser_Erasure_LastModified_set(copy, 8);
        _Mln_Eraser_Erasure_ScheduledErasure_set(copy, 1LL << 40);
        EXPECT_TRUE(same((Values {2, -7, 8, 1LL << 40}), read(copy))) << entry.name;
        // The source must still read as it did at first, which proves that the copy shares no
        // storage with it.
        EXPECT_TRUE(same(entry.expected, read(entry.erasure))) << entry.name;
        _Mln_delete_Eraser_Erasure(copy);
        _Mln_delete_Eraser_Erasure(entry.erasure);
    }
    // The four setters and the delete get a null record; the empty report list afterwards shows
    // that they ignore it instead of reporting it.
    _Mln_Eraser_Erasure_State_set(nullptr, 1);
    _Mln_Eraser_Erasure_Created_set(nullptr, 1);
    _Mln_Eraser_Erasure_LastModified_set(nullptr, 1);
    _Mln_Eraser_Erasure_ScheduledErasure_set(nullptr, 1);
    _Mln_delete_Eraser_Erasure(nullptr);
    EXPECT_TRUE(s_NullReports.empty());
    // The copy needs a source to read from, so here null is an error: it is reported and null
    // comes back.
    EXPECT_EQ(nullptr, _Mln_new_Eraser_Erasure_2(nullptr));
    EXPECT_EQ((std::vector<std::string> {"mln::Eraser::Erasure const & type is null"}), s_NullReports);
    // Compares with the SDK's own answer instead of a fixed value, because support depends on the
    // platform that runs the test.
    EXPECT_EQ(mln::ErasureDialog::isSupported() ? 1u : 0u, _Mln_ErasureDialog_IsSupported());
    EXPECT_EQ(mln::TosDialog::isSupported() ? 1u : 0u, _Mln_TosDialog_IsSupported());
    EXPECT_EQ("tos", taken(_Mln_TosDialog_TosConsentIdentifier()));
}

// A consent record is made from copies of the containers it is given, checked in argument order:
// the first missing one is the only report and nothing is made.
TEST_F(PrivacyWrappers, ConsentRecordsCopyTheirPartsAndReportTheFirstMissingOne)
{
    // One element in each container is enough to see later whether the record followed a change
    // made to its source.
    std::vector<mln::Consents::Section> sections {{"title", "Terms", "en", ""}};
    std::map<std::string, std::string> properties {{"kind", "tos"}};
    std::vector<std::string> grants {"play"};
    // The arguments of one failing call, with the single report that it must give.
    struct Case
    {
        const char *id, *version;
        void *sections, *properties, *grants;
        const char* report;
    };
    // Each row has its first null one argument further on, so together they cover the whole order:
    // id, version, sections, properties, grants. The second row has four nulls and still expects
    // one report, because the version is reached first.
    const Case cases[] = {
        {nullptr, "1", &sections, &properties, &grants, "null string"},
        {"tos", nullptr, nullptr, nullptr, nullptr, "null string"},
        {"tos", "1", nullptr, nullptr, &grants, "Attempt to dereference null std::vector< mln::Consents::Section > const"},
        {"tos", "1", &sections, nullptr, nullptr, "std::map< std::string,std::string,std::less< std::string > > const & type is null"},
        {"tos", "1", &sections, &properties, nullptr, "std::vector< std::string > const & type is null"},
    };
    for (const Case& entry : cases)
    {
        // Emptied for each row, so the comparison below also fails if a single call reports more
        // than one missing argument.
        s_NullReports.clear();
        EXPECT_EQ(nullptr, _Mln_new_Consents_Consent_0(entry.id, entry.version, 2, entry.sections, entry.properties, entry.grants, 0));
        EXPECT_EQ((std::vector<std::string> {entry.report}), s_NullReports);
    }
    s_NullReports.clear();

    void* consent = _Mln_new_Consents_Consent_0("tos", "4", 2, &sections, &properties, &grants, 1LL << 40);
    ASSERT_NE(nullptr, consent);
    // Both sources are changed after the record was made. Had the record kept references, the text
    // would now read "changed after" and the grants would hold two entries.
    sections[0].text = "changed after";
    grants.push_back("chat");
    EXPECT_EQ("tos", taken(_Mln_Consents_Consent_Id_get(consent)));
    EXPECT_EQ("4", taken(_Mln_Consents_Consent_Version_get(consent)));
    EXPECT_EQ(2, _Mln_Consents_Consent_Answer_get(consent));
    EXPECT_EQ(1LL << 40, _Mln_Consents_Consent_Modified_get(consent));
    // The getter returns the vector inside the record, so it must not be freed and stays usable
    // until the record is deleted.
    auto* own = static_cast<std::vector<mln::Consents::Section>*>(_Mln_Consents_Consent_Sections_get(consent));
    ASSERT_EQ(1u, own->size());
    EXPECT_EQ("Terms", (*own)[0].text);
    EXPECT_EQ(1u, static_cast<std::vector<std::string>*>(_Mln_Consents_Consent_Grants_get(consent))->size());

    // Setting a record's own container leaves it as it is; another is copied in.
    _Mln_Consents_Consent_Sections_set(consent, own);
    // A setter that emptied its target before copying would lose the section here, since source
    // and target are the same vector.
    EXPECT_EQ(1u, own->size());
    _Mln_Consents_Consent_Grants_set(consent, &grants);
    _Mln_Consents_Consent_Properties_set(consent, _Mln_Consents_Consent_Properties_get(consent));
    // The local grants hold "play" and "chat" by now, so equality shows that the setter replaced
    // the old single entry instead of keeping it.
    EXPECT_EQ(grants, *static_cast<std::vector<std::string>*>(_Mln_Consents_Consent_Grants_get(consent)));
    using TextMap = std::map<std::string, std::string>;
    EXPECT_EQ(properties, *static_cast<TextMap*>(_Mln_Consents_Consent_Properties_get(consent)));
    // A null container changes nothing.
    _Mln_Consents_Consent_Sections_set(consent, nullptr);
    _Mln_Consents_Consent_Grants_set(consent, nullptr);
    _Mln_Consents_Consent_Properties_set(consent, nullptr);
    // The pointer was taken before the three null calls, and reading through it again shows that
    // the vector was neither emptied nor replaced.
    EXPECT_EQ(1u, own->size());
    EXPECT_EQ(grants, *static_cast<std::vector<std::string>*>(_Mln_Consents_Consent_Grants_get(consent)));
    EXPECT_EQ(properties, *static_cast<TextMap*>(_Mln_Consents_Consent_Properties_get(consent)));

    // Changes the id and the answer on the copy and then reads both records, to show that each
    // keeps its own values.
    void* copy = _Mln_new_Consents_Consent_1(consent);
    _Mln_Consents_Consent_Id_set(copy, "privacy");
    // The null leaves "privacy" in place and causes the one report that is expected at the end of
    // this part.
    _Mln_Consents_Consent_Id_set(copy, nullptr);
    _Mln_Consents_Consent_Answer_set(copy, 3);
    EXPECT_EQ("privacy", taken(_Mln_Consents_Consent_Id_get(copy)));
    EXPECT_EQ("tos", taken(_Mln_Consents_Consent_Id_get(consent)));
    EXPECT_EQ(3, _Mln_Consents_Consent_Answer_get(copy));
    EXPECT_EQ(2, _Mln_Consents_Consent_Answer_get(consent));
    _Mln_delete_Consents_Consent(copy);
    _Mln_delete_Consents_Consent(consent);

    // Four different texts, so a getter or a constructor argument that leads to the wrong field is
    // noticed.
    void* section = _Mln_new_Consents_Section_0("body", "Text", "fr", "https://terms.example/");
    void* sectionCopy = _Mln_new_Consents_Section_1(section);
    // An empty text is a real value: it replaces the link in the copy and reports nothing, in
    // contrast to a null.
    _Mln_Consents_Section_Url_set(sectionCopy, "");
    // The record is null but the text is not, so the call does nothing and adds no report.
    _Mln_Consents_Section_Locale_set(nullptr, "de");
    EXPECT_EQ("https://terms.example/", taken(_Mln_Consents_Section_Url_get(section)));
    EXPECT_EQ("", taken(_Mln_Consents_Section_Url_get(sectionCopy)));
    EXPECT_EQ("fr", taken(_Mln_Consents_Section_Locale_get(sectionCopy)));
    EXPECT_EQ("Text", taken(_Mln_Consents_Section_Text_get(sectionCopy)));
    _Mln_delete_Consents_Section(sectionCopy);
    _Mln_delete_Consents_Section(section);
    // The single entry comes from the null id set on the copied consent; the null containers and
    // the null section have added nothing.
    EXPECT_EQ((std::vector<std::string> {"null string"}), s_NullReports);

    s_NullReports.clear();
    // The first two texts are present, so the check has to go on to the third to find the null.
    EXPECT_EQ(nullptr, _Mln_new_Consents_Section_0("a", "b", nullptr, "d"));
    EXPECT_EQ(nullptr, _Mln_new_Consents_Section_1(nullptr));
    EXPECT_EQ(nullptr, _Mln_new_Consents_Consent_1(nullptr));
    EXPECT_EQ((std::vector<std::string> {"null string", "mln::Consents::Section const & type is null",
                  "mln::Consents::Consent const & type is null"}),
        s_NullReports);
}

// The hook exports reach the director's override; the explicit ones reach the base, which does
// nothing; a missing consent list or message is reported and reaches neither.
TEST_F(PrivacyWrappers, ConsentHookExportsReachTheDirectorOrTheBase)
{
    void* consents = _Mln_new_Consents(&m_Session);
    // The entry for the consent list is left null on purpose of the calls below, which show that
    // its argument is checked even when nobody listens.
    _Mln_Consents_director_connect(consents, onDone, nullptr, onError);
    // An empty list is passed by address, so it counts as present and passes the null check.
    std::vector<mln::Consents::Consent> none;
    _Mln_Consents_OnUpdateAnswerSuccessCallbackSwigExplicitConsents(consents, nullptr);
    _Mln_Consents_OnErrorCallbackSwigExplicitConsents(consents, nullptr, 1, "x");
    _Mln_Consents_OnGetConsentsSuccessCallbackSwigExplicitConsents(consents, nullptr, &none);
    // The director is connected at this point, so silence means that the explicit exports went
    // past it to the base.
    EXPECT_TRUE(s_Calls.empty());
    _Mln_Consents_OnUpdateAnswerSuccessCallback(consents, nullptr);
    _Mln_Consents_OnErrorCallback(consents, nullptr, 1, "refused");
    // A null message stops the call before the director, which is why "error 1 refused" appears
    // once in the list below.
    _Mln_Consents_OnErrorCallback(consents, nullptr, 1, nullptr);
    _Mln_Consents_OnGetConsentsSuccessCallback(consents, nullptr, nullptr);
    // The explicit form makes the same check, so the null list is reported a second time although
    // the base would not have read it.
    _Mln_Consents_OnGetConsentsSuccessCallbackSwigExplicitConsents(consents, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string> {"done", "error 1 refused"}), s_Calls);
    const std::string items = "std::vector< mln::Consents::Consent > const & type is null";
    EXPECT_EQ((std::vector<std::string> {"null string", items, items}), s_NullReports);
    _Mln_delete_Consents(consents);
}

// The handle alone identifies the request, as a stored answer brings no data with it.
void onHandleDone(void* handle)
{
    s_Answers.emplace_back(handle, "done");
}

// The list is valid during this call, so the ids are copied into a text straight away. The comma
// goes before each id but the first: "privacy" and "tos" give "consents privacy,tos".
void onHandleConsents(void* handle, void* items)
{
    std::string ids;
    for (const auto& consent : *static_cast<const std::vector<mln::Consents::Consent>*>(items))
        ids += (ids.empty() ? "" : ",") + consent.id;
    s_Answers.emplace_back(handle, "consents " + ids);
}

// Adds the same callback registration as PrivacyWrappers to the fixture with the simulated
// backend, so that a request can be followed from the export to the body the backend receives.
class ConsentsRequests : public mln::testing::CloudFixture
{
protected:
    void SetUp() override
    {
        // The base prepares the backend and the parameters first; the lists are emptied after it.
        CloudFixture::SetUp();
        s_NullReports.clear();
        s_Answers.clear();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the callbacks go first, then the base fixture.
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
        CloudFixture::TearDown();
    }
    // Makes a handle from a small number. The exports pass handles along without reading through
    // them, so such a value is never dereferenced and is easy to compare.
    static void* Handle(std::uintptr_t value) { return reinterpret_cast<void*>(value); }
};

// A script's requests reach the backend and answer once, at the hook their handle was given to.
TEST_F(ConsentsRequests, RequestsAnswerOnceWithTheirHandleAndAnUncheckedAnswerIsSentAsUnknown)
{
    // Two consents with different versions, in the order in which their ids are expected to arrive
    // at the callback.
    backend.SetConsents(R"([{"consentId": "privacy", "version": "3", "consent": {"sections": []}},
        {"consentId": "tos", "version": "7", "consent": {"sections": []}}])");
    // A real session is used here and not a TestSession, because the requests have to reach the
    // backend; it must be registered before the first one is sent.
    auto player = std::make_shared<mln::Session>(Parameters());
    ASSERT_TRUE(Registered(*player));
    // A second shared pointer of the base type, since the export reads the address it gets as
    // exactly that type.
    std::shared_ptr<mln::IdentitySessionBase> session = player;
    void* consents = _Mln_new_Consents(&session);
    ASSERT_NE(nullptr, consents);
    _Mln_Consents_director_connect(consents, onHandleDone, onHandleConsents, onHandleError);

    // Success and error get the same handle; the text stored with the answer tells which of the
    // two hooks was reached.
    _Mln_Consents_GetConsents(consents, "en", Handle(1), Handle(1));
    ASSERT_TRUE(PumpUntil([] { return !s_Answers.empty(); }));
    // Taken after the first answer, so the list request is already counted and just what follows
    // adds to it.
    const size_t sent = backend.RequestsTo("player/consents").size();
    // The null version is found before anything is sent, so handle 2 must not turn up among the
    // answers and the backend must see no request for it.
    _Mln_Consents_UpdateAnswer(consents, "tos", nullptr, 2, Handle(2), Handle(2));
    EXPECT_EQ((std::vector<std::string> {"null string"}), s_NullReports);
    // The answer 7 matches no known value, yet the call is not refused; the body checked below
    // carries the word UNKNOWN for it.
    _Mln_Consents_UpdateAnswer(consents, "tos", "7", 7, Handle(3), Handle(3));
    // Two answers are due from three calls, one for the list and one for the last update.
    ASSERT_TRUE(PumpUntil([] { return s_Answers.size() == 2; }));
    // Keeps pumping for a while after the last expected answer, so that a second answer to the
    // same request would have time to arrive and be counted.
    PumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(2u, s_Answers.size()) << "one answer per request";
    EXPECT_EQ(std::make_pair(Handle(1), std::string("consents privacy,tos")), s_Answers[0]);
    // Checks the handle but not the text, so the test does not depend on whether the update ended
    // in success or in an error.
    EXPECT_EQ(Handle(3), s_Answers[1].first);
    const auto requests = backend.RequestsTo("player/consents");
    // One request more than the earlier count: the last update was sent and the refused one was
    // not.
    ASSERT_EQ(sent + 1, requests.size()) << "the refused call sent nothing";
    EXPECT_NE(std::string::npos, requests.back().body.find("\"answer\":\"UNKNOWN\"")) << requests.back().body;
    EXPECT_NE(std::string::npos, requests.back().body.find("\"id\":\"tos\"")) << requests.back().body;
    // The service goes before the session variables leave their scope.
    _Mln_delete_Consents(consents);
}

// The summary's record reads back what it was made or set with, texts checked in argument order.
TEST_F(PrivacyWrappers, SummaryResponsesKeepTheirValuesAndReportTheFirstMissingText)
{
    // A record made without arguments has zero numbers and empty, not null, texts.
    void* blank = _Mln_new_Summary_Response_0();
    EXPECT_EQ(0, _Mln_Summary_Response_State_get(blank));
    EXPECT_EQ(0, _Mln_Summary_Response_EstimatedCompletion_get(blank));
    EXPECT_EQ("", taken(_Mln_Summary_Response_Details_get(blank)));
    // The numbers include -1 and a value beyond 32 bits, and the three texts differ, so lost
    // signs, cut values and exchanged arguments can be seen.
    void* made = _Mln_new_Summary_Response_1(3, -1, 2, 1LL << 40, "s-1", "https://summary.example/", "all");
    void* copy = _Mln_new_Summary_Response_2(made);
    // -(1LL << 50) needs 52 bits with its sign, so it comes back unchanged just through a 64-bit
    // path.
    _Mln_Summary_Response_Requested_set(copy, -(1LL << 50));
    // Reported as a null string, and the link copied from the source stays, as the getter shows
    // further down.
    _Mln_Summary_Response_Url_set(copy, nullptr);
    _Mln_Summary_Response_Id_set(copy, "s-2");
    // This call and the next pass a null record. Neither is reported, even though the second has a
    // valid text.
    _Mln_Summary_Response_State_set(nullptr, 1);
    _Mln_Summary_Response_Details_set(nullptr, "x");
    EXPECT_EQ(3, _Mln_Summary_Response_State_get(copy));
    EXPECT_EQ(-(1LL << 50), _Mln_Summary_Response_Requested_get(copy));
    // The copy was given another number, and the source still holds the -1 it was made with.
    EXPECT_EQ(-1, _Mln_Summary_Response_Requested_get(made));
    EXPECT_EQ(2, _Mln_Summary_Response_Completed_get(copy));
    EXPECT_EQ(1LL << 40, _Mln_Summary_Response_EstimatedCompletion_get(copy));
    EXPECT_EQ("https://summary.example/", taken(_Mln_Summary_Response_Url_get(copy)));
    EXPECT_EQ("s-2", taken(_Mln_Summary_Response_Id_get(copy)));
    EXPECT_EQ("s-1", taken(_Mln_Summary_Response_Id_get(made)));
    EXPECT_EQ("all", taken(_Mln_Summary_Response_Details_get(copy)));
    // The one report belongs to the null link; the calls with a null record have left no trace.
    EXPECT_EQ((std::vector<std::string> {"null string"}), s_NullReports);
    for (void* response : {blank, made, copy})
        _Mln_delete_Summary_Response(response);

    s_NullReports.clear();
    // The id is present and the link is null, so the second text is the one reported. The next
    // call has three null texts and must also report just once.
    EXPECT_EQ(nullptr, _Mln_new_Summary_Response_1(1, 0, 0, 0, "a", nullptr, "c"));
    EXPECT_EQ(nullptr, _Mln_new_Summary_Response_1(1, 0, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_Summary_Response_2(nullptr));
    EXPECT_EQ((std::vector<std::string> {"null string", "null string", "mln::Summary::Response const & type is null"}),
        s_NullReports);
}

// Notes merely that an address arrived, which makes it usable for erasures and responses alike, as
// it never looks into the record.
void onRecord(void*, void* record)
{
    s_Calls.push_back(record != nullptr ? "record" : "<null record>");
}

// Each service's hook exports reach its connected director; the explicit forms reach the base,
// which does nothing; a null record or message is reported and reaches neither.
TEST_F(PrivacyWrappers, TheServicesHookExportsReachTheDirectorOrTheBase)
{
    // The four services are made and connected once and then shared by the cases below; they are
    // deleted at the end, after the last hook has been called.
    void* eraser = _Mln_new_Eraser(&m_Session);
    void* summary = _Mln_new_Summary(&m_Session);
    void* erasureDialog = _Mln_new_ErasureDialog_1(&m_Session);
    void* tosDialog = _Mln_new_TosDialog_1(&m_Session);
    _Mln_Eraser_director_connect(eraser, onRecord, onError, onDone);
    _Mln_Summary_director_connect(summary, onRecord, onError);
    _Mln_ErasureDialog_director_connect(erasureDialog, onDone, onDone, onError);
    _Mln_TosDialog_director_connect(tosDialog, onState, onState, onError);
    // Both records live on the stack, and their addresses are passed where the SDK would pass its
    // own; the hooks take no ownership.
    mln::Eraser::Erasure erasure;
    mln::Summary::Response response;
    // Pairs the two exports of one hook, so that each case shows both sides: silence from the base
    // and the expected text from the director.
    struct Case
    {
        const char* name;
        std::function<void()> direct, base;
        std::vector<std::string> heard;
    };
    // The lambdas hold references to the local handles and records, so they may run only while
    // this test is active. The state and error numbers are chosen to appear again in the expected
    // text.
    const Case cases[] = {
        {"eraser success", [&] { _Mln_Eraser_OnSuccessCallback(eraser, nullptr, &erasure); },
            [&] { _Mln_Eraser_OnSuccessCallbackSwigExplicitEraser(eraser, nullptr, &erasure); }, {"record"}},
        {"eraser error", [&] { _Mln_Eraser_OnErrorCallback(eraser, nullptr, 1, "gone"); },
            [&] { _Mln_Eraser_OnErrorCallbackSwigExplicitEraser(eraser, nullptr, 1, "gone"); }, {"error 1 gone"}},
        {"eraser cancel", [&] { _Mln_Eraser_OnCancelSuccessCallback(eraser, nullptr); },
            [&] { _Mln_Eraser_OnCancelSuccessCallbackSwigExplicitEraser(eraser, nullptr); }, {"done"}},
        {"summary success", [&] { _Mln_Summary_OnSuccessCallback(summary, nullptr, &response); },
            [&] { _Mln_Summary_OnSuccessCallbackSwigExplicitSummary(summary, nullptr, &response); }, {"record"}},
        {"summary error", [&] { _Mln_Summary_OnErrorCallback(summary, nullptr, 0, ""); },
            [&] { _Mln_Summary_OnErrorCallbackSwigExplicitSummary(summary, nullptr, 0, ""); }, {"error 0 "}},
        {"erasure dialog init", [&] { _Mln_ErasureDialog_OnInitSuccessCallback(erasureDialog, nullptr); },
            [&] { _Mln_ErasureDialog_OnInitSuccessCallbackSwigExplicitErasureDialog(erasureDialog, nullptr); }, {"done"}},
        {"erasure dialog dismissed", [&] { _Mln_ErasureDialog_OnDialogDismissedCallback(erasureDialog, nullptr); },
            [&] { _Mln_ErasureDialog_OnDialogDismissedCallbackSwigExplicitErasureDialog(erasureDialog, nullptr); }, {"done"}},
        {"erasure dialog error", [&] { _Mln_ErasureDialog_OnErrorCallback(erasureDialog, nullptr, 1, "x"); },
            [&] { _Mln_ErasureDialog_OnErrorCallbackSwigExplicitErasureDialog(erasureDialog, nullptr, 1, "x"); }, {"error 1 x"}},
        {"terms init", [&] { _Mln_TosDialog_OnInitSuccessCallback(tosDialog, nullptr, 2); },
            [&] { _Mln_TosDialog_OnInitSuccessCallbackSwigExplicitTosDialog(tosDialog, nullptr, 2); }, {"state 2"}},
        {"terms dismissed", [&] { _Mln_TosDialog_OnDialogDismissedCallback(tosDialog, nullptr, 1); },
            [&] { _Mln_TosDialog_OnDialogDismissedCallbackSwigExplicitTosDialog(tosDialog, nullptr, 1); }, {"state 1"}},
        {"terms error", [&] { _Mln_TosDialog_OnErrorCallback(tosDialog, nullptr, 0, "down"); },
            [&] { _Mln_TosDialog_OnErrorCallbackSwigExplicitTosDialog(tosDialog, nullptr, 0, "down"); }, {"error 0 down"}},
    };
    for (const Case& entry : cases)
    {
        s_Calls.clear();
        // The base form runs first on a service that is already connected, so a wrongly dispatched
        // call would leave an entry before the direct form adds its own.
        entry.base();
        EXPECT_TRUE(s_Calls.empty()) << entry.name;
        entry.direct();
        // Compares the whole list, so a hook that answered twice, or reached a neighbouring entry
        // as well, fails under its case name.
        EXPECT_EQ(entry.heard, s_Calls) << entry.name;
    }
    s_Calls.clear();
    // Takes one null from each kind: a record through the direct form, a record through the
    // explicit form and a message. The list of calls stays empty, so the check comes before both
    // targets.
    _Mln_Eraser_OnSuccessCallback(eraser, nullptr, nullptr);
    _Mln_Summary_OnSuccessCallbackSwigExplicitSummary(summary, nullptr, nullptr);
    _Mln_TosDialog_OnErrorCallback(tosDialog, nullptr, 0, nullptr);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ((std::vector<std::string> {"mln::Eraser::Erasure const & type is null",
                  "mln::Summary::Response const & type is null", "null string"}),
        s_NullReports);
    // The fixture's session is still alive here, as it is destroyed after the test body.
    _Mln_delete_TosDialog(tosDialog);
    _Mln_delete_ErasureDialog(erasureDialog);
    _Mln_delete_Summary(summary);
    _Mln_delete_Eraser(eraser);
}
}

// Named, not anonymous: the test files share one jumbo unit.
namespace privacy_exports_tests
{
using namespace mln::binding::testing;

// These constants repeat the reports letter by letter, spacing included. Two wordings occur:
// "Attempt to dereference null" for the session pointer and the section list, "type is null" for
// the other records and containers. A row must name the one its export uses.
const char* const kSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kConsent = "mln::Consents::Consent const & type is null";
const char* const kSection = "mln::Consents::Section const & type is null";
const char* const kSections = "Attempt to dereference null std::vector< mln::Consents::Section > const";
const char* const kConsentItems = "std::vector< mln::Consents::Consent > const & type is null";
const char* const kGrants = "std::vector< std::string > const & type is null";
const char* const kErasure = "mln::Eraser::Erasure const & type is null";
const char* const kResponse = "mln::Summary::Response const & type is null";
// Used by rows for containers that must be present. The container setters of a consent are listed
// as plain values instead, because they ignore a null and so have no report to expect.
const char* const kStringMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";

// The consents service and its records.
const std::vector<ExportRow> kConsentsExports = {
    MLN_EXPORT_ROW(_Mln_new_Consents, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Consents, self("Consents")),
    MLN_EXPORT_ROW(_Mln_Consents_GetConsents, self("Consents"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Consents_UpdateAnswer, self("Consents"), text(), text(), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Consents_director_connect, self("Consents"), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Consents_OnUpdateAnswerSuccessCallback, self("Consents"), handle()),
    MLN_EXPORT_ROW(_Mln_Consents_OnUpdateAnswerSuccessCallbackSwigExplicitConsents, self("Consents"), handle()),
    MLN_EXPORT_ROW(_Mln_Consents_OnGetConsentsSuccessCallback, self("Consents"), handle(), checked(kConsentItems, "consents")),
    MLN_EXPORT_ROW(_Mln_Consents_OnGetConsentsSuccessCallbackSwigExplicitConsents, self("Consents"), handle(), checked(kConsentItems, "consents")),
    MLN_EXPORT_ROW(_Mln_Consents_OnErrorCallback, self("Consents"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_Consents_OnErrorCallbackSwigExplicitConsents, self("Consents"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_new_Consents_Consent_0, text(), text(), value(), checked(kSections, "sections"), checked(kStringMap, "string map"), checked(kGrants, "grants"), value()),
    MLN_EXPORT_ROW(_Mln_new_Consents_Consent_1, checked(kConsent, "consent")),
    MLN_EXPORT_ROW(_Mln_delete_Consents_Consent, self("Consent")),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Id_set, self("Consent"), text()),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Id_get, self("Consent")),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Version_set, self("Consent"), text()),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Version_get, self("Consent")),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Answer_set, self("Consent"), value()),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Answer_get, self("Consent")),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Sections_set, self("Consent"), value()),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Sections_get, self("Consent")),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Properties_set, self("Consent"), value()),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Properties_get, self("Consent")),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Grants_set, self("Consent"), value()),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Grants_get, self("Consent")),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Modified_set, self("Consent"), value()),
    MLN_EXPORT_ROW(_Mln_Consents_Consent_Modified_get, self("Consent")),
    MLN_EXPORT_ROW(_Mln_new_Consents_Section_0, text(), text(), text(), text()),
    MLN_EXPORT_ROW(_Mln_new_Consents_Section_1, checked(kSection, "section")),
    MLN_EXPORT_ROW(_Mln_delete_Consents_Section, self("Section")),
    MLN_EXPORT_ROW(_Mln_Consents_Section_Id_set, self("Section"), text()),
    MLN_EXPORT_ROW(_Mln_Consents_Section_Id_get, self("Section")),
    MLN_EXPORT_ROW(_Mln_Consents_Section_Text_set, self("Section"), text()),
    MLN_EXPORT_ROW(_Mln_Consents_Section_Text_get, self("Section")),
    MLN_EXPORT_ROW(_Mln_Consents_Section_Locale_set, self("Section"), text()),
    MLN_EXPORT_ROW(_Mln_Consents_Section_Locale_get, self("Section")),
    MLN_EXPORT_ROW(_Mln_Consents_Section_Url_set, self("Section"), text()),
    MLN_EXPORT_ROW(_Mln_Consents_Section_Url_get, self("Section")),
};

// The eraser, the summary, their records, the legal dialogs and the privacy page.
const std::vector<ExportRow> kLegalExports = {
    MLN_EXPORT_ROW(_Mln_new_Eraser_Erasure_0),
    MLN_EXPORT_ROW(_Mln_new_Eraser_Erasure_1, value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_Eraser_Erasure_2, checked(kErasure, "erasure")),
    MLN_EXPORT_ROW(_Mln_delete_Eraser_Erasure, self("Erasure")),
    MLN_EXPORT_ROW(_Mln_Eraser_Erasure_State_set, self("Erasure"), value()),
    MLN_EXPORT_ROW(_Mln_Eraser_Erasure_State_get, self("Erasure")),
    MLN_EXPORT_ROW(_Mln_Eraser_Erasure_Created_set, self("Erasure"), value()),
    MLN_EXPORT_ROW(_Mln_Eraser_Erasure_Created_get, self("Erasure")),
    MLN_EXPORT_ROW(_Mln_Eraser_Erasure_LastModified_set, self("Erasure"), value()),
    MLN_EXPORT_ROW(_Mln_Eraser_Erasure_LastModified_get, self("Erasure")),
    MLN_EXPORT_ROW(_Mln_Eraser_Erasure_ScheduledErasure_set, self("Erasure"), value()),
    MLN_EXPORT_ROW(_Mln_Eraser_Erasure_ScheduledErasure_get, self("Erasure")),
    MLN_EXPORT_ROW(_Mln_new_Eraser, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Eraser, self("Eraser")),
    MLN_EXPORT_ROW(_Mln_Eraser_RequestErasure, self("Eraser"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Eraser_GetErasureState, self("Eraser"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Eraser_CancelErasure, self("Eraser"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Eraser_director_connect, self("Eraser"), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_Summary, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Summary, self("Summary")),
    MLN_EXPORT_ROW(_Mln_Summary_RequestSummary, self("Summary"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Summary_director_connect, self("Summary"), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_Summary_Response_0),
    MLN_EXPORT_ROW(_Mln_new_Summary_Response_1, value(), value(), value(), value(), text(), text(), text()),
    MLN_EXPORT_ROW(_Mln_new_Summary_Response_2, checked(kResponse, "response")),
    MLN_EXPORT_ROW(_Mln_delete_Summary_Response, self("Response")),
    MLN_EXPORT_ROW(_Mln_Summary_Response_State_set, self("Response"), value()),
    MLN_EXPORT_ROW(_Mln_Summary_Response_State_get, self("Response")),
    MLN_EXPORT_ROW(_Mln_Summary_Response_Requested_set, self("Response"), value()),
    MLN_EXPORT_ROW(_Mln_Summary_Response_Requested_get, self("Response")),
    MLN_EXPORT_ROW(_Mln_Summary_Response_Completed_set, self("Response"), value()),
    MLN_EXPORT_ROW(_Mln_Summary_Response_Completed_get, self("Response")),
    MLN_EXPORT_ROW(_Mln_Summary_Response_EstimatedCompletion_set, self("Response"), value()),
    MLN_EXPORT_ROW(_Mln_Summary_Response_EstimatedCompletion_get, self("Response")),
    MLN_EXPORT_ROW(_Mln_Summary_Response_Id_set, self("Response"), text()),
    MLN_EXPORT_ROW(_Mln_Summary_Response_Id_get, self("Response")),
    MLN_EXPORT_ROW(_Mln_Summary_Response_Url_set, self("Response"), text()),
    MLN_EXPORT_ROW(_Mln_Summary_Response_Url_get, self("Response")),
    MLN_EXPORT_ROW(_Mln_Summary_Response_Details_set, self("Response"), text()),
    MLN_EXPORT_ROW(_Mln_Summary_Response_Details_get, self("Response")),
    MLN_EXPORT_ROW(_Mln_new_ErasureDialog_0, checked(kSession, "session"), text()),
    MLN_EXPORT_ROW(_Mln_new_ErasureDialog_1, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_ErasureDialog, self("ErasureDialog")),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_Initialize, self("ErasureDialog"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_Show, self("ErasureDialog"), handle()),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_GetErasureCompleted, self("ErasureDialog")),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_IsSupported),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_director_connect, self("ErasureDialog"), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_TosDialog_0, checked(kSession, "session"), text()),
    MLN_EXPORT_ROW(_Mln_new_TosDialog_1, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_new_TosDialog_2, checked(kSession, "session"), checked(kConsent, "consent")),
    MLN_EXPORT_ROW(_Mln_delete_TosDialog, self("TosDialog")),
    MLN_EXPORT_ROW(_Mln_TosDialog_Initialize, self("TosDialog"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_TosDialog_Show, self("TosDialog"), handle()),
    MLN_EXPORT_ROW(_Mln_TosDialog_GetTosState, self("TosDialog")),
    MLN_EXPORT_ROW(_Mln_TosDialog_TosConsentIdentifier),
    MLN_EXPORT_ROW(_Mln_TosDialog_IsSupported),
    MLN_EXPORT_ROW(_Mln_TosDialog_director_connect, self("TosDialog"), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Eraser_OnSuccessCallback, self("Eraser"), handle(), checked(kErasure, "erasure")),
    MLN_EXPORT_ROW(_Mln_Eraser_OnSuccessCallbackSwigExplicitEraser, self("Eraser"), handle(), checked(kErasure, "erasure")),
    MLN_EXPORT_ROW(_Mln_Eraser_OnErrorCallback, self("Eraser"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_Eraser_OnErrorCallbackSwigExplicitEraser, self("Eraser"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_Eraser_OnCancelSuccessCallback, self("Eraser"), handle()),
    MLN_EXPORT_ROW(_Mln_Eraser_OnCancelSuccessCallbackSwigExplicitEraser, self("Eraser"), handle()),
    MLN_EXPORT_ROW(_Mln_Summary_OnSuccessCallback, self("Summary"), handle(), checked(kResponse, "response")),
    MLN_EXPORT_ROW(_Mln_Summary_OnSuccessCallbackSwigExplicitSummary, self("Summary"), handle(), checked(kResponse, "response")),
    MLN_EXPORT_ROW(_Mln_Summary_OnErrorCallback, self("Summary"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_Summary_OnErrorCallbackSwigExplicitSummary, self("Summary"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_OnInitSuccessCallback, self("ErasureDialog"), handle()),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_OnInitSuccessCallbackSwigExplicitErasureDialog, self("ErasureDialog"), handle()),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_OnDialogDismissedCallback, self("ErasureDialog"), handle()),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_OnDialogDismissedCallbackSwigExplicitErasureDialog, self("ErasureDialog"), handle()),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_OnErrorCallback, self("ErasureDialog"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_ErasureDialog_OnErrorCallbackSwigExplicitErasureDialog, self("ErasureDialog"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_TosDialog_OnInitSuccessCallback, self("TosDialog"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_TosDialog_OnInitSuccessCallbackSwigExplicitTosDialog, self("TosDialog"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_TosDialog_OnDialogDismissedCallback, self("TosDialog"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_TosDialog_OnDialogDismissedCallbackSwigExplicitTosDialog, self("TosDialog"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_TosDialog_OnErrorCallback, self("TosDialog"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_TosDialog_OnErrorCallbackSwigExplicitTosDialog, self("TosDialog"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_PrivacyWeb_Open_0, checked(kSession, "session"), text()),
    MLN_EXPORT_ROW(_Mln_PrivacyWeb_Open_1, checked(kSession, "session"), text(), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_PrivacyWeb_OpenCustom_0, checked(kSession, "session"), text(), text()),
    MLN_EXPORT_ROW(_Mln_PrivacyWeb_OpenCustom_1, checked(kSession, "session"), text(), text(), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_new_PrivacyWeb),
    MLN_EXPORT_ROW(_Mln_delete_PrivacyWeb, self("PrivacyWeb")),
};

// Supplies live objects for the rows of both tables. Rows refer to arguments by provider name, and
// Object turns such a name into an address, so a new kind of record needs a member here and a
// branch there.
class PrivacyExportTable : public ExportTableTest
{
protected:
    void TearDown() override
    {
        // Services are made on demand, so most of these slots may still be null and the deletes
        // must accept that. The services go before the base teardown and before the session member
        // is destroyed.
        _Mln_delete_Consents(m_Consents);
        _Mln_delete_Eraser(m_Eraser);
        _Mln_delete_Summary(m_Summary);
        _Mln_delete_ErasureDialog(m_ErasureDialog);
        _Mln_delete_TosDialog(m_TosDialog);
        ExportTableTest::TearDown();
    }

    // The comparison is exact and case sensitive. Names with a capital are used by rows for the
    // object a function works on, names in lower case for records passed as arguments.
    void* Object(const std::string& provider) override
    {
        // The address of the shared pointer itself, which is the form the exports expect a session
        // in.
        if (provider == "session")
            return &m_Session;
        // Made at the first request and kept, so rows that need no consents service do not create
        // one.
        if (provider == "Consents")
            return made(m_Consents, _Mln_new_Consents);
        if (provider == "Eraser")
            return made(m_Eraser, _Mln_new_Eraser);
        if (provider == "Summary")
            return made(m_Summary, _Mln_new_Summary);
        if (provider == "ErasureDialog")
            return made(m_ErasureDialog, _Mln_new_ErasureDialog_1);
        if (provider == "TosDialog")
            return made(m_TosDialog, _Mln_new_TosDialog_1);
        // One record answers to both names, as it can be the object of a getter or the argument of
        // a copy.
        if (provider == "Consent" || provider == "consent")
            return &m_Consent;
        if (provider == "Section" || provider == "section")
            return &m_Section;
        if (provider == "sections")
            return &m_Sections;
        // The vector of consents; the similar name without the trailing underscore holds the
        // address of the service.
        if (provider == "consents")
            return &m_Consents_;
        if (provider == "grants")
            return &m_Grants;
        if (provider == "Erasure" || provider == "erasure")
            return &m_Erasure;
        if (provider == "Response" || provider == "response")
            return &m_Response;
        if (provider == "string map")
            return &m_StringMap;
        // A misspelt provider fails the test with its name, so the null returned next is not
        // mistaken for a deliberately missing argument.
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    // The slot comes in by reference, so the new service is stored where TearDown finds it. With a
    // filled slot the creator is not called, and repeated requests in one test get the same
    // object.
    void* made(void*& service, void* (*create)(void*))
    {
        if (service == nullptr)
            service = create(&m_Session);
        return service;
    }

    // Members are initialized in the order of declaration, and several below copy from earlier
    // ones: the section goes into the list of sections, that into the consent, and the consent
    // into the list of consents. Moving one above its source would read an object not yet
    // constructed.
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    // These five slots stay null until a row asks for the service, and TearDown deletes what they
    // hold.
    void* m_Consents = nullptr;
    void* m_Eraser = nullptr;
    void* m_Summary = nullptr;
    void* m_ErasureDialog = nullptr;
    void* m_TosDialog = nullptr;
    mln::Consents::Section m_Section {"s", "text", "en", "https://example.invalid/s"};
    std::vector<mln::Consents::Section> m_Sections {m_Section};
    std::map<std::string, std::string> m_StringMap {{"key", "value"}};
    std::vector<std::string> m_Grants {"ads"};
    // Holds copies of the sections, the map and the grants, so a row that changes the consent
    // leaves the separate containers as they are.
    mln::Consents::Consent m_Consent {"tos", "1", mln::Consents::YES, m_Sections, m_StringMap, m_Grants, 0};
    std::vector<mln::Consents::Consent> m_Consents_ {m_Consent};
    mln::Eraser::Erasure m_Erasure;
    mln::Summary::Response m_Response;
};

// Adds nothing of its own: GoogleTest ties parameters to a suite by its class, so each table needs
// its own class to receive its own rows.
class ConsentsExportTable : public PrivacyExportTable
{
};

// Separate from the consents' class for the same reason; with one class, both instantiations would
// run over all tests of the shared suite.
class LegalExportTable : public PrivacyExportTable
{
};

// The row comes in as the test parameter and the inherited CheckRow does the work, so a new export
// is covered by adding a row and not another test.
TEST_P(ConsentsExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

// The same check over the other table; its behaviour belongs in the shared base, so that the two
// suites cannot drift apart.
TEST_P(LegalExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

// Makes one test per row, named by the shared Name function, so a failing export shows up in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Consents, ConsentsExportTable, testing::ValuesIn(kConsentsExports), ExportTableTest::Name);
// A second prefix and class for the other table, which lets either group be run alone with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Legal, LegalExportTable, testing::ValuesIn(kLegalExports), ExportTableTest::Name);
}
