/*
 * Converts enumerations, dates and time spans between JSON values and script objects, and hands
 * the other cases to ObjectJsonMapper. On the way in, FromJsonValue first turns numbers into time
 * spans, then works on strings alone: it unwraps a nullable type, sends enumerations to
 * ParseEnumName and tries dates and spans. A date or span text that does not parse falls through
 * to the base class. On the way out, TryKnownTypeToJsonValue yields a text for enumerations and
 * dates and a number of seconds for spans, the form FromJsonValue reads back.
 */
#include "Scripts/Game/Backend/Json/BackendJsonMapper.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/CorlibValueTypes.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/Backend/Client/BackendUtil.h"

namespace Cobblecart
{
using plat::do2rur::ClassOf;

namespace
{
std::string TrimmedEnumText(const std::string& text)
{
    // Text that is all blanks gives an empty string; otherwise the second search is sure to find a
    // character, so the length cannot wrap.
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool SameEnumLetters(const char* name, const std::string& wanted)
{
    if (std::strlen(name) != wanted.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
    {
        // tolower is defined only for unsigned char values and EOF, so a negative char from a
        // non-ASCII name has to be cast first.
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(wanted[i])))
            return false;
    }
    return true;
}

System::Object* EnumOfNumberValue(Class* enumType, System::Object* number)
{
    // Two boxes are made: the number is first changed to the enumeration's underlying type, so
    // that its data bytes have the width that the enumeration's own box copies.
    System::Object* underlying = TypeAccess::ChangeType(number, TypeAccess::ClassOfType(enumType->enumBaseType));
    return plat::do2rur::Box(enumType, reinterpret_cast<char*>(underlying) + plat::do2rur::layout::kBoxDataOffset);
}

[[noreturn]] void RaiseEnumNotFound(System::String* text)
{
    const std::string message = "Requested value '" + text->ToUtf8() + "' was not found.";
    jsonvalue::RaiseArgument("ArgumentException", message.c_str());
}
}

// As the platform's enumeration parse: a number names the value of that number, otherwise one
// member name or several joined by commas (their values combined), letter case ignored.
System::Object* ParseEnumName(System::String* text, Class* enumType)
{
    const std::string wanted = TrimmedEnumText(text->ToUtf8());
    if (wanted.empty())
        jsonvalue::RaiseArgument("ArgumentException", "Must specify valid information for parsing in the string.");
    // A leading digit or sign settles that this is a number. 12abc or a lone minus leaves the end
    // pointer short of the terminator and is reported as not found.
    if (std::isdigit(static_cast<unsigned char>(wanted[0])) || wanted[0] == '-' || wanted[0] == '+')
    {
        // strtoll and strtoull set errno on overflow but do not clear it on success, so an old
        // ERANGE would be taken for a new one.
        errno = 0;
        char* end = nullptr;
        if (wanted[0] == '-')
        {
            const std::int64_t number = std::strtoll(wanted.c_str(), &end, 10);
            if (*end == '\0' && errno == 0)
                return EnumOfNumberValue(enumType, plat::do2rur::Box(ClassOf<std::int64_t>(), &number));
        }
        else
        {
            // Unsigned parsing reaches the values above 9223372036854775807 that an enumeration
            // over 64 unsigned bits can hold.
            const std::uint64_t number = std::strtoull(wanted.c_str(), &end, 10);
            if (*end == '\0' && errno == 0)
                return EnumOfNumberValue(enumType, plat::do2rur::Box(ClassOf<std::uint64_t>(), &number));
        }
        if (errno == ERANGE)
            jsonvalue::RaiseArgument("OverflowException", "Value was either too large or too small for the enumeration's type.");
        RaiseEnumNotFound(text);
    }
    std::uint64_t combined = 0;
    std::size_t from = 0;
    // The bound includes the size, so a trailing comma still yields one more, empty name for the
    // search to reject. For "Red, Blue" the name ends are 3 and 9, the latter being the size, and
    // the start then moves to 10, which ends the loop.
    while (from <= wanted.size())
    {
        const std::size_t comma = std::min(wanted.find(',', from), wanted.size());
        const std::string name = TrimmedEnumText(wanted.substr(from, comma - from));
        const plat::do2rur::Field* found = nullptr;
        for (const plat::do2rur::Field* field : enumType->fields)
        {
            // Members are the literal fields; the field that stores an enumeration's value is not
            // literal and must not match.
            if ((field->flags & plat::do2rur::kFieldLiteral) != 0 && SameEnumLetters(field->name, name))
            {
                found = field;
                break;
            }
        }
        if (found == nullptr)
            RaiseEnumNotFound(text);
        // Values are combined by OR, so members of 1 and 4 give 5, and naming a member twice
        // changes nothing.
        combined |= static_cast<std::uint64_t>(found->constant);
        from = comma + 1;
    }
    const std::int64_t number = static_cast<std::int64_t>(combined);
    return EnumOfNumberValue(enumType, plat::do2rur::Box(ClassOf<std::int64_t>(), &number));
}

namespace
{
System::Object* SpanOfSeconds(double seconds)
{
    System::TimeSpan span = System::TimeSpan::FromSeconds(seconds);
    return plat::do2rur::Box(ClassOf<System::TimeSpan>(), &span);
}

// A number text in any number style, as the reader's number run would read it.
bool ParseSeconds(const std::string& text, double& seconds)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return false;
    const char* begin = text.c_str() + first;
    char* end = nullptr;
    seconds = std::strtod(begin, &end);
    if (end == begin)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    // Trailing text is refused, and so are inf, nan and an overflow such as 1e999, which strtod
    // itself takes.
    return *end == '\0' && std::isfinite(seconds);
}
}

