#pragma once

#include "Scripts/Binding/MlnSdkProxy.h"

#include <string>

namespace mln
{
struct IdentitySessionParameters;
}

// What identifies the game to the backend when a session is made: eight texts, unset ones empty.
namespace MlnBinding
{
class IdentitySessionParameters : public MlnSdkProxy<IdentitySessionParameters, &MlnSdkPInvoke::Mln_delete_IdentitySessionParameters>
{
public:
    static constexpr const char* kProxyName = "IdentitySessionParameters";

    IdentitySessionParameters();
    // A new record with the other's eight texts, read and written one by one.
    IdentitySessionParameters(const IdentitySessionParameters& other);
    IdentitySessionParameters(IdentitySessionParameters&&) noexcept = default;
    IdentitySessionParameters& operator=(IdentitySessionParameters other) noexcept
    {
        MlnSdkProxy::operator=(std::move(other));
        return *this;
    }
    IdentitySessionParameters(void* nativePtr, bool ownsNative);
    // A new record with the texts of the game's configuration, which stays the game's.
    IdentitySessionParameters(const mln::IdentitySessionParameters& configured);

    std::string get_ServerUrl() const;
    void set_ServerUrl(const std::string& value);
    std::string get_ClientId() const;
    void set_ClientId(const std::string& value);
    std::string get_ClientVersion() const;
    void set_ClientVersion(const std::string& value);
    std::string get_ClientSecret() const;
    void set_ClientSecret(const std::string& value);
    std::string get_Locale() const;
    void set_Locale(const std::string& value);
    std::string get_DistributionChannel() const;
    void set_DistributionChannel(const std::string& value);
    std::string get_Definition() const;
    void set_Definition(const std::string& value);
    std::string get_BuildId() const;
    void set_BuildId(const std::string& value);

private:
    std::string Get(std::string (*get)(void*)) const;
    void Set(void (*set)(void*, MlnSdkText), const std::string& value);
};
}
