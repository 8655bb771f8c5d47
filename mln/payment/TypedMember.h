#pragma once

#include "Tessel/lang/Optional.h"
#include "Tessel/util/JSON.h"

namespace mln::payment
{
// The member `key` when `document` is an object holding it with JSON type `type`; else null.
inline const util::JSON* typedMember(const util::JSON& document, const char* key, util::JSON::Type type)
{
    if (document.getType() != util::JSON::TYPE_OBJECT)
        return nullptr;
    auto found = document.tryGetJSON(key);
    return found && found->getType() == type ? &*found : nullptr;
}
}