System::Object* BackendJsonMapper::FromJsonValue(System::Object* value, Class* type)
{
    // The wire writes time spans as numbers of seconds; they read back the same way.
    if (value != nullptr && type == ClassOf<System::TimeSpan>())
    {
        // These are the three number kinds the reader produces. Integers matter too: a span of
        // 90.0 seconds is written as 90 and comes back as an unsigned integer.
        Class* k = value->do2rurClass;
        if (k == ClassOf<double>() || k == ClassOf<std::int64_t>() || k == ClassOf<std::uint64_t>())
            return SpanOfSeconds(jsonvalue::Unbox<double>(TypeAccess::ChangeType(value, ClassOf<double>())));
    }
    if (value == nullptr || value->do2rurClass != ClassOf<System::String>())
        return ObjectJsonMapper::FromJsonValue(value, type);
    auto* text = static_cast<System::String*>(value);
    // Calling itself with the wrapped type lets a nullable enumeration, date or span take the same
    // branches as the plain one.
    if (TypeAccess::IsNullable(type))
        return FromJsonValue(text, type->genericArguments[0]);
    if (type->enumType)
        return ParseEnumName(text, type);
    if (type == ClassOf<System::DateTime>() || type == ClassOf<System::DateTimeOffset>())
    {
        System::DateTime parsed {};
        if (BackendUtil::ParseDateExact(text, BackendUtil::DateFormats, BackendUtil::kDateFormatCount, BackendUtil::DateParseStyles, parsed))
        {
            if (type == ClassOf<System::DateTime>())
                return plat::do2rur::Box(ClassOf<System::DateTime>(), &parsed);
            System::DateTimeOffset moment = System::DateTimeOffset::FromUniversal(parsed);
            return plat::do2rur::Box(ClassOf<System::DateTimeOffset>(), &moment);
        }
    }
    else if (type == ClassOf<System::TimeSpan>())
    {
        double seconds = 0;
        if (ParseSeconds(text->ToUtf8(), seconds))
            return SpanOfSeconds(seconds);
    }
    return ObjectJsonMapper::FromJsonValue(value, type);
}

bool BackendJsonMapper::TryKnownTypeToJsonValue(System::Object* input, System::Object*& output)
{
    if (input == nullptr)
        plat::do2rur::RaiseNullReference();
    Class* k = input->do2rurClass;
    if (k->enumType)
    {
        output = EnumName(input);
        return true;
    }
    if (k == ClassOf<System::DateTime>())
    {
        output = BackendUtil::FormatDate(jsonvalue::Unbox<System::DateTime>(input), BackendUtil::DateFormats[2]);
        return true;
    }
    if (k == ClassOf<System::DateTimeOffset>())
    {
        // Its own clock time, as a date is written without conversion.
        const auto moment = jsonvalue::Unbox<System::DateTimeOffset>(input);
        // Adding the offset to the UTC ticks gives the local clock: 12:00 UTC with an offset of
        // 120 minutes becomes 14:00. The cast keeps the product in 64 bits.
        const std::int64_t clock = moment.get_UtcDateTime().get_Ticks() + static_cast<std::int64_t>(moment.get_OffsetMinutes()) * 60 * System::DateTime::kTicksPerSecond;
        output = BackendUtil::FormatDate(System::DateTime::FromTicks(clock, moment.get_OffsetMinutes() == 0 ? System::DateTimeKind::Utc : System::DateTimeKind::Unspecified),
            BackendUtil::DateFormats[2]);
        return true;
    }
    if (k == ClassOf<System::TimeSpan>())
    {
        const double seconds = jsonvalue::Unbox<System::TimeSpan>(input).get_TotalSeconds();
        output = plat::do2rur::Box(ClassOf<double>(), &seconds);
        return true;
    }
    return ObjectJsonMapper::TryKnownTypeToJsonValue(input, output);
}
}
