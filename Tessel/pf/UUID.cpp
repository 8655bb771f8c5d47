#include "Tessel/pf/UUID.h"

#include <uuid/uuid.h>

namespace pf
{

std::string UUID::generateUUID()
{
    uuid_t value;
    uuid_generate_random(value);
    char text[37];
    uuid_unparse_upper(value, text);
    return text;
}

} // namespace pf
