#pragma once

// nlohmann's JSON document, for every unit that reads or writes one. Its parser (over a string)
// and its writer are compiled once, in Json.cpp: each unit that parsed or dumped a document
// compiled a copy of its own, 2 to 6 s of a game unit's 17 to 31 in the sanitizer build.
// Include this header rather than <nlohmann/json.hpp>; a unit that declares these after it has
// used them would compile its own copy regardless.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace nlohmann::detail
{
using StringInputAdapter = iterator_input_adapter<std::string::const_iterator>;

extern template class lexer<json, StringInputAdapter>;
extern template class parser<json, StringInputAdapter>;
extern template class json_sax_dom_parser<json>;
extern template class json_sax_dom_callback_parser<json>;
extern template bool parser<json, StringInputAdapter>::sax_parse_internal(json_sax_dom_parser<json>*);
extern template bool parser<json, StringInputAdapter>::sax_parse_internal(json_sax_dom_callback_parser<json>*);
extern template class serializer<json>;
}

// A number as a 32-bit integer, its fraction cut off, or nothing for a value that is no number
// or lies outside the range (casting such a value is undefined).
std::optional<std::int32_t> DoubleToInt32(double value);
std::optional<std::int32_t> JsonToInt32(const nlohmann::json& value);
