/*
 * Compiles nlohmann's string parser and writer here, matching the extern declarations in the
 * header, and narrows numbers to 32 bits. JsonToInt32 sorts a value by how the document stores it
 * and hands floats to DoubleToInt32.
 */
#include "Platform/Core/values/Json.h"

#include <limits>

namespace nlohmann::detail
{
template class lexer<json, StringInputAdapter>;
template class parser<json, StringInputAdapter>;
template class json_sax_dom_parser<json>;
template class json_sax_dom_callback_parser<json>;
template bool parser<json, StringInputAdapter>::sax_parse_internal(json_sax_dom_parser<json>*);
template bool parser<json, StringInputAdapter>::sax_parse_internal(json_sax_dom_callback_parser<json>*);
template class serializer<json>;
}

std::optional<std::int32_t> DoubleToInt32(double value)
{
    // Written so that NaN fails both comparisons.
    if (!(value > static_cast<double>(std::numeric_limits<std::int32_t>::min()) - 1.0 && value < static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1.0))
        return std::nullopt;
    // The open bounds lie one beyond the range, so 2147483647.9 gets here and is cut to
    // 2147483647, while 2147483648.0 gives nothing.
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> JsonToInt32(const nlohmann::json& value)
{
    // Has to come before the integer test, which also holds for unsigned numbers: read as signed,
    // 18446744073709551615 would become -1 and pass the range check.
    if (value.is_number_unsigned())
    {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        return static_cast<std::int32_t>(number);
    }
    if (value.is_number_integer())
    {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(number);
    }
    if (value.is_number_float())
        return DoubleToInt32(value.get<double>());
    return std::nullopt;
}
