#pragma once

#include <string>

namespace mln::ads::utils
{
// Screen density over 160 pixels per inch (1.0 at 160, 2.0 at 320).
float getDisplayScale();
// A whole signed decimal number after optional leading white space, saturated to 32 bits;
// anything else (no digits, trailing characters) is 0.
int stringToInt(const std::string& text);
// Byte-wise and case-sensitive; the empty prefix is a prefix of everything.
bool startsWith(const std::string& text, const std::string& prefix);
}
