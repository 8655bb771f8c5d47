#pragma once

#include "mln/billing/BillingProvider.h"
#include "mln/billing/WalletService.h"

namespace mln::billing
{
class BillingProviderFactory
{
public:
    // The App Store provider for DEFAULT and ITUNES, the simulator for SIMULATOR, else none.
    static std::shared_ptr<BillingProvider> getProvider(Billing::Provider provider, std::shared_ptr<CatalogService> catalogService,
        std::shared_ptr<WalletService> walletService);
    static bool isPaymentSupported() { return true; }
    static void preInitDefaultProvider();
};
}
