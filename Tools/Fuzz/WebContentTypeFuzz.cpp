// The text decoding of a web response: the charset its content type names, then the body
// bytes decoded in that charset. The input's first line is the content type, the rest the body.
#include "Scripts/Engine/modules/WebRequestText.h"
#include "Tools/Fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string contentType = input.substr(0, newline);
    const std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    const std::string charset = WebRequestText::CharsetOfContentType(contentType);
    if (std::optional<std::string> text = WebRequestText::DecodeToUtf8(body, charset))
        (void)text->size();
    return 0;
}
