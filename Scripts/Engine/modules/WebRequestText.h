#pragma once

#include <optional>
#include <string>

// Text encodings of web request bodies, over iconv: the charset a response's content type
// names, and conversion between UTF-8 and a named charset.
namespace WebRequestText
{
// The "charset" parameter of a content type (quotes and white space trimmed, cut at ";");
// "utf-8" when it has none.
std::string CharsetOfContentType(const std::string& contentType);
// The bytes in that charset; null when the charset is unknown.
std::optional<std::string> DecodeToUtf8(const std::string& bytes, const std::string& charset);
// UTF-8 text in the charset; unknown charsets and unmappable characters keep UTF-8.
std::string Encode(const std::string& utf8, const std::string& charset);
// The charset's name as the web writes it ("utf-8" when empty).
std::string WebName(const std::string& charset);
}
