#include "Scripts/Game/shop/ItemKind.h"

namespace Cobblecart
{
namespace
{
struct ItemKindName
{
    std::int32_t kind;
    const char* name;
};
constexpr ItemKindName kItemKindNames[] = {
    {kItemNone, "None"},
    {kItemRockets, "Rockets"},
    {kItemRopes, "Ropes"},
    {kItemGoldenSpring, "GoldenSpring"},
    {kItemNoAds, "NoAds"},
    {kItemCoinsSmall, "CoinsSmall"},
    {kItemCoinsLarge, "CoinsLarge"},
};
}

std::string ItemKinds::NameOf(std::int32_t kind)
{
    for (const ItemKindName& entry : kItemKindNames)
        if (entry.kind == kind)
            return entry.name;
    return std::to_string(kind);
}

bool ItemKinds::IsMemberName(const std::string& name)
{
    for (const ItemKindName& entry : kItemKindNames)
        if (name == entry.name)
            return true;
    return false;
}
}
