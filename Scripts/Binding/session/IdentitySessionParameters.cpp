/*
 * Keeps a session's eight configuration texts in a native record and moves them across through
 * exports. The accessors go through Get or Set, which refuse a disposed proxy, make the call and
 * then raise a failure the native side left pending. The two copying constructors first make an
 * owned record and fill it through the same setters, so they can throw as the setters do.
 */
#include "Scripts/Binding/session/IdentitySessionParameters.h"

#include "mln/session/IdentitySessionParameters.h"

namespace MlnBinding
{
// The new export reports nothing: a failure left by an earlier call waits for the next checking one.
IdentitySessionParameters::IdentitySessionParameters()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_IdentitySessionParameters()), true)
{
}

// If a setter throws here, the delegated constructor has already finished, so the destructor runs
// and the new record goes with it. Assignment takes its argument by value, so this copy is
// complete before the target changes.
IdentitySessionParameters::IdentitySessionParameters(const IdentitySessionParameters& other)
    : IdentitySessionParameters()
{
    // Sixteen checked calls follow, a read and a write for each of the eight texts; the first read
    // also raises a failure still pending from an earlier call.
    set_ServerUrl(other.get_ServerUrl());
    set_ClientId(other.get_ClientId());
    set_ClientVersion(other.get_ClientVersion());
    set_ClientSecret(other.get_ClientSecret());
    set_Locale(other.get_Locale());
    set_DistributionChannel(other.get_DistributionChannel());
    set_Definition(other.get_Definition());
    set_BuildId(other.get_BuildId());
}

// The source is a plain struct, so only the eight writes are checked calls; nothing is read
// through an export.
IdentitySessionParameters::IdentitySessionParameters(const mln::IdentitySessionParameters& configured)
    : IdentitySessionParameters()
{
    set_ServerUrl(configured.ServerUrl);
    set_ClientId(configured.ClientId);
    set_ClientVersion(configured.ClientVersion);
    set_ClientSecret(configured.ClientSecret);
    set_Locale(configured.Locale);
    set_DistributionChannel(configured.DistributionChannel);
    set_Definition(configured.Definition);
    set_BuildId(configured.BuildId);
}

// With owns false the proxy is only a view, as IdentitySessionBase::GetParams makes it, and the
// record must outlive it.
IdentitySessionParameters::IdentitySessionParameters(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
    MlnSdkPInvoke::Ensure();
}

std::string IdentitySessionParameters::Get(std::string (*get)(void*)) const
{
    CheckDisposed();
    std::string value = get(nativePtr);
    // The value waits for this check: a failed read throws instead of handing its text to the
    // caller.
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

void IdentitySessionParameters::Set(void (*set)(void*, MlnSdkText), const std::string& value)
{
    CheckDisposed();
    set(nativePtr, value.c_str());
    // Without this check a failed write would go unnoticed until some later checked call raised it
    // in the wrong place.
    MlnSdkPendingException::ThrowIfPending();
}

std::string IdentitySessionParameters::get_ServerUrl() const
{
    return Get(&MlnSdkPInvoke::Mln_IdentitySessionParameters_ServerUrl_get);
}

void IdentitySessionParameters::set_ServerUrl(const std::string& value)
{
    Set(&MlnSdkPInvoke::Mln_IdentitySessionParameters_ServerUrl_set, value);
}

std::string IdentitySessionParameters::get_ClientId() const
{
    return Get(&MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientId_get);
}

void IdentitySessionParameters::set_ClientId(const std::string& value)
{
    Set(&MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientId_set, value);
}

std::string IdentitySessionParameters::get_ClientVersion() const
{
    return Get(&MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientVersion_get);
}

void IdentitySessionParameters::set_ClientVersion(const std::string& value)
{
    Set(&MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientVersion_set, value);
}

std::string IdentitySessionParameters::get_ClientSecret() const
{
    return Get(&MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientSecret_get);
}

void IdentitySessionParameters::set_ClientSecret(const std::string& value)
{
    Set(&MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientSecret_set, value);
}

std::string IdentitySessionParameters::get_Locale() const
{
    return Get(&MlnSdkPInvoke::Mln_IdentitySessionParameters_Locale_get);
}

void IdentitySessionParameters::set_Locale(const std::string& value)
{
    Set(&MlnSdkPInvoke::Mln_IdentitySessionParameters_Locale_set, value);
}

std::string IdentitySessionParameters::get_DistributionChannel() const
{
    return Get(&MlnSdkPInvoke::Mln_IdentitySessionParameters_DistributionChannel_get);
}

void IdentitySessionParameters::set_DistributionChannel(const std::string& value)
{
    Set(&MlnSdkPInvoke::Mln_IdentitySessionParameters_DistributionChannel_set, value);
}

std::string IdentitySessionParameters::get_Definition() const
{
    return Get(&MlnSdkPInvoke::Mln_IdentitySessionParameters_Definition_get);
}

void IdentitySessionParameters::set_Definition(const std::string& value)
{
    Set(&MlnSdkPInvoke::Mln_IdentitySessionParameters_Definition_set, value);
}

std::string IdentitySessionParameters::get_BuildId() const
{
    return Get(&MlnSdkPInvoke::Mln_IdentitySessionParameters_BuildId_get);
}

// A text added after this one needs its own accessor pair and a line in both copying constructors,
// or copies silently lose it.
void IdentitySessionParameters::set_BuildId(const std::string& value)
{
    Set(&MlnSdkPInvoke::Mln_IdentitySessionParameters_BuildId_set, value);
}
}
