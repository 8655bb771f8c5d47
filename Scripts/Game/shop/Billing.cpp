#include "Scripts/Game/shop/Billing.h"

#include "Scripts/Binding/BillingProxy.h"

#include <exception>

namespace Cobblecart
{
CloudBilling::CloudBilling(const MlnBinding::Session& session, bool simulator)
    : m_Proxy(std::make_unique<MlnBinding::BillingProxy>(session, simulator))
{
}

CloudBilling::~CloudBilling() = default;

bool CloudBilling::Initialize(bool, Done onSuccess, Done onFailure, Update onPurchaseUpdate)
{
    m_Proxy->Initialize(
        [this, onSuccess] {
            m_Ready = true;
            if (onSuccess)
                onSuccess();
            std::vector<ProductList> waiting;
            waiting.swap(m_WaitingLists);
            for (const ProductList& onList : waiting)
                RequestProducts(onList);
        },
        [onFailure](std::int32_t, const std::string&) {
            if (onFailure)
                onFailure();
        },
        [onPurchaseUpdate](std::int32_t status, const std::string&) {
            if (onPurchaseUpdate)
                onPurchaseUpdate(status);
        });
    return true;
}

void CloudBilling::RequestProducts(ProductList onList)
{
    if (!m_Ready && !m_Proxy->IsInitialized())
    {
        m_WaitingLists.push_back(std::move(onList));
        return;
    }
    std::vector<std::string> names;
    for (const BillingProduct& product : GetProducts())
        names.push_back(product.virtualName);
    if (onList)
        onList(names);
}

std::vector<BillingProduct> CloudBilling::GetProducts()
{
    std::vector<BillingProduct> products;
    for (const MlnBinding::BillingProxy::Product& source : m_Proxy->GetProducts())
    {
        BillingProduct product;
        product.virtualName = source.virtualName;
        product.storeName = source.storeName;
        product.localizedPrice = source.localizedPrice;
        product.priceMicros = static_cast<std::int64_t>(source.priceMicros);
        product.properties = source.properties;
        // The shop knows consumables and permanent products; a subscription is permanent while it lasts.
        product.type = source.type == 0 ? 0 : 1;
        products.push_back(product);
    }
    return products;
}

std::vector<std::string> CloudBilling::GetConsumables()
{
    return m_Proxy->GetConsumables();
}

std::vector<std::string> CloudBilling::GetNonConsumables()
{
    return m_Proxy->GetNonConsumables();
}

void CloudBilling::Purchase(const BillingProduct& product, Done onSuccess, Failed onFailure)
{
    m_Proxy->Purchase(product.virtualName, std::move(onSuccess), std::move(onFailure));
}

void CloudBilling::Consume(const std::string& virtualName, Done onSuccess, Failed onFailure)
{
    m_Proxy->Consume(virtualName, std::move(onSuccess), std::move(onFailure));
}

void CloudBilling::RestorePurchases(Done onSuccess, Failed onFailure)
{
    m_Proxy->RestorePurchases(std::move(onSuccess), std::move(onFailure));
}

bool CloudBilling::IsEnabled()
{
    return m_Proxy->IsEnabled();
}

bool CloudBilling::PurchasesRestoredAutomatically()
{
    try
    {
        return m_Proxy->PurchasesRestoredAutomatically();
    }
    catch (const std::exception&)
    {
        return false;
    }
}
}
