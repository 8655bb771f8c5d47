#pragma once

#include "Platform/Core/values/Json.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct evp_md_st;

namespace backend
{
// Base64 of RFC 4648's URL-safe alphabet, with or without "=" padding; decoding takes both.
std::string Base64Url(const std::string& bytes, bool padded);
std::string Base64UrlDecode(std::string text);
// HMAC of `message` under `key` with the digest (EVP_sha256(), EVP_sha1()).
std::string Hmac(const evp_md_st* digest, const std::string& key, const std::string& message);
std::string UpperHex(const std::string& bytes);
std::string LowerHex(const std::string& bytes);
std::string FromHex(const std::string& text);
std::string Md5Hex(const std::string& bytes);
// The SHA-256 of a secret as hex: what the state keeps instead of the secret.
std::string SecretDigest(const std::string& secret);
// Whether a secret given from outside (a signature, a token, a password's digest) is the
// expected one, compared in constant time: the time taken tells nothing of how much matched.
bool SameSecret(const std::string& given, const std::string& expected);
// `bytes` random bytes from OpenSSL as hex: tokens no one can guess.
std::string RandomToken(int bytes = 24);
std::string PercentDecode(const std::string& text);
// The pairs of a form body or query, in order; a pair without "=" is skipped.
std::vector<std::pair<std::string, std::string>> FormPairs(const std::string& text);
std::map<std::string, std::string> FormMap(const std::string& text);
// The gzip (or zlib) stream's bytes; false for a damaged or oversized stream.
bool Inflate(const std::string& data, std::string& out);
// The length-delimited fields of a protobuf message by number, in order; false when the bytes are
// not a message or hold another wire type.
bool MessageFields(const std::string& bytes, std::vector<std::pair<unsigned, std::string>>& fields);
bool EndsWith(const std::string& text, const std::string& suffix);

// JSON from outside (a request body, a seed file, a receipt): discarded (is_discarded()) when it
// is not JSON or nests deeper than kMaxJsonDepth. Every outside JSON text goes through it: the
// writer and the copies recurse into nested values, so a body 100,000 levels deep would end the
// process.
constexpr int kMaxJsonDepth = 64;
nlohmann::json ParseJson(const std::string& text);
// Whether the text's arrays and objects (outside its strings) nest at most `limit` deep.
bool JsonDepthWithin(const std::string& text, int limit = kMaxJsonDepth);
// Whether the bytes are UTF-8 (shortest forms, no surrogates): what the JSON writer accepts.
bool IsUtf8(const std::string& text);
long long NowMillis();
}
