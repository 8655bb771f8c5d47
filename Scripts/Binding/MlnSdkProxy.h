#pragma once

#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <cstdint>
#include <memory>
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
// How often a collection proxy changed the size or order of its native collection, shared with
// the views of its elements. A copy is another collection, with a count of its own.
class MlnSdkShape
{
public:
    MlnSdkShape() = default;
    MlnSdkShape(const MlnSdkShape&)
        : MlnSdkShape()
    {
    }
    MlnSdkShape(MlnSdkShape&&) noexcept = default;
    MlnSdkShape& operator=(const MlnSdkShape&)
    {
        m_Count = std::make_shared<std::uint64_t>(0);
        return *this;
    }
    MlnSdkShape& operator=(MlnSdkShape&&) noexcept = default;

    void Changed()
    {
        if (m_Count)
            ++*m_Count;
    }
    const std::shared_ptr<std::uint64_t>& Count() const { return m_Count; }

private:
    std::shared_ptr<std::uint64_t> m_Count = std::make_shared<std::uint64_t>(0);
};

constexpr const char* kMlnSdkStaleView = "A view of a collection element was used after the collection changed size or order";

template<class Derived, void (*Delete)(void*), void* (*Copy)(void*) = nullptr>
class MlnSdkProxy
{
public:
    // An owning copy; a disposed original makes the export report its null argument. A copy that
    // raises is not destroyed, so it frees what it made before the failure leaves.
    MlnSdkProxy(const MlnSdkProxy& other)
        : nativePtr((MlnSdkPInvoke::Ensure(), Copy(other.nativePtr))), ownsNative(true)
    {
        try
        {
            MlnSdkPendingException::ThrowIfPending();
        }
        catch (...)
        {
            ReleaseNative();
            throw;
        }
    }
    MlnSdkProxy(MlnSdkProxy&& other) noexcept
        : nativePtr(other.nativePtr), ownsNative(other.ownsNative), isDisposed(other.isDisposed)
#ifndef NDEBUG
        , viewShape(std::move(other.viewShape))
        , viewShapeSeen(other.viewShapeSeen)
        , viewOwnerFrees(other.viewOwnerFrees)
        , viewWatched(other.viewWatched)
#endif
    {
        other.nativePtr = nullptr;
        other.ownsNative = false;
    }
    MlnSdkProxy& operator=(MlnSdkProxy other) noexcept
    {
        std::swap(nativePtr, other.nativePtr);
        std::swap(ownsNative, other.ownsNative);
        std::swap(isDisposed, other.isDisposed);
#ifndef NDEBUG
        std::swap(viewShape, other.viewShape);
        std::swap(viewShapeSeen, other.viewShapeSeen);
        std::swap(viewOwnerFrees, other.viewOwnerFrees);
        std::swap(viewWatched, other.viewWatched);
#endif
        return *this;
    }
    ~MlnSdkProxy() { Dispose(false); }

    void Dispose() { Dispose(true); }
    // Debug builds: this view lies in a collection whose shape `shape` counts; a member used after
    // the collection changed size or order, or after a collection that frees its elements went,
    // raises an invalid-operation error instead of reading a slot that moved or was freed.
    void WatchShape(const std::shared_ptr<std::uint64_t>& shape, bool ownerFreesIt)
    {
#ifndef NDEBUG
        viewShape = shape;
        viewShapeSeen = shape ? *shape : 0;
        viewOwnerFrees = ownerFreesIt;
        viewWatched = true;
#else
        (void)shape;
        (void)ownerFreesIt;
#endif
    }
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
#ifndef NDEBUG
        if (viewWatched)
        {
            const std::shared_ptr<std::uint64_t> shape = viewShape.lock();
            if (shape ? *shape != viewShapeSeen : viewOwnerFrees)
                throw InvalidOperationError(kMlnSdkStaleView);
        }
#endif
    }

    void* nativePtr = nullptr;
    bool ownsNative = false;
    bool isDisposed = false;
#ifndef NDEBUG
    std::weak_ptr<std::uint64_t> viewShape;
    std::uint64_t viewShapeSeen = 0;
    bool viewOwnerFrees = false;
    bool viewWatched = false;
#endif

private:
    // Each proxy has its own; copies and moves make a new one.
    std::recursive_mutex monitor;
};
}
