#pragma once

#include "mln/billing/Billing.h"
#include "mln/billing/CatalogService.h"

namespace mln
{
struct Billing::Product::Impl
{
    Impl(const billing::VirtualProduct& virtualProduct, const std::map<std::string, std::string>& details);

    std::string m_virtualProductName;
    std::string m_virtualProductId;
    ProductType m_productType = CONSUMABLE;
    std::map<std::string, unsigned int> m_items;
    std::map<std::string, std::string> m_properties;
    CatalogPrice m_price;
    SubscriptionPeriod m_subscriptionPeriod;
    IntroductoryPrice m_introductoryPrice;
    bool m_eligibleForIntroductoryPrice = false;
    std::string m_storeProductName;
    std::string m_storeProductId;
    std::string m_localizedTitle;
    std::string m_localizedDescription;
};

namespace billing
{
// A sellable product: a virtual product joined with the store-details map a provider built.
class InternalProduct : public Billing::Product
{
public:
    InternalProduct(const VirtualProduct& virtualProduct, const std::map<std::string, std::string>& storeDetails);
};
}
}
