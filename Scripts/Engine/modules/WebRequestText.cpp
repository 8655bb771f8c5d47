/*
 * Finds the charset a content type names and converts text between it and UTF-8 through iconv.
 * Both directions pass UTF-8 through untouched and share one conversion loop; they differ when the
 * charset is unusable, where decoding reports null and encoding returns its input.
 */
#include "Scripts/Engine/modules/WebRequestText.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <strings.h>

namespace
{
std::string Trim(const std::string& text, const char* characters)
{
    const size_t begin = text.find_first_not_of(characters);
    // Text made up of trimmed characters alone gives an empty string.
    if (begin == std::string::npos)
        return std::string();
    const size_t end = text.find_last_not_of(characters);
    return text.substr(begin, end - begin + 1);
}

bool IsUtf8(const std::string& charset)
{
    return strcasecmp(charset.c_str(), "utf-8") == 0 || strcasecmp(charset.c_str(), "utf8") == 0;
}

std::optional<std::string> Convert(const std::string& input, const char* to, const char* from)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
        return std::nullopt;
    std::string output;
    char buffer[4096];
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    // Each round converts as much as fits into the 4096-byte buffer. E2BIG only means that the
    // buffer is full, so the loop goes round again with `in` already moved on.
    while (inLeft > 0)
    {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer, size_t(out - buffer));
        if (result == size_t(-1) && errno != E2BIG)
        {
            // A byte the charset does not allow becomes U+FFFD and the rest goes on.
            output.append(to[0] == 'U' ? "\xEF\xBF\xBD" : "?");
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return output;
}
}

namespace WebRequestText
{
std::string CharsetOfContentType(const std::string& contentType)
{
    if (contentType.empty())
        return "utf-8";
    std::string lower = contentType;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const size_t at = lower.find("charset");
    if (at == std::string::npos)
        return "utf-8";
    // Lowering works byte by byte and keeps positions, so an offset found in `lower` also fits the
    // original, whose spelling is kept.
    const size_t equals = contentType.find('=', at);
    if (equals == std::string::npos)
        return "utf-8";
    // Cut at the next parameter first, so a quoted name followed by one loses both quotes.
    std::string name = contentType.substr(equals + 1);
    const size_t semicolon = name.find(';');
    if (semicolon != std::string::npos)
        name.resize(semicolon);
    // White space may stand outside or inside the quotes, hence the trim on both sides: `charset="
    // latin1 "; x=y` gives latin1.
    name = Trim(name, " \t\r\n");
    name = Trim(name, "'\"");
    name = Trim(name, " \t\r\n");
    return name.empty() ? "utf-8" : name;
}

std::optional<std::string> DecodeToUtf8(const std::string& bytes, const std::string& charset)
{
    if (IsUtf8(charset))
        return bytes;
    // iconv names may carry conversion suffixes ("//IGNORE"); a charset from outside may not.
    if (charset.empty() || charset.find('/') != std::string::npos)
        return std::nullopt;
    return Convert(bytes, "UTF-8", charset.c_str());
}

std::string Encode(const std::string& utf8, const std::string& charset)
{
    if (IsUtf8(charset) || charset.empty() || charset.find('/') != std::string::npos)
        return utf8;
    // When iconv does not know the charset, the UTF-8 text is returned as it is.
    return Convert(utf8, charset.c_str(), "UTF-8").value_or(utf8);
}

std::string WebName(const std::string& charset)
{
    if (charset.empty())
        return "utf-8";
    std::string lower = charset;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}
}
