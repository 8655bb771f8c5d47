/*
 * Turns what billing reports as owned into deliveries. Availability, store updates, purchases and
 * restores all lead to DeliverOwnedItems, which raises ItemDelivered for a consumable once its
 * consumption is answered, or at once if its product keeps it. m_Consuming and m_Delivering stop
 * overlapping passes from handling one purchase twice. Buying needs the product list first:
 * LoadProducts leads to OnProductList, which fills the name table Purchase looks in. The callbacks
 * given to billing capture this object, so it must still exist when they are answered.
 */
#include "Scripts/Game/shop/StoreService.h"

#include "Content/Manifest/services/Shop.h"
#include "Scripts/Game/shop/StoreProduct.h"

#include <algorithm>

namespace Cobblecart
{
namespace
{
namespace Shop = Manifest::Shop;
}

void StoreService::Start()
{
    // The game services of this build are ready at once.
    Initialise();
}

void StoreService::Initialise()
{
    // A shop made before the player signed in sells through the session's billing once there is one.
    if (m_Billing == nullptr && (m_Billing = Billing::get_Session()) != nullptr && Billing::get_Current() == nullptr)
        Billing::set_Current(m_Billing);
    if (m_Billing == nullptr)
    {
        SetAvailable(false);
        return;
    }
    const bool accepted = m_Billing->Initialize(
        false, [this] { SetAvailable(true); }, [this] { SetAvailable(false); }, [this](std::int32_t status) { OnPurchaseUpdate(status); });
    // A refused initialisation is reported like a failed one, so listeners hear about it either
    // way.
    if (!accepted)
        SetAvailable(false);
}

void StoreService::SetAvailable(bool value)
{
    // m_Available starts false, so without the second flag a first answer of false would look like
    // no change and never be announced.
    if (value != m_Available || !m_AvailabilityKnown)
    {
        m_Available = value;
        m_AvailabilityKnown = true;
        AvailabilityChanged.Raise(value);
    }
    // Runs on repeated confirmations too, so purchases that turned up since the last one are still
    // delivered.
    if (m_Available)
        DeliverOwnedItems();
}

void StoreService::OnPurchaseUpdate(std::int32_t status)
{
    if (status == 0 || status == 4)
        DeliverOwnedItems();
}

void StoreService::DeliverOwnedItems()
{
    if (m_Billing == nullptr)
        return;
    // A local copy keeps the product pointers below valid even if a callback changes billing's own
    // list.
    const std::vector<BillingProduct> products = m_Billing->GetProducts();
    // A listener may cause another pass inside this one. Restoring the previous value, rather than
    // setting false, keeps the outer pass marked as running.
    const bool nested = m_Delivering;
    m_Delivering = true;
    for (const std::string& name : m_Billing->GetConsumables())
    {
        // Stays null when billing lists no product of this name; such a purchase is then consumed
        // like an ordinary consumable.
        const BillingProduct* product = nullptr;
        for (const BillingProduct& candidate : products)
            if (candidate.virtualName == name)
            {
                product = &candidate;
                break;
            }
        // Consuming another layer's purchase here would lose it.
        if (!Accepts(name))
            continue;
        if (product != nullptr && product->properties.count(Shop::kKeepOwnedProperty) != 0)
        {
            ItemDelivered.Raise(name);
            continue;
        }
        // A second report of the same purchase (its answer and the store's update) while its
        // consumption is on its way would consume and deliver it twice.
        if (!m_Consuming.insert(name).second)
            continue;
        // The name is already in m_Consuming here because the answer may arrive before Consume
        // returns.
        m_Billing->Consume(
            name,
            [this, name] {
                // Erased before anything else, or the follow-up pass below would find the name
                // still waiting and skip the next purchase of it.
                m_Consuming.erase(name);
                DeliverConsumed(name);
                // Another purchase of the same product waits for its own consumption; an answer
                // given at once leaves it to the pass that asked.
                const std::vector<std::string> owned = m_Billing->GetConsumables();
                if (!m_Delivering && std::find(owned.begin(), owned.end(), name) != owned.end())
                    DeliverOwnedItems();
            },
            [this, name](std::int32_t, const std::string&) {
                // The name is released so that a later pass can try again; the purchase is not
                // delivered, and the store counts as unavailable until billing confirms it again.
                m_Consuming.erase(name);
                SetAvailable(false);
            });
    }
    m_Delivering = nested;
    // Non-consumables stay owned, so they are raised on each pass and listeners must accept
    // repeats.
    for (const std::string& name : m_Billing->GetNonConsumables())
        if (Accepts(name))
            ItemDelivered.Raise(name);
}

void StoreService::DeliverConsumed(const std::string& name)
{
    if (Accepts(name))
        ItemDelivered.Raise(name);
}

void StoreService::LoadProducts()
{
    // A service created without billing gets a second chance here, once a session exists.
    if (m_Billing == nullptr && Billing::get_Session() != nullptr)
        Initialise();
    if (m_Billing != nullptr)
        m_Billing->RequestProducts([this](const std::vector<std::string>& names) { OnProductList(names); });
}

void StoreService::OnProductList(const std::vector<std::string>&)
{
    const std::vector<BillingProduct> products = m_Billing != nullptr ? m_Billing->GetProducts() : std::vector<BillingProduct> {};
    // Without a listener the name table below is not filled either, so subscribe to ProductsLoaded
    // before loading if purchases are to find their products.
    if (ProductsLoaded.Empty())
        return;
    std::vector<StoreProduct> infos;
    infos.reserve(products.size());
    for (const BillingProduct& product : products)
        infos.push_back(ToStoreProduct(product));
    // Rebuilt before the event, so a listener can already buy from the new list. Pointers from
    // FindProduct do not survive this.
    m_ProductsByName.clear();
    for (const BillingProduct& product : products)
        m_ProductsByName[product.virtualName] = product;
    ProductsLoaded.Raise(infos);
}

const BillingProduct* StoreService::FindProduct(const std::string& virtualName) const
{
    const auto it = m_ProductsByName.find(virtualName);
    return it != m_ProductsByName.end() ? &it->second : nullptr;
}

void StoreService::Purchase(const std::string& productName)
{
    const BillingProduct* product = FindProduct(productName);
    // Also the answer for a real product whose list has not arrived yet.
    if (product == nullptr || m_Billing == nullptr)
    {
        PurchaseFailed.Raise(Shop::kUnknownProductMessage);
        return;
    }
    m_Billing->Purchase(
        *product,
        [this, productName] {
            // Delivery starts before completion is announced. If the consumption is answered
            // later, PurchaseCompleted comes before ItemDelivered.
            DeliverOwnedItems();
            PurchaseCompleted.Raise(productName);
        },
        [this](std::int32_t code, const std::string& message) { OnPurchaseFailed(code, message); });
}

void StoreService::OnPurchaseFailed(std::int32_t, const std::string& message)
{
    m_PurchaseState = 1;
    PurchaseFailed.Raise(message);
}

void StoreService::RestorePurchases()
{
    // Without billing neither restore event is raised.
    if (m_Billing != nullptr)
        m_Billing->RestorePurchases([this] { OnRestored(); }, [this](std::int32_t code, const std::string& message) { OnRestoreFailed(code, message); });
}

void StoreService::OnRestored()
{
    DeliverOwnedItems();
    RestoreCompleted.Raise();
}

void StoreService::OnRestoreFailed(std::int32_t, const std::string& message)
{
    // An empty message is replaced by the default text, so the listener gets more than the bare
    // prefix.
    RestoreFailed.Raise(std::string(Shop::kRestoreFailedPrefix) + (message.empty() ? std::string(Shop::kRestoreFailedDefault) : message));
}

StoreProduct StoreService::ToStoreProduct(const BillingProduct& product)
{
    StoreProduct record;
    record.productId = product.virtualName;
    record.storeProductId = product.storeName;
    record.priceText = product.localizedPrice;
    // Whole units: the micros are divided, unsigned, before the conversion.
    record.priceUnits = StoreProduct::UnitsOfMicros(static_cast<std::uint64_t>(product.priceMicros));
    record.properties = product.properties;
    record.productType = product.type;
    return record;
}
}
