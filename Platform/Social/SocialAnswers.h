#pragma once

#include <map>
#include <string>

namespace plat::social
{
// The readers of the network's answers and of the account file: bytes from outside, read as a
// JSON object of at most kMaximumAnswer bytes; only fields of the right type count.
inline constexpr size_t kMaximumAnswer = 64 * 1024;

struct AccountRecord
{
    std::string id, secret, name;
};

// A made account ({"id", "secret", "name"}) or the account file; false unless id and secret are
// non-empty texts (the name is optional).
bool ReadAccountRecord(const std::string& text, AccountRecord& account);
// A granted token ({"accessToken", "userId"}); false unless both are non-empty texts.
bool ReadGrantedToken(const std::string& text, std::string& token, std::string& userId);
// The text fields of a graph answer; none for anything but an object.
std::map<std::string, std::string> ReadGraphFields(const std::string& text);
}
