/*
 * Splits a text at line breaks and at the length limit, and sends each piece to ConsolePrintf;
 * blank lines are dropped.
 */
#include "Runtime/Logging/Console.h"

#include "Runtime/Utilities/EngineString.h"

void ConsolePrintLines(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    size_t maximum = maxLineLength < 0 ? 1023 : static_cast<size_t>(maxLineLength);
    while (*text == '\r' || *text == '\n')
        ++text;
    while (*text != '\0')
    {
        size_t length = 0;
        while (text[length] != '\0' && text[length] != '\n' && text[length] != '\r')
            ++length;
        bool cut = length > maximum;
        if (cut)
            length = maximum;
        // A maximum of 0 could never make progress: take one character at a time.
        if (length == 0 && cut)
            length = 1;
        EngineString piece(text, length, kMemString);
        // Passed as an argument, so percent signs in the text are not taken as format directives.
        ConsolePrintf("%s\n", piece.c_str());
        text += length;
        // After a cut the rest of the same line follows: with a maximum of 4, "abcdef" prints as
        // "abcd" and "ef".
        if (!cut)
        {
            while (*text == '\r' || *text == '\n')
                ++text;
        }
    }
}
