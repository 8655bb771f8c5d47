/*
 * Checks the voucher enumerator's states and errors and the list's bounds and disposal. ListOf
 * supplies lists over native storage that outlives each test, and InvalidOperation turns a raised
 * error into its message, so the not-started and modified states can be told apart by text.
 * Several tests change the native list behind the proxy to make the counts differ.
 */
#include "Scripts/Game/services/WalletVouchers.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace
{
using Cobblecart::NativeVoucher;
using Cobblecart::NativeVoucherList;
using Cobblecart::PaymentVoucher;
using Cobblecart::VoucherListEnumerator;
using Cobblecart::WalletVouchers;
using plat::do2rur::ManagedException;

// A proxy over a native list the test program keeps: the walks below do not dispose their lists.
WalletVouchers* ListOf(int count)
{
    // A deque does not move its elements when it grows at the end, so the addresses given to
    // earlier proxies stay valid. Being static, it keeps them until the program ends.
    static std::deque<NativeVoucherList> kept;
    NativeVoucherList& native = kept.emplace_back();
    for (int i = 0; i < count; ++i)
        native.push_back(NativeVoucher {"v" + std::to_string(i), "coins"});
    // The false means the proxy does not own the list, so disposing it leaves the deque's element
    // alone.
    return plat::do2rur::New<WalletVouchers>(reinterpret_cast<std::intptr_t>(&native), false);
}

// The message of the invalid-operation error the call raises, or "" when it raises none.
std::string InvalidOperation(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ManagedException& e)
    {
        // ObjectDisposedException derives from InvalidOperationException, so it has to be ruled
        // out separately or a disposed list would pass for a wrong enumerator state.
        if (e.As<System::InvalidOperationException>() != nullptr && e.As<System::ObjectDisposedException>() == nullptr)
            return e.Get()->get_Message()->ToUtf8();
        return "other error";
    }
    return "";
}

std::string IdOf(PaymentVoucher* voucher)
{
    return voucher->Native()->id;
}

TEST(VoucherListEnumerator, AnEmptyListEndsAtOnceAndHasNotStarted)
{
    VoucherListEnumerator* walk = ListOf(0)->GetVoucherEnumerator();
    // With no vouchers, 0 < 0 fails at once and the index never leaves -1, which is why the
    // not-started message is expected even after a MoveNext.
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_EQ(-1, walk->get_Index());
    EXPECT_EQ(VoucherListEnumerator::kNotStartedMessage, InvalidOperation([&] { walk->get_CurrentVoucher(); }));
}

TEST(VoucherListEnumerator, ItWalksEveryVoucherWithANewProxyEachStepThenStops)
{
    WalletVouchers* list = ListOf(3);
    // GetEnumerator returns the interface; the cast proves that the typed enumerator is behind it.
    VoucherListEnumerator* walk = dynamic_cast<VoucherListEnumerator*>(list->GetEnumerator());
    ASSERT_NE(nullptr, walk);
    EXPECT_EQ(VoucherListEnumerator::kNotStartedMessage, InvalidOperation([&] { walk->get_Current(); }));
    PaymentVoucher* previous = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(walk->MoveNext()) << i;
        PaymentVoucher* voucher = walk->get_CurrentVoucher();
        EXPECT_EQ("v" + std::to_string(i), IdOf(voucher));
        // The untyped form gives the same object.
        EXPECT_EQ(static_cast<System::Object*>(voucher), walk->get_Current());
        EXPECT_NE(previous, voucher);
        previous = voucher;
    }
    // Both proxies stand for element 2, yet they are different objects, because GetItem makes one
    // per call while the enumerator keeps its own.
    EXPECT_NE(walk->get_CurrentVoucher(), list->GetItem(2));
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_EQ(2, walk->get_Index());
    // Nothing was modified here: running off the end clears current but keeps index 2, and that
    // state shares the modified message.
    EXPECT_EQ(VoucherListEnumerator::kModifiedMessage, InvalidOperation([&] { walk->get_CurrentVoucher(); }));
    EXPECT_EQ(VoucherListEnumerator::kModifiedMessage, InvalidOperation([&] { walk->get_Current(); }));
    EXPECT_FALSE(walk->MoveNext());
}

