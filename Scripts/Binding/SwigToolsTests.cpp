/*
 * Checks the map conversions and the ownership rules of the session holders. The map tests read
 * entries back after an unrelated map or a source value has been disposed. The session test
 * follows one native session through copies, a view, a base holder and explicit frees, reading the
 * reference count after the steps that should change it or leave it alone.
 */
#include "Scripts/Binding/SwigTools.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/session/CloudTestSupport.h"
#include "Scripts/Binding/session/IdentitySession.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(SwigTools, ADictionaryBecomesAnOwnedNativeMapInByteOrder)
{
    StringDict empty = SwigTools::ToStringDict({});
    EXPECT_EQ(0, empty.Count());
    // Byte order puts capitals first: B is 0x42, a is 0x61 and b is 0x62, so the keys come back as
    // B, a, b whatever order they were given in.
    const StringDict converted = SwigTools::ToStringDict({{"b", "2"}, {"B", "3"}, {"a", ""}});
    EXPECT_EQ((std::vector<std::string> {"B", "a", "b"}), converted.Keys());
    EXPECT_EQ("3", converted.Get("B"));
    EXPECT_EQ("", converted.Get("a"));
    empty.Dispose();
    EXPECT_EQ(3, converted.Count());
}

TEST(SwigTools, AVariantDictionaryKeepsCopiesOfItsValues)
{
    Variant level(7);
    const VariantDict converted = SwigTools::ToVariantDict({{"level", level}, {"name", Variant(std::string("Ada"))}});
    // Disposing the source before the reads shows that the map does not lean on it: level must
    // still read 7.
    level.Dispose();
    EXPECT_EQ((std::vector<std::string> {"level", "name"}), converted.Keys());
    EXPECT_EQ(7, converted.Get("level").IntValue());
    EXPECT_EQ("Ada", converted.Get("name").StringValue());
}

using SwigToolsSessions = mln::testing::CloudFixture;

// Each holder that owns its shared pointer drops one reference when disposed; the session goes
// with the last.
TEST_F(SwigToolsSessions, EachOwningHolderDropsOneReferenceOfTheSession)
{
    auto* native = new mln::Session(Parameters());
    std::unique_ptr<SessionSharedPtr> first = SwigTools::MakeSessionSharedPtr(native);
    ASSERT_NE(nullptr, first);
    // A weak pointer watches without counting itself, so use_count gives the number of owning
    // holders alone.
    const std::weak_ptr<mln::Session> watched =
        *static_cast<std::shared_ptr<mln::Session>*>(SessionSharedPtr::GetNativePtr(first.get()));
    std::unique_ptr<SessionSharedPtr> copy = SwigTools::CopySessionSharedPtr(*first);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, watched.use_count());
    EXPECT_EQ(native, SwigTools::GetSessionPtr(*copy));
    copy->Dispose();
    // The second disposal must not take the reference that first still holds; the count stays at
    // 1.
    copy->Dispose();
    EXPECT_EQ(1, watched.use_count());
    EXPECT_EQ(native, SwigTools::GetSessionPtr(*first));

    // A holder that does not own its pointer frees nothing.
    {
        // The view borrows the address held by first and is destroyed at the end of this block,
        // where an owning holder would have dropped the last reference.
        const SessionSharedPtr view(SessionSharedPtr::GetNativePtr(first.get()), false);
    }
    EXPECT_EQ(1, watched.use_count());
    // The base view shares the session and reads the same object; freeing it drops its reference.
    std::unique_ptr<IdentitySharedPtr> base = SwigTools::DowncastSessionSharedPtr(first.get());
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(2, watched.use_count());
    // The cast matters: a base subobject may sit at another address than the whole object, so the
    // raw session pointer is converted before comparing.
    EXPECT_EQ(static_cast<mln::IdentitySessionBase*>(native), SwigTools::GetIdentitySessionBasePtr(*base));
    SwigTools::FreeIdentitySharedPtr(base.get());
    SwigTools::FreeIdentitySharedPtr(nullptr);
    EXPECT_EQ(1, watched.use_count());
    EXPECT_EQ(nullptr, SwigTools::GetIdentitySessionBasePtr(*base));

    // An explicit free drops the reference once: the holder's disposal frees nothing more.
    std::unique_ptr<SessionSharedPtr> freed = SwigTools::CopySessionSharedPtr(*first);
    EXPECT_EQ(2, watched.use_count());
    SwigTools::FreeSessionSharedPtr(freed.get());
    SwigTools::FreeSessionSharedPtr(nullptr);
    EXPECT_EQ(1, watched.use_count());
    EXPECT_EQ(nullptr, SessionSharedPtr::GetNativePtr(freed.get()));
    // Destroys the holder itself, so its destructor runs on an address already cleared by the
    // free.
    freed.reset();
    EXPECT_EQ(1, watched.use_count());

    first->Dispose();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(nullptr, SessionSharedPtr::GetNativePtr(first.get()));
    // A released holder shares nothing.
    EXPECT_EQ(nullptr, SwigTools::CopySessionSharedPtr(*first));
}
}
}
