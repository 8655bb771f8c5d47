#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The game's record of one product of the store's catalogue: the product buttons find it by
// its id and show its price text; its text form is for logs.
namespace Cobblecart
{
struct StoreProduct
{
    // The billing service's product types.
    static constexpr std::int32_t kConsumable = 0;
    static constexpr std::int32_t kNonConsumable = 1;

    // The catalogue's virtual product name.
    std::string productId;
    // The product's name in the platform store.
    std::string storeProductId;
    // The price as the store formats it for the player, currency included.
    std::string priceText;
    // The price in whole units (the store's micro-units divided by a million, the rest dropped).
    std::string priceUnits;
    std::optional<std::map<std::string, std::string>> properties;
    std::int32_t productType = 0;

    // Whole units of an amount in micro-units, in decimal digits.
    static std::string UnitsOfMicros(std::uint64_t micros);
    // The name of a product type, or its number when it has none.
    static std::string TypeName(std::int32_t type);
    std::string ToString() const;
    std::string PropertiesText() const;
};
}
