/*
 * Builds engine strings from printf-style formats, numbered placeholders and single numbers. The
 * printf path prints into a stack buffer and is cut there. The indexed path runs one function
 * twice, first to measure and then to write into a string of that length, so it has no such limit.
 */
#include "Runtime/Misc/Format.h"

#include "Runtime/Allocator/ByteSize.h"

#include <cstdio>
#include <cstring>

EngineString VFormat(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    // The return value is the length the full text would have had, so a result beyond the buffer
    // means a cut, still terminated text. A negative one is a formatting error and gives an empty
    // string.
    int written = vsnprintf(buffer, sizeof(buffer), format, arguments);
    if (written < 0)
        return EngineString();
    return EngineString(buffer);
}

EngineString Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    EngineString result = VFormat(format, arguments);
    va_end(arguments);
    return result;
}

namespace
{
constexpr int kMaxIndexedArguments = 10;

// The texts are borrowed from the caller for the duration of one call; their lengths are taken
// once and serve both passes.
struct IndexedArguments
{
    const char* text[kMaxIndexedArguments];
    size_t length[kMaxIndexedArguments];
    int count;
};

// One pass over the format; with a null output it only measures.
size_t ExpandIndexed(const char* format, const IndexedArguments& arguments, char* output)
{
    size_t out = 0;
    auto emit = [&](const char* text, size_t length) {
        if (output != nullptr)
            memcpy(output + out, text, length);
        out += length;
    };

    const char* p = format;
    while (*p != '\0')
    {
        // Doubled braces are tested before placeholders, otherwise the "{0" inside "{{0}}" would
        // be expanded instead of giving "{0}".
        if (p[0] == '{' && p[1] == '{')
        {
            emit("{", 1);
            p += 2;
            continue;
        }
        if (p[0] == '}' && p[1] == '}')
        {
            emit("}", 1);
            p += 2;
            continue;
        }
        // Ordinary characters are copied one by one, and so is a single "}".
        if (p[0] != '{')
        {
            emit(p, 1);
            ++p;
            continue;
        }

        const char* close = strchr(p, '}');
        if (close == nullptr)
            break;
        // Just the first digit selects the argument: "{0x}" takes argument 0 and "{12}" takes
        // argument 1.
        if (p[1] >= '0' && p[1] <= '9')
        {
            int index = p[1] - '0';
            if (index < arguments.count)
                emit(arguments.text[index], arguments.length[index]);
            else
                emit(p, static_cast<size_t>(close - p) + 1);
        }
        p = close + 1;
    }
    return out;
}
}

EngineString FormatIndexed(const char* format, ...)
{
    IndexedArguments arguments {};
    va_list list;
    va_start(list, format);
    // Reading stops at the terminating null or after ten texts; further arguments are left unread.
    while (arguments.count < kMaxIndexedArguments)
    {
        const char* text = va_arg(list, const char*);
        if (text == nullptr)
            break;
        arguments.text[arguments.count] = text;
        arguments.length[arguments.count] = strlen(text);
        ++arguments.count;
    }
    va_end(list);

    // Without arguments the format is returned untouched, so even "{{" stays doubled.
    if (arguments.count == 0)
        return EngineString(format);

    size_t length = ExpandIndexed(format, arguments, nullptr);
    EngineString result;
    // The string must have its full size before the second pass writes into it: "{1}-{0}-{5}" with
    // "a" and "b" measures 7, for "b-a-{5}".
    result.resize(length);
    ExpandIndexed(format, arguments, result.data());
    return result;
}

EngineString FormatBytes(int64_t size)
{
    char text[32];
    FormatByteSize(size, text, sizeof(text));
    return EngineString(text);
}

EngineString IntToString(int value)
{
    // A 32-bit int takes at most 11 characters, as in "-2147483648", so the result is not cut.
    char buffer[255];
    snprintf(buffer, sizeof(buffer), "%i", value);
    return EngineString(buffer);
}

EngineString UnsignedToString(unsigned value)
{
    char buffer[255];
    snprintf(buffer, sizeof(buffer), "%u", value);
    return EngineString(buffer);
}
