#include "mln/binding/ServiceWrappers.h"
#include "mln/binding/ExportTableTesting.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/System.h"
#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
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
    std::shared_ptr<mln::IdentitySessionBase> empty;
    EXPECT_EQ(nullptr, _Mln_new_PushNotifications(&empty, "device")) << "an empty session is refused like a null one";
    EXPECT_EQ((std::vector<std::string> {session, session, "null string", session, session}), s_NullReports);
    EXPECT_EQ(1, m_Session.use_count());
}

// A token past its expiry is expired with no time left; one ahead is not; a copy keeps text and
// expiry after its original is freed.
TEST_F(ServiceWrappers, AccessTokensTellTheirExpiryAndCopiesOutliveTheirOriginal)
{
    const long long now = static_cast<long long>(lang::System::currentTimeMillis());
    void* past = _Mln_new_AccessToken_0("old", now - 1000);
    void* ahead = _Mln_new_AccessToken_0("fresh", now + 3600000);
    EXPECT_EQ(1u, _Mln_AccessToken_IsExpired(past));
    EXPECT_EQ(0, _Mln_AccessToken_ExpiresInMillis(past));
    EXPECT_EQ(0u, _Mln_AccessToken_IsExpired(ahead));
    EXPECT_GT(_Mln_AccessToken_ExpiresInMillis(ahead), 3500000);
    void* copy = _Mln_new_AccessToken_1(ahead);
    _Mln_delete_AccessToken(ahead);
    EXPECT_EQ("fresh", taken(_Mln_AccessToken_GetToken(copy)));
    EXPECT_EQ(0u, _Mln_AccessToken_IsExpired(copy));
    _Mln_delete_AccessToken(copy);
    _Mln_delete_AccessToken(past);
    _Mln_delete_AccessToken(nullptr);
    EXPECT_TRUE(s_NullReports.empty());
}

// Each null reports its own message and makes or logs nothing.
TEST_F(ServiceWrappers, TokenAnalyticsAndPostInstallNullsReportTheirMessage)
{
    void* analytics = _Mln_new_Analytics(&m_Session);
    ASSERT_NE(nullptr, analytics);
    std::map<std::string, std::string> parameters {{"level", "3"}};
    const std::string kNullMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
    const struct
    {
        const char* name;
        std::function<void()> call;
        std::string report;
    } cases[] = {
        {"token text", [] { EXPECT_EQ(nullptr, _Mln_new_AccessToken_0(nullptr, 0)); }, "null string"},
        {"token copy", [] { EXPECT_EQ(nullptr, _Mln_new_AccessToken_1(nullptr)); }, "mln::AccessToken const & type is null"},
        {"analytics session", [] { EXPECT_EQ(nullptr, _Mln_new_Analytics(nullptr)); },
            "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >"},
        {"log name", [&] { _Mln_Analytics_Log_0(analytics, nullptr, nullptr); }, "null string"},
        {"log map", [&] { _Mln_Analytics_Log_0(analytics, "level_done", nullptr); }, kNullMap},
        {"log bare name", [&] { _Mln_Analytics_Log_1(analytics, nullptr); }, "null string"},
        {"post-install event", [] { _Mln_Attribution_SendPostInstallEvent(nullptr); }, "null string"},
    };
    for (const auto& each : cases)
    {
        s_NullReports.clear();
        each.call();
        EXPECT_EQ(std::vector<std::string> {each.report}, s_NullReports) << each.name;
    }
    s_NullReports.clear();
    _Mln_Analytics_Log_0(analytics, "", &parameters);
    _Mln_Analytics_Log_1(analytics, "level_done");
    EXPECT_TRUE(s_NullReports.empty());
    _Mln_delete_Analytics(analytics);
    _Mln_delete_Analytics(nullptr);
}
}

