/*
 * A process-wide table of strings by key, with each access made under one mutex; null keys or
 * values are ignored.
 */
#include "Platform/Core/BundleInfo.h"

#include <map>
#include <mutex>

namespace plat
{
namespace
{
std::mutex s_Mutex;

std::map<std::string, std::string>& Entries()
{
    // Built on first use, so it exists even for a caller running during static initialisation.
    static std::map<std::string, std::string> entries;
    return entries;
}
}

std::optional<std::string> GetBundleInfoString(const char* key)
{
    if (key == nullptr)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto found = Entries().find(key);
    if (found == Entries().end())
        return std::nullopt;
    // The copy is made before the lock is released, so later changes cannot touch it.
    return found->second;
}

void SetBundleInfoString(const char* key, const char* value)
{
    if (key == nullptr || value == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_Mutex);
    Entries()[key] = value;
}

void RemoveBundleInfoString(const char* key)
{
    if (key == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_Mutex);
    Entries().erase(key);
}
}
