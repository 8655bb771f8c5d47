#pragma once

#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <utility>

// What every record proxy of the binding shares: the native record it owns (released by Dispose,
// or by the destructor) or views inside another object (then valid only while that object
// lives), moved, swapped and copied the same way. `Derived::kProxyName` names the proxy in the
// disposed error; `Copy` is the export making an owning copy (none for a record that is not copied).
namespace MlnBinding
{
template<class Derived, void (*Delete)(void*), void* (*Copy)(void*) = nullptr>
class NativeRecord
{
public:
    // An owning copy; a disposed original makes the export report its null argument.
    NativeRecord(const NativeRecord& other)
        : nativePtr((MlnSdkPInvoke::Ensure(), Copy(other.nativePtr))), ownsNative(true)
    {
        MlnSdkPendingException::ThrowIfPending();
    }
    NativeRecord(NativeRecord&& other) noexcept
        : nativePtr(other.nativePtr), ownsNative(other.ownsNative), isDisposed(other.isDisposed)
    {
        other.nativePtr = nullptr;
        other.ownsNative = false;
    }
    NativeRecord& operator=(NativeRecord other) noexcept
    {
        std::swap(nativePtr, other.nativePtr);
        std::swap(ownsNative, other.ownsNative);
        std::swap(isDisposed, other.isDisposed);
        return *this;
    }
    ~NativeRecord() { Dispose(); }

    void Dispose()
    {
        if (nativePtr != nullptr && ownsNative)
            Delete(nativePtr);
        nativePtr = nullptr;
        ownsNative = false;
        isDisposed = true;
    }
    static void* GetNativePtr(const Derived* record) { return record ? static_cast<const NativeRecord*>(record)->nativePtr : nullptr; }

protected:
    NativeRecord() = default;
    NativeRecord(void* pointer, bool owns)
        : nativePtr(pointer), ownsNative(owns)
    {
    }
    // Takes an owning record an export made, then raises what the export reported.
    void Adopt(void* pointer)
    {
        nativePtr = pointer;
        ownsNative = true;
        MlnSdkPendingException::ThrowIfPending();
    }
    void CheckDisposed() const
    {
        if (isDisposed || nativePtr == nullptr)
            throw ObjectDisposedError(Derived::kProxyName);
    }

    void* nativePtr = nullptr;
    bool ownsNative = false;
    bool isDisposed = false;
};
}
