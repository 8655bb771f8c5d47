#include "mln/payment/TypedMember.h"

#include "Tessel/lang/Optional.h"

namespace mln::payment
{
const util::JSON* typedMember(const util::JSON& document, const char* key, util::JSON::Type type)
{
    if (document.getType() != util::JSON::TYPE_OBJECT)
        return nullptr;
    auto found = document.tryGetJSON(key);
    return found && found->getType() == type ? &*found : nullptr;
}
}
