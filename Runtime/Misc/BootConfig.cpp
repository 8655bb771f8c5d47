/*
 * Keeps boot options as a list of keys, each with its values in the order they were added, and
 * interprets them as booleans on request. Append and the read methods go through Find, so keys
 * match case-sensitively everywhere. An option looks its key up again at each Get, so it follows
 * later changes to the store.
 */
#include "Runtime/Misc/BootConfig.h"

#include "Runtime/Misc/StringUtility.h"

#include <cstring>

BootConfigStore::BootConfigStore()
    : m_Entries(kMemDefault)
{
}

const BootConfigStore::Entry* BootConfigStore::Find(const char* key) const
{
    for (const Entry& entry : m_Entries)
        if (std::strcmp(entry.key.c_str(), key) == 0)
            return &entry;
    return nullptr;
}

void BootConfigStore::Append(const char* key, const char* value)
{
    Entry* entry = const_cast<Entry*>(Find(key));
    if (entry == nullptr)
    {
        m_Entries.emplace_back();
        entry = &m_Entries.back();
        entry->key = EngineString(key, kMemDefault);
    }
    // Values of a repeated key accumulate: Append("a", "1") then Append("a", "0") leaves one entry
    // whose GetValue at index 0 is still "1".
    if (value != nullptr)
        entry->values.push_back(EngineString(value, kMemDefault));
}

void BootConfigStore::Clear()
{
    m_Entries.clear_dealloc();
}

bool BootConfigStore::HasKey(const char* key) const
{
    return Find(key) != nullptr;
}

int BootConfigStore::GetValueCount(const char* key) const
{
    const Entry* entry = Find(key);
    return entry == nullptr ? 0 : static_cast<int>(entry->values.size());
}

const char* BootConfigStore::GetValue(const char* key, int index) const
{
    const Entry* entry = Find(key);
    if (entry == nullptr || index < 0 || index >= static_cast<int>(entry->values.size()))
        return nullptr;
    // The pointer belongs to the stored string, so it must not be used after Clear.
    return entry->values[index].c_str();
}

BootConfigStore& GetBootConfig()
{
    // Never destroyed: options are read until the process ends.
    static BootConfigStore* store = new BootConfigStore;
    return *store;
}

bool BootConfigBoolOption::Get() const
{
    const BootConfigStore& store = m_Store != nullptr ? *m_Store : GetBootConfig();
    if (!store.HasKey(m_Key))
        return m_Default;
    const char* value = store.GetValue(m_Key, 0);
    // Only the first value counts. A null value here means the key is present without one, which
    // turns the option on.
    if (value == nullptr || *value == '\0' || StrICmp(value, "true") == 0 || StrICmp(value, "yes") == 0 || std::strcmp(value, "1") == 0)
        return true;
    if (StrICmp(value, "false") == 0 || StrICmp(value, "no") == 0 || std::strcmp(value, "0") == 0)
        return false;
    return m_Default;
}
