#include "mln/binding/CredentialsWrappers.h"

#include "mln/session/NetworkCredentials.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace credentials_wrappers_tests
{
std::vector<std::string> s_NullReports;
std::vector<std::string> s_Answers;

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

void onSuccess(void*, void* credentials)
{
    s_Answers.push_back("success " + static_cast<mln::NetworkCredentials*>(credentials)->getCredentials());
}

void onFailure(void*, char* message)
{
    s_Answers.push_back("failure " + taken(message));
}

class CredentialsWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        s_Answers.clear();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }
};

// Each builder makes credentials of its network; any null text among its arguments reports once
// and makes nothing.
TEST_F(CredentialsWrappers, BuildersMakeTheirNetworksCredentialsAndRefuseNullTexts)
{
    const struct
    {
        const char* name;
        std::function<void*(const char* last)> create;
        mln::NetworkProvider provider;
    } builders[] = {
        {"game center",
            [](const char* last) { return _Mln_GameCenterNetworkCredentialsBuilder_Create("p", "b", "s", "u", last, 5); },
            mln::NetworkProvider::GameCenter},
        {"dummy", [](const char* last) { return _Mln_DummyNetworkCredentialsBuilder_Create(last); },
            mln::NetworkProvider::Dummy},
        {"account", [](const char* last) { return _Mln_ZuvezUdovareNetworkCredentialsBuilder_Create("e", last); },
            mln::NetworkProvider::ZuvezUdovare},
        {"facebook", [](const char* last) { return _Mln_FacebookNetworkCredentialsBuilder_Create(last); },
            mln::NetworkProvider::Facebook},
        {"google code",
            [](const char* last) { return _Mln_GoogleNetworkCredentialsBuilder_Create_0("a", "b", "c", last); },
            mln::NetworkProvider::Google},
        {"google token", [](const char* last) { return _Mln_GoogleNetworkCredentialsBuilder_Create_1("a", last); },
            mln::NetworkProvider::Google},
    };
    for (const auto& builder : builders)
    {
        SCOPED_TRACE(builder.name);
        s_NullReports.clear();
        EXPECT_EQ(nullptr, builder.create(nullptr));
        EXPECT_EQ(std::vector<std::string> {"null string"}, s_NullReports);
        void* made = builder.create("last");
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(static_cast<int>(builder.provider), _Mln_NetworkCredentials_GetNetworkProvider(made));
        EXPECT_NE(std::string::npos, taken(_Mln_NetworkCredentials_GetCredentials(made)).find("last"));
        _Mln_delete_NetworkCredentials(made);
    }
    EXPECT_EQ(nullptr, _Mln_GameCenterNetworkCredentialsBuilder_Create(nullptr, nullptr, "s", "u", "g", 5));
    EXPECT_EQ(2u, s_NullReports.size());

    // The stateless builders a caller made go through their own delete export; null is ignored.
    _Mln_delete_DummyNetworkCredentialsBuilder(new mln::DummyNetworkCredentialsBuilder());
    _Mln_delete_ZuvezUdovareNetworkCredentialsBuilder(new mln::ZuvezUdovareNetworkCredentialsBuilder());
    _Mln_delete_FacebookNetworkCredentialsBuilder(new mln::FacebookNetworkCredentialsBuilder());
    _Mln_delete_GoogleNetworkCredentialsBuilder(new mln::GoogleNetworkCredentialsBuilder());
    for (void (*release)(void*) : {&_Mln_delete_DummyNetworkCredentialsBuilder, &_Mln_delete_ZuvezUdovareNetworkCredentialsBuilder,
             &_Mln_delete_FacebookNetworkCredentialsBuilder, &_Mln_delete_GoogleNetworkCredentialsBuilder})
        release(nullptr);
    EXPECT_EQ(2u, s_NullReports.size());
}

TEST_F(CredentialsWrappers, CredentialsCopyAndTheBuilderDirectorAnswersWhenConnected)
{
    void* made = _Mln_new_NetworkCredentials_0(static_cast<int>(mln::NetworkProvider::Dummy), "token");
    void* copy = _Mln_new_NetworkCredentials_1(made);
    EXPECT_EQ("token", taken(_Mln_NetworkCredentials_GetCredentials(copy)));
    EXPECT_EQ(nullptr, _Mln_new_NetworkCredentials_1(nullptr));
    EXPECT_EQ(nullptr, _Mln_new_NetworkCredentials_0(0, nullptr));

    void* builder = _Mln_new_GameCenterNetworkCredentialsBuilder();
    int handle = 0;
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallback(builder, &handle, "early");
    _Mln_GameCenterNetworkCredentialsBuilder_director_connect(builder, onSuccess, onFailure);
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallback(builder, &handle, copy);
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallback(builder, &handle, "denied");
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallbackSwigExplicitGameCenterNetworkCredentialsBuilder(
        builder, &handle, "explicit");
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallback(builder, &handle, nullptr);
    EXPECT_EQ((std::vector<std::string> {"success token", "failure denied"}), s_Answers);
    EXPECT_EQ((std::vector<std::string> {"mln::NetworkCredentials const & type is null", "null string",
                  "mln::NetworkCredentials const & type is null"}),
        s_NullReports);

    // A plain builder is not a director: connect stores nothing.
    mln::GameCenterNetworkCredentialsBuilder plain;
    s_Answers.clear();
    _Mln_GameCenterNetworkCredentialsBuilder_director_connect(&plain, onSuccess, onFailure);
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallback(&plain, &handle, "lost");
    EXPECT_TRUE(s_Answers.empty());

    _Mln_delete_GameCenterNetworkCredentialsBuilder(builder);
    _Mln_delete_NetworkCredentials(copy);
    _Mln_delete_NetworkCredentials(made);
    _Mln_delete_NetworkCredentials(nullptr);
}
std::vector<std::string> s_ArgumentReports;

void onArgument(const char* message, const char* paramName)
{
    s_ArgumentReports.push_back(std::string(message ? message : "<null>") + " / " + (paramName ? paramName : "<null>"));
}

// A provider the SDK has no name for is accepted as is; asking its name reports instead of throwing
// through the export.
TEST_F(CredentialsWrappers, AnUnknownProvidersNameIsReportedNotThrownAcross)
{
    s_ArgumentReports.clear();
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onArgument, onArgumentNull, onOther);
    struct Case
    {
        int provider;
        const char* name;
    };
    const std::vector<Case> cases {{static_cast<int>(mln::NetworkProvider::Dummy), "dummy"}, {7, nullptr},
        {-1, nullptr}};
    for (const Case& entry : cases)
    {
        s_ArgumentReports.clear();
        void* made = _Mln_new_NetworkCredentials_0(entry.provider, "x");
        ASSERT_NE(nullptr, made) << entry.provider;
        EXPECT_EQ(entry.provider, _Mln_NetworkCredentials_GetNetworkProvider(made));
        char* name = nullptr;
        EXPECT_NO_THROW(name = _Mln_NetworkCredentials_GetNetworkName(made)) << entry.provider;
        if (entry.name)
        {
            EXPECT_EQ(entry.name, taken(name)) << entry.provider;
            EXPECT_TRUE(s_ArgumentReports.empty()) << entry.provider;
        }
        else
        {
            EXPECT_EQ(nullptr, name) << entry.provider;
            EXPECT_EQ((std::vector<std::string> {"Invalid network / provider"}), s_ArgumentReports) << entry.provider;
        }
        EXPECT_EQ("x", taken(_Mln_NetworkCredentials_GetCredentials(made)));
        _Mln_delete_NetworkCredentials(made);
    }
    EXPECT_TRUE(s_NullReports.empty());
}
}
