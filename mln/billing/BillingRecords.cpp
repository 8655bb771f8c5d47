/*
 * Holds a player's wallet entries (consumables, non-consumables and subscriptions) and fills them
 * from JSON. Public objects own one heap-allocated Impl through a raw pointer, so copying,
 * assigning and destroying them must keep one owner per Impl. The Internal classes rely on the
 * base default constructor to allocate an empty Impl first and then write the parsed fields into
 * it. A fault while parsing is logged, not passed on, and what was read before it stays in the
 * object.
 */
#include "mln/billing/BillingRecords.h"

#include "Tessel/util/JSON.h"
#include "mln/billing/BillingUtils.h"
#include "mln/core/Cloud.h"
#include "mln/core/Logging.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace mln
{
using billing::utils::member;

std::string Billing::Price::toString() const
{
    // Micros are millionths of a currency unit: 1990000 with "EUR" gives "1.99 EUR". The space is
    // written even when the currency code is empty, so 500000 gives "0.50 " with a trailing blank.
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << static_cast<double>(priceAmountMicros) * 0.000001 << " " << currencyCode;
    return text.str();
}

Billing::Consumable::Consumable()
    : m_impl(new Impl())
{
}

Billing::Consumable::Consumable(const Consumable& other)
    : m_impl(new Impl(*other.m_impl))
{
}

Billing::Consumable& Billing::Consumable::operator=(const Consumable& other)
{
    if (this != &other)
    {
        // Copy first, delete second: if the allocation or a member's copy throws, this object
        // still owns its old, intact Impl.
        Impl* copy = new Impl(*other.m_impl);
        delete m_impl;
        m_impl = copy;
    }
    return *this;
}

Billing::Consumable::~Consumable()
{
    delete m_impl;
}

// The reference points into m_impl, so it lasts only until this object is assigned to or
// destroyed; the other getters that return references behave the same way.
const std::vector<Billing::Consumable::Item>& Billing::Consumable::getItems() const
{
    return m_impl->items;
}

const Billing::PurchaseDetails& Billing::Consumable::getPurchaseDetails() const
{
    return m_impl->purchaseDetails;
}

const std::string& Billing::Consumable::getVirtualProductName() const
{
    return m_impl->virtualProductName;
}

const std::string& Billing::Consumable::getStoreProductName() const
{
    return m_impl->storeProductName;
}

std::string Billing::Consumable::toString() const
{
    return "[Consumable:] name: " + m_impl->virtualProductName + " store product name: " + m_impl->storeProductName;
}

// Gives one item per array element, in order, even when the element lacks fields. The catch in
// here returns the items read so far, which also lets the calling constructor go on to the product
// names.
std::vector<Billing::Consumable::Item> Billing::Consumable::Impl::jsonToItems(const std::vector<util::JSON>& array)
{
    std::vector<Item> items;
    try
    {
        for (const util::JSON& element : array)
        {
            // A field that is missing or has another JSON type leaves the item's default; an
            // amount of "3" as text stays 0.
            Item item;
            if (const util::JSON* amount = member(element, "amount", util::JSON::TYPE_NUMBER))
                item.amount = static_cast<int32_t>(amount->asNumber().integral);
            if (const util::JSON* used = member(element, "used", util::JSON::TYPE_NUMBER))
                item.used = static_cast<int32_t>(used->asNumber().integral);
            if (const util::JSON* name = member(element, "name", util::JSON::TYPE_STRING))
                item.name = name->asString();
            items.push_back(item);
        }
    }
    catch (const std::exception& e)
    {
        logInternalTag(4, "Billing/Consumable", "jsonToGameItems failed: %s", e.what());
    }
    return items;
}

Billing::NonConsumable::NonConsumable()
    : m_impl(new Impl())
{
}

Billing::NonConsumable::NonConsumable(const NonConsumable& other)
    : m_impl(new Impl(*other.m_impl))
{
}

// The argument is already a copy, so swapping hands its Impl to this object and the old Impl is
// deleted when the argument dies. This holds for self-assignment too, at the price of one copy.
Billing::NonConsumable& Billing::NonConsumable::operator=(NonConsumable other)
{
    std::swap(m_impl, other.m_impl);
    return *this;
}

Billing::NonConsumable::~NonConsumable()
{
    delete m_impl;
}

const Billing::PurchaseDetails& Billing::NonConsumable::getPurchaseDetails() const
{
    return m_impl->purchaseDetails;
}

const std::string& Billing::NonConsumable::getVirtualProductName() const
{
    return m_impl->virtualProductName;
}

const std::string& Billing::NonConsumable::getStoreProductName() const
{
    return m_impl->storeProductName;
}

std::string Billing::NonConsumable::toString() const
{
    return "[NonConsumable:] name: " + m_impl->virtualProductName + " store product name: " + m_impl->storeProductName;
}

Billing::Subscription::Subscription()
    : m_impl(new Impl())
{
}

Billing::Subscription::Subscription(const Subscription& other)
    : m_impl(new Impl(*other.m_impl))
{
}

Billing::Subscription& Billing::Subscription::operator=(const Subscription& other)
{
    if (this != &other)
    {
        Impl* copy = new Impl(*other.m_impl);
        delete m_impl;
        m_impl = copy;
    }
    return *this;
}

Billing::Subscription::~Subscription()
{
    delete m_impl;
}

const std::vector<Billing::Subscription::Period>& Billing::Subscription::getSubscriptionPeriods() const
{
    return m_impl->periods;
}

const std::string& Billing::Subscription::getVirtualProductName() const
{
    return m_impl->virtualProductName;
}

const std::string& Billing::Subscription::getStoreProductName() const
{
    return m_impl->storeProductName;
}

// Needs both the active flag and a latest period end that has not passed. With ends 100, 200 and
// 50 and a time of 150, the latest end is 200 and the flag decides. An end equal to the current
// time still counts. Without periods latestEnd stays 0.
bool Billing::Subscription::isActive() const
{
    uint64_t latestEnd = 0;
    for (const Period& period : m_impl->periods)
        latestEnd = std::max(latestEnd, static_cast<uint64_t>(period.end));
    uint64_t now = Cloud::getServerTime();
    // A server time of 0 means that none is known yet, so the device clock stands in for it.
    if (now == 0)
    {
        const std::time_t clock = std::time(nullptr);
        // std::time reports failure as -1, which the unsigned cast below would turn into a huge
        // time.
        if (clock < 0)
            return false;
        now = static_cast<uint64_t>(clock);
    }
    return latestEnd >= now && m_impl->active;
}

std::string Billing::Subscription::toString() const
{
    return "[Subscription:] name: " + m_impl->virtualProductName + " provider name: " + m_impl->storeProductName;
}

namespace billing
{
namespace
{
// A name that is missing or not a text leaves the caller's string as it was.
void readNames(const util::JSON& json, std::string& virtualName, std::string& storeName)
{
    if (const util::JSON* name = member(json, "productName", util::JSON::TYPE_STRING))
        virtualName = name->asString();
    if (const util::JSON* name = member(json, "storeProductName", util::JSON::TYPE_STRING))
        storeName = name->asString();
}
}

// The purchase details come first and can throw, for example on an unknown store text; items and
// names then stay empty.
InternalConsumable::InternalConsumable(const util::JSON& json)
{
    try
    {
        m_impl->purchaseDetails = utils::jsonToPurchaseDetails(json);
        if (const util::JSON* items = member(json, "items", util::JSON::TYPE_ARRAY))
            m_impl->items = Impl::jsonToItems(items->asArray());
        readNames(json, m_impl->virtualProductName, m_impl->storeProductName);
    }
    catch (const std::exception& e)
    {
        logInternalTag(4, "Billing/Consumable", "Creating Consumable from Json failed: %s", e.what());
    }
}

InternalNonConsumable::InternalNonConsumable(const util::JSON& json)
{
    try
    {
        m_impl->purchaseDetails = utils::jsonToPurchaseDetails(json);
        readNames(json, m_impl->virtualProductName, m_impl->storeProductName);
    }
    catch (const std::exception& e)
    {
        logInternalTag(4, "Billing/NonConsumable", "Creating NonConsumable from Json failed: %s", e.what());
    }
}

// Names are read before the state and the periods, so a period that throws still leaves the names,
// the state and the earlier periods in place.
InternalSubscription::InternalSubscription(const util::JSON& json)
{
    try
    {
        readNames(json, m_impl->virtualProductName, m_impl->storeProductName);
        // Only the exact text "AVAILABLE" raises the flag; a missing state or other spelling
        // leaves the subscription inactive.
        m_impl->active = false;
        if (const util::JSON* state = member(json, "state", util::JSON::TYPE_STRING))
            m_impl->active = state->asString() == "AVAILABLE";
        if (const util::JSON* periods = member(json, "periods", util::JSON::TYPE_ARRAY))
            for (const util::JSON& period : periods->asArray())
                m_impl->periods.push_back(utils::jsonToPeriod(period));
    }
    catch (const std::exception& e)
    {
        logInternalTag(4, "Billing/Subscription", "Failed to create Subscription from json: %s", e.what());
    }
}

// Periods may be added in any order, since isActive looks for the latest end.
void InternalSubscription::addSubscriptionPeriod(const Billing::Subscription::Period& period)
{
    m_impl->periods.push_back(period);
}

// The flag alone is not enough: isActive also wants a period that reaches up to now.
void InternalSubscription::setActiveFlag()
{
    m_impl->active = true;
}
}
}