TEST(VoucherListEnumerator, AVoucherAddedStopsTheWalkAndResetRefusesAfterResetting)
{
    WalletVouchers* list = ListOf(2);
    VoucherListEnumerator* walk = list->GetVoucherEnumerator();
    ASSERT_TRUE(walk->MoveNext());
    // The voucher goes in through the native list, so the enumerator is not told. It sees a count
    // of 3 against the 2 it started with.
    list->NativeList()->push_back(NativeVoucher {"late", "coins"});
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_EQ(VoucherListEnumerator::kModifiedMessage, InvalidOperation([&] { walk->get_CurrentVoucher(); }));
    EXPECT_EQ(VoucherListEnumerator::kModifiedMessage, InvalidOperation([&] { walk->Reset(); }));
    // Reset anyway: not started again.
    EXPECT_EQ(-1, walk->get_Index());
    EXPECT_EQ(VoucherListEnumerator::kNotStartedMessage, InvalidOperation([&] { walk->get_CurrentVoucher(); }));
    // Back at the first count, the walk goes on.
    list->NativeList()->pop_back();
    // The count is 2 again and the failed Reset had set the index to -1, so the walk resumes at
    // the first voucher and not at the second.
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ("v0", IdOf(walk->get_CurrentVoucher()));
}

TEST(VoucherListEnumerator, ResetOrDisposeOnAnUnchangedListStartsAgainAtTheFirstVoucher)
{
    WalletVouchers* list = ListOf(2);
    VoucherListEnumerator* walk = list->GetVoucherEnumerator();
    // Reset and Dispose go through the same steps, since both must leave the enumerator able to
    // start over.
    const std::function<void()> restarts[] = {[&] { walk->Reset(); }, [&] { walk->Dispose(); }};
    for (const auto& restart : restarts)
    {
        ASSERT_TRUE(walk->MoveNext());
        ASSERT_TRUE(walk->MoveNext());
        EXPECT_EQ("", InvalidOperation(restart));
        EXPECT_EQ(-1, walk->get_Index());
        EXPECT_EQ(VoucherListEnumerator::kNotStartedMessage, InvalidOperation([&] { walk->get_CurrentVoucher(); }));
        ASSERT_TRUE(walk->MoveNext());
        EXPECT_EQ("v0", IdOf(walk->get_CurrentVoucher()));
        // Puts the walk back for the next round. Left at index 0, it could take only one more step
        // of the two that the round begins with.
        walk->Reset();
    }
}

TEST(VoucherListEnumerator, ADisposedListRaisesItsOwnErrorThroughTheWalkAndAMissingOneANullReference)
{
    try
    {
        // The cast gives the null its pointer type for the constructor. The error comes from the
        // enumerator's Ctor, which asks the list for its count.
        plat::do2rur::New<VoucherListEnumerator>(static_cast<WalletVouchers*>(nullptr));
        ADD_FAILURE() << "no error for a missing list";
    }
    catch (const ManagedException& e)
    {
        EXPECT_NE(nullptr, e.As<System::NullReferenceException>());
    }
    WalletVouchers* list = ListOf(1);
    // The enumerator has to exist before the disposal, because a disposed list refuses to make
    // one. MoveNext and Reset then meet the error when they ask for the count.
    VoucherListEnumerator* walk = list->GetVoucherEnumerator();
    list->Dispose();
    EXPECT_EQ(nullptr, list->NativeList());
    const std::function<void()> calls[] = {[&] { list->get_Count(); }, [&] { list->GetItem(0); }, [&] { list->GetEnumerator(); }, [&] { walk->MoveNext(); },
        [&] { walk->Reset(); }, [&] { plat::do2rur::New<VoucherListEnumerator>(list); }};
    for (const auto& call : calls)
    {
        // Each call has its own try, and ADD_FAILURE is not fatal, so one call that raises nothing
        // does not keep the rest from being checked.
        try
        {
            call();
            ADD_FAILURE() << "no error";
        }
        catch (const ManagedException& e)
        {
            EXPECT_NE(nullptr, e.As<System::ObjectDisposedException>());
        }
    }
    // Disposing again changes nothing.
    list->Dispose();
}

TEST(WalletVouchers, AnIndexOutsideTheListIsRefused)
{
    WalletVouchers* list = ListOf(2);
    EXPECT_EQ("v1", IdOf(list->GetItem(1)));
    // These are the nearest indexes outside a list of two: one below the first, and the count
    // itself.
    for (int index : {-1, 2})
        EXPECT_THROW(list->GetItem(index), ManagedException) << index;
}
}
