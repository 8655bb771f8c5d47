#include "mln/core/SecureStorage.h"

#include "Tessel/lang/Optional.h"
#include "Tessel/util/RegistryAccessor.h"

namespace mln::core
{
namespace
{

const util::JSON* storedString(const util::JSON& registry, const std::string& key)
{
    const auto cloud = registry.tryGetJSON("cloud");
    if (!cloud)
        return nullptr;
    const auto value = cloud->tryGetJSON(key);
    if (!value || value->getType() != util::JSON::TYPE_STRING)
        return nullptr;
    return &*value;
}

} // namespace

void SecureStorage::set(const std::string& key, const std::string& value)
{
    util::RegistryAccessor accessor(true);
    accessor.registry()["cloud"][key] = value;
}

std::string SecureStorage::get(const std::string& key) const
{
    util::RegistryAccessor accessor(false);
    const util::JSON* value = storedString(accessor.registry(), key);
    return value ? value->asString() : std::string();
}

void SecureStorage::remove(const std::string& key) const
{
    util::RegistryAccessor accessor(true);
    if (storedString(accessor.registry(), key))
        accessor.registry()["cloud"].remove(key);
}

} // namespace mln::core
