#include "Modules/ZizavWebRequest/Public/HeaderHelper.h"

#include <cstring>
#include <strings.h>

namespace
{
bool IsNameByteRefused(unsigned char c)
{
    return c <= 0x20 || c >= 0x7F || std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr;
}

bool IsValueValid(const char* value, bool commentsAllowed)
{
    bool inQuotes = false;
    int depth = 0;
    const size_t length = std::strlen(value);
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '"')
        {
            inQuotes = !inQuotes;
            continue;
        }
        if (c == '\\')
        {
            if (!inQuotes)
                return false;
            // The escaped byte is taken unread.
            ++i;
            continue;
        }
        if (c == '\r')
        {
            // Only a folded line: CR LF and then a space or a tab.
            if (i + 2 >= length || value[i + 1] != '\n' || (value[i + 2] != ' ' && value[i + 2] != '\t'))
                return false;
            i += 2;
            continue;
        }
        if (!inQuotes && c == '(')
        {
            if (!commentsAllowed)
                return false;
            ++depth;
            continue;
        }
        if (!inQuotes && c == ')')
        {
            if (depth == 0)
                return false;
            --depth;
            continue;
        }
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return depth == 0 && !inQuotes;
}

const char* const kSystemHeaders[] = {
    "Accept-Charset", "Access-Control-Request-Headers", "Access-Control-Request-Method", "Connection", "Content-Length",
    "Date", "DNT", "Expect", "Host", "Keep-Alive", "Origin", "Referer", "TE", "Trailer", "Transfer-Encoding", "Upgrade",
    "Via", "X-Zizav-Version"};
}

HeaderHelper::HeaderHelper()
    : m_Entries(kMemWebRequest)
{
}

const EngineString* HeaderHelper::Find(const char* name) const
{
    for (const Entry& entry : m_Entries)
    {
        if (strcasecmp(entry.name.c_str(), name) == 0)
            return &entry.value;
    }
    return nullptr;
}

void HeaderHelper::Set(const char* name, const char* value, bool replace)
{
    for (Entry& entry : m_Entries)
    {
        if (strcasecmp(entry.name.c_str(), name) != 0)
            continue;
        if (replace)
            entry.value.assign(value);
        else
        {
            entry.value.append(",");
            entry.value.append(value);
        }
        return;
    }
    m_Entries.push_back(Entry {EngineString(name, kMemWebRequest), EngineString(value, kMemWebRequest)});
}

bool IsHttpToken(const char* text)
{
    if (text == nullptr || *text == '\0')
        return false;
    for (const char* p = text; *p != '\0'; ++p)
    {
        if (IsNameByteRefused(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

std::int32_t ValidateRequestHeader(const char* name, const char* value)
{
    if (!IsHttpToken(name))
        return 32;
    const bool commentsAllowed =
        strcasecmp(name, "Accept-Encoding") != 0 && strcasecmp(name, "Accept-Language") != 0 && strcasecmp(name, "From") != 0;
    if (!IsValueValid(value != nullptr ? value : "", commentsAllowed))
        return 33;
    if (strncasecmp(name, "sec-", 4) == 0 || strncasecmp(name, "proxy-", 6) == 0)
        return 34;
    for (const char* system : kSystemHeaders)
    {
        if (std::strcmp(name, system) == 0)
            return 34;
    }
    return 0;
}

bool StatusHelper::IsRedirect() const
{
    switch (m_StatusCode)
    {
    case 300:
    case 301:
    case 302:
    case 303:
    case 305:
    case 307:
    case 308: return true;
    default: return false;
    }
}
