/*
 * Converts between UTF-8 and UTF-16 one code point at a time, in buffers the caller sizes. Neither
 * direction reports an error: a malformed piece becomes U+FFFD and the loop goes on behind it. The
 * string overload of Utf16ToUtf8 only manages space around the pointer overload.
 */
#include "Platform/ScriptRuntime/Utf.h"

namespace plat::do2rur {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::size_t PutUnit(char32_t c, char16_t* out) {
  if (c < 0x10000) {
    out[0] = static_cast<char16_t>(c);
    return 1;
  }
  // The 20 bits left are split into two halves of ten: U+1F600 leaves 0xF600, giving 0xD83D and
  // 0xDE00.
  c -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  return 2;
}

}  // namespace

std::size_t Utf8ToUtf16(const char* bytes, std::size_t byteCount, char16_t* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  std::size_t written = 0;
  while (i < byteCount) {
    unsigned char lead = s[i];
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > byteCount) {
      written += PutUnit(kReplacement, out + written);
      ++i;
      continue;
    }
    // The mask drops the length bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (std::size_t k = 1; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    // Smallest value each length may carry, which rejects overlong forms. C0 80 decodes to 0,
    // below 0x80; only the lead is skipped, so the stray 80 yields a second U+FFFD.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      written += PutUnit(kReplacement, out + written);
      ++i;
      continue;
    }
    written += PutUnit(c, out + written);
    i += length;
  }
  return written;
}

std::size_t Utf16ToUtf8(const char16_t* units, std::size_t count, char* out) {
  std::size_t written = 0;
  auto put = [&](char32_t byte) { out[written++] = static_cast<char>(byte); };
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | (c >> 18));
      put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
  }
  return written;
}

void Utf16ToUtf8(const char16_t* units, std::size_t count, std::string& out) {
  std::size_t start = out.size();
  // Grows to the worst case, then trims to the bytes written; text already in the string stays in
  // front.
  out.resize(start + 4 * count);
  out.resize(start + Utf16ToUtf8(units, count, out.data() + start));
}

}  // namespace plat::do2rur
