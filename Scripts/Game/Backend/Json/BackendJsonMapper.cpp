#include "Scripts/Game/Backend/Json/BackendJsonMapper.h"

#include <cctype>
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

System::Object* ParseEnumName(System::String* text, Class* enumType)
{
    std::string wanted = text->ToUtf8();
    const auto first = wanted.find_first_not_of(' ');
    wanted = first == std::string::npos ? std::string() : wanted.substr(first, wanted.find_last_not_of(' ') - first + 1);
    for (const plat::do2rur::Field* field : enumType->fields)
    {
        if ((field->flags & plat::do2rur::kFieldLiteral) == 0 || std::strlen(field->name) != wanted.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < wanted.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(field->name[i])) == std::tolower(static_cast<unsigned char>(wanted[i]));
        if (!same)
            continue;
        const std::int64_t number = field->constant;
        System::Object* underlying = TypeAccess::ChangeType(plat::do2rur::Box(ClassOf<std::int64_t>(), &number), TypeAccess::ClassOfType(enumType->enumBaseType));
        return plat::do2rur::Box(enumType, reinterpret_cast<char*>(underlying) + plat::do2rur::layout::kBoxDataOffset);
    }
    const std::string message = "Requested value '" + text->ToUtf8() + "' was not found.";
    jsonvalue::RaiseArgument("ArgumentException", message.c_str());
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
    return *end == '\0' && std::isfinite(seconds);
}
}

System::Object* BackendJsonMapper::FromJsonValue(System::Object* value, Class* type)
{
    // The wire writes time spans as numbers of seconds; they read back the same way.
    if (value != nullptr && type == ClassOf<System::TimeSpan>())
    {
        Class* k = value->do2rurClass;
        if (k == ClassOf<double>() || k == ClassOf<std::int64_t>() || k == ClassOf<std::uint64_t>())
            return SpanOfSeconds(jsonvalue::Unbox<double>(TypeAccess::ChangeType(value, ClassOf<double>())));
    }
    if (value == nullptr || value->do2rurClass != ClassOf<System::String>())
        return ObjectJsonMapper::FromJsonValue(value, type);
    auto* text = static_cast<System::String*>(value);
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
