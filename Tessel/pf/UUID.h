#pragma once

#include "Tessel/lang/Object.h"

#include <string>

namespace pf
{

class UUID : public lang::Object
{
public:
    // A new random UUID: 36 characters, upper-case hexadecimal in groups of 8-4-4-4-12.
    std::string generateUUID();
};

} // namespace pf
