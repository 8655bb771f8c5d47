#include "mln/session/IdentitySessionBase.h"

#include "Tessel/util/JSON.h"
#include "mln/core/Utils.h"
#include "mln/core/Variant.h"

#include <mutex>

namespace mln
{

struct IdentitySessionBase::Impl
{
    std::string cachedJson;
    std::map<std::string, Variant> profileFields;
    bool dirty = true;
    std::recursive_mutex mutex;
};

IdentitySessionBase::IdentitySessionBase()
    : m_impl(std::make_unique<Impl>())
{
}

IdentitySessionBase::~IdentitySessionBase() = default;

void IdentitySessionBase::setProfileField(const std::string& name, const Variant& value)
{
    std::lock_guard<std::recursive_mutex> lock(m_impl->mutex);
    m_impl->dirty = true;
    m_impl->profileFields[name] = value;
}

void IdentitySessionBase::setProfileFields(std::map<std::string, Variant> fields)
{
    std::lock_guard<std::recursive_mutex> lock(m_impl->mutex);
    m_impl->dirty = true;
    std::map<std::string, Variant> merged(std::move(fields));
    for (const auto& entry : m_impl->profileFields)
        merged.insert(entry);
    m_impl->profileFields = std::move(merged);
}

void IdentitySessionBase::clearProfileFields()
{
    std::lock_guard<std::recursive_mutex> lock(m_impl->mutex);
    m_impl->dirty = true;
    m_impl->profileFields.clear();
}

std::string IdentitySessionBase::getProfileFieldsAsJson()
{
    std::lock_guard<std::recursive_mutex> lock(m_impl->mutex);
    if (m_impl->dirty)
    {
        m_impl->cachedJson = Utils::variantMapToJson(m_impl->profileFields).toString(false);
        m_impl->dirty = false;
    }
    return m_impl->cachedJson;
}

} // namespace mln
