#pragma once

#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// C-string helpers shared across the engine. The case-insensitive forms fold only the ASCII
// letters A-Z; nothing else is folded.

inline char ToLowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool BeginsWith(const char* text, const char* prefix);
bool BeginsWithCaseInsensitive(const char* text, const char* prefix);
bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength);

// Difference of the first differing bytes (as unsigned), 0 when equal.
int StrCmp(const char* a, const char* b);
int StrICmp(const char* a, const char* b);
int StrNCmp(const char* a, const char* b, size_t n);
int StrNICmp(const char* a, const char* b, size_t n);

// Leading decimal integer with an optional sign; 0 when there is none.
int StringToInt(const char* text);

EngineString Concat(const char* a, const char* b);
EngineString Concat(const EngineString& a, const char* b);

// a, the separator only when both a and b are non-empty, then b.
EngineString JoinWithSeparator(const EngineString& a, char separator, const EngineString& b);

// Position of the first / last character at or after / before pos that is not in the set;
// EngineString::npos when there is none.
size_t FindFirstNotOf(const char* text, size_t length, const char* set, size_t pos = 0);
size_t FindLastNotOf(const char* text, size_t length, const char* set, size_t pos = EngineString::npos);

// The part between the first and the last character not in the set; empty when there is none.
EngineString Trim(const EngineString& text, const char* characters = " \t\r\n");

// Cuts text at the separator into at most maxParts parts (0: no limit; 1 cuts nothing). Empty
// parts are never produced; the parts are appended to the list.
void Split(const EngineString& text, char separator, dynamic_array<EngineString>& parts, size_t maxParts = 0);

// Two hexadecimal characters per byte; the text is not validated.
void HexToBytes(const char* text, size_t byteCount, uint8_t* destination);

bool IsAscii(const uint16_t* characters, size_t count);
