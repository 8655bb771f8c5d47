#include "mln/binding/PrivacyWrappers.h"

#include "mln/core/Application.h"
#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace privacy_wrappers_tests
{
std::vector<std::string> s_NullReports;
std::vector<std::string> s_Calls;

void onArgumentNull(const char* message, const char*)
{
    s_NullReports.push_back(message ? message : "<null>");
}

void onOther(const char*, const char*)
{
    s_NullReports.push_back("<other kind>");
}

char* copyText(const char* text)
{
    return strdup(text);
}

void onDone(void*)
{
    s_Calls.push_back("done");
}

void onState(void*, int state)
{
    s_Calls.push_back("state " + std::to_string(state));
}

void onError(void*, int code, char* message)
{
    s_Calls.push_back("error " + std::to_string(code) + " " + (message ? message : "<null>"));
    std::free(message);
}

std::vector<std::pair<void*, std::string>> s_Answers;

void onHandleState(void* handle, int state)
{
    s_Answers.emplace_back(handle, "state " + std::to_string(state));
}

void onHandleError(void* handle, int code, char* message)
{
    s_Answers.emplace_back(handle, "error " + std::to_string(code) + " " + (message ? message : "<null>"));
    std::free(message);
}

class PrivacyWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        s_Calls.clear();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }

    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
};

// Every service a script makes is a director: its hooks reach what the script connected, and
// nothing before.
TEST_F(PrivacyWrappers, ServicesMadeForScriptsAnswerThroughTheirConnectedHooks)
{
    void* consents = _Mln_new_Consents(&m_Session);
    void* eraser = _Mln_new_Eraser(&m_Session);
    void* summary = _Mln_new_Summary(&m_Session);
    void* erasureDialog = _Mln_new_ErasureDialog_1(&m_Session);
    void* tosDialog = _Mln_new_TosDialog_0(&m_Session, "en");
    const auto fire = [&] {
        static_cast<mln::Consents*>(consents)->onUpdateAnswerSuccessCallback(nullptr);
        static_cast<mln::Eraser*>(eraser)->onErrorCallback(nullptr, static_cast<mln::Eraser::ErrorCode>(1), "gone");
        static_cast<mln::Summary*>(summary)->onErrorCallback(nullptr, static_cast<mln::Summary::ErrorCode>(2), "");
        static_cast<mln::ErasureDialog*>(erasureDialog)->onDialogDismissedCallback(nullptr);
        static_cast<mln::TosDialog*>(tosDialog)->onInitSuccessCallback(nullptr, static_cast<mln::TosDialog::TosState>(1));
    };
    fire();
    EXPECT_TRUE(s_Calls.empty());
    _Mln_Consents_director_connect(consents, onDone, nullptr, onError);
    _Mln_Eraser_director_connect(eraser, nullptr, onError, onDone);
    _Mln_Summary_director_connect(summary, nullptr, onError);
    _Mln_ErasureDialog_director_connect(erasureDialog, onDone, onDone, onError);
    _Mln_TosDialog_director_connect(tosDialog, onState, onState, onError);
    fire();
    EXPECT_EQ((std::vector<std::string> {"done", "error 1 gone", "error 2 ", "done", "state 1"}), s_Calls);
    EXPECT_TRUE(s_NullReports.empty());
    _Mln_delete_TosDialog(tosDialog);
    _Mln_delete_ErasureDialog(erasureDialog);
    _Mln_delete_Summary(summary);
    _Mln_delete_Eraser(eraser);
    _Mln_delete_Consents(consents);
    EXPECT_EQ(1, m_Session.use_count());
}

