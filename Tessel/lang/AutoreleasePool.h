#pragma once

#include "Tessel/lang/Object.h"

namespace lang
{

// Scope of the host's autorelease pool. This host has none, so the scope is empty.
class AutoreleasePool : public Object
{
public:
    AutoreleasePool() = default;
};

} // namespace lang
