/*
 * Adapts the billing SDK to the shop's plain types: names, product records and numeric codes.
 * Initialization runs asynchronously and drives a small state of ready, initializing and failed
 * flags; product requests made too early wait in a queue that a success answers and a failure
 * empties. Purchases and consumptions look the SDK's own object up by its virtual name and pass
 * the result on through the caller's callbacks, which may be empty. The SDK's initialization
 * callbacks hold a bare pointer to this object, so it must outlive them.
 */
#include "Scripts/Game/shop/Billing.h"

#include "Scripts/Binding/commerce/Billing.h"

#include <exception>

namespace Cobblecart
{
namespace
{
using BillingSdk = MlnBinding::Billing;

// One item with units left is enough: items used 3 of 3 and 1 of 2 give true, 3 of 3 alone gives
// false. A purchase without items counts as used up.
bool holdsUnused(const BillingSdk::Consumable& consumable)
{
    for (const BillingSdk::Consumable::Item& item : consumable.GetItems())
        if (item.Used() < item.Amount())
            return true;
    return false;
}

// Only a cancellation has its own text; callers tell the other failures apart by the numeric code
// passed beside it.
std::string failureText(BillingSdk::ErrorCode code)
{
    return code == BillingSdk::ErrorPurchaseCanceled ? "The purchase was cancelled" : "The purchase failed";
}
}

CloudBilling::CloudBilling(const MlnBinding::Session& session, bool simulator)
    : m_Proxy(std::make_unique<MlnBinding::Billing>(session, simulator ? BillingSdk::Simulator : BillingSdk::Default, false))
{
}

CloudBilling::~CloudBilling() = default;

bool CloudBilling::Initialize(bool, Done onSuccess, Done onFailure, Update onPurchaseUpdate)
{
    // The callbacks are stored before the start, so one that fires during the call already finds
    // its target. They stay stored, and a later retry reports through them too.
    m_OnInitialized = std::move(onSuccess);
    m_OnInitializationFailed = std::move(onFailure);
    m_OnPurchaseUpdate = std::move(onPurchaseUpdate);
    StartInitialization();
    // True means only that the attempt was started; its outcome arrives through the callbacks.
    return true;
}

void CloudBilling::StartInitialization()
{
    // While this flag is set, RequestProducts queues its callers without starting a second
    // attempt.
    m_Initializing = true;
    m_InitializationFailed = false;
    m_Proxy->Initialize(
        [this] {
            m_Initializing = false;
            // Must be set before the queue is answered, or RequestProducts could put the same
            // callers back into it.
            m_Ready = true;
            if (m_OnInitialized)
                m_OnInitialized();
            std::vector<ProductList> waiting;
            // Swapping empties the member first, so a callback that asks for products again cannot
            // change the list being walked.
            waiting.swap(m_WaitingLists);
            for (const ProductList& onList : waiting)
                RequestProducts(onList);
        },
        [this](BillingSdk::ErrorCode, const std::string&) {
            m_Initializing = false;
            m_InitializationFailed = true;
            // Their askers hear nothing now and ask again; a later success answers those.
            m_WaitingLists.clear();
            // Called after the flags and the queue are settled: a product request made inside this
            // callback is queued afresh and starts a new attempt.
            if (m_OnInitializationFailed)
                m_OnInitializationFailed();
        },
        [this](const BillingSdk::PurchaseInfo& info) {
            if (m_OnPurchaseUpdate)
                m_OnPurchaseUpdate(static_cast<std::int32_t>(info.GetStatus()));
        });
}

void CloudBilling::RequestProducts(ProductList onList)
{
    // Either sign is enough: the proxy may report itself initialized before the success callback
    // has set the flag.
    if (!m_Ready && !m_Proxy->IsInitialized())
    {
        // Queued before the restart below, so that a success reported during that call still
        // answers this caller.
        m_WaitingLists.push_back(std::move(onList));
        // The catalogue could not be loaded before (the backend was unreachable): asked again.
        if (m_InitializationFailed && !m_Initializing)
            StartInitialization();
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
    for (const BillingSdk::Product& source : m_Proxy->GetProducts())
    {
        BillingProduct product;
        product.virtualName = source.GetVirtualProductName();
        product.storeName = source.GetStoreProductName();
        const BillingSdk::CatalogPrice price = source.GetPrice();
        product.localizedPrice = price.LocalizedPrice();
        product.priceMicros = price.PriceAmountMicros();
        product.properties = source.GetProperties();
        // The shop knows consumables and permanent products; a subscription is permanent while it lasts.
        product.type = source.GetProductType() == BillingSdk::ProductType::Consumable ? 0 : 1;
        products.push_back(product);
    }
    return products;
}

// One name per purchase of a consumable that still holds unused items.
std::vector<std::string> CloudBilling::GetConsumables()
{
    std::vector<std::string> names;
    for (const BillingSdk::Consumable& consumable : m_Proxy->GetConsumables())
        if (holdsUnused(consumable))
            names.push_back(consumable.GetVirtualProductName());
    return names;
}

// Merges permanent purchases with the subscriptions active now, in line with the product type 1
// that GetProducts gives both. An expired subscription drops out of the next result.
std::vector<std::string> CloudBilling::GetNonConsumables()
{
    std::vector<std::string> names;
    for (const BillingSdk::NonConsumable& nonConsumable : m_Proxy->GetNonConsumables())
        names.push_back(nonConsumable.GetVirtualProductName());
    for (const BillingSdk::Subscription& subscription : m_Proxy->GetSubscriptions())
        if (subscription.IsActive())
            names.push_back(subscription.GetVirtualProductName());
    return names;
}

// Succeeds once the wallet granted the purchase; fails with the billing error code.
void CloudBilling::Purchase(const BillingProduct& product, Done onSuccess, Failed onFailure)
{
    // Only the virtual name of the passed product counts; price and type come from the proxy's
    // current entry, and the first match is bought.
    for (const BillingSdk::Product& candidate : m_Proxy->GetProducts())
    {
        if (candidate.GetVirtualProductName() != product.virtualName)
            continue;
        // With a status other than Succeeded in the success callback, neither of the caller's
        // callbacks runs, so a caller must not block until one does.
        m_Proxy->Purchase(
            candidate,
            [onSuccess](const BillingSdk::PurchaseInfo& info) {
                // A pending purchase waits for the parent's answer; it arrives as an update.
                if (info.GetStatus() == BillingSdk::PurchaseInfo::Succeeded && onSuccess)
                    onSuccess();
            },
            [onFailure](BillingSdk::ErrorCode code, const BillingSdk::PurchaseInfo&) {
                if (onFailure)
                    onFailure(static_cast<std::int32_t>(code), failureText(code));
            });
        return;
    }
    if (onFailure)
        onFailure(static_cast<std::int32_t>(BillingSdk::ErrorFailed), "Product not found.");
}

// Consumes the oldest purchase of the product that still holds unused items.
void CloudBilling::Consume(const std::string& virtualName, Done onSuccess, Failed onFailure)
{
    // With two purchases of one product, the first used 5 of 5 and the second 2 of 5, the first is
    // skipped and the second consumed.
    for (const BillingSdk::Consumable& consumable : m_Proxy->GetConsumables())
    {
        if (consumable.GetVirtualProductName() != virtualName || !holdsUnused(consumable))
            continue;
        m_Proxy->Consume(
            consumable,
            [onSuccess](const std::map<std::string, std::uint32_t>&) {
                if (onSuccess)
                    onSuccess();
            },
            [onFailure](BillingSdk::ErrorCode code, const std::string& message) {
                if (onFailure)
                    onFailure(static_cast<std::int32_t>(code), message);
            });
        return;
    }
    // An unknown name and a used-up product end here alike, with the virtual name as the message.
    if (onFailure)
        onFailure(static_cast<std::int32_t>(BillingSdk::ErrorInsufficientItems), virtualName);
}

void CloudBilling::RestorePurchases(Done onSuccess, Failed onFailure)
{
    m_Proxy->RestorePurchases(
        [onSuccess] {
            if (onSuccess)
                onSuccess();
        },
        [onFailure](BillingSdk::ErrorCode code, const std::string& message) {
            if (onFailure)
                onFailure(static_cast<std::int32_t>(code), message);
        });
}

bool CloudBilling::IsEnabled()
{
    return m_Proxy->IsEnabled();
}

bool CloudBilling::PurchasesRestoredAutomatically()
{
    // A standard exception from the proxy is answered as false, so callers need no handler and
    // treat the purchases as not restored by themselves.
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
