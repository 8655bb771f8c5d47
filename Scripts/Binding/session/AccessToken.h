#pragma once

#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <string>

// A session's bearer token and the instant it stops being valid, as scripts hold it.
namespace MlnBinding
{
class AccessToken : public MlnSdkProxy<AccessToken, MlnSdkPInvoke::Mln_delete_AccessToken, MlnSdkPInvoke::Mln_new_AccessToken_1>
{
public:
    static constexpr const char* kProxyName = "AccessToken";

    // `expiresAt` is an instant in milliseconds on the SDK's clock (lang::System::currentTimeMillis).
    // A null token is the native side's null-argument error.
    AccessToken(MlnSdkText token, std::int64_t expiresAt);
    // A copy of the other; a null or disposed other raises the null-argument error.
    explicit AccessToken(const AccessToken* other);
    AccessToken(void* pointer, bool owns);
    AccessToken(const AccessToken&) = delete;
    AccessToken(AccessToken&&) = default;

    std::string GetToken() const;
    bool IsExpired() const;
    // Never negative.
    std::int64_t ExpiresInMillis() const;
};
}
