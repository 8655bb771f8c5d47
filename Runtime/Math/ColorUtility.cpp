/*
 * Turns text or a colour temperature into a colour. ParseHtmlColor reads text starting with '#' as
 * hex digits, expanding the short forms and calling itself once, and looks up anything else in the
 * name table. ColorTemperatureToRGB evaluates fitted ratios of polynomials per channel, switching
 * formulas at 6570 K. Neither keeps state between calls.
 */
#include "Runtime/Math/ColorUtility.h"

#include <algorithm>
#include <string>

namespace
{
// Two pairs of names, cyan and aqua, fuchsia and magenta, share a colour, so a colour does not
// lead back to a single name.
struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};

// Matched in this order.
const NamedColor kNamedColors[] = {
    {"red", {255, 0, 0, 255}},
    {"cyan", {0, 255, 255, 255}},
    {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},
    {"lightblue", {173, 216, 230, 255}},
    {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},
    {"lime", {0, 255, 0, 255}},
    {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}},
    {"silver", {192, 192, 192, 255}},
    {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},
    {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},
    {"green", {0, 128, 0, 255}},
    {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},
    {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
};

// Returns 0 to 15, or -1 for a character that is no hex digit; ParseHtmlColor uses the -1 to
// validate before it combines digits.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Equal lengths let the loop index both views, and make "red " with a trailing space fail to
    // match "red".
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

float Clamp01Low(float v)
{
    // The lower clamp matters for the blue fit, whose numerator is about -23.2 at 1500 K; the
    // result there is 0.
    return v < 0.0f ? 0.0f : std::min(v, 1.0f);
}
}

bool ParseHtmlColor(std::string_view text, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);
    if (!text.empty() && text[0] == '#')
    {
        if (text.size() > 9)
            return false;
        // All digits are checked before any channel is written, so a bad digit late in the text
        // leaves out white.
        for (size_t i = 1; i < text.size(); ++i)
            if (HexValue(text[i]) < 0)
                return false;
        // Each digit is doubled: "#f008" becomes "#ff000088", with alpha 0x88 = 136. The new text
        // has 7 or 9 characters, so the call does not recurse again.
        if (text.size() == 4 || text.size() == 5)
        {
            std::string doubled = "#";
            for (size_t i = 1; i < text.size(); ++i)
                doubled.append(2, text[i]);
            return ParseHtmlColor(doubled, out);
        }
        if (text.size() != 7 && text.size() != 9)
            return false;
        // Integer division gives 3 bytes for 7 characters and 4 for 9. With 3, alpha keeps the 255
        // set at the top. Byte i takes the digits at 1 + 2i and 2 + 2i.
        const size_t bytes = text.size() / 2;
        for (size_t i = 0; i < bytes; ++i)
            out[static_cast<int>(i)] = static_cast<uint8_t>(HexValue(text[1 + 2 * i]) * 16 + HexValue(text[2 + 2 * i]));
        return true;
    }
    for (const NamedColor& named : kNamedColors)
    {
        if (EqualsIgnoringCase(text, named.name))
        {
            out = named.color;
            return true;
        }
    }
    return false;
}

void ColorTemperatureToRGB(ColorRGBAf& out, float kelvin)
{
    // t is in thousands of kelvin and stays within 1 to 40.
    const float t = kelvin < 1000.0f ? 1.0f : std::min(kelvin, 40000.0f) / 1000.0f;
    const float t2 = t * t;
    if (t < 6.57f)
    {
        out.r = 1.0f;
        out.g = Clamp01Low((111.543f * t2 + 414.271f * t - 399.809f) / (84.7356f * t2 + 164.143f * t + 2779.24f));
    }
    else
    {
        // These denominators reach zero near t = 3.53 and t = 2.72, so this pair must only be used
        // above the switch point.
        out.r = Clamp01Low((0.000633715f * t2 + 0.216422f * t + 1.35651f) / (0.918711f * t - 3.24223f));
        out.g = Clamp01Low((0.689955f * t2 + 734.616f * t + 1370.38f) / (1699.87f * t - 4625.69f));
    }
    if (t > 6.57f)
        out.b = 1.0f;
    else
        out.b = Clamp01Low((183.62f * t2 - 523.53f * t + 348.963f) / (78.8614f * t2 - 214.52f * t + 2848.82f));
    out.a = 1.0f;
}
