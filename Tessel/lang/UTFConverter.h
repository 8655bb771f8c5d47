#pragma once

#include "Tessel/lang/Object.h"

#include <cstddef>
#include <cstdint>

namespace lang
{

class Converter : public Object
{
public:
    // Reads one code point from [start, end); `used` always receives the bytes consumed.
    virtual bool decode(const unsigned char* start, const unsigned char* end, size_t& used,
        uint32_t& codePoint) const = 0;
    // Writes one code point into [start, end); `written` is 0 on failure.
    virtual bool encode(unsigned char* start, unsigned char* end, size_t& written, uint32_t codePoint) const = 0;
};

class UTFConverter : public Converter
{
public:
    enum EncodingType : int32_t
    {
        ASCII = 1,
        UTF8 = 2,
        UTF16 = 3, // machine order, kept as UTF16LE
        UTF16BE = 4,
        UTF16LE = 5,
        UTF32 = 6, // machine order, kept as UTF32LE
        UTF32BE = 7,
        UTF32LE = 8,
    };

    explicit UTFConverter(EncodingType type);

    EncodingType type() const { return m_type; }

    bool decode(const unsigned char* start, const unsigned char* end, size_t& used,
        uint32_t& codePoint) const override;
    bool encode(unsigned char* start, unsigned char* end, size_t& written, uint32_t codePoint) const override;

private:
    EncodingType m_type;
};

} // namespace lang
