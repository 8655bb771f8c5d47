#include "mln/binding/CoreWrappers.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/binding/ExportTableTesting.h"
#include "mln/core/Application.h"
#include "mln/core/Version.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace core_wrappers_tests
{
std::vector<std::string> s_NullReports;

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

class CoreWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }
};

TEST_F(CoreWrappers, VersionsGiveTheSdkConstantsAndTheGlobalsThemselves)
{
    EXPECT_EQ(5, _Mln_SignetSdkMajor_get());
    EXPECT_EQ(1, _Mln_SignetSdkMinor_get());
    EXPECT_EQ(1, _Mln_SignetSdkRevision_get());
    EXPECT_EQ(0, _Mln_SignetSdkHotfix_get());
    EXPECT_EQ(5010100, _Mln_SignetSdkVersion_get());
    EXPECT_EQ(&mln::sdkVersion, _Mln_SdkVersion_get());
    EXPECT_EQ("1.6.33.0", taken(_Mln_Version_String_get(_Mln_EngineVersion_get())));
    EXPECT_EQ(33, _Mln_Version_Revision_get(_Mln_EngineVersion_get()));

    void* fresh = _Mln_new_Version();
    EXPECT_EQ(0, _Mln_Version_Major_get(fresh));
    EXPECT_EQ(0, _Mln_Version_Hotfix_get(fresh));
    EXPECT_EQ("", taken(_Mln_Version_String_get(fresh)));
    _Mln_Version_Minor_set(fresh, 7);
    _Mln_Version_String_set(fresh, "0.7");
    _Mln_Version_String_set(fresh, nullptr);
    EXPECT_EQ(7, _Mln_Version_Minor_get(fresh));
    EXPECT_EQ("0.7", taken(_Mln_Version_String_get(fresh)));
    _Mln_delete_Version(fresh);
    _Mln_delete_Version(nullptr);
    EXPECT_EQ((std::vector<std::string> {"null string"}), s_NullReports);
}

// Each of the eight text fields is its own: a set reaches only its field, a null text reports and
// stores nothing, a null record stores nothing and reports nothing.
TEST_F(CoreWrappers, SessionParametersFieldsAreSetAndReadOneByOne)
{
    struct Field
    {
        void (*set)(void*, const char*);
        char* (*get)(void*);
        std::string mln::IdentitySessionParameters::*member;
    };
    const Field fields[] = {
        {_Mln_IdentitySessionParameters_ServerUrl_set, _Mln_IdentitySessionParameters_ServerUrl_get,
            &mln::IdentitySessionParameters::ServerUrl},
        {_Mln_IdentitySessionParameters_ClientId_set, _Mln_IdentitySessionParameters_ClientId_get,
            &mln::IdentitySessionParameters::ClientId},
        {_Mln_IdentitySessionParameters_ClientVersion_set, _Mln_IdentitySessionParameters_ClientVersion_get,
            &mln::IdentitySessionParameters::ClientVersion},
        {_Mln_IdentitySessionParameters_ClientSecret_set, _Mln_IdentitySessionParameters_ClientSecret_get,
            &mln::IdentitySessionParameters::ClientSecret},
        {_Mln_IdentitySessionParameters_Locale_set, _Mln_IdentitySessionParameters_Locale_get,
            &mln::IdentitySessionParameters::Locale},
        {_Mln_IdentitySessionParameters_DistributionChannel_set,
            _Mln_IdentitySessionParameters_DistributionChannel_get,
            &mln::IdentitySessionParameters::DistributionChannel},
        {_Mln_IdentitySessionParameters_Definition_set, _Mln_IdentitySessionParameters_Definition_get,
            &mln::IdentitySessionParameters::Definition},
        {_Mln_IdentitySessionParameters_BuildId_set, _Mln_IdentitySessionParameters_BuildId_get,
            &mln::IdentitySessionParameters::BuildId},
    };
    for (const Field& field : fields)
    {
        void* record = _Mln_new_IdentitySessionParameters();
        auto& parameters = *static_cast<mln::IdentitySessionParameters*>(record);
        EXPECT_EQ("", taken(field.get(record)));
        field.set(record, "value");
        field.set(record, nullptr);
        field.set(nullptr, "lost");
        EXPECT_EQ("value", taken(field.get(record)));
        EXPECT_EQ("value", parameters.*field.member);
        int filled = 0;
        for (const Field& other : fields)
            filled += (parameters.*other.member).empty() ? 0 : 1;
        EXPECT_EQ(1, filled);
        _Mln_delete_IdentitySessionParameters(record);
    }
    EXPECT_EQ(std::vector<std::string>(8, "null string"), s_NullReports);
}

