#pragma once

#include <cstdint>
#include <string>

// The game's items by the codes the shop and the purchase manager use, with their member
// names as texts, and the event that an item list sends when one of them is chosen.
namespace Cobblecart
{
enum ItemKind : std::int32_t
{
    kItemNone = 0,
    kItemRockets = 3,
    kItemRopes = 8,
    kItemGoldenSpring = 13,
    kItemNoAds = 23,
    kItemCoinsSmall = 36,
    kItemCoinsLarge = 37,
};

class ItemKinds
{
public:
    // The member's name; a code without a member reads as its number.
    static std::string NameOf(std::int32_t kind);
    // Whether the text is the name of a member (ordinal).
    static bool IsMemberName(const std::string& name);
};

struct ItemSelectedEvent
{
    std::int32_t kind;
};
}
