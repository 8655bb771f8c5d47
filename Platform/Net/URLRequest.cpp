/*
 * Keeps header fields in a plain list searched from the front, which preserves insertion order;
 * each method compares names without regard to letter case.
 */
#include "Platform/Net/URLRequest.h"

#include <strings.h>

namespace plat
{
namespace
{
bool SameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}
}

void HeaderFields::Set(const std::string& name, const std::string& value)
{
    for (auto& entry : m_Entries)
    {
        if (SameName(entry.first, name))
        {
            // Replaces the value in place: the field keeps its position and the spelling of its
            // name.
            entry.second = value;
            return;
        }
    }
    m_Entries.emplace_back(name, value);
}

void HeaderFields::Remove(const std::string& name)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (SameName(it->first, name))
        {
            // Set and Append never add a second entry of the same name, so removing the first
            // match is enough.
            m_Entries.erase(it);
            return;
        }
    }
}

const std::string* HeaderFields::Find(const std::string& name) const
{
    for (const auto& entry : m_Entries)
    {
        if (SameName(entry.first, name))
            return &entry.second;
    }
    return nullptr;
}

void HeaderFields::Append(const std::string& name, const std::string& value)
{
    for (auto& entry : m_Entries)
    {
        if (SameName(entry.first, name))
        {
            // "a" followed by "b" becomes "a, b".
            entry.second += ", " + value;
            return;
        }
    }
    m_Entries.emplace_back(name, value);
}
}