// Every holder counts as one owner of the session until it is freed; the session goes with the
// last one.
TEST_F(CoreWrappers, SessionHoldersShareOwnershipUntilFreed)
{
    auto* session = new mln::TestSession();
    void* first = _Mln_SwigTools_MakeSessionSharedPtr(session);
    std::weak_ptr<mln::Session> watch = *static_cast<std::shared_ptr<mln::Session>*>(first);
    void* copy = _Mln_SwigTools_CopySessionSharedPtr(first);
    EXPECT_EQ(session, _Mln_SwigTools_GetSessionPtr(copy));
    EXPECT_EQ(2, watch.use_count());

    void* base = _Mln_SwigTools_DowncastSessionSharedPtr(first);
    EXPECT_EQ(static_cast<mln::IdentitySessionBase*>(session), _Mln_SwigTools_GetIdentitySessionBasePtr(base));
    EXPECT_EQ(3, watch.use_count());
    // A released holder is address 0: the reading tools answer null and read nothing.
    for (void* (*read)(void*) : {_Mln_SwigTools_DowncastSessionSharedPtr, _Mln_SwigTools_CopySessionSharedPtr,
             _Mln_SwigTools_GetSessionPtr, _Mln_SwigTools_GetIdentitySessionBasePtr})
        EXPECT_EQ(nullptr, read(nullptr));
    EXPECT_EQ("account", taken(_Mln_IdentitySessionBase_GetAccountId(_Mln_SwigTools_GetIdentitySessionBasePtr(base))));
    EXPECT_EQ(&session->getParams(), _Mln_IdentitySessionBase_GetParams(session));

    _Mln_SwigTools_FreeIdentitySharedPtr(base);
    _Mln_SwigTools_FreeSessionSharedPtr(first);
    EXPECT_FALSE(watch.expired());
    _Mln_SwigTools_FreeSessionSharedPtr(copy);
    EXPECT_TRUE(watch.expired());
    _Mln_SwigTools_FreeSessionSharedPtr(nullptr);
    _Mln_SwigTools_FreeIdentitySharedPtr(nullptr);
    EXPECT_TRUE(s_NullReports.empty());
}

TEST_F(CoreWrappers, NullArgumentsReportTheirMessageAndTouchNoSession)
{
    void* holder = _Mln_SwigTools_MakeIdentitySharedPtr(new mln::TestSession());
    void* session = _Mln_SwigTools_GetIdentitySessionBasePtr(holder);
    _Mln_IdentitySessionBase_SetProfileField(session, nullptr, nullptr);
    _Mln_IdentitySessionBase_SetProfileField(session, "level", nullptr);
    _Mln_IdentitySessionBase_SetProfileFields(session, nullptr);
    _Mln_Application_Initialize_0(nullptr, nullptr);
    _Mln_Application_LogRemote(1, "tag", nullptr);
    EXPECT_EQ("{}", taken(_Mln_IdentitySessionBase_GetProfileFieldsAsJson(session)));
    _Mln_SwigTools_FreeIdentitySharedPtr(holder);
    EXPECT_EQ((std::vector<std::string> {"null string", "mln::Variant const & type is null",
                  "mln::VariantMap const & type is null", "null string", "null string"}),
        s_NullReports);
}

// Each server address is read from its own deployment setting, as it stands at the call.
TEST_F(CoreWrappers, ServerAddressesAreTheDeploymentsSettings)
{
    struct Server
    {
        std::string* setting;
        char* (*get)();
    };
    const Server servers[] = {
        {&mln::Application::SERVER_PRODUCTION, _Mln_Application_ServerProduction_get},
        {&mln::Application::SERVER_STAGING, _Mln_Application_ServerStaging_get},
        {&mln::Application::SERVER_DEVELOPMENT, _Mln_Application_ServerDevelopment_get},
    };
    for (const Server& server : servers)
    {
        const std::string kept = *server.setting;
        *server.setting = "https://" + std::to_string(&server - servers) + ".example.invalid";
        EXPECT_EQ(*server.setting, taken(server.get()));
        *server.setting = kept;
    }
}

// A null service, configuration or map reports its own message and reaches nothing.
TEST_F(CoreWrappers, OverwritingTheServiceConfigurationRefusesNullArguments)
{
    std::map<std::string, std::string> values {{"key", "value"}};
    _Mln_Application_OverwriteServiceConfiguration("ads", "{}", &values);
    EXPECT_TRUE(s_NullReports.empty());
    _Mln_Application_OverwriteServiceConfiguration(nullptr, "{}", &values);
    _Mln_Application_OverwriteServiceConfiguration("ads", nullptr, &values);
    _Mln_Application_OverwriteServiceConfiguration("ads", "{}", nullptr);
    EXPECT_EQ((std::vector<std::string> {"null string", "null string",
                  "std::map< std::string,std::string,std::less< std::string > > const & type is null"}),
        s_NullReports);
}
}

