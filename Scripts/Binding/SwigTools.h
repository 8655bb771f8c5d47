#pragma once

#include "Scripts/Binding/MlnSdkDict.h"

#include <map>
#include <optional>
#include <string>

// The binding's tools over the SDK's shared pointers and its conversions of script data into
// native containers, whose native pointers the proxies pass to the exports.
namespace MlnBinding
{
// The address of a heap shared pointer to a session (or to its identity base); one that owns it
// frees it when disposed, dropping one reference.
template<void (*Free)(void*)>
class MlnSdkSharedPtrHolder
{
public:
    MlnSdkSharedPtrHolder(void* pointer, bool owns)
        : ptr(pointer), ownsPtr(owns)
    {
    }
    MlnSdkSharedPtrHolder(MlnSdkSharedPtrHolder&& other) noexcept
        : ptr(other.ptr), isDisposed(other.isDisposed), ownsPtr(other.ownsPtr)
    {
        other.ptr = nullptr;
        other.ownsPtr = false;
    }
    MlnSdkSharedPtrHolder(const MlnSdkSharedPtrHolder&) = delete;
    MlnSdkSharedPtrHolder& operator=(const MlnSdkSharedPtrHolder&) = delete;
    ~MlnSdkSharedPtrHolder() { Dispose(); }

    void Dispose()
    {
        if (isDisposed)
            return;
        if (ptr != nullptr && ownsPtr)
            Free(ptr);
        ptr = nullptr;
        isDisposed = true;
    }
    void* GetPtr() const { return ptr; }
    static void* GetNativePtr(const MlnSdkSharedPtrHolder* holder) { return holder ? holder->ptr : nullptr; }

private:
    void* ptr = nullptr;
    bool isDisposed = false;
    bool ownsPtr = false;
};
}

extern "C"
{
    void _Mln_SwigTools_FreeIdentitySharedPtr(void*);
    void _Mln_SwigTools_FreeSessionSharedPtr(void*);
}

namespace MlnBinding
{
using IdentitySharedPtr = MlnSdkSharedPtrHolder<&_Mln_SwigTools_FreeIdentitySharedPtr>;
using SessionSharedPtr = MlnSdkSharedPtrHolder<&_Mln_SwigTools_FreeSessionSharedPtr>;

class SwigTools
{
public:
    SwigTools() = delete;

    // A new heap shared pointer that takes ownership of the native session; none when the export
    // made none.
    static std::optional<IdentitySharedPtr> MakeIdentitySharedPtr(void* identitySession);
    static void FreeIdentitySharedPtr(IdentitySharedPtr* holder);
    // From a native session's address: the holder owns the new shared pointer.
    static std::optional<SessionSharedPtr> MakeSessionSharedPtr(void* session);
    static void FreeSessionSharedPtr(SessionSharedPtr* holder);
    // A second owning shared pointer to the holder's session.
    static std::optional<SessionSharedPtr> CopySessionSharedPtr(const SessionSharedPtr& holder);
    // The raw objects; the holders must be live.
    static void* GetSessionPtr(const SessionSharedPtr& holder);
    static void* GetIdentitySessionBasePtr(const IdentitySharedPtr& holder);

    // New owned maps with the entries; the native map orders its keys itself and keeps copies of
    // the values.
    static StringDict ToStringDict(const std::map<std::string, std::string>& dictionary);
    static VariantDict ToVariantDict(const std::map<std::string, Variant>& dictionary);
};
}
