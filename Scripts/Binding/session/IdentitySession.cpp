/*
 * Gives scripts access to a native session through one counted reference. IdentitySharedPtr frees
 * the heap-allocated shared pointer at its address; IdentitySessionBase owns that holder and keeps
 * the raw session pointer read out of it, which the exports take. The raw pointer is good only
 * while the holder keeps its reference, so disposal drops both together. The account and profile
 * methods check for disposal before they call an export.
 */
#include "Scripts/Binding/session/IdentitySession.h"

#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/MlnSdkDict.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/SwigTools.h"
#include "Scripts/Binding/Variant.h"

namespace MlnBinding
{
IdentitySharedPtr::IdentitySharedPtr(void* address)
    : nativePtr(address)
{
}

IdentitySharedPtr::~IdentitySharedPtr()
{
    Dispose();
}

void IdentitySharedPtr::Dispose()
{
    std::lock_guard<std::mutex> guard(lock);
    // Dispose runs on an explicit call and again from the destructor; the flag, tested under the
    // lock, lets only the first one free the reference.
    if (disposed)
        return;
    if (nativePtr != nullptr)
    {
        MlnSdkPInvoke::Mln_SwigTools_FreeIdentitySharedPtr(nativePtr);
        nativePtr = nullptr;
    }
    disposed = true;
}

IdentitySessionBase::IdentitySessionBase(std::unique_ptr<IdentitySharedPtr> shared)
    : holder(std::move(shared))
{
    MlnSdkPInvoke::Ensure();
    void* address = IdentitySharedPtr::GetNativePtr(holder.get());
    // The address is that of a shared pointer, not of the session, so an export reads the session
    // pointer out of it. An empty holder leaves nativePtr null, and CheckDisposed then throws as
    // it does for a disposed proxy.
    nativePtr = address != nullptr ? MlnSdkPInvoke::Mln_SwigTools_GetIdentitySessionBasePtr(address) : nullptr;
}

IdentitySessionBase::~IdentitySessionBase()
{
    IdentitySessionBase::Dispose(false);
}

void IdentitySessionBase::Dispose()
{
    Dispose(true);
}

// Only this proxy's reference goes: the session lives on in every other holder.
void IdentitySessionBase::Dispose(bool)
{
    if (disposed)
        return;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Two threads can both pass the flag test above; the second finds nativePtr null here and
        // leaves the released holder alone.
        if (nativePtr != nullptr)
        {
            holder->Dispose();
            holder.reset();
            nativePtr = nullptr;
        }
    }
    disposed = true;
}

void IdentitySessionBase::CheckDisposed() const
{
    if (disposed || nativePtr == nullptr)
        throw ObjectDisposedError(TypeName());
}

std::shared_ptr<mln::IdentitySessionBase> IdentitySessionBase::Identity() const
{
    const IdentitySharedPtr* shared = get_SharedPtr();
    if (shared == nullptr)
        throw NullReferenceError(std::string("A disposed ") + TypeName() + " has no session to share");
    void* address = shared->get_Address();
    // Copying the shared pointer adds a reference, so the caller's session stays alive after this
    // proxy is disposed.
    return address != nullptr ? *static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(address) : nullptr;
}

std::string IdentitySessionBase::GetAccountId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_IdentitySessionBase_GetAccountId(nativePtr);
}

std::string IdentitySessionBase::GetSharedAccountId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_IdentitySessionBase_GetSharedAccountId(nativePtr);
}

std::string IdentitySessionBase::GetAccessTokenString() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_IdentitySessionBase_GetAccessTokenString(nativePtr);
}

IdentitySessionParameters IdentitySessionBase::GetParams() const
{
    CheckDisposed();
    // False makes the result a view that does not own the record, which belongs to the session.
    return IdentitySessionParameters(MlnSdkPInvoke::Mln_IdentitySessionBase_GetParams(nativePtr), false);
}

void IdentitySessionBase::SetProfileField(const std::string& key, const Variant& value)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_IdentitySessionBase_SetProfileField(nativePtr, key.c_str(), Variant::GetNativePtr(&value));
    MlnSdkPendingException::ThrowIfPending();
}

void IdentitySessionBase::SetProfileFields(const std::map<std::string, Variant>& fields)
{
    CheckDisposed();
    // The native dictionary is a local that must last through the export call below.
    const VariantDict native = SwigTools::ToVariantDict(fields);
    MlnSdkPInvoke::Mln_IdentitySessionBase_SetProfileFields(nativePtr, VariantDict::GetNativePtr(&native));
    MlnSdkPendingException::ThrowIfPending();
}

void IdentitySessionBase::ClearProfileFields()
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_IdentitySessionBase_ClearProfileFields(nativePtr);
}

std::string IdentitySessionBase::GetProfileFieldsAsJson() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_IdentitySessionBase_GetProfileFieldsAsJson(nativePtr);
}
}
