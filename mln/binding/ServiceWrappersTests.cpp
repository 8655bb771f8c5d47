#include "mln/binding/ServiceWrappers.h"

#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace service_wrappers_tests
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

std::string taken(char* text)
{
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

void onText(void*, char* text)
{
    s_Calls.push_back("text " + taken(text));
}

void onCodeText(void*, int code, char* text)
{
    s_Calls.push_back("error " + std::to_string(code) + " " + taken(text));
}

void onDone(void*)
{
    s_Calls.push_back("done");
}

class ServiceWrappers : public testing::Test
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
    int m_Handle = 0;
};

// Connected services answer the script through their hooks; the explicit twins never do.
TEST_F(ServiceWrappers, ConnectedServicesAnswerThroughTheirHooks)
{
    void* configuration = _Mln_new_AppConfiguration(&m_Session);
    void* push = _Mln_new_PushNotifications(&m_Session, "device");
    _Mln_AppConfiguration_OnSuccessCallback(configuration, &m_Handle, "lost");
    _Mln_AppConfiguration_director_connect(configuration, onText, onCodeText);
    _Mln_PushNotifications_director_connect(push, onDone, onCodeText);
    _Mln_AppConfiguration_OnSuccessCallback(configuration, &m_Handle, "{}");
    _Mln_AppConfiguration_OnErrorCallback(configuration, &m_Handle, 3, "bad signature");
    _Mln_AppConfiguration_OnErrorCallbackSwigExplicitAppConfiguration(configuration, &m_Handle, 3, "skipped");
    _Mln_PushNotifications_OnSuccessCallback(push, &m_Handle);
    _Mln_PushNotifications_OnErrorCallback(push, &m_Handle, 404, "");
    _Mln_PushNotifications_OnSuccessCallbackSwigExplicitPushNotifications(push, &m_Handle);
    EXPECT_EQ((std::vector<std::string> {"text {}", "error 3 bad signature", "done", "error 404 "}), s_Calls);
    EXPECT_EQ("device", taken(_Mln_PushNotifications_GetDeviceToken(push)));
    EXPECT_TRUE(s_NullReports.empty());
    _Mln_delete_PushNotifications(push);
    _Mln_delete_AppConfiguration(configuration);
    _Mln_delete_AppConfiguration(nullptr);
}

TEST_F(ServiceWrappers, NullArgumentsReportTheFirstAndMakeNothing)
{
    const char* const session = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
    EXPECT_EQ(nullptr, _Mln_new_AppConfiguration(nullptr));
    EXPECT_EQ(nullptr, _Mln_new_PushNotifications(nullptr, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_PushNotifications(&m_Session, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_Attribution(nullptr));
    EXPECT_EQ((std::vector<std::string> {session, session, "null string", session}), s_NullReports);
    EXPECT_EQ(1, m_Session.use_count());
}
}
