/*
 * Builds the text forms of a product record: ToString joins the ids with the results of TypeName
 * and PropertiesText, and UnitsOfMicros shortens a price.
 */
#include "Scripts/Game/shop/StoreProduct.h"

namespace Cobblecart
{
namespace
{
constexpr const char* kNoProperties = "none";
constexpr const char* kPropertiesOpen = "{";
constexpr const char* kPropertiesClose = "}";
constexpr const char* kPropertySeparator = ", ";
}

std::string StoreProduct::UnitsOfMicros(std::uint64_t micros)
{
    // Integer division drops the fraction instead of rounding: 2990000 gives 2 and 999999 gives 0.
    return std::to_string(micros / 1000000u);
}

std::string StoreProduct::TypeName(std::int32_t type)
{
    switch (type)
    {
    case kConsumable: return "Consumable";
    case kNonConsumable: return "NonConsumable";
    default: return std::to_string(type);
    }
}

std::string StoreProduct::PropertiesText() const
{
    // Properties that were never set read "none", while a set but empty map reads "{}".
    if (!properties)
        return kNoProperties;
    std::string text = kPropertiesOpen;
    bool first = true;
    // The map iterates in key order, so equal properties give equal text.
    for (const auto& [key, value] : *properties)
    {
        if (!first)
            text += kPropertySeparator;
        first = false;
        text += key + "=" + value;
    }
    return text + kPropertiesClose;
}

std::string StoreProduct::ToString() const
{
    return "Product " + productId + " (store " + storeProductId + ", " + TypeName(productType) + ") properties " + PropertiesText();
}
}
