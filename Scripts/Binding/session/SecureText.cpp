#include "Scripts/Binding/session/SecureText.h"

#include "Platform/Keychain/Keychain.h"
#include "Tessel/pf/KeychainAccessController.h"

#include <exception>

namespace MlnBinding
{
std::string SecureText::Read(const std::string& name)
{
    return pf::KeychainAccessController::sharedKeychainController().stringForKey(name).value_or(std::string());
}

bool SecureText::Write(const std::string& name, const std::string& value)
{
    try
    {
        std::optional<std::string> stored;
        if (!value.empty())
            stored = value;
        return pf::KeychainAccessController::sharedKeychainController().storeString(stored, name, plat::keychain::kAccessibleWhenUnlocked);
    }
    catch (const std::exception&)
    {
        return false;
    }
}
}
