#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mln
{
class CatalogService;

namespace payment
{
class PaymentProvider;

// Knows the payment providers by name and keeps each one it made, per catalog service.
class PaymentProviderFactory
{
public:
    static std::vector<std::string> getProviderNames();
    // An empty name stands for the store provider; without a catalog service only a registered
    // provider is returned.
    static std::shared_ptr<PaymentProvider> getProvider(const std::string& name, std::shared_ptr<CatalogService> catalog);
    static void removeProvider(std::shared_ptr<PaymentProvider> provider);
    static bool isPaymentSupported();
    static void preInitDefaultProvider();
};

} // namespace payment
} // namespace mln
