#include "Tessel/pf/KeychainAccessController.h"

#include "Platform/Core/storage/BundleInfo.h"
#include "Platform/Keychain/Keychain.h"
#include "Tessel/lang/Format.h"
#include "Tessel/lang/Throwable.h"

namespace pf
{
namespace
{

const std::string VALUES_PREFIX = "values.";

} // namespace

KeychainAccessController& KeychainAccessController::sharedKeychainController()
{
    static KeychainAccessController* s_controller = new KeychainAccessController();
    return *s_controller;
}

std::string KeychainAccessController::serviceName()
{
    const std::string identifier = plat::GetBundleInfoString("CFBundleIdentifier").value_or("");
    const size_t dot = identifier.rfind('.');
    // An identifier without a "." keeps all of itself.
    return (dot == std::string::npos ? identifier : identifier.substr(0, dot)) + ".GenericKeychainSuite";
}

std::optional<std::string> KeychainAccessController::bundleSeedID()
{
    const plat::keychain::Item query {"", "bundleSeedID", "", plat::keychain::kAccessibleWhenUnlocked, ""};
    plat::keychain::Item found;
    int status = plat::keychain::CopyMatching(query.service, query.account, &found);
    if (status == plat::keychain::kItemNotFound)
        status = plat::keychain::Add(query, &found);
    if (status != plat::keychain::kSuccess)
        return std::nullopt;
    return found.accessGroup.substr(0, found.accessGroup.find('.'));
}

std::string KeychainAccessController::getAccessGroupName()
{
    const std::optional<std::string> seed = bundleSeedID();
    return seed ? *seed + "." + serviceName() : std::string();
}

std::optional<std::string> KeychainAccessController::stringForKey(const std::string& key) const
{
    plat::keychain::Item item;
    if (plat::keychain::CopyMatching(serviceName(), key, &item) != plat::keychain::kSuccess)
        return std::nullopt;
    return item.data;
}

bool KeychainAccessController::storeString(const std::optional<std::string>& value, const std::string& key,
    const std::string& accessible)
{
    const std::string service = serviceName();
    if (!value)
    {
        const int status = plat::keychain::Delete(service, key);
        if (status != plat::keychain::kSuccess)
            throw lang::Exception(lang::Format("Keychain could not delete item. Error code:{0}", status));
        return true;
    }
    if (stringForKey(key))
    {
        const int status = plat::keychain::Update(service, key, *value, accessible);
        if (status != plat::keychain::kSuccess)
            throw lang::Exception(lang::Format("Keychain could not update a string. Error code:{0}", status));
        return true;
    }
    const int status = plat::keychain::Add({service, key, *value, accessible, std::string()});
    if (status != plat::keychain::kSuccess)
        throw lang::Exception(lang::Format("Keychain could not add a string. Error code:{0}", status));
    return true;
}

std::optional<std::string> KeychainAccessController::valueForKeyPath(const std::string& path)
{
    if (path.compare(0, VALUES_PREFIX.size(), VALUES_PREFIX) != 0)
        return std::nullopt;
    const std::string key = path.substr(VALUES_PREFIX.size());
    if (const auto stored = stringForKey(key))
        m_valueBuffer[key] = *stored;
    const auto it = m_valueBuffer.find(key);
    return it == m_valueBuffer.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void KeychainAccessController::setValue(const std::optional<std::string>& value, const std::string& path)
{
    setValue(value, path, plat::keychain::kAccessibleWhenUnlocked);
}

void KeychainAccessController::setValue(const std::optional<std::string>& value, const std::string& path,
    const std::string& accessible)
{
    if (path.compare(0, VALUES_PREFIX.size(), VALUES_PREFIX) != 0)
        return;
    const std::string key = path.substr(VALUES_PREFIX.size());
    const auto current = stringForKey(key);
    if (!current || value != current)
        storeString(value, key, accessible);
    if (value)
        m_valueBuffer[key] = *value;
    else
        m_valueBuffer.erase(key);
}

void ValKeychain::setString(const std::string& value, const std::string& key)
{
    KeychainAccessController::sharedKeychainController().setValue(value, pathFromKey(key));
}

void ValKeychain::setString(const std::string& value, const std::string& key, const std::string& accessible)
{
    KeychainAccessController::sharedKeychainController().setValue(value, pathFromKey(key), accessible);
}

void ValKeychain::removeStringForKey(const std::string& key)
{
    KeychainAccessController::sharedKeychainController().setValue(std::nullopt, pathFromKey(key));
}

std::optional<std::string> ValKeychain::stringForKey(const std::string& key)
{
    return KeychainAccessController::sharedKeychainController().valueForKeyPath(pathFromKey(key));
}

std::string ValKeychain::pathFromKey(const std::string& key)
{
    return VALUES_PREFIX + key;
}

void Keychain::set(const std::string& key, const std::string& value)
{
    ValKeychain::setString(value, key);
}

bool Keychain::hasKey(const std::string& key)
{
    return ValKeychain::stringForKey(key).has_value();
}

std::string Keychain::get(const std::string& key)
{
    return ValKeychain::stringForKey(key).value_or("");
}

} // namespace pf
