#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Content/Manifest/menus/CostDialogs.h"

// The items the game sells for coins (kinds 1 to 5): each one's shown name and its contents,
// whose two kind fields (category, size) pick the icon that shows an entry.
namespace Cobblecart
{
struct ItemContentEntry
{
    std::int32_t category;
    std::int32_t size;
};

struct SaleItems
{
    static bool IsItem(std::int32_t item) { return item >= 1 && item <= Manifest::SaleItems::kItemCount; }
    // Empty for a kind that is no item.
    static std::string ItemDisplayName(std::int32_t item) { return IsItem(item) ? Manifest::SaleItems::kNames[item - 1] : std::string(); }
    static std::string ItemSkinName(std::int32_t item) { return IsItem(item) ? Manifest::SaleItems::kSkinNames[item - 1] : std::string(); }
    static std::vector<ItemContentEntry> ItemContents(std::int32_t item)
    {
        std::vector<ItemContentEntry> entries;
        if (!IsItem(item))
            return entries;
        for (int i = 0; i < Manifest::SaleItems::kContentCounts[item - 1]; ++i)
            entries.push_back({Manifest::SaleItems::kContents[item - 1][i][0], Manifest::SaleItems::kContents[item - 1][i][1]});
        return entries;
    }
};
}
