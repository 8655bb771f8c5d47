#include "mln/binding/PrivacyWrappers.h"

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

TEST_F(PrivacyWrappers, NullArgumentsReportTheFirstAndMakeNothing)
{
    const char* const session = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
    EXPECT_EQ(nullptr, _Mln_new_Consents(nullptr));
    EXPECT_EQ(nullptr, _Mln_new_ErasureDialog_0(nullptr, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_ErasureDialog_0(&m_Session, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_TosDialog_1(&m_Session, nullptr));
    void* consents = _Mln_new_Consents(&m_Session);
    int handle = 0;
    _Mln_Consents_UpdateAnswer(consents, nullptr, nullptr, 0, &handle, &handle);
    _Mln_Consents_GetConsents(consents, nullptr, &handle, &handle);
    _Mln_delete_Consents(consents);
    EXPECT_EQ((std::vector<std::string> {session, session, "null string",
                  "mln::Consents::Consent const & type is null", "null string", "null string"}),
        s_NullReports);
}
}
