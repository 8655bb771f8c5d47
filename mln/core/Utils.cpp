#include "mln/core/Utils.h"

#include "Tessel/lang/Log.h"
#include "mln/core/Logging.h"
#include "mln/core/Variant.h"

#include <ctime>

namespace mln
{

std::string Utils::URLEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text)
    {
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                     byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (plain)
        {
            encoded.push_back(c);
        }
        else
        {
            encoded.push_back('%');
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 15]);
        }
    }
    return encoded;
}

std::string Utils::urlEncodePairs(std::string query, const std::pair<std::string, std::string>& parameter)
{
    if (!query.empty())
        query.push_back('&');
    query += URLEncode(parameter.first);
    query.push_back('=');
    query += URLEncode(parameter.second);
    return query;
}

long Utils::getOffsetFromUTCAsLong()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

std::string Utils::getOffsetFromUTC()
{
    return std::to_string(getOffsetFromUTCAsLong());
}

util::JSON Utils::variantMapToJson(const std::map<std::string, Variant>& map)
{
    util::JSON object(util::JSON::TYPE_OBJECT);
    for (const auto& [key, value] : map)
    {
        switch (value.getVariantType())
        {
        case Variant::TYPE_STRING:
            object[key] = value.stringValue();
            break;
        case Variant::TYPE_BOOL:
            object[key] = value.boolValue();
            break;
        case Variant::TYPE_INT:
            object[key] = value.intValue();
            break;
        case Variant::TYPE_DOUBLE:
            object[key] = value.doubleValue();
            break;
        default:
            logInternalTag(lang::log::PRIORITY_DEBUG, "Utils",
                "JSON parse error: unsupported property value type for %s", key.c_str());
            break;
        }
    }
    return object;
}

std::map<std::string, Variant> Utils::jsonToMapOfVariant(const std::string& text)
{
    std::map<std::string, Variant> map;
    try
    {
        util::JSON json = util::toJSON(text);
        json.checkType(util::JSON::TYPE_OBJECT);
        for (const auto& [key, value] : json.asObject())
        {
            switch (value.getType())
            {
            case util::JSON::TYPE_BOOL:
                map[key] = Variant(value.asBool());
                break;
            case util::JSON::TYPE_NUMBER:
            {
                std::string written = value.toString();
                if (written.find_first_of(".,") != std::string::npos)
                    map[key] = Variant(value.asNumber().floating);
                else
                    map[key] = Variant(value.asNumber().integral);
                break;
            }
            case util::JSON::TYPE_STRING:
                map[key] = Variant(value.asString());
                break;
            case util::JSON::TYPE_NULL:
                logInternalTag(lang::log::PRIORITY_DEBUG, "Utils", "JSON parse error: Ignoring Null value for %s.",
                    key.c_str());
                break;
            default:
                logInternalTag(lang::log::PRIORITY_DEBUG, "Utils",
                    "JSON parse error: property value not supported for %s. Ignoring the property",
                    key.c_str());
                break;
            }
        }
    }
    catch (const util::JSON::JSONException& e)
    {
        logInternalTag(lang::log::PRIORITY_ERROR, "Utils", "JSON object parsing failed: '%s'", e.what());
    }
    return map;
}

std::string Utils::padSecret(std::string secret)
{
    if (secret.size() < 32)
        secret.append(32 - secret.size(), '=');
    return secret;
}

bool Utils::caseInsensitiveEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

} // namespace mln
