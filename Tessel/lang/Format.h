#pragma once

#include "Tessel/lang/StringView.h"

#include <cstddef>
#include <string>
#include <type_traits>

namespace lang
{

// One argument of a Format: empty, a number (kept as a double) or a text.
class Formattable
{
public:
    enum Kind : int
    {
        EMPTY = 0,
        NUMBER = 1,
        TEXT = 2
    };

    Formattable() = default;
    Formattable(const std::string& text)
        : m_text(text), m_kind(TEXT) {}
    Formattable(basic_string_view<char> text)
        : m_text(text), m_kind(TEXT) {}
    Formattable(const char* text)
        : m_text(text ? text : ""), m_kind(TEXT) {}
    template<class T>
    requires std::is_arithmetic_v<T>
    Formattable(T value)
        : m_number(static_cast<double>(value)), m_kind(NUMBER) {}

    Kind kind() const { return m_kind; }

    // Writes this argument at `out` (at most `capacity` bytes, NUL-terminated when there is room).
    // `specStart` indexes the format options inside `pattern`. Returns the full length of
    // the argument's text, which may exceed what was written.
    size_t format(char* out, size_t capacity, const std::string& pattern, size_t specStart) const;

private:
    double m_number = 0;
    std::string m_text;
    Kind m_kind = EMPTY;
};

// A message pattern with numbered placeholders ("{0}" .. "{3}") and its arguments.
class Format
{
public:
    static constexpr int MAX_ARGUMENTS = 10;

    explicit Format(std::string pattern);
    Format(std::string pattern, const Formattable& a0);
    Format(std::string pattern, const Formattable& a0, const Formattable& a1);
    Format(std::string pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2);
    Format(std::string pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2,
        const Formattable& a3);

    // Expands into the caller's buffer; returns the characters produced plus one.
    // Throws FormatException on a malformed pattern.
    size_t format(char* out, size_t capacity) const;
    std::string format() const;

    const std::string& pattern() const { return m_pattern; }
    int argumentCount() const { return m_argumentCount; }

private:
    std::string m_pattern;
    int m_argumentCount = 0;
    Formattable m_arguments[MAX_ARGUMENTS];
};

} // namespace lang
