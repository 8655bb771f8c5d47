/*
 * Converts the manifest's product entries, in their order, into the records the platform store
 * lists; the title also serves as the description.
 */
#include "Scripts/Game/shop/StoreProducts.h"

#include "Content/Manifest/services/Shop.h"

#include <cstdio>

namespace Cobblecart
{
std::vector<plat::storekit::Product> StoreProductsOfTheShop()
{
    std::vector<plat::storekit::Product> products;
    for (const Manifest::Shop::StoreProduct& entry : Manifest::Shop::kStoreProducts)
    {
        plat::storekit::Product product;
        product.productIdentifier = entry.storeName;
        char price[32];
        // Integer arithmetic avoids floating-point rounding: 1990000 micros give 1 and 199 % 100 =
        // 99, so "1.99". Anything below a hundredth is dropped.
        std::snprintf(price, sizeof price, "%lld.%02lld", entry.priceMicros / 1000000, entry.priceMicros / 10000 % 100);
        product.price = price;
        product.localizedTitle = entry.title;
        product.localizedDescription = entry.title;
        product.kind = entry.permanent ? plat::storekit::ProductKind::kNonConsumable : plat::storekit::ProductKind::kConsumable;
        products.push_back(product);
    }
    return products;
}
}
