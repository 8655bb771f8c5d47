/*
 * Answers questions from item lists by combining two fixed tables, the store products and the coin
 * items, with ownership held by PanelHost and counters held by GameProgress. It keeps no state of
 * its own, so an answer holds only for the moment of the call.
 */
#include "Scripts/Game/shop/StoreItems.h"

#include "Content/Manifest/services/Shop.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart
{
namespace
{
const Manifest::Shop::StoreProduct* StoreProductOf(std::int32_t kind)
{
    for (const Manifest::Shop::StoreProduct& product : Manifest::Shop::kStoreProducts)
        if (product.itemCode == kind)
            return &product;
    return nullptr;
}
}

bool StoreItems::get_IsReady()
{
    // A missing host counts as not ready, the same as a host without a list.
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    return host != nullptr && host->get_HasProductList();
}

bool StoreItems::IsOfferable(std::int32_t kind)
{
    return PanelHost::IsDefinedItem(kind) && !PanelHost::IsOwned(kind);
}

bool StoreItems::HasEntry(std::int32_t kind)
{
    return StoreProductOf(kind) != nullptr;
}

std::optional<std::int32_t> StoreItems::GetEntryCollectionSize(std::int32_t kind)
{
    const Manifest::Shop::StoreProduct* product = StoreProductOf(kind);
    if (product == nullptr || !product->permanent)
        return std::nullopt;
    // A permanent product is owned once or not at all, so 0 means not owned, while nullopt means
    // the question does not apply.
    return PanelHost::IsOwned(kind) ? 1 : 0;
}

std::int32_t StoreItems::GetComputedCount(std::int32_t kind)
{
    for (const Manifest::Shop::CoinItem& item : Manifest::Shop::kCoinItems)
        if (item.itemCode == kind)
            return GameProgress::GetCounter(item.counter);
    return 0;
}
}
