#include "Tessel/util/JSONWriter.h"

#include "Tessel/lang/Log.h"
#include "Tessel/lang/UTFConverter.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace util
{
namespace
{

const char* const SOURCE = "modules/util/source/JSONWriter";
const char HEX[] = "0123456789ABCDEF";

void appendUnit(std::string& out, uint32_t unit)
{
    char escape[6] = {'\\', 'u', HEX[(unit >> 12) & 15], HEX[(unit >> 8) & 15], HEX[(unit >> 4) & 15], HEX[unit & 15]};
    out.append(escape, 6);
}

// Escapes one byte below 0x80 that is not printed as itself; false for bytes that are.
bool appendAsciiEscape(std::string& out, unsigned char c)
{
    switch (c)
    {
    case 0x08:
        out.append("\\b", 2);
        return true;
    case 0x09:
        out.append("\\t", 2);
        return true;
    case 0x0A:
        out.append("\\n", 2);
        return true;
    case 0x0C:
        out.append("\\f", 2);
        return true;
    case 0x0D:
        out.append("\\r", 2);
        return true;
    case '"':
        out.append("\\\"", 2);
        return true;
    case '\\':
        out.append("\\\\", 2);
        return true;
    default:
        if (c >= 0x20 && c <= 0x7E)
            return false;
        appendUnit(out, c);
        return true;
    }
}

bool printable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\';
}

// Each UTF-16 unit of the text outside printable ASCII becomes a \u escape; bytes that are not
// UTF-8 are dropped. Same result as escaping lang::string::toUTF16string's units one by one.
void appendEscapedValue(std::string& out, const std::string& value)
{
    static const lang::UTFConverter utf8(lang::UTFConverter::UTF8);
    const auto* at = reinterpret_cast<const unsigned char*>(value.data());
    const auto* end = at + value.size();
    while (at < end)
    {
        const unsigned char* run = at;
        while (at < end && printable(*at))
            ++at;
        if (at != run)
            out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(at - run));
        if (at == end)
            break;
        if (*at < 0x80)
        {
            appendAsciiEscape(out, *at);
            ++at;
            continue;
        }
        uint32_t codePoint = 0;
        size_t length = 0;
        if (!utf8.decode(at, end, length, codePoint))
        {
            ++at;
            continue;
        }
        at += length;
        if (codePoint < 0x10000)
        {
            appendUnit(out, codePoint);
        }
        else
        {
            uint32_t offset = codePoint - 0x10000;
            appendUnit(out, 0xD800 + (offset >> 10));
            appendUnit(out, 0xDC00 | (offset & 0x3FF));
        }
    }
}

// Member names keep their bytes; only what would end or break the quoted text is escaped.
void appendEscapedName(std::string& out, const std::string& name)
{
    for (char c : name)
    {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || !appendAsciiEscape(out, byte))
            out.push_back(c);
    }
}

} // namespace

JSONWriter::JSONWriter(bool pretty)
    : m_pretty(pretty)
{
    m_levels.push_back({0, true});
}

void JSONWriter::newLine()
{
    m_text.push_back('\n');
    m_text.append(m_levels.size() - 1, '\t');
}

void JSONWriter::separatorAndName(const std::string& name)
{
    Level& top = m_levels.back();
    if (!top.first)
    {
        m_text.push_back(',');
        if (m_pretty)
            newLine();
    }
    top.first = false;
    if (top.kind != JSON::TYPE_OBJECT && name.empty())
        return;
    m_text.push_back('"');
    appendEscapedName(m_text, name);
    m_text.append(m_pretty ? "\": " : "\":");
}

void JSONWriter::visit(const std::string& name)
{
    separatorAndName(name);
    m_text.append("null", 4);
}

void JSONWriter::visit(const std::string& name, bool value)
{
    separatorAndName(name);
    if (value)
        m_text.append("true", 4);
    else
        m_text.append("false", 5);
}

void JSONWriter::visit(const std::string& name, double floating, long long integral)
{
    separatorAndName(name);
    if (std::isnan(floating))
    {
        m_text.push_back('0');
        return;
    }
    char digits[64];
    std::to_chars_result result {};
    if (std::isinf(floating))
        floating = floating > 0 ? DBL_MAX : -DBL_MAX;
    if (std::fabs(floating) >= 9223372036854775808.0 || floating != std::trunc(floating))
        // printf's "%.16g", without the process locale.
        result = std::to_chars(digits, digits + sizeof digits, floating, std::chars_format::general, 16);
    else
        result = std::to_chars(digits, digits + sizeof digits, integral);
    if (result.ec != std::errc())
    {
        lang::log::log("JSONWriter", SOURCE, "visit", 115, lang::log::PRIORITY_ERROR, "Failed to convert number to string");
        return;
    }
    m_text.append(digits, static_cast<size_t>(result.ptr - digits));
}

void JSONWriter::visit(const std::string& name, const std::string& value)
{
    separatorAndName(name);
    m_text.push_back('"');
    appendEscapedValue(m_text, value);
    m_text.push_back('"');
}

void JSONWriter::open(int kind, char bracket, const std::string& name)
{
    separatorAndName(name);
    m_levels.push_back({kind, true});
    m_text.push_back(bracket);
    if (m_pretty)
        newLine();
}

void JSONWriter::close(char bracket)
{
    if (m_levels.size() > 1)
        m_levels.pop_back();
    if (m_pretty)
        newLine();
    m_text.push_back(bracket);
}

void JSONWriter::startObject(const std::string& name)
{
    open(JSON::TYPE_OBJECT, '{', name);
}

void JSONWriter::endObject()
{
    close('}');
}

void JSONWriter::startArray(const std::string& name)
{
    open(JSON::TYPE_ARRAY, '[', name);
}

void JSONWriter::endArray()
{
    close(']');
}

} // namespace util
