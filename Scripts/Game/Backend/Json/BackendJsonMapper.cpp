#include "Scripts/Game/Backend/Json/BackendJsonMapper.h"

#include <cctype>
#include <cstring>
#include <string>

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

System::Object* BackendJsonMapper::FromJsonValue(System::Object* value, Class* type)
{
    if (value == nullptr || value->do2rurClass != ClassOf<System::String>())
        return ObjectJsonMapper::FromJsonValue(value, type);
    auto* text = static_cast<System::String*>(value);
    if (TypeAccess::IsNullable(type))
        return FromJsonValue(text, type->genericArguments[0]);
    if (type->enumType)
        return ParseEnumName(text, type);
    if (type == ClassOf<System::DateTime>())
    {
        System::DateTime parsed {};
        if (BackendUtil::ParseDateExact(text, BackendUtil::DateFormats, BackendUtil::kDateFormatCount, BackendUtil::DateParseStyles, parsed))
            return plat::do2rur::Box(ClassOf<System::DateTime>(), &parsed);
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
    return ObjectJsonMapper::TryKnownTypeToJsonValue(input, output);
}
}
