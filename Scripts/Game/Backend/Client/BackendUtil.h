#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

// The backend client's utilities: its table of 15 date formats (entry 2 writes dates on the
// wire, entry 9 stamps log lines, all 15 read), date formatting and exact parsing over custom
// format texts (yyyy MM dd HH mm ss, f and F fractions, quoted and plain literals, invariant
// culture), the time texts, message formatting and whole-file reading.
namespace Cobblecart
{
class BackendJsonMapper;

class BackendFileNotFoundException : public System::Exception
{
    DO2RUR_CLASS(BackendFileNotFoundException, System::Exception)
    DO2RUR_END
};

class BackendUtil : public System::Object
{
    DO2RUR_CLASS(BackendUtil, System::Object)
public:
    static constexpr std::int32_t kDateFormatCount = 15;
    static const char* const DateFormats[kDateFormatCount];
    // Parsing styles: 16 assume universal, 64 adjust to universal, 128 keep the kind.
    static constexpr std::int32_t kAssumeAndAdjustToUniversal = 80;
    static constexpr std::int32_t DateParseStyles = 128;

    static System::String* NowText();
    static System::String* UtcNowText();
    // `format` itself when there are no arguments; else {0}, {1}, ... replaced by the
    // arguments' texts and doubled braces by one (FormatException for anything else).
    static System::String* FormatMessage(System::String* format, plat::do2rur::Array<System::Object*>* args);
    // A value's text form: texts as they are, truth values as True or False, numbers as the JSON
    // writer writes them, anything else by its own ToString; null for null.
    static System::String* ValueText(System::Object* value);
    // Bytes as text: UTF-8, unless a byte-order mark names UTF-16 (it is not part of the text).
    static System::String* DecodeText(const std::uint8_t* data, std::size_t size);
    // The whole file as text, decoded as DecodeText does; a missing file raises.
    static System::String* ReadAllText(System::String* path);

    [[deprecated("This field has moved to SimpleJsonInstance.ApiSerializerStrategy")]] static BackendJsonMapper* get_ApiSerializerStrategy();

    static System::String* FormatDate(System::DateTime value, const char* format);
    // True and the date when the text matches one of the formats exactly.
    static bool ParseDateExact(System::String* text, const char* const* formats, std::int32_t count, std::int32_t styles, System::DateTime& result);
    DO2RUR_END
};
}
