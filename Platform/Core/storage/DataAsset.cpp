/*
 * Keeps named blobs of bytes in one map behind a mutex. Storing a name again swaps in a new
 * immutable blob, so a reader holding the old one is undisturbed.
 */
#include "Platform/Core/storage/DataAsset.h"

#include "Platform/Core/ClassRegistry.h"

#include <map>
#include <mutex>

namespace plat
{
const char* const kDataAssetClassName = "NSDataAsset";

namespace
{
std::mutex s_Lock;

// Built on first use; callers hold s_Lock for as long as they use the map.
std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>>& Catalog()
{
    static std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> catalog;
    return catalog;
}
}

void RegisterDataAssetClass()
{
    // No factory is given: the class is there to be found by name.
    RegisterClass(kDataAssetClassName, nullptr);
}

std::shared_ptr<const std::vector<uint8_t>> FindDataAsset(const std::string& name)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    auto it = Catalog().find(name);
    return it != Catalog().end() ? it->second : nullptr;
}

void SetDataAsset(const std::string& name, std::vector<uint8_t> data)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    Catalog()[name] = std::make_shared<const std::vector<uint8_t>>(std::move(data));
}

void RemoveAllDataAssets()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    Catalog().clear();
}
}
