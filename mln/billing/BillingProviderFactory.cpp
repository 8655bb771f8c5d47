#include "mln/billing/BillingProviderFactory.h"

#include "mln/billing/SimulatorBillingProvider.h"
#include "mln/billing/storekit/StoreBillingProvider.h"
#include "mln/billing/storekit/StoreKitBillingObserver.h"

namespace mln::billing
{
std::shared_ptr<BillingProvider> BillingProviderFactory::getProvider(Billing::Provider provider, std::shared_ptr<CatalogService> catalogService,
    std::shared_ptr<WalletService> walletService)
{
    switch (provider)
    {
    case Billing::DEFAULT:
    case Billing::ITUNES:
        return std::make_shared<StoreBillingProvider>(std::move(catalogService), std::move(walletService));
    case Billing::SIMULATOR:
        return std::make_shared<SimulatorBillingProvider>(std::move(catalogService));
    default:
        return nullptr;
    }
}

void BillingProviderFactory::preInitDefaultProvider()
{
    StoreKitBillingObserver::startObserving();
}
}
