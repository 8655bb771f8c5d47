/*
 * Explicitly instantiates the JSON library's lexer, parser, DOM builders and serializer for json,
 * with parsing input read through StringInputAdapter.
 */
#include "Platform/Core/Json.h"

namespace nlohmann::detail
{
template class lexer<json, StringInputAdapter>;
template class parser<json, StringInputAdapter>;
template class json_sax_dom_parser<json>;
template class json_sax_dom_callback_parser<json>;
// Instantiating the parser class does not cover its member templates, so each handler type needs
// its own line.
template bool parser<json, StringInputAdapter>::sax_parse_internal(json_sax_dom_parser<json>*);
template bool parser<json, StringInputAdapter>::sax_parse_internal(json_sax_dom_callback_parser<json>*);
template class serializer<json>;
}
