#pragma once

#include <string>

namespace Cobblecart
{
// The text without the white space around it: space, and tab to carriage return, as number
// parsing skips them, whatever the machine's locale.
inline std::string TrimWhiteSpace(const std::string& text)
{
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t first = 0, last = text.size();
    while (first < last && space(text[first]))
        ++first;
    while (last > first && space(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}
}
