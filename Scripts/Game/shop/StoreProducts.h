#pragma once

#include "Platform/StoreKit/StoreKit.h"

#include <vector>

namespace Cobblecart
{
// The products the game sells, as the store's own side lists them for the app: one per store
// product of the shop's catalogue, with its price, title and kind.
std::vector<plat::storekit::Product> StoreProductsOfTheShop();
}
