#include "mln/binding/AdsWrappers.h"
#include "mln/binding/AssetsWrappers.h"
#include "mln/binding/BillingWrappers.h"
#include "mln/binding/LeaderboardWrappers.h"
#include "mln/binding/MailboxWrappers.h"
#include "mln/binding/MatchmakerWrappers.h"
#include "mln/binding/MessagingWrappers.h"
#include "mln/binding/NetworkTimeWrappers.h"
#include "mln/binding/PaymentWrappers.h"
#include "mln/binding/PrivacyWrappers.h"
#include "mln/binding/ServiceWrappers.h"
#include "mln/binding/StorageWrappers.h"

#include "mln/binding/BindingRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace service_constructors_tests
{
std::vector<std::string> s_Reports;

void onReport(const char* message, const char*)
{
    s_Reports.push_back(message ? message : "<null>");
}

struct Constructor
{
    const char* name;
    std::function<void*(void*)> make;
    void (*free)(void*);
};

// A holder that is not null but holds no session: the services that need one refuse it with one
// report; no SDK exception leaves the export for the script runtime.
TEST(ServiceConstructors, AHolderWithoutASessionIsRefusedWithOneReportAndNothingThrown)
{
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onReport, onReport, onReport);
    const std::vector<Constructor> constructors = {
        {"Ads", [](void* s) { return _Mln_new_Ads(s); }, _Mln_delete_Ads},
        {"Assets_0", [](void* s) { return _Mln_new_Assets_0(s); }, _Mln_delete_Assets},
        {"Assets_1", [](void* s) { return _Mln_new_Assets_1(s, 1); }, _Mln_delete_Assets},
        {"PushNotifications", [](void* s) { return _Mln_new_PushNotifications(s, "device"); }, _Mln_delete_PushNotifications},
        {"Storage", [](void* s) { return _Mln_new_Storage_1(s); }, _Mln_delete_Storage},
        {"Payment", [](void* s) { return _Mln_new_Payment_4(s, "Simulator"); }, _Mln_delete_Payment},
        {"Consents", [](void* s) { return _Mln_new_Consents(s); }, _Mln_delete_Consents},
        {"Eraser", [](void* s) { return _Mln_new_Eraser(s); }, _Mln_delete_Eraser},
        {"Summary", [](void* s) { return _Mln_new_Summary(s); }, _Mln_delete_Summary},
        {"ErasureDialog", [](void* s) { return _Mln_new_ErasureDialog_1(s); }, _Mln_delete_ErasureDialog},
        {"TosDialog", [](void* s) { return _Mln_new_TosDialog_1(s); }, _Mln_delete_TosDialog},
        {"Messaging", [](void* s) { return _Mln_new_Messaging_1(s); }, _Mln_delete_Messaging},
        {"Mailbox", [](void* s) { return _Mln_new_Mailbox(s); }, _Mln_delete_Mailbox},
        {"GameLogs", [](void* s) { return _Mln_new_GameLogs(s); }, _Mln_delete_GameLogs},
        {"Leaderboard", [](void* s) { return _Mln_new_Leaderboard(s); }, _Mln_delete_Leaderboard},
        {"OfflineMatchmaker", [](void* s) { return _Mln_new_OfflineMatchmaker(s); }, _Mln_delete_OfflineMatchmaker},
        {"NetworkTime", [](void* s) { return _Mln_new_NetworkTime(s); }, _Mln_delete_NetworkTime},
        {"Analytics", [](void* s) { return _Mln_new_Analytics(s); }, _Mln_delete_Analytics},
        {"AppConfiguration", [](void* s) { return _Mln_new_AppConfiguration(s); }, _Mln_delete_AppConfiguration},
        {"Attribution", [](void* s) { return _Mln_new_Attribution(s); }, _Mln_delete_Attribution},
        {"Billing_0", [](void* s) { return _Mln_new_Billing_0(s, 2, 1); }, _Mln_delete_Billing},
        {"Billing_1", [](void* s) { return _Mln_new_Billing_1(s, 0); }, _Mln_delete_Billing},
        {"Billing_2", [](void* s) { return _Mln_new_Billing_2(s); }, _Mln_delete_Billing},
    };
    for (const Constructor& constructor : constructors)
    {
        SCOPED_TRACE(constructor.name);
        s_Reports.clear();
        std::shared_ptr<mln::IdentitySessionBase> empty;
        void* made = reinterpret_cast<void*>(1);
        EXPECT_NO_THROW(made = constructor.make(&empty));
        EXPECT_EQ(nullptr, made);
        EXPECT_EQ(1u, s_Reports.size());
        if (made != nullptr && made != reinterpret_cast<void*>(1))
            constructor.free(made);
    }
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
}
}
