/*
 * Declares a billing provider that acts as its own store, driven by alerts or, after
 * setHeadlessMode, by a fixed answer. Create it through a shared_ptr, since alert answers find it
 * by weak_from_this.
 */
#pragma once

#include "Tessel/lang/Event.h"
#include "Tessel/pf/AlertBox.h"
#include "mln/billing/BillingProvider.h"

namespace lang::event
{
class Link;
}

namespace mln::billing
{
// A store of its own: products from the catalog's reference prices, every purchase and
// restore confirmed in a "Payment Simulator" alert, or answered at once when headless.
class SimulatorBillingProvider : public BillingProvider,
                                 public pf::AlertBoxListener,
                                 public std::enable_shared_from_this<SimulatorBillingProvider>
{
public:
    explicit SimulatorBillingProvider(std::shared_ptr<CatalogService> catalogService);
    ~SimulatorBillingProvider() override;

    std::string getName() const override { return "Simulator"; }
    Billing::Provider getProviderType() override { return Billing::SIMULATOR; }
    void startPurchase(std::shared_ptr<BillingTransaction> transaction) override;
    void finishPurchase(std::shared_ptr<BillingTransaction> transaction) override;
    // False until setHeadlessMode is called, then true for good, as nothing clears m_headless.
    bool purchasesRestoredAutomatically() override { return m_headless; }
    bool validReceipt(const BillingTransaction&) override { return true; }
    bool isEnabled() override { return true; }
    void setHeadlessMode(bool approve) override;
    void initializeProvider() override;
    void restorePurchases() override;
    void dialogDismissed(pf::AlertBox* dialog, pf::AlertBox::Result result) override;

    void showDialog(const std::string& message);
    void onPurchaseSuccess();

private:
    bool m_headless = false;
    // Read only when m_headless is set, at the moment the answer is given, not when the purchase
    // starts.
    bool m_autoApprove = true;
    // Carries the dialog text from startPurchase to showDialog.
    lang::event::Event<void(const std::string&)> m_dialogEvent;
    lang::Ptr<lang::event::Link> m_dialogLink;
};
}
