#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// The cloud wallet's list of vouchers as scripts see it: a proxy of a native list (its handle,
// whether it owns the list, whether it was disposed), element proxies that refer to the list's
// elements, and a fail-fast walk over the list that stops once its count changes.
namespace Cobblecart
{
// A voucher as the native wallet keeps it.
struct NativeVoucher
{
    std::string id;
    std::string productId;
};
using NativeVoucherList = std::vector<NativeVoucher>;

// The binding's voucher: refers to one element of a native list, which it does not own.
class PaymentVoucher : public System::Object
{
    DO2RUR_CLASS(PaymentVoucher, System::Object)
public:
    DO2RUR_FIELD(Private, std::intptr_t, nativePtr)
    DO2RUR_FIELD(Private, bool, ownsNative)
    void Ctor(std::intptr_t native, bool owns)
    {
        nativePtr = native;
        ownsNative = owns;
    }
    const NativeVoucher* Native() const { return reinterpret_cast<const NativeVoucher*>(nativePtr); }
    DO2RUR_END
};

class VoucherListEnumerator;

class WalletVouchers : public System::Object, public System::Collections::IEnumerable, public System::IDisposable
{
    DO2RUR_CLASS(WalletVouchers, System::Object)
public:
    DO2RUR_FIELD(Private, std::intptr_t, nativePtr)
    DO2RUR_FIELD(Private, bool, ownsNative)
    DO2RUR_FIELD(Private, bool, disposed)

    // A new empty native list that the proxy owns.
    void Ctor();
    DO2RUR_METHOD_AS(Ctor, void (WalletVouchers::*)())
    // A proxy over a native list kept elsewhere when owns is false.
    void Ctor(std::intptr_t native, bool owns)
    {
        nativePtr = native;
        ownsNative = owns;
    }
    std::int32_t get_Count();
    DO2RUR_METHOD(get_Count)
    // A new voucher proxy for the element; ArgumentOutOfRangeException outside the list.
    PaymentVoucher* GetItem(std::int32_t index);
    DO2RUR_METHOD(GetItem)
    VoucherListEnumerator* GetVoucherEnumerator();
    System::Collections::IEnumerator* GetEnumerator() override;
    DO2RUR_METHOD(GetEnumerator)
    // Deletes an owned native list; later calls raise ObjectDisposedException.
    void Dispose() override;
    DO2RUR_METHOD(Dispose)
    // A proxy collected undisposed still deletes the list it owns.
    void Finalize() override { Dispose(); }
    // The native list (null once disposed), as the native side fills it.
    NativeVoucherList* NativeList() const { return reinterpret_cast<NativeVoucherList*>(nativePtr); }
    DO2RUR_END

private:
    void CheckNotDisposed();
};

class VoucherListEnumerator : public System::Object, public System::Collections::IEnumerator, public System::IDisposable
{
    DO2RUR_CLASS(VoucherListEnumerator, System::Object)
public:
    static constexpr const char* kNotStartedMessage = "Enumeration not started. Call MoveNext.";
    static constexpr const char* kModifiedMessage = "Collection modified during enumeration or enumeration ended.";

    DO2RUR_FIELD(Private, WalletVouchers*, collection)
    DO2RUR_FIELD(Private, std::int32_t, index)
    DO2RUR_FIELD(Private, PaymentVoucher*, current)
    DO2RUR_FIELD(Private, std::int32_t, sizeAtStart)

    void Ctor(WalletVouchers* list);
    DO2RUR_METHOD(Ctor)
    // The typed current element.
    PaymentVoucher* get_CurrentVoucher();
    DO2RUR_METHOD(get_CurrentVoucher)
    System::Object* get_Current() override { return get_CurrentVoucher(); }
    DO2RUR_METHOD(get_Current)
    bool MoveNext() override;
    DO2RUR_METHOD(MoveNext)
    void Reset() override;
    DO2RUR_METHOD(Reset)
    void Dispose() override;
    DO2RUR_METHOD(Dispose)
    std::int32_t get_Index() const { return index; }
    DO2RUR_END
};
}
