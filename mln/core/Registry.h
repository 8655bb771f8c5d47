#pragma once

#include "Tessel/util/JSON.h"

#include <vector>

namespace mln
{

// The SDK's own encrypted document, "signet.registry" under the application-data root. An
// object holds the process-wide recursive lock while it lives; the outermost one loads the file.
// Ending an object never saves: changes that must last need commit().
class Registry
{
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    util::JSON& registry();
    // Failures are logged, never thrown.
    void commit();

    // The 32-byte file key: a setting, whose default is the fixed key of earlier files.
    static void setKey(const std::vector<unsigned char>& key);
    static std::vector<unsigned char> defaultKey();

private:
    void readRegistryFromFile();
    void saveRegistryToFile();
    static util::JSON decrypt(const std::vector<unsigned char>& bytes);
    static std::vector<unsigned char> encrypt(const util::JSON& value);
};

} // namespace mln
