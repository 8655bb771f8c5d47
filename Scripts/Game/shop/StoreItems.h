#pragma once

#include <cstdint>
#include <optional>

// What item lists ask of the store about an item: whether the store is ready (the purchase
// manager knows the product list), whether the item can still be offered, the store's own
// products by item (a permanent product holds the deliveries the player owns; a consumable holds
// none, its coins are spent on arrival), and the count of a coin item (the counter it fills).
namespace Cobblecart
{
class StoreItems
{
public:
    static bool get_IsReady();
    // A defined item the player does not own yet.
    static bool IsOfferable(std::int32_t kind);
    // Whether the item is one of the store's products.
    static bool HasEntry(std::int32_t kind);
    // The size of the product's collection of owned deliveries; none for a consumable or a code
    // that is no product.
    static std::optional<std::int32_t> GetEntryCollectionSize(std::int32_t kind);
    // The counter a coin item adds to; 0 for any other code.
    static std::int32_t GetComputedCount(std::int32_t kind);
};
}
