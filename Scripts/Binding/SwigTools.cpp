/*
 * Keeps native sessions alive for scripts through heap-allocated shared pointers, and turns script
 * maps into native ones. A raw session enters through MakeSessionSharedPtr, gains owners through
 * CopySessionSharedPtr or DowncastSessionSharedPtr, and loses one when an owning holder is
 * disposed or freed. Where an export returns null, no holder is made, so callers test the result
 * before using it.
 */
#include "Scripts/Binding/SwigTools.h"

#include "Scripts/Binding/session/IdentitySession.h"

namespace MlnBinding
{
SessionSharedPtr::SessionSharedPtr(void* address, bool owns)
    : nativePtr(address), ownsPtr(owns)
{
}

SessionSharedPtr::~SessionSharedPtr()
{
    Dispose();
}

// The flag makes repeated calls do nothing, and the mutex lets just one of two racing threads free
// the address. A holder built with owns false merely forgets its address.
void SessionSharedPtr::Dispose()
{
    std::lock_guard<std::mutex> guard(lock);
    if (disposed)
        return;
    if (nativePtr != nullptr && ownsPtr)
        MlnSdkPInvoke::Mln_SwigTools_FreeSessionSharedPtr(nativePtr);
    nativePtr = nullptr;
    ownsPtr = false;
    disposed = true;
}

// Unlike Dispose, this does not ask ownsPtr. Clearing the address is what keeps a second Free, or
// the destructor later, from freeing it again.
void SessionSharedPtr::Free()
{
    std::lock_guard<std::mutex> guard(lock);
    if (nativePtr != nullptr)
        MlnSdkPInvoke::Mln_SwigTools_FreeSessionSharedPtr(nativePtr);
    nativePtr = nullptr;
    ownsPtr = false;
    disposed = true;
}

// Call this once for a raw session: a second call would start a separate count over the same
// object, so further owners must come from CopySessionSharedPtr.
std::unique_ptr<SessionSharedPtr> SwigTools::MakeSessionSharedPtr(void* session)
{
    void* address = MlnSdkPInvoke::Mln_SwigTools_MakeSessionSharedPtr(session);
    return address != nullptr ? std::make_unique<SessionSharedPtr>(address, true) : nullptr;
}

std::unique_ptr<SessionSharedPtr> SwigTools::CopySessionSharedPtr(const SessionSharedPtr& holder)
{
    void* address = MlnSdkPInvoke::Mln_SwigTools_CopySessionSharedPtr(SessionSharedPtr::GetNativePtr(&holder));
    return address != nullptr ? std::make_unique<SessionSharedPtr>(address, true) : nullptr;
}

std::unique_ptr<IdentitySharedPtr> SwigTools::DowncastSessionSharedPtr(const SessionSharedPtr* holder)
{
    void* address = holder != nullptr ? MlnSdkPInvoke::Mln_SwigTools_DowncastSessionSharedPtr(SessionSharedPtr::GetNativePtr(holder)) : nullptr;
    return address != nullptr ? std::make_unique<IdentitySharedPtr>(address) : nullptr;
}

// The result is borrowed and adds no owner, so it stays valid only while some holder keeps the
// session alive.
void* SwigTools::GetSessionPtr(const SessionSharedPtr& holder)
{
    void* address = SessionSharedPtr::GetNativePtr(&holder);
    return address != nullptr ? MlnSdkPInvoke::Mln_SwigTools_GetSessionPtr(address) : nullptr;
}

void* SwigTools::GetIdentitySessionBasePtr(const IdentitySharedPtr& holder)
{
    void* address = IdentitySharedPtr::GetNativePtr(&holder);
    return address != nullptr ? MlnSdkPInvoke::Mln_SwigTools_GetIdentitySessionBasePtr(address) : nullptr;
}

void SwigTools::FreeSessionSharedPtr(SessionSharedPtr* holder)
{
    if (holder != nullptr)
        holder->Free();
}

// The identity holder always owns the reference it adopted: its disposal is the free.
void SwigTools::FreeIdentitySharedPtr(IdentitySharedPtr* holder)
{
    if (holder != nullptr)
        holder->Dispose();
}

// Keys of a std::map are unique, so Add never meets a duplicate here.
StringDict SwigTools::ToStringDict(const std::map<std::string, std::string>& dictionary)
{
    StringDict converted;
    for (const auto& [key, value] : dictionary)
        converted.Add(key, value);
    return converted;
}

VariantDict SwigTools::ToVariantDict(const std::map<std::string, Variant>& dictionary)
{
    VariantDict converted;
    for (const auto& [key, value] : dictionary)
        converted.Add(key, value);
    return converted;
}
}
