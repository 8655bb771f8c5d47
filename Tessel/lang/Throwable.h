#pragma once

#include "Tessel/lang/Format.h"

#include <exception>
#include <string>

namespace lang
{

// Root of the framework's exceptions: keeps the Format it was built from and its expansion.
class Throwable : public std::exception
{
public:
    // Expands the format at once; a malformed pattern throws FormatException instead.
    explicit Throwable(const Format& format);
    ~Throwable() override;

    const char* what() const noexcept override;
    const Format& getMessage() const { return m_format; }

private:
    Format m_format;
    std::string m_text;
};

class Exception : public Throwable
{
public:
    explicit Exception(const Format& format)
        : Throwable(format) {}
};

// A malformed Format pattern.
class FormatException : public Exception
{
public:
    explicit FormatException(const Format& format)
        : Exception(format) {}
};

// Ends a framework thread quietly.
class ThreadInterruptedException : public Exception
{
public:
    explicit ThreadInterruptedException(const Format& format)
        : Exception(format) {}
};

} // namespace lang