namespace core_export_table
{
using namespace mln::binding::testing;

// Every export of the application, versions, session parameters, session base, shared-pointer
// tools and variants.
const std::vector<ExportRow> kApplicationCoreExports = {
    MLN_EXPORT_ROW(_Mln_SignetSdkMajor_get),
    MLN_EXPORT_ROW(_Mln_SignetSdkMinor_get),
    MLN_EXPORT_ROW(_Mln_SignetSdkRevision_get),
    MLN_EXPORT_ROW(_Mln_SignetSdkHotfix_get),
    MLN_EXPORT_ROW(_Mln_SignetSdkVersion_get),
    MLN_EXPORT_ROW(_Mln_SdkVersion_get),
    MLN_EXPORT_ROW(_Mln_EngineVersion_get),

    MLN_EXPORT_ROW(_Mln_Version_Major_set, self("version"), value()),
    MLN_EXPORT_ROW(_Mln_Version_Major_get, self("version")),
    MLN_EXPORT_ROW(_Mln_Version_Minor_set, self("version"), value()),
    MLN_EXPORT_ROW(_Mln_Version_Minor_get, self("version")),
    MLN_EXPORT_ROW(_Mln_Version_Revision_set, self("version"), value()),
    MLN_EXPORT_ROW(_Mln_Version_Revision_get, self("version")),
    MLN_EXPORT_ROW(_Mln_Version_Hotfix_set, self("version"), value()),
    MLN_EXPORT_ROW(_Mln_Version_Hotfix_get, self("version")),
    MLN_EXPORT_ROW(_Mln_Version_String_set, self("version"), text()),
    MLN_EXPORT_ROW(_Mln_Version_String_get, self("version")),
    MLN_EXPORT_ROW(_Mln_new_Version),
    MLN_EXPORT_ROW(_Mln_delete_Version, self("version")),

    MLN_EXPORT_ROW(_Mln_Application_ServerProduction_get),
    MLN_EXPORT_ROW(_Mln_Application_ServerStaging_get),
    MLN_EXPORT_ROW(_Mln_Application_ServerDevelopment_get),
    MLN_EXPORT_ROW(_Mln_Application_SetRequestTimeout, value()),
    MLN_EXPORT_ROW(_Mln_Application_Initialize_0, text(), text()),
    MLN_EXPORT_ROW(_Mln_Application_Initialize_1, text()),
    MLN_EXPORT_ROW(_Mln_Application_Initialize_2),
    MLN_EXPORT_ROW(_Mln_Application_InitializeWithPath_0, text()),
    MLN_EXPORT_ROW(_Mln_Application_InitializeWithPath_1),
    MLN_EXPORT_ROW(_Mln_Application_Update),
    MLN_EXPORT_ROW(_Mln_Application_Activate),
    MLN_EXPORT_ROW(_Mln_Application_Suspend),
    MLN_EXPORT_ROW(_Mln_Application_UrlOpened_0, text(), text()),
    MLN_EXPORT_ROW(_Mln_Application_UrlOpened_1, text()),
    MLN_EXPORT_ROW(_Mln_Application_Destroy),
    MLN_EXPORT_ROW(_Mln_Application_SetLogger, value()),
    MLN_EXPORT_ROW(_Mln_Application_EnableInternalLogger),
    MLN_EXPORT_ROW(_Mln_Application_DisableInternalLogger),
    MLN_EXPORT_ROW(_Mln_Application_IsInternalLoggerEnabled),
    MLN_EXPORT_ROW(_Mln_Application_OverwriteServiceConfiguration, text(), text(),
        checked("std::map< std::string,std::string,std::less< std::string > > const & type is null", "string map")),
    MLN_EXPORT_ROW(_Mln_Application_StartFlurrySession, text()),
    MLN_EXPORT_ROW(_Mln_Application_RequestRatingsPrompt),
    MLN_EXPORT_ROW(_Mln_Application_IsRatingsPromptSupported),
    MLN_EXPORT_ROW(_Mln_Application_LogRemote, value(), text(), text()),
    MLN_EXPORT_ROW(_Mln_new_Application),
    MLN_EXPORT_ROW(_Mln_delete_Application, self("application")),

    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_ServerUrl_set, self("parameters"), text()),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_ServerUrl_get, self("parameters")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_ClientId_set, self("parameters"), text()),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_ClientId_get, self("parameters")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_ClientVersion_set, self("parameters"), text()),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_ClientVersion_get, self("parameters")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_ClientSecret_set, self("parameters"), text()),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_ClientSecret_get, self("parameters")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_Locale_set, self("parameters"), text()),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_Locale_get, self("parameters")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_DistributionChannel_set, self("parameters"), text()),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_DistributionChannel_get, self("parameters")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_Definition_set, self("parameters"), text()),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_Definition_get, self("parameters")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_BuildId_set, self("parameters"), text()),
    MLN_EXPORT_ROW(_Mln_IdentitySessionParameters_BuildId_get, self("parameters")),
    MLN_EXPORT_ROW(_Mln_new_IdentitySessionParameters),
    MLN_EXPORT_ROW(_Mln_delete_IdentitySessionParameters, self("parameters")),

    MLN_EXPORT_ROW(_Mln_delete_IdentitySessionBase, self("session")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionBase_GetAccountId, self("session")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionBase_GetSharedAccountId, self("session")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionBase_GetAccessTokenString, self("session")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionBase_GetParams, self("session")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionBase_SetProfileField, self("session"), text(),
        checked("mln::Variant const & type is null", "variant")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionBase_SetProfileFields, self("session"),
        checked("mln::VariantMap const & type is null", "variant map")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionBase_ClearProfileFields, self("session")),
    MLN_EXPORT_ROW(_Mln_IdentitySessionBase_GetProfileFieldsAsJson, self("session")),

    MLN_EXPORT_ROW(_Mln_SwigTools_MakeIdentitySharedPtr, self("session")),
    MLN_EXPORT_ROW(_Mln_SwigTools_FreeIdentitySharedPtr, self("identity holder")),
    MLN_EXPORT_ROW(_Mln_SwigTools_MakeSessionSharedPtr, self("session")),
    MLN_EXPORT_ROW(_Mln_SwigTools_FreeSessionSharedPtr, self("session holder")),
    MLN_EXPORT_ROW(_Mln_SwigTools_CopySessionSharedPtr, self("session holder")),
    MLN_EXPORT_ROW(_Mln_SwigTools_DowncastSessionSharedPtr, self("identity holder")),
    MLN_EXPORT_ROW(_Mln_SwigTools_GetSessionPtr, self("session holder")),
    MLN_EXPORT_ROW(_Mln_SwigTools_GetIdentitySessionBasePtr, self("identity holder")),
    MLN_EXPORT_ROW(_Mln_new_SwigTools),
    MLN_EXPORT_ROW(_Mln_delete_SwigTools, self("tools")),
    MLN_EXPORT_ROW(_Mln_RemoveSessionRefreshToken),

    MLN_EXPORT_ROW(_Mln_new_Variant_0),
    MLN_EXPORT_ROW(_Mln_new_Variant_1, text()),
    MLN_EXPORT_ROW(_Mln_new_Variant_2, value()),
    MLN_EXPORT_ROW(_Mln_new_Variant_3, value()),
    MLN_EXPORT_ROW(_Mln_new_Variant_4, value()),
    MLN_EXPORT_ROW(_Mln_new_Variant_5, value()),
    MLN_EXPORT_ROW(_Mln_new_Variant_6, checked("mln::Variant const & type is null", "variant")),
    MLN_EXPORT_ROW(_Mln_delete_Variant, self("variant")),
    MLN_EXPORT_ROW(_Mln_Variant_GetVariantType, self("variant")),
    MLN_EXPORT_ROW(_Mln_Variant_StringValue, self("variant")),
    MLN_EXPORT_ROW(_Mln_Variant_IntValue, self("variant")),
    MLN_EXPORT_ROW(_Mln_Variant_DoubleValue, self("variant")),
    MLN_EXPORT_ROW(_Mln_Variant_BoolValue, self("variant")),
};

class ApplicationCoreExportTable : public ExportTableTest
{
protected:
    void* Object(const std::string& provider) override
    {
        if (provider == "version")
            return &m_Version;
        if (provider == "parameters")
            return &m_Parameters;
        if (provider == "session")
            return &m_Session;
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    mln::Version m_Version {};
    mln::IdentitySessionParameters m_Parameters;
    mln::TestSession m_Session;
};

TEST_P(ApplicationCoreExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

INSTANTIATE_TEST_SUITE_P(ApplicationCore, ApplicationCoreExportTable, testing::ValuesIn(kApplicationCoreExports),
    ExportTableTest::Name);
}
