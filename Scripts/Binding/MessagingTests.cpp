#include "Scripts/Binding/Messaging.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(nullptr, Messaging::ActorPermissions::GetNativePtr(&moved));
    EXPECT_EQ(nullptr, Messaging::ActorPermissions::GetNativePtr(nullptr));
}

TEST(MessagingRecords, AHandleCopiesItsActorAndAViewLeavesTheRecordToItsOwner)
{
    const Messaging::ActorHandle handle("room", "a-7");
    Messaging::ActorHandle copy = handle;
    EXPECT_EQ("room", copy.GetActorType());
    EXPECT_EQ("a-7", copy.GetId());
    EXPECT_NE(Messaging::ActorHandle::GetNativePtr(&handle), Messaging::ActorHandle::GetNativePtr(&copy));
    {
        // Disposing a view leaves the record it looked at alone.
        Messaging::ActorHandle view(Messaging::ActorHandle::GetNativePtr(&copy), false);
        EXPECT_EQ("a-7", view.GetId());
    }
    EXPECT_EQ("a-7", copy.GetId());
    copy = Messaging::ActorHandle("u", "");
    EXPECT_EQ("u", copy.GetActorType());
    EXPECT_EQ("", copy.GetId());
    EXPECT_EQ("room", handle.GetActorType());
}
}
}
