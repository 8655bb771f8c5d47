#pragma once

#include "Tessel/util/JSON.h"

#include <exception>
#include <string>
#include <vector>

namespace util
{

// The text of a registry load failure fit for the log: a JSON parse error would otherwise
// quote the decrypted document, so its excerpt is left out.
std::string registryFailureText(const std::exception& error);

// Scoped access to the framework registry, the encrypted document "tessel.registry" under the
// application-data root. While an accessor lives it holds the process-wide recursive lock; the
// outermost one loads the file, and one made with write-back stores it when it ends. Load and
// save failures are logged, never thrown.
class RegistryAccessor
{
public:
    explicit RegistryAccessor(bool writeBack);
    ~RegistryAccessor();
    RegistryAccessor(const RegistryAccessor&) = delete;
    RegistryAccessor& operator=(const RegistryAccessor&) = delete;

    JSON& registry();
    void commit();

    // The 32-byte file key. It is a setting so that a build can supply its own; the default is
    // the fixed key every earlier file was written with.
    static void setKey(const std::vector<unsigned char>& key);
    static std::vector<unsigned char> defaultKey();

private:
    void readRegistryFromFile();
    void saveRegistryToFile();
    static JSON decrypt(const std::vector<unsigned char>& bytes);
    static std::vector<unsigned char> encrypt(const JSON& value);

    bool m_writeBack;
};

} // namespace util
