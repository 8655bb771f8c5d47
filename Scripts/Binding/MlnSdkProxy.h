#pragma once

#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <mutex>
#include <utility>

// What every proxy of the binding without callbacks shares: the native object it owns (released
// by Dispose, or by the destructor) or views inside another object (then valid only while that
// object lives), moved, swapped and copied the same way. `Derived::kProxyName` names the proxy in
// the disposed error; `Copy` is the export making an owning copy (none for an object that is not
// copied). Release runs under the proxy's own lock, so that a proxy disposed on two threads at
// once (a script's Dispose and a drop on another thread) frees its object once.
namespace MlnBinding
{
template<class Derived, void (*Delete)(void*), void* (*Copy)(void*) = nullptr>
class MlnSdkProxy
{
public:
    // An owning copy; a disposed original makes the export report its null argument.
    MlnSdkProxy(const MlnSdkProxy& other)
        : nativePtr((MlnSdkPInvoke::Ensure(), Copy(other.nativePtr))), ownsNative(true)
    {
        MlnSdkPendingException::ThrowIfPending();
    }
    MlnSdkProxy(MlnSdkProxy&& other) noexcept
        : nativePtr(other.nativePtr), ownsNative(other.ownsNative), isDisposed(other.isDisposed)
    {
        other.nativePtr = nullptr;
        other.ownsNative = false;
    }
    MlnSdkProxy& operator=(MlnSdkProxy other) noexcept
    {
        std::swap(nativePtr, other.nativePtr);
        std::swap(ownsNative, other.ownsNative);
        std::swap(isDisposed, other.isDisposed);
        return *this;
    }
    ~MlnSdkProxy() { Dispose(false); }

    void Dispose() { Dispose(true); }
    // Zero for null and for a released proxy; the disposed flag is not tested.
    static void* GetNativePtr(const Derived* record) { return record ? static_cast<const MlnSdkProxy*>(record)->nativePtr : nullptr; }

protected:
    void Dispose(bool)
    {
        std::lock_guard<std::recursive_mutex> lock(monitor);
        if (isDisposed)
            return;
        ReleaseNative();
        isDisposed = true;
    }
    void ReleaseNative()
    {
        std::lock_guard<std::recursive_mutex> lock(monitor);
        if (nativePtr != nullptr && ownsNative)
        {
            ownsNative = false;
            Delete(nativePtr);
        }
        nativePtr = nullptr;
    }
    MlnSdkProxy() = default;
    MlnSdkProxy(void* pointer, bool owns)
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

private:
    // Each proxy has its own; copies and moves make a new one.
    std::recursive_mutex monitor;
};
}
