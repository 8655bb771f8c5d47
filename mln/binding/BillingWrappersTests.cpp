#include "mln/binding/BillingWrappers.h"

#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace billing_wrappers_tests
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

void onConsumed(void*, void* consumed)
{
    for (const auto& entry : *static_cast<std::map<std::string, uint32_t>*>(consumed))
        s_Answers.push_back("consumed " + entry.first + " " + std::to_string(entry.second));
}

void onDone(void*)
{
    s_Answers.push_back("done");
}

void onError(void*, int code, char* message)
{
    s_Answers.push_back("error " + std::to_string(code) + " " + (message ? message : "<null>"));
    std::free(message);
}

class BillingWrappers : public testing::Test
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

TEST_F(BillingWrappers, ConstructorsRefuseANullSession)
{
    EXPECT_EQ(nullptr, _Mln_new_Billing_0(nullptr, 2, 5));
    EXPECT_EQ(nullptr, _Mln_new_Billing_1(nullptr, 0));
    EXPECT_EQ(nullptr, _Mln_new_Billing_2(nullptr));
    EXPECT_EQ(std::vector<std::string>(3, "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >"),
        s_NullReports);
    _Mln_delete_Billing(nullptr);
}

// Once connected, the slot exports reach the script; their explicit twins only check arguments.
TEST_F(BillingWrappers, ConnectedServicesAnswerTheScriptAndExplicitSlotsOnlyCheck)
{
    std::shared_ptr<mln::IdentitySessionBase> session = std::make_shared<mln::TestSession>();
    void* billing = _Mln_new_Billing_2(&session);
    ASSERT_NE(nullptr, billing);
    int handle = 0;
    std::map<std::string, uint32_t> consumed {{"coins", 3}};
    _Mln_Billing_OnSuccessCallback(billing, &handle);
    EXPECT_TRUE(s_Answers.empty());
    _Mln_Billing_director_connect(billing, onConsumed, nullptr, onDone, nullptr, nullptr, onError);
    _Mln_Billing_OnConsumeSuccessCallback(billing, &handle, &consumed);
    _Mln_Billing_OnSuccessCallback(billing, &handle);
    _Mln_Billing_OnErrorCallback(billing, &handle, 2, "store down");
    _Mln_Billing_OnSuccessCallbackSwigExplicitBilling(billing, &handle);
    _Mln_Billing_OnErrorCallbackSwigExplicitBilling(billing, &handle, 2, nullptr);
    _Mln_Billing_OnPurchaseSuccessCallback(billing, &handle, nullptr);
    _Mln_Billing_Purchase(billing, nullptr, &handle, &handle);
    _Mln_Billing_Consume_1(billing, nullptr, 1, &handle, &handle);
    EXPECT_EQ((std::vector<std::string> {"consumed coins 3", "done", "error 2 store down"}), s_Answers);
    EXPECT_EQ((std::vector<std::string> {"null string", "mln::Billing::PurchaseInfo const & type is null",
                  "mln::Billing::Product const & type is null", "null string"}),
        s_NullReports);
    _Mln_delete_Billing(billing);
}
}
