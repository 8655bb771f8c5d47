/*
 * Turns version text into a five-part record in one pass from left to right, and orders such
 * records part by part. The parser keeps a single cursor into the caller's text; its readers
 * advance the cursor and tell whether to go on, so after an error the later parts keep their
 * defaults. The engine's own record is parsed once and cached, while its printable text is a
 * separate literal.
 */
#include "Runtime/Misc/EngineVersion.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"

namespace
{
class VersionParser
{
public:
    explicit VersionParser(const char* text)
        : m_Text(text) {}

    VersionRecord Parse()
    {
        VersionRecord version;
        if (!ReadNumber(version.major))
            return version;
        if (!ReadSeparatedNumber(version.minor) || !ReadSeparatedNumber(version.patch))
            return version;

        if (AtEnd())
        {
            // Text that ends within the numbers counts as a final release with number 0: "2017.4"
            // becomes 2017.4.0 and sorts before "2017.4.0f1". Empty text also ends up here, as
            // 0.0.0.
            version.releaseType = kVersionFinal;
            return version;
        }
        switch (ToLower(*m_Text))
        {
        case 'a': version.releaseType = kVersionAlpha; break;
        case 'b': version.releaseType = kVersionBeta; break;
        case 'f': version.releaseType = kVersionFinal; break;
        case 'p': version.releaseType = kVersionPatch; break;
        // Returns at once, so anything after the letter is neither read nor reported: "1.2.3X77"
        // keeps release number 0.
        case 'x': version.releaseType = kVersionExperimental; return version;
        default: Fail("release type(a|b|f|p|x)"); return version;
        }
        ++m_Text;

        if (!ReadNumber(version.releaseNumber))
            return version;
        if (!AtEnd())
            Fail("number digit(0 - 9)");
        return version;
    }

private:
    bool AtEnd() const { return *m_Text == '\0'; }
    static char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // A run of digits; at the end of the text the part is 0. False after an error.
    bool ReadNumber(int& value)
    {
        // Ending here is no error and leaves the value untouched, so "5." parses with minor 0.
        if (AtEnd())
            return true;
        if (!IsDigit(*m_Text))
        {
            Fail("number digit(0 - 9)");
            return false;
        }
        // Unsigned, so that an overlong run of digits wraps around; signed overflow would be
        // undefined.
        unsigned accumulated = 0;
        while (IsDigit(*m_Text))
            accumulated = accumulated * 10u + static_cast<unsigned>(*m_Text++ - '0');
        value = static_cast<int>(accumulated);
        return true;
    }

    // "." then digits, unless the text has ended.
    bool ReadSeparatedNumber(int& value)
    {
        if (AtEnd())
            return true;
        if (*m_Text != '.')
        {
            Fail("separator (.)");
            return false;
        }
        ++m_Text;
        return ReadNumber(value);
    }

    // Callers have ruled out the end of the text first, so the message has a real character to
    // show.
    void Fail(const char* expected)
    {
        EngineString message = Format("Invalid version provided - %s or end of string expected, got %c", expected, *m_Text);
        LogString(message.c_str(), 0, "", __LINE__, kLogModeError, 0, 0, 0);
    }

    const char* m_Text;
};
}

VersionRecord ParseVersion(const char* text)
{
    return VersionParser(text).Parse();
}

bool VersionIsLessThan(const VersionRecord& a, const VersionRecord& b)
{
    const int left[] = {a.major, a.minor, a.patch, a.releaseType, a.releaseNumber};
    const int right[] = {b.major, b.minor, b.patch, b.releaseType, b.releaseNumber};
    // The first part that differs decides, which makes the numeric order of the release types
    // matter. Equal records give false, as a strict ordering needs.
    for (int i = 0; i < 5; ++i)
        if (left[i] != right[i])
            return left[i] < right[i];
    return false;
}

const VersionRecord& EngineVersion()
{
    static const VersionRecord version = ParseVersion(kEngineVersionNumber);
    return version;
}

const char* GetEngineVersion()
{
    return "2017.4.26f1 (3b349d10f010)";
}
