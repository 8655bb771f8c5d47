/*
 * Forwards both conversions to the platform converters and stores their return value as the
 * written length; buffer sizes are the caller's duty.
 */
#include "Runtime/Misc/UTF8.h"

#include "Platform/Core/values/Utf.h"

void ConvertUTF16ToUTF8(const uint16_t* units, size_t count, char* output, size_t& bytesWritten)
{
    bytesWritten = plat::UTF16ToUTF8(units, count, output);
}

void ConvertUTF8ToUTF16(const char* text, size_t length, uint16_t* output, size_t& unitsWritten)
{
    unitsWritten = plat::UTF8ToUTF16(text, length, output);
}
