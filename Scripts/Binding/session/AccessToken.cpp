/*
 * Wraps a native access token: two constructors have an export make it and adopt the result, a
 * third takes a given pointer, and the readers check for disposal before using it.
 */
#include "Scripts/Binding/session/AccessToken.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
AccessToken::AccessToken(MlnSdkText token, std::int64_t expiresAt)
{
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_AccessToken_0(token, expiresAt));
}

AccessToken::AccessToken(const AccessToken* other)
{
    MlnSdkPInvoke::Ensure();
    // A disposed original passes null here, which the export reports as an error.
    Adopt(MlnSdkPInvoke::Mln_new_AccessToken_1(GetNativePtr(other)));
}

AccessToken::AccessToken(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::string AccessToken::GetToken() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_AccessToken_GetToken(nativePtr);
}

bool AccessToken::IsExpired() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_AccessToken_IsExpired(nativePtr);
}

std::int64_t AccessToken::ExpiresInMillis() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_AccessToken_ExpiresInMillis(nativePtr);
}
}
