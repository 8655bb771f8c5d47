/*
 * Puts the SDK's billing service behind plain values, integer codes and native callbacks. Purchase
 * and Consume take a product name, search the service's current lists for it and pass the object
 * found to the service. When nothing matches they report the failure themselves, before returning.
 * The callbacks are copied into the lambdas given to the service, and an empty one is skipped when
 * its answer arrives.
 */
#include "Scripts/Binding/BillingProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/billing/Billing.h"

namespace MlnBinding
{
namespace
{
// True if at least one item has something left: 2 used of 5 counts, 5 of 5 does not, and a
// purchase without items is false.
bool holdsUnused(const mln::Billing::Consumable& consumable)
{
    for (const auto& item : consumable.getItems())
        if (item.used < item.amount)
            return true;
    return false;
}

// The purchase failure callback carries no message, so the text is derived from the code; every
// code but cancellation shares one wording.
std::string failureText(mln::Billing::ErrorCode code)
{
    return code == mln::Billing::ERROR_PURCHASE_CANCELED ? "The purchase was cancelled" : "The purchase failed";
}
}

BillingProxy::BillingProxy(const Session& session, bool simulator)
    : m_Billing(std::make_unique<mln::Billing>(session.Identity(), simulator ? mln::Billing::SIMULATOR : mln::Billing::DEFAULT, false))
{
}

// Defined here because the header only forward-declares the billing class, and unique_ptr needs
// the complete type to delete it.
BillingProxy::~BillingProxy() = default;

void BillingProxy::Initialize(const Done& onSuccess, const Failed& onFailure, const Update& onTransactionUpdated)
{
    m_Billing->initialize(
        [onSuccess] {
            if (onSuccess)
                onSuccess();
        },
        [onFailure](mln::Billing::ErrorCode code, const std::string& message) {
            if (onFailure)
                onFailure(static_cast<std::int32_t>(code), message);
        },
        [onTransactionUpdated](const mln::Billing::PurchaseInfo& info) {
            // The update function given here stays in use after start-up: it also hears of
            // purchases whose outcome is settled later. Only the status number and the product's
            // name are passed on.
            if (onTransactionUpdated)
                onTransactionUpdated(static_cast<std::int32_t>(info.getStatus()), info.getProduct().getVirtualProductName());
        });
}

bool BillingProxy::IsInitialized() const
{
    return m_Billing->isInitialized();
}

bool BillingProxy::IsEnabled() const
{
    return m_Billing->isEnabled();
}

bool BillingProxy::PurchasesRestoredAutomatically()
{
    return m_Billing->purchasesRestoredAutomatically();
}

// Builds a fresh list of copies on each call, so callers hold nothing that belongs to the service.
std::vector<BillingProxy::Product> BillingProxy::GetProducts() const
{
    std::vector<Product> products;
    for (const mln::Billing::Product& product : m_Billing->getProducts())
    {
        Product made;
        made.virtualName = product.getVirtualProductName();
        made.storeName = product.getStoreProductName();
        made.localizedPrice = product.getPrice().localizedPrice;
        made.priceMicros = product.getPrice().priceAmountMicros;
        made.properties = product.getProperties();
        made.type = static_cast<std::int32_t>(product.getProductType());
        products.push_back(made);
    }
    return products;
}

void BillingProxy::Purchase(const std::string& virtualName, const Done& onSuccess, const Failed& onFailure)
{
    // The first product with this name is bought, even if the list holds the name twice.
    for (const mln::Billing::Product& product : m_Billing->getProducts())
    {
        if (product.getVirtualProductName() != virtualName)
            continue;
        // With any status but success, this answer calls neither callback. A caller waiting on a
        // pending purchase has to watch the update function given to Initialize.
        m_Billing->purchase(
            product,
            [onSuccess](const mln::Billing::PurchaseInfo& info) {
                // A pending purchase waits for the parent's answer; it arrives as an update.
                if (info.getStatus() == mln::Billing::PurchaseInfo::SUCCEEDED && onSuccess)
                    onSuccess();
            },
            [onFailure](mln::Billing::ErrorCode code, const mln::Billing::PurchaseInfo&) {
                if (onFailure)
                    onFailure(static_cast<std::int32_t>(code), failureText(code));
            });
        // Leaves after handing over one purchase; going on could buy a duplicate entry and would
        // end in the failure below.
        return;
    }
    // An unknown name fails at once, inside this call, so callers must be ready for the callback
    // before Purchase returns.
    if (onFailure)
        onFailure(static_cast<std::int32_t>(mln::Billing::ERROR_FAILED), "Product not found.");
}

void BillingProxy::RestorePurchases(const Done& onSuccess, const Failed& onFailure)
{
    m_Billing->restorePurchases(
        [onSuccess] {
            if (onSuccess)
                onSuccess();
        },
        [onFailure](mln::Billing::ErrorCode code, const std::string& message) {
            if (onFailure)
                onFailure(static_cast<std::int32_t>(code), message);
        });
}

std::vector<std::string> BillingProxy::GetConsumables() const
{
    std::vector<std::string> names;
    // Works per purchase, so a name can repeat: two purchases of one product with 1 of 3 and 0 of
    // 3 used give it twice, while one with 3 of 3 used is left out.
    for (const mln::Billing::Consumable& consumable : m_Billing->getConsumables())
        if (holdsUnused(consumable))
            names.push_back(consumable.getVirtualProductName());
    return names;
}

std::vector<std::string> BillingProxy::GetNonConsumables() const
{
    std::vector<std::string> names;
    for (const mln::Billing::NonConsumable& nonConsumable : m_Billing->getNonConsumables())
        names.push_back(nonConsumable.getVirtualProductName());
    // Subscriptions are listed among the non-consumables, but just while active, so a name can
    // vanish from the result when its subscription lapses.
    for (const mln::Billing::Subscription& subscription : m_Billing->getSubscriptions())
        if (subscription.isActive())
            names.push_back(subscription.getVirtualProductName());
    return names;
}

void BillingProxy::Consume(const std::string& virtualName, const Done& onSuccess, const Failed& onFailure)
{
    for (const mln::Billing::Consumable& consumable : m_Billing->getConsumables())
    {
        // Used-up purchases are passed over, not treated as a match. With 3 of 3 used in the first
        // and 1 of 3 in the second, the second is consumed. Which one counts as first depends on
        // the order of the service's list.
        if (consumable.getVirtualProductName() != virtualName || !holdsUnused(consumable))
            continue;
        // The service's answer includes a map of items, which is not passed on; callers learn only
        // that it succeeded.
        m_Billing->consume(
            consumable,
            [onSuccess](const std::map<std::string, uint32_t>&) {
                if (onSuccess)
                    onSuccess();
            },
            [onFailure](mln::Billing::ErrorCode code, const std::string& message) {
                if (onFailure)
                    onFailure(static_cast<std::int32_t>(code), message);
            });
        // One call consumes one purchase; without this return, later purchases of the same product
        // would be consumed too.
        return;
    }
    // Covers both a product not owned and one whose purchases are all used up. The message is the
    // product's name, not a sentence, and the callback runs before Consume returns.
    if (onFailure)
        onFailure(static_cast<std::int32_t>(mln::Billing::ERROR_INSUFFICIENT_ITEMS), virtualName);
}

void BillingProxy::SetHeadlessMode(bool approve)
{
    m_Billing->setHeadlessMode(approve);
}
}
