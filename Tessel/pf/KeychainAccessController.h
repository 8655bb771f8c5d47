#pragma once

#include <map>
#include <optional>
#include <string>

namespace pf
{

// The one link to the platform keychain. Values live under key paths "values.<key>"; every
// value read or written in this process is also kept in memory. Used from one thread at a time.
class KeychainAccessController
{
public:
    static KeychainAccessController& sharedKeychainController();

    // The bundle identifier with its last "." part replaced by ".GenericKeychainSuite".
    static std::string serviceName();
    // The prefix of the app's keychain access group, from the group of the "bundleSeedID"
    // item (added when missing); none when the keychain answers with an error.
    static std::optional<std::string> bundleSeedID();
    // "<seed>.<service name>"; empty without a seed. The store itself sets no group.
    static std::string getAccessGroupName();

    std::optional<std::string> stringForKey(const std::string& key) const;
    // Adds, updates, or with no value deletes the item. Throws lang::Exception on a keychain error.
    bool storeString(const std::optional<std::string>& value, const std::string& key,
        const std::string& accessible);

    std::optional<std::string> valueForKeyPath(const std::string& path);
    void setValue(const std::optional<std::string>& value, const std::string& path);
    void setValue(const std::optional<std::string>& value, const std::string& path, const std::string& accessible);

    const std::map<std::string, std::string>& values() const { return m_valueBuffer; }

private:
    KeychainAccessController() = default;

    std::map<std::string, std::string> m_valueBuffer;
};

// Key-to-path forwarding onto the controller.
class ValKeychain
{
public:
    static void setString(const std::string& value, const std::string& key);
    static void setString(const std::string& value, const std::string& key, const std::string& accessible);
    static void removeStringForKey(const std::string& key);
    static std::optional<std::string> stringForKey(const std::string& key);
    static std::string pathFromKey(const std::string& key);
};

// The framework's keychain entry points.
class Keychain
{
public:
    static void set(const std::string& key, const std::string& value);
    static bool hasKey(const std::string& key);
    // Empty when nothing is stored.
    static std::string get(const std::string& key);
};

} // namespace pf
