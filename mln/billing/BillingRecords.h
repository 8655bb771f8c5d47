/*
 * Defines the private Impl records behind the public wallet classes, along with derived classes
 * that build them from JSON. The derived classes add no data members, so copying one into its
 * public base loses nothing.
 */
#pragma once

#include "mln/billing/Billing.h"

namespace util
{
class JSON;
}

namespace mln
{
struct Billing::Consumable::Impl
{
    std::vector<Item> items;
    PurchaseDetails purchaseDetails;
    std::string virtualProductName;
    std::string storeProductName;

    // Does not throw on a faulty element: it logs and returns the items before it.
    static std::vector<Item> jsonToItems(const std::vector<util::JSON>& array);
};

struct Billing::NonConsumable::Impl
{
    PurchaseDetails purchaseDetails;
    std::string virtualProductName;
    std::string storeProductName;
};

struct Billing::Subscription::Impl
{
    std::vector<Period> periods;
    std::string virtualProductName;
    std::string storeProductName;
    // One half of isActive; the period ends are the other.
    bool active = false;
};

namespace billing
{
// Wallet entries read from one element of the wallet's arrays; they never throw.
class InternalConsumable : public Billing::Consumable
{
public:
    explicit InternalConsumable(const util::JSON& json);
};

class InternalNonConsumable : public Billing::NonConsumable
{
public:
    explicit InternalNonConsumable(const util::JSON& json);
};

class InternalSubscription : public Billing::Subscription
{
public:
    explicit InternalSubscription(const util::JSON& json);
    void addSubscriptionPeriod(const Billing::Subscription::Period& period);
    void setActiveFlag();
};
}
}