namespace service_wrappers_tests
{
struct RecordedEvents : lang::analytics::Listener
{
    void onAnalyticsEvent(const lang::analytics::Event& event) override
    {
        std::string line = event.name;
        for (const auto& [key, value] : event.parameters)
            line += " " + key + "=" + value;
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// A refused map logs nothing; an empty one logs the bare event; a full one logs its parameters.
TEST_F(ServiceWrappers, AnalyticsLogsWhatItWasGivenAndNothingForARefusedMap)
{
    void* analytics = _Mln_new_Analytics(&m_Session);
    ASSERT_NE(nullptr, analytics);
    RecordedEvents recorded;
    lang::analytics::addListener(&recorded);
    std::map<std::string, std::string> none;
    std::map<std::string, std::string> parameters {{"level", "3"}};
    _Mln_Analytics_Log_0(analytics, "refused", nullptr);
    _Mln_Analytics_Log_0(analytics, "bare", &none);
    _Mln_Analytics_Log_0(analytics, "level_done", &parameters);
    _Mln_Analytics_Log_1(analytics, "named");
    lang::analytics::removeListener(&recorded);
    EXPECT_EQ((std::vector<std::string> {"bare", "level_done level=3", "named"}), recorded.lines);
    _Mln_delete_Analytics(analytics);
}

// A link reaches the script only through a connected director; a plain service takes no entry
// point. A refused post-install event logs nothing.
TEST_F(ServiceWrappers, AttributionLinksReachOnlyAConnectedDirectorAndARefusedEventLogsNothing)
{
    auto* plain = new mln::Attribution(m_Session);
    _Mln_Attribution_director_connect(plain, onText);
    _Mln_Attribution_OnDeferredDeepLinkHandler(plain, &m_Handle, "plain");
    void* director = _Mln_new_Attribution(&m_Session);
    _Mln_Attribution_OnDeferredDeepLinkHandler(director, &m_Handle, "before");
    _Mln_Attribution_director_connect(director, onText);
    _Mln_Attribution_OnDeferredDeepLinkHandler(director, &m_Handle, "game://level/3");
    _Mln_Attribution_OnDeferredDeepLinkHandlerSwigExplicitAttribution(director, &m_Handle, "explicit");
    EXPECT_EQ(std::vector<std::string> {"text game://level/3"}, s_Calls);

    RecordedEvents recorded;
    lang::analytics::addListener(&recorded);
    _Mln_Attribution_SendPostInstallEvent(nullptr);
    _Mln_Attribution_SendPostInstallEvent("tutorial_done");
    lang::analytics::removeListener(&recorded);
    EXPECT_EQ(std::vector<std::string> {"attribution_info event=tutorial_done"}, recorded.lines);
    EXPECT_EQ(std::vector<std::string> {"null string"}, s_NullReports);
    _Mln_delete_Attribution(director);
    _Mln_delete_Attribution(plain);
}
}

namespace service_export_table
{
using namespace mln::binding::testing;

const char* const kSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";

// Every export of the access token, analytics and app configuration.
const std::vector<ExportRow> kTokenAnalyticsConfigurationExports = {
    MLN_EXPORT_ROW(_Mln_new_AccessToken_0, text(), value()),
    MLN_EXPORT_ROW(_Mln_new_AccessToken_1, checked("mln::AccessToken const & type is null", "token")),
    MLN_EXPORT_ROW(_Mln_delete_AccessToken, self("token")),
    MLN_EXPORT_ROW(_Mln_AccessToken_GetToken, self("token")),
    MLN_EXPORT_ROW(_Mln_AccessToken_IsExpired, self("token")),
    MLN_EXPORT_ROW(_Mln_AccessToken_ExpiresInMillis, self("token")),

    MLN_EXPORT_ROW(_Mln_new_Analytics, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Analytics, self("analytics")),
    MLN_EXPORT_ROW(_Mln_Analytics_Log_0, self("analytics"), text(),
        checked("std::map< std::string,std::string,std::less< std::string > > const & type is null", "parameters")),
    MLN_EXPORT_ROW(_Mln_Analytics_Log_1, self("analytics"), text()),

    MLN_EXPORT_ROW(_Mln_new_AppConfiguration, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_AppConfiguration, self("configuration")),
    MLN_EXPORT_ROW(_Mln_AppConfiguration_Fetch, self("configuration"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_AppConfiguration_GetSignature, self("configuration")),
    MLN_EXPORT_ROW(_Mln_AppConfiguration_OnSuccessCallback, self("configuration"), handle(), text()),
    MLN_EXPORT_ROW(_Mln_AppConfiguration_OnSuccessCallbackSwigExplicitAppConfiguration, self("configuration"), handle(),
        text()),
    MLN_EXPORT_ROW(_Mln_AppConfiguration_OnErrorCallback, self("configuration"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_AppConfiguration_OnErrorCallbackSwigExplicitAppConfiguration, self("configuration"), handle(),
        value(), text()),
    MLN_EXPORT_ROW(_Mln_AppConfiguration_director_connect, self("configuration"), value(), value()),
};

class TokenAnalyticsConfigurationExportTable : public ExportTableTest
{
protected:
    void TearDown() override
    {
        _Mln_delete_Analytics(m_Analytics);
        _Mln_delete_AppConfiguration(m_Configuration);
        ExportTableTest::TearDown();
    }

    void* Object(const std::string& provider) override
    {
        if (provider == "session")
            return &m_Session;
        if (provider == "analytics")
            return m_Analytics != nullptr ? m_Analytics : (m_Analytics = _Mln_new_Analytics(&m_Session));
        if (provider == "configuration")
            return m_Configuration != nullptr ? m_Configuration : (m_Configuration = _Mln_new_AppConfiguration(&m_Session));
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    void* m_Analytics = nullptr;
    void* m_Configuration = nullptr;
};

TEST_P(TokenAnalyticsConfigurationExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

INSTANTIATE_TEST_SUITE_P(TokenAnalyticsConfiguration, TokenAnalyticsConfigurationExportTable,
    testing::ValuesIn(kTokenAnalyticsConfigurationExports), ExportTableTest::Name);
}

// Named, not anonymous: the test files share one jumbo unit.
namespace attribution_exports_tests
{
using namespace mln::binding::testing;

const char* const kSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";

// The attribution service's exports, in declaration order.
const std::vector<ExportRow> kAttributionExports = {
    MLN_EXPORT_ROW(_Mln_new_Attribution, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Attribution, self("Attribution")),
    MLN_EXPORT_ROW(_Mln_Attribution_SetDeferredDeepLinkHandler, self("Attribution"), handle()),
    MLN_EXPORT_ROW(_Mln_Attribution_SendPostInstallEvent, text()),
    MLN_EXPORT_ROW(_Mln_Attribution_OnDeferredDeepLinkHandler, self("Attribution"), handle(), text()),
    MLN_EXPORT_ROW(_Mln_Attribution_OnDeferredDeepLinkHandlerSwigExplicitAttribution, self("Attribution"), handle(), text()),
    MLN_EXPORT_ROW(_Mln_Attribution_director_connect, self("Attribution"), value()),
};

class AttributionExportTable : public ExportTableTest
{
protected:
    void TearDown() override
    {
        _Mln_delete_Attribution(m_Attribution);
        ExportTableTest::TearDown();
    }

    void* Object(const std::string& provider) override
    {
        if (provider == "session")
            return &m_Session;
        if (provider == "Attribution")
            return m_Attribution != nullptr ? m_Attribution : (m_Attribution = _Mln_new_Attribution(&m_Session));
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    void* m_Attribution = nullptr;
};

TEST_P(AttributionExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

INSTANTIATE_TEST_SUITE_P(Attribution, AttributionExportTable, testing::ValuesIn(kAttributionExports), ExportTableTest::Name);
}
