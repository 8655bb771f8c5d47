#pragma once

#include <string>

namespace mln::core
{

// Strings by key in the framework registry's member "cloud".
class SecureStorage
{
public:
    // Throws util::JSON::BadType when "cloud" or the registry is neither null nor an object.
    void set(const std::string& key, const std::string& value);
    // The stored string, or empty when absent or not a string.
    std::string get(const std::string& key) const;
    // Removes a string member; the registry file is written again either way.
    void remove(const std::string& key) const;
};

} // namespace mln::core
