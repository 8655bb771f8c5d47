#include "Scripts/Game/shop/StoreManager.h"

#include "Content/Manifest/Shop.h"

#include <algorithm>

namespace Cobblecart
{
namespace
{
namespace Shop = Manifest::Shop;
}

void StoreManager::Start()
{
    // The game services of this build are ready at once.
    Initialise();
}

void StoreManager::Initialise()
{
    if (m_Billing == nullptr)
    {
        SetAvailable(false);
        return;
    }
    const bool accepted = m_Billing->Initialize(
        false, [this] { SetAvailable(true); }, [this] { SetAvailable(false); }, [this](std::int32_t status) { OnPurchaseUpdate(status); });
    if (!accepted)
        SetAvailable(false);
}

void StoreManager::SetAvailable(bool value)
{
    if (value != m_Available || !m_AvailabilityKnown)
    {
        m_Available = value;
        m_AvailabilityKnown = true;
        AvailabilityChanged.Raise(value);
    }
    if (m_Available)
        DeliverOwnedItems();
}

void StoreManager::OnPurchaseUpdate(std::int32_t status)
{
    if (status == 0 || status == 4)
        DeliverOwnedItems();
}

void StoreManager::DeliverOwnedItems()
{
    if (m_Billing == nullptr)
        return;
    const std::vector<BillingProduct> products = m_Billing->GetProducts();
    const bool nested = m_Delivering;
    m_Delivering = true;
    for (const std::string& name : m_Billing->GetConsumables())
    {
        const BillingProduct* product = nullptr;
        for (const BillingProduct& candidate : products)
            if (candidate.virtualName == name)
            {
                product = &candidate;
                break;
            }
        if (product != nullptr && product->properties.count(Shop::kKeepOwnedProperty) != 0)
        {
            if (Accepts(name))
                ItemDelivered.Raise(name);
            continue;
        }
        // A second report of the same purchase (its answer and the store's update) while its
        // consumption is on its way would consume and deliver it twice.
        if (!m_Consuming.insert(name).second)
            continue;
        m_Billing->Consume(
            name,
            [this, name] {
                m_Consuming.erase(name);
                DeliverConsumed(name);
                // Another purchase of the same product waits for its own consumption; an answer
                // given at once leaves it to the pass that asked.
                const std::vector<std::string> owned = m_Billing->GetConsumables();
                if (!m_Delivering && std::find(owned.begin(), owned.end(), name) != owned.end())
                    DeliverOwnedItems();
            },
            [this, name](std::int32_t, const std::string&) {
                m_Consuming.erase(name);
                SetAvailable(false);
            });
    }
    m_Delivering = nested;
    for (const std::string& name : m_Billing->GetNonConsumables())
        if (Accepts(name))
            ItemDelivered.Raise(name);
}

void StoreManager::DeliverConsumed(const std::string& name)
{
    if (Accepts(name))
        ItemDelivered.Raise(name);
}

void StoreManager::LoadProducts()
{
    if (m_Billing != nullptr)
        m_Billing->RequestProducts([this](const std::vector<std::string>& names) { OnProductList(names); });
}

void StoreManager::OnProductList(const std::vector<std::string>&)
{
    const std::vector<BillingProduct> products = m_Billing != nullptr ? m_Billing->GetProducts() : std::vector<BillingProduct> {};
    if (ProductsLoaded.Empty())
        return;
    std::vector<StoreProduct> infos;
    infos.reserve(products.size());
    for (const BillingProduct& product : products)
        infos.push_back(ToStoreProduct(product));
    m_ProductsByName.clear();
    for (const BillingProduct& product : products)
        m_ProductsByName[product.virtualName] = product;
    ProductsLoaded.Raise(infos);
}

const BillingProduct* StoreManager::FindProduct(const std::string& virtualName) const
{
    const auto it = m_ProductsByName.find(virtualName);
    return it != m_ProductsByName.end() ? &it->second : nullptr;
}

void StoreManager::Purchase(const std::string& productName)
{
    const BillingProduct* product = FindProduct(productName);
    if (product == nullptr || m_Billing == nullptr)
    {
        PurchaseFailed.Raise(Shop::kUnknownProductMessage);
        return;
    }
    m_Billing->Purchase(
        *product, [this] { DeliverOwnedItems(); }, [this](std::int32_t code, const std::string& message) { OnPurchaseFailed(code, message); });
}

void StoreManager::OnPurchaseFailed(std::int32_t, const std::string& message)
{
    m_PurchaseState = 1;
    PurchaseFailed.Raise(message);
}

void StoreManager::RestorePurchases()
{
    if (m_Billing != nullptr)
        m_Billing->RestorePurchases([this] { OnRestored(); }, [this](std::int32_t code, const std::string& message) { OnRestoreFailed(code, message); });
}

void StoreManager::OnRestored()
{
    DeliverOwnedItems();
    RestoreCompleted.Raise();
}

void StoreManager::OnRestoreFailed(std::int32_t, const std::string& message)
{
    RestoreFailed.Raise(std::string(Shop::kRestoreFailedPrefix) + (message.empty() ? std::string(Shop::kRestoreFailedDefault) : message));
}

StoreProduct StoreManager::ToStoreProduct(const BillingProduct& product)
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
