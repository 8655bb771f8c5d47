/*
 * Answers purchases and restores without a real store. startPurchase parks the product in
 * s_pendingProduct and queues m_dialogEvent; when that event is processed, showDialog either
 * raises the alert or, when headless, answers by itself. An alert's answer comes back through the
 * process-wide AlertForwarder to dialogDismissed, which reports the parked product or the restore
 * to the base class. The pending product is shared by the whole file, so a second purchase started
 * before the first is answered takes its place.
 */
#include "mln/billing/SimulatorBillingProvider.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "mln/billing/BillingTransaction.h"
#include "mln/billing/InternalProduct.h"
#include "mln/core/Logging.h"

#include <mutex>
#include <sstream>

namespace mln::billing
{
namespace
{
const char* const kSimulatorTag = "Billing/Simulator";

// Hands a dismissal to the provider that showed the alert, while it lives: the alerts live for
// the whole process, a provider does not.
class AlertForwarder : public pf::AlertBoxListener
{
public:
    void dialogDismissed(pf::AlertBox* dialog, pf::AlertBox::Result result) override
    {
        // Only the copy of the target is taken under the lock. The provider runs after it is
        // released, since a restore started from its answer would come back into setTarget and
        // block on this non-recursive mutex; the shared_ptr keeps the provider alive for the call.
        std::shared_ptr<SimulatorBillingProvider> provider;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            provider = m_target.lock();
        }
        if (provider)
            provider->dialogDismissed(dialog, result);
    }
    void setTarget(const std::weak_ptr<SimulatorBillingProvider>& target)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_target = target;
    }

private:
    std::mutex m_mutex;
    std::weak_ptr<SimulatorBillingProvider> m_target;
};

AlertForwarder& forwarder()
{
    static AlertForwarder* instance = new AlertForwarder();
    return *instance;
}

std::shared_ptr<Billing::Product> s_pendingProduct;
}

pf::AlertBox& purchaseAlert()
{
    static pf::AlertBox* alert = new pf::AlertBox();
    return *alert;
}

pf::AlertBox& restoreAlert()
{
    static pf::AlertBox* alert = new pf::AlertBox();
    return *alert;
}

// What a successful simulated restore reports: nothing adds to it.
const std::vector<std::string> m_restorable;

SimulatorBillingProvider::SimulatorBillingProvider(std::shared_ptr<CatalogService> catalogService)
    : BillingProvider(std::move(catalogService))
{
    // The handler captures a bare this, so the destructor has to disconnect the link before the
    // object goes.
    m_dialogLink = lang::event::getGlobalEventProcessor().doListen(m_dialogEvent, [this](const std::string& message) { showDialog(message); });
}

SimulatorBillingProvider::~SimulatorBillingProvider()
{
    if (m_dialogLink)
        m_dialogLink->disconnect();
    m_dialogLink = nullptr;
}

void SimulatorBillingProvider::setHeadlessMode(bool approve)
{
    m_headless = true;
    m_autoApprove = approve;
}

void SimulatorBillingProvider::initializeProvider()
{
    logInternalTag(4, kSimulatorTag, "%s", "initializeProvider");
    std::vector<Billing::Product> products;
    for (const VirtualProduct& product : virtualProducts())
    {
        std::ostringstream amount;
        // Micros become whole currency units: 990000 gives "0.99" and 1000000 gives "1", without
        // trailing zeros.
        amount << static_cast<double>(product.referencePrice.priceAmountMicros) * 0.000001;
        const std::map<std::string, std::string> details {{"storeProductName", product.storeProductName(Billing::SIMULATOR)},
            {"storeProductId", product.storeProductId(Billing::SIMULATOR)}, {"localizedPrice", amount.str() + " " + product.referencePrice.currencyCode},
            {"unformattedPrice", amount.str()}, {"currencyCode", product.referencePrice.currencyCode}};
        products.push_back(InternalProduct(product, details));
    }
    setProducts(products);
    initializationDone(STATUS_SUCCESS, std::string());
}

void SimulatorBillingProvider::startPurchase(std::shared_ptr<BillingTransaction> transaction)
{
    logInternalTag(4, kSimulatorTag, "%s", "startPurchase");
    // Stored before the lookup, as the failure report below needs the product too.
    s_pendingProduct = std::make_shared<Billing::Product>(transaction->m_product);
    const std::string& name = s_pendingProduct->getVirtualProductName();
    bool known = false;
    for (const Billing::Product& product : getProducts())
        known = known || product.getVirtualProductName() == name;
    if (!known)
    {
        logInternalTag(1, kSimulatorTag, "ProductId: %s not found", name.c_str());
        purchaseFailed(*s_pendingProduct, Billing::PurchaseInfo::FAILED);
        return;
    }
    // Queued rather than called, so even a headless answer arrives on a later event pass and not
    // inside startPurchase.
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, m_dialogEvent, "Confirm purchase of " + name);
}

void SimulatorBillingProvider::finishPurchase(std::shared_ptr<BillingTransaction> transaction)
{
    logInternalTag(4, kSimulatorTag, "%s '%s'", "finishPurchase", transaction->m_product.getVirtualProductName().c_str());
}

void SimulatorBillingProvider::showDialog(const std::string& message)
{
    if (m_headless)
    {
        if (m_autoApprove)
            onPurchaseSuccess();
        else if (s_pendingProduct)
            purchaseFailed(*s_pendingProduct, Billing::PurchaseInfo::CANCELED);
        return;
    }
    // weak_from_this is empty unless a shared_ptr owns the provider, and the answer would then
    // reach nobody.
    forwarder().setTarget(weak_from_this());
    purchaseAlert().show("Payment Simulator", message, pf::AlertBox::BUTTONS_OK_CANCEL, &forwarder());
}

void SimulatorBillingProvider::onPurchaseSuccess()
{
    if (!s_pendingProduct)
        return;
    // Holds the product through the report, in case a listener starts another purchase and
    // replaces s_pendingProduct.
    const std::shared_ptr<Billing::Product> product = s_pendingProduct;
    purchaseDone(*product, Billing::PurchaseInfo::SUCCEEDED, std::string(), {{"productId", product->getStoreProductName()}});
}

void SimulatorBillingProvider::restorePurchases()
{
    if (m_headless)
    {
        // Unlike a purchase, a headless restore is answered inside this call.
        if (m_autoApprove)
            restoreDone(m_restorable);
        else
            restoreFailed();
        return;
    }
    forwarder().setTarget(weak_from_this());
    restoreAlert().show("Payment Simulator", "Restore non-consumable items", pf::AlertBox::BUTTONS_OK_CANCEL, &forwarder());
}

void SimulatorBillingProvider::dialogDismissed(pf::AlertBox* dialog, pf::AlertBox::Result result)
{
    // One handler serves both alerts, so the dialog's address tells a purchase from a restore; a
    // result other than OK counts as a refusal.
    if (dialog == &purchaseAlert())
    {
        if (result == pf::AlertBox::RESULT_OK)
            onPurchaseSuccess();
        else if (s_pendingProduct)
            purchaseFailed(*s_pendingProduct, Billing::PurchaseInfo::CANCELED);
        return;
    }
    if (result == pf::AlertBox::RESULT_OK)
        restoreDone(m_restorable);
    else
        restoreFailed();
}
}
