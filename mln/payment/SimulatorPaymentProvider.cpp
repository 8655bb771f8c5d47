#include "mln/payment/SimulatorPaymentProvider.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Strings.h"
#include "Tessel/pf/UUID.h"
#include "mln/core/Logging.h"
#include "mln/payment/PaymentTransaction.h"

#include <sstream>

namespace mln::payment
{

pf::AlertBox purchaseAlert;
pf::AlertBox restoreAlert;
std::vector<std::string> m_restorable;

namespace
{
const char* const paymentSimulatorTag = "Payment/Simulator";
std::shared_ptr<Payment::Product> s_simulatedProduct;
// The id of the purchase started last. It travels in the receipt so that a receipt validated
// again (after a lost answer) names the same purchase and is not granted twice.
std::string s_simulatedTransactionId;

// The alerts are process-wide and may still be up when the provider that showed them is gone:
// their answers pass through here, and a destroyed provider is forgotten.
class SimulatorAlertRelay : public pf::AlertBoxListener
{
public:
    SimulatorPaymentProvider* owner = nullptr;
    void dialogDismissed(pf::AlertBox* dialog, pf::AlertBox::Result result) override
    {
        if (owner)
            owner->dialogDismissed(dialog, result);
    }
};
SimulatorAlertRelay s_alertRelay;
}

SimulatorPaymentProvider::SimulatorPaymentProvider(const std::shared_ptr<CatalogService>& catalogService)
    : PaymentProvider(catalogService)
{
    m_showDialogLink = lang::event::getGlobalEventProcessor().doListen(
        m_showDialogEvent, [this](const std::string& message) { showDialog(message); });
}

SimulatorPaymentProvider::~SimulatorPaymentProvider()
{
    if (s_alertRelay.owner == this)
        s_alertRelay.owner = nullptr;
    m_showDialogLink = nullptr;
}

void SimulatorPaymentProvider::initializeProvider()
{
    std::vector<Payment::Product> catalog;
    for (const Payment::Product& product : getCatalog())
    {
        std::ostringstream priceText;
        priceText << product.getReferencePrice();
        std::string price = priceText.str();
        std::string name = product.getReferenceName();
        const auto& data = product.getProviderData();
        if (auto found = data.find("price"); found != data.end())
            price = found->second;
        if (auto found = data.find("name"); found != data.end())
            name = found->second;
        product.setProviderInfo(name, price, product.getReferenceName(), "", "", "");
        catalog.push_back(product);
    }
    setCatalog(catalog);
    initializationDone(PROVIDER_READY, "");
}

std::string SimulatorPaymentProvider::startPurchase(const PaymentTransaction& transaction)
{
    s_simulatedProduct = std::make_shared<Payment::Product>(transaction.getProduct());
    const std::string uuid = pf::UUID().generateUUID();
    s_simulatedTransactionId = uuid;
    for (const Payment::Product& product : getCatalog())
    {
        if (product.getId() != s_simulatedProduct->getId())
            continue;
        const std::string message = lang::strprintf("Confirm purchase of %s", product.getId().c_str());
        lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, m_showDialogEvent, message);
        return uuid;
    }
    logInternalTag(1, paymentSimulatorTag, "ProductId: %s not found", s_simulatedProduct->getId().c_str());
    purchaseFailed(*s_simulatedProduct, Payment::Info::PURCHASE_FAILED);
    return "";
}

void SimulatorPaymentProvider::showDialog(const std::string& message)
{
    if (m_stealthMode)
    {
        onPurchaseSuccess();
        return;
    }
    s_alertRelay.owner = this;
    purchaseAlert.show("Payment Simulator", message, pf::AlertBox::BUTTONS_OK_CANCEL, &s_alertRelay);
}

void SimulatorPaymentProvider::dialogDismissed(pf::AlertBox* dialog, pf::AlertBox::Result result)
{
    if (dialog == &purchaseAlert)
    {
        if (result == pf::AlertBox::RESULT_OK)
            onPurchaseSuccess();
        else if (s_simulatedProduct)
            purchaseFailed(*s_simulatedProduct, Payment::Info::PURCHASE_CANCELED);
        return;
    }
    if (result == pf::AlertBox::RESULT_OK)
        restoreDone(m_restorable);
    else
        restoreFailed();
}

void SimulatorPaymentProvider::onPurchaseSuccess()
{
    if (!s_simulatedProduct)
        return;
    purchaseDone(*s_simulatedProduct, Payment::Info::PURCHASE_SUCCEEDED, "",
        {{"productId", s_simulatedProduct->getProviderId()}, {"transactionId", s_simulatedTransactionId}});
}

void SimulatorPaymentProvider::finishPurchase(const PaymentTransaction& transaction)
{
    logInternalTag(4, paymentSimulatorTag, "finishPurchase(%s)", transaction.getProduct().getId().c_str());
}

void SimulatorPaymentProvider::restorePurchases()
{
    if (m_stealthMode)
    {
        restoreDone(m_restorable);
        return;
    }
    s_alertRelay.owner = this;
    restoreAlert.show("Payment Simulator", "Restore non-consumable items", pf::AlertBox::BUTTONS_OK_CANCEL,
        &s_alertRelay);
}

} // namespace mln::payment
