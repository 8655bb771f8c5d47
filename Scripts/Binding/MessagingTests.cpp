#include "Scripts/Binding/Messaging.h"

#include "Scripts/Binding/CloudSession.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/core/AppDataTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(MessagingRecords, PermissionsKeepTheFirstEntryOfAnAccountAndRefuseWhatTheServiceWouldNot)
{
    Messaging::ActorPermissions permissions;
    EXPECT_EQ(0u, permissions.GetCount());
    permissions.SetPermission("acc-1", Messaging::Read);
    permissions.SetPermission("acc-2", Messaging::ReadWrite);
    permissions.SetPermission("acc-1", Messaging::Write);
    EXPECT_EQ(2u, permissions.GetCount());
    // An account that has an entry keeps it.
    EXPECT_EQ(Messaging::Read, permissions.GetPermission("acc-1"));

    struct Refused
    {
        const char* account;
        int permission;
    };
    for (const Refused& refused : std::vector<Refused> {{"", Messaging::Read}, {"acc-3", 4}, {"acc-3", -1}})
    {
        EXPECT_ANY_THROW(permissions.SetPermission(refused.account, static_cast<Messaging::Permission>(refused.permission)))
            << "'" << refused.account << "' " << refused.permission;
        EXPECT_FALSE(MlnSdkPendingException::IsPending());
    }
    EXPECT_EQ(2u, permissions.GetCount());
    EXPECT_ANY_THROW(permissions.GetPermission("nobody"));
    EXPECT_FALSE(MlnSdkPendingException::IsPending());

    // A copy is a record of its own; a moved-from one and a disposed one refuse every member.
    Messaging::ActorPermissions copy(permissions);
    copy.RemovePermission("acc-2");
    EXPECT_EQ(1u, copy.GetCount());
    EXPECT_EQ(2u, permissions.GetCount());
    Messaging::ActorPermissions moved(std::move(copy));
    EXPECT_EQ(1u, moved.GetCount());
    EXPECT_THROW(copy.GetCount(), ObjectDisposedError);
    copy = permissions;
    EXPECT_EQ(2u, copy.GetCount());
    moved.Dispose();
    moved.Dispose();
    EXPECT_THROW(moved.GetPermission("acc-1"), ObjectDisposedError);
    EXPECT_EQ(nullptr, Messaging::ActorPermissions::GetNativePointer(&moved));
    EXPECT_EQ(nullptr, Messaging::ActorPermissions::GetNativePointer(nullptr));
}

TEST(MessagingRecords, AHandleCopiesItsActorAndAViewLeavesTheRecordToItsOwner)
{
    const Messaging::ActorHandle handle("room", "a-7");
    Messaging::ActorHandle copy = handle;
    EXPECT_EQ("room", copy.GetActorType());
    EXPECT_EQ("a-7", copy.GetId());
    EXPECT_NE(Messaging::ActorHandle::GetNativePointer(&handle), Messaging::ActorHandle::GetNativePointer(&copy));
    {
        // Disposing a view leaves the record it looked at alone.
        Messaging::ActorHandle view(Messaging::ActorHandle::GetNativePointer(&copy), false);
        EXPECT_EQ("a-7", view.GetId());
    }
    EXPECT_EQ("a-7", copy.GetId());
    copy = Messaging::ActorHandle("u", "");
    EXPECT_EQ("u", copy.GetActorType());
    EXPECT_EQ("", copy.GetId());
    EXPECT_EQ("room", handle.GetActorType());
}
TEST(MessagingRequests, ARequestMissingACallbackIsRefusedBeforeAnythingIsSent)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    // Nothing listens there: a request that went out would only fail later.
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    const CloudSession session(parameters);
    Messaging messaging(session);
    const Messaging::ActorHandle actor("room", "a-1");
    const Messaging::ActorPermissions permissions;
    const Message message("hello");
    const Messaging::ErrorCallback failed = [](Messaging::ErrorCode) {};
    struct Case
    {
        const char* request;
        std::function<void()> call;
    };
    const std::vector<Case> cases {
        {"create", [&] { messaging.CreateActor("room", permissions, "", nullptr, failed); }},
        {"create error", [&] { messaging.CreateActor(
                                   "room", permissions, "", [](const Messaging::ActorHandle&) {}, nullptr); }},
        {"delete", [&] { messaging.DeleteActor(actor, nullptr, failed); }},
        {"query", [&] { messaging.QueryActor(actor, nullptr, failed); }},
        {"permissions", [&] { messaging.ModifyActorPermissions(actor, permissions, "", nullptr, failed); }},
        {"tell", [&] { messaging.Tell(actor, message, nullptr, failed); }},
        {"ask reply", [&] { messaging.Ask(
                                actor, message, [](const Message&) {}, nullptr, failed); }},
        {"ask error", [&] { messaging.Ask(
                                actor, message, [](const Message&) {}, [](const Message&) {}, nullptr); }},
        {"fetch", [&] { messaging.Fetch(actor, "", Messaging::Forwards, 10, nullptr, failed); }},
        {"delete message", [&] { messaging.DeleteMessage(actor, "m-1", nullptr, failed); }},
    };
    for (const Case& entry : cases)
    {
        EXPECT_THROW(entry.call(), ArgumentNullError) << entry.request;
        EXPECT_EQ(0u, messaging.PendingCallbackCount()) << entry.request;
        EXPECT_FALSE(MlnSdkPendingException::IsPending()) << entry.request;
    }
}
}
}
