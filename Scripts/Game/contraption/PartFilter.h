#pragma once

#include <cstdint>

// Which parts a group command acts on: the parts of one type and counter slot that are not
// already as the command leaves them.
namespace Cobblecart
{
class BasePart;

struct PartFilterReference
{
    std::int32_t partType;
    std::int32_t slot;
};

struct PartFilter
{
    // The state the command switches the parts to.
    bool flag;
    PartFilterReference reference;

    // The part's type and counter slot match, and either its power state differs from the flag
    // or it has no state value.
    bool Passes(BasePart* part) const;
    bool Passes(std::int32_t partType, std::int32_t slot, bool powerEnabled, bool hasStateValue) const;
};
}
