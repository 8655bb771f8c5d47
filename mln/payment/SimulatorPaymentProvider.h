#pragma once

#include "Tessel/lang/Event.h"
#include "Tessel/lang/Object.h"
#include "Tessel/pf/AlertBox.h"
#include "mln/payment/PaymentProvider.h"

namespace lang::event
{
class Link;
}

namespace mln::payment
{

extern pf::AlertBox purchaseAlert;
extern pf::AlertBox restoreAlert;
extern std::vector<std::string> m_restorable;

// A provider without a store: the catalog's prices come from the products' reference data and
// a purchase completes when the user confirms an alert (no alert in stealth mode).
class SimulatorPaymentProvider : public PaymentProvider, public pf::AlertBoxListener
{
public:
    explicit SimulatorPaymentProvider(const std::shared_ptr<CatalogService>& catalogService);
    ~SimulatorPaymentProvider() override;

    static std::string getProviderName() { return "Simulator"; }
    std::string getName() const override { return getProviderName(); }
    std::string startPurchase(const PaymentTransaction& transaction) override;
    void finishPurchase(const PaymentTransaction& transaction) override;
    int getRestoreType() override { return 1; }
    bool canRestorePurchases() override { return true; }
    bool validReceipt(const PaymentTransaction&) override { return true; }
    void setStealthMode() override { m_stealthMode = true; }
    void initializeProvider() override;
    void restorePurchases() override;
    void dialogDismissed(pf::AlertBox* dialog, pf::AlertBox::Result result) override;

    void showDialog(const std::string& message);
    void onPurchaseSuccess();

private:
    bool m_stealthMode = false;
    lang::event::Event<void(const std::string&)> m_showDialogEvent;
    lang::Ptr<lang::event::Link> m_showDialogLink;
};

} // namespace mln::payment
