#pragma once

#include "Tessel/util/JSON.h"

namespace mln::payment
{
// The member `key` when `document` is an object holding it with JSON type `type`; else null.
const util::JSON* typedMember(const util::JSON& document, const char* key, util::JSON::Type type);
}
