/*
 * Wraps a native voucher list as a managed, disposable collection and walks it. The enumerator
 * reads the collection through get_Count and GetItem, so a disposed list raises its error through
 * the walk too. It remembers the count at its start and takes a different count as a change.
 */
#include "Scripts/Game/services/WalletVouchers.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

#include <string>

namespace Cobblecart
{
namespace
{
[[noreturn]] void RaiseInvalidOperation(const char* message)
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", message));
}
}

void WalletVouchers::Ctor()
{
    // A list made here belongs to this object, so Dispose deletes it.
    nativePtr = reinterpret_cast<std::intptr_t>(new NativeVoucherList());
    ownsNative = true;
}

void WalletVouchers::CheckNotDisposed()
{
    if (!disposed)
        return;
    const std::string message = "Cannot access a disposed object.\nObject name: 'Cobblecart.WalletVouchers'.";
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ObjectDisposedException", message.c_str()));
}

std::int32_t WalletVouchers::get_Count()
{
    CheckNotDisposed();
    const NativeVoucherList* list = NativeList();
    return list != nullptr ? static_cast<std::int32_t>(list->size()) : 0;
}

PaymentVoucher* WalletVouchers::GetItem(std::int32_t index)
{
    CheckNotDisposed();
    NativeVoucherList* list = NativeList();
    if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size())
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentOutOfRangeException", "index"));
    // The proxy points at the element inside the native list, not at a copy, so it is only good
    // while that element stays in place. Each call makes a new proxy.
    return plat::do2rur::New<PaymentVoucher>(reinterpret_cast<std::intptr_t>(&(*list)[static_cast<std::size_t>(index)]), false);
}

VoucherListEnumerator* WalletVouchers::GetVoucherEnumerator()
{
    CheckNotDisposed();
    return plat::do2rur::New<VoucherListEnumerator>(this);
}

System::Collections::IEnumerator* WalletVouchers::GetEnumerator()
{
    return GetVoucherEnumerator();
}

void WalletVouchers::Dispose()
{
    if (disposed)
        return;
    // The delete comes before nativePtr is zeroed, while the pointer can still be read. A list
    // that is not owned is merely let go.
    if (nativePtr != 0 && ownsNative)
    {
        ownsNative = false;
        delete NativeList();
    }
    nativePtr = 0;
    disposed = true;
}

void VoucherListEnumerator::Ctor(WalletVouchers* list)
{
    current = nullptr;
    index = -1;
    collection = list;
    // Ref raises the null-reference error for a missing list.
    sizeAtStart = plat::do2rur::Ref(list)->get_Count();
}

PaymentVoucher* VoucherListEnumerator::get_CurrentVoucher()
{
    // The index is tested first, so a walk that has not started gets its own message. Past the end
    // and after a change, current is null and both give the modified message.
    if (index == -1)
        RaiseInvalidOperation(kNotStartedMessage);
    if (current == nullptr)
        RaiseInvalidOperation(kModifiedMessage);
    return current;
}

bool VoucherListEnumerator::MoveNext()
{
    // At the end the index stays on the last voucher: with three vouchers it stops at 2, and
    // further calls keep answering false.
    const std::int32_t n = plat::do2rur::Ref(collection)->get_Count();
    if (index + 1 < n && n == sizeAtStart)
    {
        ++index;
        current = collection->GetItem(index);
        return true;
    }
    current = nullptr;
    return false;
}

void VoucherListEnumerator::Reset()
{
    // The position is cleared before the count is checked, so the walk is back at its start even
    // when Reset raises.
    current = nullptr;
    index = -1;
    if (plat::do2rur::Ref(collection)->get_Count() != sizeAtStart)
        RaiseInvalidOperation(kModifiedMessage);
}

void VoucherListEnumerator::Dispose()
{
    // The collection is not touched, so this works after the list is disposed, and MoveNext can
    // start the walk again.
    index = -1;
    current = nullptr;
}
}
