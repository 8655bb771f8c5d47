/*
 * Keeps one registry for the whole process that maps each payment provider it made to the name it
 * was asked for. A request first looks for a registered provider that fits the name and catalog
 * service, and otherwise builds and registers one. The registry shares ownership, so a provider
 * stays alive until it is removed here. Lookup, creation and removal run under one lock.
 */
#include "mln/payment/PaymentProviderFactory.h"

#include "mln/payment/SimulatorPaymentProvider.h"
#include "mln/payment/storekit/StoreKitObserver.h"
#include "mln/payment/storekit/StorePaymentProvider.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/StoreKit/StoreKit.h"

#include <map>
#include <mutex>

namespace mln::payment
{
namespace
{
// A thread that already holds this lock can take it again, so code reached while a provider is
// being built may call the factory.
std::recursive_mutex& paymentProviderRegistryLock()
{
    static std::recursive_mutex lock;
    return lock;
}
// The map is ordered by pointer, not by name or age. When several providers share a name and no
// catalog service is given, the address order decides which one is returned.
std::map<std::shared_ptr<PaymentProvider>, std::string>& paymentProviderRegistry()
{
    static std::map<std::shared_ptr<PaymentProvider>, std::string> providers;
    return providers;
}
const std::string paymentStoreProviderName = StorePaymentProvider::getProviderName();
// Whether the platform knows the store's payment class.
bool paymentStoreAvailable()
{
    plat::storekit::RegisterStoreKitClasses();
    return plat::LookupClass("SKPayment") != nullptr;
}
}

std::vector<std::string> PaymentProviderFactory::getProviderNames()
{
    // Built on the first call and kept, so a later change in the store's availability does not
    // alter the list. The store, when present, comes before the simulator.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        if (paymentStoreAvailable())
            list.push_back(paymentStoreProviderName);
        list.push_back(SimulatorPaymentProvider::getProviderName());
        return list;
    }();
    return names;
}

std::shared_ptr<PaymentProvider> PaymentProviderFactory::getProvider(const std::string& name,
    std::shared_ptr<CatalogService> catalog)
{
    const std::string effective = name.empty() ? paymentStoreProviderName : name;
    std::lock_guard<std::recursive_mutex> lock(paymentProviderRegistryLock());
    for (const auto& [provider, registeredName] : paymentProviderRegistry())
    {
        if (registeredName == effective && (!catalog || provider->getCatalogService() == catalog))
            return provider;
    }
    if (!catalog)
        return nullptr;
    // Stays null for an unknown name, or for the store's name when the store class is missing.
    // Nothing is registered then, and the caller gets null.
    std::shared_ptr<PaymentProvider> created;
    if (paymentStoreAvailable() && effective == paymentStoreProviderName)
        created = std::make_shared<StorePaymentProvider>(catalog);
    else if (effective == SimulatorPaymentProvider::getProviderName())
        created = std::make_shared<SimulatorPaymentProvider>(catalog);
    // The effective name is stored, so a provider made for an empty name is also found later under
    // the store's full name.
    if (created)
        paymentProviderRegistry().emplace(created, effective);
    return created;
}

void PaymentProviderFactory::removeProvider(std::shared_ptr<PaymentProvider> provider)
{
    std::lock_guard<std::recursive_mutex> lock(paymentProviderRegistryLock());
    paymentProviderRegistry().erase(provider);
}

bool PaymentProviderFactory::isPaymentSupported()
{
    return true;
}

void PaymentProviderFactory::preInitDefaultProvider()
{
    StoreKitObserver::startObserving();
}

} // namespace mln::payment
