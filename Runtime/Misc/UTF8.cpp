#include "Runtime/Misc/UTF8.h"

namespace
{
constexpr uint32_t kReplacement = 0xFFFD;

size_t EncodeUTF8(uint32_t codePoint, char* out)
{
    if (codePoint < 0x80)
    {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000)
    {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}
}

void ConvertUTF16ToUTF8(const uint16_t* units, size_t count, char* output, size_t& bytesWritten)
{
    size_t out = 0;
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t unit = units[i];
        uint32_t codePoint = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            if (i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            {
                codePoint = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            }
            else
                codePoint = kReplacement;
        }
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            codePoint = kReplacement;
        out += EncodeUTF8(codePoint, output + out);
    }
    bytesWritten = out;
}

void ConvertUTF8ToUTF16(const char* text, size_t length, uint16_t* output, size_t& unitsWritten)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    size_t out = 0;
    size_t i = 0;
    while (i < length)
    {
        uint8_t lead = p[i];
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        uint32_t codePoint = kReplacement;
        size_t consumed = 1;
        if (extra == 0)
            codePoint = lead;
        else if (extra > 0 && i + static_cast<size_t>(extra) < length)
        {
            uint32_t value = lead & (0x3F >> extra);
            bool valid = true;
            for (int k = 1; k <= extra; ++k)
            {
                uint8_t next = p[i + k];
                if ((next & 0xC0) != 0x80)
                {
                    valid = false;
                    break;
                }
                value = (value << 6) | (next & 0x3F);
            }
            static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
            if (valid && value >= kMinimum[extra] && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
            {
                codePoint = value;
                consumed = static_cast<size_t>(extra) + 1;
            }
        }
        i += consumed;
        if (codePoint >= 0x10000)
        {
            codePoint -= 0x10000;
            output[out++] = static_cast<uint16_t>(0xD800 + (codePoint >> 10));
            output[out++] = static_cast<uint16_t>(0xDC00 + (codePoint & 0x3FF));
        }
        else
            output[out++] = static_cast<uint16_t>(codePoint);
    }
    unitsWritten = out;
}
