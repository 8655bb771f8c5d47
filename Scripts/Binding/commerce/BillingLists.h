/*
 * Binds each kind of billing record to the shared list template. A traits struct names the record,
 * the list and two switches, and MlnSdkList and MlnSdkListEnumerator turn those traits into a list
 * and its enumerator. The traits hold compile-time settings, so nothing here keeps state while the
 * program runs. A further record list needs its own traits struct and both aliases at the bottom.
 */
#pragma once

#include "Scripts/Binding/commerce/Billing.h"
#include "Scripts/Binding/MlnSdkList.h"

// The lists of the billing service's records the exports hand out and take.
namespace MlnBinding
{
struct AvailableProductsTraits : RecordListElements<Billing::Product>
{
    // In these traits the name is spelled exactly like the one given to MLN_SDK_LIST_EXPORTS, so
    // the two change together.
    static constexpr const char* kProxyName = "AvailableProducts";
    static constexpr bool kNamedEnumerator = true;
    // BillingTests.cpp pins what plain means after Dispose: IsReadOnly still answers and CopyTo
    // reports a null array first, while Count throws.
    static constexpr bool kPlain = true;
    MLN_SDK_LIST_EXPORTS(AvailableProducts)
};

// Lists the items inside one consumable; the consumables themselves go in PurchasedConsumables.
struct ConsumableItemsTraits : RecordListElements<Billing::Consumable::Item>
{
    static constexpr const char* kProxyName = "ConsumableItems";
    static constexpr bool kNamedEnumerator = true;
    static constexpr bool kPlain = true;
    MLN_SDK_LIST_EXPORTS(ConsumableItems)
};

struct PurchasedSubscriptionsTraits : RecordListElements<Billing::Subscription>
{
    static constexpr const char* kProxyName = "PurchasedSubscriptions";
    static constexpr bool kPlain = true;
    static constexpr bool kNamedEnumerator = true;
    MLN_SDK_LIST_EXPORTS(PurchasedSubscriptions)
};

struct PurchasedConsumablesTraits : RecordListElements<Billing::Consumable>
{
    static constexpr const char* kProxyName = "PurchasedConsumables";
    static constexpr bool kPlain = true;
    static constexpr bool kNamedEnumerator = true;
    MLN_SDK_LIST_EXPORTS(PurchasedConsumables)
};

struct PurchasedNonConsumablesTraits : RecordListElements<Billing::NonConsumable>
{
    static constexpr const char* kProxyName = "PurchasedNonConsumables";
    static constexpr bool kPlain = true;
    static constexpr bool kNamedEnumerator = true;
    MLN_SDK_LIST_EXPORTS(PurchasedNonConsumables)
};

// The element is the period nested in Subscription, a different type from the
// Billing::SubscriptionPeriod an introductory price returns.
struct SubscriptionPeriodsTraits : RecordListElements<Billing::Subscription::Period>
{
    static constexpr const char* kProxyName = "SubscriptionPeriods";
    static constexpr bool kPlain = true;
    static constexpr bool kNamedEnumerator = true;
    MLN_SDK_LIST_EXPORTS(SubscriptionPeriods)
};

using AvailableProducts = MlnSdkList<AvailableProductsTraits>;
using ConsumableItems = MlnSdkList<ConsumableItemsTraits>;
using PurchasedSubscriptions = MlnSdkList<PurchasedSubscriptionsTraits>;
using PurchasedConsumables = MlnSdkList<PurchasedConsumablesTraits>;
using PurchasedNonConsumables = MlnSdkList<PurchasedNonConsumablesTraits>;
using SubscriptionPeriods = MlnSdkList<SubscriptionPeriodsTraits>;
using AvailableProductsEnumerator = MlnSdkListEnumerator<AvailableProductsTraits>;
using ConsumableItemsEnumerator = MlnSdkListEnumerator<ConsumableItemsTraits>;
using PurchasedSubscriptionsEnumerator = MlnSdkListEnumerator<PurchasedSubscriptionsTraits>;
using PurchasedConsumablesEnumerator = MlnSdkListEnumerator<PurchasedConsumablesTraits>;
using PurchasedNonConsumablesEnumerator = MlnSdkListEnumerator<PurchasedNonConsumablesTraits>;
using SubscriptionPeriodsEnumerator = MlnSdkListEnumerator<SubscriptionPeriodsTraits>;
}
