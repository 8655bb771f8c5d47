#pragma once

#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The headers of a request or of one response, in insertion order; names match ignoring ASCII
// letter case.
class HeaderHelper
{
public:
    struct Entry
    {
        EngineString name;
        EngineString value;
    };

    HeaderHelper();

    const EngineString* Find(const char* name) const;
    // Appends a new entry, or, for a name already present, replaces its value (replace) or
    // appends "," and the value to it.
    void Set(const char* name, const char* value, bool replace);

    const dynamic_array<Entry>& Entries() const { return m_Entries; }

private:
    dynamic_array<Entry> m_Entries;
};

// The checks a script-set request header passes, in order; 0 or the refusal code (32 name,
// 33 value, 34 a header the system sets).
std::int32_t ValidateRequestHeader(const char* name, const char* value);
// A non-empty run of token bytes (33..126 without the separators), as a method or header name.
bool IsHttpToken(const char* text);

// One received response: its status code (0 until one arrives) and its headers.
class StatusHelper
{
public:
    virtual ~StatusHelper() = default;

    virtual std::int32_t GetStatusCode() const { return m_StatusCode; }
    virtual void SetStatusCode(std::int32_t code) { m_StatusCode = code; }
    virtual bool IsErrorStatus() const { return m_StatusCode >= 400; }
    virtual bool IsFinal() const { return !IsRedirect() && m_StatusCode != 100 && m_StatusCode != 101; }
    virtual bool IsRedirect() const;

    HeaderHelper& Headers() { return m_Headers; }
    const HeaderHelper& Headers() const { return m_Headers; }

private:
    std::int32_t m_StatusCode = 0;
    HeaderHelper m_Headers;
};