// The terms dialog's requests answer at the hooks their exports bind, with the script's handles.
TEST_F(PrivacyWrappers, TermsDialogRequestsAnswerAtTheirOwnHooks)
{
    s_Answers.clear();
    void* dialog = _Mln_new_TosDialog_0(&m_Session, "en");
    _Mln_TosDialog_director_connect(dialog, onHandleState, onHandleState, onHandleError);
    int shown = 0;
    int failed = 0;
    // Shown before it was initialized: dismissed at once, with nothing loaded.
    _Mln_TosDialog_Show(dialog, &shown);
    std::vector<std::pair<void*, std::string>> expected {{&shown, "state " + std::to_string(mln::TosDialog::NOT_LOADED)}};
    if (!mln::TosDialog::isSupported())
    {
        _Mln_TosDialog_Initialize(dialog, &shown, &failed);
        expected.emplace_back(&failed, "error " + std::to_string(mln::TosDialog::OTHER_ERROR) + " Not supported");
    }
    for (int i = 0; i < 10 && s_Answers.size() < expected.size(); ++i)
        mln::Application::update();
    EXPECT_EQ(expected, s_Answers);
    _Mln_delete_TosDialog(dialog);
    EXPECT_TRUE(s_NullReports.empty());
}

TEST_F(PrivacyWrappers, NullArgumentsReportTheFirstAndMakeNothing)
{
    const char* const session = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
    EXPECT_EQ(nullptr, _Mln_new_Consents(nullptr));
    EXPECT_EQ(nullptr, _Mln_new_ErasureDialog_0(nullptr, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_ErasureDialog_0(&m_Session, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_TosDialog_1(&m_Session, nullptr));
    // An empty shared pointer is a null session: the services would dereference it.
    std::shared_ptr<mln::IdentitySessionBase> empty;
    EXPECT_EQ(nullptr, _Mln_new_Eraser(&empty));
    EXPECT_EQ(nullptr, _Mln_new_ErasureDialog_1(&empty));
    EXPECT_EQ(nullptr, _Mln_new_Summary(&empty));
    void* consents = _Mln_new_Consents(&m_Session);
    int handle = 0;
    _Mln_Consents_UpdateAnswer(consents, nullptr, nullptr, 0, &handle, &handle);
    _Mln_Consents_GetConsents(consents, nullptr, &handle, &handle);
    _Mln_delete_Consents(consents);
    EXPECT_EQ((std::vector<std::string> {session, session, "null string",
                  "mln::Consents::Consent const & type is null", session, session, session, "null string",
                  "null string"}),
        s_NullReports);
}
// The erasure record reads back what it was made or set with; a copy is its own record, and a null
// record is refused by the copy and ignored by the setters.
TEST_F(PrivacyWrappers, ErasureRecordsKeepTheirValuesAndRefuseNullCopies)
{
    struct Values
    {
        int state;
        long long created;
        long long lastModified;
        long long scheduledErasure;
    };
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
        _Mln_Eraser_Erasure_State_set(copy, 2);
        _Mln_Eraser_Erasure_Created_set(copy, -7);
        _Mln_Eraser_Erasure_LastModified_set(copy, 8);
        _Mln_Eraser_Erasure_ScheduledErasure_set(copy, 1LL << 40);
        EXPECT_TRUE(same((Values {2, -7, 8, 1LL << 40}), read(copy))) << entry.name;
        EXPECT_TRUE(same(entry.expected, read(entry.erasure))) << entry.name;
        _Mln_delete_Eraser_Erasure(copy);
        _Mln_delete_Eraser_Erasure(entry.erasure);
    }
    _Mln_Eraser_Erasure_State_set(nullptr, 1);
    _Mln_Eraser_Erasure_Created_set(nullptr, 1);
    _Mln_Eraser_Erasure_LastModified_set(nullptr, 1);
    _Mln_Eraser_Erasure_ScheduledErasure_set(nullptr, 1);
    _Mln_delete_Eraser_Erasure(nullptr);
    EXPECT_TRUE(s_NullReports.empty());
    EXPECT_EQ(nullptr, _Mln_new_Eraser_Erasure_2(nullptr));
    EXPECT_EQ((std::vector<std::string> {"mln::Eraser::Erasure const & type is null"}), s_NullReports);
    EXPECT_EQ(mln::ErasureDialog::isSupported() ? 1u : 0u, _Mln_ErasureDialog_IsSupported());
}
}
