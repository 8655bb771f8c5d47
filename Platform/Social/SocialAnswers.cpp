/*
 * Turns JSON text into account records, tokens and field maps. The readers all go through
 * AnswerObject, which gives an empty object for text that is too long, malformed or not an object,
 * so later lookups simply find nothing. The two bool readers fill locals first and leave the
 * caller's values untouched on failure.
 */
#include "Platform/Social/SocialAnswers.h"

#include <nlohmann/json.hpp>

namespace plat::social
{
namespace
{
using json = nlohmann::json;

json AnswerObject(const std::string& text)
{
    if (text.size() > kMaximumAnswer)
        return json::object();
    // With exceptions turned off, bad syntax gives a discarded value, for which is_object() is
    // false.
    json parsed = json::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : json::object();
}

bool AnswerText(const json& object, const char* key, std::string& out)
{
    const auto found = object.find(key);
    // The type test has to come before get_ref, which throws on a value of another type.
    if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        return false;
    out = found->get<std::string>();
    return true;
}
}

bool ReadAccountRecord(const std::string& text, AccountRecord& account)
{
    const json object = AnswerObject(text);
    AccountRecord read;
    if (!AnswerText(object, "id", read.id) || !AnswerText(object, "secret", read.secret))
        return false;
    AnswerText(object, "name", read.name);
    account = read;
    return true;
}

bool ReadGrantedToken(const std::string& text, std::string& token, std::string& userId)
{
    const json object = AnswerObject(text);
    std::string readToken, readUser;
    if (!AnswerText(object, "accessToken", readToken) || !AnswerText(object, "userId", readUser))
        return false;
    token = readToken;
    userId = readUser;
    return true;
}

std::map<std::string, std::string> ReadGraphFields(const std::string& text)
{
    std::map<std::string, std::string> fields;
    const json object = AnswerObject(text);
    for (const auto& [key, value] : object.items())
        if (value.is_string())
            fields[key] = value.get<std::string>();
    return fields;
}
}
