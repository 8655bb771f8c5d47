#pragma once

#include <string>

// One text under one fixed name in the device's secure credential storage (the keychain).
namespace MlnBinding
{
class SecureText
{
public:
    // Empty when none is stored.
    static std::string Read(const std::string& name);
    // The empty text clears it; false when the storage refused the write.
    static bool Write(const std::string& name, const std::string& value);
};
}
