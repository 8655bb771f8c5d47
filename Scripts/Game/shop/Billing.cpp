#include "Scripts/Game/shop/Billing.h"

#include "Content/Manifest/Shop.h"

#include <algorithm>

namespace Cobblecart
{
bool SimulatedBilling::Initialize(bool, Done onSuccess, Done onFailure, Update)
{
    if (m_Enabled)
    {
        if (onSuccess)
            onSuccess();
    }
    else if (onFailure)
        onFailure();
    return true;
}

void SimulatedBilling::RequestProducts(ProductList onList)
{
    m_Loaded = true;
    std::vector<std::string> names;
    for (const BillingProduct& product : m_Products)
        names.push_back(product.virtualName);
    if (onList)
        onList(names);
}

void SimulatedBilling::Purchase(const BillingProduct& product, Done onSuccess, Failed onFailure)
{
    if (!m_FailNext.empty() || !m_Enabled)
    {
        const std::string message = m_Enabled ? m_FailNext : std::string(Manifest::Shop::kStoreDisabledMessage);
        m_FailNext.clear();
        if (onFailure)
            onFailure(1, message);
        return;
    }
    ++m_PurchaseCount;
    std::vector<std::string>& owned = product.type == 0 ? m_Consumables : m_NonConsumables;
    if (product.type == 0 || std::find(owned.begin(), owned.end(), product.virtualName) == owned.end())
        owned.push_back(product.virtualName);
    if (onSuccess)
        onSuccess();
}

void SimulatedBilling::Consume(const std::string& virtualName, Done onSuccess, Failed onFailure)
{
    const auto it = std::find(m_Consumables.begin(), m_Consumables.end(), virtualName);
    if (it == m_Consumables.end())
    {
        if (onFailure)
            onFailure(2, virtualName);
        return;
    }
    m_Consumables.erase(it);
    ++m_ConsumeCount;
    if (onSuccess)
        onSuccess();
}

void SimulatedBilling::RestorePurchases(Done onSuccess, Failed)
{
    if (onSuccess)
        onSuccess();
}

void SimulatedBilling::SetProduct(const BillingProduct& product)
{
    for (BillingProduct& existing : m_Products)
        if (existing.virtualName == product.virtualName)
        {
            existing = product;
            return;
        }
    m_Products.push_back(product);
}

void SimulatedBilling::Clear()
{
    m_Products.clear();
    m_Consumables.clear();
    m_NonConsumables.clear();
    m_FailNext.clear();
    m_Enabled = true;
    m_Loaded = false;
    m_PurchaseCount = 0;
    m_ConsumeCount = 0;
}

SimulatedBilling& SimulatedBilling::Default()
{
    static SimulatedBilling* billing = [] {
        auto* made = new SimulatedBilling();
        for (const Manifest::Shop::StoreProduct& entry : Manifest::Shop::kStoreProducts)
        {
            BillingProduct product;
            product.virtualName = entry.virtualName;
            product.storeName = entry.storeName;
            product.localizedPrice = entry.price;
            product.priceMicros = entry.priceMicros;
            product.type = entry.permanent ? 1 : 0;
            made->SetProduct(product);
        }
        return made;
    }();
    return *billing;
}
}
